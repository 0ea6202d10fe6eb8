#pragma once
// The HTTP test server of the networking tests (tests/servers/http_server.py,
// whose head lists its routes), started on 127.0.0.1 at the first Get(): one
// port for plain TCP and one for TLS with the server certificate of
// TestCertificates (trusted through its `authority`). The ports are the ones
// the system chose, read from the server's output. The server is stopped by
// its process id when the executable ends.
#include <string>

namespace tavtest {

class HttpServer {
 public:
  // The running server, started on first use; null when it could not be
  // started (Failure() says why).
  static HttpServer* Get();
  static const std::string& Failure();

  int PlainPort() const { return mPlainPort; }
  // The body of a GET of the path on the plain port (the recorder's routes),
  // read to the end; empty when the server cannot be reached.
  std::string Fetch(const std::string& path) const;
  int TlsPort() const { return mTlsPort; }

  ~HttpServer();

 private:
  HttpServer() = default;
  bool Start(std::string& failure);
  template <class Server>
  friend Server* StartedOnce(std::string& failure);

  std::string mFolder;
  int mPid = -1;
  int mPlainPort = 0;
  int mTlsPort = 0;
};

}  // namespace tavtest
