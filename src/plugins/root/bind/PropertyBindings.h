#pragma once
// The property entries of the Root classes (getters, setters and the
// accessor sets of array properties), part of Root::BindingEntries.
#include <span>

#include "bind/RegistrationRows.h"

namespace Root {

std::span<const TAV::BindingEntry> PropertyBindingEntries();
// The entries of the value types' members and of Root.Math (ValueBindings.cpp).
std::span<const TAV::BindingEntry> ValueBindingEntries();

}  // namespace Root
