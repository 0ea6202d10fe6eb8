// The HTTP client against the kit's test server on 127.0.0.1 (plain and
// TLS): the exact request text it sends, the response framings it reads,
// keep-alive and reconnects, verification of the server, and the bounds,
// time-out and back-off that keep a bad server from holding it. Frames run
// on the fake clock; every loop is bounded in rounds.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <functional>
#include <string>
#include <vector>

#include "LiveConnections.h"
#include "NetworkingHost.h"
#include "kit/FakeFrame.h"
#include "kit/HttpServer.h"
#include "kit/LogCapture.h"
#include "kit/TestCertificates.h"
#include "base/Log.h"
#include "model/map/MapStringVariant.h"
#include "model/resource/Resource.h"
#include "model/stream/StreamMemory.h"
#include "model/value/Math.h"
#include "platform/net/Sockets.h"
#include "plugins/networking/http/ConnectionHTTP.h"
#include "plugins/root/value/RandomEngine.h"

namespace tavtest {
namespace {

using Client = TAV::StrongPtr<Networking::ConnectionHTTP>;
using Request = TAV::StrongPtr<Networking::RequestResult>;
using Fields = std::vector<std::pair<std::string, Root::Variant>>;

const char kText[] = "Hello from the test server.";

Root::MapStringVariant Map(const Fields& entries) {
  Root::MapStringVariant map;
  for (const auto& [key, value] : entries) map.Func_Set(key, value);
  return map;
}

// A finished resource whose memory files are these contents (content type empty).
TAV::StrongPtr<Root::Resource> FileResource(const std::vector<std::string>& contents) {
  TAV::StrongPtr<Root::Resource> resource = Root::Resource::Func__New();
  TAV::StrongPtr<Root::RFMemoryFiles> files = Root::RFMemoryFiles::Func__New();
  for (const std::string& content : contents) {
    Root::ResourceMemoryFile file;
    file.m_Stream = Root::StreamMemory(content);
    files->m_Files.push_back(file);
  }
  resource->Func__Add_Formats(files);
  return resource;
}

// One file of that content type (a peer can name it).
TAV::StrongPtr<Root::Resource> Typed(const std::string& contentType) {
  TAV::StrongPtr<Root::Resource> resource = FileResource({"x"});
  TAV::StrongPtr<Root::ResourceFormat> format = resource->Func_FindFormat(Root::RFMemoryFiles::sType.lock());
  static_cast<Root::RFMemoryFiles&>(*format).m_Files[0].m_ContentType = contentType;
  return resource;
}

Root::Variant Object(const TAV::StrongPtr<Root::Resource>& resource) {
  return Root::Variant(TAV::StaticCast<TAV::Abstract>(resource));
}

class HttpClient : public FakeFrameOver<NetworkingHost> {
 protected:
  void SetUp() override {
    FakeFrameOver<NetworkingHost>::SetUp();
    mServer = HttpServer::Get();
    ASSERT_NE(mServer, nullptr) << HttpServer::Failure();
  }
  void TearDown() override {
    Networking::ConnectionHTTP::sMaxResponseBody = Networking::kMaxHttpBody;
    FakeFrameOver<NetworkingHost>::TearDown();
  }

  Client Connected(bool secure = false, const std::string& certificate = "", const std::string& hostname = "") {
    Client client = Networking::ConnectionHTTP::Func__New();
    EXPECT_TRUE(client->Func_Connect("127.0.0.1", secure ? mServer->TlsPort() : mServer->PlainPort(), secure,
                                     certificate, hostname));
    return client;
  }

  static Request Send(const Client& client, const std::string& method, const std::string& path,
                      const Fields& headers = {}, const Fields& fields = {}, const std::string& body = "") {
    Root::StreamMemory stream(body);
    return client->Func_SendRequest(method, path, Map(headers), Map(fields), stream);
  }

  // One frame of `seconds` on the fake clock.
  void Round(double seconds) {
    mNow += static_cast<int64_t>(seconds * 1e9);
    Root::SystemInfo::Set_TickInterval(seconds);
    TickLiveConnections();
  }

