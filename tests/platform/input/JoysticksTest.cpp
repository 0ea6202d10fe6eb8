// Game controllers through SDL's joystick API: the conversions of axes and
// hats and where a controller's values go in the state, then SDL's virtual
// controllers read through the system's backend (this machine kind has no
// controller devices).
#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/input/InputFixture.h"
#include "platform/input/Joysticks.h"

namespace {

using namespace platform::input;

TEST(JoystickConversions, AxesRunFrom0To65535WithTheRestAt32768) {
  struct Case {
    std::int16_t value;
    std::int32_t expected;
  };
  const Case cases[] = {{-32768, 0}, {-16384, 16384}, {-1, 32767},   {0, 32768},
                        {1, 32769},  {16383, 49151},  {32767, 65535}};
  for (const Case& c : cases) EXPECT_EQ(detail::AxisFromSdl(c.value), c.expected) << c.value;
}

TEST(JoystickConversions, HatsBecomeHundredthsOfADegreeClockwiseFromUp) {
  struct Case {
    std::uint8_t bits;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {SDL_HAT_CENTERED, kHatCentred},
      {SDL_HAT_UP, 0},
      {SDL_HAT_RIGHTUP, 4500},
      {SDL_HAT_RIGHT, 9000},
      {SDL_HAT_RIGHTDOWN, 13500},
      {SDL_HAT_DOWN, 18000},
      {SDL_HAT_LEFTDOWN, 22500},
      {SDL_HAT_LEFT, 27000},
      {SDL_HAT_LEFTUP, 31500},
      // Opposite directions cancel; bits above the four directions mean nothing.
      {SDL_HAT_UP | SDL_HAT_DOWN, kHatCentred},
      {SDL_HAT_LEFT | SDL_HAT_RIGHT, kHatCentred},
      {SDL_HAT_UP | SDL_HAT_DOWN | SDL_HAT_LEFT, 27000},
      {0x0F, kHatCentred},
      {0x10, kHatCentred},
      {0x10 | SDL_HAT_UP, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(detail::HatFromSdl(c.bits), c.expected) << int{c.bits};
}

// Axis i goes to position i, hat i to hat i, button i to button i; a device's missing parts read at rest.
TEST(JoystickConversions, AReadingGoesToItsPlacesAndWhatADeviceLacksReadsAtRest) {
  const JoystickState rest = RestingJoystick();
  const JoystickState empty = detail::MapReading({});
  EXPECT_EQ(std::memcmp(&empty, &rest, sizeof rest), 0);

  detail::JoystickReading reading;
  const std::int16_t axes[kAxesPerGroup] = {-32768, 32767, -16384, 16383, -1, 1, 100, -100};
  std::copy(std::begin(axes), std::end(axes), reading.axes);
  reading.hats[1] = SDL_HAT_RIGHTDOWN;
  reading.hats[3] = SDL_HAT_UP;
  reading.buttons[0] = reading.buttons[5] = reading.buttons[127] = true;
  const JoystickState state = detail::MapReading(reading);
  const AxisGroup positions{0, 65535, 16384, 49151, 32767, 32769, {32868, 32668}};
  for (int i = 0; i < kAxesPerGroup; ++i) {
    EXPECT_EQ(AxisAt(state.position, i), AxisAt(positions, i)) << i;
    EXPECT_EQ(AxisAt(state.velocity, i), 0) << i;
    EXPECT_EQ(AxisAt(state.acceleration, i), 0) << i;
    EXPECT_EQ(AxisAt(state.force, i), 0) << i;
  }
  const std::uint32_t hats[4] = {kHatCentred, 13500, kHatCentred, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(state.hats[i], hats[i]) << i;
  for (int i = 0; i < 128; ++i) EXPECT_EQ(state.buttons[i], i == 0 || i == 5 || i == 127 ? kDown : 0) << i;
}

// A state of marker bytes, to see that a failed read leaves it as it was.
JoystickState Marked() {
  JoystickState state;
  std::memset(static_cast<void*>(&state), 0xAB, sizeof state);
  return state;
}

// One of SDL's virtual controllers: attached while it lives (or until unplugged), with its own handle to
// set its axes, hats and buttons. SDL's joystick part must have started.
class VirtualController {
 public:
  VirtualController(int axes, int hats, int buttons) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_FLIGHT_STICK;  // a gamepad would start its triggers (axes 4 and 5) at -32768
    desc.naxes = static_cast<Uint16>(axes);
    desc.nhats = static_cast<Uint16>(hats);
    desc.nbuttons = static_cast<Uint16>(buttons);
    desc.name = "virtual controller";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(index, 0) << SDL_GetError();
    if (index < 0) return;
    mId = SDL_JoystickGetDeviceInstanceID(index);
    mJoystick = SDL_JoystickOpen(index);
    EXPECT_NE(mJoystick, nullptr) << SDL_GetError();
  }
  ~VirtualController() { Unplug(); }
  VirtualController(const VirtualController&) = delete;
  VirtualController& operator=(const VirtualController&) = delete;

  DeviceId Id() const { return DeviceId::Controller(std::to_string(mId)); }
  void Axis(int axis, std::int16_t value) { EXPECT_EQ(SDL_JoystickSetVirtualAxis(mJoystick, axis, value), 0); }
  void Hat(int hat, std::uint8_t bits) { EXPECT_EQ(SDL_JoystickSetVirtualHat(mJoystick, hat, bits), 0); }
  void Button(int button, bool down) { EXPECT_EQ(SDL_JoystickSetVirtualButton(mJoystick, button, down), 0); }

  void Unplug() {
    if (!mJoystick) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == mId) {
        EXPECT_EQ(SDL_JoystickDetachVirtual(i), 0);
        break;
      }
    }
    SDL_JoystickClose(mJoystick);
    mJoystick = nullptr;
  }

 private:
  SDL_JoystickID mId = -1;
  SDL_Joystick* mJoystick = nullptr;
};

class Joysticks : public tavtest::InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    ASSERT_TRUE(CreateInputSystem(mSystem));
    // The first listing starts SDL's joystick part; what a developer's machine has attached is left aside.
    ASSERT_TRUE(mSystem->ListControllers(mAttachedBefore));
  }

  // The controllers listed now that were not attached before the test.
  std::vector<DeviceId> Listed() {
    std::vector<DeviceId> listed;
    EXPECT_TRUE(mSystem->ListControllers(listed));
    std::erase_if(listed,
                  [&](const DeviceId& id) { return std::ranges::find(mAttachedBefore, id) != mAttachedBefore.end(); });
    return listed;
  }

  // A controller's state after a poll, or the marker bytes when the poll or the read fails.
  static JoystickState Read(Device& device) {
    JoystickState state = Marked();
    if (device.Poll()) {
      EXPECT_TRUE(device.GetState(sizeof state, &state));
    }
    return state;
  }

  std::shared_ptr<InputSystem> mSystem;
  std::vector<DeviceId> mAttachedBefore;
};

