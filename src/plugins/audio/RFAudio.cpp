/*
 * Loads the sound of an audio resource, steps its fades and lets it go again. An import clears the
 * format first, then decodes into a shared buffer or opens one stream, and enters the format in
 * Audios on success. SetFade starts a fade; Func_Tick moves the volume along it and, at its end,
 * pauses or stops the source as the entry's state says. Separately, a list under a mutex holds
 * every live format from constructor to destructor, through which CloseEverySound reaches them
 * all.
 */
#include "plugins/audio/RFAudio.h"

#include <mutex>
#include <unordered_set>

#include "base/Log.h"
#include "base/Serial.h"
#include "engine/API.h"
#include "engine/lua/Engine.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"
#include "model/callback/Callback.h"
#include "model/system/SystemInfo.h"
#include "platform/sys/Clock.h"
#include "plugins/audio/LibraryErrors.h"
#include "plugins/root/callback/CallbackBuilder.h"
#include "plugins/root/resource/Audio.h"

namespace Audio {

TAV_ENUM_NAMES(ResourceAudioSourceState, AUDIO_RESOURCE_AUDIO_SOURCE_STATE_NAMES);

TAV_DEFINE_MEMBERS(RFAudio, AUDIO_RF_AUDIO_MEMBERS)

namespace {

// The tick's node while a registry runs.
TAV::StrongPtr<Root::APINode> AudioTickNode() {
  // Without a registry the node is withheld, so PostInit and the destructor leave the tick list
  // alone.
  return TAV::gAPI ? g_function_Audio_RFAudio_Tick : TAV::StrongPtr<Root::APINode>();
}

bool AudioIsA(const TAV::StrongPtr<Root::APINode>& type, const TAV::WeakPtr<Root::APINode>& base) {
  const TAV::StrongPtr<Root::APINode> node = base.lock();
  return type && node && type->Func_IsA(node);
}

// Every live format. Never destroyed: formats released by process-wide
// objects at exit still leave it.
struct LiveAudioFormats {
  std::mutex lock;
  // Plain pointers, valid because the destructor takes its own out before the object's memory
  // goes.
  std::unordered_set<RFAudio*> formats;
};

LiveAudioFormats& LiveFormats() {
  static LiveAudioFormats* live = new LiveAudioFormats;
  return *live;
}

void EnlistFormat(RFAudio* format) {
  LiveAudioFormats& live = LiveFormats();
  std::lock_guard<std::mutex> guard(live.lock);
  live.formats.insert(format);
}

}  // namespace

OwnerEngine OwnerEngine::Current() {
  if (!TAV::gEngine) return {};
  return {TAV::gEngine, TAV::gEngine->Lifetime()};
}

// Two empty records compare equal, such as an entry never played and no running host; the first
// two tests turn that case down.
bool OwnerEngine::IsCurrent() const { return engine && !lifetime.expired() && *this == Current(); }

RFAudio::RFAudio() { EnlistFormat(this); }

// Written out because a copy has to enlist itself too; it shares the sources and buffer but is not
// entered in Audios.
RFAudio::RFAudio(const RFAudio& other)
    : TAV::ApiObject<RFAudio, Root::ResourceFormat>(other), mSources(other.mSources), mBuffer(other.mBuffer) {
  EnlistFormat(this);
}

RFAudio::~RFAudio() {
  Clear();
  if (TAV::StrongPtr<Root::APINode> node = AudioTickNode()) Root::SystemInfo::Func_UnregisterTick(node, this);
  LiveAudioFormats& live = LiveFormats();
  // Taken after Clear, so that this format's sources are not released under the lock.
  std::lock_guard<std::mutex> guard(live.lock);
  live.formats.erase(this);
}

void RFAudio::CloseEverySound() {
  LiveAudioFormats& live = LiveFormats();
  // The mutex is not recursive, so nothing done under it may create or destroy a format.
  std::lock_guard<std::mutex> guard(live.lock);
  // The sources first: a sound lets go of its buffer before the buffer goes.
  for (RFAudio* format : live.formats)
    for (ResourceAudioSource& entry : format->mSources)
      if (entry.mSource) entry.mSource->Close();
  for (RFAudio* format : live.formats) format->mBuffer.reset();
}

void RFAudio::PostInit() {
  Root::ResourceFormat::PostInit();
  if (AudioTickNode()) Root::SystemInfo::Func_RegisterTick(Func__Callback_Tick(GetThis()));
}

Root::Callback RFAudio::Func__Callback_Tick(const TAV::StrongPtr<RFAudio>& This) {
  return Root::BuildCallback<&RFAudio::Func_Tick>(g_function_Audio_RFAudio_Tick, This);
}

void RFAudio::Serialize(TAV::Serial* serial) {
  serial->SetThis(*this);
  Root::ResourceFormat::Serialize(serial);
}

// Copies share the sources and the buffer; what the format held before is let go.
void RFAudio::Overwrite(TAV::StrongPtr<TAV::Abstract> other) { TAV::OverwriteFrom(*this, other); }

String RFAudio::Func_FileFilters() { return "Audio Files (*.ogg;*.wav)|*.ogg;*.wav|"; }

bool RFAudio::Func_CanImport(const TAV::StrongPtr<Root::APINode>& format) {
  const TAV::StrongPtr<Root::Resource> resource = m_Resource.lock();
  if (!resource) return false;
  return AudioIsA(resource->GetType().lock(), Root::Audio::sType) &&
         (AudioIsA(format, Root::RFMemoryFiles::sType) || AudioIsA(format, Root::RFFilenames::sType));
}

bool RFAudio::Func_CanExport(const TAV::StrongPtr<Root::APINode>&) { return false; }

int RFAudio::Func_Export(TAV::StrongPtr<Root::ResourceFormat>) { return 0; }

int RFAudio::Func_Import(TAV::StrongPtr<Root::ResourceFormat> source) {
  const TAV::StrongPtr<Root::Audio> resource = TAV::DynamicCast<Root::Audio>(m_Resource.lock());
  if (!resource || !source) return 0;
  // The old sound is gone from here on: a source that does not hold exactly one file returns 0 and
  // leaves the format empty.
  Func_Terminate();
  SoundInput input;
  String failure;
  if (auto* files = dynamic_cast<Root::RFFilenames*>(source.Ptr())) {
    if (files->m_Files.size() != 1) return 0;
    input.path = files->m_Files[0].Get_AbsolutePath();
    failure = "Could not load audio file: " + input.path;
  } else if (auto* memory = dynamic_cast<Root::RFMemoryFiles*>(source.Ptr())) {
    if (memory->m_Files.size() != 1) return 0;
    // The stream keeps its own copy: the memory file may change or go while it plays.
    input.bytes = std::make_shared<const std::string>(memory->m_Files[0].m_Stream.Get_Data());
    failure = "Could not load audio from memory of size: " + std::to_string(input.bytes->size());
  } else {
    return 0;
  }
  // A failure is logged below: what SFML says about it is detail.
  LibraryErrorGathering library;
  bool loaded = false;
  uint64_t tooLong = 0;
  if (resource->m_Streaming) {
    ResourceAudioSource entry;
    entry.mSource = std::make_shared<SoundSource>(input);
    loaded = entry.mSource->Opened();
    mSources.push_back(entry);
  } else {
    BufferLoad load = LoadBuffer(input);
    mBuffer = std::move(load.buffer);
    tooLong = load.tooLong;
    loaded = mBuffer != nullptr;
  }
  library.Release(loaded ? TAV::Level::Warning : TAV::Level::Verbose);
  if (!loaded) {
    // A non-zero count means the load was refused for its length; this entry gives the reason
    // ahead of the general Error.
    if (tooLong)
      TAV::Log(0, TAV::Level::Warning,
               "Audio too long to buffer: " + std::to_string(tooLong) + " samples, at most " +
                   std::to_string(kMaxBufferedSamples) + "; a streamed resource plays it");
    TAV::Log(0, TAV::Level::Error, failure);
    return 0;
  }
  // Func_PluginStop and Func_PluginEnd walk this list to find the sources to stop.
  Func__Add_Audios(GetThis());
  return 1;
}

void RFAudio::Func_Terminate() { Clear(); }

void RFAudio::Clear() {
  if (sAudiosAlive) Func__Remove_Audios(GetThis());
  // Drops this format's share alone: sources and buffer live on while a copy still holds them.
  mSources.clear();
  mBuffer.reset();
}

void RFAudio::Func_Tick() {
  // Done before the fades and even when none runs, since a streaming thread's messages wait for
  // this call.
  DeliverLibraryErrors();
  const int64_t now = platform::sys::SteadyNanoseconds();
  bool fading = false;
  for (ResourceAudioSource& entry : mSources) {
    // A finished fade is passed over, so its pause or stop happens once and does not undo a later
    // play.
    if (!entry.mSource || entry.mSource->Closed() || !entry.mFade.Func_Valid()) continue;
    // The difference is taken in whole nanoseconds before the conversion: last stepped at 5.000
    // seconds and now 5.016, the fade advances by 0.016.
    entry.mFade.m_TimeCurrent += static_cast<float>(static_cast<double>(now - entry.mFadeSteppedAt) / 1e9);
    entry.mFadeSteppedAt = now;
    // Set before the test for the end, so the fade's last value reaches the source too.
    entry.mSource->Base().setVolume(entry.mFade.Get_Value() * 100.f);
    if (entry.mFade.Func_Valid()) {
      fading = true;
      continue;
    }
    if (entry.mState == Enum_ResourceAudioSourceState::E_Pause)
      entry.mSource->Base().pause();
    else if (entry.mState == Enum_ResourceAudioSourceState::E_Stop)
      entry.mSource->Base().stop();
  }
  // A fade moves the volume in every frame and ends in the frame its time
  // passes, not at the tick's next interval.
  if (fading) Root::SystemInfo::TickNextFrame(this);
}

void RFAudio::SetFade(ResourceAudioSource& entry, const Root::Tween& fade) {
  entry.mFade = fade;
  // Stamped anew, or the first step would count the time since the previous fade and skip ahead.
  entry.mFadeSteppedAt = platform::sys::SteadyNanoseconds();
  Root::SystemInfo::TickNextFrame(this);
}

// A format of another type, or one without sound, gives zero. The buffer is asked first, then the
// first stream; 2,500,000 microseconds become 2.5 seconds.
Root::Time RFAudio::LengthOf(Root::ResourceFormat& format) {
  auto* audio = dynamic_cast<RFAudio*>(&format);
  if (!audio) return Root::Time();
  sf::Time duration = sf::Time::Zero;
  if (audio->mBuffer)
    duration = audio->mBuffer->getDuration();
  else if (!audio->mSources.empty() && audio->mSources[0].mSource)
    duration = audio->mSources[0].mSource->Duration();
  return Root::Time(duration.asMicroseconds() / 1e6);
}

}  // namespace Audio
