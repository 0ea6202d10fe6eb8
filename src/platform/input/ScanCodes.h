#pragma once
// The keyboard's scan code of each virtual key (platform/ui/Key.h), the
// left-hand and right-hand modifiers apart. Not for code outside
// src/platform/input.
#include <cstdint>

namespace platform::input::detail {

// 0 for a key without a scan code (F16 to F20, the Windows key, Clear...):
// such keys are not reported.
std::uint8_t ScanCodeOf(int virtualKey);

}  // namespace platform::input::detail
