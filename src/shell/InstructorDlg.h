#pragma once
// The instructor's window: every seat of the room live, the room's log and traffic, the
// forms that put traffic on the air for one seat or all, and an exercise of the library run on
// every seat at once, with each seat's checks live and the reports collected at the end.
//
// CInstructorModel composes what the window shows from the instructor's room link and builds
// the injections from the forms' fields; it is a plain object, tested without a display.
// CInstructorWindow is the top-level window of instructor mode (`torvan --instructor`); it owns
// the model, refreshes its views shortly after the room link reports a change (one refresh for a
// burst of changes, on a single-shot timer) and runs no other timers. RunInstructor is the
// program's instructor mode: it owns the hub, the broker link and the window for the run.

#include "room/RoomLink.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace torvan {

// What a seat's presence says it shows, by equipment identifier, as the seats' list names it.
struct SShownName {
    int identifier;
    const char* name;
};
inline constexpr std::array<SShownName, 15> kShownNames = {{
    {3, "VHF DSC"},
    {4, "HF SSB"},
    {5, "MF/HF DSC"},
    {6, "2182 receiver"},
    {7, "SART"},
    {8, "EPIRB"},
    {9, "NAVTEX"},
    {10, "SAT-A BDEU"},
    {11, "Inmarsat-B"},
    {12, "SAT-C distress"},
    {13, "SAT-C BDU"},
    {14, "SAT-C terminal"},
    {15, "NBDP"},
    {16, "DSC receiver"},
    {17, "Logs"},
}};
// "" for nothing shown, "Settings" for the own vessel parameters, "set N" for one not listed.
QString ShownName(int identifier);

// The natures of distress a form offers, in the driver's key words.
inline constexpr std::array<const char*, 12> kDistressNatures = {
    "undesignated", "fire",   "flooding",   "collision", "grounding", "listing",
    "sinking",      "adrift", "abandoning", "piracy",    "mob",       "epirb"};
// Where an injected call is sent, in the driver's key words.
inline constexpr std::array<const char*, 7> kDscOnWords = {"ch70",   "2187.5", "4207.5", "6312",
                                                           "8414.5", "12577",  "16804.5"};

class CInstructorModel {
public:
    // wall_ms: the wall clock, for the injections' ids and the times shown.
    CInstructorModel(room::CRoomLink& room, std::function<std::int64_t()> wall_ms);

    struct SSeatRow {
        QString seat, ship, mmsi, position, state, shown, alarms;
        bool connected = false;
    };
    // One row a seat, by name.
    std::vector<SSeatRow> SeatRows() const;
    // The room log, oldest first, one line an entry: "HH:MM:SS SEAT SET text"; one seat's
    // lines, or every seat's when seat is empty; of the newest entries only, when given.
    QStringList LogLines(const QString& seat, std::size_t newest = SIZE_MAX) const;
    // The room's traffic, oldest first: "HH:MM:SS FROM > TO: dsc KEY=VALUE ...".
    QStringList TrafficLines(std::size_t newest = SIZE_MAX) const;
    // The connection, for the window's status line.
    QString StatusLine() const;

    // The forms. Each gives why nothing was sent (naming the field at fault), or empty.
    struct SDistressForm {
        QString from; // 9 digits: the ship in distress
        QString lat;  // DDMMN|S
        QString lon;  // DDDMME|W
        QString nature = QStringLiteral("undesignated");
        QString utc; // HHMM; empty for none
        QString on = QStringLiteral("ch70");
        QString to; // a seat, or empty for all
        int delay_s = 0;
    };
    QString InjectDistress(const SDistressForm& form);
    // A call of any format as the driver's keys ("format=individual from=... to=...").
    QString InjectCall(const QString& keys, const QString& to, int delay_s);
    int Injected() const { return injected_; }

