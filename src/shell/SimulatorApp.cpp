#include "shell/SimulatorApp.h"

#include "framework/EquipmentDlg.h"
#include "framework/GraphicsDlg.h"
#include "platform/Broker.h"
#include "platform/Paths.h"
#include "platform/SecretStore.h"
#include "room/RoomLink.h"
#include "shell/ConsoleDlg.h"
#include "shell/LogsDlg.h"
#include "shell/OpeningDlg.h"
#include "shell/OwnShipDlg.h"
#include "traffic/CoastStations.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QtEndian>

#include <algorithm>
#include <cstdio>

namespace torvan {

namespace {

// Creation order of the equipment objects; the DSC and NBDP terminals hold the HF SSB set,
// so it exists before them. Objects are deleted in the reverse order.
constexpr std::array kCreateOrder = {3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16};
constexpr std::array kPlainOrder = {10, 17};
constexpr std::array kPictureOrder = {3, 4, 5, 6, 7, 8, 9, 12, 13, 16};

struct SPictureName {
    int identifier;
    const char* name;
};
constexpr std::array<SPictureName, 10> kPictureNames = {{
    {3, "VHF.bmp"},
    {4, "hfssb.BMP"},
    {5, "HFDSC.bmp"},
    {6, "2182rcvr.BMP"},
    {7, "sart.bmp"},
    {8, "epirb.bmp"},
    {9, "navtex.bmp"},
    {12, "KB500.BMP"},
    {13, "SatcBDU.bmp"},
    {16, "DscRecv.bmp"},
}};

} // namespace

QString PanelPictureName(int identifier) {
    for (const auto& p : kPictureNames)
        if (p.identifier == identifier) return QString::fromLatin1(p.name);
    return QString();
}

SEquipmentFactory PlaceholderFactory() {
    SEquipmentFactory f;
    f.create = [](int id) -> std::unique_ptr<CEquipmentDlg> {
        const QString picture = PanelPictureName(id);
        if (!picture.isEmpty()) return std::make_unique<CGraphicsDlg>(id, picture);
        return std::make_unique<CEquipmentDlg>(id);
    };
    return f;
}

std::vector<SItuRecord> LoadItuTable(const QString& path) {
    return CItuTable::Parse(ReadFileBounded(path, CItuTable::kMaxFileBytes));
}

QRect FitPanel(const QRect& area, QSize picture) {
    if (picture.isEmpty() || area.isEmpty()) return QRect(area.topLeft(), QSize(0, 0));
    // The scale that fits both axes; the other axis is rounded to whole pixels.
    const std::int64_t aw = area.width(), ah = area.height();
    const std::int64_t pw = picture.width(), ph = picture.height();
    int w = 0, h = 0;
    if (aw * ph <= ah * pw) {
        w = static_cast<int>(aw);
        h = static_cast<int>((ph * aw + pw / 2) / pw);
    } else {
        h = static_cast<int>(ah);
        w = static_cast<int>((pw * ah + ph / 2) / ph);
    }
    w = std::max(1, std::min(w, area.width()));
    h = std::max(1, std::min(h, area.height()));
    return QRect(area.left() + (area.width() - w) / 2, area.top() + (area.height() - h) / 2, w, h);
}

namespace {

// The files the simulator cannot run without: the console's pictures, the two fonts, the ITU
// table, the help file and the alarm sound. Panel pictures of sets not built yet, data files
// with defaults and the message folders are not among them.
constexpr std::array kTreeFiles = {
    "Bmp/Toolbar.bmp", "Bmp/Name.bmp", "Bmp/Backgnd.bmp", "fonts/linedraw.ttf",
    "fonts/d10e.ttf",  "data/ITU.dat", "hlp/Torvan.hlp",  "snd/2182.snd",
};

} // namespace

QStringList MissingTreeFiles(const QString& base) {
    QStringList missing;
    for (const char* f : kTreeFiles)
        if (!IsRegularFile(JoinPath(base, QString::fromLatin1(f))))
            missing << QString::fromLatin1(f);
    return missing;
}

QString MissingTreeMessage(const QString& base, const QStringList& missing) {
    return QStringLiteral("The simulator's installation tree is missing or incomplete.\n"
                          "Looked in: %1\nMissing: %2\n"
                          "Start the simulator with ./torvan.sh run, or set basepath in "
                          "section TORVAN of the settings to the installation tree.")
        .arg(QDir(base).absolutePath(), missing.join(QStringLiteral(", ")));
}

CSimulatorApp::CSimulatorApp(std::unique_ptr<CServices> services, SEquipmentFactory factory)
    : services_(std::move(services)), factory_(std::move(factory)),
      timers_([this](int owner, unsigned id) { OnTimerExpiry(owner, id); }),
      makeBrokerLink_(MakeMosquittoLink), secrets_(std::make_unique<CMemorySecretStore>()) {
    // Until the program hands over the desktop's keyring there is none.
    static_cast<CMemorySecretStore&>(*secrets_).available = false;
    SetTheApp(this);
}

CSimulatorApp::~CSimulatorApp() {
    Shutdown();
    SetTheApp(nullptr);
}

QString CSimulatorApp::LockTree() {
    const QString base = services_->Profile().GetString(
        QStringLiteral("TORVAN"), QStringLiteral("basepath"), QStringLiteral("."));
    const QString path = QDir(base).absoluteFilePath(QString::fromLatin1(kTreeLockFile));
    auto lock = std::make_unique<QLockFile>(path);
    // A lock is stale only when its process is gone, however long the first simulator runs.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        treeLock_ = std::move(lock);
        return QString();
    }
    if (lock->error() != QLockFile::LockFailedError) {
        // A tree that cannot hold the lock file (read-only) cannot hold the tables either;
        // the simulator still runs from it.
        std::fprintf(stderr, "torvan: the lock file %s could not be made; running without it\n",
                     qPrintable(QDir::toNativeSeparators(path)));
        return QString();
    }
    qint64 pid = 0;
    QString host, name;
    lock->getLockInfo(&pid, &host, &name);
    return QStringLiteral("The simulator is already running on this installation tree "
                          "(process %1, %2). Use that one, or end it before starting "
                          "another.\nLock file: %3")
        .arg(pid)
        .arg(name.isEmpty() ? QStringLiteral("torvan") : name, QDir::toNativeSeparators(path));
}

