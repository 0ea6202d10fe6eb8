#pragma once
// The start-up steps between the first log line and the run, and the run
// itself: package, plug-in list, API descriptions, class registration, the
// Root plug-in's initialisation, the project, then the project's plug-ins,
// the standard self-tests, the script host and the loop.

namespace TAV {

class CommandLineOptions;

// Everything from the package to "Spawning API.".
void StartUp();
// Fills Root.ResourceFormat's list with one new instance of every class
// derived from it; a class that cannot be created logs "Resource format not
// registered." and is left out.
void ProcessResourceFormats();
// The run: plug-in initialisation, self-tests, script host, the loop.
void RunProject(CommandLineOptions& options);
// "Terminating API.": the registry goes.
void ShutDown();

// One plug-in's pair of registration steps; empty ones belong to plug-ins
// not built yet.
struct PluginRegistration {
  const char* name;
  void (*preregister)();
  void (*registerNodes)();
};
// In the order the registrations must run.
extern const PluginRegistration kPluginRegistrations[13];

}  // namespace TAV
