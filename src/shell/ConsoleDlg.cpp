#include "shell/ConsoleDlg.h"

#include "framework/AppContext.h"
#include "shell/SimulatorApp.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace torvan {

namespace {

constexpr const char* kContactText = "Torvan training systems\r\n"
                                     "Maritime academy support desk\r\n"
                                     "Instructor manuals and course material\r\n"
                                     "are available from your training centre.";

void DrawEdge(QPainter& p, const QRect& r, CConsoleDlg::Edge edge) {
    // A two-pixel three-dimensional edge: light above and left when raised, dark when sunken.
    const bool raised = edge == CConsoleDlg::kRaised;
    const QColor outerTL = raised ? QColor(223, 223, 223) : QColor(128, 128, 128);
    const QColor outerBR = raised ? QColor(0, 0, 0) : QColor(255, 255, 255);
    const QColor innerTL = raised ? QColor(255, 255, 255) : QColor(0, 0, 0);
    const QColor innerBR = raised ? QColor(128, 128, 128) : QColor(223, 223, 223);
    auto frame = [&](const QRect& f, const QColor& tl, const QColor& br) {
        p.setPen(tl);
        p.drawLine(f.left(), f.top(), f.right(), f.top());
        p.drawLine(f.left(), f.top(), f.left(), f.bottom());
        p.setPen(br);
        p.drawLine(f.left(), f.bottom(), f.right(), f.bottom());
        p.drawLine(f.right(), f.top(), f.right(), f.bottom());
    };
    frame(r, outerTL, outerBR);
    frame(r.adjusted(1, 1, -1, -1), innerTL, innerBR);
}

// Draws a picture at its own aspect, scaled to fit target and centred in it, the rest of target
// filled with the colour of the picture's corner (its edge colour): a wide or tall screen
// widens the band, not the art. The picture's copy is made at the device size (once per size)
// and copied 1:1.
void DrawKeepingAspect(QPainter& p, const CPanelPicture& picture, const QRect& target,
                       const QRect& source, bool quick) {
    if (!picture.IsLoaded() || target.isEmpty() || source.isEmpty()) return;
    const double k = std::min(double(target.width()) / source.width(),
                              double(target.height()) / source.height());
    const QSizeF shown(source.width() * k, source.height() * k);
    const QRectF place(target.left() + (target.width() - shown.width()) / 2,
                       target.top() + (target.height() - shown.height()) / 2, shown.width(),
                       shown.height());
    const QColor band = picture.Image().pixelColor(source.topLeft());
    p.fillRect(target, band);
    const QRect device = DeviceRectOf(p, place);
    // The whole picture at the same scale, so that every slice of it is a plain copy.
    const double dk = double(device.width()) / source.width();
    const QSize whole(qRound(picture.GetWidth() * dk), qRound(picture.GetHeight() * dk));
    picture.ScaleTo(whole, quick);
    const QImage& scaled = picture.ScaledSize() == whole ? picture.ScaledImage() : picture.Image();
    const double sk = double(scaled.width()) / picture.GetWidth();
    const QRect from(qRound(source.left() * sk), qRound(source.top() * sk), device.width(),
                     device.height());
    CDeviceSpace space(p);
    p.drawImage(device.topLeft(), scaled, from);
}

} // namespace

