// TLS sessions of the network layer on 127.0.0.1 with certificates made at
// test time: the peer is verified against the given authorities or the
// system's bundle, by the name given, or not at all when asked; a session
// accepted from a listener outlives it; writes take at most one record.
#include <gtest/gtest.h>

#include <poll.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "kit/TestCertificates.h"
#include "platform/net/Tls.h"

namespace {

using namespace platform::net;

// Runs both ends of TLS sessions in one thread, so neither may block: each is stepped in turn, and
// Wants tells a step that has to be repeated from a final result. The fixture sets up a listener
// with the server's certificate. A test makes its peer with Client, then Handshake accepts the
// other end into mAccepted and steps both to their results, after which data is written and read
// directly or through ReadAll. The authority bundle path and the resolver hook are shared beyond a
// single test and are put back after use.
bool Wants(int code) { return code == kTlsWantRead || code == kTlsWantWrite; }

// Waits a little for bytes on either socket: small records may sit in the
// sender's queue until the peer acknowledges earlier ones.
void WaitReadable(const TlsConnection& one, const TlsConnection* other) {
  // poll skips an entry whose descriptor is negative, so -1 leaves out the second socket when
  // there is none.
  pollfd entries[2] = {{one.GetSocket().Descriptor(), POLLIN, 0},
                       {other ? other->GetSocket().Descriptor() : -1, POLLIN, 0}};
  // Waits at most 2 ms and ignores the outcome, since the callers simply try their step again.
  poll(entries, 2, 2);
}

class Tls : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Certificates().error, "");
    int code = 0;
    // The server's own certificate comes first in the chain, followed by the authority that issued
    // it.
    auto chain = TlsCertificates::Parse(Certificates().serverCertificate + Certificates().authority, code);
    ASSERT_TRUE(chain) << code;
    auto key = TlsKey::Parse(Certificates().serverKey, code);
    ASSERT_TRUE(key) << code;
    mListener = TlsConnection::Create(code);
    ASSERT_TRUE(mListener) << code;
    ASSERT_EQ(mListener->Bind("127.0.0.1", 0), 0);
    ASSERT_EQ(mListener->ConfigureDefaults(true), 0);
    ASSERT_EQ(mListener->SetOwnCertificate(chain, key), 0);
    ASSERT_EQ(mListener->Setup(), 0);
    // Bound with port 0, so the port that clients need is known only now.
    mPort = mListener->LocalPort();
    ASSERT_NE(mPort, 0);
  }
  // Runs after a failed test too, so a bundle path set by one test does not reach the next.
  void TearDown() override { SetAuthorityBundlePath(""); }

  static const tavtest::TestCertificates& Certificates() { return tavtest::TestCertificates::Get(); }

  std::unique_ptr<TlsConnection> Client(TlsVerify mode, std::shared_ptr<const TlsCertificates> authorities,
                                        const std::string& hostname) {
    int code = 0;
    auto client = TlsConnection::Create(code);
    EXPECT_TRUE(client);
    // ASSERT cannot be used in a function that returns a value; the null goes back to the caller,
    // which asserts on it.
    if (!client) return client;
    code = client->Connect("127.0.0.1", mPort);
    EXPECT_TRUE(code == 0 || code == kTlsWantRead) << code;
    EXPECT_EQ(client->ConfigureDefaults(false), 0);
    client->SetVerification(mode, std::move(authorities));
    EXPECT_EQ(client->Setup(), 0);
    EXPECT_EQ(client->SetHostname(hostname), 0);
    return client;
  }

  // Steps both ends until neither wants more, in bounded rounds; the two results.
  std::pair<int, int> Handshake(TlsConnection& client) {
    // Both start as unfinished, so the loop runs and the server counts as pending until a session
    // is accepted.
    int clientResult = kTlsWantRead;
    int serverResult = kTlsWantRead;
    for (int round = 0; round < 2000 && (Wants(clientResult) || Wants(serverResult)); ++round) {
      uint32_t peer = 0;
      // The listener is touched only while there is no session, so a test that has accepted one
      // itself may call this after destroying the listener.
      if (!mAccepted) {
        const int accepted = mListener->Accept(mAccepted, peer);
        EXPECT_TRUE(accepted == 0 || accepted == kTlsWantRead) << accepted;
        if (mAccepted) {
          EXPECT_EQ(DottedText(peer), "127.0.0.1");
        }
      }
      // An end that has finished or failed is not stepped again, which keeps its result while the
      // other end catches up.
      if (Wants(clientResult)) clientResult = client.Handshake();
      if (mAccepted && Wants(serverResult)) serverResult = mAccepted->Handshake();
      WaitReadable(client, mAccepted.get());
    }
    return {clientResult, serverResult};
  }

  // Reads what the peer sent until `size` bytes came, in bounded rounds.
  static std::string ReadAll(TlsConnection& from, size_t size) {
    std::string received;
    uint8_t buffer[4096];
    for (int round = 0; round < 2000 && received.size() < size; ++round) {
      const int count = from.Read(buffer, sizeof buffer);
      if (count > 0) {
        received.append(reinterpret_cast<char*>(buffer), count);
      } else if (!Wants(count)) {
        // The end of the stream or an error returns what came so far, and the caller's comparison
        // then fails on the short text.
        break;
      } else {
        WaitReadable(from, nullptr);
      }
    }
    return received;
  }

  std::unique_ptr<TlsConnection> mListener;
  // Handshake accepts only while this is empty, so a test with several clients must reset it
  // before each one.
  std::unique_ptr<TlsConnection> mAccepted;
  uint16_t mPort = 0;
};

