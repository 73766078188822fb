#pragma once
// The installed program's two trees.
//
// A program installed under a prefix keeps its read-only installation tree beside itself
// (PREFIX/share/torvan, found from the executable's folder, so any prefix works) and runs in
// the user's data folder (QStandardPaths::AppDataLocation), where everything a run writes
// lives. PrepareUserTree lays that folder out from the shipped tree at every start: the
// read-only folders (pictures, fonts, help, sounds) are links into the shipped tree, data/ is
// a copy of the shipped defaults, and the message folders are the user's own. A later version
// brings its new defaults without touching what the user changed; a changed table whose
// record layout this version reads differently is set aside as NAME.bad. No timers.
//
// A program run from its build folder has no shipped tree beside it and runs as it always
// did, in the working directory it was started in.

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <span>

namespace torvan {

class IProfile;

// A data file that the sets write, with the number of its record layout. A reader whose file
// layout changes bumps the number here: a user's changed copy in the old layout is then set
// aside when the new version first starts, instead of being read as the new layout.
struct STableLayout {
    const char* name;
    int layout;
};
inline constexpr std::array<STableLayout, 10> kTableLayouts = {{
    {"main.dat", 1},
    {"syssetup.dat", 1},
    {"les.dat", 1},
    {"station.dat", 1},
    {"egcsetup.dat", 1},
    {"distupd.dat", 1},
    {"sat-clog.dat", 1},
    {"nbdp.dat", 1},
    {"nbdpsystem.dat", 1},
    {"Satbmain.dat", 1},
}};

// The record of the shipped defaults copied into a user's folder, in that folder.
inline constexpr char kDefaultsRecordName[] = "installed-defaults.txt";

// The shipped tree of an installed program whose executable is in executableDir; empty when
// there is none there (a program run from its build folder).
QString InstalledTreeBeside(const QString& executableDir);

struct SUserTreeResult {
    QString error;     // why the folder cannot be used; empty when it can
    QStringList notes; // files set aside, each said once, for the user
};

// Lays out the user's folder from the shipped tree, as the class comment says.
SUserTreeResult PrepareUserTree(const QString& shipped, const QString& user,
                                std::span<const STableLayout> layouts = kTableLayouts);

// Prepares the user's data folder of an installed program and returns it; an empty string for
// a program run from its build folder; nothing when the folder cannot be used. What was set
// aside, and why the folder cannot be used, is printed and, with boxes, shown.
std::optional<QString> PrepareInstalledTree(bool boxes);

// For the simulator's main(): prepares the folder and makes it the working directory, where
// the base path and the file path point by default. False when the folder is unusable; a
// program run from its build folder always gets true.
bool EnterInstalledTree(bool boxes);

// Points the base path and the file path of a profile at folder (the driver's fresh profile).
void SetTreePaths(IProfile& profile, const QString& folder);

} // namespace torvan
