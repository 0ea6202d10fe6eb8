#pragma once
// The start-up spine: from the command line to the exit code.
#include <functional>
#include <span>

namespace TAV {

class CommandLineOptions;
struct PluginRegistration;

// What runs the main loop. The composition root installs the widget
// toolkit's (the engine cannot name the toolkit); without one the stand-in of
// MainLoop runs.
class MainLoopImplementation {
 public:
  virtual ~MainLoopImplementation() = default;
  // Before the project's plug-ins are initialised (their windows need the
  // window system).
  virtual void Start() {}
  // Until a quit is taken; the engine's idle step runs once the queue is empty.
  virtual void Run(const std::function<void()>& idle) = 0;
  virtual void PostQuit() = 0;
  // A quit was posted and not yet taken.
  virtual bool QuitPosted() const = 0;
};

// The main loop. The stand-in calls the idle step until a quit is posted; a
// quit posted before Run ends it before the first idle step. The loop that
// ends takes the quit.
class MainLoop {
 public:
  // Null restores the stand-in.
  static void Install(MainLoopImplementation* implementation);
  static void Start();
  static void Run(const std::function<void()>& idle);
  static void PostQuit();
  static bool QuitPosted();

 private:
  static bool sQuit;
  static MainLoopImplementation* sImplementation;
};

// The engine's idle step, called by the loop whenever nothing else is pending.
void EngineIdle();

// The run: returns when the loop ends.
void RunApplication(CommandLineOptions& options);

// The command line TAV::Main was given, for the plug-ins that hand it on (the
// widget toolkit's initialisation): 0 and null before Main runs.
int ProgramArgumentCount();
char** ProgramArgumentVector();

// The whole program with the plug-ins given (in registration order) and the
// loop (none: the stand-in); returns the exit code (1 when anything of level
// Warning or above was logged).
int Main(int argc, char** argv, std::span<const PluginRegistration> plugins, MainLoopImplementation* loop = nullptr);

}  // namespace TAV