void CSimulatorApp::RequestQuit() {
    quitRequested_ = true;
    if (console_ && console_->IsRunning()) console_->Close(2);
}

void CSimulatorApp::LoadProfile() {
    const IProfile& p = services_->Profile();
    const QString torvan = QStringLiteral("TORVAN");
    basePath_ = p.GetString(torvan, QStringLiteral("basepath"), QStringLiteral("."));
    filePath_ = p.GetString(torvan, QStringLiteral("filepath"), QStringLiteral("."));
    ownShip_->LoadFromProfile(p);
    classroom_ = LoadClassroomSettings(p);
}

QStringList CSimulatorApp::CheckInstallationTree() {
    const IProfile& p = services_->Profile();
    const QString base =
        p.GetString(QStringLiteral("TORVAN"), QStringLiteral("basepath"), QStringLiteral("."));
    return MissingTreeFiles(base);
}

void CSimulatorApp::Startup() {
    if (started_) return;
    started_ = true;
    ownShip_ = std::make_unique<COwnShipDlg>();
    LoadProfile();
    StartTraffic();

    opening_ =
        std::make_unique<COpeningDlg>(JoinPath(basePath_, QStringLiteral("\\Bmp\\Open.bmp")));
    if (!services_->IsVirtual()) opening_->ShowCentred();

    console_ = std::make_unique<CConsoleDlg>();
    shown_ = nullptr;
    shownId_ = 0;

    // The ITU table is in place before any equipment object is built, so that a set may look
    // channels up from its constructor.
    itu_.Assign(LoadItuTable(JoinPath(basePath_, QStringLiteral("\\data\\ITU.dat"))));

    auto make = [this](int id) {
        equipment_[id - kFirstEquipment] = factory_.create(id);
        creationOrder_.push_back(id);
    };
    for (int id : kCreateOrder)
        make(id);
    if (factory_.link) factory_.link(*this);
    for (int id : kPictureOrder)
        if (auto* g = dynamic_cast<CGraphicsDlg*>(GetEquipment(id))) g->LoadPicture();
    for (int id : kPlainOrder) {
        equipment_[id - kFirstEquipment] = std::make_unique<CEquipmentDlg>(id);
        creationOrder_.push_back(id);
    }
    logs_ = std::make_unique<CLogsDlg>();

    RegisterFonts();
    opening_.reset();
    // Joined once the console runs, so that a question for the password has its window.
    if (!classroom_.host.isEmpty() && classroom_.joinAtStart)
        services_->Pump().Post([this, token = std::weak_ptr<int>(joinToken_)] {
            if (!token.expired() && started_ && !room_) StartClassroom(QString());
        });
}

