#pragma once
// Native control widgets (lists, combo box, slider, text box) placed in the
// fixture's shown top-level window so that injected input reaches them,
// with the tests' 12-pixel font.
#include <memory>
#include <string>
#include <vector>

#include "ToolkitFixture.h"
#include "platform/ui/Windows.h"
#include "toolkit/Font.h"
#include "toolkit/Widget.h"

namespace tavtest {

class ControlWidgetFixture : public ToolkitFixture {
 protected:
  void SetUp() override {
    ToolkitFixture::SetUp();
    font = std::make_unique<gui_font>("DejaVu Sans", 12, 0);
  }
  void TearDown() override {
    font.reset();
    ToolkitFixture::TearDown();
  }
  // Moves the widget's window into the parent at the rectangle and shows it.
  void Place(gui_widget& widget, const platform::ui::Rect& rect) {
    namespace ui = platform::ui;
    ui::SetParent(widget.get_handle(), mParent);
    ui::SetWindowPosition(widget.get_handle(), ui::kNoWindow, rect.left, rect.top, rect.Width(), rect.Height(),
                          ui::PositionFlag::NoZOrder | ui::PositionFlag::NoActivate);
    ui::ShowWindow(widget.get_handle(), ui::ShowCommand::Show);
    Drain();
  }

  // The selection and change events the sender raised, in order.
  static std::vector<std::string> ChangeEvents(const RecordingListener& listener, const gui_object* sender) {
    std::vector<std::string> out;
    for (const std::string& name : listener.Names(sender)) {
      if (name == "on_select" || name == "on_check_select" || name == "on_change") out.push_back(name);
    }
    return out;
  }

  std::unique_ptr<gui_font> font;
};

}  // namespace tavtest
