#pragma once
// Widgets placed in a shown top-level test window away from the fixture's
// own parent, each listened to by one recording listener (key 2); the
// fixture takes them out and destroys them at the end.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ToolkitFixture.h"
#include "platform/kit/WindowFixture.h"

namespace tavtest {

class PlacedWidgets : public ToolkitFixture {
 protected:
  void SetUp() override {
    ToolkitFixture::SetUp();
    root = std::make_unique<TestBox>(gui_type::window, true, platform::ui::Rect{600, 100, 900, 400});
    Drain();
  }
  void TearDown() override {
    for (auto& w : added) {
      if (w->get_parent()) static_cast<gui_container*>(w->get_parent())->remove_child(w.get());
    }
    added.clear();
    root.reset();
    ToolkitFixture::TearDown();
  }
  template <class Widget>
  Widget& Add(std::unique_ptr<Widget> widget, platform::ui::Rect rect) {
    Widget& w = *widget;
    root->add(&w);
    w.set_border(0);
    w.move({rect.left, rect.top});
    w.set_inner_size({rect.Width(), rect.Height()});
    w.add_listener(&listener, 2, false, false);
    added.push_back(std::move(widget));
    Drain();
    listener.Clear();
    return w;
  }
  static bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  }
  static std::size_t Count(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<std::size_t>(std::count(names.begin(), names.end(), name));
  }

  std::unique_ptr<TestBox> root;
  std::vector<std::unique_ptr<gui_widget>> added;
  RecordingListener listener;
};

}  // namespace tavtest
