#pragma once
// The chunk layout of a RIFF/WAVE file, checked before SFML's WAV reader
// sees it. That reader takes every chunk size as given and divides by the
// sample size of the "fmt " chunk, so a file whose "fmt " chunk is missing
// or damaged stops the process (a division by zero). SFML hands every file
// that begins with "RIFF" and has "WAVE" at byte 8 to that reader.
namespace sf {
class InputStream;
}

namespace Audio {

// False when the stream begins as a RIFF/WAVE file whose layout fails: a
// chunk that does not fit in the file, no "data" chunk, a "data" chunk
// before any "fmt " chunk, or a "fmt " chunk that is not PCM (plain or
// extensible) of 1-8 channels at 1-384,000 Hz with 8, 16, 24 or 32 bits.
// True for any other bytes: the other readers check their own. The chunks
// are walked as the reader walks them (no padding byte after an odd size).
// Leaves the stream's position anywhere.
bool WaveLayoutSound(sf::InputStream& stream);

}  // namespace Audio
