#pragma once
// Networking.ConnectionHTTP: an HTTP/1.1 client over one raw connection
// (ConnectionTCP, plain or TLS), with the requests it has been given.
#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Types.h"
#include "model/MemberTable.h"
#include "plugins/networking/connection/Connection.h"
#include "plugins/networking/connection/ConnectionRaw.h"
#include "plugins/networking/http/RequestResult.h"

namespace Networking {

// Secure, Certificate and Hostname are stored; the rest is compared only.
// clang-format off
#define NETWORKING_CONNECTION_HTTP_MEMBERS(X, C)                                         \
  X(C, FIELD, ConnectionTCP, TAV::StrongPtr<ConnectionRaw>, , state, field)              \
  X(C, FIELD, Connected, bool, false, state, field)                                      \
  X(C, FIELD, Connecting, bool, false, state, field)                                     \
  X(C, FIELD, Secure, bool, false, kept, field)                                          \
  X(C, FIELD, Certificate, String, , kept, field)                                        \
  X(C, FIELD, Hostname, String, , kept, field)                                           \
  X(C, FIELD, Requests, TAV::Array<TAV::StrongPtr<RequestResult>>, , state, field)       \
  X(C, ARRAY, Requests, TAV::StrongPtr<RequestResult>, member, TAV::kUnlinked)           \
  X(C, FIELD, KeepAlive, bool, false, state, field)                                      \
  NETWORKING_CONNECTION_VIRTUAL_ROWS(X, C, ConnectionHTTP)                               \
  X(C, BIND, _New, TAV::Constructor<&ConnectionHTTP::Func__New>)                         \
  X(C, BIND, _Clone, TAV::Clone<ConnectionHTTP>)
// clang-format on

class ConnectionHTTP : public TAV::ApiObject<ConnectionHTTP, Connection> {
 public:
  TAV_DECLARE_MEMBERS(NETWORKING_CONNECTION_HTTP_MEMBERS)
  TAV_OBJECT_FIELD_RULE(ConnectionHTTP, Connection, NETWORKING_CONNECTION_HTTP_MEMBERS)
  // Only another HTTP connection: every member.
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;

  void Func_Tick() override {}
  void Func_Reset() override {}
};

}  // namespace Networking
