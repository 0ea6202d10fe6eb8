// The entries of the process-wide state and the small configuration classes
// that their property entries (bind/PropertyBindings.cpp), their array
// accessors and their constructor rows leave: Root.SystemInfo's read-only
// values (Version is a row of its member table) and its static functions,
// and the clones of the themes and of the Root plug-in's configuration.
// Root.SystemLogOptions is bound whole by its field table and its _New row.
#include "plugins/root/bind/SystemBindings.h"

#include "bind/LuaFamilies.h"
#include "plugins/root/api/APINode.h"
#include "plugins/root/config/Config.h"
#include "plugins/root/script/Script.h"
#include "plugins/root/system/SystemInfo.h"

namespace Root {

namespace {

// clang-format off
#define ROOT_SYSTEM_ENTRY(K, Name, Family) TAV::BindingEntryOf<TAV_UNPAREN(Family)>("Root." #K, #Name),
// Values that the program computes or fixes, read through Get_X.
#define ROOT_SYSTEM_INFO_READINGS(X) \
  X(VersionMajor) X(VersionMinor) X(VersionRevision) X(VersionBuild) X(VersionTimestamp) X(ExecutionFile)
#define ROOT_SYSTEM_INFO_READING(Name) ROOT_SYSTEM_ENTRY(SystemInfo, Name, TAV::Getter<&SystemInfo::Get_##Name>)
// Static functions whose every argument is required.
#define ROOT_SYSTEM_INFO_FUNCTIONS(X) X(ScaleDpi) X(UnscaleDpi) X(PerformanceTick) X(PerformanceTock)
#define ROOT_SYSTEM_INFO_FUNCTION(Name) ROOT_SYSTEM_ENTRY(SystemInfo, Name, TAV::Function<&SystemInfo::Func_##Name>)
#define ROOT_SYSTEM_CLONE(K) ROOT_SYSTEM_ENTRY(K, _Clone, TAV::Clone<K>)

const TAV::BindingEntry kSystemEntries[] = {
    ROOT_SYSTEM_INFO_READINGS(ROOT_SYSTEM_INFO_READING)
    ROOT_SYSTEM_INFO_FUNCTIONS(ROOT_SYSTEM_INFO_FUNCTION)
    // Create is false unless given.
    ROOT_SYSTEM_ENTRY(SystemInfo, GetObjectEventScript,
                      (TAV::Function<&SystemInfo::Func_GetObjectEventScript, false>))
    ROOT_SYSTEM_CLONE(ThemeInfo)
    ROOT_SYSTEM_CLONE(SystemThemeSet)
    ROOT_SYSTEM_CLONE(RootConfig)
};
// clang-format on

}  // namespace

std::span<const TAV::BindingEntry> SystemBindingEntries() { return kSystemEntries; }

}  // namespace Root
