/*
 * Shows items of a tree as wrapping tiles or heading rows and keeps their selection, expansion and
 * scrolling. The items live in mItems in the order they were added, and public indexes refer to
 * that vector; mDisplay holds bare pointers to them in tree order. Adding or removing items or
 * changing the comparison sets mDirty, and rebuild_if_dirty brings parent links, depths and
 * mDisplay up to date. A paint rebuilds if needed, lays the tiles out and stores their rectangles
 * in the items; mouse handling, hovering and ensure_visible work on those rectangles, so they
 * reflect the last paint.
 */
#include "toolkit/GraphicListBox.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "platform/ui/Input.h"
#include "platform/ui/Key.h"
#include "platform/ui/SystemValues.h"
#include "toolkit/Application.h"
#include "toolkit/Canvas.h"
#include "toolkit/Image.h"
#include "toolkit/Painter.h"

namespace ui = platform::ui;
using item_t = gui_graphic_listbox_item;

namespace {

gui_color GraphicListBoxSystem(ui::SystemColor c) { return gui_color::from_system(static_cast<int>(c)); }

bool Held(int key) { return (ui::GetKeyState(key) & ui::KeyHeld) != 0; }

// A stable merge sort that only ever reads within the range and ends after
// n log n comparisons whatever `before` answers.
template <class Before>
void MergeSort(std::vector<item_t*>& v, const Before& before) {
  std::vector<item_t*> buffer(v.size());
  // Sorted runs of the given width are merged in pairs: 5 items take the widths 1, 2 and 4. The
  // last run may lack a partner; mid and hi are then cut to the end and it is copied through.
  for (std::size_t width = 1; width < v.size(); width *= 2) {
    for (std::size_t lo = 0; lo < v.size(); lo += 2 * width) {
      const std::size_t mid = std::min(lo + width, v.size()), hi = std::min(lo + 2 * width, v.size());
      // The right item goes first only when it is strictly before the left one, so equal items
      // keep their order.
      std::size_t a = lo, b = mid, out = lo;
      while (a < mid && b < hi) buffer[out++] = before(v[b], v[a]) ? v[b++] : v[a++];
      while (a < mid) buffer[out++] = v[a++];
      while (b < hi) buffer[out++] = v[b++];
    }
    v.swap(buffer);
  }
}

// One open-addressed table from an item's key (a view of its own text) or
// data to the item: one block for all items, no text copied. A later item
// with the same key replaces an earlier one.
template <class Key>
class ItemTable {
 public:
  // The size is a power of two so that the mask can wrap an index, and at least twice n so that
  // empty slots remain to end a search: 20 items get 64 slots.
  explicit ItemTable(std::size_t n) {
    std::size_t size = 16;
    while (size < 2 * n) size *= 2;
    mSlots.assign(size, nullptr);
  }
  void put(Key key, item_t* item) {
    for (std::size_t i = slot(key);; i = (i + 1) & (mSlots.size() - 1)) {
      if (!mSlots[i] || of(mSlots[i]) == key) {
        mSlots[i] = item;
        return;
      }
    }
  }
  item_t* get(Key key) const {
    // An empty slot proves the key absent, because put would have used it and nothing is ever
    // taken out.
    for (std::size_t i = slot(key); mSlots[i]; i = (i + 1) & (mSlots.size() - 1)) {
      if (of(mSlots[i]) == key) return mSlots[i];
    }
    return nullptr;
  }

 private:
  // The key is read from the item at each comparison, so key and data must not change while the
  // table is in use.
  static Key of(const item_t* item) {
    if constexpr (std::is_pointer_v<Key>) {
      return item->data;
    } else {
      return item->key;
    }
  }
  std::size_t slot(Key key) const { return std::hash<Key>()(key) * 0x9E3779B97F4A7C15ull & (mSlots.size() - 1); }
  std::vector<item_t*> mSlots;
};

}  // namespace

// Members are initialised in the order of their declaration, so hover_border and category_text
// must be declared before the members that copy them.
gui_graphic_listbox_style::gui_graphic_listbox_style()
    : hover_border(GraphicListBoxSystem(ui::SystemColor::Highlight)),
      hover_background(hover_border),
      selected_border(hover_border),
      selected_background(hover_border),
      category_background(GraphicListBoxSystem(ui::SystemColor::ButtonFace)),
      category_text(GraphicListBoxSystem(ui::SystemColor::ButtonText)),
      category_border(category_text) {}

