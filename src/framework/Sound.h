#pragma once
// Sound playing on the platform's sound service.

#include <QString>

namespace torvan {

// The longest a sound is taken to last, whatever its header claims: a minute, far beyond the
// alarm signal, so that a damaged file cannot hold a test or a synchronous play for days.
constexpr int kMaxSoundDuration_ms = 60 * 1000;

// Duration of a WAV file from its header, in milliseconds, at most kMaxSoundDuration_ms; 0
// when the file is not a regular WAV file that adds up. Computed in 64 bits from the header's
// byte rate and the data bytes the file really holds.
int WavDuration_ms(const QString& path);

// Plays a sound file to its end: the sound service starts it, and the wait runs on the pump
// for the file's duration (timers and painting go on meanwhile).
void PlaySoundToEnd(const QString& path);

} // namespace torvan
