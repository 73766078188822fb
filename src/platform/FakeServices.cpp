#include "platform/FakeServices.h"

#include <QSettings>

namespace torvan {

QDateTime CFakeClock::DefaultStart() {
    return QDateTime(QDate(2026, 3, 14), QTime(10, 0, 0), Qt::LocalTime);
}

CFakeClock::CFakeClock() {
    Set(DefaultStart());
}

void CFakePump::StartTicker(int period_ms, std::function<void()> tick) {
    (void)period_ms; // virtual time moves in 250 ms ticks, the only period in use
    tick_ = std::move(tick);
}

void CFakePump::Tick() {
    // The clock moves first, so the ticker reads the new time; tasks the ticker posts still run
    // within this tick.
    clock_.AdvanceMs(kTick_ms);
    if (tick_) {
        auto tick = tick_; // the ticker may be stopped from inside
        tick();
    }
    DrainPosted();
}

void CFakePump::DrainPosted() {
    while (!posted_.empty()) {
        auto task = std::move(posted_.front());
        // Taken off the queue before it runs, so a task may post or drain again; what it posts
        // runs in this same loop.
        posted_.pop_front();
        task();
    }
}

void CFakePump::QueueTicks(int n) {
    for (int i = 0; i < n; ++i)
        script_.push_back([this] { Tick(); });
}

void CFakePump::QueueKey(std::uint32_t keyCode) {
    // The deliverer is looked up when the step runs, so it may be set after queueing; with none
    // set, the key is lost but the step still counts.
    script_.push_back([this, keyCode] { DeliverKey(keyCode); });
}

bool CFakePump::RunNext() {
    if (script_.empty()) return false;
    auto step = std::move(script_.front());
    script_.pop_front();
    step();
    return true;
}

bool CFakePump::Step(WaitKind kind) {
    // Runs before the depth rises, so posted tasks see the depth of the surrounding wait.
    DrainPosted();
    ++depth_;
    bool ok = true;
    if (kind == WaitKind::Timed)
        Tick();
    else
        ok = RunNext();
    --depth_;
    return ok;
}

int CFakeMessageBox::Show(const QString& text, const QString&, BoxButtons buttons, BoxIcon) {
    texts.push_back(text);
    // A box without a choice uses up no answer, leaving the queue for later questions.
    if (buttons == BoxButtons::Ok) return kBoxOk;
    if (!answers.empty()) {
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    return buttons == BoxButtons::YesNo ? kBoxYes : kBoxOk;
}

void CFakeSound::Play(const QString& path, bool async) {
    plays.push_back({path, async});
}

// The folder is declared before the settings, so it exists first and outlives them on destruction.
CFakeProfile::CFakeProfile()
    : settings_(std::make_unique<QSettings>(dir_.filePath(QStringLiteral("profile.ini")),
                                            QSettings::IniFormat)) {}

CFakeProfile::~CFakeProfile() = default;

QString CFakeProfile::FilePath() const {
    return settings_->fileName();
}

QString CFakeProfile::GetString(const QString& s, const QString& k, const QString& def) const {
    return settings_->value(s + QLatin1Char('/') + k, def).toString();
}
std::int64_t CFakeProfile::GetInt(const QString& s, const QString& k, std::int64_t def) const {
    bool ok = false;
    const auto v = settings_->value(s + QLatin1Char('/') + k).toLongLong(&ok);
    // A missing key or text that is no number both give the default.
    return ok ? v : def;
}
void CFakeProfile::WriteString(const QString& s, const QString& k, const QString& v) {
    ++writes;
    settings_->setValue(s + QLatin1Char('/') + k, v);
}
void CFakeProfile::WriteInt(const QString& s, const QString& k, std::int64_t v) {
    ++writes;
    settings_->setValue(s + QLatin1Char('/') + k, static_cast<qlonglong>(v));
}
bool CFakeProfile::Flush() {
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}
bool CFakeProfile::Contains(const QString& s, const QString& k) const {
    return settings_->contains(s + QLatin1Char('/') + k);
}

int CFakeRandom::Rand() {
    if (!script.empty()) {
        const int v = script.front();
        script.pop_front();
        return v;
    }
    // The classic linear congruential generator of the C library, 0..32767.
    seed_ = seed_ * 1103515245u + 12345u;
    // From seed 1 the state becomes 1103527590, which gives 16838; scripted values leave the state
    // untouched.
    return static_cast<int>((seed_ / 65536u) % 32768u);
}

int CFakeModal::PopupMenu(QWidget*, const std::vector<PopupItem>& items, QPoint) {
    menus.push_back(items);
    if (menuChoices.empty()) return 0;
    const int c = menuChoices.front();
    menuChoices.pop_front();
    return c;
}

int CFakeModal::Exec(QWidget*, IModalDialog& dialog) {
    dialogs.push_back(dialog.ModalName());
    descriptions.push_back(dialog.Describe());
    if (dialogResults.empty()) return 1;
    const int r = dialogResults.front();
    dialogResults.pop_front();
    return r;
}

QString CFakeModal::SaveFileName(QWidget*, const QString&, const QString& suggested,
                                 const QString&) {
    saveDialogs.push_back(suggested);
    if (saveNames.empty()) return QString();
    QString name = saveNames.front();
    saveNames.pop_front();
    return name;
}

CFakeServices::CFakeServices() {
    auto clock = std::make_unique<CFakeClock>();
    // The pump keeps a reference to the clock object, which stays valid because moving the pointer
    // does not move the object.
    pump_ = std::make_unique<CFakePump>(*clock);
    clock_ = std::move(clock);
    box_ = std::make_unique<CFakeMessageBox>();
    beep_ = std::make_unique<CFakeBeep>();
    sound_ = std::make_unique<CFakeSound>();
    help_ = std::make_unique<CFakeHelp>();
    profile_ = std::make_unique<CFakeProfile>();
    random_ = std::make_unique<CFakeRandom>();
    modal_ = std::make_unique<CFakeModal>();
}

} // namespace torvan
