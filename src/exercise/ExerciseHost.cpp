#include "exercise/ExerciseHost.h"

#include "exercise/ExerciseDialogs.h"
#include "exercise/ExerciseReport.h"
#include "framework/EquipmentDlg.h"
#include "framework/GraphicsDlg.h"
#include "navtex/NavtexPaper.h"
#include "platform/Paths.h"
#include "shell/ConsoleDlg.h"
#include "traffic/CoastStations.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <array>

namespace torvan::exercise {

namespace {

// The sets an exercise can switch on and off: the hot spot of the power key, or of the power
// knob that a left click turns up and a right click turns down. A set is off while one of
// its state lines is "power 0".
struct SPowerKey {
    int set;
    int button;
    bool knob;
};
constexpr std::array<SPowerKey, 6> kPowerKeys = {{
    {3, 19, false}, // VHF DSC radiotelephone
    {4, 16, true},  // HF SSB radiotelephone
    {5, 19, false}, // MF/HF DSC terminal
    {6, 0, false},  // 2182 kHz watch receiver
    {13, 0, false}, // Inmarsat-C BDU
    {16, 0, false}, // DSC watch receiver
}};

const SPowerKey* PowerKeyOf(int set) {
    for (const SPowerKey& k : kPowerKeys)
        if (k.set == set) return &k;
    return nullptr;
}

bool IsOn(CEquipmentDlg* e) {
    return e && !e->DescribeState().contains(QStringLiteral("power 0"));
}

// Works the set's power key or knob until the set is as wanted; false when it has none.
bool SwitchPower(CEquipmentDlg* e, bool on) {
    auto* g = dynamic_cast<CGraphicsDlg*>(e);
    const SPowerKey* k = e ? PowerKeyOf(e->GetIdentifier()) : nullptr;
    if (!g || !k) return false;
    const QPoint p = g->ClientPointOf(k->button);
    if (p.x() < 0) return false;
    const Qt::MouseButton mouse = k->knob && !on ? Qt::RightButton : Qt::LeftButton;
    // A knob goes down one step a click (at most six); a key toggles at once.
    for (int i = 0; i < (k->knob ? 6 : 1) && IsOn(e) != on; ++i) {
        g->DeliverMousePress(mouse, p);
        g->DeliverMouseRelease(mouse, p);
    }
    return IsOn(e) == on;
}

// What the sets of this simulator cannot do for an exercise, said as the reader says it.
QString Unsupported(const SExercise& e) {
    for (int set : e.powerOn)
        if (!PowerKeyOf(set))
            return QStringLiteral(
                       "key start.power: set %1 has no power switch an exercise can work")
                .arg(set);
    for (const SInject& in : e.injects) {
        if (in.fault == EFault::Power && !PowerKeyOf(in.set))
            return QStringLiteral("line %1, key inject.set: set %2 has no power switch an exercise "
                                  "can work")
                .arg(in.line)
                .arg(in.set);
        if (in.fault == EFault::Paper && in.set != 9)
            return QStringLiteral("line %1, key inject.set: only the NAVTEX receiver (9) has paper")
                .arg(in.line);
    }
    return QString();
}

QString UserExerciseFolder(const IProfile& profile) {
    const QString def = JoinPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                                 QStringLiteral("exercises"));
    return profile.GetString(QStringLiteral("TORVAN"), QStringLiteral("exercisepath"), def);
}

} // namespace

CExerciseHost::CExerciseHost(CSimulatorApp& app) : app_(app) {
    // Every message over the hub is seen, so that sent and received checks need nothing of
    // the sets.
    if (auto* hub = app_.Traffic()) {
        hub->AddObserver(this);
        observing_ = true;
    }
}

CExerciseHost::~CExerciseHost() {
    if (observing_ && app_.Traffic()) app_.Traffic()->RemoveObserver(this);
    RemoveStrip();
    RemoveEntry();
}