// Links the items to their parents, cuts cycles, computes depths and returns the items in display
// order. It writes position, parent, children, depth and the caller's index slot as it goes. Each
// item ends up in the result exactly once, which lets callers index it with 0 to n - 1.
std::vector<item_t*> gui_graphic_listbox_order(const std::vector<std::unique_ptr<item_t>>& items,
                                               const gui_item_compare& compare, bool reverse) {
  const std::size_t n = items.size();
  ItemTable<std::string_view> byKey(n);
  ItemTable<void*> byData(n);
  // Old links are dropped first, since they may point at removed items. Every item must be in the
  // tables before linking starts, because a child may come before its parent.
  for (std::size_t i = 0; i < n; ++i) {
    item_t* it = items[i].get();
    it->position = i;
    it->parent = nullptr;
    it->children.clear();
    if (it->index_slot) *it->index_slot = static_cast<std::int32_t>(i);
    byKey.put(it->key, it);
    if (it->data) byData.put(it->data, it);
  }
  auto linkMessage = [](const item_t* it) {
    return it->parent_key.empty() ? "Invalid parent_data" : "Invalid parent_key";
  };
  for (const auto& owned : items) {
    item_t* it = owned.get();
    // A parent key takes precedence over parent data. An item whose parent is not found is
    // reported and becomes a root; one that names itself is cut by the cycle search below.
    if (!it->parent_key.empty()) {
      it->parent = byKey.get(it->parent_key);
    } else if (it->parent_data) {
      it->parent = byData.get(it->parent_data);
    } else {
      continue;
    }
    if (!it->parent) gui_application::report_error(linkMessage(it));
  }
  // Depths, memoised along each climb. A climb that comes back to an item on
  // its own path found a cycle: the cycle's first item in vector order loses
  // its parent (reported as an unknown one) and the climb starts again.
  std::vector<std::uint8_t> state(n, 0);  // 0 unknown, 1 on the climb, 2 known
  std::vector<item_t*> path;
  for (const auto& owned : items) {
    for (;;) {
      path.clear();
      item_t* x = owned.get();
      while (x && state[x->position] == 0) {
        state[x->position] = 1;
        path.push_back(x);
        x = x->parent;
      }
      if (x && state[x->position] == 1) {
        item_t* first = x;
        for (item_t* y = x->parent; y != x; y = y->parent) {
          if (y->position < first->position) first = y;
        }
        gui_application::report_error(linkMessage(first));
        first->parent = nullptr;
        // The path counts as unknown again, or the new climb would take its own old marks for
        // another cycle.
        for (item_t* p : path) state[p->position] = 0;
        continue;
      }
      // Past a root x is null, so the root gets depth 0. The path runs upwards and is therefore
      // numbered backwards: for C below B below A, the depths are A 0, B 1, C 2.
      std::int32_t depth = x ? x->depth : -1;
      for (auto p = path.rbegin(); p != path.rend(); ++p) {
        (*p)->depth = ++depth;
        state[(*p)->position] = 2;
      }
      break;
    }
  }
  std::vector<item_t*> roots;
  for (const auto& owned : items) {
    item_t* it = owned.get();
    (it->parent ? it->parent->children : roots).push_back(it);
  }
  auto before = [&](item_t* a, item_t* b) {
    // Swapping the arguments instead of negating the answer keeps items that compare equal in
    // their vector order in reverse too.
    if (reverse) std::swap(a, b);
    return compare ? compare(a, b) : a->position < b->position;
  };
  // Siblings sorted, then a pre-order walk: parents come before their
  // descendants whatever the comparison answers.
  MergeSort(roots, before);
  for (const auto& owned : items) {
    if (owned->children.size() > 1) MergeSort(owned->children, before);
  }
  std::vector<item_t*> order;
  order.reserve(n);
  // The stack takes everything backwards so that the first comes off first: roots A and B, with 1
  // and 2 below A, give A, 1, 2, B.
  std::vector<item_t*> stack(roots.rbegin(), roots.rend());
  while (!stack.empty()) {
    item_t* it = stack.back();
    stack.pop_back();
    order.push_back(it);
    stack.insert(stack.end(), it->children.rbegin(), it->children.rend());
  }
  return order;
}

class gui_graphic_listbox::input_handler : public gui_event_handler {
 public:
  explicit input_handler(gui_graphic_listbox* list) : mList(list) {}
  void on_mouse_down(gui_mouse_event& e, std::intptr_t) override { mList->mouse_down(e); }
  void on_double_click(gui_mouse_event&, std::intptr_t) override {
    const std::int32_t selected = mList->get_selection();
    if (selected < 0) return;
    item_t* it = mList->item(selected);
    it->expanded = !it->expanded;
    mList->refresh(0, nullptr);
  }
  void on_mouse_move(gui_mouse_event& e, std::intptr_t) override {
    // Hovering is tested against the rectangles of the last paint. Items without a place hold an
    // empty one, which contains no point, and a repaint is asked for only when a flag changed.
    bool changed = false;
    for (auto& it : mList->mItems) {
      const bool hovered = it->rect.contains(e.position);
      changed |= hovered != it->hovered;
      it->hovered = hovered;
    }
    if (changed) mList->refresh(0, nullptr);
  }
  void on_mouse_leave(gui_mouse_event&, std::intptr_t) override {
    for (auto& it : mList->mItems) it->hovered = false;
    mList->refresh(0, nullptr);
  }
  void on_wheel(gui_wheel_event& e, std::intptr_t) override { mList->wheel(e); }
  void on_key_down(gui_key_event& e, std::intptr_t) override { mList->key_down(e); }

