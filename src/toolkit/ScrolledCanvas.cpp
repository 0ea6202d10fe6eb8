/*
 * Combines a canvas with optional scroll bars and keeps the three placed and painted. The sizer
 * base runs without a layout strategy, so a resize of the view, or a bar being shown, goes through
 * the listeners to arrange instead. A bar's change only refreshes the canvas, whose paint event
 * then reaches draw_content with the negated positions. Callers' listeners, refreshes and fonts
 * are passed on to the canvas.
 */
#include "toolkit/ScrolledCanvas.h"

namespace {

// A view without this bar counts as scrolled to 0, so its content is drawn unshifted.
std::int32_t PositionOf(const gui_scrollbar* bar) { return bar ? bar->get_scroll_pos() : 0; }

}  // namespace

gui_scrolled_canvas::gui_scrolled_canvas(std::int32_t style)
    : gui_sizer(GUI_SIZER_NONE, 1), mCanvas(std::make_unique<gui_canvas>()) {
  if (mCanvas->has_handle()) {
    const auto key = reinterpret_cast<std::intptr_t>(this);
    mCanvas->add_listener(&mPaintListener, key, false, false);
    mCanvas->set_border(0);
    mCanvas->set_size({50, 50});
    add_child(mCanvas.get(), gui_align::left, 0, true);
    // The qualified call registers on the view itself; the class's own add_listener would hand the
    // listener to the canvas.
    gui_object::add_listener(&mResizeListener, key, false, false);
  }
  if (style & GUI_SCROLL_VERTICAL) mVertical = make_bar(style | GUI_SCROLLBAR_VERTICAL);
  if (style & GUI_SCROLL_HORIZONTAL) mHorizontal = make_bar(style | GUI_SCROLLBAR_HORIZONTAL);
}

std::unique_ptr<gui_scrollbar> gui_scrolled_canvas::make_bar(std::int32_t style) {
  auto bar = std::make_unique<gui_scrollbar>(style);
  bar->set_border(0);
  bar->add_listener(&mBarListener, reinterpret_cast<std::intptr_t>(this), false, false);
  add_child(bar.get(), gui_align::left, 0, true);
  return bar;
}

gui_scrolled_canvas::~gui_scrolled_canvas() {
  for (gui_scrollbar* bar : {mVertical.get(), mHorizontal.get()}) {
    if (!bar) continue;
    bar->show(false);
    // The container keeps plain pointers to its children, so each one leaves the list before its
    // owner destroys it.
    remove_child(bar);
  }
  mVertical.reset();
  mHorizontal.reset();
  remove_child(mCanvas.get());
  mCanvas.reset();
}

void gui_scrolled_canvas::paint_listener::on_paint(gui_paint_event& event, std::intptr_t) {
  mView->draw_content(event, -PositionOf(mView->mHorizontal.get()), -PositionOf(mView->mVertical.get()));
}

void gui_scrolled_canvas::add_listener(gui_event_handler* handler, std::intptr_t key, bool owned, bool at_end) {
  mCanvas->add_listener(handler, key, owned, at_end);
}

void gui_scrolled_canvas::remove_listener(gui_event_handler* handler, std::intptr_t key) {
  mCanvas->remove_listener(handler, key);
}

void gui_scrolled_canvas::refresh(std::int32_t flags, const gui_rect* area) { mCanvas->refresh(flags, area); }

void gui_scrolled_canvas::set_font(gui_font* font) { mCanvas->set_font(font); }

void gui_scrolled_canvas::set_properties(const gui_property_map& properties) {
  gui_sizer::set_properties(properties);
  for (gui_scrollbar* bar : {mHorizontal.get(), mVertical.get()}) {
    if (bar) copy_properties("scrollbar-", bar);
  }
}

void gui_scrolled_canvas::arrange(gui_size size) {
  gui_size rest = size;
  if (mVertical && mShowVertical) {
    // The vertical bar keeps the full height and the horizontal one stops short of it. In a 200 by
    // 100 view with 16 thick bars, the vertical is 16 by 100 at x 184, the horizontal 184 by 16 at
    // y 84, and the canvas 184 by 84.
    const std::int32_t thickness = mVertical->get_min_size().x;
    rest.x -= thickness;
    mVertical->move({rest.x, 0});
    mVertical->apply_size({thickness, rest.y}, true);
    if (mHorizontal && mShowHorizontal) {
      rest.y -= thickness;
      mHorizontal->move({0, rest.y});
      mHorizontal->apply_size({rest.x, thickness}, true);
    }
  } else if (mHorizontal && mShowHorizontal) {
    const std::int32_t thickness = mHorizontal->get_min_size().y;
    rest.y -= thickness;
    mHorizontal->move({0, rest.y});
    mHorizontal->apply_size({rest.x, thickness}, true);
  }
  mCanvas->apply_size(rest, true);
  mCanvas->refresh(0, nullptr);
}
