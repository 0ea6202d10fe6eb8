#pragma once
// The entries of the project's plug-in descriptions and of the plug-in
// configuration base (bind/ProjectBindings.cpp), part of
// Root::BindingEntries.
#include <span>

#include "bind/RegistrationRows.h"

namespace Root {

std::span<const TAV::BindingEntry> ProjectBindingEntries();

}  // namespace Root