QIcon ApplicationIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF outer(0.5, 0.5, size - 1.0, size - 1.0);
        const QRectF inner = outer.adjusted(size * 0.25, size * 0.25, -size * 0.25, -size * 0.25);
        // Four red and four white segments of a ring.
        for (int i = 0; i < 8; ++i) {
            QPainterPath ring;
            ring.arcMoveTo(outer, i * 45.0);
            ring.arcTo(outer, i * 45.0, 45.0);
            ring.arcTo(inner, i * 45.0 + 45.0, -45.0);
            ring.closeSubpath();
            p.fillPath(ring, i % 2 ? QColor(255, 255, 255) : QColor(200, 30, 30));
        }
        p.setPen(QPen(QColor(20, 30, 60), size / 16.0 + 0.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(outer);
        p.drawEllipse(inner);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

int CAboutDlg::ExecOnScreen(QWidget* parent) {
    QDialog dlg(parent);
    dlg.setWindowTitle(QStringLiteral("About Torvan"));
    auto* layout = new QVBoxLayout(&dlg);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(&dlg);
    icon->setPixmap(ApplicationIcon().pixmap(32, 32));
    top->addWidget(icon);
    top->addWidget(new QLabel(QStringLiteral("Torvan GMDSS Simulator ver 1.0"), &dlg), 1);
    layout->addLayout(top);
    layout->addWidget(
        new QLabel(QStringLiteral("For more information about GMDSS products, contact"), &dlg));
    auto* contact = new QPlainTextEdit(&dlg);
    contact->setObjectName(QStringLiteral("1003"));
    contact->setReadOnly(true);
    contact->setPlainText(
        QString::fromLatin1(kContactText).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    layout->addWidget(contact);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dlg);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
    return dlg.exec() == QDialog::Accepted ? 1 : 2;
}

QString CAboutDlg::Describe() const {
    return QStringLiteral("Torvan GMDSS Simulator ver 1.0");
}

CConsoleDlg::CConsoleDlg() = default;

CConsoleDlg::~CConsoleDlg() {
    if (HasApp()) TheApp().Services().Pump().StopTicker();
}

void CConsoleDlg::Open() {
    CreateWindowObject(nullptr);
    SetWindowTitle(QStringLiteral("Torvan GMDSS Simulator"));
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect full = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    MoveWindow(full);
    // Shown also on the fakes (on the offscreen platform), so that child windows get their
    // sizes and can be rendered exactly as on the screen.
    ShowWindow();
    width_ = ClientRect().width();
    height_ = ClientRect().height();
    CAppContext& app = TheApp();
    toolbar_.Load(app.GetBitmapPath(0));
    name_.Load(app.GetBitmapPath(1));
    background_.Load(app.GetBitmapPath(2));
    buttonWidth_ = ToolbarButtonWidth(width_);
    for (const auto& k : kConsoleShortcuts) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(k.keys)), Widget());
        shortcut->setContext(Qt::WindowShortcut);
        const int command = k.command;
        QObject::connect(shortcut, &QShortcut::activated, [this, command] { OnCommand(command); });
    }
    // Window timer 1: every 250 ms the application counts down its software timers.
    app.Services().Pump().StartTicker(250, [] {
        if (HasApp()) TheApp().TickTimers();
    });
    running_ = true;
}

void CConsoleDlg::SetClientSizeForTest(int w, int h) {
    width_ = w;
    height_ = h;
    buttonWidth_ = ToolbarButtonWidth(w);
}

void CConsoleDlg::OnResize(QSize size) {
    // The window frame may shrink the client area below the screen size; the geometry
    // follows what is measured.
    width_ = size.width();
    height_ = size.height();
    buttonWidth_ = ToolbarButtonWidth(width_);
    // The shown set follows: laid out again at the largest size the new area allows.
    if (HasApp() && running_) static_cast<CSimulatorApp&>(TheApp()).PlaceShownWindow();
}

int CConsoleDlg::RunModal() {
    IPump& pump = TheApp().Services().Pump();
    while (running_)
        if (!pump.Step(WaitKind::Key)) break;
    running_ = false;
    // The program quitting under the console (the session ends) closes it as its close box.
    if (!result_) result_ = 2;
    return result_;
}

void CConsoleDlg::Close(int result) {
    result_ = result;
    running_ = false;
    // The shown window goes first: a modal wait running in it (a pull-down, a template
    // dialog) then ends, so that the console's own run can return.
    if (HasApp()) TheApp().ShowEquipment(2);
    HideWindow();
}

bool CConsoleDlg::OnCloseRequest() {
    Close(2);
    return true;
}

void CConsoleDlg::OnDestroy() {
    // Destroyed from outside while it runs: the application shuts down as after EXIT.
    if (running_) {
        result_ = 2;
        running_ = false;
        if (HasApp()) TheApp().ShowEquipment(2);
    }
    if (HasApp()) TheApp().Services().Help().Quit();
}

void CConsoleDlg::OnShownChanged() {
    InvalidateRect(QRect(0, 0, width_, toolbar_.GetHeight() + 1));
}

void CConsoleDlg::OnRoomChanged() {
    InvalidateRect(RoomStateRect());
}

QRect CConsoleDlg::RoomStateRect() const {
    // Above the panel's foot line ("TRAINING"), clear of its other lettering at any height.
    const int N = name_.GetWidth();
    return QRect(10, height_ - 86, std::max(0, N - 20), 20);
}

int CConsoleDlg::PressedShownButton() const {
    if (!HasApp()) return -1;
    return ShownButton(static_cast<const CSimulatorApp&>(TheApp()).ShownIdentifier());
}

QRect CConsoleDlg::GetEquipmentArea() const {
    const int T = toolbar_.GetHeight(), N = name_.GetWidth();
    return QRect(QPoint(N + 6, T + 6), QPoint(width_ - 1, height_ - 1));
}

