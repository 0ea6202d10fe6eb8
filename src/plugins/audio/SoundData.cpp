#include "plugins/audio/SoundData.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <SFML/Audio/InputSoundFile.hpp>
#include <SFML/System/FileInputStream.hpp>
#include <SFML/System/MemoryInputStream.hpp>

#include "plugins/audio/LibraryErrors.h"
#include "plugins/audio/VorbisSetup.h"
#include "plugins/audio/WaveLayout.h"

namespace Audio {

namespace {

// The sound's bytes as a stream the checks and SFML read; null when the file
// cannot be opened.
std::unique_ptr<sf::InputStream> StreamOf(const SoundInput& input) {
  RouteLibraryErrors();
  if (input.FromMemory()) {
    auto memory = std::make_unique<sf::MemoryInputStream>();
    memory->open(input.bytes->data(), input.bytes->size());
    return memory;
  }
  auto file = std::make_unique<sf::FileInputStream>();
  if (!file->open(input.path)) return nullptr;
  return file;
}

// Checks the layout, opens the data and checks the header against the bounds.
bool OpenChecked(sf::InputSoundFile& file, sf::InputStream& stream) {
  if (!WaveLayoutSound(stream) || !VorbisCodebooksSound(stream) || stream.seek(0) != 0 ||
      !file.openFromStream(stream))
    return false;
  const unsigned channels = file.getChannelCount();
  const unsigned rate = file.getSampleRate();
  return channels >= 1 && channels <= kMaxChannels && rate >= 1 && rate <= kMaxSampleRate;
}

// The latest offset the sound device takes in a buffer of `frames` frames:
// SFML hands an offset over as float seconds, which the device multiplies by
// the rate and rounds down to a frame that must lie inside the buffer.
sf::Time LastOffset(uint64_t frames, unsigned rate) {
  if (frames == 0 || rate == 0) return sf::Time::Zero;
  sf::Int64 micro = static_cast<sf::Int64>(static_cast<double>(frames - 1) * 1e6 / rate);
  // The float seconds may round up past the last frame: step back.
  for (sf::Int64 step = 1;
       micro > 0 && std::floor(static_cast<double>(sf::microseconds(micro).asSeconds()) * rate) >= double(frames);
       step *= 2)
    micro = std::max<sf::Int64>(0, micro - step);
  return sf::microseconds(micro);
}

}  // namespace

BufferLoad LoadBuffer(const SoundInput& input) {
  BufferLoad load;
  std::unique_ptr<sf::InputStream> stream = StreamOf(input);
  if (!stream) return load;
  {
    sf::InputSoundFile file;
    if (!OpenChecked(file, *stream)) return load;
    const uint64_t declared = file.getSampleCount();
    if (declared > kMaxBufferedSamples) {
      load.tooLong = declared;
      return load;
    }
    // The device takes whole frames only.
    if (declared == 0 || declared % file.getChannelCount() != 0) return load;
  }
  // SFML opens the same bytes again, sizes its samples once from the length
  // checked above, decodes into them and fails when the data ends sooner.
  auto buffer = std::make_shared<sf::SoundBuffer>();
  if (stream->seek(0) != 0 || !buffer->loadFromStream(*stream)) return load;
  load.buffer = std::move(buffer);
  return load;
}

SoundSource::SoundSource(std::shared_ptr<sf::SoundBuffer> buffer)
    : mBuffer(std::move(buffer)), mSound(std::make_unique<sf::Sound>(*mBuffer)) {}

SoundSource::SoundSource(const SoundInput& input) : mBytes(input.bytes), mMusic(std::make_unique<sf::Music>()) {
  std::unique_ptr<sf::InputStream> stream = StreamOf(input);
  sf::InputSoundFile check;
  mOpened =
      stream && OpenChecked(check, *stream) &&
      (input.FromMemory() ? mMusic->openFromMemory(mBytes->data(), mBytes->size()) : mMusic->openFromFile(input.path));
}

SoundSource::~SoundSource() { Close(); }

void SoundSource::Close() {
  // The sound lets go of the buffer before the buffer may go, the stream of
  // the bytes before they may go.
  mSound.reset();
  mMusic.reset();
  mBuffer.reset();
  mBytes.reset();
}

sf::SoundSource& SoundSource::Base() {
  if (mMusic) return *mMusic;
  return *mSound;
}

sf::SoundSource::Status SoundSource::Status() const {
  if (mMusic) return mMusic->getStatus();
  return mSound ? mSound->getStatus() : sf::SoundSource::Stopped;
}

void SoundSource::SetLoop(bool loop) {
  if (mMusic)
    mMusic->setLoop(loop);
  else if (mSound)
    mSound->setLoop(loop);
}

sf::Time SoundSource::Offset() const {
  if (mMusic) return mMusic->getPlayingOffset();
  return mSound ? mSound->getPlayingOffset() : sf::Time::Zero;
}

void SoundSource::SetOffset(sf::Time offset) {
  offset = std::max(offset, sf::Time::Zero);
  if (mMusic) {
    // At most its last frame, as a buffered sound: a stream sought to its
    // very end has nothing left to queue, and its thread may stop a paused
    // stream before anyone reads its status.
    const double frames = std::round(static_cast<double>(Duration().asSeconds()) * mMusic->getSampleRate());
    mMusic->setPlayingOffset(
        std::min(offset, LastOffset(static_cast<uint64_t>(std::max(frames, 0.0)), mMusic->getSampleRate())));
  } else if (mSound) {
    const unsigned channels = mBuffer->getChannelCount();
    const uint64_t frames = channels ? mBuffer->getSampleCount() / channels : 0;
    mSound->setPlayingOffset(std::min(offset, LastOffset(frames, mBuffer->getSampleRate())));
  }
}

sf::Time SoundSource::Duration() const {
  if (mMusic) return mOpened ? mMusic->getDuration() : sf::Time::Zero;
  return mBuffer ? mBuffer->getDuration() : sf::Time::Zero;
}

}  // namespace Audio
