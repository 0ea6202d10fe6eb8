// Raw TLS connections on 127.0.0.1 with certificates made at test time: the
// server is verified by default (against the given authority, else the
// system's, by the name asked for), "insecure" switches that off and says
// so, writes the library takes in part are offered again, an accepted
// connection outlives its listener, and handshakes time out on the frame clock.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <string>

#include "LiveConnections.h"
#include "RawPeers.h"
#include "kit/TestCertificates.h"

namespace tavtest {
namespace {

using platform::net::Address;

class RawTls : public RawPeers {
 protected:
  void SetUp() override {
    RawPeers::SetUp();
    ASSERT_EQ(Certificates().error, "");
  }
  static const TestCertificates& Certificates() { return TestCertificates::Get(); }

  // A TLS host with the test server's certificate (its authority after it) and key.
  static Raw TlsHost() {
    Raw host =
        Host(Protocol::E_TLS, Certificates().serverCertificate + Certificates().authority, Certificates().serverKey);
    EXPECT_TRUE(host->m_Listening);
    return host;
  }

  // A client that verified the host by its authority and "localhost", and
  // the host's end of it, through the handshake.
  struct Ends {
    Raw host, client, server;
  };
  static Ends Connected() {
    Ends ends;
    ends.host = TlsHost();
    ends.client = Client(ends.host, Protocol::E_TLS, Certificates().authority, "localhost");
    ends.server = Accept(ends.host, {ends.client});
    if (ends.server) {
      EXPECT_TRUE(Handshake(ends.client, ends.server));
    }
    return ends;
  }

  // `size` bytes of a pattern that repeats every 251.
  static std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
    return bytes;
  }

