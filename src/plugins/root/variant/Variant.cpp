#include "plugins/root/variant/Variant.h"

#include "base/Abstract.h"
#include "engine/Utilities.h"

namespace Root {

bool Variant::Get_Bool() const {
  if (auto* value = std::get_if<bool>(&mValue)) return *value;
  if (auto* value = std::get_if<int64_t>(&mValue)) return *value != 0;
  if (auto* value = std::get_if<double>(&mValue)) return *value != 0;
  if (auto* value = std::get_if<String>(&mValue)) return TAV::EqualsNoCase(*value, "true") || *value == "1";
  return Get_VoidPointer() != nullptr;
}

double Variant::Get_Double() const {
  if (auto* value = std::get_if<bool>(&mValue)) return *value ? 1 : 0;
  if (auto* value = std::get_if<int64_t>(&mValue)) return static_cast<double>(*value);
  if (auto* value = std::get_if<double>(&mValue)) return *value;
  return 0;
}

String Variant::Get_String() const {
  if (auto* value = std::get_if<String>(&mValue)) return *value;
  if (auto* value = std::get_if<bool>(&mValue)) return *value ? "true" : "false";
  if (auto* value = std::get_if<int64_t>(&mValue)) return std::to_string(*value);
  if (auto* value = std::get_if<double>(&mValue)) return TAV::FormatFloat(*value, 6, false);
  return String();
}

TAV::StrongPtr<TAV::Abstract> Variant::Get_Pointer() const {
  if (auto* value = std::get_if<TAV::StrongPtr<TAV::Abstract>>(&mValue)) return *value;
  return {};
}

void* Variant::Get_VoidPointer() const {
  if (auto* value = std::get_if<void*>(&mValue)) return *value;
  return Get_Pointer().Ptr();
}

TAV::Array<Variant> Variant::Get_Array() const {
  if (auto* value = std::get_if<TAV::Array<Variant>>(&mValue)) return *value;
  return {};
}

Variant Variant::Func_Clone() const {
  Variant copy;
  if (auto* object = std::get_if<TAV::StrongPtr<TAV::Abstract>>(&mValue)) {
    copy.mValue = *object ? (*object)->AbstractClone() : TAV::StrongPtr<TAV::Abstract>();
  } else if (auto* elements = std::get_if<TAV::Array<Variant>>(&mValue)) {
    TAV::Array<Variant> clones;
    for (const Variant& element : *elements) clones.push_back(element.Func_Clone());
    copy.mValue = std::move(clones);
  } else {
    copy.mValue = mValue;
  }
  copy.m_Type = m_Type;
  return copy;
}

}  // namespace Root
