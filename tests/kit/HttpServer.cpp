/*
 * Runs a Python HTTP server as a child process and fetches pages from it over a plain socket.
 * Start launches the script with its output going to a log in a temporary folder, then polls that
 * log until both port numbers have appeared; Fetch relies on the plain one. The destructor ends
 * the process and removes the folder.
 */
#include "kit/HttpServer.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "kit/ChildProcess.h"
#include "kit/Paths.h"
#include "kit/TestCertificates.h"

namespace tavtest {

namespace {

namespace fs = std::filesystem;

std::string gFailure;

}  // namespace

HttpServer* HttpServer::Get() {
  return StartedOnce<HttpServer>(gFailure);
}

const std::string& HttpServer::Failure() { return gFailure; }

std::string HttpServer::Fetch(const std::string& path) const {
  const int descriptor = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(mPlainPort));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string reply;
  if (connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
    // "Connection: close" asks the server to end the connection after its reply, which is what
    // ends the read loop below.
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    if (write(descriptor, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
      char buffer[65536];
      for (ssize_t got; (got = read(descriptor, buffer, sizeof(buffer))) > 0;) reply.append(buffer, got);
    }
  }
  close(descriptor);
  // The body starts after the blank line that closes the headers, 4 characters on. The status is
  // not looked at, so an error page's body is returned too.
  const size_t body = reply.find("\r\n\r\n");
  return body == std::string::npos ? std::string() : reply.substr(body + 4);
}

bool HttpServer::Start(std::string& failure) {
  const std::string python = FoundProgram("python3");
  if (python.empty()) {
    failure = "python3 is not installed";
    return false;
  }
  const TestCertificates& certificates = TestCertificates::Get();
  if (!certificates.error.empty()) {
    failure = "no test certificates: " + certificates.error;
    return false;
  }
  mFolder = MakeTemporaryFolder("tav-http");
  if (mFolder.empty()) {
    failure = "no temporary folder";
    return false;
  }
  const std::string log = mFolder + "/server.log";
  mPid = SpawnChild({python, std::string(TestsDir()) + "/servers/http_server.py", "--cert",
                     certificates.folder + "/server.pem", "--key", certificates.folder + "/server.key"},
                    log);
  if (mPid < 0) {
    failure = "the HTTP test server did not start";
    return false;
  }
  // Each poll reads the log again from its start, as pairs such as "plain 40123". A port of 0
  // means not announced yet, and both are needed.
  const auto listening = [&] {
    std::ifstream file(log);
    std::string name;
    int port = 0;
    while (file >> name >> port) {
      if (name == "plain") mPlainPort = port;
      if (name == "tls") mTlsPort = port;
    }
    return mPlainPort != 0 && mTlsPort != 0;
  };
  return AwaitChild(mPid, listening, std::chrono::seconds(60), std::chrono::milliseconds(50), "the HTTP test server",
                    log, failure);
}

HttpServer::~HttpServer() {
  // The child goes first, because its log lies in the folder removed next.
  StopChild(mPid);
  std::error_code ignored;
  if (!mFolder.empty()) fs::remove_all(mFolder, ignored);
}

}  // namespace tavtest