namespace {

constexpr std::array<const char*, 2> kFontFiles = {"\\fonts\\linedraw.ttf", "\\fonts\\d10e.ttf"};

} // namespace

void CSimulatorApp::RegisterFonts() {
    // A font file that is not there is reported at start-up, as its registration would fail.
    // Registering the files themselves (loading and parsing them) waits until a panel or a
    // terminal first asks for a family: the console's first paint needs no font, and start-up
    // is quicker by the time that takes.
    fontsRegistered_ = false;
    for (std::size_t i = 0; i < kFontFiles.size(); ++i) {
        fontMissing_[i] = !IsRegularFile(JoinPath(basePath_, QString::fromLatin1(kFontFiles[i])));
        if (fontMissing_[i]) services_->Box().Show(QStringLiteral("Could not load fonts"));
    }
}

void CSimulatorApp::EnsureFontsRegistered() const {
    if (fontsRegistered_) return;
    fontsRegistered_ = true;
    QString* families[] = {&terminalFont_, &panelFont_};
    for (std::size_t i = 0; i < kFontFiles.size(); ++i) {
        QStringList names;
        if (!fontMissing_[i]) {
            const int id = QFontDatabase::addApplicationFont(
                JoinPath(basePath_, QString::fromLatin1(kFontFiles[i])));
            if (id >= 0) names = QFontDatabase::applicationFontFamilies(id);
            // A file that is there but is no font: said once, after the paint that asked.
            if (names.isEmpty())
                services_->Pump().Post(
                    [this] { services_->Box().Show(QStringLiteral("Could not load fonts")); });
        }
        *families[i] = names.isEmpty() ? QStringLiteral("Monospace") : names.front();
    }
}

QString CSimulatorApp::PanelFontFamily() const {
    EnsureFontsRegistered();
    return panelFont_;
}

QString CSimulatorApp::TerminalFontFamily() const {
    EnsureFontsRegistered();
    return terminalFont_;
}

void CSimulatorApp::OpenConsole() {
    if (console_ && !console_->IsWindow()) console_->Open();
}

int CSimulatorApp::RunConsole() {
    OpenConsole();
    if (quitRequested_ && console_) console_->Close(2);
    return console_ ? console_->RunModal() : 2;
}

