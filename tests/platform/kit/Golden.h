#pragma once
// Compares a surface with its golden image tests/platform/golden/<name>.png,
// pixel for pixel. On a mismatch the actual image is written to
// <build>/tests/platform/actual/<name>.png. With TAV_UPDATE_GOLDEN=1 in the
// environment the golden image is written instead (never in CI).
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Painting.h"

namespace tavtest {

::testing::AssertionResult MatchesGolden(const std::string& name, const platform::ui::Surface& surface);

}  // namespace tavtest
