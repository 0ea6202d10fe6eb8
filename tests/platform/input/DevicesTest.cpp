// The device rules and layouts, on the scripted backend.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/input/InputFixture.h"
#include "platform/input/FakeInput.h"

namespace {

using namespace platform::input;
namespace ui = platform::ui;

// Plays a scripted FakeInput against the device interface and checks which reads succeed and what
// they write. A device is made from the input system by id, given its data format and a
// cooperative level on a window, then acquired; only then does GetState fill a buffer. Foreground
// devices also depend on which window is active, so those tests move the activation with
// InjectActivation and Drain before they read. The two layout tests need no device and fix the
// byte layout and the resting values that the reads rely on.
class FakeDevices : public tavtest::InputFixture {
 protected:
  // The base call comes first because it makes mWindow, on which the tests set their levels. mFake
  // is a member, so it already exists when CreateInputSystem runs and the system made here takes
  // its input from it.
  void SetUp() override {
    InputFixture::SetUp();
    ASSERT_TRUE(CreateInputSystem(mSystem));
  }

  // Declared before mSystem, so it is constructed first and destroyed last: the system is released
  // while its script still exists.
  FakeInput mFake;
  std::shared_ptr<InputSystem> mSystem;
};

TEST(InputLayouts, FieldOffsetsAndSizesAreTheFixedOnes) {
  struct Case {
    const char* field;
    // In the rows about sizes, offset holds the size that was computed, so one comparison serves
    // both kinds of row.
    std::size_t offset, expected;
  };
  // The offsets follow from the parts. An axis group is six axes and two sliders of 4 bytes, 32 in
  // all; four hats end at 48, 128 one-byte buttons at 176, and three more groups begin at 176, 208
  // and 240 and end at 272. The mouse has three 4-byte axes and eight button bytes, 20 in all.
  const Case cases[] = {
      {"mouse x", offsetof(MouseState, x), 0},
      {"mouse y", offsetof(MouseState, y), 4},
      {"mouse z", offsetof(MouseState, z), 8},
      {"mouse buttons", offsetof(MouseState, buttons), 12},
      {"mouse size", sizeof(MouseState), 20},
      {"joystick x", offsetof(JoystickState, position.x), 0},
      {"joystick rz", offsetof(JoystickState, position.rz), 20},
      {"joystick sliders", offsetof(JoystickState, position.slider), 24},
      {"joystick hats", offsetof(JoystickState, hats), 32},
      {"joystick buttons", offsetof(JoystickState, buttons), 48},
      {"joystick velocity", offsetof(JoystickState, velocity), 176},
      {"joystick acceleration", offsetof(JoystickState, acceleration), 208},
      {"joystick force", offsetof(JoystickState, force), 240},
      {"joystick size", sizeof(JoystickState), 272},
      {"keyboard size", StateSize(DataFormat::Keyboard), 256},
      {"mouse format size", StateSize(DataFormat::Mouse), 20},
      {"joystick format size", StateSize(DataFormat::Joystick), 272},
  };
  for (const Case& c : cases) EXPECT_EQ(c.offset, c.expected) << c.field;
}

TEST(InputLayouts, AResultingJoystickHasItsAxesAtRestAndItsHatsCentred) {
  const JoystickState rest = RestingJoystick();
  for (int i = 0; i < kAxesPerGroup; ++i) {
    // Positions run from 0 to 65535, so rest is the middle, 32768, while the other three groups
    // rest at 0.
    EXPECT_EQ(AxisAt(rest.position, i), 32768) << i;
    EXPECT_EQ(AxisAt(rest.velocity, i), 0) << i;
    EXPECT_EQ(AxisAt(rest.acceleration, i), 0) << i;
    EXPECT_EQ(AxisAt(rest.force, i), 0) << i;
  }
  // Only the low 16 bits are compared, so a centred hat may hold anything in its upper half.
  for (std::uint32_t hat : rest.hats) EXPECT_EQ(hat & 0xFFFF, 0xFFFFu);
  for (std::uint8_t button : rest.buttons) EXPECT_EQ(button, 0);
  // Each field holds its own place counted from 1, so a swapped index in AxisAt shows up: index 5
  // must give rz, which is 6, and index 6 the first slider, which is 7.
  AxisGroup group{1, 2, 3, 4, 5, 6, {7, 8}};
  for (int i = 0; i < kAxesPerGroup; ++i) EXPECT_EQ(AxisAt(group, i), i + 1);
}

// Each device reads only its own format's size; every other size, another format and a missing buffer fail
// and leave the buffer alone.
TEST_F(FakeDevices, EachDeviceReadsOnlyItsOwnFormatAndSize) {
  // A controller has to be plugged in before CreateDevice, which fails for an id that is not
  // attached.
  mFake.PlugController("pad");
  struct Case {
    DeviceId id;
    DataFormat own;
  };
  const Case cases[] = {{DeviceId::SystemKeyboard(), DataFormat::Keyboard},
                        {DeviceId::SystemMouse(), DataFormat::Mouse},
                        {DeviceId::Controller("pad"), DataFormat::Joystick}};
  for (const Case& c : cases) {
    std::shared_ptr<Device> device;
    ASSERT_TRUE(mSystem->CreateDevice(c.id, device));
    // Sized for the joystick, the largest of the three formats, so that each size asked for below
    // fits. The 0xAB fill marks bytes that no read has written.
    std::vector<std::uint8_t> buffer(kJoystickStateSize, 0xAB);
    // Before a format is set nothing reads.
    EXPECT_FALSE(device->Acquire());
    EXPECT_FALSE(device->GetState(StateSize(c.own), buffer.data()));
    for (DataFormat format : {DataFormat::Keyboard, DataFormat::Mouse, DataFormat::Joystick}) {
      // Refused formats must not disturb the accepted one: the keyboard takes its own format
      // first, then refuses two others, and still reads 256 bytes below.
      EXPECT_EQ(device->SetDataFormat(format), format == c.own) << static_cast<int>(format);
    }
    // The background level keeps window activation out of this test, so a failed read can only
    // come from the format, size, buffer or acquisition.
    ASSERT_TRUE(device->SetCooperativeLevel(mWindow, CooperativeLevel::Background));
    // Not acquired yet.
    EXPECT_FALSE(device->GetState(StateSize(c.own), buffer.data()));
    ASSERT_TRUE(device->Acquire());
    EXPECT_TRUE(device->Poll());
    for (std::size_t size : {kKeyboardStateSize, kMouseStateSize, kJoystickStateSize, std::size_t{0}}) {
      // Filled afresh for each size, because the one read that succeeds overwrites the marks.
      std::fill(buffer.begin(), buffer.end(), 0xAB);
      const bool own = size == StateSize(c.own);
      EXPECT_EQ(device->GetState(size, buffer.data()), own) << size;
      if (!own) {
        EXPECT_EQ(buffer[0], 0xAB) << size;
      }
    }
    EXPECT_FALSE(device->GetState(StateSize(c.own), nullptr));
  }
}

// Foreground devices read only while the input window's top-level window is active; background ones always.
TEST_F(FakeDevices, ForegroundReadsFailWhileTheWindowIsNotActiveAndBackgroundReadsWork) {
  mFake.PlugController("pad");
  ui::WindowHandle child = MakeWindow(tavtest::window_test::kChild, {0, 0, 50, 50}, mWindow);
  // A second top-level window that can take the front from mWindow within the same program.
  ui::WindowHandle other = MakeWindow(ui::Style::Popup | ui::Style::Visible, {400, 100, 500, 200});
  // Making a visible top-level window can move the activation, so it is put back on mWindow before
  // Ready acquires the foreground devices.
  ui::InjectActivation(mWindow);
  Drain();
  for (const DeviceId& id : {DeviceId::SystemKeyboard(), DeviceId::SystemMouse(), DeviceId::Controller("pad")}) {
    auto foreground = Ready(*mSystem, id);
    auto background = Ready(*mSystem, id, CooperativeLevel::Background);
    // Set up by hand because Ready always puts the level on mWindow, and this device needs it on
    // the child window.
    std::shared_ptr<Device> ofChild;
    ASSERT_TRUE(mSystem->CreateDevice(id, ofChild));
    const DataFormat format = FormatFor(id);
    ASSERT_TRUE(ofChild->SetDataFormat(format));
    ASSERT_TRUE(ofChild->SetCooperativeLevel(child, CooperativeLevel::Foreground));
    ASSERT_TRUE(ofChild->Acquire());
    const std::size_t size = StateSize(format);
    std::vector<std::uint8_t> buffer(size);
    struct Step {
      ui::WindowHandle active;
      bool foregroundReads;
    };
    // The front goes from the input window to another window, then to none, and back. The return
    // shows that a lost device can be acquired again, not only that it fails.
    for (const Step& step : {Step{mWindow, true}, Step{other, false}, Step{ui::kNoWindow, false}, Step{mWindow, true}}) {
      ui::InjectActivation(step.active);
      Drain();
      // A foreground device loses its acquisition with the front and takes it again by Acquire.
      EXPECT_EQ(foreground->Acquire(), step.foregroundReads);
      EXPECT_EQ(ofChild->Acquire(), step.foregroundReads);
      EXPECT_EQ(foreground->Poll(), step.foregroundReads);
      EXPECT_EQ(foreground->GetState(size, buffer.data()), step.foregroundReads);
      EXPECT_EQ(ofChild->GetState(size, buffer.data()), step.foregroundReads);
      // This device is already acquired; acquiring it again still succeeds, whichever window is
      // active.
      EXPECT_TRUE(background->Acquire());
      EXPECT_TRUE(background->GetState(size, buffer.data()));
      EXPECT_EQ(IsWindowInFront(mWindow), step.foregroundReads);
      // A child window is never active itself, so its answer has to come from its top-level
      // window.
      EXPECT_EQ(IsWindowInFront(child), step.foregroundReads);
    }
    // A foreground device that is not acquired again after the window went back to front does not read.
    Deactivate();
    EXPECT_FALSE(foreground->GetState(size, buffer.data()));
    // This also leaves mWindow active for the next device in the loop, whose foreground Acquire in
    // Ready would fail otherwise.
    Activate();
    EXPECT_FALSE(foreground->GetState(size, buffer.data()));
  }
}

// The answer "in front" is kept between changes of the window tree: each
// change is seen by the very next read, after reads that found the window in
// front.
TEST_F(FakeDevices, ForegroundReadsFollowReparentingAndDestructionAtOnce) {
  ui::WindowHandle child = MakeWindow(tavtest::window_test::kChild, {0, 0, 50, 50}, mWindow);
  // Made without the Visible style; mWindow must stay active, since no step below injects an
  // activation.
  ui::WindowHandle other = MakeWindow(ui::Style::Popup, {400, 100, 500, 200});
  std::shared_ptr<Device> device;
  ASSERT_TRUE(mSystem->CreateDevice(DeviceId::SystemKeyboard(), device));
  ASSERT_TRUE(device->SetDataFormat(DataFormat::Keyboard));
  ASSERT_TRUE(device->SetCooperativeLevel(child, CooperativeLevel::Foreground));
  std::uint8_t keys[kKeyboardStateSize];
  struct Step {
    const char* what;
    ui::WindowHandle parent;
    bool reads;
  };
  // Each failing step follows one that read successfully, so an answer kept from before the
  // reparenting would show as a wrong success.
  for (const Step& step : {Step{"under the active window", mWindow, true}, Step{"under an inactive window", other, false},
                           Step{"back", mWindow, true}, Step{"message-only", ui::kMessageOnlyParent, false},
                           Step{"back again", mWindow, true}}) {
    ui::SetParent(child, step.parent);
    // Acquired anew in each step, because a foreground device that lost the front does not read
    // again until Acquire succeeds.
    EXPECT_EQ(device->Acquire(), step.reads) << step.what;
    EXPECT_EQ(device->GetState(sizeof keys, keys), step.reads) << step.what;
    EXPECT_EQ(IsWindowInFront(child), step.reads) << step.what;
  }
  // The last step left the child in front and the device acquired, so the failure below can only
  // come from the destruction.
  ui::DestroyWindow(child);
  EXPECT_FALSE(device->GetState(sizeof keys, keys));
  EXPECT_FALSE(IsWindowInFront(child));
}

TEST_F(FakeDevices, TheLevelNeedsAnExistingWindowAndAMessageOnlyWindowIsNeverInFront) {
  std::shared_ptr<Device> device;
  ASSERT_TRUE(mSystem->CreateDevice(DeviceId::SystemKeyboard(), device));
  ASSERT_TRUE(device->SetDataFormat(DataFormat::Keyboard));
  EXPECT_FALSE(device->SetCooperativeLevel(ui::kNoWindow, CooperativeLevel::Background));
  ui::WindowHandle gone = MakeWindow(ui::Style::Popup, {0, 0, 10, 10});
  ui::DestroyWindow(gone);
  // Even the background level, which ignores activation, refuses a window that no longer exists.
  EXPECT_FALSE(device->SetCooperativeLevel(gone, CooperativeLevel::Background));
  EXPECT_FALSE(IsWindowInFront(gone));
  ui::WindowHandle messageOnly = MakeWindow(0, {0, 0, 0, 0}, ui::kMessageOnlyParent);
  ASSERT_NE(messageOnly, ui::kNoWindow);
  EXPECT_FALSE(IsWindowInFront(messageOnly));
  // Being never in front is no obstacle to the level itself: a message-only window is accepted at
  // both levels, and only foreground acquiring and reading fail.
  EXPECT_TRUE(device->SetCooperativeLevel(messageOnly, CooperativeLevel::Background));
  std::uint8_t keys[kKeyboardStateSize];
  ASSERT_TRUE(device->Acquire());
  EXPECT_TRUE(device->GetState(sizeof keys, keys));
  ASSERT_TRUE(device->SetCooperativeLevel(messageOnly, CooperativeLevel::Foreground));
  EXPECT_FALSE(device->Acquire());
  EXPECT_FALSE(device->GetState(sizeof keys, keys));
}

TEST_F(FakeDevices, TheScriptGivesKeysMotionSummedUntilEachReadAndHeldButtons) {
  auto keyboard = Ready(*mSystem, DeviceId::SystemKeyboard());
  auto mouse = Ready(*mSystem, DeviceId::SystemMouse());
  // Made before any motion, and read only after the first mouse has read twice, to show that one
  // device's reads do not use up another's motion.
  auto secondMouse = Ready(*mSystem, DeviceId::SystemMouse());
  mFake.SetKey(0x1E, true);
  mFake.SetKey(0x9D, true);
  std::uint8_t keys[kKeyboardStateSize];
  ASSERT_TRUE(keyboard->GetState(sizeof keys, keys));
  // All 256 codes are checked, so a key that sets a neighbouring byte is caught too. A held key
  // reads 0x80, others 0.
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(keys[code], code == 0x1E || code == 0x9D ? 0x80 : 0) << code;
  }
  mFake.SetKey(0x1E, false);
  ASSERT_TRUE(keyboard->GetState(sizeof keys, keys));
  EXPECT_EQ(keys[0x1E], 0);
  EXPECT_EQ(keys[0x9D], 0x80);

