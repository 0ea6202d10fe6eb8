// The Networking plug-in's process-wide objects, with their initial values:
// the list of live connections, the node handles its native code reads, and
// the remote-call statics (the call being dispatched, the network-function
// table with its counter, the resource-version counter).
#include "model/api/APINode.h"
#include "plugins/networking/connection/Connection.h"
#include "plugins/networking/connection/ConnectionList.h"
#include "plugins/networking/rpc/ConnectionRPC.h"

namespace Networking {

TAV::StrongPtr<Root::APINode> g_function_Networking_Connection_Tick;
#define NETWORKING_DEFINE_NETWORK_FUNCTION_HANDLE(Name) TAV::StrongPtr<Root::APINode> g_function_Networking_ConnectionRPC_##Name;
NETWORKING_RPC_NETWORK_FUNCTIONS(NETWORKING_DEFINE_NETWORK_FUNCTION_HANDLE)
#undef NETWORKING_DEFINE_NETWORK_FUNCTION_HANDLE

ConnectionList& Connection::List() {
  static ConnectionList* const sList = new ConnectionList();
  return *sList;
}

// The call being dispatched (ReceivedMessageConnection, ReceivedMessageFunction).
TAV_DEFINE_STATIC_FIELDS(ConnectionRPC, NETWORKING_CONNECTION_RPC_MEMBERS)
TAV::Array<TAV::WeakPtr<Root::APINode>> ConnectionRPC::sNetworkFunctions;
int32_t ConnectionRPC::sLastNetworkFunctionID = 0;
int32_t ConnectionRPC::sLastResourceVersion = 0;

}  // namespace Networking
