#pragma once
// The property entries of the Root classes (getters, setters and the
// accessor sets of array properties), part of Root::BindingEntries.
#include <span>

#include "bind/RegistrationRows.h"

namespace Root {

std::span<const TAV::BindingEntry> PropertyBindingEntries();
// The function entries of the stream classes (bind/StreamBindings.cpp).
std::span<const TAV::BindingEntry> StreamBindingEntries();
// The entries of the geometric value types' members (vectors, quaternions,
// rectangles, boxes, matrices, colours) and of Root.Math (MathBindings.cpp).
std::span<const TAV::BindingEntry> MathBindingEntries();

}  // namespace Root
