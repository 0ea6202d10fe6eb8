#pragma once
// The program's composition: every plug-in's registration pair, in the order
// the registrations must run.
#include <span>

#include "engine/start/StartUp.h"

namespace TAV {

std::span<const PluginRegistration> ProgramPlugins();

}  // namespace TAV
