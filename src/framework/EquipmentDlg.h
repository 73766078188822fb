#pragma once
// CEquipmentDlg: the base of every simulated piece of equipment.
//
// The object is created once at start-up by the application and lives for the whole run; its
// window is created by Create() when the equipment is shown and destroyed when another window
// is shown, while all simulated state stays in the object. It runs no timers of its own: its
// software timers belong to the application and call OnEquipmentTimer also while the window
// does not exist.

#include "framework/AppContext.h"
#include "platform/Window.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace torvan {

class CEquipmentDlg : public CWindowObject {
public:
    explicit CEquipmentDlg(int identifier);
    ~CEquipmentDlg() override;

    int GetIdentifier() const { return identifier_; }
    bool IsHelpEnabled() const { return helpEnabled_ != 0; }

    // Creates the window as a child of the console. Called only by ShowEquipment.
    virtual void Create();

    void ShowHelp();
    void LogActivity(const QString& text);
    unsigned SetEquipmentTimer(unsigned timerId, int period_ms);
    int KillEquipmentTimer(unsigned timerId);

    virtual void OnEquipmentTimer(unsigned timerId) { (void)timerId; }

    // A terminal key code (virtual key x 256, or a character code) from the headless driver
    // or a test. Equipment without a keyboard only knows F12.
    virtual void OnKeyCode(std::uint32_t keyCode);

    // The live state as text, one item a line, for the headless driver and the tests.
    virtual QStringList DescribeState() const { return {}; }
    // The character screen as 25 lines of text (or of attribute digits); empty when the
    // equipment has no character screen.
    virtual QStringList DumpScreen(bool attributes) const {
        (void)attributes;
        return {};
    }

protected:
    void SetHelpEnabled(bool enabled) { helpEnabled_ = enabled ? 1 : 0; }
    bool OnKeyPress(QKeyEvent& event) override;
    CServices& Services() const { return TheApp().Services(); }

private:
    int identifier_;
    int helpEnabled_ = 1;
};

} // namespace torvan
