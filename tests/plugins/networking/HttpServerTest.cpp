// The kit's HTTP test server answers each route with its framing, so that the
// HTTP client's tests can lean on it. Read with a plain blocking socket
// bounded by a receive time-out, independent of the client under test.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "kit/HttpServer.h"

namespace {

// Sends the request and reads until the server closes or goes quiet for 2 s.
std::string Exchange(int port, const std::string& request) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return "no socket";
  timeval quiet{2, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &quiet, sizeof quiet);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
    char block[4096];
    for (int reads = 0; reads < 1000; ++reads) {
      const ssize_t got = recv(fd, block, sizeof block, 0);
      if (got <= 0) break;
      answer.append(block, static_cast<size_t>(got));
    }
  }
  close(fd);
  return answer;
}

std::string Get(const std::string& path) {
  return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

TEST(HttpTestServer, RoutesAnswerWithTheirFraming) {
  tavtest::HttpServer* server = tavtest::HttpServer::Get();
  ASSERT_NE(server, nullptr) << tavtest::HttpServer::Failure();
  ASSERT_NE(server->TlsPort(), 0);
  const char request[] = "POST /echo?a=1 HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 4\r\n\r\na\0b\n";
  const std::string exact(request, sizeof request - 1);
  const std::string echoed = Exchange(server->PlainPort(), exact);
  EXPECT_EQ(echoed.substr(echoed.find("\r\n\r\n") + 4), exact);

  const struct {
    const char* path;
    const char* tail;
  } cases[] = {
      {"/close-delimited", "Content-Type: text/plain\r\n\r\nHello from the test server."},
      {"/close", "Connection: close\r\n\r\nHello from the test server."},
  };
  for (const auto& c : cases) {
    const std::string answer = Exchange(server->PlainPort(), Get(c.path));
    EXPECT_EQ(answer.substr(answer.size() - std::string(c.tail).size()), c.tail) << c.path;
  }
  // The recorder holds the last request other than its own.
  const std::string last = Exchange(server->PlainPort(), Get("/recorder/last"));
  EXPECT_EQ(last.substr(last.find("\r\n\r\n") + 4), Get("/close"));
}

}  // namespace