 private:
  gui_graphic_listbox* mList;
};

gui_graphic_listbox::gui_graphic_listbox(const gui_graphic_listbox_style& style)
    : gui_scrolled_canvas(static_cast<std::int32_t>(0x80000006u)), mStyle(style) {
  mCompare = [](const item_t* a, const item_t* b) {
    if (a->key != b->key) return a->key < b->key;
    return a->position < b->position;
  };
  mInput = std::make_unique<input_handler>(this);
  add_listener(mInput.get(), reinterpret_cast<std::intptr_t>(this), false, true);
  // The horizontal bar starts hidden; a paint shows it while a tile is wider
  // than the view.
  mShowHorizontal = false;
  if (gui_scrollbar* bar = get_horizontal_bar()) bar->show(false);
}

gui_graphic_listbox::~gui_graphic_listbox() { remove_listener(mInput.get(), reinterpret_cast<std::intptr_t>(this)); }

void gui_graphic_listbox::set_background(gui_color color) {
  get_canvas()->set_background(color);
  gui_scrolled_canvas::set_background(color);
}
void gui_graphic_listbox::set_foreground(gui_color color) {
  get_canvas()->set_foreground(color);
  gui_scrolled_canvas::set_foreground(color);
}
void gui_graphic_listbox::set_focus() { get_canvas()->set_focus(); }
bool gui_graphic_listbox::has_focus() const { return get_canvas()->has_focus(); }
void gui_graphic_listbox::set_tooltip(const std::string& text) { get_canvas()->set_tooltip(text); }

// Answers null for an index outside the vector, which callers use as their range check.
item_t* gui_graphic_listbox::item(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= mItems.size()) return nullptr;
  return mItems[static_cast<std::size_t>(index)].get();
}

// mDisplay holds bare pointers to the items, and their parent, children and depth are set by the
// same call. Code that needs them current after a possible change must call this first.
void gui_graphic_listbox::rebuild_if_dirty() {
  if (!mDirty) return;
  mDisplay = gui_graphic_listbox_order(mItems, mCompare, mStyle.compare_reverse);
  mDirty = false;
}

// Only a parent whose depth is at most heading_depth becomes a heading row; equal category text
// and background colours turn headings off altogether, and such parents are laid out as tiles.
bool gui_graphic_listbox::is_heading(const item_t& it) const {
  return !it.children.empty() && it.depth <= mStyle.heading_depth && mStyle.category_text != mStyle.category_background;
}

// Gives the descendants that follow display position i empty rects and takes
// their selection; leaves i at the last of them.
void gui_graphic_listbox::hide_descendants(std::size_t& i) {
  // In the pre-order list the descendants follow directly with a greater depth. For depths 1, 2,
  // 3, 1 starting at the first, i stops at the 3, and the caller's loop goes on with the next
  // sibling.
  const std::int32_t depth = mDisplay[i]->depth;
  while (i + 1 < mDisplay.size() && mDisplay[i + 1]->depth > depth) {
    item_t* d = mDisplay[++i];
    d->rect = d->heading_rect = {};
    d->selected = false;
  }
}

void gui_graphic_listbox::paint_background(gui_painter& painter, const gui_rect& r) {
  const gui_color bg = get_canvas()->get_background();
  painter.draw_rectangle(r, {bg, bg, true, 1});
  if (gui_image* image = mStyle.background_image) {
    const gui_size size = image->get_size();
    if (size.x <= 0 || size.y <= 0) return;
    const gui_size view = painter.get_size();
    // The image sits at the lower right, a tenth of its smaller side from the edges: 200 by 100 in
    // a view of 400 by 300 gets a margin of 10 and its corner at (190, 190).
    const auto margin = static_cast<std::int32_t>(0.1 * std::min(size.x, size.y));
    const gui_rect place(view.x - margin - size.x, view.y - margin - size.y, size.x, size.y);
    // Only the piece inside r is drawn, at its place relative to the view, so strips painted one
    // by one still add up to one picture.
    const gui_rect part = place.intersection(r);
    if (part.width > 0 && part.height > 0) {
      painter.draw_image_part(part.get_position(), {part.x - place.x, part.y - place.y, part.width, part.height},
                              *image);
    }
  }
}

