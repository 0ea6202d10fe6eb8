/*
 * Bodies for the tests' network functions, with the senders that call them over a link. Each body
 * packs its arguments into a Call and hands it to Record, which appends it to the list behind
 * Calls. The macro lists drive the rest: a name added to PROBE_INT_FUNCTIONS gains a body, a node
 * handle, registration, release and a branch in Send. Register fills the handles and Release
 * empties them.
 */
#include "RpcProbe.h"

#include <cstring>

#include "engine/API.h"
#include "model/api/APINode.h"
#include "model/resource/Resource.h"
#include "plugins/networking/rpc/NetworkFunction.h"
#include "plugins/root/timer/Timer.h"

namespace tavtest::probe {

namespace {

void (*gNextAction)() = nullptr;

// The link is read from the connection's static at this moment, so a body must call this while it
// is still running.
void Record(Call call) {
  call.link = Networking::ConnectionRPC::s_ReceivedMessageConnection;
  Calls().push_back(std::move(call));
  if (void (*action)() = gNextAction) {
    // Cleared before the action runs, so the action may arm another one, and a body it triggers
    // does not run it again. The call is already in the list by then.
    gNextAction = nullptr;
    action();
  }
}

Call Named(const char* function, int32_t number = 0) {
  Call call;
  call.function = function;
  call.number = number;
  return call;
}

void Echo(int32_t number, const String& text, const TAV::Array<int64_t>& longs, TAV::StrongPtr<Root::Timer> timer) {
  Call call = Named("Echo", number);
  call.text = text;
  call.longs = longs;
  call.timer = std::move(timer);
  Record(std::move(call));
}
void Bytes(const TAV::Array<uint8_t>& bytes) {
  Call call = Named("Bytes");
  call.bytes = bytes;
  Record(std::move(call));
}
void Share(TAV::StrongPtr<Root::Resource> resource) {
  Call call = Named("Share");
  call.resource = std::move(resource);
  Record(std::move(call));
}

// clang-format off
#define PROBE_INT_FUNCTIONS(X) X(Ordered) X(Plain) X(Guaranteed) X(Redundant) X(ClientOnly) X(ServerOnly)
// clang-format on
#define PROBE_INT_BODY(Name) \
  void Name(int32_t number) { Record(Named(#Name, number)); }
// For Plain this yields a body that records the name "Plain" and its number.
PROBE_INT_FUNCTIONS(PROBE_INT_BODY)
#undef PROBE_INT_BODY

#define PROBE_FUNCTIONS(X) X(Echo) X(Bytes) X(Share) PROBE_INT_FUNCTIONS(X)
#define PROBE_HANDLE(Name) TAV::StrongPtr<Root::APINode> g##Name;
PROBE_FUNCTIONS(PROBE_HANDLE)
#undef PROBE_HANDLE
#define PROBE_FAMILY(Name) Networking::NetworkFunction<&Name, &g##Name, TAV::Literal{#Name}>

}  // namespace

std::vector<Call>& Calls() {
  static std::vector<Call> sCalls;
  return sCalls;
}

// One slot: arming again before a body runs replaces the earlier action, and null disarms it.
void DuringNextCall(void (*action)()) { gNextAction = action; }

void Preregister() {}

void Register() {
#define PROBE_REGISTER(Name)                                                     \
  g##Name = Node(#Name);                                                         \
  g##Name->Set_ScripterCaller(PROBE_FAMILY(Name)::kInvoker);                     \
  g##Name->Set_ScripterFunction(PROBE_FAMILY(Name)::Sender::kFunction);          \
  Networking::ConnectionRPC::Func_RegisterNetworkFunction(g##Name);
  PROBE_FUNCTIONS(PROBE_REGISTER)
#undef PROBE_REGISTER
}

void Release() {
#define PROBE_RELEASE(Name) g##Name = TAV::StrongPtr<Root::APINode>();
  PROBE_FUNCTIONS(PROBE_RELEASE)
#undef PROBE_RELEASE
}

TAV::StrongPtr<Root::APINode> Node(const char* name) {
  return TAV::gAPI->Find(String("RpcProbe.Probe.") + name);
}

// Only the int functions match: "Echo" or an unknown name returns false with nothing sent.
bool Send(const char* name, const Link& link, int32_t number) {
#define PROBE_SEND(Name) \
  if (std::strcmp(name, #Name) == 0) return PROBE_FAMILY(Name)::Send(link, number);
  PROBE_INT_FUNCTIONS(PROBE_SEND)
#undef PROBE_SEND
  return false;
}

bool SendEcho(const Link& link, int32_t number, const String& text, const TAV::Array<int64_t>& longs,
              const TAV::StrongPtr<Root::Timer>& timer) {
  return PROBE_FAMILY(Echo)::Send(link, number, text, longs, timer);
}

bool SendBytes(const Link& link, const TAV::Array<uint8_t>& bytes) { return PROBE_FAMILY(Bytes)::Send(link, bytes); }

bool SendShare(const Link& link, const TAV::StrongPtr<Root::Resource>& resource) {
  return PROBE_FAMILY(Share)::Send(link, resource);
}

}  // namespace tavtest::probe