  mFake.MoveMouse(3, -4);
  mFake.MoveMouse(10, 1, 120);
  mFake.SetMouseButton(1, true);
  MouseState state;
  ASSERT_TRUE(mouse->GetState(sizeof state, &state));
  // Both moves add up: 3 + 10 = 13 across, -4 + 1 = -3 down, and the wheel gets 120 from the
  // second move alone.
  EXPECT_EQ(state.x, 13);
  EXPECT_EQ(state.y, -3);
  EXPECT_EQ(state.z, 120);
  EXPECT_EQ(state.buttons[0], 0);
  EXPECT_EQ(state.buttons[1], 0x80);
  // The motion counts from each device's own previous read; the button stays held.
  ASSERT_TRUE(mouse->GetState(sizeof state, &state));
  EXPECT_EQ(state.x, 0);
  EXPECT_EQ(state.y, 0);
  EXPECT_EQ(state.z, 0);
  EXPECT_EQ(state.buttons[1], 0x80);
  ASSERT_TRUE(secondMouse->GetState(sizeof state, &state));
  EXPECT_EQ(state.x, 13);
  mFake.SetMouseButton(1, false);
  ASSERT_TRUE(mouse->GetState(sizeof state, &state));
  EXPECT_EQ(state.buttons[1], 0);
}

