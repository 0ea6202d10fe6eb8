#pragma once
// Audio.RFAudio: the form of a Root.Audio resource that plays. A buffered
// resource decodes its sound once into a buffer that every sound of it
// shares; a streamed one plays through music streams that read the data
// themselves. The format owns the entries of the sources that played the
// resource (mSources), steps their fades every frame (its tick) and is listed
// in Audios while it holds imported sound.
#include <cstdint>
#include <memory>

#include "base/Array.h"
#include "base/Enum.h"
#include "base/Pointers.h"
#include "model/MemberTable.h"
#include "model/resource/Resource.h"
#include "plugins/audio/SoundData.h"
#include "plugins/root/timer/Timer.h"

namespace Root {
class APINode;
class Callback;
}  // namespace Root

namespace Audio {

// What a source does when its fade ends.
#define AUDIO_RESOURCE_AUDIO_SOURCE_STATE_NAMES(X, T) X(T, Play) X(T, Pause) X(T, Stop)
TAV_ENUM(ResourceAudioSourceState, AUDIO_RESOURCE_AUDIO_SOURCE_STATE_NAMES);

// The script host current at a source's last play. The address alone could
// match a later host made where a gone one was, so the host's lifetime token
// goes with it: an entry of a host that is gone matches no host.
struct OwnerEngine {
  const void* engine = nullptr;
  std::weak_ptr<const int> lifetime;
  // The host current now.
  static OwnerEngine Current();
  // True when both name the same live host.
  bool IsCurrent() const;
  bool operator==(const OwnerEngine& other) const {
    return engine == other.engine && !lifetime.owner_before(other.lifetime) && !other.lifetime.owner_before(lifetime);
  }
};

// One source of a format. Copies of a format share the source: the last one
// that lets it go destroys it.
struct ResourceAudioSource {
  std::shared_ptr<SoundSource> mSource;
  Root::Tween mFade;
  // The steady clock's nanoseconds when the fade was set or last stepped:
  // the fade runs on the time since then, not on the last frame's length,
  // since the format's tick comes by its own interval. Not compared.
  int64_t mFadeSteppedAt = 0;
  Enum_ResourceAudioSourceState mState = Enum_ResourceAudioSourceState::E_Play;
  OwnerEngine mOwnerEngine;

  bool operator==(const ResourceAudioSource& other) const {
    return mSource == other.mSource && mFade.m_Start == other.mFade.m_Start && mFade.m_End == other.mFade.m_End &&
           mFade.m_TimeCurrent == other.mFade.m_TimeCurrent && mFade.m_TimeTotal == other.mFade.m_TimeTotal &&
           mState == other.mState && mOwnerEngine == other.mOwnerEngine;
  }
};

class RFAudio;

// The node "Audio.RFAudio.Tick" while a registry that holds it runs: the
// tick every format registers.
extern TAV::StrongPtr<Root::APINode> g_function_Audio_RFAudio_Tick;

// Audios holds weak elements: its _Insert_ and _Remove_ find an element by
// the weak equality (both locked, two expired ones equal).
#define AUDIO_RF_AUDIO_MEMBERS(X, C)                                    \
  X(C, BIND, _New, TAV::Constructor<&RFAudio::Func__New>)               \
  X(C, BIND, _Clone, TAV::Clone<RFAudio>)                               \
  X(C, ARRAY, Audios, TAV::WeakPtr<RFAudio>, static, TAV::kUnlinked)    \
  X(C, BIND, Audios, TAV::Field<&RFAudio::s_Audios>)                    \
  X(C, BIND, Tick, TAV::Invoked<&RFAudio::Func_Tick>)                   \
  X(C, BIND, _Callback_Tick, TAV::CallbackMaker<&RFAudio::Func_Tick>)

class RFAudio : public TAV::ApiObject<RFAudio, Root::ResourceFormat> {
 public:
  // Every format, however made, is on the process's list of formats, so
  // that CloseEverySound reaches the copies that share a source or a buffer.
  RFAudio();
  RFAudio(const RFAudio& other);
  RFAudio& operator=(const RFAudio&) = default;
  // Clears the format, leaves the tick list while the registry exists, then
  // leaves the process's list of formats.
  ~RFAudio() override;

  TAV_DECLARE_MEMBERS(AUDIO_RF_AUDIO_MEMBERS)

  // The format base's part, then the tick registration.
  void PostInit();
  static Root::Callback Func__Callback_Tick(const TAV::StrongPtr<RFAudio>& This);

  // The serialiser's object, then the format base's part: nothing of its own.
  void Serialize(TAV::Serial* serial) override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;
  bool operator==(const RFAudio& other) const {
    return mSources == other.mSources && mBuffer == other.mBuffer && Root::ResourceFormat::operator==(other);
  }

  String Func_FileFilters() override;
  // A Root.Audio resource, from memory files or file names.
  bool Func_CanImport(const TAV::StrongPtr<Root::APINode>& format) override;
  bool Func_CanExport(const TAV::StrongPtr<Root::APINode>& format) override;
  // Clears the format, then decodes the one file (buffered) or opens one
  // stream on it (streamed); a sound that cannot be opened, or whose header
  // breaks the bounds (SoundData.h), is logged at Error and fails.
  int Func_Import(TAV::StrongPtr<Root::ResourceFormat> source) override;
  int Func_Export(TAV::StrongPtr<Root::ResourceFormat> destination) override;
  // Leaves Audios and lets go of the sources and the buffer.
  void Func_Terminate() override;

  // Steps the running fades by the steady time since their last step and
  // ends those that are done; while one runs, the tick comes in every frame.
  void Func_Tick();
  // Gives the source a new fade, run from now on; the tick comes in the next
  // frame.
  void SetFade(ResourceAudioSource& entry, const Root::Tween& fade);

  // The loaded sound's duration (Root.Audio.Length).
  static Root::Time LengthOf(Root::ResourceFormat& format);

  // For the process's end, once no script or frame can run: closes every
  // source of every format and lets go of every buffer. SFML keeps the
  // sound device open while any of its sounds, streams or buffers lives,
  // and a stream's thread goes on calling OpenAL while it plays; formats
  // that scripts or the project still hold at exit would otherwise keep
  // both past OpenAL's own clean-up at exit, which then aborts the process.
  static void CloseEverySound();

  TAV::Array<ResourceAudioSource> mSources;
  std::shared_ptr<sf::SoundBuffer> mBuffer;

  static TAV::Array<TAV::WeakPtr<RFAudio>> s_Audios;
  // False once the list has been destroyed at exit (AudioStatics.cpp).
  static inline bool sAudiosAlive = true;

 private:
  void Clear();
};

}  // namespace Audio