void CSimulatorApp::Shutdown() {
    if (!started_) return;
    started_ = false;
    services_->Pump().StopTicker();
    for (const auto& e : extensions_)
        e->OnShutdown();
    // The seat leaves the room while its hub and log still exist; keyring answers still on
    // their way find the join they belonged to gone.
    joinToken_ = std::make_shared<int>(0);
    room_.reset();
    roomListener_ = nullptr;
    // A console that was closed (EXIT, its close box, or from outside) ends the session: its
    // activity log is kept in a file, so that a misclick on EXIT loses nothing.
    if (console_ && console_->Result() != 0) WriteSessionLog();
    if (shown_) shown_->DestroyWindow();
    shown_ = nullptr;
    shownId_ = 0;
    for (auto it = creationOrder_.rbegin(); it != creationOrder_.rend(); ++it)
        equipment_[*it - kFirstEquipment].reset();
    creationOrder_.clear();
    // The sets are gone, so nothing is subscribed any more.
    coast_.reset();
    traffic_.reset();
    logs_.reset();
    extensions_.clear();
    console_.reset();
    log_.clear();
    timers_.Clear();
    // The tables are written: the tree is free for the next simulator.
    treeLock_.reset();
}

QString CSimulatorApp::GetHelpFilePath() const {
    return JoinPath(basePath_, QStringLiteral("\\hlp\\Torvan.hlp"));
}

QString CSimulatorApp::GetBitmapPath(int kind) const {
    static const char* names[] = {"Toolbar.bmp", "Name.bmp", "Backgnd.bmp"};
    QString rel = QStringLiteral("\\Bmp\\");
    if (kind >= 0 && kind <= 2) rel += QString::fromLatin1(names[kind]);
    return JoinPath(basePath_, rel);
}

CEquipmentDlg* CSimulatorApp::GetEquipment(int identifier) const {
    if (identifier < kFirstEquipment || identifier > kLastEquipment) return nullptr;
    return equipment_[identifier - kFirstEquipment].get();
}

QWidget* CSimulatorApp::MainWindowWidget() const {
    return console_ ? console_->Widget() : nullptr;
}

void CSimulatorApp::ShowEquipment(int identifier) {
    if (shown_) shown_->DestroyWindow();
    shown_ = nullptr;
    shownId_ = 0;
    if (identifier < 3 || identifier > kShowOwnShip) return;
    CWindowObject* window = nullptr;
    if (identifier == kShowLogs) {
        logs_->Create(MainWindowWidget());
        window = logs_.get();
    } else if (identifier == kShowOwnShip) {
        ownShip_->Create(MainWindowWidget());
        window = ownShip_.get();
    } else {
        CEquipmentDlg* e = GetEquipment(identifier);
        if (!e) return;
        e->Create();
        window = e;
    }
    shown_ = window;
    shownId_ = identifier;
    PlaceShownWindow();
    window->ShowWindow();
    window->Invalidate();
    if (console_) console_->OnShownChanged();
    if (room_) PublishSeatStatus();
}

void CSimulatorApp::PlaceShownWindow() {
    if (!shown_) return;
    const QRect area = console_ ? console_->GetEquipmentArea() : QRect(0, 0, 800, 600);
    QRect place = area;
    // A panel at the largest size that fits with its picture's aspect; a panel whose picture
    // was refused shows its message over the whole area.
    if (auto* g = dynamic_cast<CGraphicsDlg*>(shown_); g && !g->PictureRefused())
        place = FitPanel(area, QSize(g->GetPictureWidth(), g->GetPictureHeight()));
    shown_->MoveWindow(place);
}

QString CSimulatorApp::SessionLogFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString CSimulatorApp::WriteSessionLog() {
    const QString folder = SessionLogFolder();
    const QString stamp =
        services_->Clock().LocalNow().toString(QStringLiteral("'session-'yyyyMMdd-HHmmss"));
    QString path = JoinPath(folder, stamp + QStringLiteral(".csv"));
    // Two sessions ended in the same second keep both files.
    for (int n = 2; QFileInfo::exists(path) && n < 100; ++n)
        path = JoinPath(folder, stamp + QStringLiteral("-%1.csv").arg(n));
    if (QDir().mkpath(folder) && SaveFileAtomically(path, FormatLogCsv(log_))) {
        lastSessionLog_ = path;
        return path;
    }
    services_->Box().Show(
        QStringLiteral("The session's activity log could not be written to %1.").arg(path),
        QStringLiteral("Session log"), BoxButtons::Ok, BoxIcon::Error);
    return QString();
}

