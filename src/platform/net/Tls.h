#pragma once
// TLS over this layer's sockets (mbedTLS): certificates, keys, client and server sessions, never blocking.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/Sockets.h"

namespace platform::net {

// Results of the TLS library that callers tell apart: 0 is success, every
// failure a negative code.
enum TlsCode : int {
  kTlsWantRead = -0x6900,
  kTlsWantWrite = -0x6880,
  kTlsTimeout = -0x6800,
  kTlsPeerClosed = -0x7880,
  kTlsConnectionReset = -0x50,
  kTlsUnknownHost = -0x52,
  kTlsSocketFailed = -0x42,
  kTlsConnectFailed = -0x44,
  kTlsBindFailed = -0x46,
  kTlsListenFailed = -0x48,
  kTlsAcceptFailed = -0x4A,
  kTlsVerifyFailed = -0x2700,
};

// Bits of the peer verification result.
enum TlsVerificationBit : uint32_t {
  kTlsCertificateExpired = 0x01,
  kTlsCertificateRevoked = 0x02,
  kTlsCertificateNameMismatch = 0x04,
  kTlsCertificateNotTrusted = 0x08,
  kTlsCertificateFuture = 0x200,
};

// A certificate chain (X.509) or a private key, parsed from PEM text (its
// terminating zero byte counted, as the library reads PEM; a key without
// password); the library's object stays inside this layer.
template <class Kind> class TlsParsed {
 public:
  // Null, with the library's code, when the text does not parse.
  static std::shared_ptr<TlsParsed> Parse(const std::string& text, int& code);
  TlsParsed();
  ~TlsParsed();
  TlsParsed(const TlsParsed&) = delete;
  TlsParsed& operator=(const TlsParsed&) = delete;
  struct State;
  State& Get() const { return *mState; }

 private:
  std::unique_ptr<State> mState;
};
struct TlsCertificateKind;
struct TlsKeyKind;
using TlsCertificates = TlsParsed<TlsCertificateKind>;
using TlsKey = TlsParsed<TlsKeyKind>;

// The system's certificate authorities ("/etc/ssl/certs/ca-certificates.crt"),
// read once per process; an empty chain when the bundle cannot be read. Tests
// name another bundle; an empty path restores the system's (each change reads
// the bundle again at the next use).
std::shared_ptr<const TlsCertificates> SystemAuthorities();
void SetAuthorityBundlePath(std::string path);

enum class TlsVerify { Required, None };

// One TLS endpoint: a client session, a listener, or a session the listener
// accepted. A listener's configuration, certificates, key and random
// generator are shared with the sessions it accepts, which keep them as long
// as they live.
class TlsConnection {
 public:
  // An endpoint with its random generator seeded from the entropy source and
  // no socket; null, with the code, when seeding fails.
  static std::unique_ptr<TlsConnection> Create(int& code);
  ~TlsConnection();
  TlsConnection(const TlsConnection&) = delete;
  TlsConnection& operator=(const TlsConnection&) = delete;

  // Client steps, in this order. Connect opens a non-blocking TCP connection
  // to the first address of the host that takes it (sent data unacknowledged
  // for 5 s fails it): 0, or kTlsWantRead while the connect is under way.
  int Connect(const std::string& host, uint16_t port);
  // The defaults of a client or server over a stream, with this endpoint's random generator.
  int ConfigureDefaults(bool server);
  // Whether and against which authorities the peer is verified.
  void SetVerification(TlsVerify mode, std::shared_ptr<const TlsCertificates> authorities);
  // Server: the chain's first certificate with the key; the rest of the chain as authorities.
  int SetOwnCertificate(std::shared_ptr<const TlsCertificates> chain, std::shared_ptr<const TlsKey> key);
  // The session on the configuration; the configuration is fixed from here on.
  int Setup();
  // The name the server's certificate is checked against, also sent to the server.
  int SetHostname(const std::string& name);

  // Server: a non-blocking listening socket on the address (address reuse, backlog 10).
  int Bind(const std::string& address, uint16_t port);
  // One pending client: 0 and a session of its own, kTlsWantRead when none waits.
  int Accept(std::unique_ptr<TlsConnection>& accepted, uint32_t& peerIp);

  // As far as the handshake gets without waiting: 0 when done, kTlsWantRead
  // or kTlsWantWrite while under way.
  int Handshake();
  // The peer verification result's bits; 0 when none is known yet.
  uint32_t VerificationFlags() const;
  // Bytes written (at most one record) or a code; after a want code the same
  // bytes are to be offered again.
  int Write(const uint8_t* data, size_t size);
  // Bytes read, 0 when the peer closed the transport, or a code.
  int Read(uint8_t* data, size_t size);
  // Bytes the session holds decoded.
  int64_t BytesAvailable() const;

  const Socket& GetSocket() const;
  // The bound or connected local port; 0 without a socket.
  uint16_t LocalPort() const;

  struct State;

 private:
  explicit TlsConnection(std::unique_ptr<State> state);
  std::unique_ptr<State> mState;
};

}  // namespace platform::net
