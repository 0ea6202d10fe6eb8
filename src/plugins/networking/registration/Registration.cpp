#include "plugins/networking/registration/Registration.h"

#include "bind/PluginRegistrar.h"
#include "plugins/networking/bind/BindingSources.h"
#include "plugins/networking/connection/Connection.h"
#include "plugins/networking/connection/ConnectionRaw.h"
#include "plugins/networking/connection/SendingChunk.h"
#include "plugins/networking/http/ConnectionHTTP.h"
#include "plugins/networking/http/RequestResult.h"
#include "plugins/networking/rpc/ConnectionRPC.h"
#include "plugins/networking/rpc/ProjectFunctions.h"
#include "plugins/networking/transfer/PendingResource.h"
#include "plugins/networking/transfer/RFNetworkFiles.h"
#include "plugins/networking/transfer/ResourceNetworkFile.h"

namespace Networking {

namespace {

// Every class with its class node, in registration order: the concrete
// object classes as types, the abstract base and the records as structures.
constexpr TAV::ClassRow kClasses[] = {
    TAV::StructClass<Connection>("Networking.Connection"),
    TAV::StructClass<SendingChunk>("Networking.SendingChunk"),
    TAV::ObjectClass<ConnectionRaw>("Networking.ConnectionRaw"),
    TAV::StructClass<PendingResource>("Networking.PendingResource"),
    TAV::ObjectClass<ConnectionRPC>("Networking.ConnectionRPC"),
    TAV::ObjectClass<RequestResult>("Networking.RequestResult"),
    TAV::ObjectClass<ConnectionHTTP>("Networking.ConnectionHTTP"),
    TAV::StructClass<ResourceNetworkFile>("Networking.ResourceNetworkFile"),
    TAV::ObjectClass<RFNetworkFiles>("Networking.RFNetworkFiles"),
};

#define NETWORKING_ENTRY_LIST(Name) &Name##BindingEntries,
constexpr TAV::EntryList kEntries[] = {NETWORKING_BINDING_SOURCES(NETWORKING_ENTRY_LIST)};
#undef NETWORKING_ENTRY_LIST

// The nodes that native code reads through handles of their own.
const TAV::NamedHandle kNamed[] = {
    {&g_function_Networking_Connection_Tick, "Networking.Connection.Tick"},
#define NETWORKING_NAMED_NETWORK_FUNCTION(Name) \
  {&g_function_Networking_ConnectionRPC_##Name, "Networking.ConnectionRPC." #Name},
    NETWORKING_RPC_NETWORK_FUNCTIONS(NETWORKING_NAMED_NETWORK_FUNCTION)
#undef NETWORKING_NAMED_NETWORK_FUNCTION
};

// The link's network functions enter the table in their order. A registry
// whose table holds no live node any more (the last one's was destroyed)
// numbers its functions from 1 again.
void RegisterNetworkFunctions() {
  bool live = false;
  for (const TAV::WeakPtr<Root::APINode>& node : ConnectionRPC::sNetworkFunctions) live = live || !node.expired();
  if (!live) {
    ConnectionRPC::sNetworkFunctions.clear();
    ConnectionRPC::sLastNetworkFunctionID = 0;
  }
#define NETWORKING_REGISTER_NETWORK_FUNCTION(Name) \
  if (g_function_Networking_ConnectionRPC_##Name)  \
    ConnectionRPC::Func_RegisterNetworkFunction(g_function_Networking_ConnectionRPC_##Name);
  NETWORKING_RPC_NETWORK_FUNCTIONS(NETWORKING_REGISTER_NETWORK_FUNCTION)
#undef NETWORKING_REGISTER_NETWORK_FUNCTION
}

}  // namespace

TAV::PluginRegistrar& Registrar() {
  static TAV::PluginRegistrar sRegistrar("Networking", kClasses, kEntries, kNamed);
  return sRegistrar;
}

std::span<const TAV::ClassRow> Classes() { return kClasses; }

void Preregister() { Registrar().Preregister(); }
void Register() {
  Registrar().Register();
  RegisterNetworkFunctions();
  InstallProjectFunctions();
}

}  // namespace Networking