void CConsoleDlg::OnPaint(QPainter& p, const QRect&) {
    const int W = width_, H = height_, T = toolbar_.GetHeight(), N = name_.GetWidth();
    const QColor gray(128, 128, 128);
    p.setPen(Qt::white);
    p.drawLine(0, T, W, T);
    p.fillRect(QRect(0, T + 1, W, 4), gray);
    p.setPen(Qt::black);
    p.drawLine(0, T + 6, W, T + 6);
    p.setPen(Qt::white);
    p.drawLine(N, T + 6, N, H);
    p.fillRect(QRect(N + 1, T + 6, 4, H - T - 6), gray);
    p.setPen(Qt::black);
    p.drawLine(N + 6, T + 6, N + 6, H);
    // The name panel and each toolbar button keep the aspect of their art at every screen
    // size.
    // The first paint shows the bitmaps scaled; their drawings are rendered right after it
    // (posted), so start-up does not wait for them.
    const bool quick = !artRendered_;
    if (quick && !artPosted_ && HasApp()) {
        artPosted_ = true;
        TheApp().Services().Pump().Post([this] {
            artRendered_ = true;
            Invalidate();
        });
    }
    DrawKeepingAspect(p, name_, QRect(0, T + 6, N, H - T - 6),
                      QRect(0, 0, name_.GetWidth(), name_.GetHeight()), quick);
    if (toolbar_.IsLoaded() && buttonWidth_ > 0) {
        // Every button at one scale (one copy of the strip for all twelve); pixels past the
        // twelfth button take the strip's colour.
        const int art = toolbar_.GetWidth() / 12;
        if (W > 12 * buttonWidth_)
            p.fillRect(QRect(12 * buttonWidth_, 0, W - 12 * buttonWidth_, T),
                       toolbar_.Image().pixelColor(0, 0));
        for (int b = 0; b < 12; ++b)
            DrawKeepingAspect(p, toolbar_, QRect(b * buttonWidth_, 0, buttonWidth_, T),
                              QRect(b * art, 0, art, toolbar_.GetHeight()), quick);
    }
    // The background is a plain surface under the shown set: stretched as it is, which costs
    // less than rendering its drawing at start-up and looks the same.
    background_.Draw(p, QRect(N + 6, T + 6, W - N - 6, H - T - 6));
    // The classroom's state in small type on the name panel, in the plain band above its foot
    // line, with a lamp of the state's colour; a seat without a classroom shows nothing here.
    if (HasApp()) {
        const auto& app = static_cast<const CSimulatorApp&>(TheApp());
        const QString room = app.RoomStateText();
        if (!room.isEmpty()) {
            using S = CSimulatorApp::ERoomState;
            const S state = app.RoomState();
            const QColor lamp = state == S::Connected    ? QColor(60, 200, 90)
                                : state == S::Connecting ? QColor(240, 180, 40)
                                : state == S::Refused    ? QColor(230, 60, 50)
                                                         : QColor(150, 150, 150);
            const QRect r = RoomStateRect();
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 110));
            p.drawRoundedRect(r, 4, 4);
            p.setBrush(lamp);
            p.drawEllipse(QRect(r.left() + 6, r.center().y() - 4, 8, 8));
            QFont f = p.font();
            f.setPixelSize(11);
            p.setFont(f);
            p.setPen(QColor(235, 235, 235));
            const QRect text = r.adjusted(20, 0, -4, 0);
            p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                       p.fontMetrics().elidedText(room, Qt::ElideRight, text.width()));
            p.restore();
        }
    }
    // The shown set's button stays pressed; the mouse's highlight is drawn over it.
    const int shown = PressedShownButton();
    if (shown >= 0 && T > 0 && !(shown == highlighted_ && edge_ != kNoEdge)) {
        const QRect r(QPoint(shown * buttonWidth_ + 1, 1),
                      QPoint((shown + 1) * buttonWidth_ - 1 - 1, T - 1));
        p.fillRect(r.adjusted(2, 2, -2, -2), QColor(0, 0, 64, 48));
        DrawEdge(p, r, kSunken);
    }
    if (highlighted_ >= 0 && edge_ != kNoEdge) {
        const QRect r(QPoint(highlighted_ * buttonWidth_ + 1, 1),
                      QPoint((highlighted_ + 1) * buttonWidth_ - 1 - 1, T - 1));
        DrawEdge(p, r, edge_);
    }
}

void CConsoleDlg::Highlight(int button, Edge edge) {
    highlighted_ = button;
    edge_ = button < 0 ? kNoEdge : edge;
    InvalidateRect(QRect(0, 0, width_, toolbar_.GetHeight() + 1));
}

void CConsoleDlg::OnMouseMove(QPoint p) {
    const int T = toolbar_.GetHeight();
    if (p.y() < T) {
        const int b = ToolbarButtonAt(p.x(), buttonWidth_);
        if (b != highlighted_) Highlight(b, kRaised);
    } else if (highlighted_ != -1) {
        Highlight(-1, kNoEdge);
    }
}

