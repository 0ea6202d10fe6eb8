#pragma once
// The Audio plug-in's namespace: its entry points and the six playback
// functions, which take the Root.Audio resource itself and work on its
// Audio.RFAudio format. Play and Seek wait for a resource that is still
// loading (they run in the first frame after it has finished); Pause,
// Resume, Stop and GetSeek act at once on the format the resource has.
// Volumes are factors (1 is full volume), fades run in frame seconds.
#include "base/Pointers.h"
#include "model/MemberTable.h"
#include "plugins/root/config/Config.h"
#include "plugins/root/resource/Audio.h"
#include "plugins/root/value/Time.h"

namespace Audio {

// Nothing to start: the sound device opens with the first sound.
void Func_PluginStart(TAV::StrongPtr<Root::Config> config);
// Stops the sources last played under the current script host.
void Func_PluginStop();
// Stops every source, paused ones too.
void Func_PluginEnd();

// With Overlapping, a source that is not playing is taken over (or a new one
// made); without it, the first source is used again. A streamed resource's
// playing source only takes the new pitch and looping.
void Func_Play(TAV::StrongPtr<Root::Audio> resource, float volume, float pitch, bool loop, float fadeTime);
// The first playing source (every one with allSources) fades out and pauses;
// a fade of exactly 0 pauses at once.
void Func_Pause(TAV::StrongPtr<Root::Audio> resource, float fadeTime, bool allSources);
// The first paused source fades back to the volume it had when it paused.
void Func_Resume(TAV::StrongPtr<Root::Audio> resource, float fadeTime, bool allSources);
// The first source playing or paused fades out and stops.
void Func_Stop(TAV::StrongPtr<Root::Audio> resource, float fadeTime, bool allSources);
// Every source jumps to the offset.
void Func_Seek(TAV::StrongPtr<Root::Audio> resource, const Root::Time& time);
// The first source's offset; zero without one. Several sources are logged
// at Warning.
Root::Time Func_GetSeek(TAV::StrongPtr<Root::Audio> resource);

// The defaults are the scripts' (floats written as whole numbers).
#define AUDIO_NAMESPACE_MEMBERS(X, C)                                                \
  X(C, BIND, PluginStart, TAV::Invoked<&Func_PluginStart>)                           \
  X(C, BIND, _Callback_PluginStart, TAV::CallbackMaker<&Func_PluginStart>)           \
  X(C, BIND, PluginStop, TAV::Invoked<&Func_PluginStop>)                             \
  X(C, BIND, PluginEnd, TAV::Invoked<&Func_PluginEnd>)                               \
  X(C, BIND, Play, (TAV::Function<&Func_Play, 1, 1, true, 0>))                       \
  X(C, BIND, Pause, (TAV::Function<&Func_Pause, 0, false>))                          \
  X(C, BIND, Resume, (TAV::Function<&Func_Resume, 0, false>))                        \
  X(C, BIND, Stop, (TAV::Function<&Func_Stop, 0, false>))                            \
  X(C, BIND, Seek, TAV::Function<&Func_Seek>)                                        \
  X(C, BIND, GetSeek, TAV::Function<&Func_GetSeek>)

}  // namespace Audio
