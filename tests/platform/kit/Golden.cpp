#include "platform/kit/Golden.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/kit/Png.h"

namespace tavtest {

::testing::AssertionResult MatchesGoldenIn(const std::string& goldenFolder, const std::string& actualFolder,
                                           const std::string& name, const platform::ui::Surface& surface) {
  const std::string golden = goldenFolder + "/" + name + ".png";
  const char* update = std::getenv("TAV_UPDATE_GOLDEN");
  if (update && std::string_view(update) == "1") {
    if (!WritePng(golden, surface)) return ::testing::AssertionFailure() << "cannot write " << golden;
    return ::testing::AssertionSuccess() << "wrote " << golden;
  }
  platform::ui::Surface expected;
  const bool read = ReadPng(golden, expected);
  if (read && expected.width == surface.width && expected.height == surface.height &&
      expected.pixels == surface.pixels) {
    return ::testing::AssertionSuccess();
  }
  std::filesystem::create_directories(actualFolder);
  const std::string actual = actualFolder + "/" + name + ".png";
  WritePng(actual, surface);
  auto failure = ::testing::AssertionFailure();
  if (!read) return failure << "no golden image " << golden << "; the actual one is " << actual;
  return failure << "differs from " << golden << " (" << expected.width << "x" << expected.height << " expected, "
                 << surface.width << "x" << surface.height << " actual); the actual one is " << actual;
}

}  // namespace tavtest