std::optional<traffic::TMessageBody> CExerciseHost::TrafficOf(const SInject& in, QString* error) {
    if (in.kind == EInjectKind::Fault) return std::nullopt;
    // The hub's own line parser validates every kind, so an exercise and a driver script
    // refuse the same values.
    QString line = QLatin1String(InjectKindName(in.kind));
    for (const auto& [k, v] : in.keys)
        line += QLatin1Char(' ') + k + QLatin1Char('=') + traffic::QuoteValue(v);
    const traffic::SParseResult parsed = traffic::ParseTrafficLine(line, false);
    if (parsed.traffic) return parsed.traffic->body;
    if (error)
        *error = QStringLiteral("line %1, key inject.%2: %3")
                     .arg(in.line)
                     .arg(parsed.error.key.isEmpty() ? QStringLiteral("kind") : parsed.error.key,
                          parsed.error.why);
    return std::nullopt;
}

namespace {

SKeyValues KeysOf(const traffic::SMessage& message) {
    // The message's line, "dsc KEY=VALUE ...", as `dump traffic` prints it.
    const QString line = traffic::FormatBody(message.body);
    const int sp = line.indexOf(QLatin1Char(' '));
    SKeyValues keys{{QStringLiteral("kind"), sp < 0 ? line : line.left(sp)}};
    if (sp >= 0)
        for (auto& kv : traffic::SplitKeyValues(QStringView(line).mid(sp + 1)).pairs)
            keys.push_back(std::move(kv));
    return keys;
}

} // namespace

void CExerciseHost::OnPublished(const traffic::SMessage& message) {
    if (IsRunning()) OnTraffic(true, KeysOf(message));
}

void CExerciseHost::OnDelivered(int set, const traffic::SMessage& message) {
    (void)set;
    if (IsRunning()) OnTraffic(false, KeysOf(message));
}

std::int64_t CExerciseHost::Elapsed_ms() const {
    return app_.Services().Clock().NowMs() - start_ms_;
}

QString CExerciseHost::Start(const QString& path) {
    if (IsRunning()) return QStringLiteral("an exercise is already running");
    SExerciseRead read = ReadExerciseFile(path);
    if (!read.exercise) return QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), read.error);
    if (const QString why = Unsupported(*read.exercise); !why.isEmpty())
        return QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), why);
    // Traffic that could not go on the air refuses the file as any other fault of it.
    for (const SInject& in : read.exercise->injects) {
        QString error;
        if (in.kind != EInjectKind::Fault && !TrafficOf(in, &error))
            return QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), error);
    }
    const QString folder = CSimulatorApp::SessionLogFolder();
    const QDateTime now = app_.Services().Clock().LocalNow();
    QDir().mkpath(folder);
    // The journal is created as a new file only, so a name another seat or run took in the
    // same second (it exists by the time this one opens) moves on to the next number rather
    // than failing the start.
    const QString stamp = now.toString(QStringLiteral("'exercise-'yyyyMMdd-HHmmss"));
    QString journal;
    std::unique_ptr<CJournalWriter> writer;
    for (int n = 1; n < 100; ++n) {
        journal = JoinPath(folder, stamp + (n == 1 ? QStringLiteral(".journal")
                                                   : QStringLiteral("-%1.journal").arg(n)));
        if (QFileInfo::exists(journal) || QFileInfo(journal).isSymLink()) continue;
        writer = std::make_unique<CJournalWriter>(journal, *read.exercise, path, now);
        if (writer->IsOpen() || !QFileInfo::exists(journal)) break;
    }
    if (!writer || !writer->IsOpen())
        return QStringLiteral("the exercise's journal cannot be written to %1").arg(journal);
    journal_ = std::move(writer);
    journalPath_ = journal;
    file_ = path;
    report_.reset();
    reportBase_.clear();
    ApplyStart(*read.exercise);
    engine_ = std::make_unique<CExerciseEngine>(*read.exercise, *this, journal_.get());
    start_ms_ = app_.Services().Clock().NowMs();
    lastShown_s_ = -1;
    engine_->Start();
    UpdateStrip();
    UpdateEntry();
    if (!engine_->IsRunning()) Finish();
    return QString();
}

