#pragma once
// tavgen: runs the registry's code generator for one plug-in. It reads the
// plug-in list and the description files from an API folder on disk, runs
// the spawn pass, and writes the plug-in's C++ source into the output
// folder, asking before it creates, modifies or archives a file.
//
//   tavgen <api folder> <plug-in> <output folder> [--include <plug-in>]...
//          [--answer accept|refuse] [--compare <program>]
#include <cstdio>
#include <functional>

#include "engine/codegen/CodeGenerator.h"

namespace tavgen {

// How the questions are answered: on the terminal, or all at once (OK and
// Ignore, or Cancel and Abort).
enum class AnswerPolicy { Terminal, Accept, Refuse };

struct Options {
  String mApiFolder;
  String mPlugin;
  String mOutput;
  TAV::Array<String> mIncludes;
  AnswerPolicy mPolicy = AnswerPolicy::Refuse;
  bool mPolicyGiven = false;
  String mCompareProgram;  // none when empty
};

// False, with the reason, for arguments that do not form a run.
bool ParseOptions(int argc, const char* const* argv, Options& options, String& error);
// The policy of a run: the one given, else the terminal when standard input
// is one, else refuse.
AnswerPolicy ChoosePolicy(const Options& options, bool inputIsTerminal);

// Starts a program on an argument text without waiting; false when it did
// not start.
using Launcher = std::function<bool(const String& program, const String& arguments)>;
// The runtime's process launcher, the tool's launcher outside tests.
bool StartWithProcessLauncher(const String& program, const String& arguments);

// The developer's side of a run for the generator.
class ToolHost : public TAV::GeneratorHost {
 public:
  ToolHost(AnswerPolicy policy, String compareProgram, Launcher launcher, std::FILE* input, std::FILE* output);
  TAV::GeneratorAnswer Ask(TAV::GeneratorQuestion question, const String& text) override;
  void StartComparison(const String& arguments) override;

 private:
  AnswerPolicy mPolicy;
  String mCompareProgram;
  Launcher mLauncher;
  std::FILE* mInput;
  std::FILE* mOutput;
};

// Loads the API of the folder and generates the plug-in with the host
// installed. 0 on success, 1 when the API could not be read, the plug-in is
// missing or an error was logged.
int Run(const Options& options, TAV::GeneratorHost& host);

}  // namespace tavgen
