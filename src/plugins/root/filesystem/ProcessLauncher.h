#pragma once
// TAV::ProcessLauncher: starts another program and does not wait for it. Not
// an API class: its type is that of the object base.
#include <cstdint>

#include "base/Abstract.h"
#include "base/Array.h"
#include "base/Types.h"

namespace TAV {

class ProcessLauncher : public ApiObject<ProcessLauncher> {
 public:
  ProcessLauncher() = default;
  // A copy takes Path, Arguments and ExitCode; the process stays with the
  // launcher that started it.
  ProcessLauncher(const ProcessLauncher& other);
  ProcessLauncher& operator=(const ProcessLauncher& other);

  // No class node of its own: that of the object base.
  using Abstract::sType;
  const WeakPtr<Root::APINode>& GetType(bool baseType = false) const override { return Abstract::GetType(baseType); }
  void Serialize(Serial* serial) override;
  void Overwrite(StrongPtr<Abstract> other) override { OverwriteFrom(*this, other); }

  // Runs Path, made absolute through the safe-path rules, with Arguments
  // split into an argument vector (SplitArguments), never through a shell,
  // in the caller's environment and working folder. False, unlogged, when it
  // could not be started. A started program that ends is reaped whether or
  // not its launcher still exists.
  bool Start();
  // The process id once started, else -1.
  int Get_Process() const { return mProcess; }

  // The argument text as elements: blanks and tabs separate, double quotes
  // group (and are dropped), a backslash makes the next double quote a
  // literal one; any other backslash stays as it is.
  static StringArray SplitArguments(const String& arguments);

  String m_Path;
  String m_Arguments;
  // Kept and stored, never set here.
  int32_t m_ExitCode = 0;

 private:
  int mProcess = -1;
};

}  // namespace TAV
