// What native code binds to the Root nodes: the binding entries of the Root
// member tables, each under the dotted name of its class or namespace, and
// the small native bodies that some of their members are bound through.
#include <vector>
#include "bind/LuaFamilies.h"

#include "plugins/root/api/APINode.h"
#include "plugins/root/bind/ClassBindings.h"
#include "plugins/root/bind/PropertyBindings.h"
#include "plugins/root/bind/ResourceBindings.h"
#include "plugins/root/bind/ValueBindings.h"
#include "plugins/root/callback/Callback.h"
#include "plugins/root/config/Config.h"
#include "plugins/root/database/Database.h"
#include "plugins/root/filesystem/Filesystem.h"
#include "plugins/root/image/Image.h"
#include "plugins/root/lifecycle/Lifecycle.h"
#include "plugins/root/log/Log.h"
#include "plugins/root/log/SystemLogOptions.h"
#include "plugins/root/project/Plugin.h"
#include "plugins/root/project/Project.h"
#include "plugins/root/registration/ConstructorRows.h"
#include "plugins/root/registration/Registration.h"
#include "plugins/root/resource/Audio.h"
#include "plugins/root/resource/Instance.h"
#include "plugins/root/resource/ObjectResource.h"
#include "plugins/root/resource/Resource.h"
#include "plugins/root/script/Script.h"
#include "plugins/root/script/ScriptEvaluation.h"
#include "plugins/root/script/ScriptNode.h"
#include "plugins/root/selftest/SelfTests.h"
#include "plugins/root/structure/Structure.h"
#include "plugins/root/stylesheet/Stylesheet.h"
#include "plugins/root/system/Cursor.h"
#include "plugins/root/system/SystemInfo.h"

namespace Root {

// The self-tests that have no body yet pass.
void NoSelfTest() {}

namespace {

// "Root.Structure.CallByName": the argument list is a structure array, so
// each argument must be a variant userdata.
Variant CallByName(const String& uri, const TAV::LuaStrictVariantArray& arguments,
                   const TAV::StrongPtr<TAV::Abstract>& instance) {
  return Structure::Func_CallByName(uri, arguments, instance);
}

const TAV::BindingEntry kBindingEntries[] = {
    // clang-format off
    TAV_BINDING_ENTRIES(Root, "Root", ROOT_NAMESPACE_MEMBERS)
    TAV_BINDING_ENTRIES(Root, "Root", ROOT_SELF_TEST_MEMBERS)
    TAV_BINDING_ENTRIES(SystemInfo, "Root.SystemInfo", ROOT_SYSTEM_INFO_MEMBERS)
    TAV_BINDING_ENTRIES(Project, "Root.Project", ROOT_PROJECT_MEMBERS)
    TAV_BINDING_ENTRIES(Plugin, "Root.Plugin", ROOT_PLUGIN_MEMBERS)
    TAV_BINDING_ENTRIES(SystemThemeSet, "Root.SystemThemeSet", ROOT_SYSTEM_THEME_SET_MEMBERS)
    // The configurations and the theme have no member table of their own.
    TAV::BindingEntryOf<TAV::Clone<Config>>("Root.Config", "_Clone"),
    TAV::BindingEntryOf<TAV::Clone<RootConfig>>("Root.RootConfig", "_Clone"),
    TAV::BindingEntryOf<TAV::Clone<ThemeInfo>>("Root.ThemeInfo", "_Clone"),
    TAV_BINDING_ENTRIES(Structure, "Root.Structure", ROOT_STRUCTURE_MEMBERS)
    TAV_BINDING_ENTRIES(Filesystem, "Root.Filesystem", ROOT_FILESYSTEM_MEMBERS)
    TAV_BINDING_ENTRIES(Filesystem, "Root.Filesystem", ROOT_FILESYSTEM_CONFIG_MEMBERS)
    TAV_BINDING_ENTRIES(Stylesheet, "Root.Stylesheet", ROOT_STYLESHEET_MEMBERS)
    TAV_BINDING_ENTRIES(Database, "Root.Database", ROOT_DATABASE_MEMBERS)
    TAV_BINDING_ENTRIES(DatabaseResult, "Root.DatabaseResult", ROOT_DATABASE_RESULT_MEMBERS)
    // The constructors, the namespace's arrays and the serialisation test
    // classes.
    ROOT_CONSTRUCTOR_ENTRIES
    TAV_ARRAY_BINDING_ENTRIES(Root, "Root", ROOT_NAMESPACE_MEMBERS)
    TAV_BINDING_ENTRIES(TestClassesParent, "Root.TestClassesParent", ROOT_TEST_CLASSES_PARENT_MEMBERS)
    TAV_BINDING_ENTRIES(TestClassesChild, "Root.TestClassesChild", ROOT_TEST_CLASSES_CHILD_MEMBERS)
    TAV_BINDING_ENTRIES(TestSerialObject, "Root.TestSerialObject", ROOT_TEST_SERIAL_OBJECT_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(TestSerialObject, "Root.TestSerialObject", ROOT_TEST_SERIAL_OBJECT_MEMBERS)
    // Instances, object resources, and the media resources with their
    // parameters.
    TAV_BINDING_ENTRIES(Instance, "Root.Instance", ROOT_INSTANCE_MEMBERS)
    TAV_BINDING_ENTRIES(ObjectResource, "Root.ObjectResource", ROOT_OBJECT_RESOURCE_MEMBERS)
    TAV_BINDING_ENTRIES(Audio, "Root.Audio", ROOT_AUDIO_MEMBERS)
    // clang-format on
};

}  // namespace

std::span<const TAV::BindingEntry> BindingEntries() {
  // The member tables' entries, then the property entries of the classes,
  // the entries of the value classes and those of the maths classes, those
  // of the resources and their formats, the object resources' virtual
  // operations, and the classes' own binding sources.
  static const std::vector<TAV::BindingEntry> sEntries = [] {
    std::vector<TAV::BindingEntry> entries(std::begin(kBindingEntries), std::end(kBindingEntries));
    for (const std::span<const TAV::BindingEntry> more :
         {PropertyBindingEntries(), ValueBindingEntries(), MathBindingEntries(),
          ResourceBindingEntries(), ObjectResourceBindingEntries(),
          // One line per class source.
          TimerBindingEntries(), ImageBindingEntries(),
          TextBindingEntries(), LogBindingEntries(), CallbackBindingEntries(),
          ScriptBindingEntries(), StreamBindingEntries(),
          APINodeBindingEntries(), VariantBindingEntries(),
          TimeBindingEntries()})
      entries.insert(entries.end(), more.begin(), more.end());
    return entries;
  }();
  return sEntries;
}

}  // namespace Root
