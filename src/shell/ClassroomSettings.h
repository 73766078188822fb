#pragma once
// The classroom settings of a seat, and their part of the SETTINGS window.
//
// The settings (broker host and port, room, seat name, TLS certificate files) live in the
// profile's section "Classroom"; the password never does: it goes to the desktop's keyring
// when there is one, and is otherwise asked for when the seat joins and kept for the run.
// CClassroomPanel is the group of fields in the SETTINGS window; it is built with the window
// and holds nothing the application needs after the window goes. No timers.

#include "platform/Services.h"

#include <QString>

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace torvan {

struct SClassroomSettings {
    QString host; // empty: no broker, the seat runs alone
    int port = 1883;
    QString room;
    QString seat;
    QString caFile; // TLS when set
    QString certFile;
    QString keyFile;
    // The seat joins at start-up; Leave clears it, Join sets it.
    bool joinAtStart = false;
    bool operator==(const SClassroomSettings&) const = default;
};

// The profile's keys, in the order they are written. The longest value each may hold is also
// what a value read back is bounded by; a longer one, or a port outside 1 to 65535, reads as
// the default.
struct SClassroomKey {
    const char* key;
    int maxLength;
};
inline constexpr std::array<SClassroomKey, 8> kClassroomKeys = {{
    {"Host", 253},
    {"Port", 5},
    {"Room", 32},
    {"Seat", 32},
    {"CaFile", 4096},
    {"CertFile", 4096},
    {"KeyFile", 4096},
    {"JoinAtStart", 1},
}};
inline constexpr const char* kClassroomSection = "Classroom";

SClassroomSettings LoadClassroomSettings(const IProfile& profile);
// Writes every key (never a password) and flushes the store; false when it could not be
// written.
bool SaveClassroomSettings(IProfile& profile, const SClassroomSettings& settings);
// Why these settings cannot join a room, for the user; empty when they can.
QString CheckClassroomSettings(const SClassroomSettings& settings);
// The keyring entry that holds this seat's password on this broker.
QString ClassroomSecretKey(const SClassroomSettings& settings);

// The controls of the group, numbered as the window's other controls are.
enum EClassroomControl : int {
    kRoomHost = 1040,
    kRoomPort = 1041,
    kRoomName = 1042,
    kRoomSeat = 1043,
    kRoomPassword = 1044,
    kRoomCaFile = 1045,
    kRoomCertFile = 1046,
    kRoomKeyFile = 1047,
    kRoomJoin = 1048,
    kRoomLeave = 1049,
    kRoomState = 1050,
};

class CClassroomPanel {
public:
    // Builds the group as a child of parent and fills it from the application's settings.
    explicit CClassroomPanel(QWidget* parent);
    QGroupBox* Group() const { return group_; }
    // The settings as the fields hold them (the port as typed, checked on Join).
    SClassroomSettings FromFields(QString* portError) const;
    void OnJoin();
    void OnLeave();
    // The room's state changed: the line under the buttons follows it.
    void ShowState();

private:
    QLineEdit* Add(int control, const QString& label, int row);

    QGroupBox* group_ = nullptr;
    std::array<QLineEdit*, 8> edits_{};
    QLabel* state_ = nullptr;
};

} // namespace torvan
