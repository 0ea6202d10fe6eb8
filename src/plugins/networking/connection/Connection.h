#pragma once
// Networking.Connection: the abstract base of the raw, remote-call and HTTP
// connections. A connection made by its class's factory joins the
// process-wide list of live connections (Connections) and, like a clone,
// registers its tick with the per-frame step; its destruction takes it out
// of both. Tick and Reset are the virtual operations each connection class
// implements.
#include <cstdint>

#include "base/Abstract.h"
#include "base/Array.h"
#include "base/Pointers.h"
#include "base/TypeCallbacks.h"
#include "bind/ObjectFieldRule.h"
#include "model/MemberTable.h"

namespace Root {
class APINode;
class Callback;
}  // namespace Root

namespace Networking {

class Connection;
class ConnectionList;

// The node "Networking.Connection.Tick" while a registry that holds it
// runs: the tick every connection registers.
extern TAV::StrongPtr<Root::APINode> g_function_Networking_Connection_Tick;

// Owner is compared, not stored. Connections is kept by the list of live
// connections (ConnectionList.h), which scripts read and edit as a whole.
#define NETWORKING_CONNECTION_MEMBERS(X, C)                                                 \
  X(C, FIELD, Owner, TAV::WeakPtr<Connection>, , state, field)                              \
  X(C, PROPERTY, Connections, accessors)                                                    \
  X(C, ARRAY, Connections, TAV::WeakPtr<Connection>, simplestatic, TAV::kUnlinked)          \
  NETWORKING_CONNECTION_VIRTUAL_ROWS(X, C, Connection)

// Tick and Reset as each connection class's node has them: Tick is called
// through its native invoker (the registered tick), and a script that calls
// it gets its callback maker, stored over the method.
#define NETWORKING_CONNECTION_VIRTUAL_ROWS(X, C, K)      \
  X(C, BIND, Tick, TAV::Invoked<&K::Func_Tick>)          \
  X(C, BIND, Reset, TAV::Function<&K::Func_Reset>)       \
  X(C, BIND, _Callback_Tick, TAV::CallbackMaker<&K::Func_Tick>)

class Connection : public TAV::ApiObject<Connection> {
 public:
  Connection() = default;
  // A copy has the same Owner and is not listed.
  Connection(const Connection& other);
  // The meta record and Owner.
  Connection& operator=(const Connection& other);
  // Leaves the list of live connections (one dead entry) and, while the
  // registry exists, the tick list; then Owner is released.
  ~Connection() override;

  // Joins the list of live connections (the factory's step).
  void Constructor();
  // Registers the tick (Func__Callback_Tick), when the registry holds the node.
  void PostInit();
  // A callback of "Networking.Connection.Tick" on the connection.
  static Root::Callback Func__Callback_Tick(const TAV::StrongPtr<Connection>& This);

  // The serialiser's object, then the object base's part: nothing of its own.
  void Serialize(TAV::Serial* serial) override;
  // Unequal when the Owners (locked) differ; else the object base's equality.
  TAV_OBJECT_EQUALITY(Connection, NETWORKING_CONNECTION_MEMBERS)

  virtual void Func_Tick() = 0;
  virtual void Func_Reset() = 0;
  // The tick runs again in the next frame, not after its interval: a tick
  // that moved data calls it, as more is likely to follow at once.
  void TickNextFrame() const;

  TAV::WeakPtr<Connection> GetWeakThis() const { return GetThis(); }

  static const TAV::Array<TAV::WeakPtr<Connection>>& Get_Connections();
  static void Set_Connections(const TAV::Array<TAV::WeakPtr<Connection>>& connections);

  TAV_DECLARE_MEMBERS(NETWORKING_CONNECTION_MEMBERS)

  // The connection's number in the list of live connections (0: never
  // listed); the list's own bookkeeping.
  uint64_t mListNumber = 0;

  // The process-wide list (NetworkingStatics.cpp), never destroyed: a
  // connection that another process-wide object releases at exit still
  // leaves it.
  static ConnectionList& List();
};

}  // namespace Networking

namespace TAV {
// Made only as one of the connection classes: its node constructs nothing
// and its equality callback answers false for any two instances.
template <> inline constexpr TypeRule kTypeRule<Networking::Connection> = TypeRule::Abstract;
}  // namespace TAV
