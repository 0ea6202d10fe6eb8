#pragma once
// The binding sources of the Networking plug-in, one per class beside it in
// its folder: the entries of its member table. The registration gathers
// them in the order of this list; adding a source is one line here.
#include <span>

#include "plugins/root/bind/ClassBindings.h"

// X(Name) stands for Networking::NameBindingEntries(), defined in the file named.
// clang-format off
#define NETWORKING_BINDING_SOURCES(X)                              \
  X(Plugin)              /* connection/PluginEntries.cpp */          \
  X(Connection)          /* connection/ConnectionBindings.cpp */     \
  X(SendingChunk)        /* connection/SendingChunkBindings.cpp */   \
  X(ConnectionRaw)       /* connection/ConnectionRawBindings.cpp */  \
  X(PendingResource)     /* transfer/PendingResourceBindings.cpp */  \
  X(ConnectionRPC)       /* rpc/ConnectionRPCBindings.cpp */         \
  X(RequestResult)       /* http/RequestResultBindings.cpp */        \
  X(ConnectionHTTP)      /* http/ConnectionHTTPBindings.cpp */       \
  X(ResourceNetworkFile) /* transfer/ResourceNetworkFileBindings.cpp */ \
  X(RFNetworkFiles)      /* rpc/RFNetworkFilesBindings.cpp (beside the class it binds) */
// clang-format on

// A binding source defines its list with one macro over its rows, the Root
// plug-in's form:
//   NETWORKING_BINDING_SOURCE(Connection, TAV_BINDING_ENTRIES(Connection, "Networking.Connection", ...))
// defines Networking::ConnectionBindingEntries().
#define NETWORKING_BINDING_SOURCE ROOT_BINDING_SOURCE

namespace Networking {

#define NETWORKING_DECLARE_BINDING_SOURCE(Name) std::span<const TAV::BindingEntry> Name##BindingEntries();
NETWORKING_BINDING_SOURCES(NETWORKING_DECLARE_BINDING_SOURCE)
#undef NETWORKING_DECLARE_BINDING_SOURCE

}  // namespace Networking
