/*
 * Ties a connection's lifetime to the process-wide list and the per-frame tick. Constructor joins
 * the list and PostInit registers the tick; the destructor undoes both. The static accessors read
 * and replace that same list.
 */
#include "plugins/networking/connection/Connection.h"

#include "base/Log.h"
#include "base/Serial.h"
#include "engine/API.h"
#include "model/ArrayAccessors.h"
#include "model/callback/Callback.h"
#include "model/system/SystemInfo.h"
#include "plugins/networking/connection/ConnectionList.h"
#include "plugins/root/callback/CallbackBuilder.h"

namespace Networking {

namespace {
// The tick's node while a registry runs.
TAV::StrongPtr<Root::APINode> TickNode() {
  return TAV::gAPI ? g_function_Networking_Connection_Tick : TAV::StrongPtr<Root::APINode>();
}
}  // namespace

TAV_DEFINE_MEMBERS(Connection, NETWORKING_CONNECTION_MEMBERS)

Connection::Connection(const Connection& other) : ApiObject(other), m_Owner(other.m_Owner.lock()) {}

Connection& Connection::operator=(const Connection& other) {
  // mListNumber is left alone: it marks this object's own list entry, not the source's.
  TAV::Abstract::operator=(other);
  m_Owner = other.m_Owner.lock();
  return *this;
}

Connection::~Connection() {
  // While the list is ordered, Leave finds the entry by mListNumber; otherwise it removes the
  // first expired one.
  List().Leave(*this);
  if (TAV::StrongPtr<Root::APINode> node = TickNode()) Root::SystemInfo::Func_UnregisterTick(node, this);
}

void Connection::Constructor() { List().Join(*this); }

void Connection::PostInit() {
  TAV::Abstract::PostInit();
  if (TickNode()) Root::SystemInfo::Func_RegisterTick(Func__Callback_Tick(GetThis()));
}

void Connection::TickNextFrame() const { Root::SystemInfo::TickNextFrame(this); }

Root::Callback Connection::Func__Callback_Tick(const TAV::StrongPtr<Connection>& This) {
  return Root::BuildCallback<&Connection::Func_Tick>(g_function_Networking_Connection_Tick, This);
}

TAV_DEFINE_SERIALIZE_OBJECT(Connection, TAV::Abstract, NETWORKING_CONNECTION_MEMBERS)

const TAV::Array<TAV::WeakPtr<Connection>>& Connection::Get_Connections() { return List().View(); }

void Connection::Set_Connections(const TAV::Array<TAV::WeakPtr<Connection>>& connections) {
  // Passing the list's own view back changes nothing; another array replaces the entries,
  // renumbered unless one is dead or repeated.
  List().Assign(connections);
}

}  // namespace Networking
