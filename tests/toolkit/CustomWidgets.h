#pragma once
// Custom-drawn widgets placed in the shown test window (PlacedWidgets) with
// DejaVu Sans at 12 pixels; their implementations reached through their
// canvases, and the pixels of their pictures counted by colour. The theme's
// colours come from the layer's fixed table, so pictures repeat everywhere.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PlacedWidgets.h"
#include "platform/ui/Input.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemValues.h"
#include "toolkit/Color.h"
#include "toolkit/Container.h"
#include "toolkit/Font.h"

namespace tavtest {

class CustomWidgets : public PlacedWidgets {
 protected:
  void SetUp() override {
    PlacedWidgets::SetUp();
    font = std::make_unique<gui_font>("DejaVu Sans", 12, 0);
  }
  // The widgets go before the font they use.
  void TearDown() override {
    for (auto& w : added) {
      if (w->get_parent()) static_cast<gui_container*>(w->get_parent())->remove_child(w.get());
    }
    added.clear();
    font.reset();
    PlacedWidgets::TearDown();
  }

  // Placed with the fixture's font, listened to by `listener` (key 2).
  template <class Widget> Widget& Place(std::unique_ptr<Widget> widget, const platform::ui::Rect& rect) {
    widget->set_font(font.get());
    return Add(std::move(widget), rect);
  }

  // The canvas a custom-drawn front widget adopted the window of.
  static gui_widget* CanvasOf(const gui_widget& front) { return gui_widget::from_handle(front.get_handle()); }
  // The implementation: the data of the canvas's first listener, which the
  // implementation registered as `Data`.
  template <class Impl, class Data = Impl> static Impl* ImplOf(const gui_widget& front) {
    return static_cast<Impl*>(reinterpret_cast<Data*>(CanvasOf(front)->first_listener()->key));
  }
  // Raises a pointer event on the canvas as its window would.
  static void Raise(const gui_widget& front, void (gui_event_handler::*slot)(gui_mouse_event&, std::intptr_t),
                    std::int32_t button = 1) {
    gui_mouse_event event(CanvasOf(front), {1, 1}, button);
    gui_dispatch(event, slot);
  }

  static platform::ui::Pixel PixelOf(gui_color color) {
    return platform::ui::MakePixel(color.red, color.green, color.blue);
  }
  static platform::ui::Pixel System(platform::ui::SystemColor which) {
    return PixelOf(gui_color::from_system(static_cast<int>(which)));
  }
  // How many pixels of the area have the colour (the whole picture for an empty area).
  static std::size_t CountOf(const platform::ui::Surface& picture, platform::ui::Pixel pixel,
                             platform::ui::Rect area = {}) {
    if (area.IsEmpty()) area = {0, 0, picture.width, picture.height};
    std::size_t count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) count += picture.At(x, y) == pixel;
    }
    return count;
  }
  // The picture of the widget's window as it is now, without running the queue.
  static platform::ui::Surface Now(const gui_widget& widget) {
    auto surface = platform::ui::GetWindowSurface(widget.get_handle());
    return surface ? *surface : platform::ui::Surface{};
  }
  // The names of the widgets that `listener` heard on_toggle from, in order.
  std::vector<std::string> Toggled(const std::vector<std::pair<const gui_widget*, std::string>>& names) const {
    std::vector<std::string> out;
    for (const HandlerCall& call : listener.calls) {
      if (call.name != "on_toggle") continue;
      for (const auto& [widget, name] : names) {
        if (call.sender == widget) out.push_back(name);
      }
    }
    return out;
  }
  void RightClick(platform::ui::WindowHandle window, platform::ui::Point client) {
    MoveTo(window, client);
    platform::ui::InjectButton(platform::ui::MouseButton::Right, true);
    Drain();
    platform::ui::InjectButton(platform::ui::MouseButton::Right, false);
    Drain();
  }

  std::unique_ptr<gui_font> font;
};

}  // namespace tavtest