void gui_graphic_listbox::paint_heading(gui_painter& painter, const gui_rect& area, item_t& heading) {
  const gui_rect row = heading.heading_rect;
  if (!row.intersects(area)) return;
  const std::int32_t indent = heading.depth * mStyle.indentation;
  if (indent > 0) paint_background(painter, {row.x, row.y, indent, row.height});
  painter.draw_rectangle({row.x + indent, row.y, row.width - indent, row.height},
                         {mStyle.category_border, mStyle.category_background, true, 1});
  const gui_size icon = mStyle.icon_size;
  const gui_point m(row.x + mStyle.spacing.x + indent,
                    row.y + mStyle.spacing.y + mContentHeight / 2 - icon.y / 2);
  const gui_draw_style line{mStyle.category_border, mStyle.category_border, false, 1};
  gui_image* image = heading.expanded ? mStyle.collapse_image : mStyle.expand_image;
  if (image) {
    painter.draw_image(m, *image);
  } else {
    // Without an image, lines draw a minus for an expanded heading and a plus for a collapsed one.
    painter.draw_line({m.x + icon.x, m.y + icon.y / 2}, {m.x, m.y + icon.y / 2}, line);
    if (!heading.expanded) painter.draw_line({m.x + icon.x / 2, m.y + icon.y}, {m.x + icon.x / 2, m.y}, line);
  }
  std::string text = heading.key;
  if (!mStyle.heading_key_separator.empty()) {
    // Only the part after the last separator is shown: with the separator "/", the key "a/b/c"
    // reads "c". A key without one is shown whole.
    const std::size_t at = text.rfind(mStyle.heading_key_separator);
    if (at != std::string::npos) text = text.substr(at + mStyle.heading_key_separator.size());
  }
  const gui_point t(row.x + mStyle.spacing.x + indent + icon.x + mStyle.spacing.x,
                    row.y + mStyle.spacing.y + mContentHeight / 2 - mTextHeight / 2);
  painter.draw_text({t.x, t.y, row.width - indent, row.height}, text,
                    {mStyle.category_text, mStyle.category_text, false, 1}, gui_text_align::simple, false);
}

// Places and paints everything from origin, then sets the scroll ranges. It answers true when that
// moved a scroll position, since the picture was then drawn from an outdated origin and the caller
// has to run it again.
bool gui_graphic_listbox::layout_pass(gui_painter& painter, const gui_rect& area, gui_point origin) {
  const gui_size view = painter.get_size();
  mOrigin = origin;
  gui_point cursor = origin;
  std::int32_t widest = 0;
  mLowest = INT_MAX;
  std::vector<item_t*> run;
  for (std::size_t i = 0; i < mDisplay.size(); ++i) {
    item_t* it = mDisplay[i];
    if (!it->visible) {
      it->rect = it->heading_rect = {};
      it->selected = false;
      continue;
    }
    cursor.x = origin.x;
    if (is_heading(*it)) {
      // A heading has only heading_rect and a tile only rect, which is how mouse_down tells them
      // apart.
      it->rect = {};
      it->heading_rect = {cursor, gui_size(view.x, mRowHeight)};
      paint_heading(painter, area, *it);
      cursor.y += mRowHeight;
      if (!it->expanded) hide_descendants(i);
      continue;
    }
    const std::int32_t indent = it->depth * mStyle.indentation;
    cursor.x += indent;
    const gui_point start = cursor;
    std::int32_t lineHeight = 0;
    run.clear();
    std::size_t j = i;
    // Collects one run: neighbouring tiles with the same parent, flowed from left to right. It
    // ends at a heading or at an item with another parent, such as the first child of an expanded
    // tile.
    for (; j < mDisplay.size() && mDisplay[j]->parent == it->parent && !is_heading(*mDisplay[j]); ++j) {
      item_t* t = mDisplay[j];
      t->heading_rect = {};
      if (!t->visible) {
        t->rect = {};
        t->selected = false;
        continue;
      }
      // A width of 0 fills the view beside the indent: 280 for a view of 300 and an indent of 20.
      // A height of 0 takes the text height plus 2, or 32 when the text height is 0.
      const std::int32_t w = t->size.x == 0 ? view.x - indent : t->size.x;
      const std::int32_t h = t->size.y == 0 ? (mTextHeight ? mTextHeight + 2 : 32) : t->size.y;
      // At the start of a run lineHeight is still 0, so a break or a tile too wide for the view
      // adds no empty line there.
      if (t->line_break || cursor.x + w > view.x) {
        cursor = {origin.x + indent, cursor.y + lineHeight};
        lineHeight = 0;
      }
      t->rect = {cursor, gui_size(w, h)};
      cursor.x += w;
      lineHeight = std::max(lineHeight, h);
      mLowest = std::min(mLowest, h);
      widest = std::max(widest, w);
      run.push_back(t);
      // Moves j past the hidden descendants, so the next sibling joins the same run.
      if (!t->expanded && !t->children.empty()) hide_descendants(j);
    }
    i = j - 1;
    cursor.y += lineHeight;
    // The run's height is known only now, so the background is painted here, before the tiles that
    // lie on it.
    const gui_rect fill(start.x, start.y, view.x - start.x, cursor.y - start.y);
    if (fill.intersects(area)) paint_background(painter, fill);
    // The indent left of the run would otherwise keep what the buffer held.
    const gui_rect indentFill(0, start.y, start.x, cursor.y - start.y);
    if (indentFill.width > 0 && indentFill.intersects(area)) paint_background(painter, indentFill);
    for (item_t* t : run) {
      if (t->rect.width > 0 && t->rect.height > 0 && t->rect.intersects(area)) {
        gui_item_draw_event draw(get_canvas(), &painter, t);
        gui_dispatch<gui_owner_draw_event>(draw, &gui_event_handler::on_owner_draw);
      }
    }
  }
  if (cursor.y < view.y) paint_background(painter, {0, cursor.y, view.x, view.y - cursor.y});
  gui_scrollbar* vertical = get_vertical_bar();
  gui_scrollbar* horizontal = get_horizontal_bar();
  const gui_point before(horizontal ? horizontal->get_scroll_pos() : 0, vertical ? vertical->get_scroll_pos() : 0);
  if (vertical) vertical->set_scroll_range(0, cursor.y - origin.y);
  if (horizontal) horizontal->set_scroll_range(0, widest - view.x);
  mWantHorizontal = widest > view.x;
  const gui_point after(horizontal ? horizontal->get_scroll_pos() : 0, vertical ? vertical->get_scroll_pos() : 0);
  return after != before;
}

