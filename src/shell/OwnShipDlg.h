#pragma once
// COwnShipDlg: the own vessel parameters window, and the holder of the own-ship record.
//
// The object is created first at start-up and lives for the whole run; its window is created
// each time it is shown in the equipment area and is filled from the record then. Save checks
// every field and writes the record to the profile store. No timers.

#include "framework/AppContext.h"
#include "platform/Services.h"
#include "platform/Window.h"

#include <QString>

#include <array>
#include <map>
#include <memory>
#include <optional>

class QCheckBox;
class QLineEdit;

namespace torvan {

class CClassroomPanel;

// One field of the window: control, label, record member and the check on Save. The title
// names the field in the message box of a refused entry.
struct SOwnShipField {
    enum Kind { Text, Signed, Unsigned };
    int control;
    const char* label;
    const char* key; // profile key in section "Ship-Details"
    Kind kind;
    std::int64_t min; // for Text: unused; max is the length
    std::int64_t max;
    const char* title;
};

// In the order Save checks them. The number ranges are also the ranges a value read from the
// profile store must lie in; one outside them loads as the default. A position is a real one:
// minutes and seconds below 60, and at 90 degrees of latitude or 180 of longitude no minutes
// or seconds beyond (kPositionLimits).
inline constexpr std::array<SOwnShipField, 17> kOwnShipFields = {{
    {1002, "Call  Sign", "CallSign", SOwnShipField::Text, 0, 8, "Call sign"},
    {1012, "Group No", "GroupNo", SOwnShipField::Signed, 0, 999999999, "Group No"},
    {1014, "GYRO", "Gyro", SOwnShipField::Unsigned, 0, 360, "Gyro heading (degrees)"},
    {1004, "Latitude", "LatDeg", SOwnShipField::Unsigned, 0, 90, "Latitude degrees"},
    {1005, "", "LatMin", SOwnShipField::Unsigned, 0, 59, "Latitude minutes"},
    {1006, "", "LatSec", SOwnShipField::Unsigned, 0, 59, "Latitude seconds"},
    {1007, "Longitude", "LongDeg", SOwnShipField::Unsigned, 0, 180, "Longitude degrees"},
    {1008, "", "LongMin", SOwnShipField::Unsigned, 0, 59, "Longitude minutes"},
    {1009, "", "LongSec", SOwnShipField::Unsigned, 0, 59, "Longitude seconds"},
    {1003, "MMSI  No. ", "MMSINo", SOwnShipField::Signed, 0, 999999999, "MMSI No."},
    {1011, "Inmarsat - B", "Phone", SOwnShipField::Signed, 1111111, 9999999, "Inmarsat-B number"},
    {1010, "Inmarsat - C", "Sat-CNo", SOwnShipField::Signed, 111111111, 999999999,
     "Inmarsat-C number"},
    {1001, "Ship Name ", "Name", SOwnShipField::Text, 0, 12, "Ship name"},
    {1013, "Telex No", "SelCall", SOwnShipField::Signed, 11111, 99999, "Telex No"},
    {1025, "Speed", "Speed", SOwnShipField::Unsigned, 0, 100, "Speed (knots)"},
    {1016, "", "LongDir", SOwnShipField::Text, 0, 1, "Longitude hemisphere"},
    {1015, "", "LatDir", SOwnShipField::Text, 0, 1, "Latitude hemisphere"},
}};

// The fields of one coordinate: at its largest degrees, its minutes and seconds must be 0.
struct SPositionLimit {
    const char* degrees;
    std::int64_t maxDegrees;
    std::array<const char*, 2> parts; // minutes, seconds
};
inline constexpr std::array<SPositionLimit, 2> kPositionLimits = {{
    {"LatDeg", 90, {"LatMin", "LatSec"}},
    {"LongDeg", 180, {"LongMin", "LongSec"}},
}};

// Profile keys in the order they are read and written, with their defaults. The default
// position is in the Malta Channel, at sea between Malta and Sicily.
struct SOwnShipDefault {
    const char* key;
    const char* text; // for strings
    std::int64_t number;
};
inline constexpr std::array<SOwnShipDefault, 17> kOwnShipDefaults = {{
    {"Name", "PRINCESS", 0},
    {"GroupNo", nullptr, 222222},
    {"MMSINo", nullptr, 232136000},
    {"CallSign", "GCGF", 0},
    {"Sat-CNo", nullptr, 421120125},
    {"Phone", nullptr, 1115143},
    {"SelCall", nullptr, 46673},
    {"LatDeg", nullptr, 36},
    {"LatMin", nullptr, 36},
    {"LatSec", nullptr, 41},
    {"LatDir", "N", 0},
    {"LongDeg", nullptr, 14},
    {"LongMin", nullptr, 33},
    {"LongSec", nullptr, 47},
    {"LongDir", "E", 0},
    {"Speed", nullptr, 25},
    {"Gyro", nullptr, 220},
}};

inline constexpr int kSaveButton = 1018;
// The "Coast stations answer" setting's check box; it applies when it is changed.
inline constexpr int kCoastCheck = 1030;
inline constexpr int kHelpCommand = 57670;

class COwnShipDlg : public CWindowObject {
public:
    COwnShipDlg();
    ~COwnShipDlg() override;

    SOwnShipRecord& Record() { return record_; }
    const SOwnShipRecord& Record() const { return record_; }

    void LoadFromProfile(const IProfile& profile);
    // Writes every key and flushes the store; false when the store could not be written.
    bool SaveToProfile(IProfile& profile) const;

    void Create(QWidget* parent);

    // Window operations, also used by the driver and tests.
    void SetFieldText(int control, const QString& text);
    QString FieldText(int control) const;
    int FocusedControl() const;
    void OnSave();   // button 1018
    void OnOK();     // Enter
    void OnCancel(); // Escape
    void OnHelp();   // command 57670
    // The check box of the "Coast stations answer" setting changed.
    void OnCoastToggled(bool on);

    // Checks the fields in Save order; on success fills out, on failure returns the message
    // and the control to focus.
    struct SCheck {
        bool ok = true;
        QString message;
        int control = 0;
        QString field; // the field's title
    };
    SCheck CheckFields(SOwnShipRecord& out) const;

protected:
    void OnCreate() override;
    bool OnKeyPress(QKeyEvent& event) override;
    void OnDestroy() override;
    QColor BackgroundColor() const override { return QColor(212, 208, 200); }

private:
    void FillFromRecord();
    void ShowRefusal(const SCheck& check);
    QLineEdit* Edit(int control) const;

    SOwnShipRecord record_;
    std::map<int, QLineEdit*> edits_;
    QCheckBox* coast_ = nullptr;
    // The classroom's group beside the form, while the window exists.
    std::unique_ptr<CClassroomPanel> classroom_;
    // Texts of the fields while no window exists (driver and tests work the same either way).
    std::map<int, QString> texts_;
    int focused_ = 1001;
};

// Reads and writes the record through the profile keys.
QString OwnShipValueText(const SOwnShipRecord& r, const char* key);
bool SetOwnShipValue(SOwnShipRecord& r, const char* key, const QString& text);

} // namespace torvan