  // Ticks both ends until the client's handshake ends either way.
  static bool Handshake(const Raw& client, const Raw& server) {
    return TickUntil({client, server}, [&] {
      const Networking::NativeConnection* native = client->mNative.get();
      return client->m_StatusSend || !native || !native->tls;
    });
  }
};

TEST_F(RawTls, TheAuthorityGivenVerifiesTheServerAndDataFlowsBothWays) {
  Raw host = TlsHost();
  Raw client = Client(host, Protocol::E_TLS, Certificates().authority);
  Raw server = Accept(host, {client});
  ASSERT_TRUE(server);
  EXPECT_EQ(server->m_AddressName, "127.0.0.1");
  EXPECT_EQ(server->m_AddressIP, "127.0.0.1");
  EXPECT_EQ(server->m_Port, host->m_Port);
  ASSERT_TRUE(Handshake(client, server));
  ASSERT_TRUE(client->m_StatusSend);
  SendText(client, 5, "hello");
  EXPECT_EQ(NextMessage(server, {client, server}), "hello");
  SendText(server, 6, "welcome");
  EXPECT_EQ(NextMessage(client, {client, server}), "welcome");
  EXPECT_FALSE(client->m_StatusError);
}

TEST_F(RawTls, AFailedVerificationSaysWhyAndCloses) {
  struct Case {
    const char* what;
    std::string certificate;
    std::string hostname;
    std::string message;
  };
  const Case cases[] = {
      {"another name", Certificates().authority, "wrong.example", "Certificate does not match host name."},
      // The system's bundle does not know the test authority.
      {"no certificate", "", "localhost", "TLS handshake error: -0x2700"},
      {"another authority", Certificates().otherAuthority, "localhost", "TLS handshake error: -0x2700"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Raw host = TlsHost();
    Raw client = Client(host, Protocol::E_TLS, c.certificate, c.hostname);
    Raw server = Accept(host, {client});
    ASSERT_TRUE(server);
    LogCapture log;
    ASSERT_TRUE(Handshake(client, server));
    EXPECT_FALSE(client->m_StatusSend);
    EXPECT_TRUE(log.Has(TAV::Level::Error, c.message)) << testing::PrintToString(log.Messages());
    EXPECT_FALSE(client->mNative.get()->tls);
  }
}

TEST_F(RawTls, InsecureConnectsWithoutVerifyingAndSaysSo) {
  Raw host = TlsHost();
  LogCapture log;
  Raw client = Client(host, Protocol::E_TLS, "insecure", "wrong.example");
  EXPECT_TRUE(log.Has(TAV::Level::Info, "TLS peer verification switched off for wrong.example."));
  Raw server = Accept(host, {client});
  ASSERT_TRUE(server);
  ASSERT_TRUE(Handshake(client, server));
  EXPECT_TRUE(client->m_StatusSend);
}

TEST_F(RawTls, APartialWriteOffersTheSameEndAgain) {
  const auto [host, client, server] = Connected();
  ASSERT_TRUE(server && client->m_StatusSend);
  // More than the sockets hold while the server reads nothing.
  const std::string large = Pattern(16 << 20);
  SendText(client, 5, large);
  const int end = static_cast<int>(client->m_BufferSend.Get_Size());
  client->Func_Tick();
  // Records went until the socket took no more: the rest of the same range is offered next.
  EXPECT_GT(client->m_BufferSendOffset, 0);
  EXPECT_LT(client->m_BufferSendOffset, end);
  EXPECT_EQ(client->m_BufferSendLastSize, end);
  EXPECT_TRUE(NextMessage(server, {client, server}) == large);
  EXPECT_EQ(client->m_BufferSendLastSize, 0);
}

// A tick writes and reads every record the sockets take and hold: 1 MiB
// (64 records) crosses in a few ticks of the frame loop, not one tick each.
TEST_F(RawTls, ATickMovesEveryRecordThatFits) {
  const auto [host, client, server] = Connected();
  ASSERT_TRUE(server && client->m_StatusSend);
  const std::string large = Pattern(1 << 20);
  SendText(client, 5, large);
  StartLiveFrames();
  const int64_t start = mNow;
  bool received = false;
  while (!received && mNow - start < 2'000'000'000) {
    RunFrame(0.001);
    WaitForLiveBytes();
    received = server->Func_ReceiveMessage();
  }
  ASSERT_TRUE(received);
  EXPECT_TRUE(server->m_ReceivedMessageData.Get_Data() == large);
  EXPECT_LT(mNow - start, 150'000'000);
}

TEST_F(RawTls, AnAcceptedConnectionOutlivesItsListener) {
  Raw host = TlsHost();
  Raw client = Client(host, Protocol::E_TLS, Certificates().authority);
  Raw server = Accept(host, {client});
  ASSERT_TRUE(server);
  host->Func_Close();
  host.reset();
  ASSERT_TRUE(Handshake(client, server));
  ASSERT_TRUE(client->m_StatusSend);
  SendText(server, 5, "still here");
  EXPECT_EQ(NextMessage(client, {client, server}), "still here");
}

TEST_F(RawTls, HandshakesThatNeverEndTimeOut) {
  // A plain TCP listener that accepts and never answers, and a plain client
  // that never speaks to a TLS host.
  Raw silentHost = Host(Protocol::E_TCP);
  Raw client = Client(silentHost, Protocol::E_TLS, Certificates().authority);
  Raw silentServer = Accept(silentHost, {client});
  ASSERT_TRUE(silentServer);
  Raw tlsHost = TlsHost();
  Raw silentClient = Client(tlsHost, Protocol::E_TCP);
  Raw accepted = Accept(tlsHost, {silentClient});
  ASSERT_TRUE(accepted);
  for (const Raw& waiting : {client, accepted}) {
    SCOPED_TRACE(waiting == client ? "client" : "accepted");
    TickUntil(
        {waiting}, [] { return false; }, 5);
    LogCapture log;
    mNow += 9'900'000'000;
    waiting->Func_Tick();
    ASSERT_TRUE(waiting->mNative.get()->tls);
    mNow += 200'000'000;
    waiting->Func_Tick();
    EXPECT_FALSE(waiting->mNative.get()->tls);
    EXPECT_TRUE(log.Has(TAV::Level::Error, "TLS handshake error: -0x6800"));
  }
}

TEST_F(RawTls, AHostWithoutCertificateSaysSo) {
  LogCapture log;
  Raw host = New();
  EXPECT_FALSE(host->Func_Host("127.0.0.1", 0, Protocol::E_TLS, "", ""));
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Could not parse certificate.", "Invalid host certificate."}));
}

}  // namespace
}  // namespace tavtest
