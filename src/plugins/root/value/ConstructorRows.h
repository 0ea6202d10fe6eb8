#pragma once
// The factory of every constructor node of the Root classes ("_New" and the
// construction forms "_New2" ...), one row per node in registration-table
// order. Each row becomes the node's binding entry with the constructor
// family (bind/LuaFamilies.h): its Lua wrapper and its native invoker, both
// over the one factory. Expanded only by the Root binding source
// (ROOT_CONSTRUCTOR_ENTRIES), where the templates are instantiated.
//
//   OBJECT(K)                  K._New of an object class: K::Func__New
//   VALUE(K)                   K._New of a value structure: a new default
//                              K on the heap (the class node's default)
//   FORM(K, N, factory, D...)  K._NewN: the factory (a function pointer)
//                              with the compiled defaults of its trailing
//                              arguments (a structure's as the text of the
//                              description); a plain constructor call is
//                              &TAV::NewWith<K, A...>, named by the
//                              constructor's argument types
//   SCRIPT(K, N, factory)      K._NewN whose factory takes what only a
//                              script holds: a Lua wrapper, no invoker
//
// The constructors of the classes with a binding source of their own are
// rows of their member tables.
#include "base/Serial.h"
#include "base/TypeCallbacks.h"
#include "base/Variant.h"
#include "model/array/RootArray.h"
#include "model/map/MapString.h"
#include "model/map/MapStringVariant.h"
#include "model/value/Color.h"
#include "model/value/Rect.h"
#include "model/value/Vector.h"
#include "plugins/root/map/MapSymbol.h"
#include "plugins/root/value/Matrix.h"

// clang-format off
#define ROOT_CONSTRUCTORS(OBJECT, VALUE, FORM, SCRIPT)                                               \
  VALUE(Vector2)                                                                                     \
  FORM(Vector2, 2, (&TAV::NewWith<Vector2, float, float>))                                           \
  FORM(Vector2, 3, (&TAV::NewWith<Vector2, const Vector3&>))                                         \
  VALUE(Vector3)                                                                                     \
  FORM(Vector3, 2, (&TAV::NewWith<Vector3, float, float, float>))                                    \
  FORM(Vector3, 3, (&TAV::NewWith<Vector3, const Vector2&, float>), 0)                               \
  FORM(Vector3, 4, (&TAV::NewWith<Vector3, const Vector4&>))                                         \
  VALUE(Vector4)                                                                                     \
  FORM(Vector4, 2, (&TAV::NewWith<Vector4, float, float, float, float>), 1)                          \
  VALUE(Matrix4x4)                                                                                   \
  VALUE(Rect)                                                                                        \
  FORM(Rect, 2, Rect::Func__New2)                                                                    \
  FORM(Rect, 3, (&TAV::NewWith<Rect, const Vector2&, const Vector2&>))                               \
  FORM(Rect, 4, (&TAV::NewWith<Rect, const Vector2&>))                                               \
  VALUE(RectInt)                                                                                     \
  FORM(RectInt, 2, RectInt::Func__New2)                                                              \
  VALUE(MatrixProjectionInfo)                                                                        \
  VALUE(Box)                                                                                         \
  FORM(Box, 2, Box::Func__New2)                                                                      \
  FORM(Box, 3, (&TAV::NewWith<Box, const Vector3&, const Vector3&>))                                 \
  FORM(Box, 4, (&TAV::NewWith<Box, const Vector3&>))                                                 \
  VALUE(Color)                                                                                       \
  FORM(Color, 2, (&TAV::NewWith<Color, int, int, int, int>), 255)                                    \
  FORM(Color, 3, (&TAV::NewWith<Color, const Color&, int>))                                          \
  FORM(Color, 4, (&TAV::NewWith<Color, const ColorHDR&>))                                            \
  FORM(Color, 5, (&TAV::NewWith<Color, int>))                                                        \
  VALUE(ColorHDR)                                                                                    \
  FORM(ColorHDR, 2, ColorHDR::Func__New2, 1)                                                         \
  FORM(ColorHDR, 3, (&TAV::NewWith<ColorHDR, const ColorHDR&, float>))                               \
  FORM(ColorHDR, 4, (&TAV::NewWith<ColorHDR, const Color&>))                                         \
  VALUE(MapStringVariant)                                                                            \
  VALUE(MapStringInt)                                                                                \
  VALUE(MapStringFloat)                                                                              \
  VALUE(MapStringString)                                                                             \
  VALUE(MapStringPointer)                                                                            \
  VALUE(MapStringWeak)                                                                               \
  VALUE(MapSymbolVariant)                                                                            \
  VALUE(MapSymbolInt)                                                                                \
  OBJECT(ArrayValue)
// clang-format on

// The binding entries of the rows (inside namespace Root).
#define ROOT_CONSTRUCTOR_OBJECT(K) TAV::BindingEntryOf<TAV::Constructor<&K::Func__New>>("Root." #K, "_New"),
#define ROOT_CONSTRUCTOR_VALUE(K) \
  TAV::BindingEntryOf<TAV::Constructor<&TAV::NewDefaultInstance<K>>>("Root." #K, "_New"),
#define ROOT_CONSTRUCTOR_FORM(K, N, factory, ...) \
  TAV::BindingEntryOf<TAV::Constructor<TAV_UNPAREN(factory) __VA_OPT__(, ) __VA_ARGS__>>("Root." #K, "_New" #N),
#define ROOT_CONSTRUCTOR_SCRIPT(K, N, factory) \
  TAV::BindingEntryOf<TAV::ScriptConstructor<factory>>("Root." #K, "_New" #N),
#define ROOT_CONSTRUCTOR_ENTRIES \
  ROOT_CONSTRUCTORS(ROOT_CONSTRUCTOR_OBJECT, ROOT_CONSTRUCTOR_VALUE, ROOT_CONSTRUCTOR_FORM, ROOT_CONSTRUCTOR_SCRIPT)
