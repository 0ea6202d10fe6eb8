#pragma once
// Networking.RequestResult: one HTTP request of a Networking.ConnectionHTTP
// (the request text as sent) and its response, with whether it has been
// sent and answered.
#include "base/Abstract.h"
#include "base/Pointers.h"
#include "base/Types.h"
#include "bind/ObjectFieldRule.h"
#include "model/MemberTable.h"

namespace Networking {

class ConnectionHTTP;

// RequestText is stored by the class's own body; the rest is compared only.
#define NETWORKING_REQUEST_RESULT_MEMBERS(X, C)                              \
  X(C, BIND, _New, TAV::Constructor<&RequestResult::Func__New>)              \
  X(C, BIND, _Clone, TAV::Clone<RequestResult>)                              \
  X(C, FIELD, Connection, TAV::WeakPtr<ConnectionHTTP>, , state, field)      \
  X(C, FIELD, RequestText, String, , own, field)                             \
  X(C, FIELD, ResponseText, String, , state, field)                          \
  X(C, FIELD, Sent, bool, false, state, field)                               \
  X(C, FIELD, Received, bool, false, state, field)

class RequestResult : public TAV::ApiObject<RequestResult> {
 public:
  TAV_DECLARE_MEMBERS(NETWORKING_REQUEST_RESULT_MEMBERS)
  TAV_OBJECT_FIELD_RULE(RequestResult, TAV::Abstract, NETWORKING_REQUEST_RESULT_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;
};

// The request text as it is stored: the value of every "Authorization" and
// "Proxy-Authorization" header line (names in any letter case) emptied, the
// rest as it is. The object keeps the whole text, which the client sends.
String StoredRequestText(const String& request);

}  // namespace Networking
