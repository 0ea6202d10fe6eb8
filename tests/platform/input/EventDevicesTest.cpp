// The Linux event devices: the conversions of axes and hats, and the listing,
// which takes only game controllers. No controller is attached here, so
// the listing is checked on folders of files that are none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/input/Devices.h"
#include "platform/input/EventDevices.h"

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
