#pragma once
// Long sounds of silence made cheaply at test time, whose decoded samples
// are many times their size: an Ogg Vorbis file whose audio packets are the
// steady packet of a short silence SFML encoded, repeated, and a FLAC file
// of constant frames written directly. Both declare their true length and
// decode to it.
#include <cstdint>
#include <string>

namespace tavtest {

// `frames` frames of silence of `channels` channels at `rate` Hz. The Ogg
// encoder writes its short silence to `scratch` (a file path); empty when
// its output is not the run of equal long blocks this repeats.
std::string OggVorbisSilence(unsigned channels, unsigned rate, uint64_t frames, const std::string& scratch);
std::string FlacSilence(unsigned channels, unsigned rate, uint64_t frames);

}  // namespace tavtest