TEST_F(Joysticks, AVirtualControllerIsListedAndReadsInTheLayout) {
  VirtualController pad(6, 2, 12);
  const std::int16_t axes[6] = {-32768, 32767, 0, -16384, 16383, 1};
  for (int i = 0; i < 6; ++i) pad.Axis(i, axes[i]);
  pad.Hat(0, SDL_HAT_RIGHTUP);
  pad.Button(0, true);
  pad.Button(11, true);
  ASSERT_EQ(Listed(), std::vector<DeviceId>{pad.Id()});

  const auto device = Ready(*mSystem, pad.Id(), CooperativeLevel::Background);
  ASSERT_TRUE(device);
  JoystickState state = Read(*device);
  const AxisGroup positions{0, 65535, 32768, 16384, 49151, 32769, {32768, 32768}};  // no sliders: at rest
  for (int i = 0; i < kAxesPerGroup; ++i) {
    EXPECT_EQ(AxisAt(state.position, i), AxisAt(positions, i)) << i;
    EXPECT_EQ(AxisAt(state.velocity, i), 0) << i;
    EXPECT_EQ(AxisAt(state.acceleration, i), 0) << i;
    EXPECT_EQ(AxisAt(state.force, i), 0) << i;
  }
  // The second hat is centred; the third and fourth, which it lacks, too.
  const std::uint32_t hats[4] = {4500, kHatCentred, kHatCentred, kHatCentred};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(state.hats[i], hats[i]) << i;
  for (int i = 0; i < 128; ++i) EXPECT_EQ(state.buttons[i], i == 0 || i == 11 ? kDown : 0) << i;

  // Each read gives the state of now.
  pad.Axis(0, 0);
  pad.Hat(0, SDL_HAT_LEFT);
  pad.Hat(1, SDL_HAT_DOWN);
  pad.Button(0, false);
  state = Read(*device);
  EXPECT_EQ(state.position.x, 32768);
  EXPECT_EQ(state.hats[0], 27000u);
  EXPECT_EQ(state.hats[1], 18000u);
  EXPECT_EQ(state.buttons[0], 0);
  EXPECT_EQ(state.buttons[11], kDown);
}

