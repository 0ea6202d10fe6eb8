#pragma once
// Networking.ConnectionHTTP: an HTTP/1.1 client over one raw connection
// (ConnectionTCP, plain or TLS), with the requests it has been given.
#include <cstdint>
#include <string>

#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Types.h"
#include "model/MemberTable.h"
#include "plugins/networking/connection/Connection.h"
#include "plugins/networking/connection/ConnectionRaw.h"
#include "plugins/networking/connection/TickTime.h"
#include "plugins/networking/http/HttpWire.h"
#include "plugins/networking/http/RequestResult.h"

namespace Root {
class MapStringVariant;
class Stream;
}  // namespace Root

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
  X(C, BIND, Connect, (TAV::Function<&ConnectionHTTP::Func_Connect, 0, true, TAV::Literal{""}, \
                                     TAV::Literal{""}>))                                 \
  X(C, BIND, SendRequest, TAV::Function<&ConnectionHTTP::Func_SendRequest>)              \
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

  // Starts connecting to the address (port 0: 443 when secure, else 80),
  // over TLS when secure. The server is verified against the certificate
  // text when it is given (it is then kept in Certificate, which reconnects
  // use), else against the system's authorities; "insecure" verifies
  // nothing. Hostname (the host name, else the address) is the name checked
  // and the "Host: " header. Starts again without waiting out a back-off.
  bool Func_Connect(const String& address, int32_t port, bool secure, const String& certificate,
                    const String& hostname);
  // Builds the request and queues it; empty (and nothing queued) when the
  // request cannot be built: a method, path, header name or value (or the
  // host name) with CR, LF or NUL in it, a file field beside body data, an
  // attachment that is not one finished memory file.
  TAV::StrongPtr<RequestResult> Func_SendRequest(const String& method, const String& path,
                                                 const Root::MapStringVariant& headers,
                                                 const Root::MapStringVariant& fields, Root::Stream& body);
  // Connects or reconnects, sends what is queued, reads what arrived.
  void Func_Tick() override;
  // Forgets the connection: unanswered requests go out again after the next
  // connect, but for those sent that are not idempotent (FailUnrepeatable).
  void Func_Reset() override;

  // Reads the responses that arrived for the requests in flight; `closed`:
  // the server has closed the connection, so a body that ends with it is
  // complete. A response that cannot be read fails its request.
  void ReadResponses(bool closed);

  // The bound on one response body (the tests lower it).
  static inline int64_t sMaxResponseBody = kMaxHttpBody;

 private:
  bool Connect(const String& address, int32_t port, bool secure, const String& certificate, const String& hostname);
  void Reconnect();
  void SendQueued();
  // Fails the response in flight after kResponseTimeout seconds without a byte.
  void WatchSilence();
  // Fails the request whose response is being read: it leaves Requests
  // without Received, the connection closes, the others go again.
  void FailInFlight(int level, const String& message);
  // The connection ended: each request sent without its whole response
  // whose method is not idempotent (a POST) may have taken effect, so it is
  // not sent again. It leaves Requests without Received, logged at Error;
  // the others go on.
  void FailUnrepeatable();
  void RestartReader();

  // The response being read, for the oldest request in flight.
  ResponseReader mReader{sMaxResponseBody};
  std::string mBody;
  // The steady seconds between this connection's last two ticks, which its
  // timers count.
  TickClock mTickClock;
  // When a response's bytes last arrived: it ticks in every frame a while after.
  TickLinger mLinger;
  double mSinceLastTick = 0;
  // Seconds without a byte of a response in flight, and the bytes
  // received when last looked at.
  double mSilence = 0;
  int64_t mReceivedBefore = 0;
  // The reconnect back-off: the last delay waited, the time still to wait,
  // whether a wait runs, and whether the current connection has answered.
  double mRetryDelay = 0;
  double mRetryLeft = 0;
  bool mRetryWaiting = false;
  bool mAnswered = false;
};

}  // namespace Networking
