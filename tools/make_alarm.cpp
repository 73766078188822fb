// make_alarm OUT.wav: writes the radiotelephone alarm signal as a WAV file.
//
// Two sine tones, 2200 Hz and 1300 Hz, alternate every 250 ms for the length of the file; the
// phase runs on across each change so the switch makes no click. 16-bit mono PCM at 16000 Hz.

#include "common/WriteAtomically.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr int kRate = 16000;
constexpr int kToneMs = 250;
constexpr int kCycles = 8; // one cycle is both tones: 8 cycles make a 4 s file
constexpr double kHigh = 2200.0;
constexpr double kLow = 1300.0;
constexpr double kAmplitude = 0.6 * 32767;

void Put(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_alarm OUT.wav\n");
        return 2;
    }
    const int toneSamples = kRate * kToneMs / 1000;
    const int samples = toneSamples * 2 * kCycles;
    std::string pcm;
    double phase = 0.0;
    const double twoPi = 2.0 * std::acos(-1.0);
    for (int i = 0; i < samples; ++i) {
        const double f = (i / toneSamples) % 2 == 0 ? kHigh : kLow;
        phase += twoPi * f / kRate;
        if (phase > twoPi) phase -= twoPi;
        const auto s = static_cast<std::int16_t>(std::lround(kAmplitude * std::sin(phase)));
        Put(pcm, static_cast<std::uint16_t>(s), 2);
    }
    std::string wav = "RIFF";
    Put(wav, static_cast<std::uint32_t>(36 + pcm.size()), 4);
    wav += "WAVEfmt ";
    Put(wav, 16, 4);
    Put(wav, 1, 2); // PCM
    Put(wav, 1, 2); // mono
    Put(wav, kRate, 4);
    Put(wav, kRate * 2, 4);
    Put(wav, 2, 2);
    Put(wav, 16, 2);
    wav += "data";
    Put(wav, static_cast<std::uint32_t>(pcm.size()), 4);
    wav += pcm;

    return WriteAtomically("make_alarm", argv[1], wav);
}
