#pragma once
// The arity cross-check: every binding entry against its node in the
// registry (TAV::gAPI). Each binding test of a plug-in runs it over the
// plug-in's entries; an empty list means every entry agrees.
#include <span>
#include <string>
#include <vector>

#include "bind/RegistrationRows.h"

namespace tavtest {

// One line per disagreement, naming the entry: a missing node, a node of
// another kind, a count or default that differs from the node's arguments,
// a static entry on an instance node (or the reverse), a value kind that
// differs from the node's type and flags, a callback maker off a callback
// or tick method.
std::vector<std::string> ArityProblems(std::span<const TAV::BindingEntry> entries);

}  // namespace tavtest
