/*
 * Routes the panel's keys and timers either to the radio model or to the shared DSC panel, and
 * paints the radiotelephone part. A key or tick changes radio_ first and then invalidates a
 * rectangle; the drawing code reads the state back from radio_, so nothing is drawn directly from
 * a key handler. The DSC controller drives the same radio through SetChannel and Transmit, and
 * reads it for its system screen, which is why some radio keys must also recompose the DSC
 * display. The channel 70 lamp runs on its own seconds counter, set by a heard call and counted
 * down by the second timer.
 */
#include "vhf/VhfDlg.h"

#include <QFont>
#include <QPainter>

namespace torvan {

using namespace vhf;

// radio_ is declared before controller_ in the class, so it is already constructed when the
// controller takes a reference to it. Keep that member order.
CVhfDlg::CVhfDlg()
    : CDscDlg(kIdentifier, QStringLiteral("VHF.bmp"), kDscDisplay), controller_(*this, radio_) {
    SetHotSpots(kHotSpots);
    // Dual watch and scan run from the start of the program, window or not.
    SetEquipmentTimer(kWatchTimer, kWatchPeriod_ms);
}

CVhfDlg::~CVhfDlg() = default;

// ---------------------------------------------------------------------------------------------
// Radiotelephone

void CVhfDlg::SetChannel(int channel) {
    radio_.SetChannel(channel);
    RepaintRadio();
}

void CVhfDlg::Transmit(bool on) {
    radio_.SetTransmit(on);
    RepaintRadio();
}

void CVhfDlg::OnButtonClick(int key) {
    // No IsOn() test here: radio keys reach the radio while the set is off too.
    if (key >= dsc::kFirstModelKey) {
        RadioKey(key);
        return;
    }
    // The shared handler may switch the set, so the state is taken before the call and compared
    // after it; keys that leave the power alone log nothing.
    const bool wasOn = IsOn();
    CDscDlg::OnButtonClick(key);
    if (IsOn() != wasOn)
        LogActivity(IsOn() ? QStringLiteral("VHF radiotelephone turned on")
                           : QStringLiteral("VHF radiotelephone turned off"));
}

void CVhfDlg::RadioKey(int key) {
    switch (key) {
    case kKeyWatch:
        radio_.WatchKey();
        break;
    case kKeyTxPower:
        radio_.PowerKey();
        LogActivity(radio_.HighPower() ? QStringLiteral("VHF transmit power set to high")
                                       : QStringLiteral("VHF transmit power set to low"));
        break;
    case kKey16:
        radio_.Channel16Key();
        LogActivity(QStringLiteral("VHF switched to channel 16"));
        break;
    case kKeyChannel:
        radio_.ChannelUp();
        break;
    default:
        // An unknown key leaves before RadioChanged, so it causes no repaint.
        return;
    }
    RadioChanged();
}

void CVhfDlg::OnRightButtonClick(int button) {
    if (button == kKeyChannel) {
        radio_.ChannelDown();
        RadioChanged();
    } else if (button == kKey16) {
        // The mode is not part of the system screen's text, so repainting the radio area is
        // enough; a channel change needs RadioChanged.
        radio_.ModeKey();
        RepaintRadio();
    }
}

void CVhfDlg::RadioChanged() {
    RepaintRadio();
    const int screen = Screen(), step = Step();
    // Steps 13 and 14 of screen 25 compose their text from the radio's channel and power. Without
    // a recompose they would keep showing the values from before the key.
    if (screen == 25 && (step == 13 || step == 14)) {
        Controller().Recompose();
        Repaint(dsc::EArea::kDisplay);
    }
}

void CVhfDlg::OnEquipmentTimer(unsigned timerId) {
    // The order of the tests matters: the counter goes down even with the window closed, and the
    // lamp is repainted just on the step from 1 to 0. The second timer then still goes on to the
    // shared handler below.
    if (timerId == kSecondTimer && heard_s_ > 0 && --heard_s_ == 0 && IsWindow())
        InvalidateGridRect(kCh70Lamp, 0);
    if (timerId != kWatchTimer) {
        CDscDlg::OnEquipmentTimer(timerId);
        return;
    }
    radio_.Tick();
    RepaintChannel();
}

void CVhfDlg::RepaintRadio() {
    if (IsWindow()) InvalidateGridRect(kRadioArea, 0);
}

void CVhfDlg::RepaintChannel() {
    if (IsWindow()) InvalidateGridRect(kChannelDisplay, 0);
}

// ---------------------------------------------------------------------------------------------
// Display

void CVhfDlg::EnsureFonts() {
    if (!channelFont_)
        channelFont_ = std::make_unique<CPanelText>(QStringList{TheApp().PanelFontFamily()},
                                                    QFont::Bold, CPanelText::EFit::kDigitBox);
    if (!labelFont_)
        // The labels use the installed monospaced face under the family name its
        // registration gave, like the DSC display.
        labelFont_ = std::make_unique<CPanelText>(QStringList{TheApp().TerminalFontFamily()},
                                                  QFont::Normal, CPanelText::EFit::kFontBox);
}

void CVhfDlg::OnResize(QSize size) {
    CDscDlg::OnResize(size);
    if (channelFont_) channelFont_->OnResize();
    if (labelFont_) labelFont_->OnResize();
}

void CVhfDlg::OnHeard(const traffic::SMessage& message) {
    (void)message;
    // A further call restarts the full ten seconds instead of adding to them.
    heard_s_ = kCh70Lit_s;
    if (IsWindow()) InvalidateGridRect(kCh70Lamp, 0);
}

QStringList CVhfDlg::DescribeState() const {
    QStringList lines = CDscDlg::DescribeState();
    lines << QStringLiteral("ch70 %1").arg(Ch70Lit() ? QStringLiteral("heard")
                                                     : QStringLiteral("quiet"));
    return lines;
}

void CVhfDlg::DrawPanel(QPainter& painter) {
    CDscDlg::DrawPanel(painter);
    DrawRadio(painter);
    painter.fillRect(kCh70Lamp, Ch70Lit() ? kCh70LampLit.Colour() : kOffFill.Colour());
}

void CVhfDlg::DrawRadio(QPainter& p) {
    EnsureFonts();
    const QRectF display(kChannelDisplay.left(), kChannelDisplay.top(), kChannelDisplay.width(),
                         kChannelDisplay.height());
    // All labels share one character width, a quarter of the scan label's box, so their text has
    // the same size whatever the width of their own boxes.
    const qreal labelWidth = (kLabels[kScanLabel].right - kLabels[kScanLabel].left) / 4.0;
    const qreal labelHeight = kLabelBottom - kLabelTop;
    const QColor white = kLabelWhite.Colour(), red = kLabelRed.Colour();

    // With the set off the display gets the off fill without ghost digits, and the labels stay
    // white. Returning here also keeps the dimmer level out of the picture.
    if (!IsOn()) {
        p.fillRect(display, kOffFill.Colour());
        for (const SLabel& l : kLabels)
            labelFont_->Draw(p, l.left, kLabelTop, labelWidth, labelHeight,
                             QString::fromLatin1(l.text), white);
        return;
    }

    const int dimmer = Controller().Dimmer();
    p.fillRect(display, QColor(0, dimmer, 0));
    // Three cells a quarter of the display wide, the first half a cell in; each digit, one fifth
    // of the display wide, sits at the right of its cell over an unlit 8.
    const qreal cell = display.width() / 4.0;
    const qreal digitWidth = display.width() / 5.0;
    const qreal digitHeight = display.height() * 0.78;
    const qreal y = display.top() + (display.height() - digitHeight) / 2.0;
    const QString text = ChannelText();
    const QColor ghost = GhostSegment(dimmer).Colour();
    for (int i = 0; i < 3; ++i) {
        // The display is 88 wide from 437, so a cell is 22 and a digit 17.6: the digits start at
        // 452.4, 474.4 and 496.4, and the last ends at 514, half a cell before the right edge.
        const qreal x = display.left() + cell / 2.0 + i * cell + (cell - digitWidth);
        // The ghost must come first, since the lit digit is painted over it at the same place. A
        // text shorter than three characters leaves bare ghosts on the right.
        channelFont_->DrawChar(p, x, y, digitWidth, digitHeight, QLatin1Char('8'), ghost);
        if (i < text.size())
            channelFont_->DrawChar(p, x, y, digitWidth, digitHeight, text[i], kLitSegment.Colour());
    }

    for (int i = 0; i < static_cast<int>(kLabels.size()); ++i) {
        const SLabel& l = kLabels[static_cast<std::size_t>(i)];
        labelFont_->Draw(p, l.left, kLabelTop, labelWidth, labelHeight, QString::fromLatin1(l.text),
                         white);
        // The red text goes over the white one from the same left edge, so l.lit can cover just a
        // part of the label.
        if (l.lit && IsLabelLit(i))
            labelFont_->Draw(p, l.left, kLabelTop, labelWidth, labelHeight,
                             QString::fromLatin1(l.lit), red);
    }
}

} // namespace torvan
