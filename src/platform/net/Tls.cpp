/*
 * Runs TLS sessions of mbedTLS over this layer's non-blocking sockets. Create seeds a random
 * generator and ties it to a configuration; the configuring calls fill that in, and Setup binds a
 * session to it. From then on the library moves its bytes through SendCallback and
 * ReceiveCallback, whose want codes travel back up through Handshake, Read and Write so that the
 * caller can try again later. A listener passes its configuration to each session it accepts, and
 * shared pointers keep alive what the library refers to only by raw pointer.
 */
#include "platform/net/Tls.h"

#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/net_sockets.h>
#include <mbedtls/pk.h>
#include <mbedtls/ssl.h>
#include <mbedtls/x509_crt.h>

#include <cerrno>
#include <limits>
#include <vector>

namespace platform::net {

template <> struct TlsCertificates::State {
  State() { mbedtls_x509_crt_init(&chain); }
  ~State() { mbedtls_x509_crt_free(&chain); }
  int Parse(const unsigned char* text, size_t size) { return mbedtls_x509_crt_parse(&chain, text, size); }
  mbedtls_x509_crt chain;
};

template <> struct TlsKey::State {
  State() { mbedtls_pk_init(&key); }
  ~State() { mbedtls_pk_free(&key); }
  int Parse(const unsigned char* text, size_t size) { return mbedtls_pk_parse_key(&key, text, size, nullptr, 0); }
  mbedtls_pk_context key;
};

template <class Kind> TlsParsed<Kind>::TlsParsed() : mState(std::make_unique<State>()) {}
// Defined here because destroying the State needs its full type, which the header only declares.
template <class Kind> TlsParsed<Kind>::~TlsParsed() = default;

template <class Kind> std::shared_ptr<TlsParsed<Kind>> TlsParsed<Kind>::Parse(const std::string& text, int& code) {
  auto parsed = std::make_shared<TlsParsed>();
  code = parsed->Get().Parse(reinterpret_cast<const unsigned char*>(text.c_str()), text.size() + 1);
  // For certificates the library can also return a positive number, the count of entries it could
  // not read. That is refused here as well, so a chain of three with one bad entry gives null.
  if (code != 0) return nullptr;
  return parsed;
}

// The template's bodies are visible only in this source, so both kinds are instantiated here for
// the others to link against.
template class TlsParsed<TlsCertificateKind>;
template class TlsParsed<TlsKeyKind>;

namespace {

const char* const kSystemBundle = "/etc/ssl/certs/ca-certificates.crt";

// An empty path stands for kSystemBundle, and a null chain means the bundle has not been read
// since the path was last set.
struct Authorities {
  std::string path;
  std::shared_ptr<const TlsCertificates> chain;
};

Authorities& CurrentAuthorities() {
  static Authorities authorities;
  return authorities;
}

}  // namespace

// Named, not anonymous: a session's state (declared in the header) holds a
// configuration, and a member of a type with internal linkage would give the
// header's class a part that no other source can name.
namespace tls_setup {

// Entropy and the generator seeded from it; one per endpoint made by Create,
// shared with the configuration that draws from it.
struct Random {
  // Both are initialised before any seeding, so the destructor can free them even when the seed
  // fails in Create. The generator goes first there, as it refers to the entropy source.
  Random() {
    mbedtls_entropy_init(&entropy);
    mbedtls_ctr_drbg_init(&generator);
  }
  ~Random() {
    mbedtls_ctr_drbg_free(&generator);
    mbedtls_entropy_free(&entropy);
  }
  mbedtls_entropy_context entropy;
  mbedtls_ctr_drbg_context generator;
};

// The configuration and everything it points to, kept alive by each session set up on it.
struct Config {
  explicit Config(std::shared_ptr<Random> source) : random(std::move(source)) {
    mbedtls_ssl_config_init(&config);
    mbedtls_ssl_conf_rng(&config, mbedtls_ctr_drbg_random, &random->generator);
  }
  // The body runs before the members are released, so the configuration is freed while the
  // generator, certificates and key it points to still exist.
  ~Config() { mbedtls_ssl_config_free(&config); }
  mbedtls_ssl_config config;
  std::shared_ptr<Random> random;
  std::shared_ptr<const TlsCertificates> authorities;
  std::shared_ptr<const TlsCertificates> own;
  std::shared_ptr<const TlsKey> key;
};

}  // namespace tls_setup

using tls_setup::Config;
using tls_setup::Random;

namespace {

// The transport of a session: sends and receives on the socket of this layer,
// without a signal when the peer has gone, never waiting.
int SendCallback(void* context, const unsigned char* data, size_t size) {
  const Result result = static_cast<Socket*>(context)->Send(data, size);
  if (result.ok()) return static_cast<int>(result.count);
  // An interrupted call is treated like a full buffer: nothing was sent, and the library offers
  // the same bytes again.
  if (result.kind == Result::WouldBlock || result.error == EINTR) return kTlsWantWrite;
  if (result.error == EPIPE || result.error == ECONNRESET) return kTlsConnectionReset;
  return MBEDTLS_ERR_NET_SEND_FAILED;
}

int ReceiveCallback(void* context, unsigned char* data, size_t size) {
  const Result result = static_cast<Socket*>(context)->Receive(data, size);
  // A count of 0 passes through and tells the library that the transport has ended.
  if (result.ok()) return static_cast<int>(result.count);
  if (result.kind == Result::WouldBlock || result.error == EINTR) return kTlsWantRead;
  if (result.error == EPIPE || result.error == ECONNRESET) return kTlsConnectionReset;
  return MBEDTLS_ERR_NET_RECV_FAILED;
}

// Gives the mutable pointer the library's interface asks for, or null when there are no
// certificates, which the library takes as no chain.
mbedtls_x509_crt* Chain(const std::shared_ptr<const TlsCertificates>& certificates) {
  return certificates ? &certificates->Get().chain : nullptr;
}

}  // namespace

std::shared_ptr<const TlsCertificates> SystemAuthorities() {
  Authorities& current = CurrentAuthorities();
  if (!current.chain) {
    auto chain = std::make_shared<TlsCertificates>();
    const std::string path = current.path.empty() ? kSystemBundle : current.path;
    // A bundle with some entries the library cannot read keeps the others.
    if (mbedtls_x509_crt_parse_file(&chain->Get().chain, path.c_str()) < 0) chain = std::make_shared<TlsCertificates>();
    // An empty chain is kept too, so an unreadable bundle is not tried again until
    // SetAuthorityBundlePath drops it.
    current.chain = std::move(chain);
  }
  return current.chain;
}

void SetAuthorityBundlePath(std::string path) {
  CurrentAuthorities().path = std::move(path);
  // Only this reference is dropped; configurations already using the old chain keep it alive.
  CurrentAuthorities().chain.reset();
}

struct TlsConnection::State {
  State() { mbedtls_ssl_init(&session); }
  ~State() {
    // Freed before the socket closes and before the members go, because the session points at both
    // the socket and the configuration.
    mbedtls_ssl_free(&session);
    socket.Close();
  }
  Socket socket;
  mbedtls_ssl_context session;
  std::shared_ptr<Config> config;
  bool setUp = false;
};

TlsConnection::TlsConnection(std::unique_ptr<State> state) : mState(std::move(state)) {}
TlsConnection::~TlsConnection() = default;

std::unique_ptr<TlsConnection> TlsConnection::Create(int& code) {
  auto random = std::make_shared<Random>();
  code = mbedtls_ctr_drbg_seed(&random->generator, mbedtls_entropy_func, &random->entropy, nullptr, 0);
  if (code != 0) return nullptr;
  auto state = std::make_unique<State>();
  state->config = std::make_shared<Config>(std::move(random));
  return std::unique_ptr<TlsConnection>(new TlsConnection(std::move(state)));
}

// An address is taken once its connect is done or under way, and the remaining ones are then not
// tried. If the first of two fails at once and the second is in progress, the result is
// kTlsWantRead on the second. When none is taken, the code is that of the last address tried, and
// the endpoint has no socket.
int TlsConnection::Connect(const std::string& host, uint16_t port) {
  mState->socket.Close();
  std::vector<uint32_t> addresses;
  if (!Resolve(host, addresses)) return kTlsUnknownHost;
  int code = kTlsSocketFailed;
  for (uint32_t ip : addresses) {
    int error = 0;
    Socket socket = Socket::Open(Transport::Stream, error);
    if (!socket.IsOpen()) {
      code = kTlsSocketFailed;
      continue;
    }
    socket.SetUserTimeout(5000);
    const Result connected = socket.Connect(Address{ip, port});
    if (connected.kind == Result::Failed) {
      code = kTlsConnectFailed;
      continue;
    }
    mState->socket = std::move(socket);
    return connected.ok() ? 0 : kTlsWantRead;
  }
  return code;
}

// For a client the defaults also make verification required, so this goes before SetVerification,
// whose choice it would otherwise overwrite.
int TlsConnection::ConfigureDefaults(bool server) {
  return mbedtls_ssl_config_defaults(&mState->config->config, server ? MBEDTLS_SSL_IS_SERVER : MBEDTLS_SSL_IS_CLIENT,
                                     MBEDTLS_SSL_TRANSPORT_STREAM, MBEDTLS_SSL_PRESET_DEFAULT);
}

void TlsConnection::SetVerification(TlsVerify mode, std::shared_ptr<const TlsCertificates> authorities) {
  Config& config = *mState->config;
  mbedtls_ssl_conf_authmode(&config.config,
                            mode == TlsVerify::Required ? MBEDTLS_SSL_VERIFY_REQUIRED : MBEDTLS_SSL_VERIFY_NONE);
  // Stored before its raw pointer is handed over, since the library neither copies nor owns the
  // chain.
  config.authorities = std::move(authorities);
  mbedtls_ssl_conf_ca_chain(&config.config, Chain(config.authorities), nullptr);
}

int TlsConnection::SetOwnCertificate(std::shared_ptr<const TlsCertificates> chain, std::shared_ptr<const TlsKey> key) {
  Config& config = *mState->config;
  config.own = std::move(chain);
  config.key = std::move(key);
  mbedtls_x509_crt* own = Chain(config.own);
  if (!own || !config.key) return MBEDTLS_ERR_SSL_BAD_INPUT_DATA;
  // With a chain of A, B and C, A is the endpoint's own certificate and the authorities start at
  // B. This replaces the authorities given to SetVerification earlier; the later call of the two
  // wins.
  mbedtls_ssl_conf_ca_chain(&config.config, own ? own->next : nullptr, nullptr);
  return mbedtls_ssl_conf_own_cert(&config.config, own, &config.key->Get().key);
}

int TlsConnection::Setup() {
  // A repeated call succeeds without setting the session up again. The flag also guards Handshake,
  // Read and Write, which return a bad-input code until it is set.
  if (mState->setUp) return 0;
  const int code = mbedtls_ssl_setup(&mState->session, &mState->config->config);
  if (code != 0) return code;
  mState->setUp = true;
  // The callbacks get the address of the socket member, not its descriptor, so a socket that
  // Connect moves in later is used without setting this again.
  mbedtls_ssl_set_bio(&mState->session, &mState->socket, SendCallback, ReceiveCallback, nullptr);
  return 0;
}

// Has to come before the handshake starts, as the name goes out in the client's first message.
int TlsConnection::SetHostname(const std::string& name) {
  return mbedtls_ssl_set_hostname(&mState->session, name.c_str());
}

// Only the first resolved address is used. The old socket is closed at the start and the new one
// stored only once it listens, so after a failure the endpoint has none.
int TlsConnection::Bind(const std::string& address, uint16_t port) {
  mState->socket.Close();
  std::vector<uint32_t> addresses;
  if (!Resolve(address, addresses)) return kTlsUnknownHost;
  int error = 0;
  Socket socket = Socket::Open(Transport::Stream, error);
  if (!socket.IsOpen()) return kTlsSocketFailed;
  if (!socket.Bind(Address{addresses.front(), port}, true).ok()) return kTlsBindFailed;
  if (!socket.Listen(10).ok()) return kTlsListenFailed;
  mState->socket = std::move(socket);
  return 0;
}

int TlsConnection::Accept(std::unique_ptr<TlsConnection>& accepted, uint32_t& peerIp) {
  Socket socket;
  Address peer;
  const Result result = mState->socket.Accept(socket, peer);
  if (result.kind == Result::WouldBlock) return kTlsWantRead;
  if (!result.ok()) return kTlsAcceptFailed;
  auto state = std::make_unique<State>();
  state->socket = std::move(socket);
  // Shared, not copied: the accepted session can outlive its listener, and both draw from one
  // random generator.
  state->config = mState->config;
  // A session that cannot be set up fails its first handshake step.
  state->setUp = mbedtls_ssl_setup(&state->session, &state->config->config) == 0;
  if (state->setUp) mbedtls_ssl_set_bio(&state->session, &state->socket, SendCallback, ReceiveCallback, nullptr);
  // Moving the unique pointer leaves the State where it is, so the socket address given to the
  // callbacks stays valid. The outputs are written only on this path, when 0 is returned.
  accepted.reset(new TlsConnection(std::move(state)));
  peerIp = peer.ip;
  return 0;
}

int TlsConnection::Handshake() {
  if (!mState->setUp) return MBEDTLS_ERR_SSL_BAD_INPUT_DATA;
  return mbedtls_ssl_handshake(&mState->session);
}

// Zero covers both a peer without complaints and one not checked yet, so read it together with the
// handshake's result.
uint32_t TlsConnection::VerificationFlags() const {
  const uint32_t flags = mbedtls_ssl_get_verify_result(&mState->session);
  // All bits set: the handshake has not reached the peer's certificate.
  return flags == std::numeric_limits<uint32_t>::max() ? 0 : flags;
}

// May take only part of the data: with a record limit of 16,384 bytes, 20,000 bytes go as 16,384
// and then 3,616, the second part by another call.
int TlsConnection::Write(const uint8_t* data, size_t size) {
  if (!mState->setUp) return MBEDTLS_ERR_SSL_BAD_INPUT_DATA;
  return mbedtls_ssl_write(&mState->session, data, size);
}

int TlsConnection::Read(uint8_t* data, size_t size) {
  if (!mState->setUp) return MBEDTLS_ERR_SSL_BAD_INPUT_DATA;
  return mbedtls_ssl_read(&mState->session, data, size);
}

// Check this before waiting on the socket. Reading 40 bytes of a 100-byte record leaves 60 in the
// session, and the socket need not poll readable for them.
int64_t TlsConnection::BytesAvailable() const {
  return static_cast<int64_t>(mbedtls_ssl_get_bytes_avail(&mState->session));
}

const Socket& TlsConnection::GetSocket() const { return mState->socket; }

// After binding to port 0 this gives the port the system picked.
uint16_t TlsConnection::LocalPort() const {
  Address local;
  return mState->socket.IsOpen() && mState->socket.LocalAddress(local) ? local.port : 0;
}

}  // namespace platform::net
