// The six playback functions and the tick's fades, on frames of the fake
// clock over the silent output; and the plug-in's stop functions.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <SFML/System/Err.hpp>

#include <thread>
#include <vector>

#include "AudioHost.h"
#include "base/Log.h"
#include "engine/lua/Engine.h"
#include "kit/LogCapture.h"
#include "plugins/audio/Audio.h"
#include "plugins/audio/Registration.h"

namespace {

using Status = sf::SoundSource::Status;
using State = Audio::Enum_ResourceAudioSourceState;

class AudioPlayback : public tavtest::AudioHost {
 protected:
  void SetUp() override {
    AudioHost::SetUp();
    mBytes = ReadBytes(WriteTone("tone.wav"));
    StartLiveFrames();
  }
  TAV::StrongPtr<Root::Audio> Loaded(bool streaming = false, bool overlapping = false) {
    TAV::StrongPtr<Root::Audio> resource = MemoryAudio(mBytes, streaming, overlapping);
    EXPECT_TRUE(Format(resource));
    return resource;
  }
  static TAV::Array<Audio::ResourceAudioSource>& Sources(const TAV::StrongPtr<Root::Audio>& resource) {
    return Format(resource)->mSources;
  }
  static Status StatusOf(const TAV::StrongPtr<Root::Audio>& resource, size_t index) {
    return Sources(resource)[index].mSource->Status();
  }
  static float VolumeOf(const TAV::StrongPtr<Root::Audio>& resource, size_t index) {
    return Sources(resource)[index].mSource->Base().getVolume();
  }

