#pragma once
// The Audio plug-in registered after Root as start-up registers it, with
// frames on the fake clock, and the sounds the tests play: tones written
// with SFML's encoder as WAV or Ogg Vorbis, held by Root.Audio resources as
// one memory file or one file name.
#include <SFML/Audio/OutputSoundFile.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/start/StartUp.h"
#include "kit/FakeFrame.h"
#include "kit/PluginHost.h"
#include "model/resource/Resource.h"
#include "plugins/audio/RFAudio.h"
#include "plugins/audio/Registration.h"
#include "plugins/root/resource/Audio.h"

namespace tavtest {

class AudioPlugin : public PluginHost {
 protected:
  AudioPlugin() : PluginHost("", {{"Audio", Audio::Preregister, Audio::Register}}) {}
  void TearDown() override {
    Audio::RFAudio::s_Audios.clear();
    PluginHost::TearDown();
  }
};

class AudioHost : public FakeFrameOver<AudioPlugin> {
 protected:
  void SetUp() override {
    FakeFrameOver<AudioPlugin>::SetUp();
    // The conversion search's prototypes, as start-up makes them.
    TAV::ProcessResourceFormats();
    mFolder = std::filesystem::temp_directory_path() /
              ("tav_audio_" + std::to_string(::getpid()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(mFolder);
  }
  void TearDown() override {
    Root::ResourceFormat::s_ResourceFormats.clear();
    FakeFrameOver<AudioPlugin>::TearDown();
    std::filesystem::remove_all(mFolder);
  }

  // A mono 440 Hz tone of `seconds` at 22050 Hz, written as `name` (its
  // extension picks the encoder); the file's path.
  std::string WriteTone(const std::string& name, double seconds = 1.0) {
    const unsigned rate = 22050;
    std::vector<sf::Int16> samples(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i)
      samples[i] = static_cast<sf::Int16>(8000 * std::sin(2 * M_PI * 440.0 * double(i) / rate));
    const std::string path = (mFolder / name).string();
    sf::OutputSoundFile file;
    EXPECT_TRUE(file.openFromFile(path, rate, 1));
    file.write(samples.data(), samples.size());
    return path;
  }
  static std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // A resource holding the bytes as its one memory file.
  static TAV::StrongPtr<Root::Audio> MemoryAudio(const std::string& bytes, bool streaming = false,
                                                 bool overlapping = false) {
    TAV::StrongPtr<Root::Audio> resource = Root::Audio::Func__New();
    resource->m_Streaming = streaming;
    resource->m_Overlapping = overlapping;
    TAV::StrongPtr<Root::RFMemoryFiles> memory = Root::RFMemoryFiles::Func__New();
    Root::ResourceMemoryFile file;
    file.m_Path = "tone.wav";
    file.m_Stream.Set_Data(bytes);
    memory->m_Files.push_back(file);
    resource->Func__Add_Formats(TAV::StaticCast<Root::ResourceFormat>(memory));
    return resource;
  }
  // A resource naming the files by absolute path.
  static TAV::StrongPtr<Root::Audio> FileAudio(const std::vector<std::string>& paths, bool streaming = false) {
    TAV::StrongPtr<Root::Audio> resource = Root::Audio::Func__New();
    resource->m_Streaming = streaming;
    TAV::StrongPtr<Root::RFFilenames> files = Root::RFFilenames::Func__New();
    for (const std::string& path : paths) {
      Root::ResourceFilename file;
      file.m_Path = path;
      files->m_Files.push_back(file);
    }
    resource->Func__Add_Formats(TAV::StaticCast<Root::ResourceFormat>(files));
    return resource;
  }
  // The resource's audio format, converted into when missing.
  static TAV::StrongPtr<Audio::RFAudio> Format(const TAV::StrongPtr<Root::Audio>& resource) {
    return TAV::DynamicCast<Audio::RFAudio>(resource->Func_ConvertFormat(Audio::RFAudio::sType.lock(), true));
  }
  static size_t Listed(const TAV::StrongPtr<Audio::RFAudio>& format) {
    size_t count = 0;
    for (const TAV::WeakPtr<Audio::RFAudio>& element : Audio::RFAudio::s_Audios)
      count += element.lock() == format ? 1 : 0;
    return count;
  }

  std::filesystem::path mFolder;
};

}  // namespace tavtest
