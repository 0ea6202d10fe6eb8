// What native code binds to the Root nodes: the binding entries of the Root
// member tables, each under the dotted name of its class or namespace, and
// the small native bodies that some of their members are bound through.
#include <vector>
#include "bind/LuaFamilies.h"

#include "plugins/root/api/APINode.h"
#include "plugins/root/bind/ClassBindings.h"
#include "plugins/root/bind/PropertyBindings.h"
#include "plugins/root/bind/ValueBindings.h"
#include "plugins/root/callback/Callback.h"
#include "plugins/root/image/Image.h"
#include "plugins/root/log/Log.h"
#include "plugins/root/log/SystemLogOptions.h"
#include "plugins/root/registration/ConstructorRows.h"
#include "plugins/root/registration/Registration.h"
#include "plugins/root/script/Script.h"
#include "plugins/root/script/ScriptEvaluation.h"
#include "plugins/root/script/ScriptNode.h"
#include "plugins/root/text/Text.h"
#include "plugins/root/value/Time.h"

namespace Root {

namespace {

const TAV::BindingEntry kBindingEntries[] = {
    // clang-format off
    TAV_BINDING_ENTRIES(Log, "Root.Log", ROOT_LOG_MEMBERS)
    TAV_BINDING_ENTRIES(LogEntry, "Root.LogEntry", ROOT_LOG_ENTRY_MEMBERS)
    TAV_BINDING_ENTRIES(SystemLogOptions, "Root.SystemLogOptions", ROOT_SYSTEM_LOG_OPTIONS_MEMBERS)
    TAV_BINDING_ENTRIES(Time, "Root.Time", ROOT_TIME_MEMBERS)
    // The constructors and the native callback operations.
    ROOT_CONSTRUCTOR_ENTRIES
    TAV_BINDING_ENTRIES(CCallback, "Root.CCallback", ROOT_CCALLBACK_MEMBERS)
    // The API node's methods and the script graph classes' functions.
    TAV_BINDING_ENTRIES(APINode, "Root.APINode", ROOT_APINODE_MEMBERS)
    TAV_BINDING_ENTRIES(ScriptNode, "Root.ScriptNode", ROOT_SCRIPT_NODE_MEMBERS)
    TAV_BINDING_ENTRIES(ScriptNodeProxy, "Root.ScriptNodeProxy", ROOT_SCRIPT_NODE_PROXY_MEMBERS)
    TAV_BINDING_ENTRIES(Script, "Root.Script", ROOT_SCRIPT_MEMBERS)
    TAV_BINDING_ENTRIES(ScriptEvaluation, "Root.ScriptEvaluation", ROOT_SCRIPT_EVALUATION_MEMBERS)
    // Text functions and callbacks.
    TAV_BINDING_ENTRIES(Text, "Root.Text", ROOT_TEXT_MEMBERS)
    TAV_BINDING_ENTRIES(Callback, "Root.Callback", ROOT_CALLBACK_MEMBERS)
    // clang-format on
};

}  // namespace

std::span<const TAV::BindingEntry> BindingEntries() {
  // The member tables' entries, then the property entries of the classes, the
  // stream classes' entries, the entries of the value classes and those of the
  // maths classes, and the classes' own binding sources.
  static const std::vector<TAV::BindingEntry> sEntries = [] {
    std::vector<TAV::BindingEntry> entries(std::begin(kBindingEntries), std::end(kBindingEntries));
    for (const std::span<const TAV::BindingEntry> more :
         {PropertyBindingEntries(), StreamBindingEntries(), ValueBindingEntries(), MathBindingEntries(),
          // One line per class source.
          TimerBindingEntries(), ImageBindingEntries(), ResourceBindingEntries(), ObjectResourceBindingEntries(),
          StylesheetBindingEntries(),
          ProjectBindingEntries(), ConfigBindingEntries(), SystemBindingEntries(), DatabaseBindingEntries(),
          StructureBindingEntries(), FilesystemBindingEntries(), LifecycleBindingEntries(),
          SelfTestBindingEntries()})
      entries.insert(entries.end(), more.begin(), more.end());
    return entries;
  }();
  return sEntries;
}

}  // namespace Root
