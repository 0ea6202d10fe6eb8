/*
 * Runs the window side of a custom list: it builds the canvas, scroll bar and container, routes
 * their events to the list object and paints the visible rows. Item changes and a newly learnt row
 * height mark the layout dirty, and the idle step then places the bar and canvas and repaints. A
 * resize lays out at once. Painting reads the bar's position for the first row and calls back into
 * the derived list for each row. build must have run before the methods that use these widgets.
 */
#include "toolkit/custom/ListView.h"

#include <algorithm>

#include "platform/ui/SystemValues.h"
#include "toolkit/Application.h"
#include "toolkit/Canvas.h"
#include "toolkit/ItemList.h"
#include "toolkit/ScrollBar.h"
#include "toolkit/Sizer.h"
#include "toolkit/ThemePainter.h"

namespace {

// The key must have been made from a gui_custom_list_view pointer, as build does. The lists
// inherit this class beside another base, so a key made from a pointer to the derived class could
// hold a different address and this cast would not adjust it.
gui_custom_list_view* View(std::intptr_t key) { return reinterpret_cast<gui_custom_list_view*>(key); }

class gui_custom_list_canvas_handler : public gui_event_handler {
 public:
  void on_mouse_down(gui_mouse_event& e, std::intptr_t key) override { View(key)->mouse_down(e); }
  void on_mouse_move(gui_mouse_event& e, std::intptr_t key) override { View(key)->mouse_move(e); }
  void on_mouse_leave(gui_mouse_event&, std::intptr_t key) override { View(key)->mouse_leave(); }
  void on_key_down(gui_key_event& e, std::intptr_t key) override { View(key)->key_down(e); }
  void on_wheel(gui_wheel_event& e, std::intptr_t key) override { View(key)->wheel(e); }
  void on_paint(gui_paint_event& e, std::intptr_t key) override { View(key)->paint(e); }
};

class gui_custom_list_resize_handler : public gui_event_handler {
 public:
  void on_resize(gui_size_event&, std::intptr_t key) override { View(key)->container_resized(); }
};

// The rows are painted from the scroll bar's value.
class gui_custom_list_scroll_handler : public gui_event_handler {
 public:
  void on_change(gui_event&, std::intptr_t key) override { View(key)->repaint(); }
};

class gui_custom_list_idle_handler : public gui_event_handler {
 public:
  void on_idle(gui_event&, std::intptr_t key) override { View(key)->idle(); }
};

gui_custom_list_canvas_handler gCanvasHandler;
gui_custom_list_resize_handler gResizeHandler;
gui_custom_list_scroll_handler gScrollHandler;
gui_custom_list_idle_handler gIdleHandler;

gui_color CustomListViewSystem(platform::ui::SystemColor index) { return gui_color::from_system(static_cast<int>(index)); }

// A custom-drawn vertical scroll bar.
constexpr std::int32_t kScrollbarStyle = static_cast<std::int32_t>(0x82000000u);

}  // namespace

gui_custom_list_view::~gui_custom_list_view() {
  // Handler and key match the registration in build. The application outlives the list, and
  // without this it would call idle on a destroyed object.
  gui_application::instance()->remove_listener(&gIdleHandler, reinterpret_cast<std::intptr_t>(this));
  // The container is taken out of the front widget before it is deleted, so the parent is not left
  // holding it. It is null when build never ran.
  if (mContainer) mContainer->set_parent(nullptr);
  delete mContainer;
  delete mCanvas;
  delete mScrollbar;
}

platform::ui::WindowHandle gui_custom_list_view::build(gui_item_list* front, gui_event_handler* forwarder) {
  const auto key = reinterpret_cast<std::intptr_t>(this);
  mFront = front;
  mCanvas = new gui_canvas();
  mTooltipPending = true;
  // The forwarder's key is the front widget, while the view's own handlers get this object as
  // theirs; swapping the two would make a handler cast the wrong type.
  mCanvas->add_listener(forwarder, reinterpret_cast<std::intptr_t>(front), false, false);
  mCanvas->add_listener(&gCanvasHandler, key, false, false);
  mScrollbar = new gui_scrollbar(kScrollbarStyle);
  mScrollbar->set_border(0);
  mScrollbar->add_listener(&gScrollHandler, key, false, false);
  mContainer = new gui_sizer(GUI_SIZER_NONE, 1, 1);
  mContainer->add_listener(&gResizeHandler, key, false, false);
  mContainer->add_child(mCanvas, gui_align::left, 0, true);
  mContainer->add_child(mScrollbar, gui_align::left, 0, true);
  mContainer->set_parent(front);
  // Needed for the deferred layout: without the idle step, inserted items would not bring up the
  // scroll bar until a resize.
  gui_application::instance()->add_listener(&gIdleHandler, key, false, false);
  return mContainer->get_handle();
}

