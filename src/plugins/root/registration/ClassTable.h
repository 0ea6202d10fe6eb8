#pragma once
// The Root class table (Registration.cpp) in parts by concern, one source
// each, so that no source instantiates every class's callbacks: the parts
// follow one another in registration order.
#include <span>

namespace TAV {
struct ClassRow;
}

namespace Root {

// The values, containers, streams and scripting classes, and the classes of
// static members (RegistrationValues.cpp).
std::span<const TAV::ClassRow> ValueClassRows();
// The resources, their formats and records, themes and stylesheets
// (RegistrationResources.cpp).
std::span<const TAV::ClassRow> ResourceClassRows();

}  // namespace Root
