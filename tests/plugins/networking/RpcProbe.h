#pragma once
// The tests' own network functions (RpcProbe.xml, "RpcProbe.Probe"): each an
// instance of the plug-in's network-function family over a body that records
// its call, registered after the Networking plug-in as a project's would be.
#include <cstdint>
#include <vector>

#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Types.h"

namespace Root {
class APINode;
class Resource;
class Timer;
}  // namespace Root

namespace Networking {
class ConnectionRPC;
}

namespace tavtest::probe {

using Link = TAV::StrongPtr<Networking::ConnectionRPC>;

// One call a body ran, with the link that ran it.
struct Call {
  String function;
  int32_t number = 0;
  String text;
  TAV::Array<int64_t> longs;
  TAV::StrongPtr<Root::Timer> timer;
  TAV::Array<uint8_t> bytes;
  Link link;
  TAV::StrongPtr<Root::Resource> resource;
};
std::vector<Call>& Calls();
// Runs inside the next body, once (a body that closes its link, say).
void DuringNextCall(void (*action)());

void Preregister();
void Register();
// Lets the nodes go (their table entries expire with the registry).
void Release();

// The node "RpcProbe.Probe." + name.
TAV::StrongPtr<Root::APINode> Node(const char* name);

// The senders. Send takes the functions of one int: Ordered, Plain,
// Guaranteed, Redundant, ClientOnly, ServerOnly.
bool Send(const char* name, const Link& link, int32_t number);
bool SendEcho(const Link& link, int32_t number, const String& text, const TAV::Array<int64_t>& longs,
              const TAV::StrongPtr<Root::Timer>& timer);
bool SendBytes(const Link& link, const TAV::Array<uint8_t>& bytes);
// A resource as a whole object: its description, with the formats it has.
bool SendShare(const Link& link, const TAV::StrongPtr<Root::Resource>& resource);

}  // namespace tavtest::probe
