#pragma once
// The start-up spine: from the command line to the exit code.
#include <functional>
#include <span>

namespace TAV {

class CommandLineOptions;
struct PluginRegistration;

// Stands in for the widget toolkit's message loop: calls the idle step until
// a quit is posted; a quit posted before Run ends it before the first idle
// step. The loop that ends takes the quit.
class MainLoop {
 public:
  static void Run(const std::function<void()>& idle);
  static void PostQuit();
  static bool QuitPosted();

 private:
  static bool sQuit;
};

// The engine's idle step, called by the loop whenever nothing else is pending.
void EngineIdle();

// The run: returns when the loop ends.
void RunApplication(CommandLineOptions& options);

// The whole program with the plug-ins given (in registration order); returns
// the exit code (1 when anything of level Warning or above was logged).
int Main(int argc, char** argv, std::span<const PluginRegistration> plugins);

}  // namespace TAV
