// The Linux event devices: the conversions of axes and hats, and the listing,
// which takes only game controllers. No controller is attached here, so
// the listing is checked on folders of files that are none.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <initializer_list>

#include "platform/input/Devices.h"
#include "platform/input/EventDevices.h"

// The kernel's names of the event codes.
#include <linux/input-event-codes.h>

namespace {

using namespace platform::input;
namespace fs = std::filesystem;

TEST(EventDevices, AxesScaleFromTheirRangeToTheFullRangeWithTheMiddleAtRest) {
  struct Case {
    int value, minimum, maximum;
    std::int32_t expected;
  };
  const Case cases[] = {
      {-32768, -32768, 32767, 0},  {0, -32768, 32767, 32768},  {32767, -32768, 32767, 65535},
      {0, 0, 255, 0},              {255, 0, 255, 65535},       {0, -127, 127, 32768},
      {-127, -127, 127, 0},        {127, -127, 127, 65535},    {512, 0, 1023, 32800},
      {9999, 0, 255, 65535},       {-5, 0, 255, 0},            {3, 4, 4, 32768},
      {3, 10, 0, 32768},           {INT32_MAX, INT32_MIN, INT32_MAX, 65535},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(detail::ScaleAxis(c.value, c.minimum, c.maximum), c.expected)
        << c.value << " in " << c.minimum << ".." << c.maximum;
  }
}

TEST(EventDevices, HatsBecomeHundredthsOfADegreeClockwiseFromUp) {
  struct Case {
    int x, y;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {0, 0, kHatCentred}, {0, -1, 0},      {1, -1, 4500},  {1, 0, 9000},      {1, 1, 13500},
      {0, 1, 18000},       {-1, 1, 22500},  {-1, 0, 27000}, {-1, -1, 31500},   {0, -200, 0},
      {100, 0, 9000},
  };
  for (const Case& c : cases) EXPECT_EQ(detail::HatAngle(c.x, c.y), c.expected) << c.x << ", " << c.y;
}

// A device with these axes (range -32768 to 32767, hats -1 to 1) and buttons.
detail::EventCapabilities Capabilities(std::initializer_list<unsigned> axes, std::initializer_list<unsigned> keys) {
  detail::EventCapabilities device;
  for (unsigned code : axes) {
    device.axes[code] = true;
    const bool hat = code >= ABS_HAT0X && code <= ABS_HAT3Y;
    device.minimum[code] = hat ? -1 : -32768;
    device.maximum[code] = hat ? 1 : 32767;
  }
  for (unsigned code : keys) device.keys[code] = true;
  return device;
}

TEST(EventDevices, GameControllersHaveXAndYAndAJoystickOrGamepadButton) {
  struct Case {
    const char* name;
    detail::EventCapabilities device;
    bool controller;
  };
  const Case cases[] = {
      {"gamepad", Capabilities({ABS_X, ABS_Y, ABS_RX, ABS_RY}, {BTN_SOUTH, BTN_EAST}), true},
      {"joystick", Capabilities({ABS_X, ABS_Y, ABS_THROTTLE}, {BTN_TRIGGER}), true},
      {"wheel with trigger-happy buttons only", Capabilities({ABS_X, ABS_Y}, {BTN_TRIGGER_HAPPY1}), false},
      {"mouse", Capabilities({}, {BTN_LEFT, BTN_RIGHT}), false},
      {"touchpad", Capabilities({ABS_X, ABS_Y}, {BTN_TOUCH, BTN_TOOL_FINGER, BTN_LEFT}), false},
      {"tablet", Capabilities({ABS_X, ABS_Y, ABS_PRESSURE}, {BTN_TOOL_PEN, BTN_STYLUS}), false},
      {"keyboard", Capabilities({}, {KEY_A, KEY_ENTER}), false},
      {"buttons without axes", Capabilities({}, {BTN_SOUTH}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(detail::IsGameController(c.device), c.controller) << c.name;
}

// Axes, sliders, hats and buttons go to their places; what the device lacks reads at rest.
TEST(EventDevices, AControllersKeysAndAxesGoToTheirPlacesInTheState) {
  const detail::ControllerMap map(Capabilities({ABS_X, ABS_Y, ABS_RZ, ABS_BRAKE, ABS_GAS, ABS_RUDDER, ABS_HAT0X, ABS_HAT0Y,
                                          ABS_HAT2Y},
                                         {BTN_SOUTH, BTN_EAST, BTN_TRIGGER, BTN_THUMBL, BTN_TRIGGER_HAPPY1, BTN_0}));
  detail::EventKeys down;
  detail::EventAxisValues values{};
  down[BTN_EAST] = down[BTN_TRIGGER_HAPPY1] = down[BTN_0] = true;
  values[ABS_X] = -32768;
  values[ABS_Y] = 32767;
  values[ABS_RZ] = 0;
  values[ABS_RUDDER] = 32767;
  values[ABS_GAS] = -32768;
  values[ABS_BRAKE] = 0;
  values[ABS_HAT0X] = 1;
  values[ABS_HAT0Y] = -1;
  values[ABS_HAT2Y] = 1;
  const JoystickState state = map.Map(down, values);
  const AxisGroup positions{0, 65535, 32768, 32768, 32768, 32768, {65535, 0}};  // rudder, then gas: the first two
  for (int i = 0; i < kAxesPerGroup; ++i) EXPECT_EQ(AxisAt(state.position, i), AxisAt(positions, i)) << i;
  EXPECT_EQ(state.hats[0], 4500u);
  EXPECT_EQ(state.hats[1], kHatCentred);
  EXPECT_EQ(state.hats[2], 18000u);
  EXPECT_EQ(state.hats[3], kHatCentred);
  // Buttons from BTN_JOYSTICK up in code order (trigger, south, east, left thumb, trigger-happy 1), then BTN_0.
  const std::uint8_t buttons[6] = {0, 0, 0x80, 0, 0x80, 0x80};
  for (int i = 0; i < 128; ++i) EXPECT_EQ(state.buttons[i], i < 6 ? buttons[i] : 0) << i;
  for (int i = 0; i < kAxesPerGroup; ++i) {
    EXPECT_EQ(AxisAt(state.velocity, i), 0);
    EXPECT_EQ(AxisAt(state.acceleration, i), 0);
    EXPECT_EQ(AxisAt(state.force, i), 0);
  }
  // It reads only the axes it maps: ABS_BRAKE is the third slider-like control.
  std::vector<unsigned> read = map.AxesRead();
  std::ranges::sort(read);
  EXPECT_EQ(read, (std::vector<unsigned>{ABS_X, ABS_Y, ABS_RZ, ABS_RUDDER, ABS_GAS, ABS_HAT0X, ABS_HAT0Y, ABS_HAT2Y}));
}

TEST(EventDevices, OnlyTheFirst128ButtonsAreRead) {
  detail::EventCapabilities device = Capabilities({ABS_X, ABS_Y}, {});
  for (unsigned code = BTN_JOYSTICK; code < BTN_JOYSTICK + 200; ++code) device.keys[code] = true;
  detail::EventKeys down;
  down[BTN_JOYSTICK + 127] = down[BTN_JOYSTICK + 128] = true;
  const JoystickState state = detail::ControllerMap(device).Map(down, {});
  EXPECT_EQ(state.buttons[127], 0x80);
  EXPECT_EQ(std::count(std::begin(state.buttons), std::end(state.buttons), 0x80), 1);
}

// Only game controllers are listed: ordinary files, character devices that answer no event request and names
// that are not event devices are passed over; a missing folder lists none.
TEST(EventDevices, TheListingPassesOverWhatIsNoGameController) {
  const fs::path folder = fs::path(::testing::TempDir()) / "tav-event-devices";
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::ofstream(folder / "event0") << "not a device";
  std::ofstream(folder / "js0") << "not a device";
  fs::create_symlink("/dev/null", folder / "event1");
  fs::create_symlink("/dev/zero", folder / "event02x");
  EXPECT_EQ(detail::ListEventControllers(folder.string()), std::vector<std::string>{});
  EXPECT_EQ(detail::ListEventControllers((folder / "missing").string()), std::vector<std::string>{});
  EXPECT_EQ(detail::OpenEventController((folder / "event1").string()), nullptr);
  EXPECT_EQ(detail::OpenEventController((folder / "event0").string()), nullptr);
  EXPECT_EQ(detail::OpenEventController((folder / "missing").string()), nullptr);
  fs::remove_all(folder);
}

// The system's input object makes no controller of what is none.
TEST(EventDevices, TheSystemMakesNoControllerOfAFileThatIsNone) {
  std::shared_ptr<InputSystem> system;
  ASSERT_TRUE(CreateInputSystem(system));
  std::shared_ptr<Device> device;
  EXPECT_FALSE(system->CreateDevice(DeviceId::Controller("/dev/null"), device));
  EXPECT_FALSE(system->CreateDevice(DeviceId::Controller("/nonexistent/event0"), device));
  EXPECT_EQ(device, nullptr);
  std::vector<DeviceId> controllers;
  EXPECT_TRUE(system->ListControllers(controllers));
}

}  // namespace
