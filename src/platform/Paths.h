#pragma once
// Paths of the installation tree. The system's own texts write paths with backslashes
// ("\data\ITU.dat"); every path is built here, joined with the platform separator.

#include <QString>

namespace torvan {

// Joins base and a relative path written with either separator, e.g.
// JoinPath(".", "\\data\\ITU.dat") gives "./data/ITU.dat".
QString JoinPath(const QString& base, const QString& relative);

// Writes data to path atomically: a temporary file in the same directory, then a rename over
// the old file. Returns false (and leaves any old file intact) when it cannot be written.
bool SaveFileAtomically(const QString& path, const QByteArray& data);

// Reads a whole file, at most maxBytes of it; an empty array when it cannot be read.
QByteArray ReadFileBounded(const QString& path, qint64 maxBytes);

} // namespace torvan
