#pragma once
// Root.Audio: the resource that stands for a sound. The Audio plug-in
// attaches the sound data through its format "Audio.RFAudio" and reads the
// two flags.
#include "base/Abstract.h"
#include "model/resource/Resource.h"
#include "plugins/root/value/Time.h"

namespace Root {

// Stored before the resource's members. Length is a new time.
#define ROOT_AUDIO_MEMBERS(X, C)                            \
  X(C, BIND, _New, TAV::Constructor<&Audio::Func__New>)     \
  X(C, FIELD, Overlapping, bool, false, kept, field)        \
  X(C, FIELD, Streaming, bool, false, kept, field)          \
  X(C, BIND, Length, TAV::Getter<&Audio::Get_Length>)

class Audio : public TAV::ApiObject<Audio, Resource> {
 public:
  // The length of the sound in a format of the Audio plug-in's class
  // "Audio.RFAudio": installed by that plug-in, which alone knows its sound
  // buffers.
  using LengthOfFormat = Time (*)(ResourceFormat& format);
  static void SetLengthOfFormat(LengthOfFormat reader) { sLengthOfFormat = reader; }

  void Serialize(TAV::Serial* serial) override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;
  TAV_DERIVED_EQUALITY(Audio, Resource, ROOT_AUDIO_MEMBERS)

  // The loaded sound's duration; zero without an "Audio.RFAudio" format (or
  // without the Audio plug-in).
  Time Get_Length() const;

  TAV_DECLARE_MEMBERS(ROOT_AUDIO_MEMBERS)

 private:
  static inline LengthOfFormat sLengthOfFormat = nullptr;
};

}  // namespace Root