  std::string mBytes;
};

// What the test kit echoes to standard error for the entries logged since
// the capture: with it, all the terminal may show.
std::string KitEcho(const tavtest::LogCapture& log) {
  std::string echo;
  for (const Root::LogEntry& entry : log.Entries())
    echo += "[" + Root::EnumNames_LogLevel[entry.Level] + "] " + entry.Message + "\n";
  return echo;
}

TEST_F(AudioPlayback, APlayOfAResourceStillLoadingHappensOnceInTheFirstFrameAfterIt) {
  TAV::StrongPtr<Root::Audio> resource = Loaded();
  TAV::StrongPtr<Root::RFFilenames> loading = Root::RFFilenames::Func__New();
  loading->m_Status = Root::Enum_ResourceFormatStatus::E_Pending;
  resource->Func__Add_Formats(TAV::StaticCast<Root::ResourceFormat>(loading));
  Audio::Func_Play(resource, 1, 1, true, 0);
  EXPECT_EQ(Sources(resource).size(), 0u);
  RunFrame(0.1);
  EXPECT_EQ(Sources(resource).size(), 0u);
  loading->m_Status = Root::Enum_ResourceFormatStatus::E_Success;
  RunFrame(0.1);
  ASSERT_EQ(Sources(resource).size(), 1u);
  EXPECT_EQ(StatusOf(resource, 0), Status::Playing);
  Audio::Func_Stop(resource, 0, true);
  RunFrame(0.1);
  EXPECT_EQ(StatusOf(resource, 0), Status::Stopped);
}

TEST_F(AudioPlayback, PlayingAgainReusesOrAddsSourcesByTheResourcesFlags) {
  // Not overlapping: the same sound again, its fade reset.
  TAV::StrongPtr<Root::Audio> single = Loaded();
  Audio::Func_Play(single, 1, 1, true, 2);
  RunFrame(1.0);
  Audio::Func_Play(single, 0.5f, 1, true, 0);
  ASSERT_EQ(Sources(single).size(), 1u);
  EXPECT_EQ(Sources(single)[0].mFade, Root::Tween(0, 0.5f, 0));
  EXPECT_FLOAT_EQ(VolumeOf(single, 0), 50.f);
  // Overlapping: a second sound while the first plays.
  TAV::StrongPtr<Root::Audio> overlapping = Loaded(false, true);
  Audio::Func_Play(overlapping, 1, 1, true, 0);
  Audio::Func_Play(overlapping, 1, 1, true, 0);
  ASSERT_EQ(Sources(overlapping).size(), 2u);
  EXPECT_EQ(StatusOf(overlapping, 0), Status::Playing);
  EXPECT_EQ(StatusOf(overlapping, 1), Status::Playing);
  // A playing stream takes the pitch and looping, keeps fade, state and volume.
  TAV::StrongPtr<Root::Audio> streamed = Loaded(true);
  Audio::Func_Play(streamed, 0.5f, 1, true, 0);
  const Audio::ResourceAudioSource before = Sources(streamed)[0];
  Audio::Func_Play(streamed, 1, 2, false, 3);
  const Audio::ResourceAudioSource& after = Sources(streamed)[0];
  EXPECT_FLOAT_EQ(after.mSource->Base().getPitch(), 2.f);
  EXPECT_FALSE(dynamic_cast<sf::Music&>(after.mSource->Base()).getLoop());
  EXPECT_EQ(after.mFade, before.mFade);
  EXPECT_EQ(after.mState, before.mState);
  EXPECT_FLOAT_EQ(after.mSource->Base().getVolume(), 50.f);
}

TEST_F(AudioPlayback, FadesRunOnFrameTimeAndANegativeOneNeverRuns) {
  TAV::StrongPtr<Root::Audio> resource = Loaded();
  SetGlobal("tone", TAV::StaticCast<TAV::Abstract>(resource), Root::Audio::sType.lock());
  ASSERT_EQ(Try("Audio.Play(tone, 1, 1)"), "");
  EXPECT_TRUE(dynamic_cast<sf::Sound&>(Sources(resource)[0].mSource->Base()).getLoop());
  Audio::Func_Play(resource, 1, 1, true, 2);
  EXPECT_FLOAT_EQ(VolumeOf(resource, 0), 0.f);
  RunFrame(1.0);
  EXPECT_FLOAT_EQ(VolumeOf(resource, 0), 50.f);
  Audio::Func_Play(resource, 0.8f, 1, true, -1);
  EXPECT_FLOAT_EQ(VolumeOf(resource, 0), 80.f);
  Audio::Func_Pause(resource, -1, false);
  EXPECT_EQ(Sources(resource)[0].mState, State::E_Pause);
  Audio::Func_Stop(resource, -1, false);
  EXPECT_EQ(Sources(resource)[0].mState, State::E_Stop);
  RunFrame(1.0);
  RunFrame(1.0);
  EXPECT_EQ(StatusOf(resource, 0), Status::Playing);
}

// A fade counts the steady time since its last step, whatever the frames'
// length and however seldom the format's tick comes by its interval: a fade
// of two seconds, in or out, is half way after one second and ends at two,
// within a frame, at 1, 7 and 50 ms a frame.
TEST_F(AudioPlayback, AFadeKeepsToTheClockAtEveryFrameRate) {
  for (const double frame : {0.001, 0.007, 0.050}) {
    for (const bool in : {true, false}) {
      const std::string what = std::string(in ? "in" : "out") + ", frames of " + std::to_string(frame) + " s";
      TAV::StrongPtr<Root::Audio> resource = Loaded();
      Audio::Func_Play(resource, 1, 1, true, in ? 2 : 0);
      if (!in) Audio::Func_Stop(resource, 2, false);
      const int64_t start = mNow;
      const auto elapsed = [&] { return static_cast<double>(mNow - start) / 1e9; };
      while (elapsed() < 1.0) RunFrame(frame);
      EXPECT_NEAR(VolumeOf(resource, 0), 50.0, 50.0 * (elapsed() - 1.0 + frame) + 0.01) << what;
      const auto ended = [&] {
        return in ? !Sources(resource)[0].mFade.Func_Valid() : StatusOf(resource, 0) == Status::Stopped;
      };
      while (!ended() && elapsed() < 3.0) RunFrame(frame);
      EXPECT_NEAR(elapsed(), 2.0, frame + 1e-6) << what;
      EXPECT_FLOAT_EQ(VolumeOf(resource, 0), in ? 100.f : 0.f) << what;
    }
  }
}

TEST_F(AudioPlayback, PauseResumeAndStopWalkTheSourcesInOrder) {
  TAV::StrongPtr<Root::Audio> resource = Loaded(false, true);
  Audio::Func_Play(resource, 0.6f, 1, true, 0);
  Audio::Func_Play(resource, 0.6f, 1, true, 0);
  Audio::Func_Pause(resource, 0, false);
  EXPECT_EQ(StatusOf(resource, 0), Status::Paused);
  EXPECT_EQ(StatusOf(resource, 1), Status::Playing);
  // A faded pause, then a resume without fade: back to the volume before.
  Audio::Func_Pause(resource, 1, false);
  RunFrame(0.5);
  EXPECT_FLOAT_EQ(VolumeOf(resource, 1), 30.f);
  EXPECT_EQ(StatusOf(resource, 1), Status::Playing);
  RunFrame(0.5);
  EXPECT_EQ(StatusOf(resource, 1), Status::Paused);
  Audio::Func_Resume(resource, 0, true);
  EXPECT_EQ(StatusOf(resource, 1), Status::Playing);
  EXPECT_FLOAT_EQ(VolumeOf(resource, 1), 60.f);
  // A faded stop plays on and stops at its end.
  Audio::Func_Stop(resource, 1, false);
  RunFrame(0.5);
  EXPECT_EQ(StatusOf(resource, 0), Status::Playing);
  RunFrame(0.5);
  EXPECT_EQ(StatusOf(resource, 0), Status::Stopped);
  // The first is stopped: a stop without AllSources takes the paused second.
  Audio::Func_Pause(resource, 0, false);
  EXPECT_EQ(StatusOf(resource, 1), Status::Paused);
  Audio::Func_Stop(resource, 0, false);
  EXPECT_EQ(StatusOf(resource, 1), Status::Stopped);
}

TEST_F(AudioPlayback, SeekMovesEverySourceAndGetSeekAnswersTheFirst) {
  TAV::StrongPtr<Root::Audio> resource = Loaded(false, true);
  tavtest::LogCapture log;
  EXPECT_EQ(Audio::Func_GetSeek(resource).m_Value, 0);
  EXPECT_EQ(Audio::Func_GetSeek({}).m_Value, 0);
  EXPECT_EQ(log.Count(), 0u);
  for (int i = 0; i < 3; ++i) Audio::Func_Play(resource, 1, 1, true, 0);
  Audio::Func_Pause(resource, 0, true);
  Audio::Func_Seek(resource, Root::Time(0.5));
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(Sources(resource)[i].mSource->Offset().asSeconds(), 0.5, 0.01);
  EXPECT_NEAR(Audio::Func_GetSeek(resource).GetTotal(Root::Time::kSeconds), 0.5, 0.01);
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Multiple sources for retrieving seek."));
}

// The sound device refuses an offset before the start or past the end of a
// sound (SFML then wrote "An internal OpenAL call failed ..." to the
// terminal and the source stayed where it was): a seek is clamped to the
// sound, for a buffered source and a streamed one alike.
TEST_F(AudioPlayback, SeeksOutsideTheSoundAreClampedToIt) {
  const TAV::StrongPtr<Root::Audio> resources[] = {Loaded(false), Loaded(true)};
  tavtest::LogCapture log;
  testing::internal::CaptureStderr();
  for (const TAV::StrongPtr<Root::Audio>& resource : resources) {
    Audio::Func_Play(resource, 1, 1, false, 0);
    Audio::Func_Pause(resource, 0, false);
    SCOPED_TRACE(resource->m_Streaming ? "streamed" : "buffered");
    struct Case {
      double seek;
      double offset;
    };
    for (const Case& c :
         {Case{0.5, 0.5}, Case{-1, 0}, Case{0.25, 0.25}, Case{5, 1}, Case{0.5, 0.5}, Case{1, 1}, Case{-0.000001, 0}}) {
      SCOPED_TRACE(c.seek);
      Audio::Func_Seek(resource, Root::Time(c.seek));
      EXPECT_NEAR(Sources(resource)[0].mSource->Offset().asSeconds(), c.offset, 0.01);
      EXPECT_EQ(StatusOf(resource, 0), Status::Paused);
    }
  }
  EXPECT_EQ(log.Count(), 0u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// What SFML writes to its error stream goes to the log, not the terminal:
// the reason of a refused import as detail (Verbose) before the import's
// Error, anything else at Warning; a message of another thread (SFML's
// streaming thread) in the next frame, on the GUI thread.
TEST_F(AudioPlayback, TheLibrarysMessagesGoToTheLogAndNotToTheTerminal) {
  TAV::StrongPtr<Root::Audio> ticking = Loaded();
  tavtest::LogCapture log;
  testing::internal::CaptureStderr();
  for (bool streaming : {false, true}) {
    TAV::StrongPtr<Root::Audio> noise = MemoryAudio(std::string(3000, 'x'), streaming);
    TAV::StrongPtr<Audio::RFAudio> format = Audio::RFAudio::Func__New();
    format->m_Resource = TAV::StrongPtr<Root::Resource>(noise);
    EXPECT_EQ(format->Func_Import(noise->m_Formats[0]), 0);
  }
  const std::vector<Root::LogEntry> entries = log.Entries();
  ASSERT_EQ(entries.size(), 4u);
  for (size_t i = 0; i < 4; i += 2) {
    EXPECT_EQ(entries[i].Level, TAV::Level::Verbose);
    EXPECT_EQ(entries[i].Message, "Failed to open sound file from stream (format not supported)");
    EXPECT_EQ(entries[i + 1].Level, TAV::Level::Error);
    EXPECT_EQ(entries[i + 1].Message, "Could not load audio from memory of size: 3000");
  }
  // A message of several lines, as SFML writes a failed OpenAL call, is one entry.
  sf::err() << "A failure outside an import (" << 42 << ")."
            << "\nExpression:\n   the call\n"
            << std::endl;
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "A failure outside an import (42). Expression: the call"));
  std::thread([] { sf::err() << "A failure on another thread" << std::endl; }).join();
  EXPECT_FALSE(log.Contains("another thread"));
  RunFrame(0.1);
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "A failure on another thread"));
  EXPECT_EQ(log.Count(), 6u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), KitEcho(log));
}

