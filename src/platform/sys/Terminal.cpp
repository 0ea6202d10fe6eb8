#include "platform/sys/Terminal.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <cstdio>

namespace platform::sys {

namespace {

// The descriptors standard input and output had before TakeTerminal, and
// the terminal's own; -1 while the terminal is not held.
int sTerminalSavedInput = -1;
int sTerminalSavedOutput = -1;
int sTerminalHeld = -1;

// Points standard input and output at the two descriptors, leaving stdio's
// streams usable: pending output written, stale read-ahead and marks gone.
void PointStandardStreams(int input, int output) {
  std::fflush(stdout);
  __fpurge(stdin);
  std::clearerr(stdin);
  ::dup2(input, STDIN_FILENO);
  ::dup2(output, STDOUT_FILENO);
}

}  // namespace

bool TakeTerminal() {
  if (sTerminalHeld >= 0) return false;
  const int terminal = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0) return false;
  // Only the foreground group may read the terminal without being stopped.
  if (::tcgetpgrp(terminal) != ::getpgrp()) {
    ::close(terminal);
    return false;
  }
  const int input = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
  const int output = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  if (input < 0 || output < 0) {
    if (input >= 0) ::close(input);
    if (output >= 0) ::close(output);
    ::close(terminal);
    return false;
  }
  sTerminalSavedInput = input;
  sTerminalSavedOutput = output;
  sTerminalHeld = terminal;
  PointStandardStreams(terminal, terminal);
  return true;
}

void ReleaseTerminal() {
  if (sTerminalHeld < 0) return;
  PointStandardStreams(sTerminalSavedInput, sTerminalSavedOutput);
  ::close(sTerminalSavedInput);
  ::close(sTerminalSavedOutput);
  ::close(sTerminalHeld);
  sTerminalSavedInput = sTerminalSavedOutput = sTerminalHeld = -1;
}

bool TerminalHeld() { return sTerminalHeld >= 0; }

bool OutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

void PrepareInputRead() {
  std::fflush(stdout);
  std::clearerr(stdin);
}

}  // namespace platform::sys