TEST_F(Joysticks, OnlyTheFirstEightAxesFourHatsAnd128ButtonsAreRead) {
  VirtualController pad(10, 5, 130);
  pad.Axis(7, 32767);
  pad.Axis(8, -32768);
  pad.Axis(9, -32768);
  pad.Hat(3, SDL_HAT_DOWN);
  pad.Hat(4, SDL_HAT_UP);
  for (int button : {127, 128, 129}) pad.Button(button, true);

  const auto device = Ready(*mSystem, pad.Id(), CooperativeLevel::Background);
  ASSERT_TRUE(device);
  const JoystickState state = Read(*device);
  for (int i = 0; i < kAxesPerGroup; ++i) EXPECT_EQ(AxisAt(state.position, i), i == 7 ? 65535 : 32768) << i;
  const std::uint32_t hats[4] = {kHatCentred, kHatCentred, kHatCentred, 18000};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(state.hats[i], hats[i]) << i;
  EXPECT_EQ(state.buttons[127], kDown);
  EXPECT_EQ(std::count(std::begin(state.buttons), std::end(state.buttons), kDown), 1);
}

// A controller once unplugged fails Poll and GetState from then on, and leaves the buffer as it was; plugged in
// again it is another instance, listed again, and needs a device of its own.
TEST_F(Joysticks, AnUnpluggedControllerFailsItsReadsFromThenOn) {
  auto pad = std::make_unique<VirtualController>(2, 1, 4);
  const DeviceId gone = pad->Id();
  const auto device = Ready(*mSystem, gone, CooperativeLevel::Background);
  ASSERT_TRUE(device);
  JoystickState state;
  ASSERT_TRUE(device->Poll());
  ASSERT_TRUE(device->GetState(sizeof state, &state));

  pad->Unplug();
  for (int attempt = 0; attempt < 2; ++attempt) {
    state = Marked();
    EXPECT_FALSE(device->GetState(sizeof state, &state)) << attempt;
    EXPECT_FALSE(device->Poll()) << attempt;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&state);
    EXPECT_TRUE(std::all_of(bytes, bytes + sizeof state, [](std::uint8_t b) { return b == 0xAB; })) << attempt;
  }
  EXPECT_EQ(Listed(), std::vector<DeviceId>{});
  std::shared_ptr<Device> again;
  EXPECT_FALSE(mSystem->CreateDevice(gone, again));

  VirtualController replugged(2, 1, 4);
  EXPECT_NE(replugged.Id(), gone);
  EXPECT_EQ(Listed(), std::vector<DeviceId>{replugged.Id()});
  EXPECT_FALSE(device->Poll());
  const auto fresh = Ready(*mSystem, replugged.Id(), CooperativeLevel::Background);
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(fresh->Poll());
  EXPECT_TRUE(fresh->GetState(sizeof state, &state));
}

