/*
 * Decides whether a rendered surface passes by reading the stored PNG and comparing size first,
 * then the pixels exactly, then within the tolerance. A surface that fails is saved as a PNG and
 * its path put in the failure text. In update mode the surface becomes the stored image and
 * nothing is compared.
 */
#include "platform/kit/Golden.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/kit/Png.h"

namespace tavtest {
namespace {

// Whether every channel of the two pixels differs by at most `tolerance`.
bool GoldenPixelsClose(platform::ui::Pixel a, platform::ui::Pixel b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    // The channels are subtracted as int because unsigned values would wrap: 0x80 against 0x82
    // gives -2, which a tolerance of 1 refuses.
    const int difference = static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff);
    if (difference > tolerance || difference < -tolerance) return false;
  }
  return true;
}

}  // namespace

::testing::AssertionResult MatchesGoldenIn(const std::string& goldenFolder, const std::string& actualFolder,
                                           const std::string& name, const platform::ui::Surface& surface,
                                           int tolerance) {
  const std::string golden = goldenFolder + "/" + name + ".png";
  const char* update = std::getenv("TAV_UPDATE_GOLDEN");
  // Just the exact value "1" turns on updating; an unset variable or another value compares as
  // usual.
  if (update && std::string_view(update) == "1") {
    if (!WritePng(golden, surface)) return ::testing::AssertionFailure() << "cannot write " << golden;
    return ::testing::AssertionSuccess() << "wrote " << golden;
  }
  platform::ui::Surface expected;
  const bool read = ReadPng(golden, expected);
  // The sizes are checked before the pixels because std::equal is given no end for the surface's
  // pixels and relies on both having the same number.
  if (read && expected.width == surface.width && expected.height == surface.height &&
      (expected.pixels == surface.pixels ||
       (tolerance > 0 && std::equal(expected.pixels.begin(), expected.pixels.end(), surface.pixels.begin(),
                                    [tolerance](platform::ui::Pixel a, platform::ui::Pixel b) {
                                      return GoldenPixelsClose(a, b, tolerance);
                                    })))) {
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
