// The binding entries of the value types (vectors, quaternions, rectangles,
// boxes, matrices, colours) and of Root.Math, part of Root::BindingEntries:
// each class's member table, and the small bodies of the members whose
// script form departs from the native one.
#include "plugins/root/bind/ClassBindings.h"

#include <type_traits>

#include "bind/LuaFamilies.h"
#include "model/value/Color.h"
#include "model/value/Math.h"
#include "model/value/Rect.h"
#include "model/value/Vector.h"
#include "plugins/root/value/Matrix.h"

namespace Root {

namespace {

// A colour's packed words as scripts read them: signed 32-bit integers, so a
// word with its top bit set is negative. The getters are members of a class
// that adds nothing to the colour, so that they run on the colour a script
// holds.
class ColorWords : public Color {
 public:
  int32_t Get_ABGR() const { return static_cast<int32_t>(Color::Get_ABGR()); }
  int32_t Get_ARGB() const { return static_cast<int32_t>(Color::Get_ARGB()); }
  int32_t Get_Value() const { return static_cast<int32_t>(Color::Get_Value()); }
};
static_assert(sizeof(ColorWords) == sizeof(Color) && !std::is_polymorphic_v<Color>);

// The packed words, beside the colour's own table.
#define ROOT_COLOR_WORD_MEMBERS(X, C)                  \
  X(C, BIND, ABGR, TAV::Getter<&ColorWords::Get_ABGR>) \
  X(C, BIND, ARGB, TAV::Getter<&ColorWords::Get_ARGB>) \
  X(C, BIND, Value, TAV::Getter<&ColorWords::Get_Value>)

// GCD and LCM take a third argument that changes nothing.
double GCD(double a, double b, double) { return Math::Func_GCD(a, b); }
double LCM(double a, double b, double) { return Math::Func_LCM(a, b); }

// Root.Math without its intrinsics (operators the script compiler writes
// inline, which have no function). Of the integer rounding forms only those
// of a double value and RoundIntInt step by 1 when no step is given.
// clang-format off
#define ROOT_MATH_MEMBERS(X, C)                                                    \
  X(C, BIND, DeviateExp, TAV::Function<&Math::Func_DeviateExp>)                     \
  X(C, BIND, GCD, TAV::Function<&GCD>)                                              \
  X(C, BIND, LCM, TAV::Function<&LCM>)                                              \
  X(C, BIND, IsInteger, TAV::Function<&Math::Func_IsInteger>)                       \
  X(C, BIND, IsNumeric, TAV::Function<&Math::Func_IsNumeric>)                       \
  X(C, BIND, Lerp, TAV::Function<&Math::Func_Lerp>)                                 \
  X(C, BIND, LerpRange, TAV::Function<&Math::Func_LerpRange>)                       \
  X(C, BIND, RandomDouble, TAV::Function<&Math::Func_RandomDouble>)                 \
  X(C, BIND, RandomFloat, TAV::Function<&Math::Func_RandomFloat>)                   \
  X(C, BIND, RandomInt, TAV::Function<&Math::Func_RandomInt>)                       \
  X(C, BIND, RandomLong, TAV::Function<&Math::Func_RandomLong>)                     \
  X(C, BIND, Round, (TAV::Function<&Math::Func_Round, 1>))                          \
  X(C, BIND, RoundDown, (TAV::Function<&Math::Func_RoundDown, 1>))                  \
  X(C, BIND, RoundUp, (TAV::Function<&Math::Func_RoundUp, 1>))                      \
  X(C, BIND, RoundInt, (TAV::Function<&Math::Func_RoundInt, 1>))                    \
  X(C, BIND, RoundDownInt, (TAV::Function<&Math::Func_RoundDownInt, 1>))            \
  X(C, BIND, RoundUpInt, (TAV::Function<&Math::Func_RoundUpInt, 1>))                \
  X(C, BIND, RoundIntInt, (TAV::Function<&Math::Func_RoundIntInt, 1>))              \
  X(C, BIND, RoundDownIntInt, TAV::Function<&Math::Func_RoundDownIntInt>)           \
  X(C, BIND, RoundUpIntInt, TAV::Function<&Math::Func_RoundUpIntInt>)               \
  X(C, BIND, RoundPower2, TAV::Function<&Math::Func_RoundPower2>)                   \
  X(C, BIND, ToDegrees, TAV::Function<&Math::Func_ToDegrees>)                       \
  X(C, BIND, ToRadians, TAV::Function<&Math::Func_ToRadians>)                       \
  X(C, BIND, Pi, TAV::Getter<&Math::Get_Pi>)

const auto kMathEntries = TAV::KeptEntries({
    TAV_BINDING_ENTRIES(Vector2, "Root.Vector2", ROOT_VECTOR2_MEMBERS)
    TAV_BINDING_ENTRIES(Vector3, "Root.Vector3", ROOT_VECTOR3_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(Vector3, "Root.Vector3", ROOT_VECTOR3_MEMBERS)
    TAV_BINDING_ENTRIES(Vector4, "Root.Vector4", ROOT_VECTOR4_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(Vector4, "Root.Vector4", ROOT_VECTOR4_MEMBERS)
    TAV_BINDING_ENTRIES(Matrix4x4, "Root.Matrix4x4", ROOT_MATRIX4X4_MEMBERS)
    TAV_BINDING_ENTRIES(MatrixProjectionInfo, "Root.MatrixProjectionInfo", ROOT_MATRIXPROJECTIONINFO_MEMBERS)
    TAV_BINDING_ENTRIES(Rect, "Root.Rect", ROOT_RECT_MEMBERS)
    TAV_BINDING_ENTRIES(RectInt, "Root.RectInt", ROOT_RECTINT_MEMBERS)
    TAV_BINDING_ENTRIES(Box, "Root.Box", ROOT_BOX_MEMBERS)
    TAV_BINDING_ENTRIES(Color, "Root.Color", ROOT_COLOR_MEMBERS)
    TAV_BINDING_ENTRIES(ColorWords, "Root.Color", ROOT_COLOR_WORD_MEMBERS)
    TAV_BINDING_ENTRIES(ColorHDR, "Root.ColorHDR", ROOT_COLORHDR_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(ColorHDR, "Root.ColorHDR", ROOT_COLORHDR_MEMBERS)
    TAV_BINDING_ENTRIES(Math, "Root.Math", ROOT_MATH_MEMBERS)
});
// clang-format on

}  // namespace

std::span<const TAV::BindingEntry> MathBindingEntries() { return kMathEntries; }

}  // namespace Root
