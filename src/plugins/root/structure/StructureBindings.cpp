// The binding entries of Root.Structure: its member table, and the body its
// CallByName is bound through.
#include "bind/LuaFamilies.h"
#include "plugins/root/bind/ClassBindings.h"
#include "model/api/APINode.h"
#include "plugins/root/script/ScriptEvaluation.h"
#include "plugins/root/structure/Structure.h"
#include "plugins/root/value/Time.h"

namespace Root {

namespace {

// "Root.Structure.CallByName": the argument list is a structure array, so
// each argument must be a variant userdata.
Variant CallByName(const String& uri, const TAV::LuaStrictVariantArray& arguments,
                   const TAV::StrongPtr<TAV::Abstract>& instance) {
  return Structure::Func_CallByName(uri, arguments, instance);
}

}  // namespace

// clang-format off
ROOT_BINDING_SOURCE(Structure,
    TAV_BINDING_ENTRIES(Structure, "Root.Structure", ROOT_STRUCTURE_MEMBERS))
// clang-format on

}  // namespace Root
