#pragma once
// Template dialogs: the text-mode boxes of the terminals, described by .dlg files.
//
// A dialog file gives the box's place and size, its picture as lines of terminal bytes and a
// list of controls. CTemplateDlg is the state of one running dialog; it owns its controls for
// that one run. The controls draw through ITemplateTerminal, the character screen of the
// terminal that runs the dialog (its writes are relative to the box). Nothing here runs
// timers; the runner and the key loop belong to the terminal.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace torvan {

// The character screen a template dialog draws on. Positions are relative to the current
// view, which the runner sets to the dialog's box.
class ITemplateTerminal {
public:
    virtual ~ITemplateTerminal() = default;
    virtual void PutCharRel(int col, int row, unsigned char ch, int attr) = 0;
    virtual void PutStringRel(int col, int row, const std::string& text, int attr) = 0;
    virtual void ShowCaret() = 0;
    virtual void HideCaret() = 0;
    virtual void PlaceCaret(int col, int row) = 0;
};

// Results of a dialog.
constexpr unsigned kTemplateOk = 65535;     // OK, Yes
constexpr unsigned kTemplateCancel = 65534; // Cancel, No

// File name of a template identifier, or empty when the identifier has no string.
QString TemplateFileName(unsigned templateId);

class CTemplateControl {
public:
    CTemplateControl(int cx, int cy, int cw, int ch, int number);
    virtual ~CTemplateControl() = default;
    CTemplateControl(const CTemplateControl&) = delete;
    CTemplateControl& operator=(const CTemplateControl&) = delete;

    virtual void SetFocus(bool focused, ITemplateTerminal& terminal);
    // The control as a control line ("%d %d %d %d " then type and text).
    virtual std::string Describe() const;
    virtual void Draw(ITemplateTerminal& terminal) = 0;
    // Returns 1 when the key was consumed.
    virtual int HandleKey(std::uint32_t keyCode) = 0;
    virtual const char* TypeWord() const = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }

    // Rectangle in box cells; right and bottom are exclusive.
    int left, top, right, bottom;
    bool focused = false;
    int number;

protected:
    virtual std::string TextParameter() const = 0;
};

class CTemplateButton : public CTemplateControl {
public:
    CTemplateButton(int cx, int cy, int cw, int ch, int number, const std::string& text);
    void Draw(ITemplateTerminal& terminal) override;
    int HandleKey(std::uint32_t) override { return 0; }
    const char* TypeWord() const override { return "Button"; }
    std::string caption;

protected:
    std::string TextParameter() const override { return caption; }
};

class CTemplateEdit : public CTemplateControl {
public:
    CTemplateEdit(int cx, int cy, int cw, int ch, int number, const std::string& text);
    void SetFocus(bool focused, ITemplateTerminal& terminal) override;
    void Draw(ITemplateTerminal& terminal) override;
    int HandleKey(std::uint32_t keyCode) override;
    const char* TypeWord() const override { return "Edit"; }
    void SetText(const std::string& text, ITemplateTerminal& terminal);
    std::string text;
    int caret = 0;

protected:
    std::string TextParameter() const override { return text; }
};

class CTemplateRadio : public CTemplateControl {
public:
    CTemplateRadio(int cx, int cy, int cw, int ch, int number, const std::string& text);
    void Draw(ITemplateTerminal& terminal) override;
    int HandleKey(std::uint32_t keyCode) override;
    const char* TypeWord() const override { return "Radio"; }
    void SetSelection(int index, ITemplateTerminal& terminal);
    // Index of the last choice: the number of blanks in the choices text.
    int LastChoice() const;
    std::string choices;
    int selected = 0;

protected:
    std::string TextParameter() const override;
};

class CTemplateList : public CTemplateControl {
public:
    CTemplateList(int cx, int cy, int cw, int ch, int number);
    void Draw(ITemplateTerminal& terminal) override;
    int HandleKey(std::uint32_t keyCode) override;
    const char* TypeWord() const override { return "List"; }
    void AddString(const std::string& text);
    void DeleteSelected();
    std::string GetSelectedText() const;
    void SetSelectedText(const std::string& text);
    int GetCount() const { return static_cast<int>(items.size()); }
    int GetSelection(std::string* buffer) const;
    void SetSelection(int index, const std::string* text, ITemplateTerminal& terminal);
    std::vector<std::string> items;
    int firstVisible = 0;
    int selected = 0;

protected:
    std::string TextParameter() const override { return std::string(); }
};

// The state of one running template dialog.
class CTemplateDlg {
public:
    unsigned templateId = 0;
    QString fileName;
    // Box rectangle, inclusive.
    int left = 0, top = 0, right = 0, bottom = 0;
    unsigned result = 0;
    std::vector<std::unique_ptr<CTemplateControl>> controls;
    CTemplateControl* focused = nullptr;
    void* ownerData = nullptr;

    CTemplateControl* Control(int number) const;
    template <class T> T* ControlAs(int number) const { return dynamic_cast<T*>(Control(number)); }
};

// One control line of a dialog file.
struct STemplateControlLine {
    int cx = 0, cy = 0, cw = 0, ch = 0;
    std::string type;
    std::string text;
};

// A dialog file as read: the first line's numbers, the body and the control lines. Lines
// whose type word is none of the four are kept in badLines (the text after the type word).
struct STemplateFile {
    bool ok = false; // the first line's four numbers were read
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<std::string> body;
    std::vector<STemplateControlLine> controls;
    std::vector<std::string> badLines;
};

// Limits that keep a hostile file from costing more than a screenful.
constexpr int kTemplateMaxControls = 256;

STemplateFile ParseTemplateFile(const QByteArray& bytes);
// Makes the control of a line (null for an unknown type word).
std::unique_ptr<CTemplateControl> CreateTemplateControl(const STemplateControlLine& line,
                                                        int number);

// Focus moves of a running dialog.
void SetTemplateFocus(int number, CTemplateDlg& dlg, ITemplateTerminal& terminal);
int GetTemplateFocus(const CTemplateDlg& dlg);
// The default key handling every dialog handler ends with.
int DefaultTemplateHandling(int phase, std::uint32_t keyCode, CTemplateDlg& dlg,
                            ITemplateTerminal& terminal);

} // namespace torvan