void CSimulatorApp::AddLogEntry(int identifier, const QString& text) {
    log_.push_back({services_->Clock().Now(), identifier, text});
    for (const auto& e : extensions_)
        e->OnLogEntry(log_.back());
    if (room_) room_->PublishLog(identifier, services_->Clock().NowMs(), text);
}

void CSimulatorApp::AddExtension(std::unique_ptr<IAppExtension> extension) {
    if (extension) extensions_.push_back(std::move(extension));
}

unsigned CSimulatorApp::SetEquipmentTimer(int owner, unsigned timerId, int period_ms) {
    return timers_.Set(owner, timerId, period_ms);
}

int CSimulatorApp::KillEquipmentTimer(int owner, unsigned timerId) {
    return timers_.Kill(owner, timerId);
}

void CSimulatorApp::OnTimerExpiry(int owner, unsigned timerId) {
    if (CEquipmentDlg* e = GetEquipment(owner)) e->OnEquipmentTimer(timerId);
}

namespace {

const QString kTrafficSection = QStringLiteral("Traffic");
const QString kCoastKey = QStringLiteral("CoastStations");

// The own ship's position to the nearest minute; none when the record holds no position on the
// globe (the default record's latitude is past the pole).
std::optional<traffic::SPosition> OwnShipPosition(const SOwnShipRecord& r) {
    if (r.LatMin > 59 || r.LongMin > 59 || r.LatSec > 59 || r.LongSec > 59) return std::nullopt;
    const std::int64_t lat = std::int64_t{r.LatDeg} * 60 + r.LatMin + (r.LatSec >= 30 ? 1 : 0);
    const std::int64_t lon = std::int64_t{r.LongDeg} * 60 + r.LongMin + (r.LongSec >= 30 ? 1 : 0);
    if (lat > traffic::kMaxLat_min || lon > traffic::kMaxLon_min) return std::nullopt;
    const bool south = r.LatDir.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
    const bool west = r.LongDir.compare(QLatin1String("W"), Qt::CaseInsensitive) == 0;
    return traffic::SPosition{static_cast<int>(south ? -lat : lat),
                              static_cast<int>(west ? -lon : lon)};
}

} // namespace

void CSimulatorApp::StartTraffic() {
    traffic_ = std::make_unique<traffic::CTrafficHub>(
        [this] { return services_->Clock().NowMs(); },
        [](const QString& line) { qWarning("%s", qUtf8Printable(line)); });
    traffic_->SetOwnPosition([this] { return OwnShipPosition(ownShip_->Record()); });
    coast_ = std::make_unique<traffic::CCoastStations>(*traffic_, services_->Random());
    const QString path = JoinPath(basePath_, QStringLiteral("\\data\\coast.csv"));
    const auto table = traffic::LoadCoastTable(path);
    coastTableError_ = table.error;
    // A table that is not there matters only to a run that has the stations answer.
    if (!table.error.isEmpty() && (QFileInfo::exists(path) || CoastStationsAnswer()))
        qWarning("coast station table %s: %s", qUtf8Printable(path), qUtf8Printable(table.error));
    coast_->SetStations(table.stations);
    const QString navtexPath = JoinPath(basePath_, QStringLiteral("\\data\\navtex.csv"));
    const auto navtex = traffic::LoadNavtexTable(navtexPath);
    if (!navtex.error.isEmpty() && (QFileInfo::exists(navtexPath) || CoastStationsAnswer()))
        qWarning("NAVTEX station table %s: %s", qUtf8Printable(navtexPath),
                 qUtf8Printable(navtex.error));
    coast_->SetNavtexStations(navtex.stations);
    coast_->SetEnabled(CoastStationsAnswer());
}

