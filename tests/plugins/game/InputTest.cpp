// Input bindings: names made into inputs, validity and equality, the stored
// form by names, the two enumerations' layout against their description,
// and the sampling of synthetic device states.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameAPIFixture.h"
#include "base/serial/SerialXML.h"
#include "kit/LogCapture.h"
#include "model/api/APINode.h"
#include "plugins/game/input/Input.h"
#include "plugins/game/input/Sampling.h"
#include "plugins/game/keybinds/Keybind.h"

namespace tavtest {
namespace {

namespace input = platform::input;
using Game::Enum_CursorAction;
using Game::Enum_GamepadAction;
using Game::Input;
using Game::InputAccumulator;
using Key = Root::Enum_KeyboardKey;
using TAV::StrongPtr;

using GameInputs = GameAPI;

// Only the key is set; device 0, player 0 and factor 1 stay at the defaults, so two inputs made
// from the same key compare equal.
Input KeyInput(Key key) {
  Input in;
  in.m_KeyboardKey = key;
  return in;
}

// Each table claims a name by its form: a key is named bare, a cursor action needs the Cursor
// prefix and a gamepad action the Gamepad prefix, in any letter case. That is why the bare Button2
// and XN give nothing. An unmatched name still returns an input, an invalid one, and None ends the
// same way.
TEST_F(GameInputs, NamesMakeInputsThroughTheKeyboardCursorAndGamepadTables) {
  const struct {
    const char* name;
    Key key;
    Enum_CursorAction cursor;
    Enum_GamepadAction pad;
    bool valid;
  } cases[] = {
      {"Space", Key::E_Space, Enum_CursorAction::E_None, Enum_GamepadAction::E_None, true},
      {"SPACE", Key::E_Space, Enum_CursorAction::E_None, Enum_GamepadAction::E_None, true},
      {"space", Key::E_Space, Enum_CursorAction::E_None, Enum_GamepadAction::E_None, true},
      {"CursorButton2", Key::E_None, Enum_CursorAction::E_Button2, Enum_GamepadAction::E_None, true},
      {"Button2", Key::E_None, Enum_CursorAction::E_None, Enum_GamepadAction::E_None, false},
      {"GamepadXN", Key::E_None, Enum_CursorAction::E_None, Enum_GamepadAction::E_XN, true},
      {"XN", Key::E_None, Enum_CursorAction::E_None, Enum_GamepadAction::E_None, false},
      {"GamepadPOV1YN", Key::E_None, Enum_CursorAction::E_None, Enum_GamepadAction::E_POV1YN, true},
      {"gamepadbutton128", Key::E_None, Enum_CursorAction::E_None, Enum_GamepadAction::E_Button128, true},
      {"None", Key::E_None, Enum_CursorAction::E_None, Enum_GamepadAction::E_None, false},
      {"", Key::E_None, Enum_CursorAction::E_None, Enum_GamepadAction::E_None, false},
  };
  // Opened before the loop so that it covers the unmatched and empty names too; the check at the
  // end then proves that they fail silently.
  LogCapture log;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Input in = Input::Func_CreateInput(c.name);
    EXPECT_EQ(in.m_KeyboardKey, c.key);
    EXPECT_EQ(in.m_CursorAction, c.cursor);
    EXPECT_EQ(in.m_GamepadAction, c.pad);
    EXPECT_EQ(in.Func_Valid(), c.valid);
    // The rest is always the default.
    EXPECT_EQ(in.m_Device, 0);
    EXPECT_EQ(in.m_Player, 0);
    EXPECT_EQ(in.m_Factor, 1.f);
  }
  // The numbers behind the names are pinned as well, because scripts and the sampling tests use
  // these enumerations as plain integers.
  EXPECT_EQ(static_cast<int>(Input::Func_CreateInput("CursorButton2").m_CursorAction), 8);
  EXPECT_EQ(static_cast<int>(Input::Func_CreateInput("GamepadXN").m_GamepadAction), 2);
  EXPECT_EQ(static_cast<int>(Input::Func_CreateInput("GamepadPOV1YN").m_GamepadAction), 20);
  EXPECT_TRUE(log.Messages().empty());
}

TEST_F(GameInputs, OnlyAnActionMakesAnInputValidAndEveryFieldCountsForEquality) {
  // Device, factor and player are each changed alone. They only qualify an action, so without a
  // key, cursor or gamepad action the input stays invalid.
  Input device;
  device.m_Device = 3;
  Input factor;
  factor.m_Factor = 0.5f;
  Input player;
  player.m_Player = 2;
  EXPECT_FALSE(device.Func_Valid());
  EXPECT_FALSE(factor.Func_Valid());
  EXPECT_FALSE(player.Func_Valid());
  Input half = KeyInput(Key::E_A), whole = KeyInput(Key::E_A);
  half.m_Factor = 0.5f;
  EXPECT_TRUE(whole.Func_Valid());
  EXPECT_FALSE(half == whole);
  EXPECT_TRUE(half != whole);
  half.m_Factor = 1.f;
  EXPECT_TRUE(half == whole);
  // Scripts read validity as a read-only property with its branch node.
  EXPECT_TRUE(Node("Game.Input.Valid"));
  EXPECT_TRUE(Node("Game.Input._Branch_Valid"));
}

TEST_F(GameInputs, InputsAreStoredByTheirNamesAndReadBack) {
  StrongPtr<Game::Keybind> keybind = Game::Keybind::Func__New();
  Input in = Input::Func_CreateInput("GamepadPOV1YN");
  // One input can carry a key, a cursor action and a gamepad action at once; filling all three,
  // and every other field with a non-default value, makes a field lost in storage show up in the
  // comparison.
  in.m_KeyboardKey = Key::E_Space;
  in.m_CursorAction = Enum_CursorAction::E_Button2;
  in.m_Device = 1;
  in.m_Player = 3;
  // A half has an exact binary form, so the strict equality after the trip through text is not
  // upset by rounding.
  in.m_Factor = -0.5f;
  keybind->m_Inputs.push_back(in);
  // A wholly default input follows, to show that fields left at their defaults come back as
  // defaults and that the element itself is not dropped.
  keybind->m_Inputs.push_back(Input());
  TAV::SerialXMLWrite xml;
  StrongPtr<TAV::Abstract> object = keybind;
  xml.SerializeDynamic("Object", object);
  const String text = xml.GetText();
  // The quotes are part of the search, so the whole stored value must match: it is the
  // enumeration's own name, Button2, and not the prefixed CursorButton2 that creating an input by
  // name expects.
  for (const char* stored : {"\"Space\"", "\"Button2\"", "\"POV1YN\""}) EXPECT_NE(text.find(stored), String::npos) << text;
  TAV::SerialXMLRead reader;
  reader.Parse(text);
  StrongPtr<TAV::Abstract> read;
  reader.SerializeDynamic("Object", read);
  // Reading yields only a pointer to the base class, so the cast also checks that the object was
  // recreated as a keybind.
  const StrongPtr<Game::Keybind> back = TAV::DynamicCast<Game::Keybind>(read);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->m_Inputs.size(), 2);
  EXPECT_TRUE(back->m_Inputs[0] == in);
  EXPECT_TRUE(back->m_Inputs[1] == Input());
}

