// The Root plug-in's process-wide objects, with their initial values, in
// one place. Their initialisers only construct (the strings, arrays, maps and
// the log options record) and register the destruction at exit: none reads
// the registry, a file or the environment, and none depends on another
// static. Whatever fills them does so at start-up or later; the log alone
// also installs itself as the object model's log sink, and the registrar
// its facts for the code generator.
//
// Objects are destroyed at exit in the reverse order of this list, so those
// whose destruction may still reach another (a project releasing its
// resources, anything that logs) stand after it. The cached API-node
// handles are defined with the registration (registration/RootHandles.cpp).
#include "base/LogSink.h"
#include "engine/Crash.h"
#include "engine/RegistrationRule.h"
#include "model/filesystem/Filesystem.h"
#include "model/image/Image.h"
#include "model/lifecycle/Lifecycle.h"
#include "model/log/Log.h"
#include "model/log/SystemLogOptions.h"
#include "model/package/Package.h"
#include "model/project/Plugin.h"
#include "model/project/Project.h"
#include "model/resource/ObjectResource.h"
#include "model/resource/Resource.h"
#include "model/stream/Stream.h"
#include "model/system/SystemInfo.h"
#include "plugins/root/registration/Registration.h"
#include "plugins/root/selftest/SelfTests.h"
#include "plugins/root/system/Cursor.h"

namespace Root {

// The log, last to go: the tag (start-up sets "App"), the open file's
// timestamp and path, every entry of the run and the log callbacks.
String Log::s_Tag;
String Log::Timestamp;
String Log::LogFilename;
TAV::Array<LogEntry> Log::s_Entries;
std::deque<Log::Unwritten> Log::s_Unwritten;
TAV::Array<Callback> Log::s_LogCallbacks;
// From here on TAV::Log's entries come to this log, and TAV::FatalError
// ends in Root.Crash's stop.
[[maybe_unused]] const bool kLogSinkInstalled = [] {
  TAV::SetLogSink(
      [](int process, int level, const String& message) { Log::Func_Add(LogEntry(process, level, message)); });
  TAV::SetFatalStop(&Func_Crash);
  return true;
}();
// The code generator writing Root takes over what the registrar knows.
[[maybe_unused]] const bool kNativeFactsInstalled = (TAV::SetNativeFacts("Root", &NativeFacts), true);

// The logging and debugging switches: LogEvents on, LogMemoryInterval 30
// seconds, every other option off (the record's field defaults).
SystemLogOptions gSystemLogOptions;

// Root.SystemInfo's static properties (AppName, LoadingText, the
// performance counters, the unresolved nodes and resources, LastEvent, the
// resource list ...), each with its listed initial value.
TAV_DEFINE_STATIC_FIELDS(SystemInfo, ROOT_SYSTEM_INFO_MEMBERS)
String SystemInfo::s_AppName;

// The tick functions and the wait callbacks of the per-frame step.
TickList SystemInfo::s_Ticks;
TAV::Array<WaitCallback> SystemInfo::s_WaitCallbacks;

// The static arrays: Root.Cursors, Root.Plugins (walked when the
// application quits) and the prototypes of the resource formats.
TAV::Array<Cursor> g_Cursors;
TAV::Array<TAV::StrongPtr<Plugin>> g_Plugins;
// Root.null: no object until a script assigns one.
TAV::StrongPtr<TAV::Abstract> g_null;
// The round trips other plug-ins add to Root.TestSerial when they start.
TAV::Array<SerialRoundTrip> gSerialRoundTrips;
TAV::Array<TAV::StrongPtr<ResourceFormat>> ResourceFormat::s_ResourceFormats;
// The conversion's state: the format class that holds nothing, and whether
// the last step tested or run was an import.
TAV::WeakPtr<APINode> ResourceFormat::sNullFormat;
bool Resource::sLastStepImported = false;
// The object resource whose object is being read (none), and the instant
// fonts.
TAV::WeakPtr<ObjectResource> ObjectResource::s_PrimingResource;
TAV::Array<TAV::StrongPtr<Font>> FontParameters::s_ManagedFonts;

// The paths the user picked in the file dialogs.
TAV::StringArray gGrantedPaths;

// Stream compression: the headerless switch (off) and the working buffers,
// made on first use.
bool gZlibHeaderless = false;
ZlibBuffers gZlibBuffers;

// The package read from "app.tav", and the application project read from
// "project.xml" (strong) with the running project as scripts see it (weak).
TAV::StrongPtr<Package> gPackage;
TAV::StrongPtr<Project> gProject;
TAV::WeakPtr<Project> gCurrentProject;

}  // namespace Root
