#pragma once
// The entries of Root.SystemInfo's read-only values and static functions and
// the clones of the theme and Root configuration classes, part of
// Root::BindingEntries.
#include <span>

#include "bind/RegistrationRows.h"

namespace Root {

std::span<const TAV::BindingEntry> SystemBindingEntries();

}  // namespace Root
