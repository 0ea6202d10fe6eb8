/*
 * Launches a program as a detached process from a path and a single argument string. FileExecute
 * fills in a new launcher, calls PostInit and then Start, which resolves the path, checks it,
 * splits the arguments and spawns. A refused path and a failed spawn look alike to the caller:
 * both give null.
 */
#include "plugins/root/filesystem/ProcessLauncher.h"

#include <string>
#include <vector>

#include "base/SerialMembers.h"
#include "model/filesystem/Filesystem.h"
#include "platform/sys/Process.h"

namespace TAV {

ProcessLauncher::ProcessLauncher(const ProcessLauncher& other)
    : ApiObject(other), m_Path(other.m_Path), m_Arguments(other.m_Arguments), m_ExitCode(other.m_ExitCode) {}

// mProcess is left out, so the target keeps the id of any process it started itself.
ProcessLauncher& ProcessLauncher::operator=(const ProcessLauncher& other) {
  Abstract::operator=(other);
  m_Path = other.m_Path;
  m_Arguments = other.m_Arguments;
  m_ExitCode = other.m_ExitCode;
  return *this;
}

// By hand: an internal class that no description names, so it has no member table.
void ProcessLauncher::Serialize(Serial* serial) {
  serial->SetThis(*this);
  serial->Serialize("Path", m_Path, String());
  serial->Serialize("Arguments", m_Arguments, String());
  serial->Serialize("ExitCode", m_ExitCode, 0);
  Abstract::Serialize(serial);
}

StringArray ProcessLauncher::SplitArguments(const String& arguments) {
  StringArray elements;
  String current;
  // inElement is separate from current being empty so that "" still yields an element: a "b c" ""
  // gives a, b c and an empty string.
  bool inElement = false, quoted = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const char c = arguments[i];
    if (c == '\\' && i + 1 < arguments.size() && arguments[i + 1] == '"') {
      current += '"';
      inElement = true;
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
      inElement = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inElement) elements.push_back(current);
      current.clear();
      inElement = false;
    } else {
      current += c;
      inElement = true;
    }
  }
  // Ends the last element, including one whose quote was never closed.
  if (inElement) elements.push_back(current);
  return elements;
}

bool ProcessLauncher::Start() {
  const String program = Root::Filesystem::Func_GetAbsolutePath(m_Path);
  // Tests the resolved path, the same string that is spawned, not m_Path as given.
  if (Root::Filesystem::IsRefused(program)) return false;
  std::vector<std::string> argv{program};
  for (const String& element : SplitArguments(m_Arguments)) argv.push_back(element);
  const int process = platform::sys::SpawnDetached(argv);
  if (process < 0) return false;
  mProcess = process;
  return true;
}

}  // namespace TAV

namespace Root {

TAV::StrongPtr<TAV::ProcessLauncher> Filesystem::FileExecute(const String& path, const String& arguments) {
  TAV::StrongPtr<TAV::ProcessLauncher> launcher = TAV::NewPtr<TAV::ProcessLauncher>();
  launcher->m_Path = path;
  launcher->m_Arguments = arguments;
  launcher->PostInit();
  if (!launcher->Start()) return nullptr;
  return launcher;
}

}  // namespace Root
