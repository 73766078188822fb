#pragma once
// Paths of the installation tree. The system's own texts write paths with backslashes
// ("\data\ITU.dat"); every path is built here, joined with the platform separator.

#include <QString>

namespace torvan {

// Joins base and a relative path written with either separator, e.g.
// JoinPath(".", "\\data\\ITU.dat") gives "./data/ITU.dat".
QString JoinPath(const QString& base, const QString& relative);

// Writes data to path atomically: a temporary file in the same directory, then a rename over
// the old file. Returns false (and leaves any old file intact) when it cannot be written, and
// when IsWritableInItsFolder refuses the path.
bool SaveFileAtomically(const QString& path, const QByteArray& data);

// Whether path may be opened for writing: nothing there yet, a regular file, or a symbolic link
// to a regular file in the same folder. A link that leads out of its folder or nowhere, a FIFO,
// a device or a directory in the file's place is refused, so that no save ever writes through
// to a file somewhere else. Every writer of a data file goes through this check.
bool IsWritableInItsFolder(const QString& path);

// Whether path names a regular file (or a symbolic link to one). A FIFO, a device or a
// directory in a file's place counts as missing, so that no reader ever blocks on it.
bool IsRegularFile(const QString& path);

// Reads a whole file, at most maxBytes of it; an empty array when it cannot be read or is not
// a regular file. Every reader of the installation tree and of the data files goes through it.
QByteArray ReadFileBounded(const QString& path, qint64 maxBytes);

} // namespace torvan
