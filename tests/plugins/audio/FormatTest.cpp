// Audio.RFAudio: imports buffered and streamed, the list of formats with
// sound, the bounds on sound headers, copies sharing their sources, and the
// length Root.Audio reads through the plug-in.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "AudioHost.h"
#include "LongSilence.h"
#include "base/Log.h"
#include "kit/AllocationCount.h"
#include "kit/LogCapture.h"
#include "kit/Paths.h"
#include "kit/PeakMemory.h"
#include "model/api/APINode.h"
#include "model/filesystem/Filesystem.h"
#include "model/image/Image.h"

namespace {

using tavtest::AudioHost;

// Drives the format's import directly and through resources, buffered and streamed, from memory
// and from files. The helpers ahead of the tests build WAV bytes field by field, so that one field
// or chunk can be damaged while the rest stays valid. Tests that need the import's return value,
// log or memory use create a format, set its m_Resource and call Func_Import themselves; the
// others let Format do the import. Success shows as a return of 1 and one place in the shared list
// of formats, refusal as 0 and, for damaged data, an Error in the log.
class AudioFormat : public AudioHost {};

// A 44-byte WAV header with no samples after it.
std::string WavHeader(uint32_t rate, uint32_t dataSize) {
  // The string starts as 44 zero bytes and the fields are copied over it. memcpy keeps the
  // machine's byte order, so the result is a valid little-endian header on a little-endian
  // machine.
  std::string bytes(44, '\0');
  auto put32 = [&](size_t at, uint32_t value) { std::memcpy(&bytes[at], &value, 4); };
  auto put16 = [&](size_t at, uint16_t value) { std::memcpy(&bytes[at], &value, 2); };
  std::memcpy(&bytes[0], "RIFF", 4);
  // The RIFF size counts what follows its own first 8 bytes: the other 36 header bytes and the
  // data. For a dataSize of 0xFFFFFFF0 the 32-bit sum wraps round to 20.
  put32(4, dataSize + 36);
  std::memcpy(&bytes[8], "WAVEfmt ", 8);
  // From here on the fields are a format chunk of 16 bytes, format 1 (PCM), one channel, the rate,
  // the bytes per second, 2 bytes per frame and 16 bits per sample. With a rate of 0xFFFFFFFF the
  // bytes per second wrap to 0xFFFFFFFE.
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

// A RIFF/WAVE file of the chunks given, each an ID and its body; the size
// field of a chunk is its body's unless one is given.
struct WavChunk {
  std::string id;
  std::string body;
  // A negative size means the real length of the body. The field has 64 bits so that a false size
  // such as 0xFFFFFFFF stays positive and is written as given.
  int64_t size = -1;
};

// Writes the lowest byte first whatever the machine's byte order: Little(22050, 4) gives 22 56 00
// 00 in hexadecimal. At most 8 bytes may be asked for, as a larger shift of a 64-bit value is
// undefined.
std::string Little(uint64_t value, int bytes) {
  std::string out(bytes, '\0');
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<char>(value >> (8 * i));
  return out;
}

// RIFF pads chunks of odd length to an even one. No padding is added here, so the bodies passed in
// have even lengths. The outer size is taken from the real body, and a false chunk size therefore
// leaves it correct.
std::string Riff(const std::vector<WavChunk>& chunks) {
  std::string body = "WAVE";
  for (const WavChunk& chunk : chunks)
    body += chunk.id + Little(chunk.size < 0 ? chunk.body.size() : uint64_t(chunk.size), 4) + chunk.body;
  return "RIFF" + Little(body.size(), 4) + body;
}

// A "fmt " body: plain PCM, or extensible with the sub-format given.
std::string FmtBody(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, uint16_t validBits = 0,
                    const std::string& subformat = "") {
  // The two derived fields follow from the others: 2 channels at 22050 Hz and 16 bits give 88200
  // bytes per second and 4 bytes per frame. Zero channels or zero bits make both of them 0.
  std::string body = Little(format, 2) + Little(channels, 2) + Little(rate, 4) +
                     Little(uint64_t(rate) * channels * bits / 8, 4) + Little(channels * bits / 8, 2) + Little(bits, 2);
  // The extension declares 22 bytes: 2 for the valid bits, 4 for the channel mask and 16 for the
  // sub-format. An empty subformat still declares 22 but supplies 6, which is how the case cut
  // short is made.
  if (format == 0xFFFE) body += Little(22, 2) + Little(validBits, 2) + Little(0, 4) + subformat;
  return body;
}

// The length is passed explicitly because the identifier contains zero bytes; without it the
// string would end after its first byte.
const std::string kPcmGuid("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);

TEST_F(AudioFormat, ImportsHoldABufferOrOneOpenStreamAndAreListedOnce) {
  struct Case {
    const char* file;
    bool streaming;
  };
  for (const Case& c :
       {Case{"tone.wav", false}, Case{"tone.ogg", false}, Case{"tone.wav", true}, Case{"tone.ogg", true}}) {
    SCOPED_TRACE(std::string(c.file) + (c.streaming ? " streamed" : " buffered"));
    TAV::StrongPtr<Root::Audio> resource = MemoryAudio(ReadBytes(WriteTone(c.file)), c.streaming);
    TAV::StrongPtr<Audio::RFAudio> format = Format(resource);
    ASSERT_TRUE(format);
    EXPECT_EQ(Listed(format), 1u);
    // A streamed import opens its one source at once and keeps no buffer, and the fade of that
    // source is still a default tween. A buffered import decodes into mBuffer and has no source
    // until something is played.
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
  // Capturing starts after the tone is written, so that the count of 0 at the end speaks for the
  // imports and the export alone. The inputs tried are a resource of two files, a memory format
  // without files, and the format itself.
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
  // A weak pointer watches the first source without keeping it alive. It expires only if the
  // second import really drops that source and does not merely add another.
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
  // The same format now belongs to an image, and the answer for memory files turns from true to
  // false: what can be imported depends on the type of the resource as well as on the type
  // offered.
  format->m_Resource = TAV::StrongPtr<Root::Resource>(image);
  EXPECT_FALSE(format->Func_CanImport(Root::RFMemoryFiles::sType.lock()));
}

TEST_F(AudioFormat, ADestroyedFormatNoLongerTicksAndIsNoLongerListed) {
  TAV::StrongPtr<Root::Audio> resource = MemoryAudio(ReadBytes(WriteTone("tone.wav")));
  TAV::StrongPtr<Audio::RFAudio> format = Format(resource);
  ASSERT_TRUE(format);
  TAV::StrongPtr<Audio::RFAudio> other = Audio::RFAudio::Func__New();
  // The count is taken after both formats exist, so the difference of one measured below comes
  // from the destruction of the imported format alone.
  const size_t ticks = Root::SystemInfo::s_Ticks.size();
  // Inserting before an element that is not listed changes nothing.
  Audio::RFAudio::Func__Insert_Audios(other, other);
  EXPECT_EQ(Audio::RFAudio::s_Audios.size(), 1u);
  // The resource's list and the local pointer both hold the format, so both have to let go before
  // it is destroyed. The frame run at the end would reach a tick left behind by it.
  resource->m_Formats.clear();
  format = {};
  EXPECT_EQ(Audio::RFAudio::s_Audios.size(), 0u);
  EXPECT_EQ(Root::SystemInfo::s_Ticks.size(), ticks - 1);
  StartFrames();
  RunFrame(0.1);
}

TEST_F(AudioFormat, CopiesShareTheirSourcesUntilTheLastLetsGo) {
  const std::string bytes = ReadBytes(WriteTone("tone.wav"));
  // The order rotates who lets go first, and (i + order) % 2 picks who is terminated explicitly
  // before being released. Order 0 releases format, clone, over and terminates clone; order 3
  // releases them in the same sequence but terminates format and over.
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
    // Overwriting a buffered format with a streamed one has to drop its buffer and take up the
    // shared source, not keep both.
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
    // The two resources still hold their formats after the local pointers are gone. Their lists
    // have to be emptied before the shared source can expire.
    streamed->m_Formats.clear();
    buffered->m_Formats.clear();
    EXPECT_TRUE(shared.expired());
  }
}

TEST_F(AudioFormat, AStreamFromMemoryPlaysOnAfterItsMemoryFileIsGone) {
  TAV::StrongPtr<Root::Audio> resource = MemoryAudio(ReadBytes(WriteTone("tone.ogg", 2.0)), true);
  TAV::StrongPtr<Audio::RFAudio> format = Format(resource);
  ASSERT_TRUE(format);
  // The resource's first format is the memory one the import read from, which the static_cast
  // relies on. Its data is replaced, its files are cleared and the format itself is removed, so a
  // stream that still read from there would fail at the seek below.
  auto* memory = static_cast<Root::RFMemoryFiles*>(resource->m_Formats[0].Ptr());
  memory->m_Files[0].m_Stream.Set_Data(std::string(16, 'x'));
  memory->m_Files.clear();
  resource->Func__RemoveAt_Formats(0);
  Audio::SoundSource& source = *format->mSources[0].mSource;
  source.Base().play();
  source.SetOffset(sf::seconds(1.0f));
  EXPECT_EQ(source.Status(), sf::SoundSource::Playing);
  // The position is compared with 0.9 and not with 1 exactly, which leaves room for how finely the
  // offset is reported.
  EXPECT_GE(source.Offset().asSeconds(), 0.9f);
}

TEST_F(AudioFormat, HeadersOutsideTheBoundsAreRefusedWithoutLargeAllocations) {
  struct Case {
    const char* name;
    std::string bytes;
    bool streaming;
    bool refused;
  };
  const Case cases[] = {
      {"4 GiB of declared data, buffered", WavHeader(22050, 0xFFFFFFF0u), false, true},
      {"a rate of 0xFFFFFFFF, buffered", WavHeader(0xFFFFFFFFu, 0), false, true},
      {"4 GiB of declared data, streamed", WavHeader(22050, 0xFFFFFFF0u), true, true},
      {"a rate of 0xFFFFFFFF, streamed", WavHeader(0xFFFFFFFFu, 0), true, true},
  };
  // The declared 0xFFFFFFF0 bytes would be 2,147,483,640 samples of 16 bits, though the input has
  // 44 bytes in all. Trusting the header would show up as one huge allocation, which is why the
  // largest single one is measured.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TAV::StrongPtr<Root::Audio> resource = MemoryAudio(c.bytes, c.streaming);
    tavtest::LogCapture log;
    tavtest::AllocationCount allocations;
    TAV::StrongPtr<Audio::RFAudio> format = Audio::RFAudio::Func__New();
    format->m_Resource = TAV::StrongPtr<Root::Resource>(resource);
    const int imported = format->Func_Import(resource->m_Formats[0]);
    // The limit is 64 MiB, or 67,108,864 bytes.
    EXPECT_LT(allocations.Largest(), size_t(64) << 20);
    EXPECT_EQ(imported, c.refused ? 0 : 1);
    EXPECT_EQ(log.Has(TAV::Level::Error, "Could not load audio from memory of size: 44"), c.refused);
    EXPECT_EQ(Listed(format), c.refused ? 0u : 1u);
  }
}

// A WAV file's chunks are checked before SFML's WAV reader sees them: one
// whose "fmt " chunk is gone divides by zero there and stops the process.
// Each damaged file is refused, buffered and streamed, from memory (as a
// resource received over a link arrives) and from a file, with the
// import's Error; intact layouts the reader takes still load.
TEST_F(AudioFormat, WavFilesWhoseChunksFailAreRefusedBeforeTheReader) {
  std::string samples(2000, '\0');
  // Fills the high byte of each 16-bit sample with 0 to 62 and leaves the low byte 0, so 2000
  // bytes hold 1000 samples that are not all silence.
  for (size_t i = 0; i < samples.size(); i += 2) samples[i + 1] = static_cast<char>(i % 64);
  const std::string fmt = FmtBody(1, 1, 22050, 16);
  const std::string good = Riff({{"fmt ", fmt}, {"data", samples}});
  struct Case {
    const char* name;
    std::string bytes;
    bool refused;
  };
  // Damage is made either by leaving out, renaming or reordering chunks, or by a size that does
  // not fit. The intact file has 2044 bytes; cut by 100, it still declares 2000 bytes of data
  // while 1900 follow.
  const Case cases[] = {
      {"intact", good, false},
      {"a chunk before the format", Riff({{"LIST", "INFOabcd"}, {"fmt ", fmt}, {"data", samples}}), false},
      {"extensible PCM", Riff({{"fmt ", FmtBody(0xFFFE, 2, 22050, 16, 16, kPcmGuid)}, {"data", samples}}), false},
      {"\"fmU \" in place of \"fmt \"", Riff({{"fmU ", fmt}, {"data", samples}}), true},
      {"FF FF FF FF in place of \"fmt \"", Riff({{"\xFF\xFF\xFF\xFF", fmt}, {"data", samples}}), true},
      {"no format chunk", Riff({{"data", samples}}), true},
      {"data before the format", Riff({{"data", samples}, {"fmt ", fmt}}), true},
      {"no data chunk", Riff({{"fmt ", fmt}}), true},
      {"nothing after WAVE", Riff({}), true},
      {"a chunk header cut short", Riff({{"fmt ", fmt}}) + "dat", true},
      {"format size FF FF FF FF", Riff({{"fmt ", fmt, 0xFFFFFFFF}, {"data", samples}}), true},
      {"data size FF FF FF FF", Riff({{"fmt ", fmt}, {"data", samples, 0xFFFFFFFF}}), true},
      {"the file cut inside its data", good.substr(0, good.size() - 100), true},
      {"a skipped chunk past the end", Riff({{"LIST", "INFO", 0x7FFFFFFF}, {"fmt ", fmt}, {"data", samples}}), true},
      {"a format chunk of 12 bytes", Riff({{"fmt ", fmt.substr(0, 12)}, {"data", samples}}), true},
      {"zero channels", Riff({{"fmt ", FmtBody(1, 0, 22050, 16)}, {"data", samples}}), true},
      {"nine channels", Riff({{"fmt ", FmtBody(1, 9, 22050, 16)}, {"data", samples}}), true},
      {"a rate of zero", Riff({{"fmt ", FmtBody(1, 1, 0, 16)}, {"data", samples}}), true},
      {"0 bits", Riff({{"fmt ", FmtBody(1, 1, 22050, 0)}, {"data", samples}}), true},
      {"12 bits", Riff({{"fmt ", FmtBody(1, 1, 22050, 12)}, {"data", samples}}), true},
      {"float samples", Riff({{"fmt ", FmtBody(3, 1, 22050, 32)}, {"data", samples}}), true},
      {"extensible, not PCM",
       Riff({{"fmt ", FmtBody(0xFFFE, 1, 22050, 16, 16, std::string(16, 'x'))}, {"data", samples}}), true},
      {"extensible, cut short", Riff({{"fmt ", FmtBody(0xFFFE, 1, 22050, 16, 16, "")}, {"data", samples}}), true},
  };
  // SFML opens the sound device while any of its objects lives: one held
  // here spares the device a closing and an opening for every import.
  const sf::SoundBuffer keepsTheDeviceOpen;
  for (const Case& c : cases) {
    const std::string path = (mFolder / "damaged.wav").string();
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is imported. Truncating keeps the tail of a longer earlier case out of a shorter one.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    Root::GrantPath(path);
    // The number encodes two choices: 0 is memory buffered, 1 memory streamed, 2 file buffered and
    // 3 file streamed.
    for (int from = 0; from < 4; ++from) {
      const bool streaming = from % 2 == 1;
      const bool inMemory = from < 2;
      SCOPED_TRACE(std::string(c.name) + (streaming ? ", streamed" : ", buffered") +
                   (inMemory ? ", from memory" : ", from a file"));
      TAV::StrongPtr<Root::Audio> resource = inMemory ? MemoryAudio(c.bytes, streaming) : FileAudio({path}, streaming);
      tavtest::LogCapture log;
      TAV::StrongPtr<Audio::RFAudio> format = Audio::RFAudio::Func__New();
      format->m_Resource = TAV::StrongPtr<Root::Resource>(resource);
      EXPECT_EQ(format->Func_Import(resource->m_Formats[0]), c.refused ? 0 : 1);
      const std::string failure = inMemory
                                      ? "Could not load audio from memory of size: " + std::to_string(c.bytes.size())
                                      : "Could not load audio file: " + path;
      EXPECT_EQ(log.Has(TAV::Level::Error, failure), c.refused);
      if (!c.refused && !streaming && format->mBuffer) {
        // The count runs over all channels: 2000 bytes are 1000 samples whether they are 1000 mono
        // frames or, in the extensible case, 500 stereo ones.
        EXPECT_EQ(format->mBuffer->getSampleCount(), 1000u);
      }
    }
  }
}

// Two Ogg Vorbis files the fuzzer made from a tone (tests/fuzz/corpus): one
// whose setup header has a codebook whose code lengths fill no whole code
// tree, one with bytes before its first page. The Vorbis library refuses to
// prepare such a codebook, and a seek then decodes with it zeroed and divides
// by its dimension: both are refused at the import, buffered and streamed,
// while a sound Ogg Vorbis file still imports.
TEST_F(AudioFormat, OggVorbisCodebooksThatFillNoCodeTreeAreRefusedBeforeTheLibrary) {
  // A file that cannot be opened comes back as an empty string, not as an error.
  const auto read = [](const std::string& name) {
    std::ifstream file(std::string(tavtest::TestsDir()) + "/fuzz/corpus/audio-ogg/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  };
  const struct {
    const char* name;
    std::string bytes;
    bool refused;
  } cases[] = {{"a codebook that fills no code tree", read("fault-unfilled-code-tree.ogg"), true},
               {"bytes before the first page", read("fault-bytes-before-the-first-page.ogg"), true},
               {"sound", tavtest::OggVorbisSilence(1, 22050, 22050, (mFolder / "sound.ogg").string()), false}};
  const sf::SoundBuffer keepsTheDeviceOpen;
  for (const auto& c : cases) {
    // Catches a corpus file that was not found and a failed encoding, both of which yield empty
    // strings. Without it an empty input could be refused and pass for a refused codebook.
    ASSERT_GT(c.bytes.size(), 100u) << c.name;
    for (const bool streaming : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (streaming ? ", streamed" : ", buffered"));
      TAV::StrongPtr<Root::Audio> resource = MemoryAudio(c.bytes, streaming);
      tavtest::LogCapture log;
      TAV::StrongPtr<Audio::RFAudio> format = Audio::RFAudio::Func__New();
      format->m_Resource = TAV::StrongPtr<Root::Resource>(resource);
      EXPECT_EQ(format->Func_Import(resource->m_Formats[0]), c.refused ? 0 : 1);
      EXPECT_EQ(
          log.Has(TAV::Level::Error, "Could not load audio from memory of size: " + std::to_string(c.bytes.size())),
          c.refused);
      // What was taken is sought into, as a script's Audio.Seek does.
      for (const Audio::ResourceAudioSource& entry : format->mSources) {
        // A streamed import has its source in mSources already, while a buffered one has none, so
        // the seeks reach the streamed sound. The middle and the very end are both tried, since a
        // seek makes the library decode.
        entry.mSource->SetOffset(entry.mSource->Duration() / sf::Int64(2));
        entry.mSource->SetOffset(entry.mSource->Duration());
      }
    }
  }
}

// The 2^29-sample bound of a buffered sound is checked against the length
// the header declares, before anything is decoded: 700 s of 8 channels at
// 96 kHz (537,600,000 samples, from files of a few hundred kilobytes) is
// refused saying so, and the process's peak memory stays under the bound's
// gigabyte; streamed, the same file opens and plays.
TEST_F(AudioFormat, ASoundTooLongToBufferIsRefusedBeforeItsDecodeAndPlaysStreamed) {
  // Frames are counted per channel: 67,200,000 frames of 8 channels make 537,600,000 samples,
  // 729,088 more than 2^29 = 536,870,912.
  const uint64_t frames = 700ull * 96000;
  const std::string sounds[] = {tavtest::OggVorbisSilence(8, 96000, frames, (mFolder / "short.ogg").string()),
                                tavtest::FlacSilence(8, 96000, frames)};
  for (const std::string& bytes : sounds) {
    ASSERT_FALSE(bytes.empty());
    // The first four bytes, "OggS" or "fLaC", tell in a failure message which of the two files was
    // at work.
    SCOPED_TRACE(bytes.substr(0, 4));
    TAV::StrongPtr<Root::Audio> buffered = MemoryAudio(bytes);
    tavtest::LogCapture log;
    // Starts at -1 so that an import that never ran cannot be taken for one that returned 0.
    int imported = -1;
    const uint64_t peak = tavtest::PeakMemoryGrowth([&] {
      TAV::StrongPtr<Audio::RFAudio> format = Audio::RFAudio::Func__New();
      format->m_Resource = TAV::StrongPtr<Root::Resource>(buffered);
      imported = format->Func_Import(buffered->m_Formats[0]);
    });
    // 2^29 samples of 2 bytes are 2^30 bytes, and 64 MiB are allowed on top for everything else.
    // Decoding the whole sound first would go past this.
    EXPECT_LT(peak, (uint64_t(1) << 30) + (uint64_t(64) << 20));
    EXPECT_EQ(imported, 0);
    EXPECT_TRUE(
        log.Has(TAV::Level::Warning,
                "Audio too long to buffer: 537600000 samples, at most 536870912; a streamed resource plays it"));
    EXPECT_TRUE(
        log.Has(TAV::Level::Error, "Could not load audio from memory of size: " + std::to_string(bytes.size())));

    TAV::StrongPtr<Root::Audio> streamed = MemoryAudio(bytes, true);
    TAV::StrongPtr<Audio::RFAudio> format = Format(streamed);
    ASSERT_TRUE(format);
    EXPECT_NEAR(format->mSources[0].mSource->Duration().asSeconds(), 700.f, 0.01f);
    format->mSources[0].mSource->Base().play();
    EXPECT_EQ(format->mSources[0].mSource->Status(), sf::SoundSource::Playing);
  }
}

TEST_F(AudioFormat, TheLengthOfAOneSecondToneIsOneSecond) {
  for (bool streaming : {false, true}) {
    TAV::StrongPtr<Root::Audio> resource = MemoryAudio(ReadBytes(WriteTone("tone.wav")), streaming);
    // Read before Format, while no import has taken place, the length is 0. Afterwards one second
    // reads as 1000000000, so the value counts nanoseconds.
    EXPECT_EQ(resource->Get_Length().m_Value, 0);
    ASSERT_TRUE(Format(resource));
    EXPECT_EQ(resource->Get_Length().m_Value, 1000000000);
  }
}

}  // namespace
