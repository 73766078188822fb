/*
 * Keeps the own-ship record and edits it in a form built from tables of controls, checks and
 * profile keys. Values travel as text: a key is looked up in kMembers, which leads to the record
 * member whatever its type. Loading puts defaults in place of numbers out of range. Save and Enter
 * both run CheckFields into a copy and replace the record only when every field has passed; Save
 * then has the application write the store. The record outlives the window, while the widget
 * pointers are valid only between OnCreate and OnDestroy.
 */
#include "shell/OwnShipDlg.h"

#include "platform/VirtualKey.h"
#include "shell/ClassroomSettings.h"
#include "shell/LogsDlg.h"
#include "shell/SimulatorApp.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWidget>

#include <cstring>
#include <variant>

namespace torvan {

namespace {

using Member = std::variant<QString SOwnShipRecord::*, std::int32_t SOwnShipRecord::*,
                            std::uint32_t SOwnShipRecord::*>;

// The variant lets string, signed and unsigned members share one table; the alternative held tells
// the visitors below which conversion to use.
struct SKeyMember {
    const char* key;
    Member member;
};

// Keys must match those of kOwnShipFields and kOwnShipDefaults to the letter, case included. A key
// not listed here reads as empty text and cannot be set.
const std::array<SKeyMember, 17> kMembers = {{
    {"CallSign", &SOwnShipRecord::CallSign},
    {"GroupNo", &SOwnShipRecord::GroupNo},
    {"Gyro", &SOwnShipRecord::Gyro},
    {"LatDeg", &SOwnShipRecord::LatDeg},
    {"LatMin", &SOwnShipRecord::LatMin},
    {"LatSec", &SOwnShipRecord::LatSec},
    {"LongDeg", &SOwnShipRecord::LongDeg},
    {"LongMin", &SOwnShipRecord::LongMin},
    {"LongSec", &SOwnShipRecord::LongSec},
    {"MMSINo", &SOwnShipRecord::MMSINo},
    {"Phone", &SOwnShipRecord::Phone},
    {"Sat-CNo", &SOwnShipRecord::SatCNo},
    {"Name", &SOwnShipRecord::Name},
    {"SelCall", &SOwnShipRecord::SelCall},
    {"Speed", &SOwnShipRecord::Speed},
    {"LongDir", &SOwnShipRecord::LongDir},
    {"LatDir", &SOwnShipRecord::LatDir},
}};

// Compares the characters, not the pointers, since equal literals in different tables need not
// share an address. Null for an unknown key.
const Member* MemberOf(const char* key) {
    for (const auto& m : kMembers)
        if (std::strcmp(m.key, key) == 0) return &m.member;
    return nullptr;
}

// Layout of the window: rows of (label, controls with their separators, unit after them).
struct SRow {
    const char* label;
    // Filled from the left; a 0 ends the row. A second control marks a coordinate row, which gets
    // narrow edits and separators.
    std::array<int, 4> controls;
    const char* unit;
};
// The last entry has no control and ends the loop in OnCreate.
constexpr std::array<SRow, 12> kLayout = {{
    {"Ship Name ", {1001, 0, 0, 0}, ""},
    {"Call  Sign", {1002, 0, 0, 0}, ""},
    {"MMSI  No. ", {1003, 0, 0, 0}, ""},
    {"Latitude", {1004, 1005, 1006, 1015}, "deg : min : sec  N/S"},
    {"Longitude", {1007, 1008, 1009, 1016}, "deg : min : sec  E/W"},
    {"Speed", {1025, 0, 0, 0}, "knots"},
    {"Inmarsat - C", {1010, 0, 0, 0}, ""},
    {"Inmarsat - B", {1011, 0, 0, 0}, ""},
    {"Group No", {1012, 0, 0, 0}, ""},
    {"Telex No", {1013, 0, 0, 0}, ""},
    {"GYRO", {1014, 0, 0, 0}, "degrees"},
    {"", {0, 0, 0, 0}, ""},
}};

const SOwnShipField* FieldOf(int control) {
    for (const auto& f : kOwnShipFields)
        if (f.control == control) return &f;
    return nullptr;
}

// The largest value a minutes or seconds field may take in a record whose degrees are already
// set: 0 at the coordinate's largest degrees, else the field's own bound.
std::int64_t PositionPartMax(const SOwnShipRecord& r, const SOwnShipField& f) {
    // With LatDeg at 90, LatMin and LatSec may only be 0; with 89 no limit matches and their own
    // bound of 59 stands. Keys that are no part of a coordinate also fall through to their own
    // bound, so any field can be passed.
    for (const auto& limit : kPositionLimits)
        for (const char* part : limit.parts)
            if (std::strcmp(part, f.key) == 0 &&
                OwnShipValueText(r, limit.degrees).toLongLong() >= limit.maxDegrees)
                return 0;
    return f.max;
}

// An unknown key yields the first entry, as a reference must refer to something. LoadFromProfile
// passes only the keys of kPositionLimits, which all have a default.
const SOwnShipDefault& DefaultOf(const char* key) {
    for (const auto& d : kOwnShipDefaults)
        if (std::strcmp(d.key, key) == 0) return d;
    return kOwnShipDefaults.front();
}

} // namespace

// The lambda is instantiated once for each member type, and numbers come out in decimal. An
// unknown key gives empty text, which toLongLong turns into 0.
QString OwnShipValueText(const SOwnShipRecord& r, const char* key) {
    const Member* m = MemberOf(key);
    if (!m) return QString();
    return std::visit(
        [&r](auto member) -> QString {
            const auto& v = r.*member;
            // v is a const reference, so its type must be decayed before it can compare equal to
            // QString.
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, QString>)
                return v;
            else
                return QString::number(v);
        },
        *m);
}

