#pragma once
// Readable type names for messages ("String", "int", "Root::APINode").
// Pointer wrappers read as their pointee; classes read as their qualified
// name without the "TAV::" prefix. A class may specialise TypeName to choose
// its own spelling.
#include <string>
#include <typeinfo>

#include "base/Types.h"

namespace TAV {

template <class T> class StrongPtr;
template <class T> class WeakPtr;

// Demangled qualified name of a type, "TAV::" removed.
std::string DemangledTypeName(const std::type_info& type);

template <class T> struct TypeName {
  static std::string Get() { return DemangledTypeName(typeid(T)); }
};

#define TAV_TYPE_NAME(T, text)                \
  template <> struct TypeName<T> {            \
    static std::string Get() { return text; } \
  }
TAV_TYPE_NAME(String, "String");
TAV_TYPE_NAME(bool, "bool");
TAV_TYPE_NAME(char, "char");
TAV_TYPE_NAME(signed char, "signed char");
TAV_TYPE_NAME(unsigned char, "unsigned char");
TAV_TYPE_NAME(short, "short");
TAV_TYPE_NAME(unsigned short, "unsigned short");
TAV_TYPE_NAME(int, "int");
TAV_TYPE_NAME(unsigned int, "unsigned int");
TAV_TYPE_NAME(long, "__int64");
TAV_TYPE_NAME(unsigned long, "unsigned __int64");
TAV_TYPE_NAME(long long, "__int64");
TAV_TYPE_NAME(unsigned long long, "unsigned __int64");
TAV_TYPE_NAME(float, "float");
TAV_TYPE_NAME(double, "double");
TAV_TYPE_NAME(void*, "void *");
#undef TAV_TYPE_NAME

template <class T> struct TypeName<StrongPtr<T>> : TypeName<T> {};
template <class T> struct TypeName<WeakPtr<T>> : TypeName<T> {};

template <class T> std::string GetElementTypeName() { return TypeName<T>::Get(); }

}  // namespace TAV