void gui_custom_list_view::insert_text(const std::string& text, std::int32_t index) {
  // An index equal to the count passes to the insert below, which then appends as well.
  if (index < 0 || index > count()) {
    mItems.push_back(text);
  } else {
    mItems.insert(mItems.begin() + index, text);
  }
  // The layout is left to the idle step, so a loop that adds a thousand items before it pays for
  // one layout, not a thousand.
  mLayoutDirty = true;
}

std::string gui_custom_list_view::text_at(std::int32_t index) const {
  return has_item(index) ? mItems[static_cast<std::size_t>(index)] : std::string();
}

std::int32_t gui_custom_list_view::find_text(const std::string& text) const {
  const auto found = std::find(mItems.begin(), mItems.end(), text);
  return found == mItems.end() ? -1 : static_cast<std::int32_t>(found - mItems.begin());
}

// Without a bar all rows start at the top, so whatever position the hidden bar holds must not
// shift them.
std::int32_t gui_custom_list_view::first_row() const { return mBarShown ? mScrollbar->get_scroll_pos() : 0; }

std::int32_t gui_custom_list_view::row_at(std::int32_t y) const {
  return gui_list_row_at(y, mItemHeight, first_row(), count());
}

gui_size gui_custom_list_view::letter_size() const {
  return gui_application::instance()->measure_text(mFront->get_font(), "M", 0);
}

void gui_custom_list_view::copy_scrollbar_style() { mFront->copy_properties("scrollbar-", mScrollbar); }

bool gui_custom_list_view::any_focus() const {
  // The three widgets together make up the list, so focus on the scroll bar counts as focus on the
  // list.
  return mCanvas->has_focus() || mContainer->has_focus() || mScrollbar->has_focus();
}

void gui_custom_list_view::raise(bool check) {
  // The front widget is the event's source, so its listeners hear the selection change and not
  // those of the inner canvas.
  gui_event event(mFront);
  gui_dispatch(event, check ? &gui_event_handler::on_check_select : &gui_event_handler::on_select);
}

void gui_custom_list_view::repaint() { mCanvas->refresh(0, nullptr); }

void gui_custom_list_view::update_layout() {
  ++mLayoutCount;
  const gui_size size = mContainer->get_client_size();
  // Before the first paint the row height is 0, which gives no bar and a canvas as large as the
  // container. That paint learns the height and marks the layout dirty, and the next idle step
  // brings up the bar if the rows overflow.
  const gui_list_rows_layout layout =
      gui_layout_list_rows(count(), mItemHeight, size, mScrollbar->get_min_size().get_width());
  if (layout.bar_shown) {
    mScrollbar->set_scroll_range(0, layout.range);
    mScrollbar->set_page(gui_application::get_wheel_lines(), layout.page);
  }
  // From here on first_row and row_at follow the new layout, so the range has been set on the bar
  // beforehand.
  mBarShown = layout.bar_shown;
  mScrollbar->show(layout.bar_shown);
  if (layout.bar_shown) {
    mScrollbar->move(layout.bar.get_position());
    mScrollbar->set_inner_size(layout.bar.get_size());
    mScrollbar->refresh(0, nullptr);
  }
  mCanvas->set_inner_size(layout.canvas);
}

void gui_custom_list_view::container_resized() {
  // update_layout does not clear the flag, so the next idle step lays out once more.
  mLayoutDirty = true;
  update_layout();
  repaint();
}

void gui_custom_list_view::idle() {
  // Idle steps keep coming while nothing has changed; this test keeps them from laying out and
  // repainting each time.
  if (!mLayoutDirty) return;
  update_layout();
  repaint();
  mLayoutDirty = false;
}