// On false the record is unchanged: either the key is unknown or the text for a number member does
// not parse.
bool SetOwnShipValue(SOwnShipRecord& r, const char* key, const QString& text) {
    const Member* m = MemberOf(key);
    if (!m) return false;
    return std::visit(
        [&](auto member) -> bool {
            auto& v = r.*member;
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QString>) {
                v = text;
                return true;
            } else {
                bool ok = false;
                const qlonglong n = text.toLongLong(&ok);
                // The cast to 32 bits does not check the range. LoadFromProfile and CheckFields
                // bring the number within its field's bounds before they call.
                if (ok) v = static_cast<T>(n);
                return ok;
            }
        },
        *m);
}

// Constructor and destructor are defined here because the header only declares CClassroomPanel,
// and a unique_ptr needs the complete type to delete it.
COwnShipDlg::COwnShipDlg() = default;
COwnShipDlg::~COwnShipDlg() = default;

// Works in two passes: each key by itself first, then each coordinate as a whole, which needs its
// degrees, minutes and seconds all loaded.
void COwnShipDlg::LoadFromProfile(const IProfile& p) {
    const QString section = QStringLiteral("Ship-Details");
    for (const auto& d : kOwnShipDefaults) {
        const QString key = QString::fromLatin1(d.key);
        // A null text marks a number key; the same test picks the store call in SaveToProfile, so
        // a key is written as the type it is read as.
        if (d.text) {
            SetOwnShipValue(record_, d.key, p.GetString(section, key, QString::fromLatin1(d.text)));
        } else {
            // A stored number outside its field's range (which also keeps it within 32 bits)
            // would wrap or break the fixed-width displays: it loads as the default.
            std::int64_t v = p.GetInt(section, key, d.number);
            // The two tables are in different orders, so the field is found by key. A stored Gyro
            // of 361 exceeds 360 and loads as 220.
            for (const auto& f : kOwnShipFields)
                if (std::strcmp(f.key, d.key) == 0 && (v < f.min || v > f.max)) v = d.number;
            SetOwnShipValue(record_, d.key, QString::number(v));
        }
    }
    // A stored coordinate beyond the pole or the date line (90:36:41 N was once the default)
    // loads as the default position of that coordinate, whole.
    for (const auto& limit : kPositionLimits) {
        bool beyond = false;
        for (const char* part : limit.parts)
            for (const auto& f : kOwnShipFields)
                if (std::strcmp(f.key, part) == 0)
                    beyond |=
                        OwnShipValueText(record_, part).toLongLong() > PositionPartMax(record_, f);
        if (!beyond) continue;
        // A stored 180:05:00 becomes 14:33:47. The hemisphere letter is left as it was loaded.
        for (const char* key : {limit.degrees, limit.parts[0], limit.parts[1]})
            SetOwnShipValue(record_, key, QString::number(DefaultOf(key).number));
    }
}

