// The system's backend: the keyboard and the mouse from the messages the
// window system delivers to this application's windows (its input observer),
// controllers from SDL's joystick API.
#include <cstdint>
#include <optional>

#include "platform/input/Backend.h"
#include "platform/input/Feeds.h"
#include "platform/input/Joysticks.h"
#include "platform/input/ScanCodes.h"
#include "platform/ui/Input.h"
#include "platform/ui/Key.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

namespace platform::input {

namespace {

namespace Key = ui::Key;
using ui::Message;

class SystemInput : public Backend {
 public:
  // Releases what the window system no longer holds before each read: it lets every key go when the
  // application loses the activation, and the releases then go to another program.
  class KeyboardSource : public DeviceSource {
   public:
    KeyboardSource(SystemInput& system, std::unique_ptr<DeviceSource> inner)
        : mSystem(system), mInner(std::move(inner)) {}
    bool Read(void* state) override {
      mSystem.Settle();
      return mInner->Read(state);
    }

   private:
    SystemInput& mSystem;
    std::unique_ptr<DeviceSource> mInner;
  };

  bool ListControllers(std::vector<std::string>& instances) override { return detail::ListJoysticks(instances); }

  std::unique_ptr<DeviceSource> OpenDevice(const DeviceId& id) override {
    switch (id.kind) {
      case DeviceKind::Keyboard:
        Observe();
        return std::make_unique<KeyboardSource>(*this, mKeyboard->OpenSource());
      case DeviceKind::Mouse:
        Observe();
        return mMouse->OpenSource();
      case DeviceKind::Controller:
        break;
    }
    return detail::OpenJoystick(id.instance);
  }

 private:
  // The observer is the window system's one; a device made after a test put its own there takes it back.
  void Observe() {
    ui::SetInputObserver([this](const ui::QueuedMessage& message) { Take(message); });
  }

  void Take(const ui::QueuedMessage& m) {
    switch (m.message) {
      case Message::KeyDown:
      case Message::SystemKeyDown:
        return TakeKey(static_cast<int>(m.wParam), true);
      case Message::KeyUp:
      case Message::SystemKeyUp:
        return TakeKey(static_cast<int>(m.wParam), false);
      case Message::MouseMove:
        return Pointer(m);
      case Message::LeftButtonDown:
      case Message::LeftButtonDoubleClick:
        return Button(m, 0, true);
      case Message::LeftButtonUp:
        return Button(m, 0, false);
      case Message::RightButtonDown:
      case Message::RightButtonDoubleClick:
        return Button(m, 1, true);
      case Message::RightButtonUp:
        return Button(m, 1, false);
      case Message::MiddleButtonDown:
      case Message::MiddleButtonDoubleClick:
        return Button(m, 2, true);
      case Message::MiddleButtonUp:
        return Button(m, 2, false);
      case Message::MouseWheel:
        return mMouse->Move(0, 0, ui::SignedHighWord(static_cast<std::intptr_t>(m.wParam)));
      default:
        return;
    }
  }

  void TakeKey(int key, bool down) {
    // Key messages name the modifiers without their side; the window system's key state (kept from the
    // same messages) has both sides.
    const auto sides = [this](int left, int right) {
      for (int side : {left, right}) Set(detail::ScanCodeOf(side), side, ui::GetKeyState(side) & ui::KeyHeld);
    };
    switch (key) {
      case Key::Shift:
        return sides(Key::LeftShift, Key::RightShift);
      case Key::Control:
        return sides(Key::LeftControl, Key::RightControl);
      case Key::Alt:
        return sides(Key::LeftAlt, Key::RightAlt);
      default:
        break;
    }
    if (const std::uint8_t code = detail::ScanCodeOf(key)) Set(code, key, down);
  }

  void Set(std::uint8_t code, int key, bool down) {
    mKeyboard->Set(code, down);
    mKeyOf[code] = static_cast<std::uint8_t>(key);
  }

  void Settle() {
    for (int code = 1; code < static_cast<int>(kKeyboardStateSize); ++code) {
      const auto scan = static_cast<std::uint8_t>(code);
      if (mKeyboard->IsDown(scan) && !(ui::GetKeyState(mKeyOf[code]) & ui::KeyHeld)) mKeyboard->Set(scan, false);
    }
  }

  // The motion is the way the pointer went on the screen between two messages.
  void Pointer(const ui::QueuedMessage& m) {
    const ui::Point at = ui::ClientToScreen(m.window, {ui::SignedLowWord(m.lParam), ui::SignedHighWord(m.lParam)});
    if (mLast) mMouse->Move(at.x - mLast->x, at.y - mLast->y, 0);
    mLast = at;
  }

  void Button(const ui::QueuedMessage& m, int index, bool down) {
    Pointer(m);
    mMouse->SetButton(index, down);
  }

  std::shared_ptr<detail::KeyboardFeed> mKeyboard = std::make_shared<detail::KeyboardFeed>();
  std::shared_ptr<detail::MouseFeed> mMouse = std::make_shared<detail::MouseFeed>();
  std::optional<ui::Point> mLast;
  std::uint8_t mKeyOf[kKeyboardStateSize] = {};  // the virtual key of each scan code
};

}  // namespace

std::shared_ptr<Backend> SystemBackend() {
  // One for the process: the observer it installs points at it until the end.
  static const std::shared_ptr<Backend> backend = std::make_shared<SystemInput>();
  return backend;
}

}  // namespace platform::input
