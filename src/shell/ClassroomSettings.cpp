/*
 * Moves a seat's classroom settings between the profile, the fields of the Classroom group and the
 * application. Loading bounds each value as it is read; the panel then fills its fields from the
 * settings the application holds. Join, by button or by Enter, gathers the fields into a new
 * settings value and hands it to the application with the typed password, which is never part of
 * that value. The check and the keyring entry name work on a settings value alone, without the
 * panel.
 */
#include "shell/ClassroomSettings.h"

#include "room/RoomLink.h"
#include "shell/SimulatorApp.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace torvan {

namespace {

const QString kSection = QString::fromLatin1(kClassroomSection);

// Compares the key's text, not its pointer. A key missing from the table gets 0, so Text would
// drop whatever non-empty value is stored under it.
int MaxLength(const char* key) {
    for (const auto& k : kClassroomKeys)
        if (qstrcmp(k.key, key) == 0) return k.maxLength;
    return 0;
}

// A text key, or empty when it is longer than its key allows.
QString Text(const IProfile& p, const char* key) {
    const QString v = p.GetString(kSection, QString::fromLatin1(key), QString());
    // An overlong value is dropped whole, not cut: a room of 33 characters reads as empty, not as
    // its first 32.
    return v.size() > MaxLength(key) ? QString() : v;
}

// Enter in one of the group's fields joins, and goes no further: the window's own Enter
// would take the ship's form and close the window.
class CJoinOnEnter final : public QObject {
public:
    // The parent owns the filter, so it needs no delete of its own.
    CJoinOnEnter(QObject* parent, std::function<void()> join)
        : QObject(parent), join_(std::move(join)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Key_Return is the main key, Key_Enter the one on the keypad.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                join_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> join_;
};

} // namespace

SClassroomSettings LoadClassroomSettings(const IProfile& p) {
    SClassroomSettings s;
    s.host = Text(p, "Host");
    // The range is tested on the 64-bit value, before the narrowing to int: 4294967376 gives the
    // default 1883, where a plain cast could have wrapped to 80.
    const std::int64_t port = p.GetInt(kSection, QStringLiteral("Port"), 1883);
    s.port = port >= 1 && port <= 65535 ? int(port) : 1883;
    s.room = Text(p, "Room");
    s.seat = Text(p, "Seat");
    s.caFile = Text(p, "CaFile");
    s.certFile = Text(p, "CertFile");
    s.keyFile = Text(p, "KeyFile");
    // Exactly 1 turns this on; a missing key, 0 or 2 leaves it off.
    s.joinAtStart = p.GetInt(kSection, QStringLiteral("JoinAtStart"), 0) == 1;
    return s;
}

// Values are written as they come, without a check here: a port of 0 would be stored and read back
// as 1883. The result is that of the flush alone.
bool SaveClassroomSettings(IProfile& p, const SClassroomSettings& s) {
    p.WriteString(kSection, QStringLiteral("Host"), s.host);
    p.WriteInt(kSection, QStringLiteral("Port"), s.port);
    p.WriteString(kSection, QStringLiteral("Room"), s.room);
    p.WriteString(kSection, QStringLiteral("Seat"), s.seat);
    p.WriteString(kSection, QStringLiteral("CaFile"), s.caFile);
    p.WriteString(kSection, QStringLiteral("CertFile"), s.certFile);
    p.WriteString(kSection, QStringLiteral("KeyFile"), s.keyFile);
    p.WriteInt(kSection, QStringLiteral("JoinAtStart"), s.joinAtStart ? 1 : 0);
    return p.Flush();
}

// The tests run in order and the first that fails gives the message, so the user sees one problem
// at a time. An empty host fails the first one, as the pattern needs at least one character.
QString CheckClassroomSettings(const SClassroomSettings& s) {
    // A host name or an address, IPv6 included; nothing that a shell or a URL would read.
    static const QRegularExpression host(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9.:-]{1,253}")));
    if (!host.match(s.host).hasMatch())
        return QStringLiteral("The broker host is a name or an address.");
    if (s.port < 1 || s.port > 65535) return QStringLiteral("The port is from 1 to 65535.");
    if (!room::IsValidName(s.room) || !room::IsValidName(s.seat))
        return QStringLiteral("The room and the seat take letters, digits, - and _ (at most "
                              "%1).")
            .arg(room::kMaxNameLength);
    // The comparison is case-sensitive, so only the exact spelling is turned away here.
    if (s.seat == QLatin1String(room::kInstructorUser))
        return QStringLiteral("\"%1\" is the instructor's name, not a seat's.").arg(s.seat);
    if (s.caFile.isEmpty() && (!s.certFile.isEmpty() || !s.keyFile.isEmpty()))
        return QStringLiteral("A client certificate needs the broker's certificate authority "
                              "file too.");
    // One limit serves all three files because their keys share 4096 in the key table; if those
    // limits ever differ, this needs each file's own key.
    for (const QString& f : {s.caFile, s.certFile, s.keyFile})
        if (f.size() > MaxLength("CaFile")) return QStringLiteral("A file name is too long.");
    return QString();
}

QString ClassroomSecretKey(const SClassroomSettings& s) {
    // Seat "s1" on host "bridge", port 1883, room "A" gives classroom/s1@bridge:1883/A. A change
    // to any of the four names another entry, and a change to the format would leave kept
    // passwords behind under the old names.
    return QStringLiteral("classroom/%1@%2:%3/%4").arg(s.seat, s.host).arg(s.port).arg(s.room);
}

// The layout must exist before the first Add, which fetches it from the group, and the state label
// before ShowState writes to it.
CClassroomPanel::CClassroomPanel(QWidget* parent) {
    group_ = new QGroupBox(QStringLiteral("Classroom"), parent);
    auto* grid = new QGridLayout(group_);
    grid->setContentsMargins(16, 12, 16, 12);
    grid->setVerticalSpacing(8);
    const SClassroomSettings& s = static_cast<CSimulatorApp&>(TheApp()).Classroom();
    int row = 0;
    Add(kRoomHost, QStringLiteral("Broker host"), row++)->setText(s.host);
    Add(kRoomPort, QStringLiteral("Port"), row++)->setText(QString::number(s.port));
    Add(kRoomName, QStringLiteral("Room"), row++)->setText(s.room);
    Add(kRoomSeat, QStringLiteral("Seat name"), row++)->setText(s.seat);
    // Nothing is filled in here, since the settings carry no password.
    QLineEdit* password = Add(kRoomPassword, QStringLiteral("Password"), row++);
    password->setEchoMode(QLineEdit::Password);
    password->setPlaceholderText(QStringLiteral("empty: the one kept"));
    Add(kRoomCaFile, QStringLiteral("TLS authority"), row++)->setText(s.caFile);
    Add(kRoomCertFile, QStringLiteral("Certificate"), row++)->setText(s.certFile);
    Add(kRoomKeyFile, QStringLiteral("Key file"), row++)->setText(s.keyFile);
    for (int c : {kRoomCaFile, kRoomCertFile, kRoomKeyFile})
        edits_[c - kRoomHost]->setPlaceholderText(QStringLiteral("none: no TLS"));
    auto* buttons = new QHBoxLayout;
    auto* join = new QPushButton(QStringLiteral("Join"), group_);
    join->setObjectName(QString::number(kRoomJoin));
    auto* leave = new QPushButton(QStringLiteral("Leave"), group_);
    leave->setObjectName(QString::number(kRoomLeave));
    // These lambdas, and the one for Enter below, hold this panel's address, so the panel must
    // stay in place while the group can still take input.
    QObject::connect(join, &QPushButton::clicked, [this] { OnJoin(); });
    QObject::connect(leave, &QPushButton::clicked, [this] { OnLeave(); });
    buttons->addWidget(join);
    buttons->addWidget(leave);
    buttons->addStretch(1);
    grid->addLayout(buttons, row++, 1);
    state_ = new QLabel(group_);
    state_->setObjectName(QString::number(kRoomState));
    state_->setWordWrap(true);
    grid->addWidget(state_, row++, 0, 1, 2);
    // One filter serves all eight fields. Each slot must have been filled by Add by now, as the
    // loop does not test for null.
    auto* enter = new CJoinOnEnter(group_, [this] { OnJoin(); });
    for (QLineEdit* e : edits_)
        e->installEventFilter(enter);
    ShowState();
}

// The control number less kRoomHost picks both the profile key and the slot in edits_: kRoomSeat
// is 1043 - 1040 = 3, so "Seat" and a limit of 32. The enum's order and kKeyOf must therefore stay
// in step, and control must lie from kRoomHost to kRoomKeyFile.
QLineEdit* CClassroomPanel::Add(int control, const QString& label, int row) {
    auto* grid = static_cast<QGridLayout*>(group_->layout());
    grid->addWidget(new QLabel(label, group_), row, 0);
    auto* edit = new QLineEdit(group_);
    edit->setObjectName(QString::number(control));
    // The field holds no more than its profile key does (the password: what a prompt takes).
    static constexpr const char* kKeyOf[] = {"Host",  "Port",   "Room",     "Seat",
                                             nullptr, "CaFile", "CertFile", "KeyFile"};
    const char* key = kKeyOf[control - kRoomHost];
    edit->setMaxLength(key ? MaxLength(key) : 128);
    if (control == kRoomPort)
        edit->setFixedWidth(70);
    else
        edit->setMinimumWidth(170);
    // Without AlignLeft the narrow port field would sit centred in its wider column.
    grid->addWidget(edit, row, 1, control == kRoomPort ? Qt::AlignLeft : Qt::Alignment());
    edits_[control - kRoomHost] = edit;
    return edit;
}

SClassroomSettings CClassroomPanel::FromFields(QString* portError) const {
    // Starts from the application's settings so that joinAtStart, which has no field, keeps its
    // value.
    SClassroomSettings s = static_cast<CSimulatorApp&>(TheApp()).Classroom();
    auto text = [this](int c) { return edits_[c - kRoomHost]->text().trimmed(); };
    s.host = text(kRoomHost);
    bool ok = false;
    const int port = text(kRoomPort).toInt(&ok);
    // Text that is not a number becomes port 0, which is out of range, so a caller that passes no
    // portError can still tell.
    s.port = ok ? port : 0;
    if (portError && (!ok || port < 1 || port > 65535))
        *portError = QStringLiteral("The port is from 1 to 65535.");
    s.room = text(kRoomName);
    s.seat = text(kRoomSeat);
    s.caFile = text(kRoomCaFile);
    s.certFile = text(kRoomCertFile);
    s.keyFile = text(kRoomKeyFile);
    return s;
}

void CClassroomPanel::OnJoin() {
    auto& app = static_cast<CSimulatorApp&>(TheApp());
    QString why;
    const SClassroomSettings s = FromFields(&why);
    QLineEdit* password = edits_[kRoomPassword - kRoomHost];
    // Taken as typed, without the trimming the other fields get, since spaces may belong to a
    // password.
    const QString typed = password->text();
    // The field never keeps what was typed once it has been used.
    password->clear();
    // A bad port leaves why filled, so the application is not asked to join at all; otherwise
    // JoinClassroom supplies the reason for the box below.
    if (why.isEmpty() && app.JoinClassroom(s, typed, why)) return;
    app.Services().Box().Show(why, QStringLiteral("Classroom"), BoxButtons::Ok, BoxIcon::Warning);
}

void CClassroomPanel::OnLeave() {
    static_cast<CSimulatorApp&>(TheApp()).LeaveClassroom();
}

// Builds the whole line afresh from the application's state on each call, so nothing from an
// earlier state lingers.
void CClassroomPanel::ShowState() {
    const auto& app = static_cast<const CSimulatorApp&>(TheApp());
    QString text = app.RoomStateText();
    if (text.isEmpty()) text = QStringLiteral("No classroom: the seat runs alone.");
    const room::CRoomLink* room = app.Room();
    using S = CSimulatorApp::ERoomState;
    // The last problem is added only while refused or still connecting, so an old one does not
    // show beside a working connection. The link may be null, hence the test first.
    if (room && (app.RoomState() == S::Refused || app.RoomState() == S::Connecting) &&
        !room->LastProblem().isEmpty())
        text += QStringLiteral(" (%1)").arg(room->LastProblem());
    if (room && room->RefusedForMmsi()) text += QStringLiteral(" (another seat has this MMSI)");
    state_->setText(text);
}

} // namespace torvan