TEST_F(AudioPlayback, PluginStopStopsOnlyTheCurrentHostsSourcesAndPluginEndEvery) {
  TAV::StrongPtr<Root::Audio> earlier = Loaded();
  TAV::StrongPtr<Root::Audio> current = Loaded();
  TAV::StrongPtr<Root::Audio> paused = Loaded();
  TAV::StrongPtr<Root::Audio> gone = Loaded();
  Audio::Func_Play(earlier, 1, 1, true, 0);
  Audio::Func_Play(current, 1, 1, true, 0);
  Audio::Func_Play(paused, 1, 1, true, 0);
  Audio::Func_Pause(paused, 0, false);
  // A host made at the address of a gone one is another host.
  Audio::Func_Play(gone, 1, 1, true, 0);
  Sources(gone)[0].mOwnerEngine.lifetime = std::weak_ptr<const int>();
  TAV::Engine* host = TAV::gEngine;
  TAV::gEngine = new TAV::Engine();
  Sources(earlier)[0].mOwnerEngine = Audio::OwnerEngine::Current();
  delete TAV::gEngine;
  TAV::gEngine = host;
  Audio::Func_PluginStop();
  EXPECT_EQ(StatusOf(earlier, 0), Status::Playing);
  EXPECT_EQ(StatusOf(gone, 0), Status::Playing);
  EXPECT_EQ(StatusOf(current, 0), Status::Stopped);
  EXPECT_EQ(StatusOf(paused, 0), Status::Stopped);
  // An expired format in the list is passed over.
  TAV::StrongPtr<Root::Audio> dropped = Loaded();
  Audio::RFAudio::s_Audios.push_back(TAV::WeakPtr<Audio::RFAudio>());
  Audio::Func_Play(dropped, 1, 1, true, 0);
  Audio::Func_Pause(dropped, 0, false);
  Audio::Func_PluginEnd();
  EXPECT_EQ(StatusOf(earlier, 0), Status::Stopped);
  EXPECT_EQ(StatusOf(gone, 0), Status::Stopped);
  EXPECT_EQ(StatusOf(dropped, 0), Status::Stopped);
}

