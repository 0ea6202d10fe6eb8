#pragma once
// The custom-drawn push button and check box, and what the radio and toggle
// buttons share with them: the pointer's interaction state, the push face
// with its label, and the measures of a box beside a label.
#include <cstdint>
#include <string>

#include "toolkit/Button.h"
#include "toolkit/CheckButton.h"
#include "toolkit/Theme.h"
#include "toolkit/custom/DrawnCanvas.h"

class gui_event_forwarder;
struct gui_paint_event;

// Where a check box's or radio button's box and label go, from its skin and
// the height of "M" in its font.
struct gui_check_metrics {
  std::int32_t box_width = 0;
  std::int32_t box_height = 0;
  gui_rect margins;

  gui_check_metrics(const gui_skin& skin, std::int32_t m_height);
  // The box at the left margin, centred vertically with the top margin as offset.
  gui_rect box_in(gui_size size) const;
  // The label after the box and its right margin, over the remaining width.
  gui_rect label_in(gui_size size) const;
  // Room for the box, the label of `text` size and the margins.
  gui_size best_size(gui_size text) const;
  std::int32_t label_x() const;
};

// What every implementation with an interaction state has: the front widget,
// its canvas, the label and the state. Setting the state repaints.
class gui_custom_pressable {
 public:
  gui_widget* get_front() const { return mFront; }
  gui_canvas* get_canvas() const { return mCanvas.get(); }
  std::int32_t get_state() const { return mState; }
  bool is_disabled() const { return mState == state_disabled; }
  void set_state(std::int32_t state) {
    mState = state;
    mCanvas.refresh();
  }
  void refresh() { mCanvas.refresh(); }

 protected:
  // Remembers the front widget and the label, starts normal and makes the
  // canvas with the forwarder and the kind's listener.
  platform::ui::WindowHandle make(gui_widget* front, const std::string& text, gui_event_forwarder* forwarder,
                                  gui_event_handler* own);
  // The label size in the front widget's font, without wrapping.
  gui_size measure_label() const;

  gui_widget* mFront = nullptr;
  gui_custom_canvas mCanvas;
  std::string mText;
  std::int32_t mState = state_normal;
};

// The pointer's states shared by the push button, check box and radio button
// (the data is the gui_custom_pressable): entering hover, leaving normal from
// any state, the left button down pressed and up hover; while disabled only
// entering and leaving change the state. Nothing is marked handled, so the
// forwarder passes every event on.
class gui_custom_press_handler : public gui_event_handler {
 public:
  void on_mouse_down(gui_mouse_event& event, std::intptr_t key) override;
  void on_mouse_up(gui_mouse_event& event, std::intptr_t key) override;
  void on_mouse_enter(gui_mouse_event& event, std::intptr_t key) override;
  void on_mouse_leave(gui_mouse_event& event, std::intptr_t key) override;

 protected:
  static gui_custom_pressable* of(std::intptr_t key) { return reinterpret_cast<gui_custom_pressable*>(key); }
};

// Paints a push face in the state with the label centred on it, moved 2
// pixels right and down while pressed; the colour is the front widget's own
// foreground colour, else the skin's, and a "text-color" property beats both.
void gui_custom_paint_push(gui_paint_event& event, gui_widget* front, std::int32_t state, const std::string& text);
// Paints a box of the skin beside the label (`radio`: a radio mark); the
// label is grey when disabled, else the skin's colour, and the front widget's
// own foreground colour beats both.
void gui_custom_paint_check(gui_paint_event& event, gui_widget* front, const gui_skin& skin, std::int32_t state,
                            bool checked, bool radio, const std::string& text);

class gui_custom_button : public gui_button_impl, public gui_custom_pressable {
 public:
  platform::ui::WindowHandle create(gui_widget* owner, const std::string& text) override;
  void set_text(const std::string& text) override;
  // The label measured plus 12 each way.
  gui_size get_best_size() const override;
  std::string get_text() const override { return mText; }
  // The style is read at every paint.
  void apply_properties() override {}
  bool is_native() const override { return false; }
  void paint(gui_paint_event& event) { gui_custom_paint_push(event, mFront, mState, mText); }
};

// What the check box, radio button and toggle button share: the check and
// the label; each change repaints, and only toggle raises on_toggle.
class gui_custom_check_button : public gui_check_impl, public gui_custom_pressable {
 public:
  void set_text(const std::string& text) override;
  // Raises nothing.
  void set_checked(bool checked) override;
  bool is_checked() const override { return mChecked; }
  std::string get_text() const override { return mText; }
  bool is_native() const override { return false; }
  // Flips the check and raises on_toggle on the front widget.
  void toggle();

 protected:
  // make, unchecked.
  platform::ui::WindowHandle make_unchecked(gui_widget* front, const std::string& text, gui_event_forwarder* forwarder,
                                            gui_event_handler* own);

  bool mChecked = false;
};

class gui_custom_checkbox : public gui_custom_check_button {
 public:
  platform::ui::WindowHandle create(gui_widget* owner, const std::string& text) override;
  gui_size get_best_size() const override;
  void paint(gui_paint_event& event);
};
