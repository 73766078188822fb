#pragma once
// The simulated mobile earth station of the Inmarsat-C terminal: its states, the names the
// status area shows and the scripts of its procedures, as tables.
//
// Every procedure is a script stepped by a one-second equipment timer. On each tick the
// procedure takes its counter value c, stores c + 1 and performs the step listed for c, so the
// step for c happens c + 1 seconds after the start. A step names what it changes; the few
// actions that need the message list, the clock or the timers are named by EStepAction.

#include "satc/BduControl.h"

#include <array>
#include <cstdint>
#include <span>

namespace torvan::satcmes {

// ---- MES states, drawn padded with spaces to 20 characters ----
enum EMesState : int {
    kIdle = 0,
    kIdlePending = 1,
    kSending = 2,
    kReceiving = 3,
    kLogin = 4,
    kLogout = 5,
    kDistressAlert = 6,
    kTesting = 7,
    kTestSetup = 8,
    kScanning = 9,
    kEgcReceiver = 10,
    kDeliveryStatusRequest = 11,
    kForcedClearing = 12,
};
inline constexpr int kMesStateWidth = 20;
inline constexpr std::array<const char*, 13> kMesStateNames{
    "IDLE",         "IDLE (PENDING)",       "SENDING",        "RECEIVING",  "LOGIN",
    "LOGOUT",       "DISTRESS ALERT",       "TESTING",        "TEST SETUP", "SCANNING",
    "EGC RECEIVER", "DELIVERY STSATUS REQ", "FORCED CLEARING"};

// ---- Synchronisation states and their three display names ----
struct SSyncNames {
    const char* statusLine; // bottom status line, padded to 10
    const char* channel;    // status page "Current Channel", padded to 10
    const char* tdm;        // status page "Current TDM", padded to 7
};
inline constexpr int kSyncNameWidth = 10;
inline constexpr int kTdmNameWidth = 7;
inline constexpr std::array<SSyncNames, 4> kSyncNames{{
    {"SYNC(NCS)", "NCS CC", "NCS CC"},
    {"Retuning", "Retuning", "UNSYNC"},
    {"Mes Sig Ch", "Mes Sig Ch", "LES TDM"},
    {"SYNC(LES)", "LES TDM", "LES TDM"},
}};

// ---- The distress line at the top of the screen, 36 characters each ----
inline constexpr std::array<const char*, 3> kDistressLines{"                                    ",
                                                           "Distress Alert Test Activited       ",
                                                           "Distress Alert Acknowledged Received"};

// The regions a scan display names, by scan index.
inline constexpr std::array<const char*, 4> kScanRegionNames{"AOR(WEST)", "AOR(EAST)", "POR",
                                                             "IOR"};

// ---- Procedures, their timers and their scripts ----
enum EProcedure : int {
    kProcSend,
    kProcPvTest,
    kProcDistressTest,
    kProcLogin,
    kProcLogout,
    kProcScan,
    kProcReceive,
    kProcedures
};
// Timer id of each procedure (the timer id is the procedure's number), all 1000 ms.
inline constexpr int kScriptPeriod_ms = 1000;
inline constexpr unsigned kTimerRefresh = 10; // redraws the clock and the status
inline constexpr int kRefreshPeriod_ms = 30000;
inline constexpr unsigned kTimerEgcAlarm = 11; // the EGC alarm's beat
inline constexpr int kEgcAlarmPeriod_ms = 1000;

// What a step does beyond its plain changes. Guards run first and may end the step.
enum class EStepAction : int {
    kNone,
    kTakeWaiting,        // guard: the first waiting record becomes the message being sent
    kMarkSending,        // the record being sent shows "Sending" again
    kMarkSent,           // the record is sent; the next tick looks for the next one
    kFindOwnCopy,        // guard: a sent message to the own ship becomes the one being received
    kCreateReceived,     // the received copy enters the message list
    kLoginDone,          // region from the selection, the login timer stops
    kLogoutDone,         // no region, the logout timer stops
    kLogPvTest,          // activity log "Starting PV-TEST"
    kUnlessDistressTest, // guard: only when no separate distress alert test runs
    kPvTestDone,         // the time of the last PV test is now
    kStop,               // the procedure's timer stops and its counter is 0
    kScanShow,           // "SCANNING " and the region of the scan index
    kScanRepeat,         // the counter back to 1: the display repeats every 31 ticks
};

inline constexpr int kKeep = -1;
struct SMesStep {
    int count;
    int sync = kKeep;
    int state = kKeep;
    const char* progress = nullptr; // nullptr keeps the text, "" clears it
    int logged = kKeep;
    int distressLine = kKeep;
    int lampOff = 0;
    int lampOn = 0;
    bool redraw = false;
    EStepAction action = EStepAction::kNone;
};

using A = EStepAction;
inline constexpr int kLamp4 = kBduLampTraffic;
inline constexpr int kLamp5 = kBduLampAcknowledge;
inline constexpr int kLamp6 = kBduLampDistress;

// Send (timer 0). Steps 12 and 64 change the data without drawing: the status area shows
// them at the next step that draws, or at the 30-second refresh.
inline constexpr SMesStep kSendScript[] = {
    {.count = 1, .sync = 1, .lampOn = kLamp4, .redraw = true, .action = A::kTakeWaiting},
    {.count = 5, .sync = 2, .redraw = true},
    {.count = 8, .sync = 1, .redraw = true},
    {.count = 12, .sync = 3, .progress = "Calling", .action = A::kMarkSending},
    {.count = 17, .state = kSending, .progress = "Sending data", .redraw = true},
    {.count = 27, .progress = "SENDING MESSAGE PACKETS", .redraw = true},
    {.count = 34, .sync = 2, .redraw = true},
    {.count = 42, .sync = 1, .redraw = true},
    {.count = 46,
     .sync = 3,
     .progress = "WAITING FOR ACKNOWLEDGEMENT",
     .lampOff = kLamp4,
     .lampOn = kLamp5,
     .redraw = true},
    {.count = 52, .sync = 1, .redraw = true},
    {.count = 59, .sync = 0, .progress = "Successful Sending", .lampOff = kLamp5, .redraw = true},
    {.count = 64, .sync = 0, .state = kIdle, .progress = "", .action = A::kMarkSent},
};

// Receive (timer 6); the tick is ignored unless the MES is idle.
inline constexpr SMesStep kReceiveScript[] = {
    {.count = 1, .action = A::kFindOwnCopy},
    {.count = 7,
     .sync = 1,
     .state = kReceiving,
     .progress = "Receiving data",
     .lampOn = kLamp4,
     .redraw = true},
    {.count = 11, .sync = 2, .redraw = true},
    {.count = 21,
     .sync = 3,
     .state = kReceiving,
     .progress = "RECEIVING MESSAGE PACKETS",
     .lampOn = kLamp4,
     .redraw = true},
    {.count = 31, .sync = 2, .redraw = true},
    {.count = 35, .sync = 1, .redraw = true},
    {.count = 39,
     .sync = 1,
     .state = kReceiving,
     .progress = "CLEARING RECEIVED CALL",
     .lampOn = kLamp4,
     .redraw = true},
    {.count = 44, .sync = 3, .redraw = true},
    {.count = 49, .sync = 1, .redraw = true},
    {.count = 54,
     .sync = 0,
     .state = kReceiving,
     .progress = "Successful Receiving",
     .lampOff = kLamp4,
     .redraw = true},
    // The end does not draw: "Successful Receiving" stays on the screen until the refresh.
    {.count = 59, .state = kIdle, .progress = "", .action = A::kCreateReceived},
};

// Login (timer 3).
inline constexpr SMesStep kLoginScript[] = {
    {.count = 1, .state = kLogin, .progress = "CALLING", .logged = 1, .redraw = true},
    {.count = 9, .progress = "WAITING FOR ACKNOWLEDGEMENT", .redraw = true},
    {.count = 14, .progress = "Successful Login", .redraw = true},
    {.count = 17,
     .state = kIdle,
     .progress = "",
     .logged = 1,
     .redraw = true,
     .action = A::kLoginDone},
};

// Logout (timer 4); the logout dialog has already set the state and cleared the flag.
inline constexpr SMesStep kLogoutScript[] = {
    {.count = 1, .progress = "CALLING", .redraw = true},
    {.count = 9, .progress = "WAITING FOR ACKNOWLEDGEMENT", .redraw = true},
    {.count = 14, .progress = "Successful Logout", .redraw = true},
    {.count = 17,
     .state = kIdle,
     .progress = "",
     .logged = 0,
     .redraw = true,
     .action = A::kLogoutDone},
};

// PV test (timer 1).
inline constexpr SMesStep kPvTestScript[] = {
    {.count = 4,
     .state = kTestSetup,
     .progress = "CALLING",
     .lampOn = kLamp4,
     .redraw = true,
     .action = A::kLogPvTest},
    {.count = 34,
     .state = kTesting,
     .progress = "TEST-RECEIVING-MESSAGE",
     .lampOff = kLamp4,
     .lampOn = kLamp5,
     .redraw = true},
    {.count = 74,
     .progress = "TEST-SENDING-MESSAGE",
     .lampOff = kLamp5,
     .lampOn = kLamp4,
     .redraw = true},
    {.count = 114, .progress = "WAITING FOR ACTIVATION", .lampOff = kLamp4, .redraw = true},
    {.count = 219,
     .progress = "TEST-DISTRESS ALERT",
     .distressLine = 1,
     .lampOn = kLamp6,
     .redraw = true,
     .action = A::kUnlessDistressTest},
    {.count = 264,
     .progress = "Distress Alert Test Completed",
     .distressLine = 2,
     .lampOff = kLamp6,
     .redraw = true,
     .action = A::kUnlessDistressTest},
    {.count = 279, .progress = "WAITING FOR TEST RESULT", .distressLine = 0, .redraw = true},
    {.count = 299, .progress = "PVTest is completed", .redraw = true, .action = A::kPvTestDone},
    // The end does not draw: "PVTest is completed" stays on the screen until the refresh.
    {.count = 309, .state = kIdle, .progress = "", .action = A::kStop},
};

// Distress alert test (timer 2); the MES state does not change.
inline constexpr SMesStep kDistressTestScript[] = {
    {.count = 1,
     .progress = "TEST-DISTRESS ALERT",
     .distressLine = 1,
     .lampOn = kLamp6,
     .redraw = true},
    {.count = 36,
     .progress = "Distress Alert Test Completed",
     .distressLine = 2,
     .lampOff = kLamp6,
     .redraw = true},
    {.count = 39, .progress = "", .distressLine = 0, .redraw = true, .action = A::kStop},
};

// Scan (timer 5): runs until it is aborted.
inline constexpr SMesStep kScanScript[] = {
    {.count = 1, .state = kScanning, .redraw = true, .action = A::kScanShow},
    {.count = 31, .action = A::kScanRepeat},
};

// The script of each procedure, by procedure number.
inline constexpr std::array<std::span<const SMesStep>, kProcedures> kScripts{
    std::span<const SMesStep>(kSendScript),         std::span<const SMesStep>(kPvTestScript),
    std::span<const SMesStep>(kDistressTestScript), std::span<const SMesStep>(kLoginScript),
    std::span<const SMesStep>(kLogoutScript),       std::span<const SMesStep>(kScanScript),
    std::span<const SMesStep>(kReceiveScript)};

// The step of a script for counter value c, or null when c has none.
constexpr const SMesStep* FindStep(std::span<const SMesStep> script, int c) {
    for (const SMesStep& s : script)
        if (s.count == c) return &s;
    return nullptr;
}

// The current ocean region a finished login gives: the selected one, or AOR-W for Auto.
constexpr int LoginRegion(int selected) {
    return selected >= 0 && selected < 4 ? selected : 0;
}

// The scan index the scan dialog's list position starts from: Auto and AOR(West) both 0.
constexpr int ScanStartIndex(int listPosition) {
    return listPosition > 1 ? (listPosition - 1) % 4 : 0;
}

} // namespace torvan::satcmes
