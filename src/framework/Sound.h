#pragma once
// Sound playing on the platform's sound service.

#include <QString>

namespace torvan {

// Duration of a WAV file from its header, in milliseconds; 0 when the file is not a WAV file
// that adds up.
int WavDuration_ms(const QString& path);

// Plays a sound file to its end: the sound service starts it, and the wait runs on the pump
// for the file's duration (timers and painting go on meanwhile).
void PlaySoundToEnd(const QString& path);

} // namespace torvan
