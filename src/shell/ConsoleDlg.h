#pragma once
// CConsoleDlg: the main console, a full-screen window with the picture toolbar of twelve
// buttons, the name panel down the left and the equipment area in which one equipment window
// is shown at a time.
//
// Owned by the application. Runs the console's 250 ms window timer (through the pump's
// ticker), which drives every software timer of the simulator.

#include "framework/PanelPicture.h"
#include "platform/Services.h"
#include "platform/Window.h"

#include <QIcon>

#include <array>

namespace torvan {

// A console command: the menu command number and the identifier it shows.
struct SConsoleCommand {
    int command;
    int identifier;
};
inline constexpr std::array<SConsoleCommand, 16> kConsoleCommands = {{
    {32771, 5},
    {32787, 16},
    {32773, 10},
    {32774, 11},
    {32775, 12},
    {32776, 13},
    {32777, 14},
    {32786, 12},
    {32778, 18},
    {32779, 17},
    {32780, 3},
    {32781, 4},
    {32782, 7},
    {32783, 8},
    {32784, 9},
    {32785, 15},
}};

// Menu 129: pop-up number, item text and command.
struct SMenuItem {
    int popup;
    const char* text;
    int command;
};
inline constexpr std::array<SMenuItem, 16> kMenu129 = {{
    {0, "&MF/HF &DSC", 32771},
    {0, "DSC &RECEIVER", 32787},
    {1, "SAT-A BDEU", 32773},
    {1, "SAT-A TELEX", 32774},
    {1, "SAT-A PHONE", 32775},
    {2, "SAT-C &Communication Unit", 32776},
    {2, "SAT-C &TELEX", 32777},
    {2, "KB - 500 for SAT-C Distress", 32786},
    {3, "&SETTINGS ...", 32778},
    {3, "&LOGS...", 32779},
    {4, "VHF", 32780},
    {4, "HFSSB", 32781},
    {4, "SART", 32782},
    {4, "EPIRB", 32783},
    {4, "NAVTEX", 32784},
    {4, "NBDP", 32785},
}};

// What a toolbar button does: show an identifier, pop up a menu, or close the console.
struct SToolbarAction {
    enum Kind { Show, Popup, Close } kind;
    int value;
};
inline constexpr std::array<SToolbarAction, 12> kToolbarActions = {{
    {SToolbarAction::Show, 3},
    {SToolbarAction::Show, 4},
    {SToolbarAction::Popup, 0},
    {SToolbarAction::Show, 7},
    {SToolbarAction::Show, 8},
    {SToolbarAction::Show, 9},
    {SToolbarAction::Show, 6},
    {SToolbarAction::Popup, 2},
    {SToolbarAction::Show, 15},
    {SToolbarAction::Show, 11},
    {SToolbarAction::Show, 18},
    {SToolbarAction::Close, 0},
}};

inline constexpr int kAboutCommand = 16;
// The context menu's help for the shown set: F12 gives none on some sets (their own behaviour
// says so), so the console offers each set's topic itself.
inline constexpr int kHelpOnSetCommand = 17;
inline constexpr const char* kHelpOnSetItemText = "HELP ON THIS SET";

// The toolbar button that stands for a shown identifier (drawn pressed while it is shown):
// the button that shows it, or the one whose pop-up offers it. The Logs window (17), the
// empty window (10) and nothing shown have no button.
struct SShownButton {
    int identifier;
    int button;
};
inline constexpr std::array<SShownButton, 14> kShownButtons = {{
    {3, 0},
    {4, 1},
    {5, 2},
    {16, 2},
    {7, 3},
    {8, 4},
    {9, 5},
    {6, 6},
    {12, 7},
    {13, 7},
    {14, 7},
    {15, 8},
    {11, 9},
    {18, 10},
}};
constexpr int ShownButton(int identifier) {
    for (const auto& s : kShownButtons)
        if (s.identifier == identifier) return s.button;
    return -1;
}

// Keyboard shortcuts of the console, live whichever window has the focus, and shown beside
// their items in the console's context menu.
struct SConsoleShortcut {
    const char* keys; // in QKeySequence's portable form
    int command;
};
inline constexpr std::array<SConsoleShortcut, 1> kConsoleShortcuts = {{
    {"Ctrl+L", 32779}, // the Logs window
}};

// The application's icon (a lifebuoy), used by every window of the program.
QIcon ApplicationIcon();
inline constexpr const char* kAboutItemText = "&About Torvan Simulator ...";

// W / 12 rounded to nearest, halves down.
constexpr int ToolbarButtonWidth(int clientWidth) {
    return clientWidth / 12 + (clientWidth % 12 > 6 ? 1 : 0);
}
// The button under x; the last pixels of a narrow toolbar still belong to button 11.
constexpr int ToolbarButtonAt(int x, int buttonWidth) {
    if (buttonWidth <= 0 || x < 0) return -1;
    const int b = x / buttonWidth;
    return b > 11 ? 11 : b;
}

class CAboutDlg : public IModalDialog {
public:
    QString ModalName() const override { return QStringLiteral("About Torvan"); }
    int ExecOnScreen(QWidget* parent) override;
    QString Describe() const override;
};

class CConsoleDlg : public CWindowObject {
public:
    enum Edge { kNoEdge, kRaised, kSunken };

