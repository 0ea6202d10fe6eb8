#pragma once
// Root.StreamVariants: a stream of variants, one value per read or write,
// positioned by value. This is the small form that argument lists of
// scripted calls need; the full stream of variants replaces it.
#include <cstdint>

#include "base/Array.h"
#include "plugins/root/stream/Stream.h"
#include "plugins/root/variant/Variant.h"

namespace Root {

class StreamVariants : public Stream {
 public:
  int64_t Get_Size() override { return m_Variants.size(); }
  int64_t Get_Seek() override { return m_Seek; }
  void Set_Seek(int64_t position) override { m_Seek = position; }

  // The value at the position, or an empty one past the end.
  Variant Func_ReadVariant() {
    if (m_Seek < 0 || m_Seek >= m_Variants.size()) return Variant();
    return m_Variants[static_cast<int>(m_Seek++)];
  }
  void Func_WriteVariant(const Variant& value) {
    if (m_Seek >= 0 && m_Seek < m_Variants.size()) {
      m_Variants[static_cast<int>(m_Seek)] = value;
    } else {
      m_Variants.push_back(value);
    }
    ++m_Seek;
  }

#define TAV_STREAM_VARIANTS_KIND(T, Name)                                                   \
  T Func_Read##Name() override { return static_cast<T>(Func_ReadVariant().Get_Double()); } \
  void Func_Write##Name(T value) override { Func_WriteVariant(Variant(value)); }           \
  TAV::Array<T> Func_ReadArray##Name() override {                                          \
    TAV::Array<T> values;                                                                  \
    for (const Variant& element : Func_ReadVariant().Get_Array())                          \
      values.push_back(static_cast<T>(element.Get_Double()));                              \
    return values;                                                                         \
  }                                                                                        \
  void Func_WriteArray##Name(const TAV::Array<T>& values) override {                       \
    TAV::Array<Variant> elements;                                                          \
    for (T value : values) elements.push_back(Variant(value));                             \
    Func_WriteVariant(Variant(elements));                                                  \
  }
  TAV_STREAM_KINDS(TAV_STREAM_VARIANTS_KIND)
#undef TAV_STREAM_VARIANTS_KIND
  String Func_ReadString() override { return Func_ReadVariant().Get_String(); }
  void Func_WriteString(const String& value) override { Func_WriteVariant(Variant(value)); }

  TAV::Array<Variant> m_Variants;
  int64_t m_Seek = 0;
};

}  // namespace Root
