/*
 * Gathers the plug-in's class, binding sources and named handle into one registrar that both
 * registration steps share; the second step also calls RouteLibraryErrors first and installs the
 * length reader last.
 */
#include "plugins/audio/Registration.h"

#include "plugins/audio/LibraryErrors.h"
#include "plugins/audio/RFAudio.h"
#include "plugins/root/resource/Audio.h"

namespace Audio {

namespace {

constexpr TAV::ClassRow kClasses[] = {
    TAV::ObjectClass<RFAudio>("Audio.RFAudio"),
};

constexpr TAV::EntryList kEntries[] = {&NamespaceBindingEntries, &RFAudioBindingEntries};

// The nodes that native code reads through handles of their own.
const TAV::NamedHandle kNamed[] = {
    {&g_function_Audio_RFAudio_Tick, "Audio.RFAudio.Tick"},
};

}  // namespace

// Built from the tables above on the first call and kept afterwards, so both steps work on the
// same object.
TAV::PluginRegistrar& Registrar() {
  static TAV::PluginRegistrar sRegistrar("Audio", kClasses, kEntries, kNamed);
  return sRegistrar;
}

void Preregister() { Registrar().Preregister(); }
void Register() {
  RouteLibraryErrors();
  Registrar().Register();
  Root::Audio::SetLengthOfFormat(&RFAudio::LengthOf);
}
void End() { RFAudio::CloseEverySound(); }

}  // namespace Audio
