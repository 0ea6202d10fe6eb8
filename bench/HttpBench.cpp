// An HTTP GET of a 1 MiB and a 16 MiB body, framed by Content-Length and by
// chunked coding, from a loopback server thread of this program's own, by
// the HTTP client ticked until the request is received; beside a plain TCP
// socket reading the same response bytes from the same server in the same
// run. Printed: the four ratios to the plain read, and the cost per byte of
// 16 MiB over that of 1 MiB (1.0 for a cost linear in the body: a response
// that arrives over many ticks must not be read again from its start, nor
// the receive buffer copied, each tick).
// The live line: an HTTPS GET of 64 MiB from a TLS server thread of this
// program (the test kit's certificates) by the HTTP client through the
// per-frame step as a live process runs it (LiveLoop.h), in bytes per
// second against a plain TLS client reading the same response in a loop.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchTimes.h"
#include "LiveLoop.h"
#include "kit/TestCertificates.h"
#include "model/map/MapStringVariant.h"
#include "model/stream/StreamMemory.h"
#include "platform/net/Tls.h"
#include "plugins/networking/connection/NativeConnection.h"
#include "plugins/networking/http/ConnectionHTTP.h"

namespace {

constexpr size_t kChunk = 64 << 10;

std::string Body(size_t size) {
  std::string body(size, 'b');
  for (size_t i = 0; i < size; i += 4096) body[i] = static_cast<char>('a' + (i / 4096) % 26);
  return body;
}

std::string LengthResponse(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

std::string ChunkedResponse(const std::string& body) {
  std::string out = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nTransfer-Encoding: chunked\r\n\r\n";
  char size[32];
  for (size_t at = 0; at < body.size(); at += kChunk) {
    const size_t length = std::min(kChunk, body.size() - at);
    std::snprintf(size, sizeof size, "%zx\r\n", length);
    out += size;
    out.append(body, at, length);
    out += "\r\n";
  }
  return out + "0\r\n\r\n";
}

// The responses by path: "/1-length", "/16-length", "/1-chunked", "/16-chunked".
struct Responses {
  std::string body1 = Body(1 << 20), body16 = Body(16 << 20);
  std::string length1 = LengthResponse(body1), length16 = LengthResponse(body16);
  std::string chunked1 = ChunkedResponse(body1), chunked16 = ChunkedResponse(body16);
  const std::string& For(const std::string& path) const {
    if (path == "/16-length") return length16;
    if (path == "/1-chunked") return chunked1;
    if (path == "/16-chunked") return chunked16;
    return length1;
  }
};

const Responses& TheResponses() {
  static const Responses responses;
  return responses;
}

bool SendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t wrote = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (wrote <= 0) return false;
    sent += static_cast<size_t>(wrote);
  }
  return true;
}

// Answers every request of one connection with the response of its path,
// until the client goes.
void Serve(int fd) {
  std::string pending;
  char block[4096];
  for (;;) {
    size_t end;
    while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
      const ssize_t got = recv(fd, block, sizeof block, 0);
      if (got <= 0) {
        close(fd);
        return;
      }
      pending.append(block, static_cast<size_t>(got));
    }
    const size_t space = pending.find(' ');
    const std::string path = pending.substr(space + 1, pending.find(' ', space + 1) - space - 1);
    pending.erase(0, end + 4);
    if (!SendAll(fd, TheResponses().For(path))) {
      close(fd);
      return;
    }
  }
}

// A server on 127.0.0.1 serving each connection in a thread of its own.
class Server {
 public:
  Server() {
    mListener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(mListener, 8);
    socklen_t length = sizeof address;
    getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length);
    mPort = ntohs(address.sin_port);
    std::thread([listener = mListener] {
      for (;;) {
        const int fd = accept(listener, nullptr, nullptr);
        if (fd < 0) return;
        std::thread(Serve, fd).detach();
      }
    }).detach();
  }
  int Port() const { return mPort; }

 private:
  int mListener = -1;
  int mPort = 0;
};

Server& TheServer() {
  static Server server;
  return server;
}

std::string Path(bool chunked, int64_t mebibytes) {
  return "/" + std::to_string(mebibytes) + (chunked ? "-chunked" : "-length");
}

std::string Name(const char* who, bool chunked, int64_t mebibytes) {
  return std::string(who) + " " + std::to_string(mebibytes) + (chunked ? " chunked" : " length");
}

