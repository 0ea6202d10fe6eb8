#pragma once
// A painter that also draws the standard parts of controls (push-button
// faces, check boxes, radio buttons, notebook tabs, raised frames, the face
// and selection backgrounds) through an implementation chosen by the style:
// the native one draws with the window system's theme and system colours.
#include <cstdint>
#include <memory>

#include "toolkit/Painter.h"

// States: 0 normal, 1 disabled, 2 hot, 3 pressed (a tab: selected), 4
// default (push buttons only). Check values: 0 clear, 1 checked, 2 mixed.
// Tab sides (where the tabs sit against the page): 0 left, 1 top, 2 right, 3 bottom.
class gui_theme_painter;

class gui_theme_painter_impl {
 public:
  virtual ~gui_theme_painter_impl() = default;
  virtual void init(gui_theme_painter* painter, gui_paint_event* event, gui_widget* widget) = 0;
  virtual void draw_button(const gui_rect& rect, std::int32_t state) = 0;
  virtual void draw_check(const gui_rect& rect, std::int32_t state, std::int32_t value) = 0;
  virtual void draw_radio(const gui_rect& rect, std::int32_t state, std::int32_t checked) = 0;
  virtual void fill_face(const gui_rect& rect) = 0;
  virtual void draw_tab(const gui_rect& rect, std::int32_t state, std::int32_t side) = 0;
  virtual void reserved_6() {}
  virtual void draw_raised_frame(const gui_rect& rect) = 0;
  virtual void fill_selection(const gui_rect& rect) = 0;
  virtual gui_size get_check_size() = 0;
};

class gui_theme_painter : public gui_painter {
 public:
  // A negative style draws the custom-drawn look, any other the native one.
  // A given widget's font is used.
  gui_theme_painter(gui_paint_event& event, gui_widget* widget, std::int32_t style);
  ~gui_theme_painter();

  void draw_button(const gui_rect& rect, std::int32_t state) { mImpl->draw_button(rect, state); }
  void draw_check(const gui_rect& rect, std::int32_t state, std::int32_t value) {
    mImpl->draw_check(rect, state, value);
  }
  void draw_radio(const gui_rect& rect, std::int32_t state, std::int32_t checked) {
    mImpl->draw_radio(rect, state, checked);
  }
  void fill_face(const gui_rect& rect) { mImpl->fill_face(rect); }
  void draw_tab(const gui_rect& rect, std::int32_t state, std::int32_t side) { mImpl->draw_tab(rect, state, side); }
  void reserved_6() { mImpl->reserved_6(); }
  void draw_raised_frame(const gui_rect& rect) { mImpl->draw_raised_frame(rect); }
  void fill_selection(const gui_rect& rect) { mImpl->fill_selection(rect); }
  gui_size get_check_size() { return mImpl->get_check_size(); }

 private:
  std::unique_ptr<gui_theme_painter_impl> mImpl;
};

// A tab's rectangle: an unselected one (any state but 3) is 2 pixels shorter
// on the side away from its open edge (side 0: from the left, 1: from the
// top, 2: at the right, 3: at the bottom).
gui_rect gui_tab_rect(const gui_rect& rect, std::int32_t state, std::int32_t side);

// The window system's theme of the class "BUTTON" and lines in system colours.
std::unique_ptr<gui_theme_painter_impl> gui_make_theme_painter_native();
// The custom-drawn look (custom/Painter.cpp): lines, rectangles and circles in
// the theme's colours and skins and the widget's style colours.
std::unique_ptr<gui_theme_painter_impl> gui_make_theme_painter_custom();

// The colours a notebook (type id 22) gives the custom look's tabs: the face
// of an unselected and of the selected tab, and the light and dark edges.
struct gui_tab_colors {
  gui_color tab;
  gui_color selected_tab;
  gui_color light_edge;
  gui_color dark_edge;
};
class gui_tab_colors_source {
 public:
  virtual gui_tab_colors get_tab_colors() const = 0;

 protected:
  ~gui_tab_colors_source() = default;
};
