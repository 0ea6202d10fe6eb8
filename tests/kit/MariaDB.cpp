/*
 * Sets up a throwaway database server: the install program fills a data folder, an init file
 * creates the database and the test user, and the server then runs on a socket in the same
 * temporary folder. Start goes through these steps in order and reports the first that fails. It
 * is ready once CanLogIn succeeds as the test user, which also shows that the init file has taken
 * effect.
 */
#include "kit/MariaDB.h"

#include "kit/ChildProcess.h"

#include <mysql.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace tavtest {

namespace {

namespace fs = std::filesystem;

std::string gFailure;

// A literal for the init file: the text between apostrophes, escaped.
std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    // The backslash is escaped as well as the apostrophe, since it is itself the escape character:
    // a'b\c becomes 'a\'b\\c'.
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

bool CanLogIn() {
  MYSQL* handle = mysql_init(nullptr);
  if (!handle) return false;
  // Port 0 and a null socket leave the choice to the client library, which for "localhost" uses
  // the socket named in MYSQL_UNIX_PORT.
  const bool ok = mysql_real_connect(handle, MariaDB::kHost, MariaDB::kUser, MariaDB::kPassword, MariaDB::kDatabase, 0,
                                     nullptr, 0) != nullptr;
  mysql_close(handle);
  return ok;
}

}  // namespace

MariaDB* MariaDB::Get() {
  return StartedOnce<MariaDB>(gFailure);
}

const std::string& MariaDB::Failure() { return gFailure; }

bool MariaDB::Start(std::string& failure) {
  const std::string serverProgram = FoundProgram("mariadbd"), installProgram = FoundProgram("mariadb-install-db");
  if (serverProgram.empty() || installProgram.empty()) {
    failure = "mariadbd is not installed";
    return false;
  }
  mFolder = MakeTemporaryFolder("tav-mariadb");
  if (mFolder.empty()) {
    failure = "no temporary folder";
    return false;
  }
  const std::string data = mFolder + "/data", log = mFolder + "/server.log", init = mFolder + "/init.sql";
  mSocket = mFolder + "/server.sock";
  // The server refuses to run as root unless told so by --user=root; the installer gets the same
  // user so that the data files' owner matches.
  const bool root = geteuid() == 0;
  // --no-defaults has to be the first option; it keeps the machine's own option files from
  // changing this setup.
  std::vector<std::string> install = {installProgram, "--no-defaults", "--auth-root-authentication-method=socket",
                                      "--skip-test-db", "--datadir=" + data};
  if (root) install.push_back("--user=root");
  const int installer = SpawnChild(install, log);
  const int installed = installer < 0 ? -1 : WaitForChild(installer, std::chrono::seconds(120));
  if (installed != 0) {
    // One that timed out must not run on.
    if (installer > 0 && installed < 0) StopChild(installer);
    failure = "mariadb-install-db failed" + LogTail(log);
    return false;
  }
  {
    // The inner block closes the stream, so the statements are on disk before the server reads
    // them.
    std::ofstream file(init);
    file << "CREATE DATABASE IF NOT EXISTS " << kDatabase << ";\n"
         << "CREATE USER IF NOT EXISTS " << Quoted(kUser) << "@'localhost' IDENTIFIED BY " << Quoted(kPassword) << ";\n"
         << "GRANT ALL PRIVILEGES ON " << kDatabase << ".* TO " << Quoted(kUser)
         << "@'localhost';\n"
         // Account statements (the hidden value's spliced form) need this.
         << "GRANT CREATE USER ON *.* TO " << Quoted(kUser) << "@'localhost';\n";
  }
  std::vector<std::string> server = {serverProgram,         "--no-defaults",
                                     "--datadir=" + data,   "--socket=" + mSocket,
                                     "--skip-networking",   "--pid-file=" + mFolder + "/server.pid",
                                     "--init-file=" + init, "--innodb-buffer-pool-size=16M",
                                     "--skip-log-bin"};
  if (root) server.push_back("--user=root");
  mPid = SpawnChild(server, log);
  if (mPid < 0) {
    failure = "mariadbd did not start";
    return false;
  }
  // Must come before the first poll of CanLogIn, whose connection would otherwise look for the
  // library's default socket.
  setenv("MYSQL_UNIX_PORT", mSocket.c_str(), 1);
  return AwaitChild(mPid, CanLogIn, std::chrono::seconds(60), std::chrono::milliseconds(100), "mariadbd", log, failure);
}

MariaDB::~MariaDB() {
  // Stop the server before deleting the data folder and socket it is using.
  StopChild(mPid);
  std::error_code ignored;
  if (!mFolder.empty()) fs::remove_all(mFolder, ignored);
}

}  // namespace tavtest
