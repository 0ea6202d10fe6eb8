#pragma once
// Debugger detection, breaks, stack traces and fatal signals.
#include <cstdint>
#include <string>

namespace platform::sys {

// True when a tracer (debugger) is attached to this process.
bool IsDebuggerAttached();

// Raises a breakpoint trap; only meaningful when a debugger is attached.
void DebugBreak();

// The readable form of a mangled C++ name ("_ZN4Root7Vector3E" ->
// "Root::Vector3"); the text itself when it is not a mangled name.
std::string Demangle(const char* mangled);

// The current thread's call stack, one frame per line, names demangled.
// `skipFrames` leaves out the innermost frames (this function is always left out).
std::string CaptureStackTrace(int skipFrames = 0);

// Exception codes the fatal-signal handler reports, in the numbering the
// runtime's logs have always used.
constexpr uint32_t kAccessViolation = 0xC0000005u;
constexpr uint32_t kInPageError = 0xC0000006u;
constexpr uint32_t kIllegalInstruction = 0xC000001Du;
constexpr uint32_t kIntegerDivideByZero = 0xC0000094u;
constexpr uint32_t kFloatInvalid = 0xC0000090u;

// Code for a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL) and its si_code.
uint32_t ExceptionCodeForSignal(int signal, int signalCode);

// Installs handlers for SIGSEGV, SIGBUS, SIGFPE and SIGILL, running on their
// own stack so that a stack overflow is caught as well. The handler receives
// the exception code and must not return.
using FatalSignalHandler = void (*)(uint32_t exceptionCode);
void InstallFatalSignalHandlers(FatalSignalHandler handler);
void RemoveFatalSignalHandlers();

}  // namespace platform::sys
