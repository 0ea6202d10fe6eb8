#pragma once
// Helper processes of the tests (the private MariaDB server, the HTTP test
// server): started with their output in a log file, tied to the test
// process so that none outlives it, and stopped by their process id.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tavtest {

// Starts the program (a full path) with its output in `log`; the process
// id, or -1. The child gets SIGTERM when this process ends without stopping
// it (a crash).
int SpawnChild(const std::vector<std::string>& arguments, const std::string& log);

// The exit status, or -1 when the process was not reaped within the bound.
int WaitForChild(int pid, std::chrono::seconds bound);

// SIGTERM, and SIGKILL when the process has not ended within 30 s.
void StopChild(int pid);

// Polls `ready` every `interval` until it answers true. False, with `failure`
// naming `what` and the log, when the child ends first (`pid` becomes -1)
// or `bound` passes.
bool AwaitChild(int& pid, const std::function<bool()>& ready, std::chrono::seconds bound,
                std::chrono::milliseconds interval, const std::string& what, const std::string& log,
                std::string& failure);

// The one helper of type Server of this process, made and started by its
// Start(failure) at the first call; null from then on when it did not start.
template <class Server>
Server* StartedOnce(std::string& failure) {
  static std::unique_ptr<Server> server = [&failure] {
    std::unique_ptr<Server> made(new Server());
    if (!made->Start(failure)) made.reset();
    return made;
  }();
  return server.get();
}

// The log's last lines, for a failure text: the folder holding the log is
// often removed when a start fails.
std::string LogTail(const std::string& log);

// A new folder in the temporary folder (TMPDIR's, else /tmp; a test
// executable's own folder there, kit/TestMain.cpp), named from `prefix`; ""
// when none could be made.
std::string MakeTemporaryFolder(const std::string& prefix);

// The program's path in the system folders, or "".
std::string FoundProgram(const char* program);

}  // namespace tavtest
