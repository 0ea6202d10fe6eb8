#pragma once
// Game.Input: one binding of a physical control to a keybind: a keyboard
// key, a cursor (mouse) action or a gamepad action (any of them, or
// several: each one that is set is read), the gamepad it comes from
// (Device, an index into the game state's gamepads), the player it counts
// for (only 0 to 7 are ever evaluated) and the factor that scales what it
// reads. A record: held by value in a keybind's Inputs.
//
// CreateInput makes one from a name: a Root.KeyboardKey name ("Space"), or
// "Cursor" or "Gamepad" followed by a Game.CursorAction or
// Game.GamepadAction name ("CursorButton2", "GamepadPOV1YN"), any case.
#include <cstdint>

#include "base/Enum.h"
#include "base/TypeCallbacks.h"
#include "bind/ObjectFieldRule.h"
#include "model/enum/RootEnums.h"

namespace Game {

// clang-format off
#define GAME_CURSOR_ACTION_NAMES(X, T)                                                          \
  X(T, None) X(T, XP) X(T, XN) X(T, YP) X(T, YN) X(T, ZP) X(T, ZN) X(T, Button1) X(T, Button2) \
  X(T, Button3) X(T, Button4) X(T, Button5) X(T, Button6) X(T, Button7) X(T, Button8)

// The gamepad's actions are made from their groups: the sixteen directions
// of the eight axes (positions, then with the prefixes V, A and F the
// velocity, acceleration and force of the same axes), the four directions
// of the four hats, and 128 buttons.
#define GAME_AXIS_DIRECTIONS(X, T, G)                                                        \
  X(T, G##XP) X(T, G##XN) X(T, G##YP) X(T, G##YN) X(T, G##ZP) X(T, G##ZN) X(T, G##RXP)      \
  X(T, G##RXN) X(T, G##RYP) X(T, G##RYN) X(T, G##RZP) X(T, G##RZN) X(T, G##Slider1P)        \
  X(T, G##Slider1N) X(T, G##Slider2P) X(T, G##Slider2N)
#define GAME_HAT_DIRECTIONS(X, T, N) X(T, POV##N##XP) X(T, POV##N##XN) X(T, POV##N##YP) X(T, POV##N##YN)
#define GAME_DIGITS_1_TO_8(X, T, P) X(T, P##1) X(T, P##2) X(T, P##3) X(T, P##4) X(T, P##5) X(T, P##6) X(T, P##7) X(T, P##8)
#define GAME_DIGITS_0_TO_9(X, T, P) X(T, P##0) GAME_DIGITS_1_TO_8(X, T, P) X(T, P##9)
#define GAME_BUTTONS_1_TO_128(X, T)                                                          \
  GAME_DIGITS_1_TO_8(X, T, Button) X(T, Button9) GAME_DIGITS_0_TO_9(X, T, Button1)           \
  GAME_DIGITS_0_TO_9(X, T, Button2) GAME_DIGITS_0_TO_9(X, T, Button3)                        \
  GAME_DIGITS_0_TO_9(X, T, Button4) GAME_DIGITS_0_TO_9(X, T, Button5)                        \
  GAME_DIGITS_0_TO_9(X, T, Button6) GAME_DIGITS_0_TO_9(X, T, Button7)                        \
  GAME_DIGITS_0_TO_9(X, T, Button8) GAME_DIGITS_0_TO_9(X, T, Button9)                        \
  GAME_DIGITS_0_TO_9(X, T, Button10) GAME_DIGITS_0_TO_9(X, T, Button11)                      \
  X(T, Button120) GAME_DIGITS_1_TO_8(X, T, Button12)
#define GAME_GAMEPAD_ACTION_NAMES(X, T)                                                      \
  X(T, None) GAME_AXIS_DIRECTIONS(X, T, )                                                    \
  GAME_HAT_DIRECTIONS(X, T, 1) GAME_HAT_DIRECTIONS(X, T, 2)                                  \
  GAME_HAT_DIRECTIONS(X, T, 3) GAME_HAT_DIRECTIONS(X, T, 4)                                  \
  GAME_AXIS_DIRECTIONS(X, T, V) GAME_AXIS_DIRECTIONS(X, T, A) GAME_AXIS_DIRECTIONS(X, T, F)  \
  GAME_BUTTONS_1_TO_128(X, T)
// clang-format on

TAV_ENUM(CursorAction, GAME_CURSOR_ACTION_NAMES);
TAV_ENUM(GamepadAction, GAME_GAMEPAD_ACTION_NAMES);

// The layout sampling relies on: the first of each group.
namespace GamepadGroups {
inline constexpr int kAxes = 1;
inline constexpr int kHats = 17;
inline constexpr int kVelocity = 33;
inline constexpr int kAcceleration = 49;
inline constexpr int kForce = 65;
inline constexpr int kButtons = 81;
inline constexpr int kCount = 209;
}  // namespace GamepadGroups
namespace CursorGroups {
inline constexpr int kButtons = 7;
inline constexpr int kCount = 15;
}  // namespace CursorGroups

struct Input;

// The members of a plain Game record: the table's fields, copies, equality
// in row order and the serialiser's field rule.
#define GAME_RECORD(K, LIST)                                          \
  TAV_DECLARE_MEMBERS(LIST)                                           \
  TAV_FIELD_MOVES(K, LIST)                                            \
  TAV_FIELD_EQUALITY(K, LIST)                                         \
  bool operator!=(const K& other) const { return !(*this == other); } \
  void Serialize(TAV::Serial* serial);

// clang-format off
#define GAME_INPUT_MEMBERS(X, C)                                                                       \
  X(C, FIELD, KeyboardKey, Root::Enum_KeyboardKey, Root::Enum_KeyboardKey::E_None, kept, field)        \
  X(C, FIELD, CursorAction, Enum_CursorAction, Enum_CursorAction::E_None, kept, field)                 \
  X(C, FIELD, GamepadAction, Enum_GamepadAction, Enum_GamepadAction::E_None, kept, field)              \
  X(C, FIELD, Device, int32_t, 0, kept, field)                                                         \
  X(C, FIELD, Player, int32_t, 0, kept, field)                                                         \
  X(C, FIELD, Factor, float, 1.f, kept, field)                                                         \
  X(C, BIND, Valid, TAV::Getter<&Input::Func_Valid>)                                                   \
  X(C, BIND, CreateInput, TAV::Function<&Input::Func_CreateInput>)                                     \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<Input>>)
// clang-format on

struct Input : TAV::RecordType<Input> {
  // Equality: all six fields, Factor as a float. Stored: the three actions
  // by their names, Device and Player against 0, Factor against 1.
  GAME_RECORD(Input, GAME_INPUT_MEMBERS)

  // At least one of the three actions is set; Device, Player and Factor do
  // not count. Scripts read it as the read-only property Valid.
  bool Func_Valid() const {
    return m_KeyboardKey != Root::Enum_KeyboardKey::E_None || m_CursorAction != Enum_CursorAction::E_None ||
           m_GamepadAction != Enum_GamepadAction::E_None;
  }
  // The input the name gives (see above); a default input for a name that
  // none of the three tables holds. Never fails, logs nothing.
  static Input Func_CreateInput(const String& name);
};

}  // namespace Game
