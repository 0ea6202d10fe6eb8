/*
 * Turns key, button and motion events into states that sources copy out when read. Key and button
 * bytes exist once, in the feed, while motion is pushed to each open mouse source, which sums it
 * until its own read. Sources share ownership of their feed, so it lives at least as long as they
 * do.
 */
#include "platform/input/Feeds.h"

#include <algorithm>
#include <cstring>

namespace platform::input::detail {

namespace {

class KeyboardSource : public DeviceSource {
 public:
  explicit KeyboardSource(std::shared_ptr<const std::array<std::uint8_t, kKeyboardStateSize>> bytes)
      : mBytes(std::move(bytes)) {}
  bool Read(void* state) override {
    std::memcpy(state, mBytes->data(), kKeyboardStateSize);
    return true;
  }

 private:
  std::shared_ptr<const std::array<std::uint8_t, kKeyboardStateSize>> mBytes;
};

}  // namespace

std::unique_ptr<DeviceSource> KeyboardFeed::OpenSource() {
  // The source keeps the feed alive and reads its bytes in place.
  return std::make_unique<KeyboardSource>(
      std::shared_ptr<const std::array<std::uint8_t, kKeyboardStateSize>>(shared_from_this(), &mBytes));
}

class MouseSource : public DeviceSource {
 public:
  explicit MouseSource(std::shared_ptr<MouseFeed> feed) : mFeed(std::move(feed)) { mFeed->mSources.push_back(this); }
  // The feed holds plain pointers, so a source must leave the list before it dies or Move would
  // call a dead one.
  ~MouseSource() override { std::erase(mFeed->mSources, this); }

  bool Read(void* state) override {
    MouseState read;
    read.x = mX;
    read.y = mY;
    read.z = mZ;
    std::memcpy(read.buttons, mFeed->mButtons, sizeof read.buttons);
    std::memcpy(state, &read, sizeof read);
    // Only the motion starts again from zero; the buttons stay as the feed has them.
    mX = mY = mZ = 0;
    return true;
  }

  void Add(int dx, int dy, int dz) {
    mX = Sum(mX, dx);
    mY = Sum(mY, dy);
    mZ = Sum(mZ, dz);
  }

 private:
  // A mouse nobody reads for a long time stops at the ends of the range rather than wrapping.
  static std::int32_t Sum(std::int32_t a, int b) {
    // Added in 64 bits so the sum itself cannot overflow: 2147483640 + 10 gives 2147483650, which
    // is cut to 2147483647.
    const std::int64_t sum = std::int64_t{a} + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
  }

  std::shared_ptr<MouseFeed> mFeed;
  std::int32_t mX = 0;
  std::int32_t mY = 0;
  std::int32_t mZ = 0;
};

void MouseFeed::Move(int dx, int dy, int dz) {
  for (MouseSource* source : mSources) source->Add(dx, dy, dz);
}

void MouseFeed::SetButton(int index, bool down) {
  if (index >= 0 && index < 8) mButtons[index] = down ? kDown : 0;
}

std::unique_ptr<DeviceSource> MouseFeed::OpenSource() { return std::make_unique<MouseSource>(shared_from_this()); }

}  // namespace platform::input::detail
