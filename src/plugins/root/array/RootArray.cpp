/*
 * Searches and sorts arrays held in variants, and gives ArrayValue its serialising and copying.
 * Search and sort work on the elements Get_Array returns, and the sort picks its comparison from a
 * table by method number.
 */
#include "model/array/RootArray.h"

#include <algorithm>
#include <functional>

#include "base/Serial.h"
#include "engine/API.h"
#include "model/api/APINode.h"
#include "model/text/Text.h"

namespace Root {

bool Array::Func_Contains(const Variant& array, const Variant& value) { return Func_Search(array, value) >= 0; }

// Gives the index of the first equal element, or -1; Func_Contains relies on that being negative.
int Array::Func_Search(const Variant& array, const Variant& value) {
  TAV::Array<Variant> elements = array.Get_Array();
  for (int i = 0; i < elements.size(); ++i) {
    if (elements[i].Equality(value)) return i;
  }
  return -1;
}

namespace {

bool NumericallyBefore(const Variant& a, const Variant& b) {
  TAV::StrongPtr<APINode> typeLong = TAV::gAPI ? TAV::gAPI->mTypeLong : TAV::StrongPtr<APINode>();
  // Two longs are compared as integers because a double is exact only up to 2^53: 9007199254740993
  // and 9007199254740992 would come out equal.
  if (typeLong && a.Get_Type().lock() == typeLong && b.Get_Type().lock() == typeLong)
    return a.Get_Long() < b.Get_Long();
  return a.Get_Double() < b.Get_Double();
}

bool AlphabeticallyBefore(const Variant& a, const Variant& b) { return a.Get_String() < b.Get_String(); }

bool CaselessBefore(const Variant& a, const Variant& b) {
  return Text::Func_CaseUpper(a.Get_String()) < Text::Func_CaseUpper(b.Get_String());
}

bool DefaultBefore(const Variant& a, const Variant& b) {
  // Pointers are ordered by address, so their order can differ between runs.
  if (a.Get_IsPointer() && b.Get_IsPointer()) return std::less<>()(a.Get_Pointer().Ptr(), b.Get_Pointer().Ptr());
  if (a.Get_IsNumeric() && b.Get_IsNumeric()) return NumericallyBefore(a, b);
  if (a.Get_IsString() && b.Get_IsString()) return AlphabeticallyBefore(a, b);
  return false;
}

bool NeverBefore(const Variant&, const Variant&) { return false; }

}  // namespace

TAV::Array<Variant> Array::Func_Sort(const Variant& array, int start, bool reverse, Enum_ArraySortMethod method) {
  using Before = bool (*)(const Variant&, const Variant&);
  static const Before kMethods[] = {&DefaultBefore, &NumericallyBefore, &AlphabeticallyBefore, &CaselessBefore};
  int index = static_cast<int>(method);
  // The table order must follow the enum's numbers. A number outside it, such as 4 or -1, gets
  // NeverBefore, and the stable sort then keeps the order as it was.
  Before before = index >= 0 && index < static_cast<int>(std::size(kMethods)) ? kMethods[index] : &NeverBefore;
  TAV::Array<Variant> elements = array.Get_Array();
  std::stable_sort(elements.begin(), elements.end(), before);
  return elements;
}

// By hand: no stored field of its own; the object is the serialiser's own.
void ArrayValue::Serialize(TAV::Serial* serial) {
  serial->SetThis(*this);
  TAV::Abstract::Serialize(serial);
}

TAV::StrongPtr<TAV::Abstract> ArrayValue::AbstractClone() {
  TAV::StrongPtr<ArrayValue> clone = TAV::NewPtr<ArrayValue>(*this);
  clone->CopyConstructor(*this);
  // Comes last, so that it sees the copied state.
  clone->PostInit();
  return clone;
}

void ArrayValue::Overwrite(TAV::StrongPtr<TAV::Abstract> other) {
  // A null source leaves the object unchanged.
  if (other) TAV::Abstract::operator=(*other);
}

}  // namespace Root
