#pragma once
// The native side of the Audio plug-in: decoded sounds and the sources that
// play them, over SFML's audio module. No window-system header may come in
// here (Xlib's Status macro breaks SFML's headers).
//
// A sound's header is untrusted input (project files, resources received over
// a link): SFML takes a WAV file's chunk sizes as given and sizes its buffers
// from what a header declares, so every sound's bytes are checked first (the
// WAV layout, WaveLayout.h), then opened with sf::InputSoundFile and refused
// outside the bounds below before SFML decodes or allocates anything large.
#include <cstdint>
#include <memory>
#include <string>

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>

namespace Audio {

// The bounds a sound's header must keep.
inline constexpr unsigned kMaxChannels = 8;
inline constexpr unsigned kMaxSampleRate = 384000;
// The most samples (all channels together) a buffered sound decodes to.
inline constexpr uint64_t kMaxBufferedSamples = uint64_t(1) << 29;

// Where a sound's bytes come from: a file path, or bytes in memory that the
// holder shares (a streamed source keeps them alive as long as it reads them).
struct SoundInput {
  std::string path;
  std::shared_ptr<const std::string> bytes;
  bool FromMemory() const { return bytes != nullptr; }
};

// A buffered sound's decode.
struct BufferLoad {
  // Empty when the data cannot be opened, breaks the bounds, holds no
  // sample or ends before the length it declares.
  std::shared_ptr<sf::SoundBuffer> buffer;
  // The samples the header declares when they are more than a buffer may
  // hold (kMaxBufferedSamples); 0 otherwise.
  uint64_t tooLong = 0;
};

// Decodes a whole sound into a buffer. SFML decodes into storage sized once
// from the declared length, which is checked against the bound first; the
// sound device then takes its own copy.
BufferLoad LoadBuffer(const SoundInput& input);

// One playing thing: an SFML sound over a shared buffer, or an SFML music
// stream with the bytes it reads. Status, volume and pitch go through the
// common sf::SoundSource; looping and the offset through the concrete one.
// Once closed it holds no SFML object: it reads as stopped, at offset and
// duration zero, and ignores looping and seeks; Base() is not called then.
class SoundSource {
 public:
  // A sound that plays the buffer (which it keeps alive).
  explicit SoundSource(std::shared_ptr<sf::SoundBuffer> buffer);
  // A music stream; Opened() tells whether the data could be opened.
  explicit SoundSource(const SoundInput& input);
  ~SoundSource();
  SoundSource(const SoundSource&) = delete;
  SoundSource& operator=(const SoundSource&) = delete;

  bool Opened() const { return mOpened; }
  // Stops and destroys the SFML sound or stream (its streaming thread ends)
  // and lets go of the buffer and the bytes.
  void Close();
  bool Closed() const { return !mSound && !mMusic; }
  bool Streamed() const { return mMusic != nullptr; }
  sf::SoundSource& Base();
  sf::SoundSource::Status Status() const;
  void SetLoop(bool loop);
  sf::Time Offset() const;
  // Clamped to the sound: below zero to its start, past its last sample to
  // that sample (the sound device refuses an offset outside the sound).
  void SetOffset(sf::Time offset);
  // The sound's whole duration (zero for a stream that did not open).
  sf::Time Duration() const;

 private:
  std::shared_ptr<sf::SoundBuffer> mBuffer;
  std::unique_ptr<sf::Sound> mSound;
  // Declared before the stream: destroyed after it, so its streaming thread
  // never reads freed bytes.
  std::shared_ptr<const std::string> mBytes;
  std::unique_ptr<sf::Music> mMusic;
  bool mOpened = true;
};

}  // namespace Audio