void CSimulatorApp::TickTimers() {
    timers_.Tick();
    if (traffic_) traffic_->Tick();
    if (coast_) coast_->Tick();
    for (const auto& e : extensions_)
        e->OnTick();
    if (room_ && ++statusTicks_ % 4 == 0) PublishSeatStatus();
}

bool CSimulatorApp::CoastStationsAnswer() const {
    return services_->Profile().GetInt(kTrafficSection, kCoastKey, 0) == 1;
}

bool CSimulatorApp::SetCoastStationsAnswer(bool on) {
    IProfile& p = services_->Profile();
    p.WriteInt(kTrafficSection, kCoastKey, on ? 1 : 0);
    if (coast_) coast_->SetEnabled(on);
    if (on && !coastTableError_.isEmpty())
        qWarning("coast stations answer, but their table was not read: %s",
                 qUtf8Printable(coastTableError_));
    return p.Flush();
}

const SOwnShipRecord& CSimulatorApp::OwnShip() const {
    return ownShip_->Record();
}
SOwnShipRecord& CSimulatorApp::MutableOwnShip() {
    return ownShip_->Record();
}

bool CSimulatorApp::SaveShipDetails() {
    // The record applies for the run even when the store could not be written, so the room
    // sees the new identity either way.
    if (room_) room_->UpdateIdentity(SeatIdentity());
    // The position typed in is the newest the sets have, GPS or not.
    positionUpdated_s_ = services_->Clock().Now();
    return ownShip_->SaveToProfile(services_->Profile());
}

void CSimulatorApp::FreezeOwnPosition(bool frozen) {
    if (frozen && !positionFrozen_) positionUpdated_s_ = services_->Clock().Now();
    positionFrozen_ = frozen;
}

std::int64_t CSimulatorApp::OwnPositionAge_s() const {
    if (!positionFrozen_) return -1;
    return std::max<std::int64_t>(0, services_->Clock().Now() - positionUpdated_s_);
}

QString CSimulatorApp::GetLatitudeText() const {
    const SOwnShipRecord& r = OwnShip();
    QString s = QString::asprintf("%02u:%02u:%02u", r.LatDeg, r.LatMin, r.LatSec);
    if (!r.LatDir.isEmpty()) s += r.LatDir.at(0);
    return s;
}

QString CSimulatorApp::GetLongitudeText() const {
    const SOwnShipRecord& r = OwnShip();
    QString s = QString::asprintf("%03u:%02u:%02u", r.LongDeg, r.LongMin, r.LongSec);
    if (!r.LongDir.isEmpty()) s += r.LongDir.at(0);
    return s;
}

QString CSimulatorApp::GetAnswerback(int flag) const {
    const SOwnShipRecord& r = OwnShip();
    return QStringLiteral("%1 %2 X").arg(flag ? r.SelCall : r.Phone).arg(r.CallSign);
}

std::int32_t CSimulatorApp::GetSatCNumber() const {
    return OwnShip().SatCNo;
}

int CSimulatorApp::FindItuChannel(SItuTriple& t, int mode) const {
    return itu_.Find(t, mode);
}

void CSimulatorApp::GetItuFrequencies(std::int32_t channel, std::int32_t& receive,
                                      std::int32_t& transmit) const {
    itu_.GetFrequencies(channel, receive, transmit);
}

void CSimulatorApp::SetItuTableForTest(std::vector<SItuRecord> table) {
    itu_.Assign(std::move(table));
}

