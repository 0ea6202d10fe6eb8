#pragma once
// The Networking plug-in's entry points, "Networking.PluginInit",
// "Networking.PluginEnd" and "Networking.PluginTerminate": the namespace's
// member table. On Linux the sockets need no start-up, so PluginInit has
// nothing to do; PluginEnd never has. PluginTerminate lets go of the list of
// live connections; the connections themselves stay with whoever holds them.
#include "model/MemberTable.h"

namespace Networking {

void Func_PluginInit();
void Func_PluginEnd();
void Func_PluginTerminate();

#define NETWORKING_NAMESPACE_MEMBERS(X, C)                    \
  X(C, BIND, PluginInit, TAV::Invoked<&Func_PluginInit>)     \
  X(C, BIND, PluginEnd, TAV::Invoked<&Func_PluginEnd>)       \
  X(C, BIND, PluginTerminate, TAV::Invoked<&Func_PluginTerminate>)

}  // namespace Networking
