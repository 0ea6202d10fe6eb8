#include "plugins/root/bind/VariantForms.h"

#include <utility>

#include "base/Log.h"
#include "model/api/APINode.h"

namespace Root {

namespace {

using NodePtr = TAV::StrongPtr<APINode>;
using Copies = TAV::Array<TAV::LuaStructureCopy>;

NodePtr TypeOf(const TAV::LuaStructureCopy& copy) { return copy.value.Get_Type().lock(); }
String NameOf(const NodePtr& type) { return type ? type->Func_GetURI() : String("void"); }

// Whether the structure may be held as one of the type (logged when not).
bool IsOfType(const TAV::LuaStructureCopy& copy, const NodePtr& type) {
  const NodePtr own = TypeOf(copy);
  if (own && type && own->Func_IsA(type)) return true;
  TAV::Log(0, TAV::Level::Error,
           "Could not construct variant of type '" + NameOf(type) + "' from structure of type: " + NameOf(own));
  return false;
}

// The structures as a structure array of the type, each copied by it; the
// empty variant when one is of another type. No structure, no type: an
// empty array without type.
Variant* StructuresOfType(const Copies& values, const NodePtr& type) {
  for (const TAV::LuaStructureCopy& value : values)
    if (!IsOfType(value, type)) return new Variant();
  TAV::Array<void*> copies;
  for (const TAV::LuaStructureCopy& value : values)
    copies.push_back(type->CopyStructure(value.value.Get_VoidPointer()));
  return new Variant(copies, type);
}

}  // namespace

Variant* VariantForms::Func__New11(TAV::LuaStructureCopy value) { return new Variant(std::move(value.value)); }

Variant* VariantForms::Func__New24(const Copies& values) {
  return StructuresOfType(values, values.empty() ? NodePtr() : TypeOf(values[0]));
}

Variant* VariantForms::Func__New26(const TAV::LuaStructureCopy& value, TAV::StrongPtr<APINode> type) {
  if (!IsOfType(value, type)) return new Variant();
  return new Variant(type->CopyStructure(value.value.Get_VoidPointer()), type);
}

Variant* VariantForms::Func__New27(const Copies& values, TAV::StrongPtr<APINode> type) {
  return StructuresOfType(values, type);
}

}  // namespace Root
