#pragma once
// One entry per reader of bytes that come from outside the program: the
// package table and its payloads, JSON text, expressions, objects in XML and
// binary form, stored scripts in both forms, the project file, the API
// description files, memory streams as peers send them, CSS text and its
// import into a stylesheet's rules, the settings file, cache files, an
// object resource's XML, what the X backend reads from other programs
// (a paste's replies, the window manager's work area, resources) and the
// toolkit's image files (BMP and PNG), the GUI image format's files (the
// toolkit's, FreeImage's and SVG documents), an image list's block and skin
// settings, the bytes peers send
// to a raw network connection, the calls they send over an RPC link, sound
// files (WAV, Ogg Vorbis, FLAC) as the audio format imports them, model
// files as the OpenGL plug-in's model format imports them; font files as
// FreeType reads them (TrueType, OpenType, BDF ...), SVG documents, the
// OpenAI web service's replies and a QR code box's stored form.
// Each entry is a
// function over a byte buffer with a setup that builds, once per process,
// what the reader needs (the registry of the Root plug-in read from
// api/Root.xml, as start-up builds it).
//
// The same entries serve the replay of the committed seed corpus in the test
// build (tests/fuzz/) and the libFuzzer executable of the fuzz build
// (scripts/fuzz). Nothing here depends on GoogleTest.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Root {
struct LogEntry;
}

namespace tavtest {

// libFuzzer's own mutation: changes the `size` bytes at `data`, which has
// room for `capacity`, and answers the new size.
using FuzzMutation = size_t (*)(uint8_t* data, size_t size, size_t capacity);

struct FuzzEntry {
  // The entry's name, also its seed folder tests/fuzz/corpus/<name>.
  const char* name;
  // The largest input worth trying: big enough for the seeds, small enough
  // that each input runs quickly.
  size_t maxLength;
  // Builds what the entry needs; run once per process before its first input.
  void (*setup)();
  void (*run)(const uint8_t* data, size_t size);
  // For inputs whose structure lies inside compressed bytes, a mutation
  // that reaches it (the fuzz executable's own; the byte mutation alone
  // when null). `seed` picks among its ways.
  size_t (*mutate)(uint8_t* data, size_t size, size_t capacity, unsigned seed, FuzzMutation mutation);
};

std::span<const FuzzEntry> FuzzEntries();
// The entry of that name; null when there is none.
const FuzzEntry* FindFuzzEntry(std::string_view name);

// Runs the entry's setup when it has not run yet in this process, then the
// input; afterwards clears what the input left in process-wide lists (log
// entries, tick and wait callbacks, unresolved resources) so that a long run
// does not grow.
void RunFuzzInput(const FuzzEntry& entry, const uint8_t* data, size_t size);

// A log observer for both uses: an entry at Fatal or above is a crash, so it
// aborts after printing the entry (and the label set below) to stderr,
// before the fatal stop can end the process quietly.
void AbortOnFatal(const Root::LogEntry& entry);
// Named by AbortOnFatal's message: the input being replayed.
void SetFuzzInputLabel(const std::string& label);

}  // namespace tavtest
