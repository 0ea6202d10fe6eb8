// The RPC link's own network functions: their senders and receive stubs,
// each one instance of the family over its body, and the keep-alive's body
// (the resource transfer's are in Transfer.cpp).
#include "plugins/networking/rpc/NetworkFunction.h"

namespace Networking {

#define NETWORKING_DEFINE_SENDER(Name) \
  const ConnectionRPC::SenderOf<&ConnectionRPC::Func_##Name> ConnectionRPC::Func__Send_##Name = &NETWORKING_NETWORK_FUNCTION(Name)::Send;
NETWORKING_RPC_NETWORK_FUNCTIONS(NETWORKING_DEFINE_SENDER)
#undef NETWORKING_DEFINE_SENDER

void ConnectionRPC::Func_NetNoOp() {}

}  // namespace Networking