void HttpGet(benchmark::State& state) {
  const bool chunked = state.range(0) != 0;
  const int64_t mebibytes = state.range(1);
  const std::string path = Path(chunked, mebibytes);
  const size_t expected = (mebibytes << 20);
  TAV::StrongPtr<Networking::ConnectionHTTP> client = Networking::ConnectionHTTP::Func__New();
  client->Func_Connect("127.0.0.1", TheServer().Port(), false, "", "");
  Root::MapStringVariant none;
  bool failed = false;
  const auto run = [&] {
    Root::StreamMemory body;
    const TAV::StrongPtr<Networking::RequestResult> request = client->Func_SendRequest("GET", path, none, none, body);
    for (int round = 0; round < 10000000 && !request->m_Received; ++round) {
      const Networking::NativeConnection* native =
          client->m_ConnectionTCP ? client->m_ConnectionTCP->mNative.get() : nullptr;
      if (native && client->m_Connected) {
        pollfd entry{native->socket.Descriptor(), POLLIN, 0};
        poll(&entry, 1, 10);
      }
      client->Func_Tick();
      if (client->m_ConnectionTCP) client->m_ConnectionTCP->Func_Tick();
    }
    failed = failed || request->m_ResponseText.size() != expected;
  };
  // Once unmeasured: the connection is made and memory first touched outside the measure.
  run();
  const std::string name = Name("http", chunked, mebibytes);
  tavbench::Measure(state, name.c_str(), run);
  if (failed) state.SkipWithError("a response did not arrive whole");
}

void PlainRead(benchmark::State& state) {
  const bool chunked = state.range(0) != 0;
  const int64_t mebibytes = state.range(1);
  const std::string request = "GET " + Path(chunked, mebibytes) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  const size_t total = TheResponses().For(Path(chunked, mebibytes)).size();
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(TheServer().Port()));
  connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  std::vector<char> buffer(1 << 20);
  bool failed = false;
  const auto run = [&] {
    SendAll(fd, request);
    size_t received = 0;
    while (received < total) {
      const ssize_t got = recv(fd, buffer.data(), buffer.size(), 0);
      if (got <= 0) break;
      received += static_cast<size_t>(got);
    }
    failed = failed || received != total;
  };
  run();
  const std::string name = Name("plain", chunked, mebibytes);
  tavbench::Measure(state, name.c_str(), run);
  close(fd);
  if (failed) state.SkipWithError("the response did not arrive whole");
}

BENCHMARK(HttpGet)->Args({0, 1})->Args({0, 16})->Args({1, 1})->Args({1, 16})->Unit(benchmark::kMillisecond);
BENCHMARK(PlainRead)->Args({0, 1})->Args({0, 16})->Args({1, 1})->Args({1, 16})->Unit(benchmark::kMillisecond);

// ---- HTTPS in a live process ----

namespace net = platform::net;

constexpr size_t kLiveBody = size_t{64} << 20;

const std::string& LiveResponse() {
  static const std::string response = LengthResponse(Body(kLiveBody));
  return response;
}

// Waits at most 100 ms for the socket to become readable (or writable).
void AwaitSocket(const net::TlsConnection& tls, bool writing) {
  pollfd entry{tls.GetSocket().Descriptor(), static_cast<short>(writing ? POLLOUT : POLLIN), 0};
  poll(&entry, 1, 100);
}

// The call again while the library wants the socket; its last result.
int UntilDone(const net::TlsConnection& tls, const std::function<int()>& call) {
  for (;;) {
    const int code = call();
    if (code != net::kTlsWantRead && code != net::kTlsWantWrite) return code;
    AwaitSocket(tls, code == net::kTlsWantWrite);
  }
}

// Answers every request of one TLS session with the 64 MiB response.
void ServeTls(std::unique_ptr<net::TlsConnection> session) {
  if (UntilDone(*session, [&] { return session->Handshake(); }) != 0) return;
  std::string pending;
  std::vector<uint8_t> block(4096);
  const std::string& response = LiveResponse();
  for (;;) {
    while (pending.find("\r\n\r\n") == std::string::npos) {
      const int got = UntilDone(*session, [&] { return session->Read(block.data(), block.size()); });
      if (got <= 0) return;
      pending.append(reinterpret_cast<const char*>(block.data()), static_cast<size_t>(got));
    }
    pending.clear();
    for (size_t sent = 0; sent < response.size();) {
      const int wrote = UntilDone(*session, [&] {
        return session->Write(reinterpret_cast<const uint8_t*>(response.data()) + sent, response.size() - sent);
      });
      if (wrote <= 0) return;
      sent += static_cast<size_t>(wrote);
    }
  }
}

// A TLS server on 127.0.0.1 with the test kit's certificate for
// "localhost", serving each session in a thread of its own.
class TlsServer {
 public:
  TlsServer() {
    const tavtest::TestCertificates& certificates = tavtest::TestCertificates::Get();
    int code = 0;
    mListener = net::TlsConnection::Create(code);
    if (!mListener || !certificates.error.empty()) return;
    const auto chain = net::TlsCertificates::Parse(certificates.serverCertificate + certificates.authority, code);
    const auto key = net::TlsKey::Parse(certificates.serverKey, code);
    if (!chain || !key || mListener->Bind("127.0.0.1", 0) != 0 || mListener->ConfigureDefaults(true) != 0 ||
        mListener->SetOwnCertificate(chain, key) != 0 || mListener->Setup() != 0)
      return;
    mPort = mListener->LocalPort();
    std::thread([listener = mListener.get()] {
      for (;;) {
        std::unique_ptr<net::TlsConnection> session;
        uint32_t peer = 0;
        const int code = listener->Accept(session, peer);
        if (code == net::kTlsWantRead) {
          AwaitSocket(*listener, false);
        } else if (code == 0) {
          std::thread(ServeTls, std::move(session)).detach();
        } else {
          return;
        }
      }
    }).detach();
  }
  int Port() const { return mPort; }