TEST_F(Tls, ThePeerIsVerifiedAgainstTheGivenAuthoritiesAndName) {
  int code = 0;
  auto authority = TlsCertificates::Parse(Certificates().authority, code);
  ASSERT_TRUE(authority);
  struct Case {
    const char* what;
    TlsVerify mode;
    std::shared_ptr<const TlsCertificates> authorities;
    const char* hostname;
    int result;
    // Bits expected among the verification flags, others being allowed beside them; 0 skips the
    // check.
    uint32_t flag;
  };
  const Case cases[] = {
      {"the authority, its address as name", TlsVerify::Required, authority, "127.0.0.1", 0, 0},
      {"the authority, \"localhost\"", TlsVerify::Required, authority, "localhost", 0, 0},
      {"another name", TlsVerify::Required, authority, "wrong.example", kTlsVerifyFailed, kTlsCertificateNameMismatch},
      {"another authority", TlsVerify::Required, TlsCertificates::Parse(Certificates().otherAuthority, code),
       "localhost", kTlsVerifyFailed, kTlsCertificateNotTrusted},
      {"no verification", TlsVerify::None, nullptr, "wrong.example", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mAccepted.reset();
    auto client = Client(c.mode, c.authorities, c.hostname);
    ASSERT_TRUE(client);
    const auto [clientResult, serverResult] = Handshake(*client);
    EXPECT_EQ(clientResult, c.result);
    if (c.flag) {
      EXPECT_TRUE(client->VerificationFlags() & c.flag) << std::hex << client->VerificationFlags();
    }
    // When the client refuses the certificate, the server's result is left open.
    if (c.result == 0) {
      EXPECT_EQ(serverResult, 0);
    }
  }
}

TEST_F(Tls, TheSystemBundleIsReadOnceAndTheTestAuthorityIsNotInIt) {
  SetAuthorityBundlePath(Certificates().folder + "/other.pem");
  auto first = SystemAuthorities();
  // The same pointer comes back, so the bundle is not loaded again while the path stays the same.
  EXPECT_EQ(SystemAuthorities(), first);
  auto client = Client(TlsVerify::Required, first, "localhost");
  ASSERT_TRUE(client);
  EXPECT_EQ(Handshake(*client).first, kTlsVerifyFailed);
  EXPECT_TRUE(client->VerificationFlags() & kTlsCertificateNotTrusted);

  SetAuthorityBundlePath(Certificates().folder + "/authority.pem");
  // The first bundle is still held here, so a new one cannot reuse its address and the comparison
  // is sound.
  EXPECT_NE(SystemAuthorities(), first);
  SetAuthorityBundlePath(Certificates().folder + "/missing.pem");
  // A missing file still gives an object, not null.
  EXPECT_TRUE(SystemAuthorities());
}

TEST_F(Tls, DataFlowsBothWaysAndAWriteTakesAtMostOneRecord) {
  int code = 0;
  auto client = Client(TlsVerify::Required, TlsCertificates::Parse(Certificates().authority, code), "localhost");
  ASSERT_TRUE(client);
  ASSERT_EQ(Handshake(*client), std::make_pair(0, 0));
  ASSERT_EQ(client->Write(reinterpret_cast<const uint8_t*>("ping"), 4), 4);
  EXPECT_EQ(ReadAll(*mAccepted, 4), "ping");

  std::string large(100000, 'a');
  // The letters repeat every 26 bytes and 16384 % 26 is 4, so full records that swapped places
  // would show as a shift of four letters.
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>('a' + i % 26);
  std::string received;
  size_t sent = 0;
  int largest = 0;
  uint8_t buffer[8192];
  // Writing and reading take turns, because a single thread that wrote everything first could fill
  // the socket buffers with nobody emptying them.
  for (int round = 0; round < 5000 && received.size() < large.size(); ++round) {
    if (sent < large.size()) {
      // A write may take only part, so the next one starts at sent. After a want code sent has not
      // moved, and the same bytes are offered again.
      const int written = mAccepted->Write(reinterpret_cast<const uint8_t*>(large.data()) + sent, large.size() - sent);
      ASSERT_TRUE(written > 0 || Wants(written)) << written;
      if (written > 0) sent += written, largest = std::max(largest, written);
    }
    const int count = client->Read(buffer, sizeof buffer);
    ASSERT_TRUE(count > 0 || Wants(count)) << count;
    if (count > 0) {
      received.append(reinterpret_cast<char*>(buffer), count);
      EXPECT_GE(client->BytesAvailable(), 0);
    } else {
      WaitReadable(*client, nullptr);
    }
  }
  EXPECT_EQ(received, large);
  // 16384 bytes is the most plaintext a TLS record carries, so the 100000 bytes need at least
  // seven writes.
  EXPECT_LE(largest, 16384);
}

TEST_F(Tls, AnAcceptedSessionOutlivesItsListener) {
  int code = 0;
  auto client = Client(TlsVerify::Required, TlsCertificates::Parse(Certificates().authority, code), "localhost");
  ASSERT_TRUE(client);
  for (int round = 0; round < 500 && !mAccepted; ++round) {
    uint32_t peer = 0;
    mListener->Accept(mAccepted, peer);
    // Only moves the client along while the listener waits for it; the result that counts comes
    // from Handshake below.
    client->Handshake();
    WaitReadable(*client, nullptr);
  }
  ASSERT_TRUE(mAccepted);
  // The server end has not taken a handshake step yet, so the session must manage with the
  // listener's certificate, key and settings after the listener is gone.
  mListener.reset();
  ASSERT_EQ(Handshake(*client), std::make_pair(0, 0));
  ASSERT_EQ(mAccepted->Write(reinterpret_cast<const uint8_t*>("pong"), 4), 4);
  EXPECT_EQ(ReadAll(*client, 4), "pong");
  // The peer closing without notice reads as the transport's end.
  mAccepted.reset();
  int count = kTlsWantRead;
  uint8_t byte;
  for (int round = 0; round < 500 && Wants(count); ++round) {
    count = client->Read(&byte, 1);
    WaitReadable(*client, nullptr);
  }
  // Data would end the loop as well, with a count of 1, and fail here.
  EXPECT_TRUE(count == 0 || count == kTlsConnectionReset) << count;
}

TEST(TlsParse, TextsThatAreNoCertificateOrKeyAreRefused) {
  int code = 0;
  EXPECT_FALSE(TlsCertificates::Parse("", code));
  EXPECT_NE(code, 0);
  // The PEM markers are in order, so the refusal has to come from the body between them.
  EXPECT_FALSE(TlsCertificates::Parse("-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n", code));
  EXPECT_NE(code, 0);
  EXPECT_FALSE(TlsKey::Parse("not a key", code));
  EXPECT_NE(code, 0);
  ASSERT_EQ(tavtest::TestCertificates::Get().error, "");
  // A real key parses, so the refusals above are not the answer to every text.
  EXPECT_TRUE(TlsKey::Parse(tavtest::TestCertificates::Get().serverKey, code));
}

TEST(TlsParse, AnUnknownHostFailsTheConnectWithoutAnAttempt) {
  int code = 0;
  auto client = TlsConnection::Create(code);
  ASSERT_TRUE(client);
  // Refuses every name, so the test does not depend on a real lookup.
  platform::net::SetResolver([](const std::string&, std::vector<uint32_t>&) { return false; });
  EXPECT_EQ(client->Connect("nowhere.test", 443), kTlsUnknownHost);
  platform::net::SetResolver(nullptr);
  EXPECT_EQ(client->LocalPort(), 0);
}

}  // namespace
