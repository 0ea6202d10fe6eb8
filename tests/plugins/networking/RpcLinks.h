#pragma once
// RPC links on 127.0.0.1 for the tests: the Networking plug-in and the
// probe's network functions (RpcProbe.xml) registered, frames on a fake
// clock in which every connection ticks in turn, a host on a port the
// system chose and its clients, and rounds bounded in number with a short
// wait for bytes between them; or a link without sockets to which the test
// delivers a peer's message bytes.
#include <poll.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "LiveConnections.h"
#include "NetworkingHost.h"
#include "RpcProbe.h"
#include "kit/FakeFrame.h"
#include "plugins/networking/connection/ConnectionRaw.h"
#include "plugins/networking/connection/NativeConnection.h"
#include "plugins/networking/rpc/ConnectionRPC.h"

namespace tavtest {

using Link = TAV::StrongPtr<Networking::ConnectionRPC>;
using Raw = TAV::StrongPtr<Networking::ConnectionRaw>;

class ProbeHost : public PluginHost {
 protected:
  ProbeHost()
      : PluginHost(TAV_RPC_PROBE_XML, {{"Networking", Networking::Preregister, Networking::Register},
                                       {"RpcProbe", probe::Preregister, probe::Register}}) {}
  void TearDown() override {
    // A UDP relay and its peers hold each other until one is closed. The
    // list is copied: a connection whose last reference goes here leaves it.
    const TAV::Array<TAV::WeakPtr<Networking::Connection>> live = Networking::Connection::Get_Connections();
    for (const TAV::WeakPtr<Networking::Connection>& weak : live) {
      const TAV::StrongPtr<Networking::Connection> connection = weak.lock();
      if (auto* raw = dynamic_cast<Networking::ConnectionRaw*>(connection.Ptr())) raw->Func_Close();
    }
    probe::Calls().clear();
    probe::Release();
    Networking::ConnectionRPC::s_ReceivedMessageConnection = Link();
    Networking::ConnectionRPC::s_ReceivedMessageFunction = TAV::StrongPtr<Root::APINode>();
    Networking::Connection::Set_Connections({});
    Root::SystemInfo::s_Ticks.clear();
    PluginHost::TearDown();
  }
};

class RpcLinks : public FakeFrameOver<ProbeHost> {
 protected:

  static Link NewLink() { return Networking::ConnectionRPC::Func__New(); }
  static Link Host() {
    Link host = NewLink();
    EXPECT_TRUE(host->Func_Host("127.0.0.1", 0, "", ""));
    return host;
  }
  static Link Client(const Link& host) {
    Link client = NewLink();
    EXPECT_TRUE(client->Func_Connect("127.0.0.1", host->m_ConnectionTCP->m_Port, "", ""));
    return client;
  }
  // A host, a client through the UDP handshake and the host's link for it
  // (empty when there is none), with no call recorded yet.
  struct Linked {
    Link host, client, server;
  };
  Linked HandshakenLink() {
    Linked linked{Host(), Link(), Link()};
    linked.client = Client(linked.host);
    EXPECT_TRUE(Handshake(linked.host, {linked.client}));
    linked.server = Accepted(linked.host, linked.client);
    probe::Calls().clear();
    return linked;
  }

  // One frame of `seconds` on the fake clock: every live connection ticks
  // once, in the order they were made.
  void Round(double seconds) {
    mNow += static_cast<int64_t>(seconds * 1e9);
    Root::SystemInfo::Set_TickInterval(seconds);
    TickLiveConnections();
  }

  // Frames of 1 ms until the test holds, at most `rounds`.
  bool Frames(const std::function<bool()>& done, int rounds = 2000) {
    for (int round = 0; round < rounds; ++round) {
      if (done()) return true;
      Round(0.001);
      WaitForBytes();
    }
    return done();
  }

  static void WaitForBytes() { WaitForLiveBytes(); }

  // A connected link without sockets, and a raw connection whose received
  // bytes the test writes: the dispatch as a peer's bytes reach it.
  static Link Loose(bool hosting) {
    Link link = NewLink();
    link->m_Connected = true;
    link->m_Hosting = hosting;
    return link;
  }
  static void Deliver(const Link& link, int kind, const std::string& body) {
    Raw raw = Networking::ConnectionRaw::Func__New();
    Root::StreamMemory& buffer = raw->m_BufferReceive;
    buffer.Func_WriteInt(static_cast<int32_t>(body.size() + 9));
    buffer.Func_WriteByte(static_cast<uint8_t>(kind));
    buffer.Func_WriteInt(static_cast<int32_t>(body.size()));
    buffer.WriteRaw(body.data(), static_cast<int64_t>(body.size()));
    Networking::ConnectionRPC::Func_ProcessConnection(link, raw);
  }
  // A call's body: the ID, the counter of kind RPC_Counter, the arguments.
  static std::string CallBody(int id, std::optional<int32_t> counter, const std::string& arguments,
                              std::optional<int32_t> claimed = std::nullopt) {
    Root::StreamMemory body;
    body.Func_WriteShort(static_cast<short>(id));
    if (counter) body.Func_WriteInt(*counter);
    body.Func_WriteInt(claimed ? *claimed : static_cast<int32_t>(arguments.size()));
    body.WriteRaw(arguments.data(), static_cast<int64_t>(arguments.size()));
    return body.Get_Data();
  }

  // The host's link for the client (matched by the client's TCP port).
  static Link Accepted(const Link& host, const Link& client) {
    platform::net::Address local;
    const Networking::NativeConnection* native = client->m_ConnectionTCP->mNative.get();
    if (!native || !native->socket.LocalAddress(local)) return Link();
    for (const Link& accepted : host->m_Clients)
      if (accepted && accepted->m_ConnectionTCP && accepted->m_ConnectionTCP->m_Port == local.port) return accepted;
    return Link();
  }

  // A host and clients through the UDP handshake on both sides.
  bool Handshake(const Link& host, std::initializer_list<Link> clients) {
    return Frames([&] {
      if (host->m_Clients.size() != static_cast<int>(clients.size())) return false;
      for (const Link& client : clients) {
        const Link accepted = Accepted(host, client);
        if (!client->m_CanUDP || !accepted || !accepted->m_CanUDP) return false;
      }
      return true;
    });
  }
};

}  // namespace tavtest