bool COwnShipDlg::SaveToProfile(IProfile& p) const {
    const QString section = QStringLiteral("Ship-Details");
    for (const auto& d : kOwnShipDefaults) {
        const QString key = QString::fromLatin1(d.key);
        const QString value = OwnShipValueText(record_, d.key);
        if (d.text)
            p.WriteString(section, key, value);
        else
            p.WriteInt(section, key, value.toLongLong());
    }
    return p.Flush();
}

void COwnShipDlg::Create(QWidget* parent) {
    CreateWindowObject(parent);
}

// Builds the widgets afresh for each showing. The edits must be in edits_ before FillFromRecord
// runs, because SetFieldText reaches them through that map.
void COwnShipDlg::OnCreate() {
    QWidget* host = HostWidget();
    // A framed form centred near the top of the equipment area.
    auto* outer = new QVBoxLayout(host);
    auto* form = new QFrame(host);
    form->setFrameShape(QFrame::StyledPanel);
    form->setFrameShadow(QFrame::Raised);
    form->setFixedWidth(520);
    outer->addSpacing(24);
    // The classroom's settings stand beside the ship's, their tops level.
    auto* side = new QHBoxLayout;
    side->addStretch(1);
    side->addWidget(form, 0, Qt::AlignTop);
    classroom_ = std::make_unique<CClassroomPanel>(host);
    side->addSpacing(16);
    side->addWidget(classroom_->Group(), 0, Qt::AlignTop);
    side->addStretch(1);
    // The listener captures this object, so OnDestroy has to take it back before the panel goes.
    static_cast<CSimulatorApp&>(TheApp()).SetRoomListener([this] {
        if (classroom_) classroom_->ShowState();
    });
    outer->addLayout(side);
    outer->addStretch(1);
    auto* grid = new QGridLayout(form);
    grid->setContentsMargins(28, 16, 28, 20);
    grid->setVerticalSpacing(8);
    auto* heading = new QLabel(QStringLiteral("OWN   VESSEL  PARAMETERS"), form);
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    heading->setFont(f);
    heading->setAlignment(Qt::AlignCenter);
    grid->addWidget(heading, 0, 0, 1, 2);
    grid->setRowMinimumHeight(1, 8);
    int row = 2;
    for (const SRow& r : kLayout) {
        if (!r.controls[0]) break;
        grid->addWidget(new QLabel(QString::fromLatin1(r.label), form), row, 0);
        auto* line = new QHBoxLayout;
        line->setSpacing(4);
        for (int i = 0; i < 4 && r.controls[i]; ++i) {
            auto* edit = new QLineEdit(form);
            edit->setObjectName(QString::number(r.controls[i]));
            const SOwnShipField* field = FieldOf(r.controls[i]);
            // For a text field max is a length, so the edit can enforce it while typing. Number
            // fields are left to CheckFields.
            if (field && field->kind == SOwnShipField::Text)
                edit->setMaxLength(static_cast<int>(field->max));
            // In a coordinate row the three numbers get 52 pixels and the hemisphere letter 36; a
            // control alone in its row gets 200.
            edit->setFixedWidth(r.controls[1] ? (i == 3 ? 36 : 52) : 200);
            edits_[r.controls[i]] = edit;
            line->addWidget(edit);
            if (r.controls[1] && i < 2) line->addWidget(new QLabel(QStringLiteral(":"), form));
            if (r.controls[1] && i == 2) line->addSpacing(8);
        }
        if (*r.unit) {
            line->addSpacing(6);
            auto* unit = new QLabel(QString::fromLatin1(r.unit), form);
            unit->setObjectName(QStringLiteral("unit%1").arg(r.controls[0]));
            line->addWidget(unit);
        }
        line->addStretch(1);
        grid->addLayout(line, row, 1);
        ++row;
    }
    // A training setting rather than a ship's: it applies as soon as it is ticked.
    grid->setRowMinimumHeight(row++, 8);
    coast_ = new QCheckBox(QStringLiteral("Coast stations answer"), form);
    coast_->setObjectName(QString::number(kCoastCheck));
    // Set before the signal is connected, so that showing the present state does not run
    // OnCoastToggled and write the store.
    coast_->setChecked(static_cast<CSimulatorApp&>(TheApp()).CoastStationsAnswer());
    QObject::connect(coast_, &QCheckBox::toggled, [this](bool on) { OnCoastToggled(on); });
    grid->addWidget(new QLabel(QStringLiteral("Training"), form), row, 0);
    grid->addWidget(coast_, row++, 1);
    auto* save = new QPushButton(QStringLiteral("Save"), form);
    save->setObjectName(QString::number(kSaveButton));
    save->setFixedWidth(100);
    QObject::connect(save, &QPushButton::clicked, [this] { OnSave(); });
    grid->setRowMinimumHeight(row++, 8);
    grid->addWidget(save, row, 1, Qt::AlignLeft);
    for (auto& [id, edit] : edits_) {
        const int control = id;
        // textEdited comes only from the user's typing, not from setText, so filling the form
        // leaves focused_ alone.
        QObject::connect(edit, &QLineEdit::textEdited, [this, control] { focused_ = control; });
    }
    FillFromRecord();
    if (QLineEdit* e = Edit(1001)) e->setFocus();
}

