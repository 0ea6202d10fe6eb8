#pragma once
// Enumerations written once: each is one list of constant names, X(Type,
// name), from which come its constants (E_ + name, numbered by position, or
// for a flags set the bit of that position) and its name table
// ({LIST(TAV_ENUM_NAME, Type)}), so the two can never disagree.
#include <cstdint>

#define TAV_ENUM_CONSTANT(Type, name) E_##name,
#define TAV_ENUM_NAME(Type, name) #name,
#define TAV_FLAG_CONSTANT(Type, name) E_##name = 1U << FlagPositions_##Type::E_##name,
#define TAV_ENUM(Type, LIST) \
  enum class Enum_##Type : int32_t { LIST(TAV_ENUM_CONSTANT, Type) }
#define TAV_FLAGS(Type, LIST)                              \
  namespace FlagPositions_##Type {                         \
    enum Position : int { LIST(TAV_ENUM_CONSTANT, Type) }; \
  }                                                        \
  enum class Enum_##Type : uint32_t { LIST(TAV_FLAG_CONSTANT, Type) }
