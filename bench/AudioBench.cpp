// The Audio plug-in's cost as the number of formats grows, on OpenAL Soft's
// silent output. Import and destroy: 1,000 and 10,000 formats of a short
// sound (a tenth of a second, one memory file each) converted into and
// released in creation order; each format joins and leaves Audios and the
// tick list. The frame step: the per-frame step as a live process runs it
// (the real clock at the default tick interval) with 1,000 and 10,000 idle
// imported formats, less an empty frame step measured in the same run, in
// the thread's processor time (the frame's sleep is no cost). A tick is due
// once per tick interval, not in every frame: a short frame (1,000 formats)
// calls a few of them, a long one (10,000) all, so the step is measured over
// whole rounds of the formats' ticks (a tick registered with them, due with
// them, counts the rounds) and given per format and round. Printed: the time
// per format of 10,000 over that of 1,000 (1.0 for a cost that grows with
// the number alone).
#include <time.h>

#include <SFML/Audio/OutputSoundFile.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "BenchAllocator.h"
#include "BenchRegistry.h"
#include "engine/start/StartUp.h"
#include "model/callback/Callback.h"
#include "model/system/SystemInfo.h"
#include "plugins/audio/RFAudio.h"
#include "plugins/audio/Registration.h"
#include "plugins/root/registration/Registration.h"
#include "plugins/root/resource/Audio.h"

namespace {

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The best (least) of three runs.
double Best(const std::function<double()>& run) {
  double best = run();
  for (int i = 0; i < 2; ++i) best = std::min(best, run());
  return best;
}

std::string ShortTone() {
  const unsigned rate = 22050;
  std::vector<sf::Int16> samples(rate / 10);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<sf::Int16>(8000 * std::sin(2 * M_PI * 440.0 * double(i) / rate));
  const std::string path = (std::filesystem::temp_directory_path() / "tav_audio_bench.wav").string();
  {
    sf::OutputSoundFile file;
    file.openFromFile(path, rate, 1);
    file.write(samples.data(), samples.size());
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::filesystem::remove(path);
  return bytes;
}

TAV::StrongPtr<Root::Audio> ToneResource(const std::string& bytes) {
  TAV::StrongPtr<Root::Audio> resource = Root::Audio::Func__New();
  TAV::StrongPtr<Root::RFMemoryFiles> memory = Root::RFMemoryFiles::Func__New();
  Root::ResourceMemoryFile file;
  file.m_Path = "tone.wav";
  file.m_Stream.Set_Data(bytes);
  memory->m_Files.push_back(file);
  resource->Func__Add_Formats(TAV::StaticCast<Root::ResourceFormat>(memory));
  return resource;
}

std::vector<TAV::StrongPtr<Root::Audio>> Imported(const std::string& bytes, int count) {
  std::vector<TAV::StrongPtr<Root::Audio>> resources;
  resources.reserve(count);
  for (int i = 0; i < count; ++i) {
    resources.push_back(ToneResource(bytes));
    resources.back()->Func_ConvertFormat(Audio::RFAudio::sType.lock(), true);
  }
  return resources;
}

double ImportAndDestroy(const std::string& bytes, int count) {
  const double start = ThreadSeconds();
  {
    std::vector<TAV::StrongPtr<Root::Audio>> resources = Imported(bytes, count);
    if (Audio::RFAudio::s_Audios.size() != count) std::abort();
    for (TAV::StrongPtr<Root::Audio>& resource : resources) resource = {};
  }
  if (!Audio::RFAudio::s_Audios.empty()) std::abort();
  return ThreadSeconds() - start;
}

// The processor time of `frames` live frames.
double Frames(int frames) {
  const double start = ThreadSeconds();
  for (int i = 0; i < frames; ++i) Root::SystemInfo::Tick();
  return ThreadSeconds() - start;
}

// A tick that counts the frames it was due in.
class RoundCounter : public Root::CCallback {
 public:
  void CallVoid() override { ++mRounds; }
  int mRounds = 0;
};

// The processor time of `rounds` rounds of the ticks registered since the
// last frame, less the empty frame step of each frame run, per round.
double Rounds(int rounds, double emptyFrame) {
  TAV::StrongPtr<RoundCounter> counter = TAV::NewPtr<RoundCounter>();
  Root::SystemInfo::Func_RegisterTick(
      Root::Callback(TAV::StaticCast<Root::CCallback>(counter), Root::Callback::NativeCall::CallVoid));
  int frames = 0;
  const double start = ThreadSeconds();
  while (counter->mRounds < rounds) {
    Root::SystemInfo::Tick();
    ++frames;
  }
  const double spent = ThreadSeconds() - start;
  Root::SystemInfo::Func_UnregisterTicks(counter.Ptr());
  return (spent - frames * emptyFrame) / rounds;
}

}  // namespace

int main() {
  setenv("ALSOFT_DRIVERS", "null", 1);
  tavbench::ReadDescriptions({TAV_API_DIR "/Root.xml", TAV_API_DIR "/Audio.xml"});
  Root::Preregister();
  Root::Register();
  Audio::Preregister();
  Audio::Register();
  TAV::ProcessResourceFormats();
  const std::string bytes = ShortTone();

  const double import1k = Best([&] { return ImportAndDestroy(bytes, 1000); }) / 1000;
  const double import10k = Best([&] { return ImportAndDestroy(bytes, 10000); }) / 10000;
  std::printf("Audio formats, import and destroy: %.2f us per format of 1,000, %.2f us of 10,000\n", import1k * 1e6,
              import10k * 1e6);
  std::printf("Audio formats, import and destroy, 10,000 against 1,000, per format: %.2f (target at most 2)\n",
              import10k / import1k);

  constexpr int kFrames = 200;
  Root::SystemInfo::Tick();
  const double empty = Best([] { return Frames(kFrames); }) / kFrames;
  double perFormat[2] = {};
  const int counts[2] = {1000, 10000};
  constexpr int kRounds = 50;
  for (int i = 0; i < 2; ++i) {
    // The counter joins the formats before their first frame, so that it is
    // due in the same frames as they are.
    std::vector<TAV::StrongPtr<Root::Audio>> idle;
    perFormat[i] = Best([&] {
                     idle = Imported(bytes, counts[i]);
                     const double perRound = Rounds(kRounds, empty);
                     idle.clear();
                     return perRound;
                   }) /
                   counts[i];
  }
  std::printf("Audio frame step: empty %.2f us; per idle format and round of its tick %.3f us of 1,000, %.3f us of "
              "10,000\n",
              empty * 1e6, perFormat[0] * 1e6, perFormat[1] * 1e6);
  std::printf("Audio frame step, 10,000 idle formats against 1,000, per format: %.2f (target at most 1.5)\n",
              perFormat[1] / perFormat[0]);
  Root::ResourceFormat::s_ResourceFormats.clear();
  return 0;
}
