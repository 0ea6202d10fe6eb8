// The RPC link's own network functions: their senders and receive stubs,
// each one instance of the family over its body, and the bodies.
#include "plugins/networking/rpc/NetworkFunction.h"

namespace Networking {

#define NETWORKING_DEFINE_SENDER(Name) \
  const ConnectionRPC::SenderOf<&ConnectionRPC::Func_##Name> ConnectionRPC::Func__Send_##Name = &NETWORKING_NETWORK_FUNCTION(Name)::Send;
NETWORKING_RPC_NETWORK_FUNCTIONS(NETWORKING_DEFINE_SENDER)
#undef NETWORKING_DEFINE_SENDER

void ConnectionRPC::Func_NetNoOp() {}

// The resource transfer answers these; until then a call is taken and does
// nothing.
void ConnectionRPC::Func_NetResourceRequest(int32_t) {}
void ConnectionRPC::Func_NetResourceSize(int32_t, const TAV::Array<int64_t>&) {}
void ConnectionRPC::Func_NetResourceChunk(int32_t, int32_t, int32_t, int64_t, const TAV::Array<uint8_t>&) {}

}  // namespace Networking