void CExerciseHost::ApplyStart(const SExercise& e) {
    if (e.seed) app_.Services().Random().Seed(*e.seed);
    // The exercise's own vessel is for this run only: the saved parameters come back at the end.
    const SOwnShipOverride& o = e.ownShip;
    if (o.name || o.callSign || o.mmsi || o.position) {
        SOwnShipRecord& r = app_.MutableOwnShip();
        savedOwnShip_ = r;
        if (o.name) r.Name = *o.name;
        if (o.callSign) r.CallSign = *o.callSign;
        if (o.mmsi) r.MMSINo = o.mmsi->toInt();
        if (o.position) {
            const QString& p = *o.position; // "DDMMN DDDMME"
            r.LatDeg = p.mid(0, 2).toUInt();
            r.LatMin = p.mid(2, 2).toUInt();
            r.LatSec = 0;
            r.LatDir = p.mid(4, 1);
            r.LongDeg = p.mid(6, 3).toUInt();
            r.LongMin = p.mid(9, 2).toUInt();
            r.LongSec = 0;
            r.LongDir = p.mid(11, 1);
        }
    }
    for (int set : e.powerOn)
        SwitchPower(app_.GetEquipment(set), true);
    // Coast stations answer (or not) for this run; the setting itself is left as it is.
    if (e.coast && app_.Coast()) {
        savedCoast_ = app_.Coast()->Enabled();
        app_.Coast()->SetEnabled(*e.coast);
    }
}

void CExerciseHost::RestoreOwnShip() {
    app_.FreezeOwnPosition(false);
    if (savedOwnShip_) app_.MutableOwnShip() = *savedOwnShip_;
    savedOwnShip_.reset();
    if (savedCoast_ && app_.Coast()) app_.Coast()->SetEnabled(*savedCoast_);
    savedCoast_.reset();
}

void CExerciseHost::Stop() {
    if (!IsRunning()) return;
    engine_->Stop(Elapsed_ms());
    Finish();
}

void CExerciseHost::OnTick() {
    UpdateEntry();
    if (!IsRunning()) return;
    engine_->Tick(Elapsed_ms());
    if (journal_) journal_->Sync(app_.Services().Clock().NowMs());
    if (!engine_->IsRunning())
        Finish();
    else
        UpdateStrip();
}

void CExerciseHost::OnLogEntry(const SLogEntry& entry) {
    if (IsRunning()) engine_->OnLog(Elapsed_ms(), entry.identifier, entry.text, firing_);
    if (engine_ && !engine_->IsRunning() && !finishing_ && !report_) Finish();
}

void CExerciseHost::OnTraffic(bool sent, const SKeyValues& keys) {
    if (IsRunning()) engine_->OnTraffic(Elapsed_ms(), sent, keys);
    if (engine_ && !engine_->IsRunning() && !finishing_ && !report_) Finish();
}

QStringList CExerciseHost::StateLines(int set) {
    CEquipmentDlg* e = app_.GetEquipment(set);
    return e ? e->DescribeState() : QStringList();
}

void CExerciseHost::Fire(const SInject& inject) {
    if (inject.kind == EInjectKind::Fault) {
        // What the set logs as its supply goes is the fault's doing, not the trainee's.
        firing_ = true;
        ApplyFault(inject);
        firing_ = false;
        return;
    }
    // Traffic goes on the air now, from a sender whose position is not known (so in range,
    // unless the message names its own transmitter's position, as a NAVTEX station's does).
    auto* hub = app_.Traffic();
    if (!hub) return;
    if (auto body = TrafficOf(inject, nullptr)) {
        traffic::SEnvelope envelope;
        envelope.source = traffic::ESource::Exercise;
        hub->Post(envelope, *body, 0);
    }
}

