#pragma once
// A registry built from the runtime's own description files as start-up
// builds it: the plug-in list, each listed plug-in's file, the spawn pass.
// No registration has run on it yet.
#include "engine/API.h"

namespace tavtest {

// Makes the registry, sets it as TAV::gAPI and gives it back; a file that
// cannot be read fails the test (the registry is then incomplete).
TAV::API* BuildDescribedAPI();

}  // namespace tavtest
