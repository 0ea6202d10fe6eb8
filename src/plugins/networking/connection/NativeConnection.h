#pragma once
// The native state of a raw connection: its socket and the objects of its
// TLS layer, owned by exactly one connection object, which releases it once.
// A copy of a connection (copy construction, clone, the class node's
// construct callback, assignment, Overwrite) never copies or shares it: the
// copy starts without one, like a new connection.
#include <cstdint>
#include <memory>
#include <optional>

#include "base/Types.h"
#include "model/log/SystemLogOptions.h"
#include "platform/net/Sockets.h"
#include "platform/net/Tls.h"
#include "plugins/networking/connection/TickTime.h"

namespace Networking {

struct NativeConnection {
  NativeConnection();
  ~NativeConnection();
  NativeConnection(const NativeConnection&) = delete;
  NativeConnection& operator=(const NativeConnection&) = delete;

  // How many exist now.
  static int Live();

  // The TCP or UDP socket (closed when there is none).
  platform::net::Socket socket;
  // The peer's address (a client, an accepted or relayed connection) or the
  // bound one (a host); TCP and UDP only.
  std::optional<platform::net::Address> address;
  // The TLS endpoint: its socket, session and configuration.
  std::unique_ptr<platform::net::TlsConnection> tls;
  // What was imported; both outlive a close.
  std::shared_ptr<platform::net::TlsCertificates> certificate;
  std::shared_ptr<platform::net::TlsKey> key;
  // Frame-clock times (steady nanoseconds) by which a TCP connect must have
  // completed and a TLS handshake ended; 0 when none runs.
  int64_t connectDeadline = 0;
  int64_t handshakeDeadline = 0;
  // A UDP endpoint that only routes datagrams to its relayed peers and drops
  // those of any other sender (an RPC host's), instead of keeping them.
  bool routeOnly = false;
  // When the tick last moved data: it ticks in every frame a while after.
  TickLinger linger;
};

// How long a TCP connect and a TLS handshake may take, in nanoseconds.
inline constexpr int64_t kConnectTimeout = 5'000'000'000;
inline constexpr int64_t kHandshakeTimeout = 10'000'000'000;

// Whether the networking Debug lines (and "Remote socket disconnected.") are
// written; inline, as it is asked once per message queued.
inline bool NetworkingVerbose() { return Root::gSystemLogOptions.m_LogNetworkingVerbose; }
// "-0x" and the negated TLS result in lowercase hexadecimal.
String TlsCodeText(int code);

// A connection's slot for its native state: copying gives an empty slot,
// assigning empties the target's (a self-assignment keeps it).
class NativeSlot {
 public:
  NativeSlot() = default;
  NativeSlot(const NativeSlot&) {}
  NativeSlot& operator=(const NativeSlot& other) {
    if (this != &other) mState.reset();
    return *this;
  }

  NativeConnection* get() const { return mState.get(); }
  explicit operator bool() const { return mState != nullptr; }
  void reset(NativeConnection* state = nullptr) { mState.reset(state); }
  // Equal only as the same state, or none on both sides.
  bool operator==(const NativeSlot& other) const { return mState == other.mState; }

 private:
  std::unique_ptr<NativeConnection> mState;
};

}  // namespace Networking