// The listener is removed before the panel is deleted, so no room change finds it half gone.
// HasApp is asked because the application clears its global pointer before its members, this
// object among them, are destroyed.
void COwnShipDlg::OnDestroy() {
    edits_.clear();
    coast_ = nullptr;
    if (HasApp()) static_cast<CSimulatorApp&>(TheApp()).SetRoomListener(nullptr);
    classroom_.reset();
    if (HasApp()) TheApp().Services().Help().Quit();
}

// Null while no window exists, so each caller has to test the result.
QLineEdit* COwnShipDlg::Edit(int control) const {
    auto it = edits_.find(control);
    return it == edits_.end() ? nullptr : it->second;
}

void COwnShipDlg::FillFromRecord() {
    for (const auto& f : kOwnShipFields)
        SetFieldText(f.control, OwnShipValueText(record_, f.key));
}

// Keeps the text in texts_ as well as in the edit, so the field operations work without a window.
// A ship name of 13 characters is cut to 12.
void COwnShipDlg::SetFieldText(int control, const QString& text) {
    const SOwnShipField* field = FieldOf(control);
    QString t = text;
    if (field && field->kind == SOwnShipField::Text) t = t.left(static_cast<int>(field->max));
    texts_[control] = t;
    if (QLineEdit* e = Edit(control)) e->setText(t);
}

// The edit comes first because typing does not reach texts_, which holds only what SetFieldText
// last stored.
QString COwnShipDlg::FieldText(int control) const {
    if (QLineEdit* e = Edit(control)) return e->text();
    auto it = texts_.find(control);
    return it == texts_.end() ? QString() : it->second;
}

// Real keyboard focus wins; failing that, the field last typed in or last refused, at first 1001.
int COwnShipDlg::FocusedControl() const {
    for (const auto& [id, edit] : edits_)
        if (edit->hasFocus()) return id;
    return focused_;
}

COwnShipDlg::SCheck COwnShipDlg::CheckFields(SOwnShipRecord& out) const {
    // Starting from the present record keeps every member that no field covers. After a refusal
    // out is only partly updated, and callers drop it.
    out = record_;
    for (const auto& f : kOwnShipFields) {
        const QString text = FieldText(f.control).trimmed();
        SCheck fail{false, QString(), f.control, QString::fromLatin1(f.title)};
        if (f.kind == SOwnShipField::Text) {
            if (text.size() > f.max) {
                fail.message =
                    QStringLiteral("Please enter no more than %1 characters.").arg(f.max);
                return fail;
            }
            SetOwnShipValue(out, f.key, FieldText(f.control));
            continue;
        }
        bool ok = false;
        qlonglong v = 0;
        if (f.kind == SOwnShipField::Unsigned) {
            v = static_cast<qlonglong>(text.toULong(&ok));
            // An empty field fails the conversion and is refused; it does not count as 0. A
            // leading sign is refused even where the conversion would take it.
            if (!ok || text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
                fail.message = QStringLiteral("Please enter a positive integer.");
                return fail;
            }
        } else {
            // Text beyond 32 bits, such as 3000000000, fails here and gets this message instead of
            // the one about the range.
            v = text.toInt(&ok);
            if (!ok) {
                fail.message = QStringLiteral("Please enter an integer.");
                return fail;
            }
        }
        // The degrees come first in the order of checks, so out holds them already.
        const std::int64_t max = PositionPartMax(out, f);
        if (v < f.min || v > max) {
            // At 180 degrees of longitude an entry of 5 minutes is refused with "between 0 and 0",
            // since the bound shown is the one that applies at those degrees.
            fail.message =
                QStringLiteral("Please enter an integer between %1 and %2.").arg(f.min).arg(max);
            return fail;
        }
        SetOwnShipValue(out, f.key, QString::number(v));
    }
    return SCheck{};
}

