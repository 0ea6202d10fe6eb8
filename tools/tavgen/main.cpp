// tavgen: the code generator's developer tool (see Tool.h for its use).
#include <cstdio>

#include "Tool.h"
#include "model/log/Log.h"
#include "platform/sys/Files.h"

namespace {
// The developer reads every log entry on the terminal.
void EchoEntry(const Root::LogEntry& entry) { std::fprintf(stderr, "%s\n", entry.Message.c_str()); }
}  // namespace

int main(int argc, char** argv) {
  Root::Log::SetObserver(EchoEntry);
  tavgen::Options options;
  String error;
  if (!tavgen::ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr,
                 "tavgen: %s\nusage: tavgen <api folder> <plug-in> <output folder> [--include <plug-in>]... "
                 "[--answer accept|refuse] [--compare <program>]\n",
                 error.c_str());
    return 2;
  }
  tavgen::AnswerPolicy policy = tavgen::ChoosePolicy(options, platform::sys::StandardInputIsTerminal());
  tavgen::ToolHost host(policy, options.mCompareProgram, tavgen::StartWithProcessLauncher, stdin, stderr);
  return tavgen::Run(options, host);
}
