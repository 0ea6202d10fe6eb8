#pragma once
// The entries of the Root value classes that scripts build and take apart
// (Root.ArrayValue, Root.Array, the eight maps), part of
// Root::BindingEntries.
#include <span>

#include "bind/RegistrationRows.h"

namespace Root {

std::span<const TAV::BindingEntry> ValueBindingEntries();

}  // namespace Root
