#pragma once
// Enumerations written once: each is one list of constant names, X(Type,
// name), from which come its type Enum_<Type> (constants E_ + name, numbered
// by position, or for a flags set the bit of that position) and its name
// table EnumNames_<Type>, so the two can never disagree.
//
//   In a header, at namespace level:  TAV_ENUM(Type, LIST);  TAV_FLAGS(Type, LIST);
//   In a header, inside a class:      TAV_MEMBER_ENUM(Type, LIST);  TAV_MEMBER_FLAGS(Type, LIST);
//   In one source, the table:         TAV_ENUM_NAMES(Type, LIST);  TAV_MEMBER_ENUM_NAMES(Class, Type, LIST);
//
// A flags set has 32 bits, 64 when it has more than 32 names. Only flags sets
// get the bit operators below; they are found through the set's namespace,
// into which TAV_USE_FLAG_OPERATORS brings them (done here for Root).
#include <concepts>
#include <cstdint>
#include <type_traits>

#include "base/Types.h"

namespace TAV {
template <class T> class Array;
using StringArray = Array<String>;

// The integer that holds a flags set of Count names.
template <int Count> struct FlagBits {
  static_assert(Count <= 64, "a flags set holds at most 64 names");
  using Underlying = std::conditional_t<(Count > 32), uint64_t, uint32_t>;
};
}  // namespace TAV

#define TAV_ENUM_CONSTANT(Type, name) E_##name,
#define TAV_ENUM_NAME(Type, name) #name,
#define TAV_FLAG_CONSTANT(Type, name) E_##name = FlagPositions_##Type::Underlying(1) << FlagPositions_##Type::E_##name,

#define TAV_ENUM_TYPE(Type, LIST) \
  enum class Enum_##Type : int32_t { LIST(TAV_ENUM_CONSTANT, Type) }
// FlagPositions_<Type>::E_<name> is the bit position of a name. The marker
// function TavFlagsSet tells the operators that the type is a flags set.
#define TAV_FLAGS_TYPE(Type, LIST)                                \
  struct FlagPositions_##Type {                                   \
    enum Position : int { LIST(TAV_ENUM_CONSTANT, Type) kCount }; \
    using Underlying = TAV::FlagBits<kCount>::Underlying;         \
  };                                                              \
  enum class Enum_##Type : FlagPositions_##Type::Underlying { LIST(TAV_FLAG_CONSTANT, Type) }

// TavEnumNames(value), found by argument-dependent lookup, is the name table
// of a value's type: what the member tables store a value of it by
// (TAV::SerializeField).
#define TAV_ENUM(Type, LIST)                                    \
  TAV_ENUM_TYPE(Type, LIST);                                    \
  const TAV::StringArray& TavEnumNames(Enum_##Type);            \
  extern const TAV::StringArray EnumNames_##Type
#define TAV_FLAGS(Type, LIST)                              \
  TAV_FLAGS_TYPE(Type, LIST);                              \
  constexpr bool TavFlagsSet(Enum_##Type) { return true; } \
  const TAV::StringArray& TavEnumNames(Enum_##Type);       \
  extern const TAV::StringArray EnumNames_##Type
#define TAV_MEMBER_ENUM(Type, LIST)                                                      \
  TAV_ENUM_TYPE(Type, LIST);                                                             \
  friend const TAV::StringArray& TavEnumNames(Enum_##Type) { return EnumNames_##Type; } \
  static const TAV::StringArray EnumNames_##Type
#define TAV_MEMBER_FLAGS(Type, LIST)                                                     \
  TAV_FLAGS_TYPE(Type, LIST);                                                            \
  friend constexpr bool TavFlagsSet(Enum_##Type) { return true; }                        \
  friend const TAV::StringArray& TavEnumNames(Enum_##Type) { return EnumNames_##Type; } \
  static const TAV::StringArray EnumNames_##Type

// The name tables, one entry per name in list order.
#define TAV_ENUM_NAMES(Type, LIST)                                                \
  const TAV::StringArray& TavEnumNames(Enum_##Type) { return EnumNames_##Type; } \
  const TAV::StringArray EnumNames_##Type = {LIST(TAV_ENUM_NAME, Type)}
#define TAV_MEMBER_ENUM_NAMES(Class, Type, LIST) \
  const TAV::StringArray Class::EnumNames_##Type = {LIST(TAV_ENUM_NAME, Type)}

namespace TAV {

// A type declared by TAV_FLAGS or TAV_MEMBER_FLAGS.
template <class E>
concept FlagsSet = std::is_enum_v<E> && requires(E value) {
  { TavFlagsSet(value) } -> std::same_as<bool>;
};

namespace FlagOperators {

template <FlagsSet E> constexpr std::underlying_type_t<E> Bits(E value) {
  return static_cast<std::underlying_type_t<E>>(value);
}
template <FlagsSet E, std::integral I> constexpr std::underlying_type_t<E> Bits(I value) {
  return static_cast<std::underlying_type_t<E>>(value);
}
// A flags value or a plain integer on one side of an operator.
template <class T, class E>
concept FlagsOperand = std::same_as<T, E> || std::integral<T>;

template <FlagsSet E, FlagsOperand<E> T> constexpr E operator|(E a, T b) {
  return static_cast<E>(Bits(a) | Bits<E>(b));
}
template <std::integral I, FlagsSet E> constexpr E operator|(I a, E b) { return static_cast<E>(Bits<E>(a) | Bits(b)); }
template <FlagsSet E, FlagsOperand<E> T> constexpr E operator&(E a, T b) {
  return static_cast<E>(Bits(a) & Bits<E>(b));
}
template <std::integral I, FlagsSet E> constexpr E operator&(I a, E b) { return static_cast<E>(Bits<E>(a) & Bits(b)); }
template <FlagsSet E> constexpr E operator~(E a) { return static_cast<E>(~Bits(a)); }
template <FlagsSet E, FlagsOperand<E> T> constexpr E& operator|=(E& a, T b) { return a = a | b; }
template <FlagsSet E, FlagsOperand<E> T> constexpr E& operator&=(E& a, T b) { return a = a & b; }
// With a plain integer; the language derives integer == value and both !=.
template <FlagsSet E, std::integral I> constexpr bool operator==(E a, I b) { return Bits(a) == Bits<E>(b); }

// True when any bit of `bits` is set in `value`.
template <FlagsSet E> constexpr bool HasAny(E value, E bits) { return (value & bits) != 0; }

}  // namespace FlagOperators
}  // namespace TAV

// Brings the flag operators into a namespace that declares flags sets, where
// argument-dependent lookup finds them for the sets of the namespace and of
// its classes.
#define TAV_USE_FLAG_OPERATORS          \
  using TAV::FlagOperators::operator|;  \
  using TAV::FlagOperators::operator&;  \
  using TAV::FlagOperators::operator~;  \
  using TAV::FlagOperators::operator|=; \
  using TAV::FlagOperators::operator&=; \
  using TAV::FlagOperators::operator==; \
  using TAV::FlagOperators::HasAny

namespace Root {
TAV_USE_FLAG_OPERATORS;
}  // namespace Root
