#include "engine/start/Main.h"

#include "base/Log.h"
#include "base/NumberText.h"
#include "engine/CommandLineOptions.h"
#include "engine/Crash.h"
#include "engine/lua/Engine.h"
#include "engine/start/StartUp.h"
#include "model/lifecycle/Lifecycle.h"
#include "model/log/Log.h"
#include "model/project/Project.h"
#include "model/system/SystemInfo.h"
#include "platform/sys/Debug.h"
#include "platform/sys/Process.h"

namespace TAV {

bool MainLoop::sQuit = false;
MainLoopImplementation* MainLoop::sImplementation = nullptr;

void MainLoop::Install(MainLoopImplementation* implementation) { sImplementation = implementation; }

void MainLoop::Start() {
  if (sImplementation) sImplementation->Start();
}

// A quit posted before the loop starts (a script's Root.Quit in App.Start)
// stays posted: the loop ends at its first turn, as the toolkit's loop ends
// on a quit message that waits in its queue. The loop that ends takes the
// quit, as the toolkit's loop takes its message.
void MainLoop::Run(const std::function<void()>& idle) {
  if (sImplementation) {
    sImplementation->Run(idle);
    return;
  }
  while (!sQuit) idle();
  sQuit = false;
}

void MainLoop::PostQuit() {
  if (sImplementation) {
    sImplementation->PostQuit();
  } else {
    sQuit = true;
  }
}

bool MainLoop::QuitPosted() { return sImplementation ? sImplementation->QuitPosted() : sQuit; }

void EngineIdle() {
  Root::SystemInfo::Tick();
  // The application ends once its scripts can run, nothing waits any more
  // and every plug-in of the project says it is done.
  // A quit posted already (by a script's Root.Quit) is not made twice.
  if (MainLoop::QuitPosted()) return;
  if (gEngine && Root::SystemInfo::s_WaitCallbacks.empty() && (!Root::gProject || Root::gProject->PluginsDone()))
    Root::Func_Quit();
}

void RunApplication(CommandLineOptions& options) { RunProject(options); }

namespace {
int gArgumentCount = 0;
char** gArgumentVector = nullptr;

void OnFatalSignal(uint32_t exceptionCode) { ExceptionFilter(exceptionCode); }

// An entry of level Warning or above that left the list over its limit
// still counts.
int ExitCodeFromLog() {
  if (Root::Log::WarningTrimmed()) return 1;
  for (const Root::LogEntry& entry : Root::Log::s_Entries) {
    if (entry.Level >= Level::Warning) return 1;
  }
  return 0;
}
}  // namespace

int ProgramArgumentCount() { return gArgumentCount; }
char** ProgramArgumentVector() { return gArgumentVector; }

int Main(int argc, char** argv, std::span<const PluginRegistration> plugins, MainLoopImplementation* loop) {
  platform::sys::PreferLargeHeapPages();
  gArgumentCount = argc;
  gArgumentVector = argv;
  MainLoop::Install(loop);
  // No option is registered: the command line changes nothing.
  CommandLineOptions options(10, 10, 3);
  options.SetCommandLine(argc, argv);
  options.ProcessCommandArgs();

  Root::Log::Set_Tag("App");
  Log(0, Level::Info, "~~ Starting TAV. ~~");

  String os = platform::sys::KernelNameAndRelease();
  if (!os.empty()) Log(0, Level::Verbose, "OS: " + os);
  if (StartUp(plugins)) {
    // A fatal signal during the run becomes the fatal stop; under a debugger
    // the signal reaches the debugger instead.
    if (!gDebuggerPresent) platform::sys::InstallFatalSignalHandlers(OnFatalSignal);
    RunApplication(options);
    if (!gDebuggerPresent) platform::sys::RemoveFatalSignalHandlers();
  }
  ShutDown(plugins);

  int exitCode = ExitCodeFromLog();
  Log(0, Level::Info, "Finishing application with exit code: 0x" + Hex(static_cast<uint64_t>(exitCode)));
  Root::Log::Func_End();
  Root::Log::ShowUnwritten();
  MainLoop::Install(nullptr);
  return exitCode;
}

}  // namespace TAV