// The enumerations' values, and their description holds the names their
// groups make, in the same order.
TEST_F(GameInputs, TheEnumerationsFollowTheirLayoutAndTheDescriptionHoldsTheirNames) {
  // The entries sit at the edges of the groups, where an inserted or missing member would shift
  // the values. Hats end at 32, velocity starts at 33, and button n has the value 80 + n, so
  // button 128 is 208.
  const struct {
    Enum_GamepadAction action;
    int value;
  } pads[] = {
      {Enum_GamepadAction::E_Slider2N, 16}, {Enum_GamepadAction::E_POV4YN, 32},  {Enum_GamepadAction::E_VXP, 33},
      {Enum_GamepadAction::E_FSlider2N, 80}, {Enum_GamepadAction::E_Button1, 81}, {Enum_GamepadAction::E_Button128, 208},
  };
  for (const auto& p : pads) EXPECT_EQ(static_cast<int>(p.action), p.value) << Game::EnumNames_GamepadAction[p.value];
  // One more than the highest value, since None takes index 0: 208 + 1 here, and 14 + 1 for the
  // cursor.
  EXPECT_EQ(Game::EnumNames_GamepadAction.size(), 209);
  EXPECT_EQ(Game::EnumNames_CursorAction.size(), 15);
  EXPECT_EQ(static_cast<int>(Enum_CursorAction::E_Button8), 14);
  const struct {
    const char* node;
    const TAV::StringArray& names;
  } enums[] = {{"Game.CursorAction", Game::EnumNames_CursorAction},
               {"Game.GamepadAction", Game::EnumNames_GamepadAction}};
  for (const auto& e : enums) {
    const NodePtr node = Node(e.node);
    ASSERT_TRUE(node);
    // Both lists become plain strings in their own order, so a missing, extra, renamed or swapped
    // constant makes the comparison fail.
    std::vector<std::string> described, made;
    for (const NodePtr& constant : node->Get_Children()) described.push_back(constant->m_Name);
    for (const String& name : e.names) made.push_back(name);
    EXPECT_EQ(described, made) << e.node;
  }
}