// The end step at shut-down closes every SFML sound, stream and buffer, those
// that copies share too, and with them the sound device (SFML destroys
// OpenAL's context when its last object goes): formats still held at exit
// leave no open device nor running stream thread to OpenAL's own clean-up.
// A frame after it passes over the closed sources.
TEST_F(AudioPlayback, TheEndStepClosesEverySoundAndTheDevice) {
  using CurrentContext = void* (*)();
  const auto currentContext = reinterpret_cast<CurrentContext>(dlsym(RTLD_DEFAULT, "alcGetCurrentContext"));
  ASSERT_NE(currentContext, nullptr);
  TAV::StrongPtr<Root::Audio> buffered = Loaded();
  TAV::StrongPtr<Root::Audio> streamed = Loaded(true);
  Audio::Func_Play(buffered, 1, 1, true, 0);
  Audio::Func_Play(streamed, 1, 1, true, 2);
  const TAV::StrongPtr<Audio::RFAudio> formats[] = {Format(buffered), Format(streamed), Format(buffered)->Func__Clone(),
                                                    Format(streamed)->Func__Clone()};
  EXPECT_EQ(StatusOf(streamed, 0), Status::Playing);
  EXPECT_NE(currentContext(), nullptr);
  Audio::End();
  EXPECT_EQ(currentContext(), nullptr);
  for (const TAV::StrongPtr<Audio::RFAudio>& format : formats) {
    EXPECT_FALSE(format->mBuffer);
    for (const Audio::ResourceAudioSource& entry : format->mSources) {
      EXPECT_TRUE(entry.mSource->Closed());
      EXPECT_EQ(entry.mSource->Status(), Status::Stopped);
      EXPECT_EQ(entry.mSource->Offset().asMicroseconds(), 0);
      EXPECT_EQ(entry.mSource->Duration().asMicroseconds(), 0);
    }
  }
  RunFrame(0.5);
}

}  // namespace
