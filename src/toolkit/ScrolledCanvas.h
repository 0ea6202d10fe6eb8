#pragma once
// The base of the toolkit's own drawn lists and tabs: a canvas with up to
// two scroll bars. Nothing moves when the bars do; the subclass draws the
// visible part shifted by the scroll positions.
#include <cstdint>
#include <memory>

#include "toolkit/Canvas.h"
#include "toolkit/Panel.h"
#include "toolkit/ScrollBar.h"
#include "toolkit/Sizer.h"

class gui_scrolled_canvas : public gui_sizer {
 public:
  // GUI_SCROLL_VERTICAL makes the vertical bar, GUI_SCROLL_HORIZONTAL the
  // horizontal one; the style goes on to the bars.
  explicit gui_scrolled_canvas(std::int32_t style);
  ~gui_scrolled_canvas() override;

  void add_listener(gui_event_handler* handler, std::intptr_t key, bool owned, bool at_end) override;
  void remove_listener(gui_event_handler* handler, std::intptr_t key) override;
  void refresh(std::int32_t flags, const gui_rect* area) override;
  void set_font(gui_font* font) override;
  // Copies the "scrollbar-" properties, without the prefix, to the bars.
  void set_properties(const gui_property_map& properties) override;

  // Draws the visible part; the offsets are minus the bars' positions.
  virtual void draw_content(gui_paint_event& event, std::int32_t x_offset, std::int32_t y_offset) = 0;

  // Gives the bars their places at the view's right and bottom edges (both
  // as thick as the vertical one) and the canvas the rest.
  void arrange(gui_size size);

  gui_canvas* get_canvas() const { return mCanvas.get(); }
  gui_scrollbar* get_horizontal_bar() const { return mHorizontal.get(); }
  gui_scrollbar* get_vertical_bar() const { return mVertical.get(); }

 protected:
  // Subclasses clear these to hide a bar from the arrangement.
  bool mShowHorizontal = true;
  bool mShowVertical = true;

 private:
  // One listener per source, so that each hears only its own source's
  // events (the canvas's resizes never reach the view's arrangement).
  class paint_listener : public gui_event_handler {
   public:
    explicit paint_listener(gui_scrolled_canvas* view) : mView(view) {}
    void on_paint(gui_paint_event& event, std::intptr_t) override;

   private:
    gui_scrolled_canvas* mView;
  };
  class resize_listener : public gui_event_handler {
   public:
    explicit resize_listener(gui_scrolled_canvas* view) : mView(view) {}
    void on_resize(gui_size_event& event, std::intptr_t) override { mView->arrange(event.size); }

   private:
    gui_scrolled_canvas* mView;
  };
  class bar_listener : public gui_event_handler {
   public:
    explicit bar_listener(gui_scrolled_canvas* view) : mView(view) {}
    void on_show(gui_event&, std::intptr_t) override { mView->arrange(mView->get_client_size()); }
    void on_change(gui_event&, std::intptr_t) override { mView->mCanvas->refresh(0, nullptr); }

   private:
    gui_scrolled_canvas* mView;
  };

  std::unique_ptr<gui_scrollbar> make_bar(std::int32_t style);

  paint_listener mPaintListener{this};
  resize_listener mResizeListener{this};
  bar_listener mBarListener{this};
  std::unique_ptr<gui_canvas> mCanvas;
  std::unique_ptr<gui_scrollbar> mHorizontal;
  std::unique_ptr<gui_scrollbar> mVertical;
};