// What one input contributes: the accumulator's extremes and whether it
// saw its control.
struct Reading {
  // Negative contributions go to the minimum and positive ones to the maximum, with the other left
  // at 0. A control at rest therefore reads 0, 0 and only the seen flag tells it from a control
  // that does not exist.
  float minimum, maximum;
  bool seen;
};

class GameSampling : public GameInputs {
 protected:
  void SetUp() override {
    GameInputs::SetUp();
    // Two gamepads make devices 0 and 1 present and device 2 the first missing one; the validity
    // flags below must match them in number.
    mPads.assign(2, input::RestingJoystick());
    mValid = {true, true};
    // The states point at the fixture's own members, so a test changes the mouse, keyboard or
    // gamepads in place and the next sample sees it without another setup.
    mStates.keyboard = mKeyboard;
    mStates.mouse = &mMouse;
    mStates.gamepads = &mPads;
    mStates.validGamepads = &mValid;
  }
  // What the input reads; the evaluation's compiled form of it, where it
  // has one, reads exactly the same.
  Reading Sample(const Input& in) {
    InputAccumulator accumulator;
    Game::SampleInput(in, mStates, accumulator);
    TAV::Array<Input> inputs;
    inputs.push_back(in);
    Game::SamplingPlan plan;
    plan.Compile(inputs);
    const Game::SamplingSources sources(mStates);
    // The plan is compared only when it compiled to the one-player mode and the sources are exact.
    // For other inputs this step is skipped without a message, and only the direct reading is
    // tested.
    if (plan.mode == Game::SamplingPlan::Mode::OnePlayer && sources.exact) {
      InputAccumulator planned;
      Game::SamplePlan(plan, sources, planned);
      // Compared without tolerance: both ways must produce identical floats, not merely close
      // ones.
      EXPECT_EQ(planned.minimum, accumulator.minimum);
      EXPECT_EQ(planned.maximum, accumulator.maximum);
      EXPECT_EQ(planned.seen, accumulator.seen);
    }
    return {accumulator.minimum, accumulator.maximum, accumulator.seen};
  }
  static Input Mouse(Enum_CursorAction action, float factor = 1.f) {
    Input in;
    in.m_CursorAction = action;
    in.m_Factor = factor;
    return in;
  }
  static Input Pad(Enum_GamepadAction action, int device = 0, float factor = 1.f) {
    Input in;
    in.m_GamepadAction = action;
    in.m_Device = device;
    in.m_Factor = factor;
    return in;
  }

  // One byte per scan code, indexed by the code itself; zero is released and 0x80 is pressed.
  uint8_t mKeyboard[256] = {};
  input::MouseState mMouse;
  std::vector<input::JoystickState> mPads;
  TAV::Array<bool> mValid;
  Game::DeviceStates mStates;
};

