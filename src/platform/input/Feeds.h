#pragma once
// The keyboard's bytes and the mouse's motion as events arrive, shared by the
// backends: the system's feeds them from the window system's messages, the
// tests' fake from its script. Each mouse source sums the motion since its own
// previous read; keyboard sources read the one set of bytes. Not for code
// outside src/platform/input.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/input/Backend.h"

namespace platform::input::detail {

class KeyboardFeed : public std::enable_shared_from_this<KeyboardFeed> {
 public:
  void Set(std::uint8_t scanCode, bool down) { mBytes[scanCode] = down ? kDown : 0; }
  bool IsDown(std::uint8_t scanCode) const { return mBytes[scanCode] != 0; }
  void Clear() { mBytes.fill(0); }
  std::unique_ptr<DeviceSource> OpenSource();

 private:
  std::array<std::uint8_t, kKeyboardStateSize> mBytes{};
};

class MouseSource;

class MouseFeed : public std::enable_shared_from_this<MouseFeed> {
 public:
  void Move(int dx, int dy, int dz);
  // 0 left, 1 right, 2 middle, up to 7.
  void SetButton(int index, bool down);
  std::unique_ptr<DeviceSource> OpenSource();

 private:
  friend class MouseSource;
  std::vector<MouseSource*> mSources;
  std::uint8_t mButtons[8] = {};
};

}  // namespace platform::input::detail
