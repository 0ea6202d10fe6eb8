#include "kit/HttpServer.h"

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
  StopChild(mPid);
  std::error_code ignored;
  if (!mFolder.empty()) fs::remove_all(mFolder, ignored);
}

}  // namespace tavtest
