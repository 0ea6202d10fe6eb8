#pragma once
// The entries of the resources, their formats and the stylesheet classes
// that are not rows of their member tables, part of Root::BindingEntries.
#include <span>

#include "bind/RegistrationRows.h"

namespace Root {

std::span<const TAV::BindingEntry> ResourceBindingEntries();

}  // namespace Root