// Mouse movement is not normalised: the raw count is multiplied by the factor, so 10 at a factor
// of 0.5 gives 5. Movement against the action's direction gives 0 but still counts as seen.
TEST_F(GameSampling, MouseAxesReadByDirectionWithTheirFactor) {
  const struct {
    const char* what;
    Input in;
    int32_t x;
    Reading expected;
  } cases[] = {
      {"XP half of 10", Mouse(Enum_CursorAction::E_XP, 0.5f), 10, {0.f, 5.f, true}},
      {"XP of -10", Mouse(Enum_CursorAction::E_XP, 0.5f), -10, {0.f, 0.f, true}},
      {"XN of -10", Mouse(Enum_CursorAction::E_XN), -10, {-10.f, 0.f, true}},
      {"YP reads y only", Mouse(Enum_CursorAction::E_YP), 10, {0.f, 0.f, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Only x moves, so y stays 0 and the YP row would expose a reading taken from the wrong axis.
    mMouse.x = c.x;
    const Reading r = Sample(c.in);
    EXPECT_FLOAT_EQ(r.minimum, c.expected.minimum);
    EXPECT_FLOAT_EQ(r.maximum, c.expected.maximum);
    EXPECT_EQ(r.seen, c.expected.seen);
  }
  mMouse.z = -3;
  EXPECT_FLOAT_EQ(Sample(Mouse(Enum_CursorAction::E_ZN)).minimum, -3.f);
}

TEST_F(GameSampling, GamepadAxesHatsAndButtons) {
  const struct {
    const char* what;
    // Axes run from 0 to 65535 with rest at 32768, so 0 gives (0 - 32768) / 32768 = -1. The value
    // 33000 is 232 off rest, about 0.007, and the dead zone turns it into 0.
    int32_t axisX;
    // Hats give hundredths of a degree clockwise from up: 4500 is 45 degrees, contributing 0.7071
    // to both XP and YP, and 18000 is straight down. A low word of 0xFFFF means centred whatever
    // the high word holds.
    uint32_t hat;
    Input in;
    Reading expected;
  } cases[] = {
      {"axis at rest", 32768, input::kHatCentred, Pad(Enum_GamepadAction::E_XP), {0.f, 0.f, true}},
      {"axis in the dead zone", 33000, input::kHatCentred, Pad(Enum_GamepadAction::E_XP), {0.f, 0.f, true}},
      {"axis full left", 0, input::kHatCentred, Pad(Enum_GamepadAction::E_XN), {-1.f, 0.f, true}},
      {"axis left read as P", 0, input::kHatCentred, Pad(Enum_GamepadAction::E_XP), {0.f, 0.f, true}},
      {"centred hat XP", 32768, 0xFFFFFFFF, Pad(Enum_GamepadAction::E_POV1XP), {0.f, 0.f, true}},
      {"centred low word YN", 32768, 0x1234FFFF, Pad(Enum_GamepadAction::E_POV1YN), {0.f, 0.f, true}},
      {"hat up-right XP", 32768, 4500, Pad(Enum_GamepadAction::E_POV1XP), {0.f, 0.70710677f, true}},
      {"hat up-right YP", 32768, 4500, Pad(Enum_GamepadAction::E_POV1YP), {0.f, 0.70710677f, true}},
      {"hat up-right XN", 32768, 4500, Pad(Enum_GamepadAction::E_POV1XN), {0.f, 0.f, true}},
      {"hat down YN", 32768, 18000, Pad(Enum_GamepadAction::E_POV1YN), {-1.f, 0.f, true}},
      {"second gamepad of two", 0, input::kHatCentred, Pad(Enum_GamepadAction::E_XN, 1), {0.f, 0.f, true}},
      {"third gamepad of two", 0, input::kHatCentred, Pad(Enum_GamepadAction::E_XN, 2), {0.f, 0.f, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the first gamepad changes; the second stays at rest, so its row would read -1 instead
    // of 0 if the device index were ignored.
    mPads[0].position.x = c.axisX;
    mPads[0].hats[0] = c.hat;
    const Reading r = Sample(c.in);
    EXPECT_NEAR(r.minimum, c.expected.minimum, 1e-4);
    EXPECT_NEAR(r.maximum, c.expected.maximum, 1e-4);
    EXPECT_EQ(r.seen, c.expected.seen);
  }
  // Every hat action of a centred hat reads nothing.
  for (int action = 17; action <= 32; ++action) {
    // Hat actions come four to a hat: 17 to 20 belong to hat 0 and 29 to 32 to hat 3, as (29 - 17)
    // / 4 = 3.
    mPads[0].hats[(action - 17) / 4] = 0xFFFF;
    const Reading r = Sample(Pad(static_cast<Enum_GamepadAction>(action)));
    EXPECT_TRUE(r.seen && r.minimum == 0.f && r.maximum == 0.f) << action;
  }
  // The velocity group reads its own axes.
  mPads[0].velocity.rz = 65535;
  // The top of the range falls just short of 1: (65535 - 32768) / 32768 = 0.99997. The tolerance
  // is tight enough to reject a full 1, and the position axis still at rest would give 0.
  EXPECT_NEAR(Sample(Pad(Enum_GamepadAction::E_VRZP)).maximum, 0.99997f, 1e-5);
}

TEST_F(GameSampling, PressedButtonsContributeTheirFactor) {
  // Button arrays count from 0 while the names count from 1, so index 1 is Button2 and index 127
  // is Button128.
  mMouse.buttons[1] = 0x80;
  mPads[1].buttons[127] = 0x80;
  mKeyboard[0x39] = 0x80;
  // A pressed button counts as 1 times its factor, so a factor of -2 lands in the minimum. A
  // released key is seen with 0, whereas a key without a scan code is not seen at all.
  const struct {
    const char* what;
    Input in;
    Reading expected;
  } cases[] = {
      {"mouse button 2 pressed", Mouse(Enum_CursorAction::E_Button2, -2.f), {-2.f, 0.f, true}},
      {"mouse button 1 released", Mouse(Enum_CursorAction::E_Button1, 2.f), {0.f, 0.f, true}},
      {"gamepad button 128 pressed", Pad(Enum_GamepadAction::E_Button128, 1, 0.25f), {0.f, 0.25f, true}},
      {"space pressed", KeyInput(Key::E_Space), {0.f, 1.f, true}},
      {"A released", KeyInput(Key::E_A), {0.f, 0.f, true}},
      {"F16 has no scan code", KeyInput(Key::E_F16), {0.f, 0.f, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Reading r = Sample(c.in);
    EXPECT_FLOAT_EQ(r.minimum, c.expected.minimum);
    EXPECT_FLOAT_EQ(r.maximum, c.expected.maximum);
    EXPECT_EQ(r.seen, c.expected.seen);
  }
}

TEST_F(GameSampling, ANegativeDeviceIsReportedByTheArrayAndReadsNothing) {
  LogCapture log;
  const Reading r = Sample(Pad(Enum_GamepadAction::E_XN, -1));
  EXPECT_FALSE(r.seen);
  // The count covers the whole Sample call, compiling the plan included, so the bad index must be
  // reported exactly once. The assertion also guards the access to the first message below.
  ASSERT_EQ(log.Messages().size(), 1u);
  EXPECT_NE(log.Messages()[0].find("array index"), std::string::npos) << log.Messages()[0];
}

TEST_F(GameSampling, ScanCodesFollowTheKeyboardTable) {
  const struct {
    Key key;
    // Extended keys carry 0x80 on top of the base code, as in 0x48 + 0x80 = 0xC8 for Up. The
    // side-neutral Shift takes the left key's code, and 0 stands for no code, which sampling
    // treats as an absent control.
    int code;
  } cases[] = {{Key::E_A, 0x1E}, {Key::E_Up, 0xC8}, {Key::E_RightControl, 0x9D}, {Key::E_F16, 0},
               {Key::E_Shift, 0x2A}, {Key::E_Kana, 0x70}, {Key::E_Eisu, 0}, {Key::E_Numpad9, 0x49}};
  for (const auto& c : cases) EXPECT_EQ(Game::ScanCodeOf(c.key), c.code) << Root::EnumNames_KeyboardKey[static_cast<int>(c.key)];
}

}  // namespace
}  // namespace tavtest
