/*
 * Detects a tracer, turns stack frames into readable text and routes fatal signals to one
 * process-wide handler. A stack capture sends each symbol line through DemangleFrame, which cuts
 * out the mangled name for Demangle. A signal enters OnFatalSignal, which translates it to an
 * exception code and passes that to the function in gHandler, so installing stores the pointer
 * before it registers the signal actions.
 */
#include "platform/sys/Debug.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform::sys {

bool IsDebuggerAttached() {
  // Plain reads: this runs while the program starts, where a file stream
  // would first set up its locale and buffers.
  const int file = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(file, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  ::close(file);
  for (size_t line = 0; line < text.size();) {
    const size_t end = std::min(text.find('\n', line), text.size());
    // The key is 10 characters long; atoi skips the blank after it and stops at the newline. A
    // value of 0 means no tracer, any other number is the tracer's process id.
    if (text.compare(line, 10, "TracerPid:") == 0) return std::atoi(text.c_str() + line + 10) != 0;
    line = end + 1;
  }
  return false;
}

void DebugBreak() { std::raise(SIGTRAP); }

std::string Demangle(const char* mangled) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                   &std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

namespace {
// "binary(mangled+0x1a) [0x...]" -> "binary(demangled+0x1a) [0x...]"
std::string DemangleFrame(const char* frame) {
  std::string text(frame);
  size_t open = text.find('(');
  size_t plus = text.find('+', open == std::string::npos ? 0 : open);
  // A frame without a name, such as "app(+0x1a) [0x55]", stays as it is. In "app(_Z3foov+0x1a)
  // [0x55]" open is 3 and plus is 11, so the 7 characters between them become "foo()".
  if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return text;
  return text.substr(0, open + 1) + Demangle(text.substr(open + 1, plus - open - 1).c_str()) + text.substr(plus);
}
}  // namespace

std::string CaptureStackTrace(int skipFrames) {
  void* frames[128];
  int count = backtrace(frames, 128);
  std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);
  std::string text;
  // Index 0 is this function's own frame, so a skipFrames of 2 starts at index 3.
  for (int i = 1 + skipFrames; i < count; ++i) {
    text += symbols ? DemangleFrame(symbols.get()[i]) : std::string("?");
    text += '\n';
  }
  return text;
}

uint32_t ExceptionCodeForSignal(int signal, int signalCode) {
  switch (signal) {
    case SIGSEGV:
      return kAccessViolation;
    case SIGBUS:
      return kInPageError;
    case SIGILL:
      return kIllegalInstruction;
    case SIGFPE:
      return signalCode == FPE_INTDIV ? kIntegerDivideByZero : kFloatInvalid;
    default:
      return 0;
  }
}

namespace {
FatalSignalHandler gHandler = nullptr;
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};

void OnFatalSignal(int signal, siginfo_t* info, void*) {
  FatalSignalHandler handler = gHandler;
  // With no handler set, the default action is restored first; the raised signal stays blocked
  // until this function returns and then ends the process.
  if (!handler) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  handler(ExceptionCodeForSignal(signal, info ? info->si_code : 0));
}
}  // namespace

void InstallFatalSignalHandlers(FatalSignalHandler handler) {
  gHandler = handler;
  // The handler logs and walks the stack: give it room even after an overflow.
  static constexpr size_t kStackSize = 256 * 1024;
  // Static, so a repeated install registers the same block again instead of allocating another.
  static char* altStack = static_cast<char*>(std::malloc(kStackSize));
  stack_t stack{};
  stack.ss_sp = altStack;
  stack.ss_size = kStackSize;
  sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int s : kSignals) sigaction(s, &action, nullptr);
}

void RemoveFatalSignalHandlers() {
  gHandler = nullptr;
  for (int s : kSignals) std::signal(s, SIG_DFL);
}

}  // namespace platform::sys
