/*
 * Fetches a path from the kit's server over plain HTTP on the loopback address, one blocking
 * socket a call, and returns the reply's body without its headers; a refused connection, a short
 * write or a reply lacking the blank line gives an empty string.
 */
#include "OpenAIHost.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tavtest {

std::string OpenAIService::Get(const std::string& path) {
  const int descriptor = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(mServer->PlainPort()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string reply;
  if (connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
    // Asking for the connection to close lets the read loop end at end of file.
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    if (write(descriptor, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
      char buffer[65536];
      for (ssize_t got; (got = read(descriptor, buffer, sizeof(buffer))) > 0;) reply.append(buffer, got);
    }
  }
  close(descriptor);
  const size_t body = reply.find("\r\n\r\n");
  return body == std::string::npos ? std::string() : reply.substr(body + 4);
}

}  // namespace tavtest
