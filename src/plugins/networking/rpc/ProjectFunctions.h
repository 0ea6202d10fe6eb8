#pragma once
// The network functions of a project: the functions of its App node flagged
// server or client. Each update of the App node of a project that lists the
// Networking plug-in numbers them anew, depth first, after the highest ID
// another function holds (the plug-ins'), so the same project numbers them
// alike on both ends of a link, and
// gives each one's "_Send_" node the one generic sender, which writes the
// script's arguments by the function's argument types and sends the call.
// A call that arrives runs the function's script with the arguments read
// back by the same types.
#include "base/Pointers.h"

namespace Root {
class APINode;
class StreamMemory;
class StreamVariants;
}  // namespace Root

namespace Networking {

// Installs the numbering on the App node's updates (the registration's
// last step).
void InstallProjectFunctions();

// The arguments of a call of a scripted function, read from the call's
// stream by the function's argument types into the variants its script
// binds; false (logged) when an argument's type cannot travel or an object
// of another class arrived.
bool ReadScriptArguments(Root::APINode& function, Root::StreamMemory& stream, Root::StreamVariants& values);

}  // namespace Networking
