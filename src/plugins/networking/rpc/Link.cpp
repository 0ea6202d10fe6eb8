// The RPC link: hosting and connecting over the raw connections, accepting
// clients, the UDP handshake, the keep-alive and the dispatch of the
// messages received on each raw connection, in order, while the tick's
// share of the frame lasts.
#include <utility>

#include "base/Log.h"
#include "platform/sys/Clock.h"
#include "plugins/networking/connection/NativeConnection.h"
#include "plugins/networking/rpc/ConnectionRPC.h"

namespace Networking {

namespace {

using Message = ConnectionRPC::Enum_Message;
using Protocol = ConnectionRaw::Enum_ConnectionProtocol;

constexpr float kKeepAliveSeconds = 15.0f;
// Invalid messages a peer may send in a row; the next one closes its link.
// A peer that keeps sending what cannot be run is broken or hostile, and
// each of its messages would cost an Error line.
constexpr int kInvalidInARow = 4;

// The raw connection's native state, when it has one.
NativeConnection* NativeOf(const TAV::StrongPtr<ConnectionRaw>& raw) { return raw ? raw->mNative.get() : nullptr; }

// Whether the raw connection still has its socket or TLS endpoint.
bool IsOpen(const TAV::StrongPtr<ConnectionRaw>& raw) {
  const NativeConnection* native = NativeOf(raw);
  return native && (native->socket.IsOpen() || native->tls);
}

void Send(const TAV::StrongPtr<ConnectionRaw>& raw, Message kind, Root::StreamMemory& data) {
  Root::StreamMemory metadata;
  raw->Func_SendMessage(static_cast<int32_t>(kind), data, metadata);
}

void Send(const TAV::StrongPtr<ConnectionRaw>& raw, Message kind) {
  Root::StreamMemory data;
  Send(raw, kind, data);
}

// The UDP endpoint of an RPC host: bound on the port the stream listener
// took, and routing each datagram to the client it came from. Hosting UDP is
// what the link needs here, so the raw host's complaint about a UDP host does
// not apply; a datagram from anyone else is dropped, not kept unread.
void HostDatagrams(ConnectionRaw& udp, const String& address, int32_t port) {
  if (!udp.Func_Create(Protocol::E_UDP)) return;
  udp.m_Hosting = true;
  udp.mNative.get()->routeOnly = true;
  udp.Func_ImportAddress(address, port);
  udp.Bind(true);
}

// A valid message ends a run of invalid ones; one run too long closes the
// link, naming the peer once.
void CountInvalid(ConnectionRPC& link, bool valid) {
  if (valid) {
    link.mInvalidInARow = 0;
    return;
  }
  if (++link.mInvalidInARow <= kInvalidInARow || !link.m_Connected) return;
  const TAV::StrongPtr<ConnectionRaw>& tcp = link.m_ConnectionTCP;
  const String peer = tcp ? tcp->m_AddressIP + ":" + std::to_string(tcp->m_Port) : String("an unknown peer");
  TAV::Log(0, TAV::Level::Error,
           "Closed the RPC link to " + peer + ": " + std::to_string(link.mInvalidInARow) + " invalid messages in a row.");
  link.Func_Close();
}

// Dispatches the messages received on `raw` for `link` in order, at least
// one, then more while the budget lasts, reading what the stream's socket
// holds next each time the buffer has no whole message left; the rest wait
// for the next tick, which then comes in the next frame. Both are held
// here: a body may close the link, which lets its raw connections go.
void DispatchReceived(const TAV::StrongPtr<ConnectionRPC> link, const TAV::StrongPtr<ConnectionRaw> raw,
                      const TickBudget& budget) {
  if (!raw) return;
  bool dispatched = false;
  do {
    ConnectionRPC::Func_ProcessConnection(link, raw);
    dispatched = dispatched || raw->m_ReceivedMessageID >= 0;
  } while (link->m_Connected && budget.Left() && (raw->m_ReceivedMessageID >= 0 || raw->ReceiveMore()));
  // A link that dispatched ticks in every frame a while: the next messages
  // may come in the next frame.
  if (!link->mLinger.Busy(dispatched)) return;
  link->TickNextFrame();
  // Messages left for lack of time are there already: the next frame does not wait.
  if (link->m_Connected && raw->m_ReceivedMessageID >= 0) platform::sys::WakeFrameNow();
}

}  // namespace

bool ConnectionRPC::Func_Host(const String& address, int32_t port, const String& certificate, const String& key) {
  // Refused before anything is made: the datagram host would bind a port of
  // the system's choosing.
  if (!ConnectionRaw::PortInRange(port)) return false;
  m_Hosting = true;
  m_ConnectionTCP = ConnectionRaw::Func__New();
  if (!certificate.empty()) {
    m_ConnectionUDP = TAV::StrongPtr<ConnectionRaw>();
    return m_ConnectionTCP->Func_Host(address, port, Protocol::E_TLS, certificate, key);
  }
  const bool listening = m_ConnectionTCP->Func_Host(address, port, Protocol::E_TCP, String(), String());
  m_ConnectionUDP = ConnectionRaw::Func__New();
  HostDatagrams(*m_ConnectionUDP, address, m_ConnectionTCP->m_Port);
  return listening;
}

bool ConnectionRPC::Func_Connect(const String& address, int32_t port, const String& certificate,
                                 const String& hostname) {
  m_Hosting = false;
  m_ConnectionTCP = ConnectionRaw::Func__New();
  m_ConnectionTCP->mReadsInPieces = true;
  if (!certificate.empty())
    return m_ConnectionTCP->Func_Connect(address, port, Protocol::E_TLS, certificate, hostname);
  return m_ConnectionTCP->Func_Connect(address, port, Protocol::E_TCP, String(), String());
}

void ConnectionRPC::Func_Close() {
  Func_Reset();
  if (m_ConnectionTCP) {
    m_ConnectionTCP->Func_Close();
    m_ConnectionTCP = TAV::StrongPtr<ConnectionRaw>();
  }
  // A client's relayed UDP peer leaves its host's UDP endpoint as it closes.
  if (m_ConnectionUDP) m_ConnectionUDP->Func_Close();
  m_Hosting = false;
  m_Connected = false;
  if (const TAV::StrongPtr<Connection> owner = m_Owner.lock()) {
    if (auto* host = dynamic_cast<ConnectionRPC*>(owner.Ptr()); host && host->m_Hosting) {
      for (int i = 0; i < host->m_Clients.size(); ++i) {
        if (host->m_Clients[i].Ptr() == this) {
          host->m_Clients.remove(i);
          break;
        }
      }
    }
  }
  m_Owner = TAV::WeakPtr<Connection>();
}

void ConnectionRPC::Func_Reset() {
  if (m_ConnectionTCP) m_ConnectionTCP->Func_Reset();
  if (m_ConnectionUDP) m_ConnectionUDP->Func_Reset();
  m_ManagedResources.clear();
  m_PendingResourcesReceive.clear();
  m_PendingResourcesSend.clear();
  m_Domain = TAV::StrongPtr<TAV::Abstract>();
}

void ConnectionRPC::Func_Tick() {
  // What the tick calls may release the last other reference to this link.
  const TAV::StrongPtr<ConnectionRPC> self = GetThis();
  const double elapsed = mTickClock.Elapsed();
  const TickBudget budget;
  if (m_Connected) {
    if (!IsOpen(m_ConnectionTCP)) {
      // What the peer sent before it closed is still its own.
      DispatchReceived(self, m_ConnectionTCP, budget);
      Func_Close();
      return;
    }
    DispatchReceived(self, m_ConnectionTCP, budget);
    DispatchReceived(self, m_ConnectionUDP, budget);
    m_TimeLastSent += static_cast<float>(elapsed);
    if (m_TimeLastSent > kKeepAliveSeconds) Func__Send_NetNoOp(self);
    return;
  }
  if (m_Hosting) {
    TAV::StrongPtr<ConnectionRaw> accepted;
    if (m_ConnectionTCP) accepted = m_ConnectionTCP->Func_Accept();
    if (accepted) {
      TAV::StrongPtr<ConnectionRPC> client = Func__New();
      m_AcceptedConnection = client;
      accepted->m_Owner = TAV::StaticCast<Connection>(client);
      client->m_Hosting = true;
      client->m_Owner = TAV::StaticCast<Connection>(self);
      client->m_Connected = true;
      client->m_ConnectionTCP = accepted;
      accepted->mReadsInPieces = true;
      m_Clients.push_back(client);
    } else {
      m_AcceptedConnection = TAV::StrongPtr<ConnectionRPC>();
    }
    // A client removed while it is processed leaves the index where it is.
    for (int i = 0; i < m_Clients.size();) {
      const TAV::StrongPtr<ConnectionRPC> client = m_Clients[i];
      const int size = m_Clients.size();
      if (client) {
        DispatchReceived(client, client->m_ConnectionTCP, budget);
        DispatchReceived(client, client->m_ConnectionUDP, budget);
      }
      if (m_Clients.size() == size) ++i;
    }
    return;
  }
  if (!m_ConnectionTCP || !m_ConnectionTCP->m_StatusSend) return;
  m_Connected = true;
  if (m_ConnectionTCP->m_Protocol == Protocol::E_TLS) return;
  // The UDP handshake: a datagram socket towards the server's address and
  // port, whose own port the server learns over the stream.
  const NativeConnection* tcp = NativeOf(m_ConnectionTCP);
  if (!tcp || !tcp->address) return;
  m_ConnectionUDP = ConnectionRaw::Func__New();
  m_ConnectionUDP->Func_Create(Protocol::E_UDP);
  m_ConnectionUDP->SetAddress(*tcp->address);
  m_ConnectionUDP->ConnectSocket();
  platform::net::Address local;
  const NativeConnection* udp = NativeOf(m_ConnectionUDP);
  if (!udp || !udp->socket.LocalAddress(local)) return;
  Root::StreamMemory data;
  data.Func_WriteInt(local.port);
  Send(m_ConnectionTCP, Message::E_Client_UDP, data);
}

void ConnectionRPC::Func_ProcessConnection(TAV::StrongPtr<ConnectionRPC> connection,
                                           TAV::StrongPtr<ConnectionRaw> raw) {
  if (!raw || !connection || !connection->m_Connected) return;
  // A body run by the dispatch may process a connection itself: the outer
  // dispatch gets its link back when the nested one returns.
  const TAV::StrongPtr<ConnectionRPC> outer = s_ReceivedMessageConnection;
  s_ReceivedMessageConnection = connection;
  ConnectionRPC& link = *connection;
  Frame frame;
  if (raw->NextMessage(frame)) {
    const int kind = frame.kind;
    // A call's argument record is copied once, straight from the receive
    // buffer (ReceiveCall); every other message is taken as a script takes it.
    const bool call = kind == static_cast<int>(Message::E_RPC_Plain) || kind == static_cast<int>(Message::E_RPC_Counter);
    if (!call) raw->TakeMessage(frame, true);
    bool valid = false;
    switch (static_cast<Message>(kind)) {
      case Message::E_Client_UDP: {
        if (!link.m_Hosting) {
          TAV::Log(0, TAV::Level::Error, "Received client UDP message as a client.");
        } else if (link.m_ConnectionUDP) {
          TAV::Log(0, TAV::Level::Warning, "Received client UDP message multiple times.");
        } else {
          valid = true;
          Root::StreamMemory& data = raw->m_ReceivedMessageData;
          data.Set_Seek(0);
          const int32_t port = data.Func_ReadInt();
          const TAV::StrongPtr<Connection> owner = link.m_Owner.lock();
          auto* host = dynamic_cast<ConnectionRPC*>(owner.Ptr());
          const NativeConnection* peer = NativeOf(raw);
          if (port <= 0 || port > 0xffff) {
            TAV::Log(0, TAV::Level::Error, "Received client UDP message with invalid port: " + std::to_string(port) + ".");
            valid = false;
          } else if (host && host->m_ConnectionUDP && peer && peer->address) {
            link.m_ConnectionUDP = ConnectionRaw::Func__New();
            link.m_ConnectionUDP->m_Protocol = Protocol::E_UDP;
            link.m_ConnectionUDP->SetRelay(host->m_ConnectionUDP,
                                           platform::net::Address{peer->address->ip, static_cast<uint16_t>(port)});
            Send(link.m_ConnectionUDP, Message::E_Server_UDP);
          }
        }
        break;
      }
      case Message::E_Server_UDP:
        if (link.m_Hosting) {
          TAV::Log(0, TAV::Level::Error, "Received server UDP message as a server.");
        } else if (raw->m_Protocol != Protocol::E_UDP) {
          TAV::Log(0, TAV::Level::Error, "Expected to receive server UDP message via UDP.");
        } else {
          Send(raw, Message::E_Server_UDP_Received);
          valid = true;
        }
        break;
      case Message::E_Client_UDP_Received:
      case Message::E_Server_UDP_Received:
        // Only a datagram that came through the link's own UDP side proves
        // that datagrams get through.
        if (!link.m_ConnectionUDP || raw != link.m_ConnectionUDP) {
          TAV::Log(0, TAV::Level::Error, "Expected to receive UDP handshake reply via UDP.");
          break;
        }
        link.m_CanUDP = true;
        if (kind == static_cast<int>(Message::E_Server_UDP_Received)) Send(raw, Message::E_Client_UDP_Received);
        valid = true;
        break;
      case Message::E_RPC_Plain:
      case Message::E_RPC_Counter:
        valid = ReceiveCall(connection, *raw, frame);
        break;
      default:
        TAV::Log(0, TAV::Level::Error, "Unknown RPC message received: " + std::to_string(kind) + ".");
        break;
    }
    CountInvalid(link, valid);
  }
  // A body may have closed the link.
  if (raw == link.m_ConnectionTCP && link.m_Connected) link.PumpResources();
  s_ReceivedMessageConnection = outer;
}

}  // namespace Networking