  // Frames of `seconds` until the test holds, at most `rounds`, waiting at
  // most 1 ms for bytes between them.
  bool Frames(const std::function<bool()>& done, int rounds = 3000, double seconds = 0.001) {
    for (int round = 0; round < rounds; ++round) {
      if (done()) return true;
      Round(seconds);
      WaitForLiveBytes();
    }
    return done();
  }

  bool Answered(const Request& request) {
    return Frames([&] { return request->m_Received; });
  }

  // Frames of `seconds` through the per-frame step, which runs each
  // connection's registered tick when it is due, until the test holds, at
  // most `limit` seconds of them.
  bool LiveFrames(double seconds, double limit, const std::function<bool()>& done) {
    if (!Root::SystemInfo::s_Ticked) StartLiveFrames();
    for (double passed = 0; passed < limit; passed += seconds) {
      if (done()) return true;
      RunFrame(seconds);
    }
    return done();
  }

  HttpServer* mServer = nullptr;
};

// The request text, exactly as the server received it (its echo route
// answers with the bytes it read).
TEST_F(HttpClient, SendsTheExactRequestText) {
  const std::string zero("a\0b", 3);
  const struct {
    const char* what;
    Fields headers;
    Fields fields;
    std::string body;
    std::string text;
  } cases[] = {
      {"plain body", {{"X-Test", Root::Variant("1")}, {"Accept", Root::Variant("text/plain")}}, {}, "hello",
       "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/plain\r\nX-Test: 1\r\nContent-Length: 5\r\n\r\nhello"},
      {"zero byte", {}, {}, zero, "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 3\r\n\r\n" + zero},
      {"query fields",
       {},
       {{"a b", Root::Variant("x&y=z")}, {"k", Root::Variant("\xC3\xA9/\r\n")}},
       "body",
       "POST /echo?a+b=x%26y%3Dz&k=%C3%A9%2F%0D%0A HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 4\r\n\r\nbody"},
  };
  Client client = Connected();
  for (const auto& c : cases) {
    const Request request = Send(client, "POST", "/echo", c.headers, c.fields, c.body);
    ASSERT_TRUE(request) << c.what;
    EXPECT_EQ(request->m_RequestText, c.text) << c.what;
    EXPECT_FALSE(request->m_Sent);
    ASSERT_TRUE(Answered(request)) << c.what;
    EXPECT_TRUE(request->m_Sent);
    EXPECT_EQ(request->m_ResponseText, c.text) << c.what;
  }
  EXPECT_TRUE(client->m_Requests.empty());
}

// Draws the boundaries the client will draw after the same seed.
std::string Draw(size_t length) {
  const std::string characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string drawn;
  for (size_t i = 0; i < length; ++i) drawn += characters[static_cast<size_t>(Root::Math::Func_RandomLong(0, 61))];
  return drawn;
}

TEST_F(HttpClient, SendsMultipartFormsWithFilesAndAvoidsBoundaryCollisions) {
  gRandomEngine.seed(93);
  const std::string first = Draw(6);
  const std::string second = Draw(8);
  gRandomEngine.seed(93);
  TAV::StrongPtr<Root::Resource> picture = FileResource({std::string("PNG\0data", 8)});
  const Fields fields = {{"caption", Root::Variant("see --" + first)},
                         {"image", Object(picture)},
                         {"na\"me\r\n", Root::Variant("v")}};
  Client client = Connected();
  const Request request = Send(client, "POST", "/echo", {}, fields);
  ASSERT_TRUE(request);
  const std::string b = second;
  const std::string body = "--" + b + "\r\nContent-Disposition: form-data; name=\"caption\"\r\n\r\nsee --" + first +
                           "\r\n--" + b +
                           "\r\nContent-Disposition: form-data; name=\"image\"; filename=\"filename.png\"\r\n"
                           "Content-Type: image/png\r\n\r\n" +
                           std::string("PNG\0data", 8) + "\r\n--" + b +
                           "\r\nContent-Disposition: form-data; name=\"na%22me%0D%0A\"\r\n\r\nv\r\n--" + b + "--\r\n";
  const std::string text = "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=\"" +
                           b + "\"\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  EXPECT_EQ(request->m_RequestText, text);
  ASSERT_TRUE(Answered(request));
  EXPECT_EQ(request->m_ResponseText, text);
}

TEST_F(HttpClient, RefusesWhatItCannotSendAndQueuesNothing) {
  Client client = Connected();
  const struct {
    std::string method;
    const char* path;
    Fields headers;
    Fields fields;
    std::string body;
    const char* message;
  } cases[] = {
      {"GET", "/text", {{"X-A", Root::Variant("1\r\nX-Injected: 1")}}, {}, "", "Invalid character in request."},
      {"GET", "/text", {{"X-A\n", Root::Variant("1")}}, {}, "", "Invalid character in request."},
      {"GET", "/text HTTP/1.1\r\nHost: x\r\n\r\nGET /echo", {}, {}, "", "Invalid character in request."},
      {std::string("GET\0", 4), "/text", {}, {}, "", "Invalid character in request."},
      {"POST", "/echo", {}, {{"file", Object(FileResource({"x"}))}}, "body", "Cannot send files with body data."},
      {"POST", "/echo", {}, {{"file", Object(FileResource({"x", "y"}))}}, "", "Error with attachment."},
      {"POST", "/echo", {}, {{"file", Object(Typed("text/plain\r\nX-Injected: 1"))}}, "", "Error with attachment."},
      {"POST", "/echo", {}, {{"file", Object(Typed("text/plain\nX: 1"))}}, "", "Error with attachment."},
      {"POST", "/echo", {}, {{"file", Object(Typed(std::string("text/plain\0", 11)))}}, "", "Error with attachment."},
  };
  for (const auto& c : cases) {
    LogCapture log;
    EXPECT_FALSE(Send(client, c.method, c.path, c.headers, c.fields, c.body)) << c.message;
    EXPECT_TRUE(log.Has(TAV::Level::Error, c.message)) << c.path;
    EXPECT_TRUE(client->m_Requests.empty()) << c.path;
  }
  // Nothing went out: the next request is the first the server sees.
  const Request echo = Send(client, "GET", "/echo");
  ASSERT_TRUE(Answered(echo));
  EXPECT_EQ(echo->m_ResponseText, echo->m_RequestText);
}

TEST_F(HttpClient, PortZeroIsTheSchemesPort) {
  for (const auto& [secure, port] : {std::pair{true, 443}, std::pair{false, 80}}) {
    Client client = Networking::ConnectionHTTP::Func__New();
    client->Func_Connect("127.0.0.1", 0, secure, "", "");
    ASSERT_TRUE(client->m_ConnectionTCP);
    EXPECT_EQ(client->m_ConnectionTCP->m_Port, port);
    EXPECT_EQ(client->m_Hostname, "127.0.0.1");
  }
}

TEST_F(HttpClient, ReadsEveryResponseFraming) {
  const struct {
    const char* path;
    const char* body;
    bool keepAlive;
  } cases[] = {
      {"/text", kText, true},  {"/empty", "", true},        {"/chunked", kText, true},
      {"/chunked-ext", kText, true}, {"/lower", kText, true}, {"/close-delimited", kText, false},
      {"/close", kText, false},
  };
  for (const auto& c : cases) {
    Client client = Connected();
    const Request request = Send(client, "GET", c.path);
    ASSERT_TRUE(Answered(request)) << c.path;
    EXPECT_EQ(request->m_ResponseText, c.body) << c.path;
    EXPECT_EQ(client->m_KeepAlive, c.keepAlive) << c.path;
    EXPECT_TRUE(client->m_Requests.empty()) << c.path;
  }
}

// The answer to HEAD carries the Content-Length of the text, and no body:
// the response after it on the same connection is read whole.
TEST_F(HttpClient, AnAnswerToHeadHasNoBody) {
  Client client = Connected();
  const Request head = Send(client, "HEAD", "/text");
  const Request text = Send(client, "GET", "/text");
  ASSERT_TRUE(Answered(head));
  ASSERT_TRUE(Answered(text));
  EXPECT_EQ(head->m_ResponseText, "");
  EXPECT_EQ(text->m_ResponseText, kText);
  EXPECT_TRUE(client->m_KeepAlive);
}

TEST_F(HttpClient, PipelinesOverKeepAliveAndReconnectsAfterTheServerCloses) {
  Client client = Connected();
  const Request first = Send(client, "GET", "/text");
  ASSERT_TRUE(Answered(first));
  ASSERT_TRUE(client->m_KeepAlive);
  const Request queued[] = {Send(client, "GET", "/chunked"), Send(client, "GET", "/empty"),
                            Send(client, "GET", "/close"), Send(client, "GET", "/lower")};
  // Keep-alive: everything queued goes out in one tick.
  Round(0.001);
  for (const Request& request : queued) EXPECT_TRUE(request->m_Sent);
  const Networking::ConnectionRaw* before = client->m_ConnectionTCP.Ptr();
  ASSERT_TRUE(Frames([&] { return queued[3]->m_Received; }));
  EXPECT_EQ(queued[0]->m_ResponseText, kText);
  EXPECT_EQ(queued[1]->m_ResponseText, "");
  EXPECT_EQ(queued[2]->m_ResponseText, kText);
  // The server closed after "/close": the last request went again on a new connection.
  EXPECT_EQ(queued[3]->m_ResponseText, kText);
  EXPECT_NE(client->m_ConnectionTCP.Ptr(), before);
  // Without keep-alive one request is in flight at a time.
  const Request closing = Send(client, "GET", "/close");
  const Request after = Send(client, "GET", "/text");
  ASSERT_TRUE(Answered(closing));
  EXPECT_FALSE(client->m_KeepAlive);
  ASSERT_TRUE(Answered(after));
  EXPECT_EQ(after->m_ResponseText, kText);
}

class HttpsClient : public HttpClient {
 protected:
  void SetUp() override {
    HttpClient::SetUp();
    ASSERT_EQ(Certificates().error, "");
  }
  static const TestCertificates& Certificates() { return TestCertificates::Get(); }
};

TEST_F(HttpsClient, TrustsTheServerThroughTheCertificateArgumentAlsoAfterAReconnect) {
  Client client = Connected(true, Certificates().authority, "localhost");
  EXPECT_EQ(client->m_Certificate, Certificates().authority);
  const Request closing = Send(client, "GET", "/close");
  const Request after = Send(client, "GET", "/text");
  ASSERT_TRUE(Answered(closing));
  EXPECT_EQ(closing->m_ResponseText, kText);
  ASSERT_TRUE(Answered(after));
  EXPECT_EQ(after->m_ResponseText, kText);
  EXPECT_TRUE(client->m_Secure);
}

// A body of megabytes each way over TLS: written and read in records of
// the largest size, and read into a body store that asks for large pages;
// every byte arrives in order.
TEST_F(HttpsClient, ABodyOfMegabytesCrossesWhole) {
  Client client = Connected(true, Certificates().authority, "localhost");
  // Past the 4 MiB from which a body store asks for large pages.
  std::string body((9 << 20) / 2, '\0');
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>((i * 7 + i / 4096) & 0xFF);
  const Request echoed = Send(client, "POST", "/echo", {}, {}, body);
  ASSERT_TRUE(Frames([&] { return echoed->m_Received; }, 20000));
  // The echo is the request text: its header block, then the body.
  ASSERT_GT(echoed->m_ResponseText.size(), body.size());
  EXPECT_TRUE(echoed->m_ResponseText.ends_with(body));
}

TEST_F(HttpsClient, AServerThatDoesNotVerifyIsNeverAnswered) {
  const struct {
    std::string certificate;
    const char* hostname;
    const char* message;
  } cases[] = {
      {Certificates().authority, "wrong.example", "Certificate does not match host name."},
      {"", "localhost", "TLS handshake error: -0x2700"},
      {Certificates().otherAuthority, "localhost", "TLS handshake error: -0x2700"},
  };
  for (const auto& c : cases) {
    LogCapture log;
    Client client = Connected(true, c.certificate, c.hostname);
    const Request request = Send(client, "GET", "/text");
    EXPECT_TRUE(Frames([&] { return log.Contains(c.message); })) << c.message;
    Frames([&] { return request->m_Received; }, 200);
    EXPECT_FALSE(request->m_Received) << c.message;
    EXPECT_FALSE(client->m_Connected) << c.message;
  }
}

TEST_F(HttpClient, ARejectedHeaderValueSendsNothing) {
  Client client = Connected();
  const Request count = Send(client, "GET", "/recorder/count");
  ASSERT_TRUE(Answered(count));
  EXPECT_FALSE(Send(client, "GET", "/text", {{"X-A", Root::Variant("1\r\n\r\nGET /text HTTP/1.1")}}));
  const Request again = Send(client, "GET", "/recorder/count");
  ASSERT_TRUE(Answered(again));
  EXPECT_EQ(again->m_ResponseText, count->m_ResponseText);
}

// A stalled server fails its request after 60 s without a byte, whatever
// the frame rate (the connection's tick runs every 15 ms of frames); the
// request behind it goes out again on a new connection.
TEST_F(HttpClient, AStalledResponseTimesOutAfterSixtySecondsAtAnyFrameRate) {
  for (const double frame : {0.005, 0.05}) {
    Client client = Connected();
    const Request stalled = Send(client, "GET", "/stall");
    const Request behind = Send(client, "GET", "/text");
    ASSERT_TRUE(Frames([&] { return stalled->m_Sent && client->m_ConnectionTCP->m_BufferSend.Get_Size() == 0; }));
    LogCapture log;
    const int64_t start = mNow;
    ASSERT_TRUE(LiveFrames(frame, 61, [&] { return log.Contains("timed out"); })) << frame;
    EXPECT_NEAR(static_cast<double>(mNow - start) * 1e-9, 60.0, 0.1) << frame;
    EXPECT_TRUE(log.Has(TAV::Level::Warning, "HTTP response timed out: 127.0.0.1.")) << frame;
    EXPECT_FALSE(stalled->m_Received) << frame;
    ASSERT_EQ(client->m_Requests.size(), 1) << frame;
    EXPECT_EQ(client->m_Requests[0].Ptr(), behind.Ptr()) << frame;
    ASSERT_TRUE(Answered(behind)) << frame;
    EXPECT_EQ(behind->m_ResponseText, kText) << frame;
  }
}

TEST_F(HttpClient, EndlessResponsesStopAtTheirBounds) {
  Networking::ConnectionHTTP::sMaxResponseBody = 1 << 20;
  for (const char* path : {"/endless", "/endless-headers"}) {
    Client client = Connected();
    const Request request = Send(client, "GET", path);
    LogCapture log;
    ASSERT_TRUE(Frames([&] { return log.Contains("Invalid HTTP response"); }, 20000)) << path;
    EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid HTTP response from 127.0.0.1.")) << path;
    EXPECT_FALSE(request->m_Received) << path;
    EXPECT_TRUE(client->m_Requests.empty()) << path;
    // What was read of it is let go with the connection.
    EXPECT_LT(client->m_ConnectionTCP->m_BufferReceive.Get_Size(), 4 << 20) << path;
  }
}

// A server that closes the connection after reading a request, without a
// byte of answer: a request that is not idempotent may have taken effect,
// so it fails, is logged and is not sent again, and the request queued
// behind it is answered; an idempotent one goes out again on the next
// connect, as after any close.
TEST_F(HttpClient, ARequestWhoseConnectionEndsUnansweredIsSentAgainOnlyWhenIdempotent) {
  const struct {
    const char* method;
    bool again;
  } cases[] = {{"POST", false}, {"PATCH", false}, {"GET", true}, {"PUT", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    mServer->Fetch("/recorder/clear");
    // How often the server read a request of that method to /hang-up.
    const auto hangUps = [&] {
      const std::string parsed = mServer->Fetch("/recorder/parsed");
      const std::string marker = "\"method\": \"" + std::string(c.method) + "\", \"path\": \"/hang-up\"";
      int count = 0;
      for (size_t at = parsed.find(marker); at != std::string::npos; at = parsed.find(marker, at + 1)) ++count;
      return count;
    };
    Client client = Connected();
    LogCapture log;
    const Request cut = Send(client, c.method, "/hang-up", {}, {}, "payload");
    const Request behind = Send(client, "GET", "/text");
    if (c.again) {
      ASSERT_TRUE(Frames([&] { return hangUps() >= 2; }, 1000, 0.01));
      EXPECT_FALSE(cut->m_Received);
      EXPECT_FALSE(behind->m_Sent);
      EXPECT_FALSE(log.Contains("Outcome of HTTP"));
      continue;
    }
    ASSERT_TRUE(Frames([&] { return behind->m_Received; }, 1000, 0.01));
    EXPECT_EQ(behind->m_ResponseText, kText);
    EXPECT_FALSE(cut->m_Received);
    EXPECT_TRUE(log.Has(TAV::Level::Error, "Outcome of HTTP " + std::string(c.method) +
                                               " request unknown: the connection to 127.0.0.1 ended before its "
                                               "response; it is not sent again."))
        << ::testing::PrintToString(log.Messages());
    // Well past the reconnect's back-off: it went out once.
    Frames([] { return false; }, 500, 0.01);
    EXPECT_EQ(hangUps(), 1);
    EXPECT_TRUE(client->m_Requests.empty());
  }
}

// A refused connection is tried again after 1, 2, 4 ... 30 s, not every
// frame, whatever the frame rate; a script's own Connect tries at once.
TEST_F(HttpClient, ARefusedConnectionIsRetriedWithBackOffAtAnyFrameRate) {
  int error = 0;
  platform::net::Socket bound = platform::net::Socket::Open(platform::net::Transport::Stream, error);
  ASSERT_TRUE(bound.Bind(platform::net::Address{htonl(INADDR_LOOPBACK), 0}).ok());
  platform::net::Address address;
  ASSERT_TRUE(bound.LocalAddress(address));
  for (const double frame : {0.001, 0.007, 0.25}) {
    LogCapture log;
    Client client = Networking::ConnectionHTTP::Func__New();
    client->Func_Connect("127.0.0.1", address.port, false, "", "");
    const Request request = Send(client, "GET", "/text");
    // The times of the connect attempts that failed, as their log lines come.
    std::vector<double> attempts;
    size_t seen = 0;
    const auto note = [&] {
      const std::vector<Root::LogEntry> entries = log.Entries();
      for (; seen < entries.size(); ++seen)
        if (entries[seen].Level == TAV::Level::Warning) attempts.push_back(static_cast<double>(mNow) * 1e-9);
      return attempts.size() >= 8;
    };
    ASSERT_TRUE(LiveFrames(frame, 100, note)) << frame;
    const double waits[] = {1, 2, 4, 8, 16, 30, 30};
    for (size_t i = 0; i < std::size(waits); ++i)
      EXPECT_NEAR(attempts[i + 1] - attempts[i], waits[i], frame + 0.05) << "attempt " << i + 1 << ", frame " << frame;
    EXPECT_FALSE(request->m_Received) << frame;
    const size_t before = attempts.size();
    client->Func_Connect("127.0.0.1", address.port, false, "", "");
    LiveFrames(frame, 0.1, [&] { return note() && attempts.size() > before; });
    EXPECT_GT(attempts.size(), before) << frame;
  }
}

}  // namespace
}  // namespace tavtest
