#pragma once
// A private MariaDB server for the tests (and the benchmark) of one
// executable: a data folder made in a temporary folder, `mariadbd` started
// on a Unix socket of its own with networking off (nothing listens on TCP),
// as the invoking user, with a database and a test user whose password holds
// an apostrophe, a double quote and a backslash. The server starts at the
// first Get() and is stopped by its process id when the executable ends;
// the folder is removed then.
//
// The client library reads its socket from MYSQL_UNIX_PORT once per
// process: Get() sets it before its first connection, so clients connect to
// "localhost" with the four usual texts. No test logs in as the server's root.
#include <string>

namespace tavtest {

class MariaDB {
 public:
  static constexpr const char* kUser = "tav_tester";
  static constexpr const char* kPassword = "pa'ss\"wo\\rd";
  static constexpr const char* kDatabase = "tav_test";
  static constexpr const char* kHost = "localhost";

  // The running server, started on first use; null when it could not be
  // started (Failure() says why; no `mariadbd` installed, say).
  static MariaDB* Get();
  static const std::string& Failure();

  const std::string& Socket() const { return mSocket; }

  ~MariaDB();

 private:
  MariaDB() = default;
  bool Start(std::string& failure);
  template <class Server>
  friend Server* StartedOnce(std::string& failure);

  std::string mFolder;
  std::string mSocket;
  int mPid = -1;
};

}  // namespace tavtest
