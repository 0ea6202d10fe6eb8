// Values written as text, with their type node and kind flags, turned into
// variants: defaults, enumeration constants, objects by dotted name,
// structures and whole arrays as comma-separated lists in braces. The
// static ConstructionError tells the caller whether the text gave the
// requested value.
#include "base/Variant.h"
#include "model/stream/StreamVariants.h"
#include "model/text/Text.h"
#include "plugins/root/stream/MemberTexts.h"
#include "plugins/root/variant/VariantStore.h"

namespace Root {

namespace {

using Access = VariantAccess;

// Text-construction messages weigh Warning, or Verbose outside Client and Process.
void LogText(const String& message) { LogClient(TAV::Level::Warning, message); }

// A constant of an enumeration or flags set by name; logged and false when
// the text names none.
bool ConvertConstant(const NodePtr& type, const String& text, int& value) {
  if (type->Func_CanConvertConstantString(text)) {
    value = type->Func_ConvertConstantString(text);
    return true;
  }
  LogText("Could not construct variant enum/flags '" + type->Func_GetURI() + "' from: " + text);
  Variant::Set_ConstructionError(true);
  value = 0;
  return false;
}

// Text that is not a number raises no error here: "abc" as an int gives 0. For bool, every text
// except the empty one, "false" and "0" is true, so "False" and "0.0" are true. A narrow integer
// keeps the low bits of the 32-bit reading: "300" as a byte is 44.
template <class T> T ScalarFromText(const String& text) {
  if constexpr (std::is_same_v<T, bool>) {
    return !(text.empty() || text == "false" || text == "0");
  } else {
    return NumberFromText<T>(text);
  }
}

// The element of each piece, constructed with that type and kind flags.
template <class E, class Take>
TAV::Array<E> PieceValues(const TAV::StringArray& pieces, const NodePtr& type, int flags, Take take) {
  TAV::Array<E> values;
  // Each piece goes through the public text constructor, so quotes and dotted names are handled as
  // for a single value. `flags` must not hold the array flag, or the piece would be split again as
  // a list.
  for (const String& piece : pieces) values.push_back(take(Variant(piece, type, flags)));
  return values;
}

// `type` must not be null; the text constructor checks that. The first matching kind wins, so the
// order of the tests matters: weak comes before pointer, and flags carrying both give a weak
// array.
Variant ArrayFromText(const String& text, const NodePtr& type, int flags) {
  TAV::StringArray pieces = TAV::SplitMemberTexts(text);
  if (type->Get_IsEnumInt()) {
    TAV::Array<int> values;
    for (const String& piece : pieces) {
      int value = 0;
      ConvertConstant(type, piece, value);
      // A name that is not a constant still takes its place as 0, so the later elements keep their
      // index.
      values.push_back(value);
    }
    return Variant(values);
  }
  Variant result;
  if (ForEachScalar([&](auto tag) {
        using T = typename decltype(tag)::type;
        if (type != TypeNodeOf<T>()) return false;
        TAV::Array<T> values;
        for (const String& piece : pieces) values.push_back(ScalarFromText<T>(piece));
        result = Variant(values);
        return true;
      }))
    return result;
  if (type->Get_IsString())
    return Variant(PieceValues<String>(pieces, type, 0, [](const Variant& v) { return v.Get_ValueString(); }));
  if (HasAny(static_cast<Enum_APINodeFlags>(flags), kWeakFlag)) {
    auto values = PieceValues<WeakObject>(pieces, type, static_cast<int>(kWeakFlag),
                                          [](const Variant& v) { return v.Get_ValueWeak(); });
    // Emplace sets only the store and its representation, so the type and flags are assigned by
    // hand to agree with it.
    Access::Emplace<TAV::Array<WeakObject>>(result, std::move(values));
    result.m_Type = type;
    result.m_Flags = kArrayFlag | kWeakFlag;
    return result;
  }
  if (HasAny(static_cast<Enum_APINodeFlags>(flags), kPointerFlag)) {
    return Variant(PieceValues<ObjectPtr>(pieces, type, static_cast<int>(kPointerFlag),
                                          [](const Variant& v) { return v.Get_ValuePointer(); }),
                   type);
  }
  if (type == Variant::sType.lock()) {
    TAV::Log(0, TAV::Level::Error, "Variant arrays not supported yet!");
    return result;
  }
  if (type->Get_IsStructure()) {
    TAV::Array<void*> instances;
    bool leftOut = false;
    Variant::Destroyer destroyer = DestroyerOf(type);
    for (const String& piece : pieces) {
      // Cleared for each piece because ConstructStructureFromText does not clear the flag itself;
      // otherwise one bad piece would cause the later ones to be dropped too. `leftOut` remembers
      // the failure: of three pieces with the second bad, two instances remain and the flag ends
      // up raised.
      Variant::Set_ConstructionError(false);
      void* instance = Variant::ConstructStructureFromText(piece, type);
      if (Variant::Get_ConstructionError()) {
        leftOut = true;
        if (instance) destroyer(instance);
      } else {
        instances.push_back(instance);
      }
    }
    Variant::Set_ConstructionError(leftOut);
    return Variant(instances, type);
  }
  LogText("Could not construct variant array from type: " + type->Func_GetURI());
  Variant::Set_ConstructionError(true);
  return result;
}

// An object of a class by its dotted name, found by the class's resolver.
Variant ObjectFromText(const String& text, const NodePtr& type, bool weak) {
  Variant result;
  // Empty text passes this test even without a resolver and means a null reference, not an error.
  if (!text.empty() && !type->m_TypeFindURI) {
    // Strong references would name an object resource here; resources are
    // not there yet, so no object resource is ever found.
    TAV::Log(0, TAV::Level::Warning,
             String(weak ? "Could not construct variant weak pointer from: "
                         : "Could not construct variant strong pointer from: ") +
                 text);
    Variant::Set_ConstructionError(true);
    return result;
  }
  ObjectPtr object = text.empty() ? ObjectPtr() : type->Func_CallFindURI(text, {}, type);
  if (weak) {
    result.Set_Weak(object);
  } else {
    result.Set_Pointer(object);
  }
  // Assigned after the setter so that the requested class is the type in the end, also when the
  // object is null.
  result.m_Type = type;
  return result;
}

Variant SingleFromText(const String& text, const NodePtr& type, int flags) {
  Variant result;
  if (type->Get_IsEnumInt()) {
    int value = 0;
    if (ConvertConstant(type, text, value)) result.Set_Int(value);
    return result;
  }
  if (ForEachScalar([&](auto tag) {
        using T = typename decltype(tag)::type;
        if (type != TypeNodeOf<T>()) return false;
        result = Variant(ScalarFromText<T>(text));
        return true;
      }))
    return result;
  if (type->Get_IsString()) return Variant(Text::Func_CutPortionSides(text, "\"", "\""));
  Enum_APINodeFlags kinds = static_cast<Enum_APINodeFlags>(flags);
  if (type->Get_IsClass() && HasAny(kinds, kWeakFlag)) return ObjectFromText(text, type, true);
  if (type->Get_IsClass() && HasAny(kinds, kPointerFlag)) return ObjectFromText(text, type, false);
  if (type->Get_IsStructure()) {
    void* instance = Variant::ConstructStructureFromText(text, type);
    // This reads the flag that the text constructor cleared before the call. A failed instance is
    // not handed to a variant, so it is freed below with the type's own destroyer.
    if (!Variant::Get_ConstructionError()) return Variant(instance, type);
    if (instance) DestroyerOf(type)(instance);
    return result;
  }
  LogText("Could not construct variant for raw type: " + type->Func_GetURI());
  Variant::Set_ConstructionError(true);
  return result;
}

// The generated constructor node of a function or structure node.
NodePtr GeneratedConstructor(const NodePtr& node) { return node ? node->GeneratedFunction(0) : NodePtr(); }

}  // namespace

Variant::Variant(const String& text, TAV::StrongPtr<APINode> type, int flags) {
  // The flag is static and shared by constructions from text, nested pieces included, so a caller
  // must read it before building another variant this way. Clearing it first keeps an earlier
  // failure from showing in this result.
  s_ConstructionError = false;
  if (!type) {
    s_ConstructionError = true;
    return;
  }
  if (type->Is(Enum_APINodeType::E_unresolved)) {
    LogText("Could not construct variant with unresolved type: " + type->Func_GetURI());
    s_ConstructionError = true;
    return;
  }
  *this = HasAny(static_cast<Enum_APINodeFlags>(flags), kArrayFlag) ? ArrayFromText(text, type, flags)
                                                                    : SingleFromText(text, type, flags);
}

// Returns a raw instance that the caller must take over or free with DestroyerOf. A null type
// gives null without raising the flag, and the flag is not cleared here, so callers clear it
// first.
void* Variant::ConstructStructureFromText(const String& text, const TAV::StrongPtr<APINode>& type) {
  if (!type) return nullptr;
  TAV::StringArray pieces = TAV::SplitMemberTexts(text);
  NodePtr constructor = type->Func_GetDefaultConstructor(pieces.size());
  NodePtr call;
  // The constructor was looked up by the number of pieces. Empty text skips it even when one was
  // found and uses the type's own generated function instead.
  if (constructor && !text.empty()) {
    call = GeneratedConstructor(constructor);
    if (!call) return type->CopyStructure(nullptr);
  } else {
    call = GeneratedConstructor(type);
    if (!call) {
      TAV::Log(0, TAV::Level::Warning, "Constructor has not been generated: " + type->Func_GetURI());
      s_ConstructionError = true;
      return nullptr;
    }
  }
  StreamVariants arguments;
  TAV::WriteMemberTexts(arguments, pieces, call);
  return call->CallVoidPointer(arguments, {});
}

}  // namespace Root
