#pragma once
// Compares a surface with its golden image <golden folder>/<name>.png, pixel
// for pixel. The folder is the test executable's: TAV_GOLDEN_DIR when its
// target defines it (with TAV_ACTUAL_DIR), else tests/platform/golden. On a
// mismatch the actual image is written to the actual folder
// (<build>/tests/platform/actual/<name>.png by default). With
// TAV_UPDATE_GOLDEN=1 in the environment the golden image is written
// instead (never in CI). With a tolerance, each channel of each pixel may
// differ from the golden one by at most that much (GPU rasterisers may
// differ in the last bit between processor generations).
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Painting.h"

#ifndef TAV_GOLDEN_DIR
#define TAV_GOLDEN_DIR TAV_PLATFORM_GOLDEN_DIR
#define TAV_ACTUAL_DIR TAV_PLATFORM_ACTUAL_DIR
#endif

namespace tavtest {

::testing::AssertionResult MatchesGoldenIn(const std::string& goldenFolder, const std::string& actualFolder,
                                           const std::string& name, const platform::ui::Surface& surface,
                                           int tolerance = 0);

inline ::testing::AssertionResult MatchesGolden(const std::string& name, const platform::ui::Surface& surface) {
  return MatchesGoldenIn(TAV_GOLDEN_DIR, TAV_ACTUAL_DIR, name, surface);
}
inline ::testing::AssertionResult MatchesGolden(const std::string& name, const platform::ui::Surface& surface,
                                                int tolerance) {
  return MatchesGoldenIn(TAV_GOLDEN_DIR, TAV_ACTUAL_DIR, name, surface, tolerance);
}

}  // namespace tavtest