void gui_custom_list_view::mouse_down(const gui_mouse_event& event) {
  if (event.button != 1 || !mCanvas->is_enabled()) return;
  // A press below the rows passes -1 on, so the derived list has to cope with it; the list box
  // does so in select_item.
  row_pressed(row_at(event.position.y));
  repaint();
}

void gui_custom_list_view::mouse_move(const gui_mouse_event& event) {
  const std::int32_t row = row_at(event.position.y);
  // Movement within one row ends here, so a repaint follows a change of row and not each movement.
  if (row == mHover) return;
  mHover = row;
  mCanvas->set_tooltip("");
  // Whether the text is too wide can be measured with the painter, so the decision is left to the
  // next paint of the hovered row.
  mTooltipPending = true;
  repaint();
}

void gui_custom_list_view::mouse_leave() {
  // Coming back to the same row counts as a change from -1, so mouse_move asks for its tooltip
  // again.
  mHover = -1;
  repaint();
  mCanvas->set_tooltip("");
}

void gui_custom_list_view::wheel(const gui_wheel_event& event) {
  // The event is rebuilt with the scroll bar as its source, so the bar handles the wheel as if it
  // were over it; a change of its value then comes back through the scroll handler, which repaints
  // the rows.
  gui_wheel_event turned(mScrollbar, event.position, event.horizontal, event.vertical);
  gui_dispatch(turned, &gui_event_handler::on_wheel);
}

void gui_custom_list_view::paint(gui_paint_event& event) {
  const gui_property_map style = mFront->get_properties();
  const gui_theme theme = gui_application::instance()->get_theme();
  gui_theme_painter painter(event, mFront, gui_style::custom);
  // Runs at each paint, so a new font is noticed here. It marks the layout dirty and leaves the
  // work to the idle step, as a layout would resize the canvas while it is being painted.
  const auto learn_height = [&] {
    const std::int32_t height = painter.measure_text("M", 0).get_height();
    if (height == mItemHeight) return;
    mItemHeight = height;
    mLayoutDirty = true;
  };
  if (measures_first()) learn_height();
  const gui_size size = mCanvas->get_client_size();
  painter.draw_rectangle({{0, 0}, size},
                         {gui_style::get_color(style, "border-color", CustomListViewSystem(platform::ui::SystemColor::ButtonShadow)),
                          gui_style::get_color(style, "background-color", gui_color(255, 255, 255, 255)), true, 1});
  if (!measures_first()) learn_height();

  row_colors colors;
  // Later lines override earlier ones: the grey of state 1 or the theme's colour gives way to the
  // "text-color" property, and that to a foreground set on the front widget.
  colors.text = mState == 1 ? CustomListViewSystem(platform::ui::SystemColor::GrayText) : theme.get_check_skin(nullptr).foreground_color;
  colors.text = gui_style::get_color(style, "text-color", colors.text);
  if (mFront->get_style() & gui_style::foreground_set) colors.text = mFront->get_foreground();
  colors.selection = gui_style::get_color(style, "selection-color", CustomListViewSystem(platform::ui::SystemColor::Highlight));
  colors.selection_text =
      gui_style::get_color(style, "selection-text-color", CustomListViewSystem(platform::ui::SystemColor::HighlightText));

  // Only the rows on the canvas are visited, however many lie above.
  const gui_list_rows_span rows = gui_list_painted_rows(first_row(), mItemHeight, size.get_height(), count());
  for (std::int32_t row = rows.first; row < rows.end; ++row) {
    // Counted from the first painted row: with rows of 16 and row 3 at the top, row 5 is drawn at
    // y 32.
    const std::int32_t y = (row - rows.first) * mItemHeight;
    const std::int32_t text_width = paint_row(painter, row, y, size.get_width(), colors);
    if (mTooltipPending && row == mHover) {
      const std::string& text = mItems[static_cast<std::size_t>(row)];
      if (painter.measure_text(text, 0).get_width() > text_width) mCanvas->set_tooltip(text);
      // Cleared whether or not the text was too wide, so the hovered text is measured once per row
      // change and not at every repaint.
      mTooltipPending = false;
    }
  }
  painted(event);
}
