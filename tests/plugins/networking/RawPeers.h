#pragma once
// Raw connections on 127.0.0.1 for the tests: the plug-in registered, frames
// on a fake clock, hosts on ports the system chooses, and ticks in bounded
// rounds with a short wait for bytes between them.
#include <poll.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "NetworkingHost.h"
#include "base/Log.h"
#include "kit/FakeFrame.h"
#include "kit/LogCapture.h"
#include "model/log/SystemLogOptions.h"
#include "platform/net/Sockets.h"
#include "plugins/networking/connection/ConnectionRaw.h"

namespace tavtest {

using Protocol = Networking::ConnectionRaw::Enum_ConnectionProtocol;
using Raw = TAV::StrongPtr<Networking::ConnectionRaw>;

class RawPeers : public FakeFrameOver<NetworkingHost> {
 protected:
  void TearDown() override {
    platform::net::SetResolver(nullptr);
    FakeFrameOver<NetworkingHost>::TearDown();
  }

  static Raw New() { return Networking::ConnectionRaw::Func__New(); }

  // A host on 127.0.0.1 at a port the system chose.
  static Raw Host(Protocol protocol, const std::string& certificate = "", const std::string& key = "") {
    Raw host = New();
    host->Func_Host("127.0.0.1", 0, protocol, certificate, key);
    return host;
  }

  static Raw Client(const Raw& host, Protocol protocol, const std::string& certificate = "",
                    const std::string& hostname = "") {
    Raw client = New();
    EXPECT_TRUE(client->Func_Connect("127.0.0.1", host->m_Port, protocol, certificate, hostname));
    return client;
  }

  // The socket's own address (a client's, once connected).
  static platform::net::Address LocalOf(const Raw& connection) {
    platform::net::Address address;
    const Networking::NativeConnection* native = connection->mNative.get();
    if (native) native->socket.LocalAddress(address);
    return address;
  }

  // Ticks the connections until the test holds, in bounded rounds.
  static bool TickUntil(std::initializer_list<Raw> connections, const std::function<bool()>& done, int rounds = 1000) {
    for (int round = 0; round < rounds; ++round) {
      if (done()) return true;
      std::vector<pollfd> waits;
      for (const Raw& connection : connections) {
        if (!connection) continue;
        connection->Func_Tick();
        const Networking::NativeConnection* native = connection->mNative.get();
        if (!native) continue;
        const int descriptor = native->tls ? native->tls->GetSocket().Descriptor() : native->socket.Descriptor();
        if (descriptor >= 0) waits.push_back({descriptor, POLLIN, 0});
      }
      poll(waits.data(), waits.size(), 1);
    }
    return done();
  }

  // Accepts the next client of the host while the others tick.
  static Raw Accept(const Raw& host, std::initializer_list<Raw> ticking) {
    Raw accepted;
    EXPECT_TRUE(TickUntil(ticking, [&] { return (accepted = host->Func_Accept()) != nullptr; }));
    return accepted;
  }

  static void SendText(const Raw& connection, int kind, const std::string& text) {
    Root::StreamMemory data(text);
    Root::StreamMemory metadata;
    connection->Func_SendMessage(kind, data, metadata);
  }

  // The payload of the next message, "" when none came within the rounds.
  static std::string NextMessage(const Raw& connection, std::initializer_list<Raw> ticking, int* kind = nullptr) {
    std::string text;
    TickUntil(ticking, [&] {
      if (!connection->Func_ReceiveMessage()) return false;
      text = connection->m_ReceivedMessageData.Get_Data();
      if (kind) *kind = connection->m_ReceivedMessageID;
      return true;
    });
    return text;
  }

  static void Verbose(bool on) { Root::gSystemLogOptions.m_LogNetworkingVerbose = on; }
};

}  // namespace tavtest