void CExerciseHost::ApplyFault(const SInject& inject) {
    switch (inject.fault) {
    case EFault::Power:
        // The supply is cut: the set goes off as its power key would switch it off.
        SwitchPower(app_.GetEquipment(inject.set), false);
        break;
    case EFault::Paper:
        // The NAVTEX printer's roll runs out; FEED loads the new one.
        if (auto* paper = dynamic_cast<INavtexPaper*>(app_.GetEquipment(inject.set)))
            paper->RunOutOfPaper();
        break;
    case EFault::Position:
        // The GPS feed stops: the sets show their position ageing until the operator enters
        // one by hand or the exercise ends.
        app_.FreezeOwnPosition(true);
        break;
    case EFault::None:
        break;
    }
}

void CExerciseHost::Finish() {
    if (finishing_ || !engine_) return;
    finishing_ = true;
    if (engine_->IsRunning()) engine_->Stop(Elapsed_ms());
    journal_.reset(); // closes and syncs the file
    RestoreOwnShip();
    RemoveStrip();
    UpdateEntry();
    // The report is what the journal holds, so that one made later from the file is the same.
    report_ = ReadJournal(ReadFileBounded(journalPath_, kMaxJournalBytes));
    if (report_) {
        const QString folder = CSimulatorApp::SessionLogFolder();
        const QString base = ReportBaseName(folder, app_.Services().Clock().LocalNow());
        const bool pdf = WriteReportPdf(base + QStringLiteral(".pdf"), *report_);
        const bool csv = WriteReportCsv(base + QStringLiteral(".csv"), *report_);
        if (pdf && csv)
            reportBase_ = base;
        else
            app_.Services().Box().Show(
                QStringLiteral("The exercise report could not be written to %1.").arg(base),
                QStringLiteral("Exercise report"), BoxButtons::Ok, BoxIcon::Error);
        // The debrief opens once the tick that ended the exercise is over.
        if (app_.Console() && !shuttingDown_)
            app_.Services().Pump().Post([this, alive = std::weak_ptr<int>(alive_)] {
                if (alive.expired() || !report_) return;
                CDebriefDlg debrief(*report_, [this] { return SaveReportAs(); });
                app_.Services().Modal().Exec(app_.MainWindowWidget(), debrief);
            });
    } else {
        app_.Services().Box().Show(
            QStringLiteral("The exercise's journal %1 could not be read back.").arg(journalPath_),
            QStringLiteral("Exercise report"), BoxButtons::Ok, BoxIcon::Error);
    }
    finishing_ = false;
}

bool CExerciseHost::SaveReportAs() {
    if (!report_) return false;
    QString suggested = reportBase_.isEmpty()
                            ? QStringLiteral("report.pdf")
                            : QFileInfo(reportBase_).fileName() + QStringLiteral(".pdf");
    const QString name =
        app_.Services().Modal().SaveFileName(app_.MainWindowWidget(), QStringLiteral("Save report"),
                                             suggested, QStringLiteral("PDF files (*.pdf)"));
    if (name.isEmpty()) return false;
    QString base = name;
    if (base.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) base.chop(4);
    const bool ok = WriteReportPdf(base + QStringLiteral(".pdf"), *report_) &&
                    WriteReportCsv(base + QStringLiteral(".csv"), *report_);
    if (!ok)
        app_.Services().Box().Show(QStringLiteral("The report could not be written to %1.")
                                       .arg(base + QStringLiteral(".pdf")),
                                   QStringLiteral("Save report"), BoxButtons::Ok, BoxIcon::Error);
    return ok;
}

QStringList CExerciseHost::DescribeChecks() const {
    if (!engine_) return {};
    const std::int64_t now = engine_->IsRunning() ? Elapsed_ms() : engine_->EndedAt_ms();
    return exercise::DescribeChecks(engine_->Exercise(), engine_->Results(), now,
                                    engine_->Passed());
}

