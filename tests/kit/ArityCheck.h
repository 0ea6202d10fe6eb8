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
// or tick method, a slot the entry fills without the shape that describes it.
std::vector<std::string> ArityProblems(std::span<const TAV::BindingEntry> entries);

// The nodes that generated rows bind with a property's entry (_Get_P and
// _Branch_P take P's function, _Set_P its setter) against that entry's
// shape: no argument for a getter or branch, one of the property's kind for
// a setter, a getter's result of the property's kind, static as P is. Rows
// whose property has no entry are left to the coverage check.
std::vector<std::string> GeneratedNodeProblems(std::span<const TAV::RegistrationRow> rows,
                                               std::span<const TAV::BindingEntry> entries);

// The table's rows as "code name", in order.
std::vector<std::string> RowLines(const TAV::RegistrationTable& table);

// One line per held row whose node is missing or lacks the registered flag,
// and per named node (spawned accessors) that is missing or carries it; the
// number of held rows in `held`.
std::vector<std::string> RegisteredFlagProblems(const TAV::RegistrationTable& table,
                                                const std::vector<std::string>& unflagged, size_t& held);

}  // namespace tavtest