void CConsoleDlg::OnMousePress(Qt::MouseButton button, QPoint p) {
    const int T = toolbar_.GetHeight();
    if (button == Qt::RightButton) {
        // The platform has no window menu here: the console's own context menu, a right click
        // on the toolbar or the name panel, holds the About item and the menu commands that no
        // toolbar button pops up (the Logs window and the SAT-A entries).
        if (p.y() < T || p.x() < name_.GetWidth()) {
            std::vector<PopupItem> items;
            const int shown = static_cast<const CSimulatorApp&>(TheApp()).ShownIdentifier();
            if (shown >= CSimulatorApp::kFirstEquipment && shown < CSimulatorApp::kShowLogs)
                items.push_back({QString::fromLatin1(kHelpOnSetItemText), kHelpOnSetCommand});
            items.push_back({QString::fromLatin1(kAboutItemText), kAboutCommand});
            for (int popup : {3, 1}) {
                items.push_back({QString(), 0});
                for (const auto& m : kMenu129) {
                    if (m.popup != popup) continue;
                    QString text = QString::fromLatin1(m.text);
                    for (const auto& k : kConsoleShortcuts)
                        if (k.command == m.command)
                            text += QLatin1Char('\t') + QString::fromLatin1(k.keys);
                    items.push_back({text, m.command});
                }
            }
            // Items of the capabilities linked beside the sets (EXERCISES ...).
            for (const auto& e : static_cast<CSimulatorApp&>(TheApp()).Extensions()) {
                const std::vector<PopupItem> more = e->ConsoleItems();
                if (more.empty()) continue;
                items.push_back({QString(), 0});
                items.insert(items.end(), more.begin(), more.end());
            }
            QPoint global = p;
            if (Widget()) global = Widget()->mapToGlobal(p);
            if (const int command = TheApp().Services().Modal().PopupMenu(Widget(), items, global))
                OnCommand(command);
        }
        return;
    }
    if (button != Qt::LeftButton) return;
    if (p.y() < T) Highlight(ToolbarButtonAt(p.x(), buttonWidth_), kSunken);
}

void CConsoleDlg::OnMouseRelease(Qt::MouseButton button, QPoint p) {
    if (button != Qt::LeftButton) return;
    const int T = toolbar_.GetHeight();
    if (p.y() < T) {
        const int b = ToolbarButtonAt(p.x(), buttonWidth_);
        if (b == highlighted_ && b >= 0) {
            Highlight(b, kNoEdge);
            PressToolbarButton(b);
        }
    } else if (p.x() < name_.GetWidth()) {
        TheApp().ShowEquipment(2);
    }
}

void CConsoleDlg::PressToolbarButton(int button) {
    if (button < 0 || button >= static_cast<int>(kToolbarActions.size())) return;
    const SToolbarAction& a = kToolbarActions[button];
    switch (a.kind) {
    case SToolbarAction::Show:
        TheApp().ShowEquipment(a.value);
        break;
    case SToolbarAction::Popup:
        PopupMenu(a.value, button);
        break;
    case SToolbarAction::Close:
        Close(1);
        break;
    }
}

void CConsoleDlg::PopupMenu(int popup, int button) {
    std::vector<PopupItem> items;
    for (const auto& m : kMenu129)
        if (m.popup == popup) items.push_back({QString::fromLatin1(m.text), m.command});
    QPoint corner(button * buttonWidth_, toolbar_.GetHeight());
    if (Widget()) corner = Widget()->mapToGlobal(corner);
    const int command = TheApp().Services().Modal().PopupMenu(Widget(), items, corner);
    if (command) OnCommand(command);
}

void CConsoleDlg::OnCommand(int command) {
    if (command == kAboutCommand) {
        ShowAbout();
        return;
    }
    if (command == kHelpOnSetCommand) {
        ShowHelpOnSet();
        return;
    }
    for (const auto& c : kConsoleCommands)
        if (c.command == command) {
            TheApp().ShowEquipment(c.identifier);
            return;
        }
    for (const auto& e : static_cast<CSimulatorApp&>(TheApp()).Extensions())
        if (e->OnConsoleCommand(command)) return;
}

void CConsoleDlg::ShowHelpOnSet() {
    const int shown = static_cast<const CSimulatorApp&>(TheApp()).ShownIdentifier();
    if (shown < CSimulatorApp::kFirstEquipment || shown >= CSimulatorApp::kShowLogs) return;
    TheApp().Services().Help().ShowTopic(TheApp().GetHelpFilePath(), 25000 + shown);
}

void CConsoleDlg::ShowAbout() {
    CAboutDlg about;
    TheApp().Services().Modal().Exec(Widget(), about);
}

} // namespace torvan