void gui_graphic_listbox::draw_content(gui_paint_event& event, std::int32_t x_offset, std::int32_t y_offset) {
  {
    // The painter ends with this block, before event.finish() can be called below.
    gui_painter painter(event);
    const gui_size text = painter.measure_text(" ", 0);
    mTextHeight = std::max(text.y, 0);
    mContentHeight = std::max(mStyle.icon_size.y, mTextHeight);
    mRowHeight = mContentHeight + 2 * mStyle.spacing.y;
    rebuild_if_dirty();
    gui_point origin(x_offset, y_offset);
    // Four passes at most: a listener that changes the tiles while they are
    // drawn may keep the scroll positions moving for ever.
    for (int pass = 0; pass < 4; ++pass) {
      if (!layout_pass(painter, event.area, origin)) break;
      origin = {-(get_horizontal_bar() ? get_horizontal_bar()->get_scroll_pos() : 0),
                -(get_vertical_bar() ? get_vertical_bar()->get_scroll_pos() : 0)};
    }
    if (gui_scrollbar* vertical = get_vertical_bar()) {
      // Without any tile the row height stands for the smallest one.
      const std::int32_t lowest = mLowest == INT_MAX ? mRowHeight : mLowest;
      vertical->set_page(gui_application::get_wheel_lines() * lowest, painter.get_size().y);
    }
  }
  // The bar is shown or hidden once this paint is over: the canvas's new size
  // makes its back buffer again, and its refresh must outlive the end of
  // this paint so that the next one lays out in the new view.
  if (get_horizontal_bar() && mWantHorizontal != mShowHorizontal) {
    event.finish();
    event.dc = nullptr;
    mShowHorizontal = mWantHorizontal;
    get_horizontal_bar()->show(mShowHorizontal);
    gui_size_event resized(this, get_client_size());
    gui_dispatch(resized, &gui_event_handler::on_resize);
  }
}

// Only stores the item: parents are looked up at the next rebuild, so a child may be added before
// its parent. index_slot is written now and again at each rebuild, so it must stay valid while the
// item is in the list.
void gui_graphic_listbox::add_item(std::int32_t* index_slot, const std::string& key, void* data, gui_size size,
                                   const std::string& parent_key, void* parent_data, bool expanded, bool selected,
                                   bool line_break) {
  auto it = std::make_unique<item_t>();
  it->index_slot = index_slot;
  it->key = key;
  it->data = data;
  it->size = size;
  it->parent_key = parent_key;
  it->parent_data = parent_data;
  it->expanded = expanded;
  it->selected = selected;
  it->line_break = line_break;
  it->position = mItems.size();
  if (index_slot) *index_slot = static_cast<std::int32_t>(mItems.size());
  mItems.push_back(std::move(it));
  mDirty = true;
}

bool gui_graphic_listbox::may_select(std::int32_t index) const {
  const item_t* target = item(index);
  if (!target) return false;
  if (!mStyle.siblings_only_multi_select) return true;
  bool any = false;
  // One selected sibling is enough; with nothing selected, every item may be.
  for (const auto& it : mItems) {
    if (!it->selected) continue;
    any = true;
    if (it->parent == target->parent) return true;
  }
  return !any;
}

