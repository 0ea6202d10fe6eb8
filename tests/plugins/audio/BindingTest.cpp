// The Audio plug-in's registration and its script bindings: the table's
// rows against the description, the entries against their nodes, and the
// wrappers from Lua.
#include <gtest/gtest.h>

#include <set>

#include "AudioHost.h"
#include "base/Log.h"
#include "bind/PluginRegistrar.h"
#include "kit/ArityCheck.h"
#include "kit/LogCapture.h"
#include "model/api/APINode.h"

namespace tavtest {
namespace {

// Checks the plug-in's script surface from two sides. The first test walks the registration table
// and compares it with the API description and the binding entries; the others run Lua lines
// through Try, which returns the error text, or an empty string when the line succeeds. Scripts
// reach native objects through globals that SetGlobal fills beforehand, and the results are then
// read from the native side, in the format's sources or in the captured log.
class AudioBinding : public AudioHost {};

TEST_F(AudioBinding, TheTableHoldsAndMarksTheDescribedNodesAndEveryEntryAgrees) {
  const TAV::RegistrationTable* table = Audio::Registrar().CurrentTable();
  ASSERT_TRUE(table);
  std::set<std::string> held, accessors;
  // A row without code is passed over, as is one whose code contains 'C' or 'R'. The rest have to
  // name a described node and are split by 'h' into held rows and accessors, and the node's
  // registered flag must be set for exactly the held ones.
  for (const TAV::RegistrationRow& row : table->Rows()) {
    if (!row.code) continue;
    const std::string code = row.code;
    if (code.find('C') != std::string::npos || code.find('R') != std::string::npos) continue;
    TAV::StrongPtr<Root::APINode> node = mAPI->Find(row.name);
    ASSERT_TRUE(node) << row.name;
    const bool isHeld = code.find('h') != std::string::npos;
    (isHeld ? held : accessors).insert(row.name);
    EXPECT_EQ(node->Has(Root::Enum_APINodeGeneratedFlags::E_registered), isHeld) << row.name;
  }
  EXPECT_EQ(held.size(), 23u);
  EXPECT_EQ(accessors.size(), 13u);
  EXPECT_TRUE(accessors.contains("Audio.RFAudio._GetAt_Audios"));
  EXPECT_TRUE(held.contains("Audio.ResourceAudioSourceState"));
  const std::span<const TAV::BindingEntry> entries = Audio::Registrar().Entries();
  // Both helpers return a list of problems, so comparing with an empty vector prints the offending
  // ones when the test fails.
  EXPECT_EQ(ArityProblems(entries), std::vector<std::string>());
  EXPECT_EQ(GeneratedNodeProblems(table->Rows(), entries), std::vector<std::string>());
  EXPECT_TRUE(Audio::g_function_Audio_RFAudio_Tick);
  std::vector<std::string> names(Audio::EnumNames_ResourceAudioSourceState.begin(),
                                 Audio::EnumNames_ResourceAudioSourceState.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Play", "Pause", "Stop"}));
}

TEST_F(AudioBinding, WrongCallsRaiseTheirErrors) {
  TAV::StrongPtr<Root::Audio> resource = MemoryAudio(ReadBytes(WriteTone("tone.wav")));
  SetGlobal("tone", TAV::StaticCast<TAV::Abstract>(resource), Root::Audio::sType.lock());
  EXPECT_EQ(Try("Audio.Play()"), "Function 'Audio::Play' expected 1 to 5 arguments, but 0 was provided.");
  EXPECT_EQ(Try("Audio.Play(tone, 1, 1, 1, 0, 6)"),
            "Function 'Audio::Play' expected 1 to 5 arguments, but 6 was provided.");
  EXPECT_EQ(Try("Audio.Pause()"), "Function 'Audio::Pause' expected 1 to 3 arguments, but 0 was provided.");
  // The bare number 5 is refused as a position, while the next line passes a Root.Time object and
  // succeeds.
  EXPECT_NE(Try("Audio.Seek(tone, 5)"), "");
  EXPECT_EQ(Try("Audio.Seek(tone, Root.Time._New())"), "");
}

TEST_F(AudioBinding, ScriptsPassBooleansAndGetCallbacksForTheStartAndTheTick) {
  TAV::StrongPtr<Root::Audio> resource = MemoryAudio(ReadBytes(WriteTone("tone.wav")), false, true);
  TAV::StrongPtr<Audio::RFAudio> format = Format(resource);
  ASSERT_TRUE(format);
  SetGlobal("tone", TAV::StaticCast<TAV::Abstract>(resource), Root::Audio::sType.lock());
  SetGlobal("format", TAV::StaticCast<TAV::Abstract>(format), Audio::RFAudio::sType.lock());
  // A Lua boolean reads as the frame's booleans do: true is 1.
  ASSERT_EQ(Try("Audio.Play(tone, 1, 1, false)"), "");
  ASSERT_EQ(Try("Audio.Play(tone, 1, 1, true)"), "");
  ASSERT_EQ(format->mSources.size(), 2u);
  // These casts are to references, so a source that is not an sf::Sound would throw std::bad_cast.
  // The resource is imported buffered, which gives such sources; index 0 belongs to the first
  // Play, without looping, and index 1 to the second, with it.
  EXPECT_FALSE(dynamic_cast<sf::Sound&>(format->mSources[0].mSource->Base()).getLoop());
  EXPECT_TRUE(dynamic_cast<sf::Sound&>(format->mSources[1].mSource->Base()).getLoop());
  ASSERT_EQ(Try("Audio.Pause(tone, 0, true)"), "");
  EXPECT_EQ(format->mSources[1].mSource->Status(), sf::SoundSource::Paused);
  // The callback makers answer a callback, and start or step nothing.
  ASSERT_EQ(Try("Audio.Resume(tone, 0, 1)"), "");
  ASSERT_EQ(Try("Audio.Pause(tone, 2, 1)"), "");
  EXPECT_EQ(Try("local c = Audio.PluginStart(Root.Config._New()) assert(c ~= nil)"), "");
  EXPECT_EQ(Try("local c = Audio.RFAudio.Tick(format) assert(c ~= nil)"), "");
  // No frame has run since the last Pause, so the fade still stands at 0 and source 0 still plays.
  // Making the Tick callback above must not have advanced either.
  EXPECT_EQ(format->mSources[0].mFade.m_TimeCurrent, 0.f);
  EXPECT_EQ(format->mSources[0].mSource->Status(), sf::SoundSource::Playing);
}

TEST_F(AudioBinding, TheListOfFormatsFromScripts) {
  TAV::StrongPtr<Root::Audio> resource = MemoryAudio(ReadBytes(WriteTone("tone.wav")));
  ASSERT_TRUE(Format(resource));
  LogCapture log;
  EXPECT_EQ(Try("assert(Audio.RFAudio._Size_Audios() == 1)"), "");
  EXPECT_EQ(Try("assert(Audio.RFAudio._GetAt_Audios(0) ~= nil)"), "");
  // The returned text is not looked at here; the refusal is read from the log. The index is
  // reported as an unsigned 32-bit number, so -1 appears as 2^32 - 1 = 4294967295.
  Try("Audio.RFAudio._GetAt_Audios(1)");
  Try("Audio.RFAudio._GetAt_Audios(-1)");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid 'Audio::RFAudio' array index: 1, size: 1"));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid 'Audio::RFAudio' array index: 4294967295, size: 1"));
  EXPECT_EQ(Try("Audio.RFAudio._Clear_Audios() assert(Audio.RFAudio._Size_Audios() == 0)"), "");
}

}  // namespace
}  // namespace tavtest