// The listing keeps the order the controllers were plugged in and each one's instance text while it is
// plugged: unplugging one moves none of the others.
TEST_F(Joysticks, TwoControllersListInAStableOrder) {
  auto first = std::make_unique<VirtualController>(2, 0, 2);
  VirtualController second(4, 1, 8);
  const std::vector<DeviceId> both = {first->Id(), second.Id()};
  EXPECT_EQ(Listed(), both);
  EXPECT_EQ(Listed(), both);

  // Each reads its own state; two devices of one controller read alike, and closing one leaves the other.
  first->Button(1, true);
  second.Axis(3, 32767);
  const auto a = Ready(*mSystem, first->Id(), CooperativeLevel::Background);
  const auto b = Ready(*mSystem, second.Id(), CooperativeLevel::Background);
  auto b2 = Ready(*mSystem, second.Id(), CooperativeLevel::Background);
  ASSERT_TRUE(a && b && b2);
  EXPECT_EQ(Read(*a).buttons[1], kDown);
  EXPECT_EQ(Read(*a).position.rx, 32768);
  EXPECT_EQ(Read(*b).buttons[1], 0);
  EXPECT_EQ(Read(*b).position.rx, 65535);
  EXPECT_EQ(Read(*b2).position.rx, 65535);
  b2.reset();
  EXPECT_EQ(Read(*b).position.rx, 65535);

  VirtualController third(2, 0, 2);
  EXPECT_EQ(Listed(), (std::vector<DeviceId>{first->Id(), second.Id(), third.Id()}));
  first->Unplug();
  EXPECT_EQ(Listed(), (std::vector<DeviceId>{second.Id(), third.Id()}));
  EXPECT_EQ(Read(*b).position.rx, 65535);
}

// Only the instance texts that a listing gives name a controller: no other spelling of an attached one's
// number, no path, nothing that is not attached.
TEST_F(Joysticks, TheSystemMakesNoControllerOfAnInstanceNotAttached) {
  VirtualController pad(2, 0, 2);
  const std::string instance = pad.Id().instance;
  std::shared_ptr<Device> device;
  for (const std::string& text : {"0" + instance, "+" + instance, " " + instance, instance + " ", instance + "x",
                                  std::string("/dev/null"), std::string("/dev/input/event0"), std::string("-1"),
                                  std::string("2147483647"), std::string("99999999999"), std::string("pad")}) {
    EXPECT_FALSE(mSystem->CreateDevice(DeviceId::Controller(text), device)) << text;
  }
  EXPECT_EQ(device, nullptr);
  EXPECT_TRUE(mSystem->CreateDevice(pad.Id(), device));
}

// SIGINT and SIGTERM stay the runtime's: starting SDL's joystick part installs no handler of its own. It runs in
// a process of its own, so that its listing is the one that starts SDL.
TEST(JoysticksStart, LeavesTheSignalHandlersAlone) {
  struct sigaction interrupt {
  }, terminate{};
  ASSERT_EQ(sigaction(SIGINT, nullptr, &interrupt), 0);
  ASSERT_EQ(sigaction(SIGTERM, nullptr, &terminate), 0);
  std::shared_ptr<InputSystem> system;
  ASSERT_TRUE(CreateInputSystem(system));
  std::vector<DeviceId> controllers;
  ASSERT_TRUE(system->ListControllers(controllers));
  struct sigaction after {};
  ASSERT_EQ(sigaction(SIGINT, nullptr, &after), 0);
  EXPECT_EQ(after.sa_handler, interrupt.sa_handler);
  ASSERT_EQ(sigaction(SIGTERM, nullptr, &after), 0);
  EXPECT_EQ(after.sa_handler, terminate.sa_handler);
}

}  // namespace
