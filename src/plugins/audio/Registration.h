#pragma once
// The Audio plug-in's two registration steps (bind/PluginRegistrar.h) and its end step:
// Preregister binds the class Audio.RFAudio to its node, Register binds the
// namespace's functions and the class's members, and installs the reader of
// Root.Audio.Length.
#include <span>

#include "bind/PluginRegistrar.h"

namespace Audio {

void Preregister();
void Register();
// The end step at shut-down: closes every sound, stream and buffer of every
// format (RFAudio::CloseEverySound), so the sound device closes before exit.
void End();
TAV::PluginRegistrar& Registrar();

// The binding sources: the namespace's, the format's.
std::span<const TAV::BindingEntry> NamespaceBindingEntries();
std::span<const TAV::BindingEntry> RFAudioBindingEntries();

}  // namespace Audio