TEST_F(FakeDevices, ControllersAreListedInPlugOrderAndAnUnpluggedOneFailsItsReads) {
  JoystickState first = RestingJoystick();
  first.position.x = 65535;
  first.hats[0] = 9000;
  first.buttons[3] = 0x80;
  // Plugged in as b before a, so a list sorted by name would fail the comparison.
  mFake.PlugController("b-pad", first);
  mFake.PlugController("a-pad");
  std::vector<DeviceId> listed;
  ASSERT_TRUE(mSystem->ListControllers(listed));
  EXPECT_EQ(listed, (std::vector<DeviceId>{DeviceId::Controller("b-pad"), DeviceId::Controller("a-pad")}));
  auto b = Ready(*mSystem, listed[0]);
  auto a = Ready(*mSystem, listed[1]);
  JoystickState read;
  ASSERT_TRUE(b->GetState(sizeof read, &read));
  EXPECT_EQ(std::memcmp(&read, &first, sizeof read), 0);

  mFake.UnplugController("a-pad");
  EXPECT_FALSE(a->Poll());
  // Starts as a copy of a known state, so the comparison after the failed read proves that none of
  // its bytes were written.
  JoystickState kept = first;
  EXPECT_FALSE(a->GetState(sizeof kept, &kept));
  EXPECT_EQ(std::memcmp(&kept, &first, sizeof kept), 0);
  EXPECT_TRUE(b->Poll());
  // The vector still holds two entries from the first listing; ending with one shows that a
  // listing replaces the contents and does not append.
  ASSERT_TRUE(mSystem->ListControllers(listed));
  EXPECT_EQ(listed, (std::vector<DeviceId>{DeviceId::Controller("b-pad")}));
  std::shared_ptr<Device> none;
  EXPECT_FALSE(mSystem->CreateDevice(DeviceId::Controller("a-pad"), none));
  EXPECT_FALSE(mSystem->CreateDevice(DeviceId::Controller("never"), none));
  EXPECT_FALSE(mSystem->CreateDevice(DeviceId::Controller(""), none));
  EXPECT_EQ(none, nullptr);

  // Plugged in again it is listed in its place and needs a new device.
  mFake.PlugController("a-pad");
  ASSERT_TRUE(mSystem->ListControllers(listed));
  EXPECT_EQ(listed, (std::vector<DeviceId>{DeviceId::Controller("b-pad"), DeviceId::Controller("a-pad")}));
  // Plugging in the same id does not revive the old device; its reads keep failing, and only the
  // newly made one works.
  EXPECT_FALSE(a->GetState(sizeof read, &read));
  auto again = Ready(*mSystem, DeviceId::Controller("a-pad"));
  EXPECT_TRUE(again->GetState(sizeof read, &read));
  JoystickState moved = RestingJoystick();
  moved.position.y = 0;
  // A change of state reaches a device that is already acquired, with no new Acquire.
  mFake.SetControllerState("a-pad", moved);
  ASSERT_TRUE(again->GetState(sizeof read, &read));
  EXPECT_EQ(read.position.y, 0);
}