    // Exercises on every seat. The library is the tree's exercises folder; an exercise goes to
    // the seats by its file name, which each seat finds in its own library.
    void SetLibraryFolder(const QString& folder) { library_ = folder; }
    const QString& LibraryFolder() const { return library_; }
    // Reads an exercise file's title (empty when it does not read); the program sets the
    // exercise reader here, so the list can show titles. Without it, the list shows file names.
    using TitleFn = std::function<QString(const QString& path)>;
    void SetTitleReader(TitleFn title) { title_ = std::move(title); }
    // What the list shows for an exercise of the library: "Title (file.toml)", or the name.
    QString ExerciseLabel(const QString& name) const;
    // The library's exercise file names, sorted; at most 500.
    QStringList ExerciseNames() const;
    // Starts the named exercise on every seat in_s seconds from now (0 to 600), forgetting the
    // checks of the last one; why not, or empty.
    QString StartExercise(const QString& name, int in_s);
    QString StopExercise();
    // The exercise started last, by file name, and when (wall clock); empty before any.
    const QString& CurrentExercise() const { return current_; }
    std::int64_t CurrentStart_ms() const { return currentStart_ms_; }
    // The seats' checks as a table of seats by check: every check id any seat reported, in the
    // order first seen; a cell "passed 01:23", "missed 05:00", "open" or empty.
    QStringList CheckColumns() const;
    struct SCheckRow {
        QString seat, score, result;
        QStringList cells; // one a column of CheckColumns
    };
    std::vector<SCheckRow> CheckRows() const;
    // Every seat that reported checks has finished.
    bool AllFinished() const;
    // The room summary: a CSV table of seats by check.
    QByteArray SummaryCsv() const;
    // Writes each seat's report (SEAT.csv: the one the seat sent, or its checks when it sent
    // none) and the room summary (summary.csv) into folder; why not, or empty.
    QString CollectReports(const QString& folder) const;
    // Where the reports of an exercise started at start_ms go by default.
    QString DefaultReportFolder(std::int64_t start_ms) const;

private:
    QString Inject(const QString& line, const QString& to, int delay_s);

    room::CRoomLink& room_;
    std::function<std::int64_t()> wall_;
    std::int64_t since_ms_;
    int injected_ = 0;
    QString library_ = QStringLiteral("exercises");
    TitleFn title_;
    QString current_;
    std::int64_t currentStart_ms_ = 0;
    int controls_ = 0;
};

class CInstructorWindow : public QWidget {
public:
    CInstructorWindow(room::CRoomLink& room, std::function<std::int64_t()> wall_ms);
    ~CInstructorWindow() override;
    CInstructorModel& Model() { return model_; }
    // Fills the exercise list again (after the model's title reader or library changed).
    void FillExercises();
    // Brings every view up to the room's state now.
    void Refresh();
    // The seat whose log is shown; empty for all seats.
    QString LogSeat() const;

private:
    void ScheduleRefresh();
    void FillSeatChoices(QComboBox* box);
    void SendDistress();
    void SendCall();
    void StartExercise();
    void CollectReports();
    void RefreshChecks();

    room::CRoomLink& room_;
    CInstructorModel model_;
    bool refreshPending_ = false;
    QLabel* status_ = nullptr;
    QTableWidget* seats_ = nullptr;
    QPushButton* allSeats_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    QPlainTextEdit* traffic_ = nullptr;
    QLabel* logTitle_ = nullptr;
    // Distress form
    QLineEdit* dFrom_ = nullptr;
    QLineEdit* dLat_ = nullptr;
    QLineEdit* dLon_ = nullptr;
    QComboBox* dNature_ = nullptr;
    QLineEdit* dUtc_ = nullptr;
    QComboBox* dOn_ = nullptr;
    QComboBox* dTo_ = nullptr;
    QSpinBox* dDelay_ = nullptr;
    // DSC call form
    QLineEdit* cKeys_ = nullptr;
    QComboBox* cTo_ = nullptr;
    QSpinBox* cDelay_ = nullptr;
    QLabel* result_ = nullptr;
    // Exercise on all seats
    QComboBox* eName_ = nullptr;
    QSpinBox* eIn_ = nullptr;
    QTableWidget* checks_ = nullptr;
    QLabel* eResult_ = nullptr;
    bool collected_ = false;
    // What the views show, as the room's running counts, so a refresh appends only what is new.
    std::uint64_t shownLog_ = 0;
    std::uint64_t shownTraffic_ = 0;
    bool logShown_ = false;
    QString shownLogSeat_;
};

// Instructor mode: joins the room as the instructor and runs the window until it is closed.
// Options: --host H --port P --room R --seats FILE (the classroom's seats.txt, from which the
// instructor's password is read; without it the password is asked for). Returns the exit code.
// titleOf, when given, reads an exercise file's title for the list of the library.
int RunInstructor(const QStringList& arguments, CInstructorModel::TitleFn titleOf = {});

} // namespace torvan