 private:
  std::unique_ptr<net::TlsConnection> mListener;
  int mPort = 0;
};

TlsServer& TheTlsServer() {
  static TlsServer server;
  return server;
}

const std::string kLiveRequest = "GET /64 HTTP/1.1\r\nHost: localhost\r\n\r\n";

// Bytes of body per second of the HTTP client in a live process: the GET
// queued, then the per-frame step until the response is received.
double LiveHttpsBytes() {
  TAV::StrongPtr<Networking::ConnectionHTTP> client = Networking::ConnectionHTTP::Func__New();
  client->Func_Connect("127.0.0.1", TheTlsServer().Port(), true, tavtest::TestCertificates::Get().authority,
                       "localhost");
  Root::MapStringVariant none;
  return tavbench::BestRate(tavbench::kLiveRounds, static_cast<double>(kLiveBody), [&] {
    Root::StreamMemory body;
    const double start = tavbench::WallSeconds();
    const TAV::StrongPtr<Networking::RequestResult> request = client->Func_SendRequest("GET", "/64", none, none, body);
    if (!tavbench::LiveFramesUntil([&] { return request->m_Received; })) return -1.0;
    const double seconds = tavbench::WallSeconds() - start;
    return request->m_ResponseText.size() == kLiveBody ? seconds : -1.0;
  });
}

// The same response per second read by a plain TLS client in a loop.
double PlainTlsBytes() {
  int code = 0;
  std::unique_ptr<net::TlsConnection> tls = net::TlsConnection::Create(code);
  const auto authority = net::TlsCertificates::Parse(tavtest::TestCertificates::Get().authority, code);
  if (!tls || !authority) return 0;
  // Under way or done: the handshake waits for the connect.
  code = tls->Connect("127.0.0.1", static_cast<uint16_t>(TheTlsServer().Port()));
  if (code != 0 && code != net::kTlsWantRead) return 0;
  tls->ConfigureDefaults(false);
  tls->SetVerification(net::TlsVerify::Required, authority);
  if (tls->Setup() != 0 || tls->SetHostname("localhost") != 0) return 0;
  if (UntilDone(*tls, [&] { return tls->Handshake(); }) != 0) return 0;
  std::vector<uint8_t> block(1 << 20);
  const size_t total = LiveResponse().size();
  return tavbench::BestRate(tavbench::kLiveRounds, static_cast<double>(kLiveBody), [&] {
    const double start = tavbench::WallSeconds();
    const auto* request = reinterpret_cast<const uint8_t*>(kLiveRequest.data());
    if (UntilDone(*tls, [&] { return tls->Write(request, kLiveRequest.size()); }) <= 0) return -1.0;
    for (size_t received = 0; received < total;) {
      const int got = UntilDone(*tls, [&] { return tls->Read(block.data(), std::min(block.size(), total - received)); });
      if (got <= 0) return -1.0;
      received += static_cast<size_t>(got);
    }
    return tavbench::WallSeconds() - start;
  });
}

double PerByteGrowth(const char* framing) {
  auto& t = tavbench::Timings();
  const std::string small = std::string("http 1 ") + framing, large = std::string("http 16 ") + framing;
  if (!t.count(small) || !t.count(large) || t[small].seconds <= 0) return 0;
  return (t[large].seconds / 16) / t[small].seconds;
}

}  // namespace

int main(int argc, char** argv) {
  TAV::API* api = tavbench::NetworkingRegistry();
  benchmark::Initialize(&argc, argv);
  TheResponses();
  TheServer();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const tavbench::RatioRow rows[] = {
      {"Content-Length", "HTTP GET of 1 MiB / plain socket read", "http 1 length", "plain 1 length"},
      {"Content-Length", "HTTP GET of 16 MiB / plain socket read", "http 16 length", "plain 16 length"},
      {"chunked", "HTTP GET of 1 MiB / plain socket read", "http 1 chunked", "plain 1 chunked"},
      {"chunked", "HTTP GET of 16 MiB / plain socket read", "http 16 chunked", "plain 16 chunked"},
  };
  tavbench::PrintRatioTable("HTTP GET against reading the same bytes from a plain TCP socket", rows);
  std::printf("HTTP GET, 16 MiB against 1 MiB, per byte: %.2fx (Content-Length), %.2fx (chunked)\n",
              PerByteGrowth("length"), PerByteGrowth("chunked"));
  tavbench::PrintLiveRatio("HTTPS live GET of 64 MiB / curl-class plain TLS read", LiveHttpsBytes(), PlainTlsBytes(),
                           "bytes", "at least 0.6x");
  TAV::gAPI = nullptr;
  delete api;
  return 0;
}
