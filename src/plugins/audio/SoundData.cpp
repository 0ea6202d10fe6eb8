#include "plugins/audio/SoundData.h"

#include <vector>

#include <SFML/Audio/InputSoundFile.hpp>

namespace Audio {

namespace {

// Opens the data and checks the header against the bounds.
bool OpenChecked(sf::InputSoundFile& file, const SoundInput& input) {
  const bool opened = input.FromMemory() ? file.openFromMemory(input.bytes->data(), input.bytes->size())
                                         : file.openFromFile(input.path);
  if (!opened) return false;
  const unsigned channels = file.getChannelCount();
  const unsigned rate = file.getSampleRate();
  return channels >= 1 && channels <= kMaxChannels && rate >= 1 && rate <= kMaxSampleRate;
}

}  // namespace

std::shared_ptr<sf::SoundBuffer> LoadBuffer(const SoundInput& input) {
  sf::InputSoundFile file;
  if (!OpenChecked(file, input)) return nullptr;
  const unsigned channels = file.getChannelCount();
  // Whole frames per block, so that a block never splits one.
  const uint64_t block = uint64_t(16384) * channels;
  std::vector<sf::Int16> samples;
  while (samples.size() < kMaxBufferedSamples) {
    const size_t at = samples.size();
    const uint64_t want = std::min<uint64_t>(block, kMaxBufferedSamples - at);
    samples.resize(at + want);
    const uint64_t got = file.read(samples.data() + at, want);
    samples.resize(at + got);
    if (got < want) break;
  }
  auto buffer = std::make_shared<sf::SoundBuffer>();
  if (samples.empty() || !buffer->loadFromSamples(samples.data(), samples.size(), channels, file.getSampleRate()))
    return nullptr;
  return buffer;
}

SoundSource::SoundSource(std::shared_ptr<sf::SoundBuffer> buffer)
    : mBuffer(std::move(buffer)), mSound(std::make_unique<sf::Sound>(*mBuffer)) {}

SoundSource::SoundSource(const SoundInput& input) : mBytes(input.bytes), mMusic(std::make_unique<sf::Music>()) {
  sf::InputSoundFile check;
  mOpened = OpenChecked(check, input) &&
            (input.FromMemory() ? mMusic->openFromMemory(mBytes->data(), mBytes->size())
                                : mMusic->openFromFile(input.path));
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
  if (mMusic)
    mMusic->setPlayingOffset(offset);
  else if (mSound)
    mSound->setPlayingOffset(offset);
}

sf::Time SoundSource::Duration() const {
  if (mMusic) return mOpened ? mMusic->getDuration() : sf::Time::Zero;
  return mBuffer ? mBuffer->getDuration() : sf::Time::Zero;
}

}  // namespace Audio
