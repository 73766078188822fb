/*
 * Binds a DSC controller to its window, the traffic hub, the sound service and the activity log.
 * Keys, key holds and timer ticks go to the controller, which answers through the client methods
 * here. Repaint requests only invalidate areas; DrawPanel later reads the lines, dimmer and lamps
 * back from the controller. Outgoing calls leave through Send, and heard ones arrive through the
 * callbacks that JoinTraffic registers. Alarm, PlayAlarm and the second timer share the alarm kind
 * and its replay countdown.
 */
#include "dsc/DscDlg.h"

#include "framework/Sound.h"
#include "platform/Paths.h"
#include "traffic/TrafficHub.h"

#include <QPainter>

#include <algorithm>

namespace torvan {

using namespace dsc;

namespace {

const QColor kOffDisplay(50, 50, 50);
const QColor kDistressRed(240, 0, 0);
const QColor kTestYellow(255, 255, 100);

} // namespace

// The call tone repeats this often while it sounds.
constexpr int kCallTonePeriod_s = 2;

CDscDlg::CDscDlg(int identifier, const QString& pictureName, const QRect& display)
    : CGraphicsDlg(identifier, pictureName), display_(display) {
    JoinTraffic();
}

// The hub pointer is compared with the application's current hub before use, so one that has been
// replaced is not dereferenced. Unsubscribing has to happen here, while trafficSet_ still exists.
CDscDlg::~CDscDlg() {
    // A panel that outlives its application has nothing left to leave.
    if (hub_ && trafficSet_ && HasApp() && TheApp().Traffic() == hub_)
        hub_->Unsubscribe(trafficSet_.get());
}

void CDscDlg::JoinTraffic() {
    // A second call does nothing once joined. Without an application or hub, hub_ stays null, so
    // joining can be tried again later and Send meanwhile only logs.
    if (hub_ || !HasApp() || !TheApp().Traffic()) return;
    hub_ = TheApp().Traffic();
    const bool vhf = GetIdentifier() != 5;
    // These callbacks reach the pure virtual Controller() and Watching(), while the constructor
    // calls this method. They must not run until the model's own constructor has finished.
    trafficSet_ = std::make_unique<dscrx::CDscTrafficSet>(
        GetIdentifier(), vhf ? dscrx::EModel::Vhf : dscrx::EModel::MfHf,
        [this] { return Controller().IsOn(); }, [this] { return Watching(); },
        [this](const traffic::SMessage& m) {
            // The model's hook sees the message before the controller acts on it.
            OnHeard(m);
            Controller().OnTraffic(m);
        });
    hub_->Subscribe(trafficSet_.get());
}

void CDscDlg::OnCreate() {
    CGraphicsDlg::OnCreate();
    if (!timersStarted_) {
        // Started once and never stopped: the countdowns go on while the window is hidden.
        timersStarted_ = true;
        SetEquipmentTimer(kSecondTimer, CDscController::kSecondPeriod_ms);
        SetEquipmentTimer(kBlinkTimer, CDscController::kBlinkPeriod_ms);
    }
    if (!text_) text_ = std::make_unique<CPanelText>(QStringList{TheApp().TerminalFontFamily()});
}

void CDscDlg::OnDestroy() {
    CGraphicsDlg::OnDestroy();
    text_.reset();
    // A key held while the window goes is released with it.
    Controller().EndPeek();
}

void CDscDlg::OnResize(QSize size) {
    CGraphicsDlg::OnResize(size);
    if (text_) text_->OnResize();
}

void CDscDlg::OnEquipmentTimer(unsigned timerId) {
    if (timerId == kSecondTimer || timerId == kBlinkTimer) Controller().OnTimer(timerId);
    // The countdown moves only on the second timer and only while an alarm is set. With the call
    // tone's period of 2, the first tick leaves 1 and the second reaches 0, which plays it again
    // and reloads 2.
    if (timerId == kSecondTimer && alarm_ != EAlarm::kNone && --alarmReplay_s_ <= 0) PlayAlarm();
}

void CDscDlg::OnButtonClick(int key) {
    Controller().PressKey(key);
}

void CDscDlg::OnButtonDown(int key) {
    Controller().PeekKey(key, true);
}

void CDscDlg::OnButtonUp(int key) {
    Controller().PeekKey(key, false);
}

// ---------------------------------------------------------------------------------------
// IDscClient

void CDscDlg::Lamps(bool distress, bool test) {
    (void)distress;
    (void)test;
    // The arguments can be ignored because DrawPanel reads both lamp states from the controller.
    if (IsWindow()) InvalidatePanel(0);
}

void CDscDlg::Alarm(EAlarm alarm) {
    // The previous kind is kept because only the distress and urgency sound has to be stopped; the
    // beep needs no stop.
    const EAlarm was = alarm_;
    alarm_ = alarm;
    if (!HasApp()) return;
    if (alarm == EAlarm::kNone) {
        if (was == EAlarm::kDistress || was == EAlarm::kUrgency) Services().Sound().Stop();
        return;
    }
    PlayAlarm();
}

void CDscDlg::PlayAlarm() {
    if (alarm_ == EAlarm::kDistress || alarm_ == EAlarm::kUrgency) {
        const QString path = JoinPath(TheApp().GetBasePath(), QStringLiteral("\\snd\\2182.snd"));
        Services().Sound().Play(path, true);
        // Played again as soon as it has played out; a file that gives no length, every 4 s.
        const int ms = WavDuration_ms(path);
        // Rounded up to whole timer ticks: 2500 ms gives 3.
        alarmReplay_s_ = ms > 0 ? (ms + 999) / 1000 : 4;
    } else {
        Services().Beeper().Beep();
        alarmReplay_s_ = kCallTonePeriod_s;
    }
}

void CDscDlg::Send(const traffic::SDscCall& call) {
    if (!HasApp()) return;
    traffic::SDscCall k = call;
    // The sender is filled in before logging, so the log and the hub get the same call.
    if (k.from == 0) k.from = TheApp().OwnShip().MMSINo;
    LogActivity(dscrx::SentLogText(k));
    // A call the hub refuses (an own identity that is not nine digits) is logged by the hub.
    if (hub_) hub_->Publish(GetIdentifier(), k);
}

// Without an application the record keeps its defaults; the position is filled in only when a hub
// is joined.
dscrx::SOwnShip CDscDlg::OwnShip() const {
    dscrx::SOwnShip own;
    if (!HasApp()) return own;
    const SOwnShipRecord& r = TheApp().OwnShip();
    own.mmsi = r.MMSINo;
    if (r.GroupNo > 0) own.groups.push_back(r.GroupNo);
    if (hub_) own.position = hub_->OwnPosition();
    return own;
}

std::int64_t CDscDlg::PositionAge_s() const {
    return HasApp() ? TheApp().OwnPositionAge_s() : -1;
}

void CDscDlg::Log(const QString& text) {
    if (!text.isEmpty()) LogActivity(text);
}

void CDscDlg::Repaint(EArea area) {
    if (!IsWindow()) return;
    switch (area) {
    case EArea::kPanel:
        InvalidatePanel(0);
        break;
    case EArea::kDisplay:
        InvalidateGridRect(display_, 0);
        break;
    case EArea::kCursor: {
        int line = 0;
        const int column = Controller().CursorCell(line);
        // A negative column ends the request with nothing repainted.
        if (column < 0) return;
        const int cellWidth = display_.width() / 25 + 1;
        const int half = display_.height() / 2;
        InvalidateGridRect(QRect(display_.left() + 4 + cellWidth * column - 1,
                                 display_.top() + line * half, cellWidth + 2, half),
                           0);
        break;
    }
    }
}

QDateTime CDscDlg::LocalNow() const {
    return HasApp() ? Services().Clock().LocalNow() : QDateTime();
}

// ---------------------------------------------------------------------------------------
// Paint: what the controller composed, nothing more.

void CDscDlg::DrawLamps(QPainter& p, int key, bool lit, const QColor& colour, bool upperOnly) {
    // Each lamp is a pair of bars on both sides of the key, split into an upper and a lower part.
    // For a key from 100 to 140, h is 16, so the parts cover 100 to 116 and 124 to 140. Unlit
    // parts are painted black, not skipped, so that a blink erases the colour.
    const SHotSpot* spots = GetHotSpots();
    if (!spots || key >= HotSpotCount()) return;
    const SHotSpot& r = spots[key];
    const int h = (r.bottom - r.top) / 2 - 4;
    const int xs[2] = {r.left - 11, r.right + 3};
    for (int x : xs) {
        p.fillRect(QRect(x, r.top, 8, h), lit ? colour : QColor(Qt::black));
        p.fillRect(QRect(x, r.bottom - h, 8, h), lit && !upperOnly ? colour : QColor(Qt::black));
    }
}

void CDscDlg::DrawPanel(QPainter& p) {
    const CDscController& c = Controller();
    const QRect& d = display_;
    if (!c.IsOn()) {
        p.fillRect(d, kOffDisplay);
    } else {
        p.fillRect(d, QColor(0, std::clamp(c.Dimmer(), 0, 255), 0));
        // OnDestroy drops the text painter, so it is made again here if a paint finds none.
        if (!text_)
            text_ = std::make_unique<CPanelText>(QStringList{TheApp().TerminalFontFamily()});
        // Dividing by 25 for 24 characters leaves a spare cell that takes up the left margin of 4:
        // at width 250 the text ends at 244.
        const qreal cellWidth = d.width() / 25.0;
        const qreal cellHeight = d.height() / 2.0;
        const auto& lines = c.Shown();
        for (int l = 0; l < 2; ++l)
            text_->Draw(p, d.left() + 4, d.top() + l * cellHeight, cellWidth, cellHeight,
                        QString::fromLatin1(lines[static_cast<std::size_t>(l)].c_str()),
                        QColor(Qt::black));
    }
    // Drawn outside the on/off branch, so the lamps follow the controller's lamp and blink flags
    // alone.
    DrawLamps(p, kKeyDistress, c.DistressLamp() && c.Blink(), kDistressRed, false);
    DrawLamps(p, kKeyModel, c.TestLamp() && c.Blink(), kTestYellow, true);
}

QStringList CDscDlg::DescribeState() const {
    return Controller().Describe();
}

} // namespace torvan
