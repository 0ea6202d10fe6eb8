/*
 * Turns lists of names into enumerations in two steps. A list macro declares nothing by itself: it
 * only says which names to hand, one by one and in order, to an item macro received as its first
 * parameter, with its second parameter passed along each time. The TAV_ENUM and TAV_FLAGS lines
 * below then hand each list, by its macro name, to base/Enum.h, which makes the type and its name
 * table from the same entries. A new enumeration therefore needs both its list and its line below.
 */
#pragma once
// The Root plug-in's enumerations and flags sets at namespace level, each one
// list of names giving its type Root::Enum_<Name> and its name table
// Root::EnumNames_<Name> (base/Enum.h). Those that the object model needs
// are declared lower: the API node's in base/APINodeEnums.h, VariantType in
// base/Variant.h. Enumerations of a class are declared in that class. The
// tables of all of them are defined in RootEnums.cpp.
#include <cstdint>

#include "base/Enum.h"

namespace Root {

// clang-format off
#define ROOT_ARRAY_SORT_METHOD_NAMES(X, T) \
  X(T, Default) X(T, Numerical) X(T, AlphabeticalSensitive) X(T, AlphabeticalInsensitive)
// The lists holding the names X and T name their parameters otherwise.
#define ROOT_AXES_NAMES(Item, Of) Item(Of, X) Item(Of, Y) Item(Of, Z)
// Backslashes join these lines before comments are removed, so a // comment placed inside a list
// would swallow every entry after it.
#define ROOT_BLENDING_MODE_NAMES(X, T)                                                                 \
  X(T, Normal) X(T, Additive) X(T, Multiplicative) X(T, Screen) X(T, Overlay) X(T, Difference) X(T, Burn) \
  X(T, Dodge) X(T, MaskAbsolute)
#define ROOT_BRANDING_ALIGNMENT_NAMES(X, T) X(T, Center) X(T, BottomRight)
#define ROOT_BRANDING_LABEL_NAMES(X, T) X(T, MadeWith) X(T, PoweredBy)
// WindowTitles_GameSplash is a single entry: the underscore belongs to the name and does not
// separate two choices.
#define ROOT_BRANDING_TYPE_NAMES(X, T) \
  X(T, PopupSplash) X(T, WindowTitles_GameSplash) X(T, WindowLabels) X(T, GameSplash) X(T, NoBranding)
#define ROOT_BUILD_OPTIMIZATION_NAMES(X, T) X(T, Faster) X(T, Smaller)
#define ROOT_CURSOR_POLL_STATE_NAMES(X, T) X(T, Position) X(T, Buttons) X(T, Tilt)
// There is no None entry here, unlike in the mouse button list, so a caller that may have no
// direction has to record that separately.
#define ROOT_DIRECTION4_NAMES(X, T) X(T, Left) X(T, Up) X(T, Right) X(T, Down)
// Both T and X are keys here, hence the parameters Item and Of. Were the second parameter called
// T, the entry for the key T would have its name replaced by the argument as well. Digit keys
// carry an underscore because an identifier cannot begin with a digit. _0 follows _9, while
// Numpad0 precedes Numpad1, so arithmetic on positions that suits one row of digits does not suit
// the other.
#define ROOT_KEYBOARD_KEY_NAMES(Item, Of) \
  Item(Of, None) Item(Of, A) Item(Of, B) Item(Of, C) Item(Of, D) Item(Of, E) Item(Of, F) Item(Of, G) \
  Item(Of, H) Item(Of, I) Item(Of, J) Item(Of, K) Item(Of, L) Item(Of, M) Item(Of, N) Item(Of, O) Item(Of, P) \
  Item(Of, Q) Item(Of, R) Item(Of, S) Item(Of, T) Item(Of, U) Item(Of, V) Item(Of, W) Item(Of, X) Item(Of, Y) \
  Item(Of, Z) Item(Of, Grave) Item(Of, _1) Item(Of, _2) Item(Of, _3) Item(Of, _4) Item(Of, _5) Item(Of, _6) \
  Item(Of, _7) Item(Of, _8) Item(Of, _9) Item(Of, _0) Item(Of, Minus) Item(Of, Equal) Item(Of, RightBracket) \
  Item(Of, LeftBracket) Item(Of, BackSlash) Item(Of, Semicolon) Item(Of, Quote) Item(Of, Comma) \
  Item(Of, Period) Item(Of, Slash) Item(Of, F1) Item(Of, F2) Item(Of, F3) Item(Of, F4) Item(Of, F5) \
  Item(Of, F6) Item(Of, F7) Item(Of, F8) Item(Of, F9) Item(Of, F10) Item(Of, F11) Item(Of, F12) Item(Of, F13) \
  Item(Of, F14) Item(Of, F15) Item(Of, F16) Item(Of, F17) Item(Of, F18) Item(Of, F19) Item(Of, F20) \
  Item(Of, Return) Item(Of, Tab) Item(Of, Space) Item(Of, Backspace) Item(Of, Delete) Item(Of, Escape) \
  Item(Of, Command) Item(Of, Shift) Item(Of, CapsLock) Item(Of, Alt) Item(Of, Control) Item(Of, RightShift) \
  Item(Of, RightAlt) Item(Of, RightControl) Item(Of, Function) Item(Of, NumpadDivide) Item(Of, NumpadEnter) \
  Item(Of, NumpadMinus) Item(Of, NumpadEquals) Item(Of, Numpad0) Item(Of, Numpad1) Item(Of, Numpad2) \
  Item(Of, Numpad3) Item(Of, Numpad4) Item(Of, Numpad5) Item(Of, Numpad6) Item(Of, Numpad7) Item(Of, Numpad8) \
  Item(Of, Numpad9) Item(Of, NumpadDecimal) Item(Of, NumpadMultiply) Item(Of, NumpadPlus) \
  Item(Of, NumpadClear) Item(Of, Underline) Item(Of, NumpadComma) Item(Of, NumLock) Item(Of, Insert) \
  Item(Of, Home) Item(Of, PageUp) Item(Of, PageDown) Item(Of, End) Item(Of, Left) Item(Of, Right) Item(Of, Up) \
  Item(Of, Down) Item(Of, Yen) Item(Of, Eisu) Item(Of, Kana)
// Internal stands after Fatal, so code comparing levels by their position in the list would rank
// it above Fatal.
#define ROOT_LOG_LEVEL_NAMES(X, T) \
  X(T, Debug) X(T, Trace) X(T, Verbose) X(T, Info) X(T, Warning) X(T, Error) X(T, Fatal) X(T, Internal)
#define ROOT_LOG_PROCESS_NAMES(X, T) X(T, Engine) X(T, Plugin) X(T, App) X(T, Relay)
#define ROOT_MOUSE_BUTTON_NAMES(X, T) X(T, None) X(T, Left) X(T, Right) X(T, Middle)
#define ROOT_OBJECT_RESOURCE_MOVE_ACTION_NAMES(X, T) X(T, Front) X(T, Forward) X(T, Backward) X(T, Back)
#define ROOT_PROPERTY_ASPECT_NAMES(X, T) \
  X(T, Value) X(T, DynamicType) X(T, Script) X(T, Create) X(T, Remove) X(T, Insert) X(T, Move)
#define ROOT_RESOURCE_FORMAT_STATUS_NAMES(X, T) X(T, Failed) X(T, Success) X(T, Pending) X(T, Expired)
#define ROOT_SCRIPT_LANGUAGE_NAMES(X, T) \
  X(T, None) X(T, Flow) X(T, Expression) X(T, Lua) X(T, CSS) X(T, GLSL) X(T, Internal) X(T, CPP)
// The parameter name X is harmless here: the preprocessor replaces whole tokens only, and XP and
// XN are tokens of their own.
#define ROOT_STANDARD_ORIENTATION_NAMES(X, T) X(T, XP) X(T, XN) X(T, YP) X(T, YN) X(T, ZP) X(T, ZN)
#define ROOT_STANDARD_REPEATING_METHOD_NAMES(X, T) X(T, Loop) X(T, Once) X(T, Oscillate)
#define ROOT_STANDARD_TRANSITION_CURVE_NAMES(X, T) X(T, Linear) X(T, StepStart) X(T, StepEnd)
#define ROOT_SYSTEM_LAUNCH_MODE_NAMES(X, T) X(T, Client) X(T, Server) X(T, Master) X(T, Slave) X(T, Process)
#define ROOT_SYSTEM_STATE_NAMES(X, T) X(T, Editing) X(T, Running) X(T, Paused) X(T, Hybrid)
// clang-format on

TAV_ENUM(ArraySortMethod, ROOT_ARRAY_SORT_METHOD_NAMES);
// A flags set, since one value may hold several axes together, for example X and Z.
TAV_FLAGS(Axes, ROOT_AXES_NAMES);
// The list's name is passed without parentheses, so it stays unexpanded until the receiving macro
// applies it to an item macro.
TAV_ENUM(BlendingMode, ROOT_BLENDING_MODE_NAMES);
TAV_ENUM(BrandingAlignment, ROOT_BRANDING_ALIGNMENT_NAMES);
TAV_ENUM(BrandingLabel, ROOT_BRANDING_LABEL_NAMES);
TAV_ENUM(BrandingType, ROOT_BRANDING_TYPE_NAMES);
TAV_ENUM(BuildOptimization, ROOT_BUILD_OPTIMIZATION_NAMES);
// Also a set: Position and Buttons can be asked for in one value.
TAV_FLAGS(CursorPollState, ROOT_CURSOR_POLL_STATE_NAMES);
TAV_ENUM(Direction4, ROOT_DIRECTION4_NAMES);
TAV_ENUM(KeyboardKey, ROOT_KEYBOARD_KEY_NAMES);
TAV_ENUM(LogLevel, ROOT_LOG_LEVEL_NAMES);
TAV_ENUM(LogProcess, ROOT_LOG_PROCESS_NAMES);
TAV_ENUM(MouseButton, ROOT_MOUSE_BUTTON_NAMES);
TAV_ENUM(ObjectResourceMoveAction, ROOT_OBJECT_RESOURCE_MOVE_ACTION_NAMES);
TAV_ENUM(PropertyAspect, ROOT_PROPERTY_ASPECT_NAMES);
TAV_ENUM(ResourceFormatStatus, ROOT_RESOURCE_FORMAT_STATUS_NAMES);
TAV_ENUM(ScriptLanguage, ROOT_SCRIPT_LANGUAGE_NAMES);
TAV_ENUM(StandardOrientation, ROOT_STANDARD_ORIENTATION_NAMES);
TAV_ENUM(StandardRepeatingMethod, ROOT_STANDARD_REPEATING_METHOD_NAMES);
TAV_ENUM(StandardTransitionCurve, ROOT_STANDARD_TRANSITION_CURVE_NAMES);
// Callback's report of a lost function depends on this mode: Warning in Client and Process,
// Verbose in the others.
TAV_ENUM(SystemLaunchMode, ROOT_SYSTEM_LAUNCH_MODE_NAMES);
TAV_ENUM(SystemState, ROOT_SYSTEM_STATE_NAMES);

}  // namespace Root
