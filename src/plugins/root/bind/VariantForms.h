#pragma once
// The construction forms of Root.Variant that take structures a script holds
// ("_New11", "_New24", "_New26", "_New27"). A structure held by a script may
// belong to another owner (a field, an array element, a value the script
// will free), so the variant never takes it: each comes in as a copy of its
// own (TAV::LuaStructureCopy, made by the type it was pushed as), and the
// variant owns the copies it holds. Without a type given the variant carries
// the structures' type (an array that of its first element); with one, every
// structure must be of that type or of a class derived from it and is copied
// by it. A structure of another type logs "Could not construct variant of
// type '<type>' from structure of type: <its type>" at Error, and the form
// gives the empty variant.
#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Variant.h"
#include "engine/lua/LuaArrays.h"

namespace Root {

class APINode;

struct VariantForms {
  static Variant* Func__New11(TAV::LuaStructureCopy value);
  static Variant* Func__New24(const TAV::Array<TAV::LuaStructureCopy>& values);
  static Variant* Func__New26(const TAV::LuaStructureCopy& value, TAV::StrongPtr<APINode> type);
  static Variant* Func__New27(const TAV::Array<TAV::LuaStructureCopy>& values, TAV::StrongPtr<APINode> type);
};

}  // namespace Root
