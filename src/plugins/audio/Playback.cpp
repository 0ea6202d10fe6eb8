// The six playback functions and the plug-in's entry points.
#include "base/Log.h"
#include "plugins/audio/Audio.h"
#include "plugins/audio/LibraryErrors.h"
#include "plugins/audio/RFAudio.h"
#include "plugins/root/resource/WaitForFormat.h"

namespace Audio {

namespace {

using State = Enum_ResourceAudioSourceState;
using Status = sf::SoundSource::Status;

// Callers test the result, which is null for a null resource.
TAV::StrongPtr<RFAudio> AudioFormatOf(const TAV::StrongPtr<Root::Audio>& resource) {
  if (!resource) return {};
  return TAV::DynamicCast<RFAudio>(resource->Func_FindFormat(RFAudio::sType.lock()));
}

// Runs the task on the format once the resource has loaded, on the resource
// as last resolved.
void WhenAudioReady(const char* file, TAV::StrongPtr<Root::Audio> resource,
                    std::function<void(Root::Audio&, RFAudio&)> task) {
  TAV::WaitForResourceFormat<RFAudio>(file, 2, std::move(resource), true,
                                      [task = std::move(task)](const TAV::StrongPtr<Root::Audio>& now) {
                                        // Looked up when the task is due; if the resource has no
                                        // such format by then, the task is dropped.
                                        if (TAV::StrongPtr<RFAudio> format = AudioFormatOf(now)) task(*now, *format);
                                      });
}

// Opens another stream on the resource's data for an overlapping play.
std::shared_ptr<SoundSource> OpenAnotherStream(Root::Audio& resource) {
  SoundInput input;
  String failure;
  auto memory = TAV::DynamicCast<Root::RFMemoryFiles>(resource.Func_FindFormat(Root::RFMemoryFiles::sType.lock()));
  auto files = TAV::DynamicCast<Root::RFFilenames>(resource.Func_FindFormat(Root::RFFilenames::sType.lock()));
  // Memory files win over file names, and just the first file of either is used.
  if (memory && !memory->m_Files.empty()) {
    input.bytes = std::make_shared<const std::string>(memory->m_Files[0].m_Stream.Get_Data());
    failure = "Could not repeatedly load audio from memory of size: " + std::to_string(input.bytes->size());
  } else if (files && !files->m_Files.empty()) {
    input.path = files->m_Files[0].Get_AbsolutePath();
    failure = "Could not repeatedly load audio file: " + input.path;
  } else {
    // With no data the caller still gets a source object, not null, since PlayTask dereferences
    // the result untested.
    return std::make_shared<SoundSource>(SoundInput{});
  }
  // A failure is logged below: what SFML says about it is detail.
  LibraryErrorGathering library;
  auto source = std::make_shared<SoundSource>(input);
  // Released before the Error entry, so that SFML's own words stand ahead of it in the log.
  library.Release(source->Opened() ? TAV::Level::Warning : TAV::Level::Verbose);
  if (!source->Opened()) TAV::Log(0, TAV::Level::Error, failure);
  return source;
}

// Factors become SFML's 0 to 100 scale: a volume of 0.5 with a fade of 2 seconds starts at 0 and
// climbs to 50 as the tick steps it; with no fade it is 50 at once. The state returns to Play so
// that an earlier pause or stop does not take effect when this fade ends.
void StartFade(RFAudio& format, ResourceAudioSource& entry, float volume, float fadeTime) {
  format.SetFade(entry, Root::Tween(0.f, volume, fadeTime));
  entry.mState = State::E_Play;
  entry.mSource->Base().setVolume(fadeTime > 0 ? 0.f : volume * 100.f);
}

void PlayTask(Root::Audio& resource, RFAudio& format, float volume, float pitch, bool loop, float fadeTime) {
  ResourceAudioSource* chosen = nullptr;
  if (resource.m_Overlapping) {
    // A paused source counts as free too. If all are playing, chosen stays null and a new entry is
    // added below.
    for (ResourceAudioSource& entry : format.mSources)
      if (entry.mSource && entry.mSource->Status() != Status::Playing) {
        chosen = &entry;
        break;
      }
  } else if (!format.mSources.empty()) {
    chosen = &format.mSources[0];
  }
  if (resource.m_Streaming) {
    if (!chosen || !chosen->mSource) {
      ResourceAudioSource entry;
      entry.mSource = OpenAnotherStream(resource);
      format.mSources.push_back(entry);
      // Taken from the array after the push: the array holds a copy of entry, and growing may move
      // its elements.
      chosen = &format.mSources[format.mSources.size() - 1];
    }
    chosen->mSource->Base().setPitch(pitch);
    chosen->mSource->SetLoop(loop);
    // A playing stream keeps its fade and volume; a buffered sound below starts its fade over in
    // any case.
    if (chosen->mSource->Status() != Status::Playing) StartFade(format, *chosen, volume, fadeTime);
  } else {
    if (!format.mBuffer) return;
    if (!chosen || !chosen->mSource) {
      ResourceAudioSource entry;
      entry.mSource = std::make_shared<SoundSource>(format.mBuffer);
      format.mSources.push_back(entry);
      chosen = &format.mSources[format.mSources.size() - 1];
    }
    StartFade(format, *chosen, volume, fadeTime);
    chosen->mSource->Base().setPitch(pitch);
    chosen->mSource->SetLoop(loop);
  }
  chosen->mSource->Base().play();
  // The last play decides the owner, which Func_PluginStop goes by: a source replayed under
  // another script host passes to that host.
  chosen->mOwnerEngine = OwnerEngine::Current();
}

// Pause, Resume and Stop: the first entry whose source's status `takes`
// (every one with allSources) gets its new fade and state; `act` runs on it
// and its format.
template <class Takes, class Act>
void WalkSources(const TAV::StrongPtr<Root::Audio>& resource, bool allSources, Takes takes, Act act) {
  TAV::StrongPtr<RFAudio> format = AudioFormatOf(resource);
  if (!format) return;
  for (ResourceAudioSource& entry : format->mSources) {
    // Skipped entries do not use up the turn. With sources stopped, playing, playing and
    // allSources false, a Pause passes the first, takes the second and leaves the third.
    if (!entry.mSource || !takes(entry.mSource->Status())) continue;
    act(*format, entry);
    if (!allSources) break;
  }
}

// Pause and Stop: the fade runs from the current value down to 0 and the
// state says what happens at its end; a fade of exactly 0 ends it at once.
template <class Takes, class Now>
void FadeOut(const TAV::StrongPtr<Root::Audio>& resource, float fadeTime, bool allSources, Takes takes, State state,
             Now now) {
  WalkSources(resource, allSources, takes, [&](RFAudio& format, ResourceAudioSource& entry) {
    // Starting at the present value avoids a jump: a fade-in caught at 0.3 goes from 0.3 to 0. The
    // start also stays in the tween, where Func_Resume finds the volume to return to.
    format.SetFade(entry, Root::Tween(entry.mFade.Get_Value(), 0.f, fadeTime));
    entry.mState = state;
    if (fadeTime == 0) now(entry.mSource->Base());
  });
}

// The walks of the stop functions over every listed format.
template <class Stops> void StopListed(Stops stops) {
  for (const TAV::WeakPtr<RFAudio>& weak : RFAudio::s_Audios) {
    TAV::StrongPtr<RFAudio> format = weak.lock();
    if (!format) continue;
    for (ResourceAudioSource& entry : format->mSources)
      if (entry.mSource && entry.mSource->Status() != Status::Stopped && stops(entry)) entry.mSource->Base().stop();
  }
}

}  // namespace

void Func_PluginStart(TAV::StrongPtr<Root::Config>) {}

void Func_PluginStop() {
  StopListed([](const ResourceAudioSource& entry) { return entry.mOwnerEngine.IsCurrent(); });
}

void Func_PluginEnd() {
  StopListed([](const ResourceAudioSource&) { return true; });
}

void Func_Play(TAV::StrongPtr<Root::Audio> resource, float volume, float pitch, bool loop, float fadeTime) {
  // Captured by value: the task may run in a later frame, after this call has returned.
  WhenAudioReady("code/api/audio/audio/method_play", std::move(resource),
                 [=](Root::Audio& now, RFAudio& format) { PlayTask(now, format, volume, pitch, loop, fadeTime); });
}

void Func_Pause(TAV::StrongPtr<Root::Audio> resource, float fadeTime, bool allSources) {
  FadeOut(
      resource, fadeTime, allSources, [](Status status) { return status == Status::Playing; }, State::E_Pause,
      [](sf::SoundSource& source) { source.pause(); });
}

void Func_Stop(TAV::StrongPtr<Root::Audio> resource, float fadeTime, bool allSources) {
  // A paused source qualifies as well; its fade is stepped like any other and the tick then stops
  // it.
  FadeOut(
      resource, fadeTime, allSources, [](Status status) { return status != Status::Stopped; }, State::E_Stop,
      [](sf::SoundSource& source) { source.stop(); });
}

void Func_Resume(TAV::StrongPtr<Root::Audio> resource, float fadeTime, bool allSources) {
  WalkSources(
      resource, allSources, [](Status status) { return status == Status::Paused; },
      [&](RFAudio& format, ResourceAudioSource& entry) {
        // m_Start is the value at which the pause began: paused at 0.8, the old tween ran from 0.8
        // to 0 and the new one runs from 0 back to 0.8.
        format.SetFade(entry, Root::Tween(entry.mFade.Get_Value(), entry.mFade.m_Start, fadeTime));
        // Otherwise the state would still be E_Pause and the tick would pause the source again
        // after the fade-in.
        entry.mState = State::E_Play;
        if (fadeTime == 0) entry.mSource->Base().setVolume(entry.mFade.Get_Value() * 100.f);
        entry.mSource->Base().play();
      });
}

void Func_Seek(TAV::StrongPtr<Root::Audio> resource, const Root::Time& time) {
  // Converted before the wait: time is a reference that may be gone when the task runs, while the
  // offset is captured by value.
  const sf::Time offset = sf::microseconds(static_cast<sf::Int64>(time.Get_TotalMicroseconds()));
  WhenAudioReady("code/api/audio/audio/method_seek", std::move(resource), [offset](Root::Audio&, RFAudio& format) {
    for (ResourceAudioSource& entry : format.mSources)
      if (entry.mSource) entry.mSource->SetOffset(offset);
  });
}

Root::Time Func_GetSeek(TAV::StrongPtr<Root::Audio> resource) {
  TAV::StrongPtr<RFAudio> format = AudioFormatOf(resource);
  if (!format) return Root::Time();
  if (format->mSources.size() > 1) TAV::Log(0, TAV::Level::Warning, "Multiple sources for retrieving seek.");
  for (ResourceAudioSource& entry : format->mSources) {
    if (!entry.mSource) continue;
    // The precision is a float's: 1,500,000 microseconds give exactly 1.5 seconds, but around 100
    // seconds neighbouring values lie some 8 microseconds apart.
    const float seconds = static_cast<float>(entry.mSource->Offset().asMicroseconds()) / 1000000.f;
    return Root::Time(static_cast<double>(seconds));
  }
  return Root::Time();
}

}  // namespace Audio