TEST_F(FakeDevices, EachScriptedFailureFailsItsStepOnly) {
  mFake.PlugController("pad");
  auto keyboard = Ready(*mSystem, DeviceId::SystemKeyboard());
  auto pad = Ready(*mSystem, DeviceId::Controller("pad"));
  std::uint8_t keys[kKeyboardStateSize];
  JoystickState state;

  mFake.FailReads(DeviceId::Controller("pad"), true);
  EXPECT_FALSE(pad->Poll());
  EXPECT_FALSE(pad->GetState(sizeof state, &state));
  EXPECT_TRUE(keyboard->GetState(sizeof keys, keys));
  mFake.FailReads(DeviceId::Controller("pad"), false);
  // Reads without a new Acquire, so a scripted read failure does not cost the device its
  // acquisition.
  EXPECT_TRUE(pad->GetState(sizeof state, &state));

  mFake.FailCreateDevice(DeviceId::SystemMouse(), true);
  std::shared_ptr<Device> mouse;
  EXPECT_FALSE(mSystem->CreateDevice(DeviceId::SystemMouse(), mouse));
  // The same variable takes a keyboard here, which shows that the scripted failure is tied to the
  // mouse's id and not to device creation as a whole.
  EXPECT_TRUE(mSystem->CreateDevice(DeviceId::SystemKeyboard(), mouse));

  // Seeded with one entry, so that a failed listing which cleared or extended the vector would be
  // noticed.
  std::vector<DeviceId> listed{DeviceId::SystemMouse()};
  mFake.FailListControllers(true);
  EXPECT_FALSE(mSystem->ListControllers(listed));
  EXPECT_EQ(listed.size(), 1u);

  mFake.FailCreateInputSystem(true);
  std::shared_ptr<InputSystem> system;
  EXPECT_FALSE(CreateInputSystem(system));
  EXPECT_EQ(system, nullptr);
}

