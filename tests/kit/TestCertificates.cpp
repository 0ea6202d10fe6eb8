/*
 * Drives the openssl command through a fixed chain of steps and reads the resulting PEM files into
 * strings. The configuration comes first, then two self-signed authorities, the server's key and
 * request, and last the signing of that request by the first authority. Nothing is thrown when a
 * step fails: the reason ends up in `error` and the PEM strings stay empty. Get runs the chain on
 * its first call and hands out the same object afterwards.
 */
#include "kit/TestCertificates.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "kit/ChildProcess.h"

extern char** environ;

namespace tavtest {

namespace {

// The commands pick the [authority] or [server] section with -extensions. CA:TRUE is what lets the
// first kind sign other certificates.
const char* const kConfig = R"([req]
distinguished_name = name
prompt = no
[name]
CN = Test
[authority]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
[server]
basicConstraints = CA:FALSE
keyUsage = critical,digitalSignature,keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = DNS:localhost,DNS:127.0.0.1
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
)";

// A file that cannot be opened gives an empty string.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs openssl with the arguments in the folder, its output into the folder's
// log; true when it exits with 0.
bool RunOpenssl(const std::string& folder, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "openssl");
  std::vector<char*> argv;
  // These pointers lead into the strings of `arguments`, so the vector must not change until the
  // spawn is done.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const std::string log = folder + "/openssl.log";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Appending keeps the output of all the steps in one log. Standard error then follows standard
  // output into it.
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // Changes the directory of the child alone, so the relative file names below work without moving
  // the test process.
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = -1;
  const int started = posix_spawnp(&pid, "openssl", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns an error number, not -1, so anything but 0 means that there is no child
  // to wait for.
  if (started != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TestCertificates Make() {
  TestCertificates made;
  made.folder = MakeTemporaryFolder("tav-certificates");
  if (made.folder.empty()) {
    made.error = "no temporary folder";
    return made;
  }
  // The temporary stream closes at the end of this statement, so the file is complete before
  // openssl reads it.
  std::ofstream(made.folder + "/openssl.cnf") << kConfig;
  const std::vector<std::string> newKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
  // With -x509, req writes a self-signed certificate instead of a request: "other" gives other.key
  // and other.pem.
  auto authority = [&](const char* name, const char* subject) {
    std::vector<std::string> arguments = {"req", "-x509", "-config", "openssl.cnf", "-extensions", "authority"};
    arguments.insert(arguments.end(), newKey.begin(), newKey.end());
    arguments.insert(arguments.end(), {"-keyout", std::string(name) + ".key", "-out", std::string(name) + ".pem",
                                       "-days", "3", "-subj", subject});
    return RunOpenssl(made.folder, arguments);
  };
  std::vector<std::string> request = {"req", "-new", "-config", "openssl.cnf"};
  request.insert(request.end(), newKey.begin(), newKey.end());
  request.insert(request.end(), {"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=localhost"});
  // The && chain stops at the first failure, and signing comes last because it needs
  // authority.pem, authority.key and server.csr.
  const bool ok = authority("authority", "/CN=Test Authority") && authority("other", "/CN=Other Authority") &&
                  RunOpenssl(made.folder, request) &&
                  RunOpenssl(made.folder, {"x509", "-req", "-in", "server.csr", "-CA", "authority.pem", "-CAkey",
                                           "authority.key", "-CAcreateserial", "-out", "server.pem", "-days", "3",
                                           "-extfile", "openssl.cnf", "-extensions", "server"});
  if (!ok) {
    made.error = "openssl failed: " + ReadText(made.folder + "/openssl.log");
  } else {
    made.authority = ReadText(made.folder + "/authority.pem");
    made.serverCertificate = ReadText(made.folder + "/server.pem");
    made.serverKey = ReadText(made.folder + "/server.key");
    made.otherAuthority = ReadText(made.folder + "/other.pem");
  }
  return made;
}

// Removes the folder, private keys included, when the process exits: helper
// servers read the files by path while tests run.
struct FolderRemoval {
  std::string folder;
  ~FolderRemoval() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }
};

}  // namespace

const TestCertificates& TestCertificates::Get() {
  static const TestCertificates certificates = Make();
  // Holds its own copy of the path, as it is destroyed before `certificates`.
  static const FolderRemoval removal{certificates.folder};
  return certificates;
}

}  // namespace tavtest
