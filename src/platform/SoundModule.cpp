// The sound player module: the one piece of the program that links the multimedia library.
//
// The simulator loads it when it plays its first sound, so the multimedia library and the
// audio and codec libraries it brings are not loaded at start-up (they were a fifth of the
// program's memory at its first paint) and a session that never sounds an alarm never loads
// them. It hands out one sound effect object; the program drives it through its properties
// and slots, so it needs none of the module's headers.

#include <QSoundEffect>

extern "C" Q_DECL_EXPORT QObject* TorvanCreateSoundEffect() {
    return new QSoundEffect;
}