std::vector<SExerciseEntry> CExerciseHost::ListExercises() const {
    std::vector<SExerciseEntry> list;
    const QStringList folders = {JoinPath(app_.GetBasePath(), QStringLiteral("exercises")),
                                 UserExerciseFolder(app_.Services().Profile())};
    for (const QString& folder : folders) {
        const QStringList files =
            QDir(folder).entryList({QStringLiteral("*.toml")}, QDir::Files, QDir::Name);
        for (const QString& f : files) {
            if (list.size() >= 500) break;
            SExerciseEntry entry;
            entry.path = JoinPath(folder, f);
            const SExerciseRead r = ReadExerciseFile(entry.path);
            if (r.exercise) {
                entry.title = r.exercise->title;
                entry.briefing = r.exercise->briefing;
            } else {
                entry.title = f;
                entry.error = r.error;
            }
            list.push_back(std::move(entry));
        }
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const SExerciseEntry& a, const SExerciseEntry& b) {
                         return a.title.localeAwareCompare(b.title) < 0;
                     });
    return list;
}

void CExerciseHost::OpenExercisesDialog() {
    CExercisesDlg dlg(ListExercises(), IsRunning());
    const int result = app_.Services().Modal().Exec(app_.MainWindowWidget(), dlg);
    if (result == CExercisesDlg::kStopResult) {
        Stop();
        return;
    }
    if (result < CExercisesDlg::kFirstStartResult) return;
    const std::vector<SExerciseEntry> list = ListExercises();
    const auto index = static_cast<std::size_t>(result - CExercisesDlg::kFirstStartResult);
    if (index >= list.size()) return;
    const QString error = Start(list[index].path);
    if (!error.isEmpty())
        app_.Services().Box().Show(error, QStringLiteral("Exercises"), BoxButtons::Ok,
                                   BoxIcon::Error);
}

std::vector<PopupItem> CExerciseHost::ConsoleItems() const {
    std::vector<PopupItem> items{{QStringLiteral("&EXERCISES ..."), kExercisesCommand}};
    if (IsRunning()) items.push_back({QStringLiteral("S&top the exercise"), kStopExerciseCommand});
    return items;
}

bool CExerciseHost::OnConsoleCommand(int command) {
    if (command == kExercisesCommand) {
        OpenExercisesDialog();
        return true;
    }
    if (command == kStopExerciseCommand) {
        Stop();
        return true;
    }
    return false;
}

void CExerciseHost::OnShutdown() {
    // The hub goes before the extensions do.
    if (observing_ && app_.Traffic()) app_.Traffic()->RemoveObserver(this);
    observing_ = false;
    shuttingDown_ = true;
    // A session that ends under a running exercise ends the exercise with it; the journal and
    // the report are kept, the debrief is not shown.
    if (IsRunning()) {
        engine_->Stop(Elapsed_ms());
        Finish();
    }
    RemoveStrip();
    RemoveEntry();
}

// ---------------------------------------------------------------- the EXERCISES button

