// How the code generator spells types, generated names and stream accesses.
#include <unordered_set>

#include "base/Strings.h"
#include "engine/API.h"
#include "engine/codegen/CodeGenWalk.h"
#include "model/api/APINode.h"

namespace TAV {

namespace {

using namespace codegen;

// Types are compared by node identity, not by name. The null tests come first so that a missing
// type never equals a registry handle that is still unset.
bool IsRegistryType(const NodePtr& type, NodePtr API::*handle) {
  return type && gAPI && gAPI->*handle && type == gAPI->*handle;
}

// The integer type of a flags set: 64 bits from 33 constants on.
bool IsWideFlags(const NodePtr& type) { return type && type->Is(Kind::E_flags) && type->Get_Children().size() > 32; }

String Underscored(const String& qualified) { return ReplaceAll(qualified, "::", "_"); }

// The stream kind without "Array" of a type with the member's flags.
String StreamKind(const NodePtr& type, Flag flags, Root::Enum_APINodeNetworkFlags network) {
  // Pairs a registry handle with the kind it spells. The handle is a pointer to a member of API,
  // so the static table stays valid even if it is built before gAPI is set.
  struct Named {
    NodePtr API::*handle;
    const char* kind;
  };
  static const Named kNumbers[] = {{&API::mTypeBool, "Bool"},    {&API::mTypeByte, "Byte"}, {&API::mTypeShort, "Short"},
                                   {&API::mTypeInt, "Int"},      {&API::mTypeLong, "Long"}, {&API::mTypeFloat, "Float"},
                                   {&API::mTypeDouble, "Double"}};
  for (const Named& named : kNumbers)
    if (IsRegistryType(type, named.handle)) return named.kind;
  // Streams, strings and enumerations are recognised before the pointer flags are read, so a
  // string flagged as pointer still gives "String".
  if (IsRegistryType(type, &API::mTypeStream) || IsRegistryType(type, &API::mTypeStreamMemory)) return "Stream";
  if (type && type->Get_IsString()) return "String";
  if (type && type->Get_IsEnumInt()) return "Int";
  if (HasAny(flags, Flag::E_pointer | Flag::E_weak)) {
    // The object network flag wins over the resource flag: a pointer with both is spelled
    // "Object".
    if (HasAny(network, Root::Enum_APINodeNetworkFlags::E_object)) return "Object";
    // A resource pointer whose type does not derive from the registry's resource type goes as
    // "URI", and so does one without a type.
    if (HasAny(flags, Flag::E_resource))
      return type && gAPI && type->Func_IsA(gAPI->mTypeResource) ? "Resource" : "URI";
    return "Pointer";
  }
  return HasAny(flags, Flag::E_cpointer) ? "RawData" : "RawObject";
}

bool IsPointerKind(const String& kind) {
  return kind == "Object" || kind == "Resource" || kind == "URI" || kind == "Pointer";
}

}  // namespace

// Gives null both for a null node and for a type link whose target is gone, so callers need only
// one test.
NodePtr codegen::TypeOf(const NodePtr& node) { return node ? node->Get_Type().lock() : NodePtr(); }

bool IsIntrinsicType(const NodePtr& type) { return type && type->Get_IsIntrinsic(); }

String TypePath(const NodePtr& type) { return type ? type->Func_GetIdentifierPath(true) : String("void"); }

// Builds the stored spelling first, derives the parameter forms from it, and wraps them for arrays
// last. The node must not be null. For a weak array of A::B, mStored is "WeakPtr<A::B>", mPlain is
// "TAV::Array<WeakPtr<A::B>>" and mStrong is "TAV::Array<StrongPtr<A::B>>".
TypeForms GetTypeForms(const NodePtr& node) {
  TypeForms forms;
  NodePtr type = TypeOf(node);
  forms.mB = TypePath(type);
  const String& b = forms.mB;
  // When several pointer flags are set, the C pointer wins over weak and weak wins over pointer,
  // so at most one of these three is true.
  bool cpointer = node->Has(Flag::E_cpointer);
  bool weak = !cpointer && node->Has(Flag::E_weak);
  bool pointer = !cpointer && !weak && node->Has(Flag::E_pointer);
  forms.mPointer = node->Has(Flag::E_pointer | Flag::E_weak);
  forms.mIntrinsic = IsIntrinsicType(type) || node->Has(Flag::E_cpointer | Flag::E_pointer | Flag::E_weak);
  forms.mVoid = !type && !node->Has(Flag::E_cpointer | Flag::E_pointer | Flag::E_weak);
  if (cpointer) {
    forms.mStored = b + "*";
  } else if (weak) {
    forms.mStored = "WeakPtr<" + b + ">";
  } else if (pointer) {
    forms.mStored = "StrongPtr<" + b + ">";
  } else {
    forms.mStored = b;
  }
  const String& stored = forms.mStored;
  forms.mPlain = stored;
  forms.mRef = stored + "&";
  forms.mConstRef = stored;
  forms.mStrong = weak ? "StrongPtr<" + b + ">" : stored;
  forms.mWeakForm = pointer ? "WeakPtr<" + b + ">" : stored;
  // Only plain values change here. Without a type there is no reference form to spell, so both
  // become empty; a non-intrinsic type is passed by const reference, while intrinsic ones keep the
  // by-value form.
  if (!cpointer && !weak && !pointer) {
    if (!type) {
      forms.mRef.clear();
      forms.mConstRef.clear();
    } else if (!IsIntrinsicType(type)) {
      forms.mConstRef = b + " const&";
    }
  }
  // Must stay after the element forms are settled, because mStrong and mWeakForm wrap their own
  // earlier value. It also replaces the reference forms that were cleared for a missing type.
  if (node->Has(Flag::E_array)) {
    String array = "TAV::Array<" + stored + ">";
    forms.mPlain = array;
    forms.mRef = array + "&";
    forms.mConstRef = array + " const&";
    forms.mStrong = "TAV::Array<" + forms.mStrong + ">";
    forms.mWeakForm = "TAV::Array<" + forms.mWeakForm + ">";
    forms.mElement = stored;
    // Elements of the registry's bool type, or of no type, are passed by value; the others go by
    // const reference.
    bool byValue = !type || IsRegistryType(type, &API::mTypeBool);
    forms.mElementParam = byValue ? stored : stored + " const&";
  }
  return forms;
}

String MemberName(const NodePtr& node) {
  // A function cloned from a property is named after that property, so accessors and the property
  // agree on one variable.
  NodePtr property = node;
  if (node->Is(Kind::E_function))
    if (NodePtr source = node->m_CloneSource.lock()) property = source;
  NodePtr parent = property->m_Parent.lock();
  // The two cases differ when there is no parent: a property without one is not global, but a
  // function whose source has none is.
  bool global = node == property ? parent && parent->Is(Kind::E_namespace) : !(parent && parent->Is(Kind::E_class));
  // The prefixes are tried in order: a static property in a namespace is "g_Speed", in a class
  // "s_Speed", and a plain one in union U is "m_U.m_Speed".
  if (global) return "g_" + property->m_Name;
  if (property->Has(Flag::E_static)) return "s_" + property->m_Name;
  if (!property->m_Union->empty()) return "m_" + property->m_Union.Get() + ".m_" + property->m_Name;
  return "m_" + property->m_Name;
}

String HandleName(const NodePtr& node, const String& scopePrefix) {
  // Callbackers and senders take both the kind and the name from the node they were cloned from,
  // but keep the scope prefix passed in.
  NodePtr named = node;
  if (node->Has(Generated::E_callbacker | Generated::E_sender))
    if (NodePtr source = node->m_CloneSource.lock()) named = source;
  String kind = Root::EnumName(Root::EnumNames_APINodeType, static_cast<int>(named->m_NodeType));
  return "g_" + kind + "_" + Underscored(scopePrefix + named->m_Name);
}

// Prefix "A::B::" and function Run give "_Scripter_Caller_A_B_Func_Run".
String InvokerName(const NodePtr& node, const String& scopePrefix) {
  return "_Scripter_Caller_" + Underscored(scopePrefix) + "Func_" + node->m_Name;
}

String DottedName(const String& qualifiedName) { return ReplaceAll(qualifiedName, "::", "."); }

// Composes one statement without its semicolon. Reading an int gives "v = s.Func_ReadInt()", and
// writing a small enumeration gives "s.Func_WriteInt((enum_int)(v))". Prefix and suffix wrap the
// value when writing and the call when reading.
String GetStreamAccess(StreamDirection direction, const NodePtr& type, Flag flags,
                       Root::Enum_APINodeNetworkFlags networkFlags, const String& stream, const String& value) {
  const bool reading = direction == StreamDirection::Read;
  const bool array = HasAny(flags, Flag::E_array);
  const String b = TypePath(type);
  const String base = StreamKind(type, flags, networkFlags);
  const String kind = (array ? "Array" : "") + base;
  // Raw objects go through free functions instead of methods of the stream, for example "v =
  // StreamReadRawObject<A::B>(s)", so none of the casts below apply to them.
  if (base == "RawObject") {
    return reading ? value + " = StreamRead" + kind + "<" + b + ">(" + stream + ")"
                   : "StreamWrite" + kind + "(" + stream + ", " + value + ")";
  }
  String prefix, suffix;
  if (type && type->Get_IsEnumInt() && base == "Int") {
    prefix = "(" + (reading ? b : String(IsWideFlags(type) ? "enum_int64" : "enum_int")) + ")(";
    suffix = ")";
  } else if (IsPointerKind(base)) {
    suffix = ")";
    if (reading) {
      if (!array) {
        prefix = "StaticCast<" + b + ">(";
      } else if (HasAny(flags, Flag::E_weak)) {
        prefix = "VectorWeak(VectorCast<" + b + ">(";
        suffix = "))";
      } else {
        prefix = "VectorCast<" + b + ">(";
      }
    } else if (array) {
      // Looks at flags and type, not at the kind, so an array streamed as "Object" is also cast to
      // Root::Resource when it is flagged resource and its type is one.
      bool resource = HasAny(flags, Flag::E_resource) && type && gAPI && type->Func_IsA(gAPI->mTypeResource);
      prefix = resource ? "VectorCast<Root::Resource>(" : "VectorCast<Abstract>(";
    } else {
      prefix = "StaticCast<Abstract>(";
    }
  } else if (base == "RawData") {
    prefix = "&";
    suffix = ", sizeof(" + b + "*)";
  }
  if (!reading) return stream + ".Func_Write" + kind + "(" + prefix + value + suffix + ")";
  // Raw data is read into the value's address, as it is written from it.
  if (base == "RawData") return stream + ".Func_Read" + kind + "(" + prefix + value + suffix + ")";
  // Only a URI read passes an argument, the sType of the expected class.
  String argument = base == "URI" ? b + "::sType" : String();
  return value + " = " + prefix + stream + ".Func_Read" + kind + "(" + argument + ")" + suffix;
}

// The cast is left out when the link's type is exactly the owner; for a link to a base class
// A::Base it gives "Name(StaticCast<A::Base>(GetThis()))".
String GetThisArgument(const NodePtr& link, const NodePtr& owner) {
  NodePtr type = TypeOf(link);
  if (type == owner) return link->m_Name + "(GetThis())";
  return link->m_Name + "(StaticCast<" + TypePath(type) + ">(GetThis()))";
}

// Climbs from the member's type through its bases and collects the children flagged parent that
// the owning class can stand in for. Links of the derived type come before those of its bases. A
// weak member, or one whose parent is not a class, gives an empty list.
Array<NodePtr> GetParentLinks(const NodePtr& member) {
  Array<NodePtr> links;
  NodePtr owner = member->m_Parent.lock();
  if (member->Has(Flag::E_weak) || !owner || !owner->Is(Kind::E_class)) return links;
  std::unordered_set<const APINode*> walked;
  // The set of visited nodes ends the climb when the Type links form a circle.
  for (NodePtr type = TypeOf(member); type && walked.insert(type.Ptr()).second; type = TypeOf(type)) {
    for (const NodePtr& child : type->Get_Children()) {
      if (!child || !child->Has(Flag::E_parent)) continue;
      NodePtr linkType = TypeOf(child);
      if (linkType && owner->Func_IsA(linkType)) links.push_back(child);
    }
  }
  return links;
}

// The child count is tested before the first child is read. A "_Copy" with two children does not
// pass, and FileBaseName then calls its file "Method__Copy".
bool IsSpecialMember(const NodePtr& node, const String& name) {
  return node && node->Is(Kind::E_function) && node->m_Name == name && node->Get_Children().size() == 1 &&
         node->Get_Children()[0] && TypeOf(node->Get_Children()[0]) == node->m_Parent.lock();
}

}  // namespace TAV