namespace {

// Asks for the seat's password when the keyring has none; the text typed is the answer.
class CPasswordPrompt final : public IModalDialog {
public:
    explicit CPasswordPrompt(const SClassroomSettings& s) : settings_(s) {}
    QString ModalName() const override { return QStringLiteral("Classroom password"); }
    QString Describe() const override {
        return QStringLiteral("Password of seat %1 in room %2 on %3")
            .arg(settings_.seat, settings_.room, settings_.host);
    }
    int ExecOnScreen(QWidget* parent) override;
    QString password;

private:
    SClassroomSettings settings_;
};

int CPasswordPrompt::ExecOnScreen(QWidget* parent) {
    QDialog dlg(parent);
    dlg.setWindowTitle(ModalName());
    auto* layout = new QVBoxLayout(&dlg);
    layout->addWidget(new QLabel(Describe() + QLatin1Char(':'), &dlg));
    auto* edit = new QLineEdit(&dlg);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(128);
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    layout->addWidget(buttons);
    edit->setFocus();
    const int r = dlg.exec() == QDialog::Accepted ? 1 : 2;
    if (r == 1) password = edit->text();
    return r;
}

} // namespace

void CSimulatorApp::SetBrokerLinkFactory(std::function<std::unique_ptr<IBrokerLink>()> make) {
    makeBrokerLink_ = std::move(make);
}

void CSimulatorApp::SetSecretStore(std::unique_ptr<ISecretStore> store) {
    secrets_ = std::move(store);
}

room::SSeatIdentity CSimulatorApp::SeatIdentity() const {
    const SOwnShipRecord& ship = OwnShip();
    return {classroom_.seat, ship.Name, ship.MMSINo,
            traffic_ ? traffic_->OwnPosition() : std::nullopt};
}

bool CSimulatorApp::JoinClassroom(const SClassroomSettings& settings, const QString& password,
                                  QString& why) {
    why = started_ && traffic_ ? CheckClassroomSettings(settings)
                               : QStringLiteral("The simulator has not started yet.");
    if (!why.isEmpty()) return false;
    const bool sameSeat = ClassroomSecretKey(settings) == ClassroomSecretKey(classroom_);
    classroom_ = settings;
    classroom_.joinAtStart = true;
    if (!SaveClassroomSettings(services_->Profile(), classroom_))
        services_->Box().Show(QStringLiteral("The classroom settings could not be saved to %1. "
                                             "They apply until the simulator is closed.")
                                  .arg(services_->Profile().Location()),
                              QStringLiteral("Save failed"), BoxButtons::Ok, BoxIcon::Error);
    if (!sameSeat) roomPassword_.clear();
    StartClassroom(password);
    return true;
}

void CSimulatorApp::StartClassroom(const QString& password) {
    // A newer join makes the answers still owed to an older one worthless.
    joinToken_ = std::make_shared<int>(0);
    if (room_) room_->Leave();
    const SClassroomSettings settings = classroom_;
    const QString key = ClassroomSecretKey(settings);
    if (!password.isEmpty()) {
        JoinWith(password, /*remember=*/true);
        return;
    }
    if (!roomPassword_.isEmpty()) {
        JoinWith(roomPassword_, false);
        return;
    }
    secrets_->Read(key, [this, settings, token = std::weak_ptr<int>(joinToken_)](
                            ESecretResult r, const QString& secret) {
        if (token.expired() || !started_ || !(settings == classroom_)) return;
        if (r == ESecretResult::Found && !secret.isEmpty()) {
            JoinWith(secret, false);
            return;
        }
        CPasswordPrompt prompt(settings);
        const int answer = services_->Modal().Exec(MainWindowWidget(), prompt);
        if (answer != 1 || prompt.password.isEmpty()) {
            AddLogEntry(0, QStringLiteral("Classroom: no password was given for seat %1; the "
                                          "seat works alone")
                               .arg(settings.seat));
            OnRoomChanged();
            return;
        }
        JoinWith(prompt.password, /*remember=*/true);
    });
}

