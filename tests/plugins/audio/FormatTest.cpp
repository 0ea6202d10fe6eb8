// Audio.RFAudio: imports buffered and streamed, the list of formats with
// sound, the bounds on sound headers, copies sharing their sources, and the
// length Root.Audio reads through the plug-in.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "AudioHost.h"
#include "base/Log.h"
#include "kit/AllocationCount.h"
#include "kit/LogCapture.h"
#include "model/api/APINode.h"
#include "model/image/Image.h"

namespace {

using tavtest::AudioHost;

class AudioFormat : public AudioHost {};

// A 44-byte WAV header with no samples after it.
std::string WavHeader(uint32_t rate, uint32_t dataSize) {
  std::string bytes(44, '\0');
  auto put32 = [&](size_t at, uint32_t value) { std::memcpy(&bytes[at], &value, 4); };
  auto put16 = [&](size_t at, uint16_t value) { std::memcpy(&bytes[at], &value, 2); };
  std::memcpy(&bytes[0], "RIFF", 4);
  put32(4, dataSize + 36);
  std::memcpy(&bytes[8], "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);
  put16(22, 1);
  put32(24, rate);
  put32(28, rate * 2);
  put16(32, 2);
  put16(34, 16);
  std::memcpy(&bytes[36], "data", 4);
  put32(40, dataSize);
  return bytes;
}

TEST_F(AudioFormat, ImportsHoldABufferOrOneOpenStreamAndAreListedOnce) {
  struct Case {
    const char* file;
    bool streaming;
  };
  for (const Case& c : {Case{"tone.wav", false}, Case{"tone.ogg", false}, Case{"tone.wav", true},
                        Case{"tone.ogg", true}}) {
    SCOPED_TRACE(std::string(c.file) + (c.streaming ? " streamed" : " buffered"));
    TAV::StrongPtr<Root::Audio> resource = MemoryAudio(ReadBytes(WriteTone(c.file)), c.streaming);
    TAV::StrongPtr<Audio::RFAudio> format = Format(resource);
    ASSERT_TRUE(format);
    EXPECT_EQ(Listed(format), 1u);
    if (c.streaming) {
      EXPECT_FALSE(format->mBuffer);
      ASSERT_EQ(format->mSources.size(), 1u);
      EXPECT_TRUE(format->mSources[0].mSource->Opened());
      EXPECT_EQ(format->mSources[0].mFade, Root::Tween());
    } else {
      ASSERT_TRUE(format->mBuffer);
      EXPECT_EQ(format->mBuffer->getSampleRate(), 22050u);
      EXPECT_EQ(format->mSources.size(), 0u);
    }
  }
}

TEST_F(AudioFormat, ImportsOfSeveralFilesOtherFormatsAndExportsFailQuietly) {
  const std::string wav = WriteTone("tone.wav");
  tavtest::LogCapture log;
  TAV::StrongPtr<Audio::RFAudio> format = Audio::RFAudio::Func__New();
  TAV::StrongPtr<Root::Audio> two = FileAudio({wav, wav});
  format->m_Resource = TAV::StrongPtr<Root::Resource>(two);
  EXPECT_EQ(format->Func_Import(two->m_Formats[0]), 0);
  TAV::StrongPtr<Root::RFMemoryFiles> none = Root::RFMemoryFiles::Func__New();
  EXPECT_EQ(format->Func_Import(TAV::StaticCast<Root::ResourceFormat>(none)), 0);
  EXPECT_EQ(format->Func_Import(TAV::StaticCast<Root::ResourceFormat>(format)), 0);
  EXPECT_EQ(format->Func_Export(two->m_Formats[0]), 0);
  EXPECT_FALSE(format->Func_CanExport(Root::RFMemoryFiles::sType.lock()));
  EXPECT_EQ(Listed(format), 0u);
  EXPECT_EQ(log.Count(), 0u);
}

TEST_F(AudioFormat, ASecondImportClearsTheFirstAndStaysListedOnce) {
  TAV::StrongPtr<Root::Audio> resource = MemoryAudio(ReadBytes(WriteTone("tone.wav")), true);
  TAV::StrongPtr<Audio::RFAudio> format = Format(resource);
  ASSERT_TRUE(format);
  std::weak_ptr<Audio::SoundSource> first = format->mSources[0].mSource;
  EXPECT_EQ(format->Func_Import(resource->m_Formats[0]), 1);
  EXPECT_TRUE(first.expired());
  EXPECT_EQ(format->mSources.size(), 1u);
  EXPECT_EQ(Listed(format), 1u);
}

TEST_F(AudioFormat, FiltersAndWhatItImportsFrom) {
  TAV::StrongPtr<Root::Audio> resource = MemoryAudio(ReadBytes(WriteTone("tone.wav")));
  TAV::StrongPtr<Audio::RFAudio> format = Audio::RFAudio::Func__New();
  EXPECT_EQ(format->Func_FileFilters(), "Audio Files (*.ogg;*.wav)|*.ogg;*.wav|");
  // No resource: nothing to import into, nothing logged.
  EXPECT_FALSE(format->Func_CanImport(Root::RFMemoryFiles::sType.lock()));
  EXPECT_EQ(format->Func_Import(resource->m_Formats[0]), 0);
  format->m_Resource = TAV::StrongPtr<Root::Resource>(resource);
  EXPECT_TRUE(format->Func_CanImport(Root::RFMemoryFiles::sType.lock()));
  EXPECT_TRUE(format->Func_CanImport(Root::RFFilenames::sType.lock()));
  EXPECT_FALSE(format->Func_CanImport(Audio::RFAudio::sType.lock()));
  TAV::StrongPtr<Root::Image> image = Root::Image::Func__New();
  format->m_Resource = TAV::StrongPtr<Root::Resource>(image);
  EXPECT_FALSE(format->Func_CanImport(Root::RFMemoryFiles::sType.lock()));
}

TEST_F(AudioFormat, ADestroyedFormatNoLongerTicksAndIsNoLongerListed) {
  TAV::StrongPtr<Root::Audio> resource = MemoryAudio(ReadBytes(WriteTone("tone.wav")));
  TAV::StrongPtr<Audio::RFAudio> format = Format(resource);
  ASSERT_TRUE(format);
  TAV::StrongPtr<Audio::RFAudio> other = Audio::RFAudio::Func__New();
  const size_t ticks = Root::SystemInfo::s_Ticks.size();
  // Inserting before an element that is not listed changes nothing.
  Audio::RFAudio::Func__Insert_Audios(other, other);
  EXPECT_EQ(Audio::RFAudio::s_Audios.size(), 1u);
  resource->m_Formats.clear();
  format = {};
  EXPECT_EQ(Audio::RFAudio::s_Audios.size(), 0u);
  EXPECT_EQ(Root::SystemInfo::s_Ticks.size(), ticks - 1);
  StartFrames();
  RunFrame(0.1);
}

TEST_F(AudioFormat, CopiesShareTheirSourcesUntilTheLastLetsGo) {
  const std::string bytes = ReadBytes(WriteTone("tone.wav"));
  for (int order = 0; order < 4; ++order) {
    SCOPED_TRACE(order);
    TAV::StrongPtr<Root::Audio> streamed = MemoryAudio(bytes, true);
    TAV::StrongPtr<Audio::RFAudio> format = Format(streamed);
    ASSERT_TRUE(format);
    format->mSources[0].mSource->Base().play();
    TAV::StrongPtr<Audio::RFAudio> clone = format->Func__Clone();
    EXPECT_EQ(clone->mSources[0].mSource, format->mSources[0].mSource);
    TAV::StrongPtr<Root::Audio> buffered = MemoryAudio(bytes);
    TAV::StrongPtr<Audio::RFAudio> over = Format(buffered);
    ASSERT_TRUE(over);
    over->Overwrite(TAV::StaticCast<TAV::Abstract>(format));
    EXPECT_FALSE(over->mBuffer);
    EXPECT_EQ(over->mSources[0].mSource, format->mSources[0].mSource);
    std::weak_ptr<Audio::SoundSource> shared = format->mSources[0].mSource;
    TAV::StrongPtr<Audio::RFAudio>* holders[] = {&format, &clone, &over};
    for (int i = 0; i < 3; ++i) {
      TAV::StrongPtr<Audio::RFAudio>& holder = *holders[(i + order) % 3];
      if ((i + order) % 2) holder->Func_Terminate();
      holder = {};
    }
    streamed->m_Formats.clear();
    buffered->m_Formats.clear();
    EXPECT_TRUE(shared.expired());
  }
}

TEST_F(AudioFormat, AStreamFromMemoryPlaysOnAfterItsMemoryFileIsGone) {
  TAV::StrongPtr<Root::Audio> resource = MemoryAudio(ReadBytes(WriteTone("tone.ogg", 2.0)), true);
  TAV::StrongPtr<Audio::RFAudio> format = Format(resource);
  ASSERT_TRUE(format);
  auto* memory = static_cast<Root::RFMemoryFiles*>(resource->m_Formats[0].Ptr());
  memory->m_Files[0].m_Stream.Set_Data(std::string(16, 'x'));
  memory->m_Files.clear();
  resource->Func__RemoveAt_Formats(0);
  Audio::SoundSource& source = *format->mSources[0].mSource;
  source.Base().play();
  source.SetOffset(sf::seconds(1.0f));
  EXPECT_EQ(source.Status(), sf::SoundSource::Playing);
  EXPECT_GE(source.Offset().asSeconds(), 0.9f);
}

TEST_F(AudioFormat, HeadersOutsideTheBoundsAreRefusedWithoutLargeAllocations) {
  struct Case {
    const char* name;
    std::string bytes;
    bool streaming;
    // A stream reads as it plays: a header that only declares much data
    // opens, and asks for nothing large.
    bool refused;
  };
  const Case cases[] = {
      {"4 GiB of declared data, buffered", WavHeader(22050, 0xFFFFFFF0u), false, true},
      {"a rate of 0xFFFFFFFF, buffered", WavHeader(0xFFFFFFFFu, 0), false, true},
      {"4 GiB of declared data, streamed", WavHeader(22050, 0xFFFFFFF0u), true, false},
      {"a rate of 0xFFFFFFFF, streamed", WavHeader(0xFFFFFFFFu, 0), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TAV::StrongPtr<Root::Audio> resource = MemoryAudio(c.bytes, c.streaming);
    tavtest::LogCapture log;
    tavtest::AllocationCount allocations;
    TAV::StrongPtr<Audio::RFAudio> format = Audio::RFAudio::Func__New();
    format->m_Resource = TAV::StrongPtr<Root::Resource>(resource);
    const int imported = format->Func_Import(resource->m_Formats[0]);
    EXPECT_LT(allocations.Largest(), size_t(64) << 20);
    EXPECT_EQ(imported, c.refused ? 0 : 1);
    EXPECT_EQ(log.Has(TAV::Level::Error, "Could not load audio from memory of size: 44"), c.refused);
    EXPECT_EQ(Listed(format), c.refused ? 0u : 1u);
  }
}

TEST_F(AudioFormat, TheLengthOfAOneSecondToneIsOneSecond) {
  for (bool streaming : {false, true}) {
    TAV::StrongPtr<Root::Audio> resource = MemoryAudio(ReadBytes(WriteTone("tone.wav")), streaming);
    EXPECT_EQ(resource->Get_Length().m_Value, 0);
    ASSERT_TRUE(Format(resource));
    EXPECT_EQ(resource->Get_Length().m_Value, 1000000000);
  }
}

}  // namespace
