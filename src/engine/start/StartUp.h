#pragma once
// The start-up steps between the first log line and the run, and the run
// itself: package, plug-in list, API descriptions, class registration, the
// Root plug-in's initialisation, the project, then the project's plug-ins,
// the standard self-tests, the script host and the loop.

#include <span>

namespace Root {
class Project;
}

namespace TAV {

class CommandLineOptions;

// One plug-in's pair of registration steps; empty ones belong to plug-ins
// not built yet. The program's list, in the order the registrations must
// run, is composed by src/app; the engine names no plug-in. `end`, where a
// plug-in has one, runs at shut-down once no script or frame can run any
// more: it lets go of what must not outlive the process's orderly end
// (native resources whose libraries clean up at exit).
struct PluginRegistration {
  const char* name;
  void (*preregister)();
  void (*registerNodes)();
  void (*end)() = nullptr;
};

// Everything from the package to "Spawning API.", registering the plug-ins
// in the order given (those that "API/plugins.xml" lists; the others have
// no description read). False, after an Error, when "project.xml" holds no
// project that could be read: there is nothing to run.
bool StartUp(std::span<const PluginRegistration> plugins);
// Fills Root.ResourceFormat's list with one new instance of every class
// derived from it; a class that cannot be created logs "Resource format not
// registered." and is left out.
void ProcessResourceFormats();
// In the Client launch mode (the only one that reads the package): points
// the package-entry format of every resource of the project stored as a
// payload entry at the package. Nothing in the other modes.
void BindPackageEntries(Root::Project& project);
// The run: plug-in initialisation, self-tests, script host, the loop.
void RunProject(CommandLineOptions& options);
// "Terminating API.": the registry goes, then the plug-ins' end steps run,
// in the reverse order of the list.
void ShutDown(std::span<const PluginRegistration> plugins);

}  // namespace TAV
