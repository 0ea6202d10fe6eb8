#pragma once
// A registry built from the runtime's own description files as start-up
// builds it: the plug-in list, each listed plug-in's file, the spawn pass.
// No registration has run on it yet.
#include <functional>
#include <initializer_list>
#include <string>

#include "engine/API.h"

namespace tavtest {

// Makes the registry, sets it as TAV::gAPI and gives it back; a file that
// cannot be read fails the test (the registry is then incomplete). The
// further description files (a test plug-in's) are read after the listed
// plug-ins', before the spawn pass.
TAV::API* BuildDescribedAPI(std::initializer_list<std::string> furtherFiles = {});

// Calls `visit` on the node and on every node below it; gives how many.
size_t VisitNodesBelow(const TAV::StrongPtr<Root::APINode>& top,
                       const std::function<void(const TAV::StrongPtr<Root::APINode>&)>& visit);

}  // namespace tavtest