void CSimulatorApp::JoinWith(const QString& password, bool remember) {
    roomPassword_ = password;
    // A typed password goes to the keyring once the broker has taken it, never before.
    rememberPassword_ = remember;
    room::SRoomConfig c;
    c.host = classroom_.host;
    c.port = classroom_.port;
    c.room = classroom_.room;
    c.seat = classroom_.seat;
    c.password = password;
    c.caFile = classroom_.caFile;
    c.certFile = classroom_.certFile;
    c.keyFile = classroom_.keyFile;
    room_ = std::make_unique<room::CRoomLink>(
        *traffic_, makeBrokerLink_(), [this](const QString& text) { AddLogEntry(0, text); },
        [] { return QDateTime::currentMSecsSinceEpoch(); });
    room_->SetOnChange([this] { OnRoomChanged(); });
    if (!room_->Join(c, room::ERole::Seat, SeatIdentity()))
        room_.reset();
    else
        PublishSeatStatus();
    OnRoomChanged();
}

void CSimulatorApp::LeaveClassroom() {
    joinToken_ = std::make_shared<int>(0);
    room_.reset();
    if (classroom_.joinAtStart) {
        classroom_.joinAtStart = false;
        SaveClassroomSettings(services_->Profile(), classroom_);
    }
    OnRoomChanged();
}

void CSimulatorApp::OnRoomChanged() {
    const ERoomState state = RoomState();
    if (state == ERoomState::Connected && rememberPassword_) {
        rememberPassword_ = false;
        secrets_->Write(ClassroomSecretKey(classroom_), roomPassword_,
                        [this, token = std::weak_ptr<int>(joinToken_)](ESecretResult r) {
                            if (!token.expired() && r != ESecretResult::Found)
                                AddLogEntry(0, QStringLiteral("Classroom: no keyring on this "
                                                              "desktop; the password is kept for "
                                                              "this run only"));
                        });
    }
    // A refused password is not offered again: the next join takes a typed one or asks.
    if (state == ERoomState::Refused && room_ && !room_->RefusedForMmsi()) {
        roomPassword_.clear();
        rememberPassword_ = false;
    }
    if (console_) console_->OnRoomChanged();
    if (roomListener_) roomListener_();
}

CSimulatorApp::ERoomState CSimulatorApp::RoomState() const {
    if (!room_ || !room_->Joined()) {
        if (room_ && room_->RefusedForMmsi()) return ERoomState::Refused;
        return classroom_.host.isEmpty() ? ERoomState::None : ERoomState::Alone;
    }
    switch (room_->State()) {
    case EBrokerState::Connected:
        return ERoomState::Connected;
    case EBrokerState::Refused:
        return ERoomState::Refused;
    default:
        return ERoomState::Connecting;
    }
}

QString CSimulatorApp::RoomStateText() const {
    const QString room = classroom_.room;
    switch (RoomState()) {
    case ERoomState::None:
        return QString();
    case ERoomState::Alone:
        return QStringLiteral("Classroom: alone");
    case ERoomState::Connecting:
        return QStringLiteral("Room %1: reconnecting").arg(room);
    case ERoomState::Connected:
        return QStringLiteral("Room %1: connected").arg(room);
    case ERoomState::Refused:
        return QStringLiteral("Room %1: refused").arg(room);
    }
    return QString();
}

void CSimulatorApp::PublishSeatStatus() {
    if (!room_) return;
    // A set's state text says "alarm KIND" while an alarm sounds ("alarm none" when quiet), or
    // "alarm 1" and "alarm 0" where an alarm has no kind (the NAVTEX receiver); the room hears
    // it as "IDENTIFIER-KIND", "IDENTIFIER-alarm" for the second form.
    QStringList alarms;
    for (int id = kFirstEquipment; id < kLastEquipment; ++id) {
        const CEquipmentDlg* e = GetEquipment(id);
        if (!e) continue;
        for (const QString& line : e->DescribeState()) {
            if (!line.startsWith(QLatin1String("alarm "))) continue;
            QString kind = line.mid(6).trimmed();
            if (kind == QLatin1String("1")) kind = QStringLiteral("alarm");
            if (!kind.isEmpty() && kind != QLatin1String("none") && kind != QLatin1String("0"))
                alarms << QStringLiteral("%1-%2").arg(id).arg(kind);
        }
    }
    room_->UpdateStatus(shownId_, alarms);
}

} // namespace torvan