void COwnShipDlg::ShowRefusal(const SCheck& c) {
    // The box names the field first, so the trainee knows which entry to correct.
    TheApp().Services().Box().Show(c.field + QStringLiteral(": ") + c.message, c.field,
                                   BoxButtons::Ok, BoxIcon::Warning);
}

void COwnShipDlg::OnSave() {
    SOwnShipRecord checked;
    const SCheck c = CheckFields(checked);
    if (!c.ok) {
        ShowRefusal(c);
        focused_ = c.control;
        if (QLineEdit* e = Edit(c.control)) {
            e->setFocus();
            e->selectAll();
        }
        return;
    }
    // The record must be replaced first: SaveShipDetails takes no values and reads them from it,
    // both for the room's identity and for the store.
    record_ = checked;
    auto& app = static_cast<CSimulatorApp&>(TheApp());
    if (!app.SaveShipDetails()) {
        // The values hold for this run, but the store kept its old ones: say so, and leave
        // the form open with the entries.
        app.Services().Box().Show(
            QStringLiteral("The own vessel parameters could not be saved to %1. They apply "
                           "until the simulator is closed.")
                .arg(app.Services().Profile().Location()),
            QStringLiteral("Save failed"), BoxButtons::Ok, BoxIcon::Error);
    }
}

void COwnShipDlg::OnCoastToggled(bool on) {
    auto& app = static_cast<CSimulatorApp&>(TheApp());
    if (coast_) {
        // This may be called directly as well as by a click. Unblocked, setChecked would then emit
        // toggled and run this handler a second time.
        const QSignalBlocker quiet(coast_);
        coast_->setChecked(on);
    }
    if (!app.SetCoastStationsAnswer(on))
        app.Services().Box().Show(
            QStringLiteral("The setting could not be saved to %1. It applies until the "
                           "simulator is closed.")
                .arg(app.Services().Profile().Location()),
            QStringLiteral("Save failed"), BoxButtons::Ok, BoxIcon::Error);
}

// Takes the entries into the record for this run without writing the store, then closes the form.
// A refused entry keeps it open.
void COwnShipDlg::OnOK() {
    SOwnShipRecord checked;
    const SCheck c = CheckFields(checked);
    if (!c.ok) {
        ShowRefusal(c);
        focused_ = c.control;
        if (QLineEdit* e = Edit(c.control)) e->setFocus();
        return;
    }
    record_ = checked;
    // An identifier below 3 takes the shown window down and puts nothing in its place. It is
    // posted because that destroys this window, whose key handler may still be running; the lambda
    // captures nothing of it.
    TheApp().Services().Pump().Post([] { TheApp().ShowEquipment(2); });
}

// Leaves the record alone, so unsaved typing is gone when OnCreate next fills the form. An earlier
// Save and the coast station setting stand.
void COwnShipDlg::OnCancel() {
    TheApp().Services().Pump().Post([] { TheApp().ShowEquipment(2); });
}

void COwnShipDlg::OnHelp() {
    // A separate object from the application's own Logs window, living only for this modal run.
    CLogsDlg logs;
    TheApp().Services().Modal().Exec(TheApp().MainWindowWidget(), logs);
}

bool COwnShipDlg::OnKeyPress(QKeyEvent& event) {
    switch (VirtualKeyOf(event)) {
    case vk::kReturn:
        OnOK();
        return true;
    case vk::kEscape:
        OnCancel();
        return true;
    case vk::kF1:
        OnHelp();
        return true;
    default:
        return false;
    }
}

} // namespace torvan