    CConsoleDlg();
    ~CConsoleDlg() override;

    // Creates the window over the whole screen and initialises it (pictures, timer).
    void Open();
    // Runs until the console closes: 1 for the Exit button, 2 for the close box.
    int RunModal();
    void Close(int result);
    bool IsRunning() const { return running_; }

    QRect GetEquipmentArea() const;
    // The application showed or closed a window: the toolbar redraws the shown set's button.
    void OnShownChanged();
    // The classroom's state changed: the line at the foot of the name panel follows it.
    void OnRoomChanged();
    // Where that line is drawn.
    QRect RoomStateRect() const;
    // The toolbar button drawn pressed for the shown window, -1 for none.
    int PressedShownButton() const;
    void OnCommand(int command);
    void PressToolbarButton(int button); // the button's action, as on a release
    void ShowAbout();
    // The help topic of the shown set (25000 + its identifier).
    void ShowHelpOnSet();

    int ClientWidth() const { return width_; }
    int ClientHeight() const { return height_; }
    int ButtonWidth() const { return buttonWidth_; }
    int ToolbarHeight() const { return toolbar_.GetHeight(); }
    int NameWidth() const { return name_.GetWidth(); }
    int HighlightedButton() const { return highlighted_; }
    Edge HighlightEdge() const { return edge_; }
    int Result() const { return result_; }
    // Sets the client size as measured (tests of the toolbar geometry).
    void SetClientSizeForTest(int w, int h);

    QWidget* Widget() const { return HostWidget(); }

protected:
    void OnPaint(QPainter& painter, const QRect& dirty) override;
    void OnMousePress(Qt::MouseButton button, QPoint p) override;
    void OnMouseRelease(Qt::MouseButton button, QPoint p) override;
    void OnMouseMove(QPoint p) override;
    void OnResize(QSize size) override;
    bool OnCloseRequest() override;
    void OnDestroy() override;
    QColor BackgroundColor() const override { return QColor(192, 192, 192); }

private:
    void Highlight(int button, Edge edge);
    void PopupMenu(int popup, int button);

    CPanelPicture toolbar_, name_, background_;
    int width_ = 0, height_ = 0;
    int highlighted_ = -1;
    Edge edge_ = kNoEdge;
    int buttonWidth_ = 0;
    bool running_ = false;
    int result_ = 0;
    bool artPosted_ = false, artRendered_ = false; // the toolbar's and name's drawings
};

} // namespace torvan