// The toolbar's twelve buttons are fixed, so the entry is a button of the console's own
// chrome: at the foot of the name panel, where the running strip appears while an exercise
// runs (the strip, with its Stop, takes its place then). It is drawn in the toolbar's colours
// so that it reads as one of the console's controls.
void CExerciseHost::UpdateEntry() {
    CConsoleDlg* console = app_.Console();
    QWidget* host = console ? console->Widget() : nullptr;
    if (!host || shuttingDown_) {
        RemoveEntry();
        return;
    }
    if (!entry_) {
        auto* button = new QPushButton(QStringLiteral("EXERCISES"), host);
        button->setObjectName(QStringLiteral("ExerciseEntry"));
        button->setToolTip(QStringLiteral("The exercises: their briefings, Start"));
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(
            QStringLiteral("QPushButton#ExerciseEntry { font: bold 11px; color: #1a2433;"
                           " border: 1px solid #5b636e; border-radius: 2px;"
                           " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f6f8,"
                           " stop:1 #b9c0c8); }"
                           "QPushButton#ExerciseEntry:hover { border-color: #ffffff; }"
                           "QPushButton#ExerciseEntry:pressed { background: #9aa2ab; }"));
        // The dialog runs once the click is over, as the console's own commands do.
        QObject::connect(button, &QPushButton::clicked, [this] {
            app_.Services().Pump().Post([this, alive = std::weak_ptr<int>(alive_)] {
                if (!alive.expired()) OnConsoleCommand(kExercisesCommand);
            });
        });
        entry_ = button;
        entryPlacedFor_ = QSize();
    }
    const QSize client(console->ClientWidth(), console->ClientHeight());
    if (client != entryPlacedFor_) {
        // Inside the panel's frame, above the classroom's line and clear of the panel's foot
        // lettering.
        const int n = console->NameWidth();
        entry_->setGeometry(n / 6 + 4, console->ClientHeight() - 124, std::max(80, 2 * n / 3 - 8),
                            26);
        entryPlacedFor_ = client;
    }
    const bool show = !IsRunning();
    if (entry_->isHidden() == show) entry_->setVisible(show);
}

void CExerciseHost::RemoveEntry() {
    if (!entry_) return;
    entry_->hide();
    entry_->deleteLater();
    entry_ = nullptr;
}

// ---------------------------------------------------------------- the running strip

void CExerciseHost::UpdateStrip() {
    CConsoleDlg* console = app_.Console();
    QWidget* host = console ? console->Widget() : nullptr;
    if (!host || !engine_ || !engine_->IsRunning()) {
        RemoveStrip();
        return;
    }
    const std::int64_t elapsed_s = std::max<std::int64_t>(0, Elapsed_ms() / 1000);
    if (!strip_) {
        strip_ = new QWidget(host);
        strip_->setObjectName(QStringLiteral("ExerciseStrip"));
        strip_->setAutoFillBackground(true);
        QPalette pal = strip_->palette();
        pal.setColor(QPalette::Window, QColor(255, 244, 200));
        strip_->setPalette(pal);
        auto* layout = new QVBoxLayout(strip_);
        layout->setContentsMargins(4, 4, 4, 4);
        stripText_ = new QLabel(strip_);
        stripText_->setWordWrap(true);
        layout->addWidget(stripText_);
        auto* stop = new QPushButton(QStringLiteral("Stop"), strip_);
        stop->setObjectName(QStringLiteral("ExerciseStop"));
        QObject::connect(stop, &QPushButton::clicked, [this] {
            app_.Services().Pump().Post([this, alive = std::weak_ptr<int>(alive_)] {
                if (!alive.expired()) Stop();
            });
        });
        layout->addWidget(stop);
        strip_->show();
        lastShown_s_ = -1;
    }
    if (elapsed_s == lastShown_s_) return;
    lastShown_s_ = elapsed_s;
    // At the foot of the name panel, so that nothing else of the console moves; placed again
    // each second, so it follows the console's size.
    const int w = std::max(120, console->NameWidth());
    strip_->setGeometry(0, console->ClientHeight() - 110, w, 110);
    const int limit_s = engine_->Exercise().timeLimit_s;
    stripText_->setText(QStringLiteral("<b>%1</b><br>Elapsed %2<br>Remaining %3")
                            .arg(engine_->Exercise().title.toHtmlEscaped(),
                                 FormatTime(static_cast<int>(elapsed_s)),
                                 FormatTime(std::max(0, limit_s - static_cast<int>(elapsed_s)))));
}

void CExerciseHost::RemoveStrip() {
    if (!strip_) return;
    strip_->hide();
    strip_->deleteLater();
    strip_ = nullptr;
    stripText_ = nullptr;
}

} // namespace torvan::exercise
