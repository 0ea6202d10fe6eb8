#pragma once
// The custom-drawn toolbar tool: a small canvas of its own that keeps the
// label, tooltip, icon, kind and checked and enabled states, follows the
// pointer (hover and pressed looks), toggles as a toggle or radio tool and
// sets its own width from its label and kind whenever it paints.
#include <cstdint>
#include <string>

#include "toolkit/Tool.h"

class gui_canvas;

class gui_custom_tool : public gui_tool_impl {
 public:
  ~gui_custom_tool() override;

  platform::ui::WindowHandle create(gui_tool* owner, std::int32_t kind, const std::string& label,
                                    gui_image* icon) override;
  void set_label(const std::string& text) override;
  void set_tooltip(const std::string& text) override { tooltip = text; }
  gui_size get_min_size() const override { return {32, 30}; }
  std::string get_label() const override { return label; }
  std::string get_tooltip() const override { return tooltip; }
  std::int32_t get_kind() const override { return kind; }
  void set_icon(gui_image* image) override;
  gui_image* get_icon() const override { return icon; }
  bool get_state() const override { return checked; }
  // No event.
  void set_state(bool state) override;
  void set_enabled(bool value) override;
  bool is_enabled() const override { return enabled; }
  bool is_native() const override { return false; }

  // The look: 0 normal, 2 hover, 3 pressed.
  std::int32_t get_look() const { return look; }
  gui_canvas* get_canvas() const { return canvas; }

  // The listener's work.
  void press(std::int32_t button);
  void release(std::int32_t button);
  void hover(bool inside);
  void clicked(bool twice);
  void paint(gui_paint_event& event);
  void idle();

 private:
  // The label's size in the front widget's font; (0, 0) for none.
  gui_size label_size() const;
  // The width the kind's look takes.
  std::int32_t width_for(gui_size label) const;
  void refresh();

  platform::ui::WindowHandle window{};
  gui_tool* front = nullptr;
  gui_image* icon = nullptr;
  std::int32_t kind = 0;
  gui_canvas* canvas = nullptr;
  std::string label;
  std::string tooltip;
  std::int32_t look = 0;
  bool checked = false;
  bool enabled = false;
  // A paint found the width to change while the window was being resized.
  bool resize_pending = false;
};
