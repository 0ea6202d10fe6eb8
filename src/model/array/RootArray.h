#pragma once
// Root.Array: the array functions of the API over arrays held in variants
// (membership, search, sorting); and Root.ArrayValue, an API object that
// declares the array operations for scripts without doing anything.
#include "base/Abstract.h"
#include "base/Array.h"
#include "base/Variant.h"
#include "model/TypeRules.h"
#include "model/enum/RootEnums.h"
#include "model/value/ValueType.h"

namespace Root {

// A structure without data; two values are equal only when they are one.
class Array : public TAV::FieldlessType<Array> {
 public:
  void Serialize(TAV::Serial* serial) {}

  // Whether an element, or which first element (-1 for none), is equal to
  // the value; a variant that is not an array has no elements.
  static bool Func_Contains(const Variant& array, const Variant& value);
  static int Func_Search(const Variant& array, const Variant& value);
  // The elements in a stable order by the method; the integer and boolean
  // arguments take no part.
  static TAV::Array<Variant> Func_Sort(const Variant& array, int start, bool reverse, Enum_ArraySortMethod method);
};

class ArrayValue : public TAV::ApiObject<ArrayValue> {
 public:
  void Serialize(TAV::Serial* serial) override;
  TAV::StrongPtr<TAV::Abstract> AbstractClone() override;
  // Takes over the other object's meta record.
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;
  bool operator==(const ArrayValue& other) const { return Equality(other); }

  void Func_Set(const TAV::Array<Variant>& values) {}
  void Func_Add(const Variant& value) {}
  void Func_InsertAt(int index, const Variant& value) {}
  void Func_Insert(const Variant& before, const Variant& value) {}
  void Func_RemoveAt(int index) {}
  void Func_Remove(const Variant& value) {}
  Variant Func_GetAt(int index) const { return {}; }
  Variant Func_GetBackAt(int index) const { return {}; }
  void Func_SetAt(int index, const Variant& value) {}
  void Func_SetBackAt(int index, const Variant& value) {}
  void Func_Clear() {}
  int Get_Size() const { return 0; }
  Variant Func_Mid(int start, int count) const { return {}; }
  bool Func_Contains(const Variant& value) const { return false; }
  int Func_Search(const Variant& value) const { return 0; }
  void Func_Sort(int start, bool reverse, int method) {}
};

}  // namespace Root
