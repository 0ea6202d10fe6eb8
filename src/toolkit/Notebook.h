#pragma once
// Tabbed pages drawn by the toolkit: a strip of tabs along one side (with
// scroll arrows when they do not fit and optional close boxes) and the
// selected tab's page in the page area; the other pages are hidden.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/Color.h"
#include "toolkit/ScrolledCanvas.h"
#include "toolkit/ThemePainter.h"

class gui_font;
class gui_image;

struct gui_notebook_style {
  gui_notebook_style();
  gui_size tab_spacing{5, 5};
  gui_size page_margin{5, 5};
  gui_size unused_size{1, 2};
  gui_size arrow_size{16, 16};
  gui_size close_size{7, 7};
  gui_color tab_color;
  gui_color selected_tab_color;
  gui_color unused_color;
  gui_color text_color;
  gui_color selected_text_color;
  gui_color arrow_color;
  gui_color close_color;
  gui_color border_light_color;
  gui_color border_dark_color;
  gui_font* selected_font = nullptr;
};

struct gui_notebook_tab {
  gui_widget* page = nullptr;
  std::string text;
  gui_image* icon = nullptr;
  bool close_button = false;
  gui_size text_size, icon_size, tab_size;
  gui_rect close_rect, tab_rect;
};

namespace gui_notebook_option {
inline constexpr std::int32_t content_sized = 0x1, wheel_selects = 0x2;
}

class gui_notebook : public gui_scrolled_canvas, public gui_tab_colors_source {
 public:
  // Side: 0 left, 1 top, 2 right, 3 bottom.
  gui_notebook(const gui_notebook_style& style, std::int32_t side, std::int32_t options);
  ~gui_notebook() override;

  std::string get_type_name() const override { return "gui_notebook"; }
  std::int32_t get_type_id() const override { return gui_type::notebook; }
  gui_size get_min_size() const override;
  void set_focus() override;
  bool has_focus() const override;
  void draw_content(gui_paint_event& event, std::int32_t x_offset, std::int32_t y_offset) override;
  // A page taken out from outside (its widget going away) leaves its tab
  // without a page, so that no tab keeps a widget that is deleted.
  void remove_child(gui_widget* child) override;
  gui_tab_colors get_tab_colors() const override;

  std::int32_t add_tab(gui_widget* page, const std::string& text, gui_image* icon, bool close_button);
  void remove_tab(std::int32_t index);
  void select_tab(std::int32_t index);
  void select_relative(std::int32_t delta);
  void scroll_by(std::int32_t delta);
  void set_tab_text(std::int32_t index, const std::string& text);
  void set_tab_icon(std::int32_t index, gui_image* icon);
  std::int32_t get_selected_tab() const { return mSelected; }
  std::int32_t layout_page();

  std::int32_t get_tab_count() const { return static_cast<std::int32_t>(mTabs.size()); }
  const gui_notebook_tab& get_tab(std::int32_t index) const { return mTabs[static_cast<std::size_t>(index)]; }
  std::int32_t get_overflow() const { return mOverflow; }
  std::int32_t get_scroll_offset() const { return mOffset; }
  gui_rect get_page_area() const { return mPageArea; }
  gui_rect get_strip_area() const { return mStripArea; }
  gui_rect get_page_rect() const { return mPageRect; }
  const gui_rect* get_arrow_rects() const { return mArrows; }

 private:
  class input_handler;
  friend class input_handler;
  class idle_handler;

  bool valid(std::int32_t index) const { return index >= 0 && index < get_tab_count(); }
  bool horizontal() const { return mSide == 1 || mSide == 3; }
  void click(const gui_mouse_event& e);

  std::int32_t mOptions;
  gui_notebook_style mStyle;
  std::vector<gui_notebook_tab> mTabs;
  std::int32_t mSelected = -1;
  std::int32_t mSide;
  std::int32_t mOverflow = 0;
  std::int32_t mOffset = 0;
  gui_size mLargestTab;
  gui_size mLargestIcon{0, 0};
  bool mHasIcon = false;
  gui_rect mPageArea, mStripArea, mPageRect;
  gui_rect mArrows[2];
  bool mIdlePending = false;
  std::unique_ptr<input_handler> mInput;
};
