#pragma once
// Root.Variant: a value of any API type crossing from scripts, events and
// serialisers into native code. This is the small form that the object model
// needs: empty, bool, integer, double, text, strong object pointer, raw
// pointer (not owned) and arrays of variants, with a type link. The full
// variant (every value kind, conversions, serialisation) replaces it.
#include <cstdint>
#include <variant>

#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Types.h"

namespace TAV {
class Abstract;
}

namespace Root {

class APINode;

class Variant {
 public:
  static inline TAV::WeakPtr<APINode> sType;

  Variant() = default;
  Variant(bool value) : mValue(value) {}
  Variant(int value) : mValue(static_cast<int64_t>(value)) {}
  Variant(int64_t value) : mValue(value) {}
  Variant(double value) : mValue(value) {}
  Variant(const String& value) : mValue(value) {}
  Variant(const char* value) : mValue(String(value)) {}
  Variant(TAV::StrongPtr<TAV::Abstract> object) : mValue(std::move(object)) {}
  // A raw pointer, held but never owned or freed.
  explicit Variant(void* raw) : mValue(raw) {}
  Variant(TAV::Array<Variant> elements) : mValue(std::move(elements)) {}

  bool Get_IsEmpty() const { return mValue.index() == 0; }
  bool Get_IsArray() const { return std::holds_alternative<TAV::Array<Variant>>(mValue); }
  bool Get_Bool() const;
  // Numbers and booleans as a double; 0 for anything else.
  double Get_Double() const;
  String Get_String() const;
  TAV::StrongPtr<TAV::Abstract> Get_Pointer() const;
  // The raw pointer of a raw-pointer value, or the object of a pointer value.
  void* Get_VoidPointer() const;
  // The elements of an array value; empty for any other value.
  TAV::Array<Variant> Get_Array() const;

  const TAV::WeakPtr<APINode>& Get_Type() const { return m_Type; }
  void Set_Type(const TAV::WeakPtr<APINode>& type) { m_Type = type; }

  // A deep copy: objects are cloned, arrays element by element.
  Variant Func_Clone() const;
  // Same kind and equal value; objects compare by identity.
  bool operator==(const Variant& other) const { return mValue == other.mValue; }

 private:
  std::variant<std::monostate, bool, int64_t, double, String, TAV::StrongPtr<TAV::Abstract>, void*,
               TAV::Array<Variant>>
      mValue;
  TAV::WeakPtr<APINode> m_Type;
};

}  // namespace Root
