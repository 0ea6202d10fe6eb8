#pragma once
// Standard controls on the headless window system: a shown top-level parent
// of the recording class, controls made under it, and input given at a
// control's client points. The test executable matches fonts with the
// tests' own font configuration.
#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/kit/WindowFixture.h"
#include "platform/ui/Input.h"
#include "platform/ui/controls/Controls.h"

namespace tavtest {

class ControlFixture : public WindowFixture {
 protected:
  void SetUp() override;

  // A recording top-level window, shown and active.
  platform::ui::WindowHandle MakeParent(const platform::ui::Rect& rect = {100, 100, 500, 400});
  // A visible child control of the class under the parent.
  platform::ui::WindowHandle MakeControl(const char* className, std::uint32_t style, const std::string& text,
                                         const platform::ui::Rect& rect, platform::ui::WindowHandle parent,
                                         std::uintptr_t id = 7);
  // Input at a client point of the window; each runs the queue.
  void MoveTo(platform::ui::WindowHandle window, platform::ui::Point client);
  void Press(platform::ui::WindowHandle window, platform::ui::Point client);
  void Release();
  void Click(platform::ui::WindowHandle window, platform::ui::Point client);
  void Key(int virtualKey, bool down);
  void Advance(int milliseconds);
  // The control's surface after the queue ran (its paint included).
  platform::ui::Surface Picture(platform::ui::WindowHandle window);
  // The control with its child windows over it, cut from its top-level
  // window's picture after the queue ran.
  platform::ui::Surface Composed(platform::ui::WindowHandle window);
  // A key with Control held, as Control+C and the like are typed.
  void ControlKey(int virtualKey);
  // How many Command messages with the code the control sent the parent.
  std::size_t CommandsFrom(platform::ui::WindowHandle control, std::uint16_t code) const;
  // The Command and scroll messages that reached a window.
  std::vector<LoggedMessage> Notifications(platform::ui::WindowHandle window) const;

  platform::ui::WindowHandle mParent;
};

}  // namespace tavtest