// The one-step read of a frame answers, fills and leaves the acquisition as
// Acquire, Poll and GetState in turn do, through the front changing, failed
// reads, wrong sizes and a device without its format.
TEST_F(FakeDevices, TheOneStepReadActsAsAcquirePollAndGetStateInTurn) {
  mFake.PlugController("pad");
  const ui::WindowHandle other = MakeWindow(ui::Style::Popup | ui::Style::Visible, {400, 100, 500, 200});
  struct Step {
    ui::WindowHandle active;
    bool failReads;
    // When false, the read asks for one byte more than the format's size.
    bool ownSize;
  };
  const Step steps[] = {{mWindow, false, true}, {other, false, true}, {mWindow, true, true},
                        {mWindow, false, false}, {ui::kNoWindow, false, true}, {mWindow, false, true}};
  for (const DeviceId& id : {DeviceId::SystemKeyboard(), DeviceId::SystemMouse(), DeviceId::Controller("pad")}) {
    for (const CooperativeLevel level : {CooperativeLevel::Foreground, CooperativeLevel::Background}) {
      // The unformatted round leaves out SetDataFormat, so both ways of reading must fail alike on
      // a device that cannot be acquired.
      for (const bool formatted : {true, false}) {
        // `steps3` reads through the three calls, `once` through the one.
        std::shared_ptr<Device> steps3, once;
        ASSERT_TRUE(mSystem->CreateDevice(id, steps3));
        ASSERT_TRUE(mSystem->CreateDevice(id, once));
        for (const auto& device : {steps3, once}) {
          if (formatted) {
            ASSERT_TRUE(device->SetDataFormat(FormatFor(id)));
          }
          ASSERT_TRUE(device->SetCooperativeLevel(mWindow, level));
        }
        const std::size_t size = StateSize(FormatFor(id));
        for (const Step& step : steps) {
          ui::InjectActivation(step.active);
          Drain();
          mFake.FailReads(id, step.failReads);
          // Both devices of a pair get the same motion and must consume it at the same reads; if
          // one way of reading dropped or kept motion that the other did not, the sums would
          // differ.
          mFake.MoveMouse(3, -2, 120);
          mFake.SetKey(0x1E, step.active == mWindow);
          // The buffers have the joystick's size for each kind, and are compared whole, so bytes
          // written past a shorter format, or on a failed read, count as a difference.
          std::vector<std::uint8_t> a(kJoystickStateSize, 0xAB), b(kJoystickStateSize, 0xAB);
          const std::size_t asked = step.ownSize ? size : size + 1;
          // The answers of Acquire and Poll are ignored on purpose: the one-step read is held to
          // the answer of the final GetState.
          steps3->Acquire();
          steps3->Poll();
          const bool read = steps3->GetState(asked, a.data());
          EXPECT_EQ(once->AcquirePollAndGetState(asked, b.data()), read);
          EXPECT_EQ(a, b);
          // The acquisition is left alike: a plain read answers alike.
          mFake.FailReads(id, false);
          EXPECT_EQ(once->GetState(size, b.data()), steps3->GetState(size, a.data()));
          EXPECT_EQ(a, b);
        }
      }
    }
  }
}

// The devices made from a fake keep reading it after it is gone; the next input object is the system's.
TEST_F(FakeDevices, DevicesOutliveTheirFake) {
  std::shared_ptr<Device> keyboard;
  {
    // Made while the fixture's mFake still exists. Key 0x10 is pressed only here, so reading it as
    // held proves that the new system took the newer fake.
    FakeInput inner;
    inner.SetKey(0x10, true);
    std::shared_ptr<InputSystem> system;
    ASSERT_TRUE(CreateInputSystem(system));
    keyboard = Ready(*system, DeviceId::SystemKeyboard());
  }
  // The inner fake and its system are gone by now; the device alone keeps what it needs, including
  // its acquisition.
  std::uint8_t keys[kKeyboardStateSize];
  ASSERT_TRUE(keyboard->GetState(sizeof keys, keys));
  EXPECT_EQ(keys[0x10], 0x80);
}

}  // namespace