void gui_graphic_listbox::notify_select() {
  gui_event e(get_canvas());
  gui_dispatch(e, &gui_event_handler::on_select);
}

void gui_graphic_listbox::refresh_rect(const gui_rect& r) { get_canvas()->refresh(0, &r); }

void gui_graphic_listbox::select_all() {
  bool changed = false;
  // Under the siblings rule an empty selection takes on the first item, and after it only that
  // item's siblings are accepted.
  for (std::size_t i = 0; i < mItems.size(); ++i) {
    if (mItems[i]->selected || !may_select(static_cast<std::int32_t>(i))) continue;
    mItems[i]->selected = true;
    changed = true;
  }
  if (!changed) return;
  refresh(0, nullptr);
  notify_select();
}

void gui_graphic_listbox::deselect_all() {
  for (auto& it : mItems) it->selected = false;
}

// With multi_select the item joins the selection, otherwise it replaces it. quiet leaves out
// scrolling, repaint and event.
void gui_graphic_listbox::select_item(std::int32_t index, bool quiet) {
  item_t* target = item(index);
  if (!target) return;
  if (mStyle.multi_select) {
    if (target->selected) return;
    if (may_select(index)) target->selected = true;
  } else {
    bool changed = false;
    for (auto& it : mItems) {
      const bool now = it.get() == target;
      changed |= now != it->selected;
      it->selected = now;
    }
    if (!changed) return;
  }
  if (quiet) return;
  ensure_visible(index);
  refresh(0, nullptr);
  notify_select();
}

// wanted holds one flag per vector index, and surplus flags are ignored. The outcome is that of
// quiet selects and deselects made in index order, without a scan of all items for each.
void gui_graphic_listbox::select_quietly(const std::vector<char>& wanted) {
  const std::size_t n = std::min(wanted.size(), mItems.size());
  if (!mStyle.multi_select) {
    // Selecting a record takes every other's selection: after the first
    // select every later record reads unselected, and the last one chosen
    // is the only one left.
    item_t* chosen = nullptr;
    // now is what the item's flag would read at this point had each choice been applied in turn.
    // With item 0 selected and wanted 0, 1, 1, item 1 and then item 2 are chosen, and only item 2
    // stays selected.
    for (std::size_t i = 0; i < n; ++i) {
      item_t* it = mItems[i].get();
      const bool now = !chosen && it->selected;
      if (now == static_cast<bool>(wanted[i])) continue;
      if (wanted[i]) {
        chosen = it;
      } else {
        it->selected = false;
      }
    }
    if (!chosen) return;
    for (auto& it : mItems) it->selected = it.get() == chosen;
    return;
  }
  if (!mStyle.siblings_only_multi_select) {
    for (std::size_t i = 0; i < n; ++i) {
      // The records lie apart: the next ones fetched while this one is set.
      if (i + 32 < n) __builtin_prefetch(&mItems[i + 32]->selected, 1);
      item_t* it = mItems[i].get();
      if (it->selected != static_cast<bool>(wanted[i])) it->selected = wanted[i] != 0;
    }
    return;
  }
  // may_select's answer kept up to date: the selected records counted by
  // their parent, so that no record scans the others.
  std::unordered_map<const item_t*, std::size_t> byParent;
  std::size_t selected = 0;
  for (const auto& it : mItems) {
    if (!it->selected) continue;
    ++byParent[it->parent];
    ++selected;
  }
  // Order matters: if item 0 is the only one selected and not wanted, while item 1 under another
  // parent is, the drop empties the selection first and item 1 is accepted. The other way round it
  // would be refused.
  for (std::size_t i = 0; i < n; ++i) {
    item_t* it = mItems[i].get();
    if (it->selected == static_cast<bool>(wanted[i])) continue;
    if (!wanted[i]) {
      it->selected = false;
      --byParent[it->parent];
      --selected;
    } else if (selected == 0 || byParent[it->parent] > 0) {
      it->selected = true;
      ++byParent[it->parent];
      ++selected;
    }
  }
}

void gui_graphic_listbox::deselect_item(std::int32_t index, bool quiet) {
  item_t* target = item(index);
  if (!target || !target->selected) return;
  target->selected = false;
  if (quiet) return;
  refresh(0, nullptr);
  notify_select();
}

void gui_graphic_listbox::remove_item(std::int32_t index) {
  if (!item(index)) return;
  // Nothing may keep pointing at the record: the display list is made again
  // before anything reads it.
  mItems.erase(mItems.begin() + index);
  mDisplay.clear();
  mDirty = true;
}

