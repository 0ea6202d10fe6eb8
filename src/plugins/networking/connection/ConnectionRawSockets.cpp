// A raw connection's endpoint: creating its socket or TLS session, resolving
// and storing its address, connecting, hosting, accepting, importing
// certificates and keys, and closing.
#include <cerrno>

#include "base/Log.h"
#include "base/NumberText.h"
#include "model/log/SystemLogOptions.h"
#include "platform/net/Sockets.h"
#include "platform/net/Tls.h"
#include "platform/sys/Clock.h"
#include "plugins/networking/connection/ConnectionRaw.h"

namespace Networking {

namespace net = platform::net;

namespace {

// What a client takes for the certificate to connect without verifying the server.
const char* const kInsecure = "insecure";

// TCP and UDP use native.socket and the native address, while a TLS connection works through
// native.tls, which has a socket of its own. The callers choose their path by this test.
bool IsSocketProtocol(ConnectionRaw::Enum_ConnectionProtocol protocol) {
  return protocol == ConnectionRaw::Enum_ConnectionProtocol::E_TCP ||
         protocol == ConnectionRaw::Enum_ConnectionProtocol::E_UDP;
}

// A TLS step that failed: said with the library's code; false.
bool Failed(int code, const char* what) {
  TAV::Log(0, TAV::Level::Warning, what + TlsCodeText(code));
  return false;
}

}  // namespace

// Func_Close empties this object but does not delete it, so a reference taken from here stays
// valid across a close and a new Func_Create.
NativeConnection& ConnectionRaw::Native() {
  if (!mNative) mNative.reset(new NativeConnection);
  return *mNative.get();
}

bool ConnectionRaw::Func_Create(Enum_ConnectionProtocol protocol) {
  Func_Close();
  // Bytes of the old endpoint must not be read as frames of the new one, and an offset left behind
  // would point past the emptied buffer.
  m_BufferReceive.Func_Clear();
  m_BufferReceiveOffset = 0;
  m_Protocol = protocol;
  NativeConnection& native = Native();
  // ReceivePending keeps no datagram for a route-only endpoint, so an object used again must lose
  // the flag to receive for itself.
  native.routeOnly = false;
  if (protocol == Enum_ConnectionProtocol::E_TLS) {
    int code = 0;
    native.tls = net::TlsConnection::Create(code);
    if (!native.tls) {
      TAV::Log(0, TAV::Level::Error, "Could not generate TLS seed.");
      return false;
    }
    return true;
  }
  int error = 0;
  if (IsSocketProtocol(protocol)) {
    native.socket = net::Socket::Open(
        protocol == Enum_ConnectionProtocol::E_TCP ? net::Transport::Stream : net::Transport::Datagram, error);
  }
  // A protocol value that is none of the three opens nothing. The socket is still closed from
  // Func_Close then, and this one check reports that case and a failed open alike.
  if (!native.socket.IsOpen()) {
    TAV::Log(0, TAV::Level::Error, "Could not create socket.");
    return false;
  }
  return true;
}

void ConnectionRaw::Func_ImportAddress(const String& name, int32_t port) {
  std::vector<uint32_t> addresses;
  if (!net::Resolve(name, addresses)) {
    TAV::Log(0, TAV::Level::Verbose, "DNS could not resolve hostname.");
    return;
  }
  m_AddressName = name;
  // Only the first address found is used. The cast keeps the low 16 bits, so 65537 would become
  // port 1; Func_Connect and Func_Host have checked the range before they come here.
  SetAddress(net::Address{addresses.front(), static_cast<uint16_t>(port)});
}

// m_Protocol must be set before this call, because it decides whether the native address is
// stored. ConnectSocket, Bind and relayed sends use that address, and ReceivePending matches
// datagram senders against it.
void ConnectionRaw::SetAddress(const net::Address& address) {
  m_AddressIP = net::DottedText(address.ip);
  m_Port = address.port;
  // A TLS session resolves its address again from AddressIP and Port.
  if (IsSocketProtocol(m_Protocol)) Native().address = address;
}

bool ConnectionRaw::Func_ImportCertificate(const String& text) {
  int code = 0;
  Native().certificate = net::TlsCertificates::Parse(text, code);
  if (Native().certificate) return true;
  TAV::Log(0, TAV::Level::Warning, "Could not parse certificate.");
  return false;
}

// The key is only kept here; Func_Host later hands it to the session together with the
// certificate.
bool ConnectionRaw::Func_ImportKey(const String& text) {
  int code = 0;
  Native().key = net::TlsKey::Parse(text, code);
  if (Native().key) return true;
  TAV::Log(0, TAV::Level::Warning, "Could not parse key.");
  return false;
}

bool ConnectionRaw::PortInRange(int32_t port) {
  if (port >= 0 && port <= 0xffff) return true;
  TAV::Log(0, TAV::Level::Warning, "Invalid port: " + std::to_string(port));
  return false;
}

// True means only that connecting has begun. Func_Tick completes a pending TCP connect or the TLS
// handshake, and a later failure shows as a log message and a closed connection.
bool ConnectionRaw::Func_Connect(const String& address, int32_t port, Enum_ConnectionProtocol protocol,
                                 const String& certificate, const String& hostname) {
  // Asked before Func_Create, which closes what is open: a bad port leaves the present connection
  // as it was.
  if (!PortInRange(port)) return false;
  Func_Create(protocol);
  m_Hosting = false;
  Func_ImportAddress(address, port);
  if (m_AddressIP.empty()) return false;
  if (NetworkingVerbose())
    TAV::Log(0, TAV::Level::Debug, "Attempting to connect: " + m_AddressIP + ":" + std::to_string(m_Port));
  if (IsSocketProtocol(m_Protocol)) return ConnectSocket();
  NativeConnection& native = Native();
  // Without a seeded generator (logged by Func_Create) there is nothing to connect.
  if (m_Protocol != Enum_ConnectionProtocol::E_TLS || !native.tls) return false;

  const bool insecure = certificate == kInsecure;
  // An empty text keeps a certificate imported earlier with Func_ImportCertificate, the insecure
  // word is not parsed at all, and any other text has to parse.
  if (!certificate.empty() && !insecure && !Func_ImportCertificate(certificate)) {
    TAV::Log(0, TAV::Level::Error, "Invalid client certificate.");
    return false;
  }
  net::TlsConnection& tls = *native.tls;
  int code = tls.Connect(m_AddressIP, static_cast<uint16_t>(m_Port));
  // kTlsWantRead is no failure here: the connect is still under way, and StepHandshake waits until
  // the socket is writable and has a peer.
  if (code != 0 && code != net::kTlsWantRead) return Failed(code, "TLS connect error: ");
  if ((code = tls.ConfigureDefaults(false)) != 0) return Failed(code, "TLS secure config error: ");
  // A connection made by a bare IP address can pass the name its server's certificate carries as
  // hostname; without one, the address argument itself is the name checked.
  const String serverName = hostname.empty() ? m_AddressName : hostname;
  if (insecure) {
    tls.SetVerification(net::TlsVerify::None, nullptr);
    TAV::Log(0, TAV::Level::Info, "TLS peer verification switched off for " + serverName + ".");
  } else {
    // The server is verified against the imported certificate, else the system's authorities.
    tls.SetVerification(net::TlsVerify::Required, native.certificate ? native.certificate : net::SystemAuthorities());
  }
  // The configuration, defaults and then verification, is complete before Setup takes it. The host
  // name belongs to the session and so follows.
  if ((code = tls.Setup()) != 0) return Failed(code, "TLS secure setup error: ");
  if ((code = tls.SetHostname(serverName)) != 0) return Failed(code, "TLS secure set hostname error: ");
  return true;
}

bool ConnectionRaw::ConnectSocket() {
  NativeConnection& native = Native();
  const net::Result connected = native.socket.Connect(native.address.value_or(net::Address{}));
  // WouldBlock passes as success, since the connect goes on without this call. PollSocket sees it
  // end when the socket turns writable, or closes it at the deadline; a deadline of 0 means none
  // is awaited.
  if (connected.kind == net::Result::Failed) {
    TAV::Log(0, TAV::Level::Warning, "Socket TCP connect error: " + std::to_string(connected.error));
    return false;
  }
  // A TCP connect still under way fails after a while on the frame clock.
  native.connectDeadline = connected.kind == net::Result::WouldBlock && m_Protocol == Enum_ConnectionProtocol::E_TCP
                               ? platform::sys::SteadyNanoseconds() + kConnectTimeout
                               : 0;
  return true;
}

bool ConnectionRaw::Func_Host(const String& address, int32_t port, Enum_ConnectionProtocol protocol,
                              const String& certificate, const String& key) {
  if (!PortInRange(port)) return false;
  Func_Create(protocol);
  m_Hosting = true;
  Func_ImportAddress(address, port);
  if (IsSocketProtocol(m_Protocol)) return Bind();
  NativeConnection& native = Native();
  if (m_Protocol != Enum_ConnectionProtocol::E_TLS || !native.tls) return false;
  // Unlike a client's, a host's certificate and key are parsed from the arguments on every call,
  // so an empty text does not fall back on an earlier import.
  if (!Func_ImportCertificate(certificate)) {
    TAV::Log(0, TAV::Level::Error, "Invalid host certificate.");
    return false;
  }
  if (!Func_ImportKey(key)) {
    TAV::Log(0, TAV::Level::Error, "Invalid host certificate key.");
    return false;
  }
  net::TlsConnection& tls = *native.tls;
  int code = tls.Bind(m_AddressIP, static_cast<uint16_t>(m_Port));
  if (code != 0) return Failed(code, "TLS bind error: ");
  // Port 0 binds a port the system chooses: the connection names it.
  m_Port = tls.LocalPort();
  if ((code = tls.ConfigureDefaults(true)) != 0) return Failed(code, "TLS secure config error: ");
  if ((code = tls.SetOwnCertificate(native.certificate, native.key)) != 0) return Failed(code, "TLS own cert error: ");
  if ((code = tls.Setup()) != 0) return Failed(code, "TLS secure setup error: ");
  // Set only after every step has succeeded: Func_Tick returns at once for a listening connection
  // and leaves its socket to Func_Accept.
  m_Listening = true;
  return true;
}

bool ConnectionRaw::Bind(bool datagramHost) {
  NativeConnection& native = Native();
  // Taken before the system's choice can replace m_Port, so a listen error after a request for
  // port 0 names port 0.
  const String port = std::to_string(m_Port);
  // A host whose address did not resolve has nothing to bind to (not every interface).
  const net::Result bound = native.address
                                ? native.socket.Bind(*native.address, m_Protocol == Enum_ConnectionProtocol::E_TCP)
                                : net::Result{net::Result::Failed, 0, EADDRNOTAVAIL};
  if (!bound.ok()) {
    TAV::Log(0, TAV::Level::Warning, "Socket bind on port " + port + " error: " + std::to_string(bound.error));
    return false;
  }
  net::Address local;
  // A missing address has already failed the bind above, so it can be dereferenced here. Only a
  // request for port 0 takes over the system's number, in both places that hold the port.
  if (native.socket.LocalAddress(local) && native.address->port == 0) {
    native.address->port = local.port;
    m_Port = local.port;
  }
  if (m_Protocol != Enum_ConnectionProtocol::E_TCP) {
    // Returns without setting m_Listening, because a datagram host has to be polled by the tick,
    // which skips listening connections.
    if (datagramHost && m_Protocol == Enum_ConnectionProtocol::E_UDP) return true;
    TAV::Log(0, TAV::Level::Error, "Invalid protocol to bind on.");
    return false;
  }
  const net::Result listening = native.socket.Listen();
  if (!listening.ok()) {
    TAV::Log(0, TAV::Level::Warning, "Socket listen on port " + port + " error: " + std::to_string(listening.error));
    return false;
  }
  m_Listening = true;
  return true;
}

// Takes one client per call. An empty result stands both for nobody waiting and for an error, and
// only the error is logged.
TAV::StrongPtr<ConnectionRaw> ConnectionRaw::Func_Accept() {
  NativeConnection& native = Native();
  if (m_Protocol == Enum_ConnectionProtocol::E_TLS) {
    if (!native.tls) return {};
    std::unique_ptr<net::TlsConnection> session;
    uint32_t peer = 0;
    const int code = native.tls->Accept(session, peer);
    if (code == net::kTlsWantRead) return {};
    if (code != 0) {
      TAV::Log(0, TAV::Level::Warning, "TLS accept error: " + TlsCodeText(code));
      return {};
    }
    TAV::StrongPtr<ConnectionRaw> accepted = Func__New();
    accepted->m_Protocol = m_Protocol;
    accepted->m_AddressName = accepted->m_AddressIP = net::DottedText(peer);
    // The TLS accept gives the peer's IP but no port, so the listener's port stands in. The
    // handshake is still to come: m_StatusReceive is false in the new connection, which makes its
    // own ticks run it.
    accepted->m_Port = m_Port;
    accepted->Native().tls = std::move(session);
    return accepted;
  }
  net::Socket socket;
  net::Address peer;
  const net::Result result = native.socket.Accept(socket, peer);
  if (result.kind == net::Result::WouldBlock) return {};
  if (!result.ok()) {
    TAV::Log(0, TAV::Level::Warning,
             "Socket accept on port " + std::to_string(m_Port) + " error: " + std::to_string(result.error));
    return {};
  }
  TAV::StrongPtr<ConnectionRaw> accepted = Func__New();
  accepted->m_Protocol = m_Protocol;
  // Here the port stored is the client's own, not the listener's as for TLS. The protocol is set
  // first so that the native address is filled too.
  accepted->SetAddress(peer);
  accepted->Native().socket = std::move(socket);
  return accepted;
}

void ConnectionRaw::Func_Close() {
  // A relayed peer leaves its relay's routing, which may hold the last
  // reference to it: that goes only when this function returns.
  TAV::StrongPtr<ConnectionRaw> routed;
  if (m_RelaySend) {
    TAV::Array<TAV::StrongPtr<ConnectionRaw>>& peers = m_RelaySend->m_RelayReceive;
    for (int i = 0; i < peers.size(); ++i) {
      if (peers[i].get() == this) {
        routed = peers[i];
        peers.remove(i);
        break;
      }
    }
  }
  // Closing a connection that was never opened makes no native state. The object is emptied rather
  // than deleted because tick steps such as ReceivePending hold a reference to it while they call
  // this.
  if (NativeConnection* native = mNative.get()) {
    if ((native->socket.IsOpen() || native->tls) && NetworkingVerbose())
      TAV::Log(0, TAV::Level::Debug, "Closing connection: " + m_AddressIP + ":" + std::to_string(m_Port));
    // Func_Tick registered the wake with this object and the socket's descriptor. It is withdrawn
    // before the close, after which the system may give the same descriptor number to another
    // socket.
    platform::sys::ForgetFrameWake(native);
    native->socket.Close();
    native->tls.reset();
    // A deadline left over would count against the next connection made on this object;
    // StepHandshake, for one, starts its time only when it finds 0.
    native->connectDeadline = 0;
    native->handshakeDeadline = 0;
  }
  // Relay and peer hold each other by strong references. Dropping this side's, after the relay's
  // entry for this peer has gone, breaks the cycle that would keep both alive.
  m_RelaySend = TAV::StrongPtr<ConnectionRaw>();
  m_RelayReceive.clear();
  // For TLS this flag also says that the handshake is done, so a new session on this object starts
  // with one.
  m_StatusReceive = false;
  m_StatusSend = false;
}

// The address is stored before the relay lists this peer, since routing compares each sender with
// it. The protocol is not set here: SendPending cuts ranges to datagram size only for a connection
// already marked as UDP.
bool ConnectionRaw::SetRelay(const TAV::StrongPtr<ConnectionRaw>& relay, const net::Address& address) {
  SetAddress(address);
  m_RelaySend = relay;
  if (relay) relay->m_RelayReceive.push_back(GetThis());
  return true;
}

}  // namespace Networking
