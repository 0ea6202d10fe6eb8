// The Networking plug-in's process-wide objects, with their initial values:
// the list of live connections and the node handles its native code reads.
#include "model/api/APINode.h"
#include "plugins/networking/connection/Connection.h"
#include "plugins/networking/connection/ConnectionList.h"

namespace Networking {

TAV::StrongPtr<Root::APINode> g_function_Networking_Connection_Tick;

ConnectionList Connection::s_List;

}  // namespace Networking