// With several items selected this is the lowest vector index, not the topmost one on screen.
std::int32_t gui_graphic_listbox::get_selection() const {
  for (std::size_t i = 0; i < mItems.size(); ++i) {
    if (mItems[i]->selected) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::int32_t gui_graphic_listbox::get_hovered() const {
  for (std::size_t i = 0; i < mItems.size(); ++i) {
    if (mItems[i]->hovered) return static_cast<std::int32_t>(i);
  }
  return -1;
}

bool gui_graphic_listbox::is_item_selected(std::int32_t index) const {
  const item_t* it = item(index);
  return it && it->selected;
}

std::int32_t gui_graphic_listbox::get_selected_items(std::vector<std::int32_t>& out) const {
  out.clear();
  for (std::size_t i = 0; i < mItems.size(); ++i) {
    if (mItems[i]->selected) out.push_back(static_cast<std::int32_t>(i));
  }
  return static_cast<std::int32_t>(out.size());
}

bool gui_graphic_listbox::is_item_expanded(std::int32_t index) const {
  const item_t* it = item(index);
  return it && it->expanded;
}

void gui_graphic_listbox::set_expanded(std::int32_t index, bool expanded) {
  item_t* target = item(index);
  if (!target) return;
  rebuild_if_dirty();
  bool changed = target->expanded != expanded;
  target->expanded = expanded;
  // Expanding also opens the ancestors, or the item would stay hidden; collapsing leaves them as
  // they are.
  if (expanded) {
    for (item_t* p = target->parent; p; p = p->parent) {
      changed |= !p->expanded;
      p->expanded = true;
    }
  }
  if (changed && !target->children.empty()) refresh(0, nullptr);
}

bool gui_graphic_listbox::is_item_visible(std::int32_t index) const {
  const item_t* it = item(index);
  return it && it->visible;
}

void gui_graphic_listbox::set_visible(std::int32_t index, bool visible) {
  item_t* target = item(index);
  if (!target) return;
  rebuild_if_dirty();
  bool changed = target->visible != visible;
  target->visible = visible;
  if (visible) {
    for (item_t* p = target->parent; p; p = p->parent) {
      changed |= !p->visible;
      p->visible = true;
    }
  }
  if (changed) refresh(0, nullptr);
}

void gui_graphic_listbox::ensure_visible(std::int32_t index) {
  item_t* target = item(index);
  if (!target) return;
  rebuild_if_dirty();
  for (item_t* p = target->parent; p; p = p->parent) p->expanded = true;
  // The rectangle is in view coordinates, so an overhang can be added to the scroll position
  // directly: y 190 and height 30 in a client height of 200 end at 220 and scroll by 20. A tile as
  // large as the view or larger is left alone on that axis.
  const gui_rect r = target->rect;
  const gui_size client = get_canvas()->get_client_size();
  if (gui_scrollbar* bar = get_horizontal_bar(); bar && r.width < client.x) {
    if (r.x < 0) {
      bar->set_scroll_pos(bar->get_scroll_pos() + r.x);
    } else if (r.get_right() > client.x && r.x <= client.x) {
      bar->set_scroll_pos(bar->get_scroll_pos() + r.get_right() - client.x);
    }
  }
  if (gui_scrollbar* bar = get_vertical_bar(); bar && r.height < client.y) {
    if (r.y < 0) {
      bar->set_scroll_pos(bar->get_scroll_pos() + r.y);
    } else if (r.get_bottom() > client.y) {
      bar->set_scroll_pos(bar->get_scroll_pos() + r.get_bottom() - client.y);
    }
  }
}

void gui_graphic_listbox::clear_items() {
  mItems.clear();
  mDisplay.clear();
  mDirty = true;
}

void gui_graphic_listbox::set_compare_function(gui_item_compare compare) {
  mCompare = std::move(compare);
  mDirty = true;
}

std::int32_t gui_graphic_listbox::display_position(const item_t* it) const {
  for (std::size_t i = 0; i < mDisplay.size(); ++i) {
    if (mDisplay[i] == it) return static_cast<std::int32_t>(i);
  }
  return -1;
}

void gui_graphic_listbox::set_background_image(gui_image* image) {
  mStyle.background_image = image;
  refresh(0, nullptr);
}

// Turns a vector index into a place in the display order; get_display_index goes the other way.
std::int32_t gui_graphic_listbox::get_display_position(std::int32_t index) const {
  const item_t* it = item(index);
  return it ? display_position(it) : -1;
}

std::int32_t gui_graphic_listbox::get_display_index(std::int32_t position) const {
  if (position < 0 || static_cast<std::size_t>(position) >= mDisplay.size()) return -1;
  return static_cast<std::int32_t>(mDisplay[static_cast<std::size_t>(position)]->position);
}

void gui_graphic_listbox::mouse_down(const gui_mouse_event& e) {
  if (e.button == 2) return;
  const gui_size client = get_canvas()->get_client_size();
  if (!gui_rect(gui_point(0, 0), client).contains(e.position)) return;
  for (auto& it : mItems) {
    if (!it->heading_rect.contains(e.position)) continue;
    // A click on a heading only opens or closes it. The hover flags are dropped because the tiles
    // below will move.
    it->expanded = !it->expanded;
    for (auto& other : mItems) other->hovered = false;
    refresh(0, nullptr);
    return;
  }
  item_t* clicked = nullptr;
  for (auto& it : mItems) {
    if (it->rect.contains(e.position)) {
      clicked = it.get();
      break;
    }
  }
  if (!clicked) return;
  rebuild_if_dirty();
  if (mStyle.multi_select && Held(ui::Key::Shift)) {
    const std::int32_t first = get_selection();
    // The range runs in display order from the first selected item, or from the top when there is
    // none, to the clicked one, and is added to the selection.
    const std::int32_t anchor = first < 0 ? 0 : std::max(display_position(item(first)), 0);
    const std::int32_t target = display_position(clicked);
    for (std::int32_t p = std::min(anchor, target); p <= std::max(anchor, target); ++p) {
      item_t* it = mDisplay[static_cast<std::size_t>(p)];
      if (it->selected || !may_select(static_cast<std::int32_t>(it->position))) continue;
      it->selected = true;
      if (it == clicked) ensure_visible(static_cast<std::int32_t>(it->position));
    }
    refresh(0, nullptr);
    return;
  }
  // With A and B selected, Control and a click on C give A, B and C; a plain click gives C alone;
  // button 3 on B keeps both.
  const bool toggle = mStyle.multi_select && Held(ui::Key::Control);
  const bool keep = !toggle && e.button == 3 && clicked->selected;
  bool considered = false;
  for (std::size_t i = 0; i < mItems.size(); ++i) {
    item_t* it = mItems[i].get();
    const bool isClicked = it == clicked;
    const bool now = toggle ? (isClicked ? !it->selected : it->selected)
                            : keep ? (it->selected || isClicked)
                                   : isClicked;
    if (now == it->selected) continue;
    considered = true;
    // may_select is asked only when a toggle adds an item; a plain click leaves a single one,
    // which meets the siblings rule by itself.
    if (!(toggle && now && !may_select(static_cast<std::int32_t>(i)))) it->selected = now;
    refresh_rect(it->rect);
    if (it->selected) ensure_visible(static_cast<std::int32_t>(i));
  }
  if (considered) notify_select();
}

void gui_graphic_listbox::key_down(const gui_key_event& e) {
  const std::int32_t n = static_cast<std::int32_t>(mItems.size());
  if (n == 0) return;
  if (e.virtual_key == 'A' && (e.modifiers & 2)) {
    if (mStyle.multi_select) select_all();
    return;
  }
  rebuild_if_dirty();
  const std::int32_t first = get_selection();
  // Keys move in display order, not vector order. Without a selection each arrow key goes to the
  // first item.
  const std::int32_t c = first < 0 ? n : display_position(item(first));
  std::int32_t target;
  switch (e.virtual_key) {
    case ui::Key::Home: target = 0; break;
    case ui::Key::Left:
    case ui::Key::Up: target = first < 0 ? 0 : std::max(c - 1, 0); break;
    case ui::Key::Right:
    case ui::Key::Down: target = first < 0 ? 0 : std::min(c + 1, n - 1); break;
    case ui::Key::End: target = n - 1; break;
    default: return;
  }
  bool changed = false;
  // After the rebuild mDisplay holds every item once, so a target from 0 to n - 1 is a valid
  // place.
  item_t* chosen = mDisplay[static_cast<std::size_t>(target)];
  for (auto& it : mItems) {
    const bool now = it.get() == chosen;
    if (now == it->selected) continue;
    it->selected = now;
    changed = true;
    refresh_rect(it->rect);
  }
  if (!changed) return;
  ensure_visible(static_cast<std::int32_t>(chosen->position));
  notify_select();
}

void gui_graphic_listbox::wheel(const gui_wheel_event& e) {
  const double step = gui_application::get_wheel_lines() * mContentHeight;
  gui_scrollbar* vertical = get_vertical_bar();
  gui_scrollbar* horizontal = get_horizontal_bar();
  if (vertical) {
    vertical->set_scroll_pos(vertical->get_scroll_pos() - static_cast<std::int32_t>(e.vertical * step));
    if (horizontal) {
      horizontal->set_scroll_pos(horizontal->get_scroll_pos() + static_cast<std::int32_t>(e.horizontal * step));
    }
  } else if (horizontal) {
    // With only a horizontal bar the vertical wheel drives it too; the minus makes a positive
    // vertical value scroll left.
    horizontal->set_scroll_pos(horizontal->get_scroll_pos() +
                               static_cast<std::int32_t>((e.horizontal - e.vertical) * step));
  }
}
