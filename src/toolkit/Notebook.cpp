/*
 * Draws a strip of tabs and shows one page beside it. Painting is also the measuring step:
 * draw_content sizes the tabs and stores the strip, page, arrow and close rectangles, and clicks,
 * selection and page layout then work from those of the last paint. A paint does not move the page
 * itself; it registers a shared idle handler, which calls layout_page afterwards. select_tab makes
 * a new selection, switches the visible page and then raises on_select. Tabs hold plain pointers
 * to their pages, which remove_child clears when a page leaves.
 */
#include "toolkit/Notebook.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ui/SystemValues.h"
#include "toolkit/Application.h"
#include "toolkit/Canvas.h"
#include "toolkit/Font.h"
#include "toolkit/Image.h"

namespace ui = platform::ui;

namespace {

gui_color NotebookSystem(ui::SystemColor c) { return gui_color::from_system(static_cast<int>(c)); }

}  // namespace

// Members initialise in declaration order, so tab_color must stay declared before
// selected_tab_color and unused_color, and selected_text_color before arrow_color.
gui_notebook_style::gui_notebook_style()
    : tab_color(NotebookSystem(ui::SystemColor::ButtonFace)),
      selected_tab_color(tab_color.blend(gui_color(255, 0, 0, 0), 0.02f)),
      unused_color(tab_color),
      text_color(NotebookSystem(ui::SystemColor::GrayText)),
      selected_text_color(NotebookSystem(ui::SystemColor::ButtonText)),
      arrow_color(selected_text_color),
      close_color(0, 0, 0, 0),
      border_light_color(NotebookSystem(ui::SystemColor::ButtonHighlight)),
      border_dark_color(NotebookSystem(ui::SystemColor::ButtonShadow)) {}

class gui_notebook::input_handler : public gui_event_handler {
 public:
  explicit input_handler(gui_notebook* notebook) : mNotebook(notebook) {}
  void on_click(gui_mouse_event& e, std::intptr_t) override { mNotebook->click(e); }
  void on_wheel(gui_wheel_event& e, std::intptr_t) override {
    // A vertical value of 1 gives -1, towards the first tab. The casts below drop fractions: half
    // a step selects nothing new, but with tabs 24 high it still scrolls by 12 pixels.
    const double steps = e.horizontal - e.vertical;
    if (mNotebook->mOptions & gui_notebook_option::wheel_selects) {
      mNotebook->select_relative(static_cast<std::int32_t>(steps));
    } else {
      mNotebook->scroll_by(static_cast<std::int32_t>(steps * mNotebook->mLargestTab.y));
    }
  }
  void on_resize(gui_size_event&, std::intptr_t) override { mNotebook->layout_page(); }

 private:
  gui_notebook* mNotebook;
};

// Lays out the page of the notebook named by the key on the next idle, once.
class gui_notebook::idle_handler : public gui_event_handler {
 public:
  // One handler serves all notebooks; the listener key, which is the notebook's address, tells
  // their registrations apart.
  static idle_handler& instance() {
    static idle_handler handler;
    return handler;
  }
  void on_idle(gui_event&, std::intptr_t key) override {
    auto* notebook = reinterpret_cast<gui_notebook*>(key);
    // Clearing the flag lets a later paint register the handler again, and removing the listener
    // makes this registration run only once.
    notebook->mIdlePending = false;
    gui_application::instance()->remove_listener(this, key);
    notebook->layout_page();
  }
};

gui_notebook::gui_notebook(const gui_notebook_style& style, std::int32_t side, std::int32_t options)
    : gui_scrolled_canvas(0), mOptions(options), mStyle(style), mSide(side) {
  mInput = std::make_unique<input_handler>(this);
  add_listener(mInput.get(), reinterpret_cast<std::intptr_t>(this), false, true);
}

gui_notebook::~gui_notebook() {
  // A paint may have left the idle layout waiting: it must never reach a
  // notebook that is gone.
  gui_application::instance()->remove_listener(&idle_handler::instance(), reinterpret_cast<std::intptr_t>(this));
  remove_listener(mInput.get(), reinterpret_cast<std::intptr_t>(this));
  // Here the call reaches this class's own remove_child, which also clears the tab's pointer. It
  // leaves mTabs at its length, so the loop stays valid.
  for (gui_notebook_tab& tab : mTabs) {
    if (tab.page) remove_child(tab.page);
  }
}

gui_tab_colors gui_notebook::get_tab_colors() const {
  return {mStyle.tab_color, mStyle.selected_tab_color, mStyle.border_light_color, mStyle.border_dark_color};
}

void gui_notebook::set_focus() { get_canvas()->set_focus(); }
bool gui_notebook::has_focus() const { return get_canvas()->has_focus(); }

gui_size gui_notebook::get_min_size() const {
  // Takes the largest width and the largest height over all pages, then adds the strip on its own
  // axis. With a 200 by 100 page, spacing 5 and tabs 24 high on top, the result is 210 by 134.
  gui_size best(0, 0);
  for (const gui_notebook_tab& tab : mTabs) {
    if (!tab.page) continue;
    const gui_size s = tab.page->get_best_size();
    best.x = std::max(best.x, s.x + 2 * mStyle.tab_spacing.x);
    best.y = std::max(best.y, s.y + 2 * mStyle.tab_spacing.y);
  }
  // Tab sizes come from painting; a negative component counts as 0 here.
  const gui_size largest(std::max(mLargestTab.x, 0), std::max(mLargestTab.y, 0));
  if (horizontal()) {
    best.y += largest.y;
  } else {
    best.x += largest.x;
  }
  return best;
}

std::int32_t gui_notebook::add_tab(gui_widget* page, const std::string& text, gui_image* icon, bool close_button) {
  // Hidden until select_tab shows it, so a page added behind the selected one does not appear.
  if (page) page->show(false);
  gui_notebook_tab tab;
  tab.page = page;
  tab.text = text;
  tab.icon = icon;
  tab.close_button = close_button;
  if (icon) {
    tab.icon_size = icon->get_size();
    // This maximum only grows; draw_content reserves it as the icon column of every tab.
    mLargestIcon = {std::max(mLargestIcon.x, tab.icon_size.x), std::max(mLargestIcon.y, tab.icon_size.y)};
    mHasIcon = true;
  }
  mTabs.push_back(tab);
  if (page) add_child(page, gui_align::left, 0, true);
  // The first tab selects itself, which also raises on_select; later ones only need a repaint.
  if (mSelected < 0) {
    select_tab(0);
  } else {
    get_canvas()->refresh(0, nullptr);
  }
  return 0;
}

void gui_notebook::remove_child(gui_widget* child) {
  // The pointer is cleared but the tab stays, so indices and mSelected remain valid; layout_page
  // skips tabs without a page.
  for (gui_notebook_tab& tab : mTabs)
    if (tab.page == child) tab.page = nullptr;
  gui_scrolled_canvas::remove_child(child);
}

void gui_notebook::remove_tab(std::int32_t index) {
  if (!valid(index)) {
    gui_application::report_error("");
    return;
  }
  if (gui_widget* page = mTabs[static_cast<std::size_t>(index)].page) remove_child(page);
  mTabs.erase(mTabs.begin() + index);
  const std::int32_t count = get_tab_count();
  if (count == 0) {
    mSelected = -1;
    get_canvas()->refresh(0, nullptr);
  } else if (index == mSelected) {
    // The next tab moves into the freed index, and removing the last one falls back to its
    // neighbour: index 3 of 4 gives min(3, 2) = 2. Without the reset to -1, select_tab would
    // return early whenever the index is unchanged.
    mSelected = -1;
    select_tab(std::min(index, count - 1));
  } else if (mSelected > index) {
    // The same tab stays selected under a lower index, 3 becoming 2, but on_select is raised again
    // because this goes through select_tab.
    const std::int32_t moved = mSelected - 1;
    mSelected = -1;
    select_tab(moved);
  } else {
    get_canvas()->refresh(0, nullptr);
  }
}

void gui_notebook::select_tab(std::int32_t index) {
  // Selecting the current tab again raises no event.
  if (index == mSelected) return;
  if (!valid(index)) {
    gui_application::report_error("");
    return;
  }
  mSelected = index;
  const gui_rect r = mTabs[static_cast<std::size_t>(index)].tab_rect;
  // Scrolls only if a corner of the tab lies outside the visible strip, judged by the rectangles
  // of the last paint.
  if (mOverflow > 0 && !(mStripArea.contains(r.get_position()) && mStripArea.contains(r.get_bottom_right()))) {
    const bool across = horizontal();
    const std::int32_t d1 = across ? r.get_right() - mStripArea.get_right() : r.get_bottom() - mStripArea.get_bottom();
    const std::int32_t d2 = across ? r.x - mStripArea.x : r.y - mStripArea.y;
    const std::int32_t m = (across ? mLargestTab.x : mLargestTab.y) / 2;
    // Scrolls towards the nearer edge and half a largest tab further, so part of the neighbour
    // shows. With a strip from 16 to 184, a tab from 170 to 230 and a largest width of 60, d1 is
    // 46 and d2 is 154, so it scrolls by 46 + 30 = 76.
    scroll_by(std::abs(d1) < std::abs(d2) ? d1 + m : d2 - m);
  }
  get_canvas()->refresh(0, nullptr);
  // The answer may be an earlier tab than the selected one, when that has no page; the page placed
  // is the one shown.
  const std::int32_t placed = layout_page();
  if (placed >= 0) {
    gui_widget* shown = mTabs[static_cast<std::size_t>(placed)].page;
    shown->show(true);
    for (gui_notebook_tab& tab : mTabs) {
      if (tab.page && tab.page != shown) tab.page->show(false);
    }
  }
  // Raised last, so listeners find the new index and page in place.
  gui_event e(get_canvas());
  gui_dispatch(e, &gui_event_handler::on_select);
}

void gui_notebook::select_relative(std::int32_t delta) {
  if (mTabs.empty()) return;
  // Stops at either end instead of wrapping round.
  select_tab(std::clamp(mSelected + delta, 0, get_tab_count() - 1));
}

void gui_notebook::scroll_by(std::int32_t delta) {
  // With no overflow the range is 0 to 0, so the strip returns to its start.
  mOffset = std::clamp(mOffset + delta, 0, std::max(mOverflow, 0));
  get_canvas()->refresh(0, nullptr);
}

void gui_notebook::set_tab_text(std::int32_t index, const std::string& text) {
  if (!valid(index)) {
    gui_application::report_error("");
    return;
  }
  gui_notebook_tab& tab = mTabs[static_cast<std::size_t>(index)];
  tab.text = text;
  // An unset size makes the next paint measure the new text; otherwise the old width would be
  // kept.
  tab.text_size = {};
}

void gui_notebook::set_tab_icon(std::int32_t index, gui_image* icon) {
  if (!valid(index)) {
    gui_application::report_error("");
    return;
  }
  gui_notebook_tab& tab = mTabs[static_cast<std::size_t>(index)];
  tab.icon = icon;
  if (!icon) return;
  tab.icon_size = icon->get_size();
  mLargestIcon = {std::max(mLargestIcon.x, tab.icon_size.x), std::max(mLargestIcon.y, tab.icon_size.y)};
  mHasIcon = true;
}

std::int32_t gui_notebook::layout_page() {
  if (mSelected < 0) return -1;
  // Walks back from the selected tab to the nearest one with a page: if tab 3 has none and tab 2
  // has one, the answer is 2. It is -1 when none is found.
  for (std::int32_t i = std::min(mSelected, get_tab_count() - 1); i >= 0; --i) {
    gui_widget* page = mTabs[static_cast<std::size_t>(i)].page;
    if (!page) continue;
    // Without a usable area the page stays where it is, yet its index is still returned, so
    // select_tab can show it.
    if (mPageArea.width > 0 && mPageArea.height > 0 &&
        gui_rect(page->get_position(), page->get_client_size()) != mPageArea) {
      page->move(mPageArea.get_position());
      page->apply_size(mPageArea.get_size(), true);
    }
    return i;
  }
  return -1;
}

void gui_notebook::click(const gui_mouse_event& e) {
  const gui_point p = e.position;
  // Arrows are tested first because scrolled tabs can lie beneath them.
  if (mOverflow > 0) {
    const std::int32_t step = horizontal() ? mLargestTab.x : mLargestTab.y;
    if (mArrows[0].contains(p)) return scroll_by(-step);
    if (mArrows[1].contains(p)) return scroll_by(step);
  }
  for (std::int32_t i = 0; i < get_tab_count(); ++i) {
    const gui_notebook_tab& tab = mTabs[static_cast<std::size_t>(i)];
    // Tested before selection, since the close box lies on the tab and would otherwise just select
    // it. Button 2 closes from anywhere on a tab that has a close box.
    if (tab.close_button && (tab.close_rect.contains(p) || (e.button == 2 && tab.tab_rect.contains(p)))) {
      // Copied out before the event: a listener that removes tabs leaves the reference to this one
      // dangling.
      gui_widget* const page = tab.page;
      const std::int32_t count = get_tab_count();
      if (page) page->show(false);
      gui_value_event closing(get_canvas(), i);
      gui_dispatch(closing, &gui_event_handler::on_tab_close);
      // Closing cannot be vetoed. A listener that removed tabs itself has
      // moved the others down: the closed tab is then found by its page
      // (gone if the listener closed it), never by its old index.
      if (get_tab_count() == count) {
        remove_tab(i);
      } else if (page) {
        for (std::int32_t j = 0; j < get_tab_count(); ++j) {
          if (mTabs[static_cast<std::size_t>(j)].page == page) {
            remove_tab(j);
            break;
          }
        }
      }
      // The loop must not go on, as the indices may have shifted.
      return;
    }
    if (tab.tab_rect.contains(p)) {
      select_tab(i);
      return;
    }
  }
}

void gui_notebook::draw_content(gui_paint_event& event, std::int32_t, std::int32_t) {
  gui_theme_painter painter(event, this, gui_style::custom);
  const gui_size size = painter.get_size();
  if (mTabs.empty()) {
    painter.fill_face({0, 0, size.x, size.y});
    return;
  }
  const gui_size spacing = mStyle.tab_spacing;
  gui_font* normal = get_canvas()->get_font();
  gui_font* selectedFont = mStyle.selected_font ? mStyle.selected_font : normal;
  // Text is measured in the selected font, so a tab keeps its size when the selection changes.
  painter.use_font(selectedFont);
  mLargestTab = {0, 0};
  std::int32_t stripLength = 0;
  for (gui_notebook_tab& tab : mTabs) {
    if (tab.text_size == gui_size()) tab.text_size = painter.measure_text(tab.text, 0);
    gui_size s = tab.text_size;
    // Once any tab has an icon, all of them reserve the column, which keeps texts aligned. Text 40
    // by 14, icons 16 by 16, a close box of 7 and spacing 5 give 40 + 21 + 12 + 10 = 83 wide and
    // 16 + 10 = 26 high.
    if (mHasIcon) {
      s.x += mLargestIcon.x + spacing.x;
      s.y = std::max(s.y, mLargestIcon.y);
    }
    if (tab.close_button) {
      s.x += mStyle.close_size.x + spacing.x;
      s.y = std::max(s.y, mStyle.close_size.y);
    }
    s.x += 2 * spacing.x;
    s.y += 2 * spacing.y;
    tab.tab_size = s;
    mLargestTab = {std::max(mLargestTab.x, s.x), std::max(mLargestTab.y, s.y)};
    stripLength += horizontal() ? s.x : s.y;
  }
  const gui_size T = mLargestTab;
  const std::int32_t W = size.x, H = size.y;
  // The page frame overlaps the strip by one pixel so that they join. In a 300 by 200 window with
  // tabs 26 high on top, the strip covers 0 to 26 and the page rectangle starts at 25 and is 175
  // high. Side 1 takes the default case.
  switch (mSide) {
    case 0: mStripArea = {0, 0, T.x, H}; mPageRect = {T.x - 1, 0, W + 1 - T.x, H}; break;
    case 2: mStripArea = {W - T.x, 0, T.x, H}; mPageRect = {0, 0, W + 1 - T.x, H}; break;
    case 3: mStripArea = {0, H - T.y, W, T.y}; mPageRect = {0, 0, W, H + 1 - T.y}; break;
    default: mStripArea = {0, 0, W, T.y}; mPageRect = {0, T.y - 1, W, H + 1 - T.y}; break;
  }
  mPageArea = {mPageRect.x + mStyle.page_margin.x, mPageRect.y + mStyle.page_margin.y,
               mPageRect.width - 2 * mStyle.page_margin.x, mPageRect.height - 2 * mStyle.page_margin.y};
  // The flag keeps repeated paints before the next idle from registering the handler twice.
  if (!mIdlePending) {
    mIdlePending = true;
    gui_application::instance()->add_listener(&idle_handler::instance(), reinterpret_cast<std::intptr_t>(this),
                                              false, true);
  }
  const bool across = horizontal();
  const std::int32_t available = across ? W : H;
  const gui_rect strip = mStripArea;  // the whole strip is filled, arrows included
  gui_point pos = mStripArea.get_position();
  if (stripLength > available) {
    const gui_size a = mStyle.arrow_size;
    // The arrows take room from the tabs, so they add to the overflow: 400 of tabs in 300 with
    // arrows of 16 gives 32 + 400 - 300 = 132, the largest useful offset.
    mOverflow = (across ? 2 * a.x : 2 * a.y) + stripLength - available;
    if (across) {
      mArrows[0] = {mStripArea.x, mStripArea.y, a.x, T.y - 1};
      mArrows[1] = {W - a.x, mStripArea.y, a.x, T.y - 1};
      mStripArea = {mStripArea.x + a.x, mStripArea.y, mStripArea.width - 2 * a.x, mStripArea.height};
      pos.x += a.x - mOffset;
    } else {
      mArrows[0] = {mStripArea.x, mStripArea.y, T.x - 1, a.y};
      mArrows[1] = {mStripArea.x, H - a.y, T.x - 1, a.y};
      mStripArea = {mStripArea.x, mStripArea.y + a.y, mStripArea.width, mStripArea.height - 2 * a.y};
      pos.y += a.y - mOffset;
    }
    mOffset = std::clamp(mOffset, 0, mOverflow);
  } else {
    mOverflow = 0;
    mArrows[0] = mArrows[1] = {};
  }
  const gui_draw_style face{mStyle.tab_color, mStyle.tab_color, true, 1};
  const auto frame = [&](const gui_rect& r) {
    painter.draw_frame(r, mStyle.border_light_color, mStyle.border_light_color, mStyle.border_dark_color,
                       mStyle.border_dark_color);
  };
  painter.draw_rectangle(strip, face);
  painter.draw_rectangle(mPageRect, face);
  frame(mPageRect);
  const bool sized = (mOptions & gui_notebook_option::content_sized) != 0;
  for (std::int32_t i = 0; i < get_tab_count(); ++i) {
    gui_notebook_tab& tab = mTabs[static_cast<std::size_t>(i)];
    const bool selected = i == mSelected;
    gui_rect r;
    if (across) {
      r = {pos, tab.tab_size};
    } else if (sized) {
      r = {pos, tab.tab_size};
      // On the left side a narrower tab is pushed against the page: with a largest width of 80 and
      // its own of 60, it moves right by 20.
      if (mSide == 0) r.set_position({pos.x + T.x - tab.tab_size.x, pos.y + T.y - tab.tab_size.y});
    } else {
      r = {pos, T};
    }
    // Stored for click and select_tab, which read it until the next paint.
    tab.tab_rect = r;
    painter.draw_tab(r, selected ? 3 : 0, mSide);
    painter.use_font(selected ? selectedFont : normal);
    // Icon, text and close box share this centre line. With r.y 0, spacing 5, text 14 high and
    // icons 16, it is 5 + 8 = 13, so the text starts at 6 and the icon at 5.
    const std::int32_t centre = r.y + spacing.y + std::max(tab.text_size.y, mLargestIcon.y) / 2;
    std::int32_t x = r.x + spacing.x;
    if (tab.icon) painter.draw_image({x, centre - mLargestIcon.y / 2}, *tab.icon);
    // Advances even when this tab has no icon, to match the reserved column.
    if (mHasIcon) x += mLargestIcon.x + spacing.x;
    const gui_color textColor = selected ? mStyle.selected_text_color : mStyle.text_color;
    painter.draw_text({x, centre - tab.text_size.y / 2, tab.text_size.x, tab.text_size.y}, tab.text,
                      {textColor, textColor, false, 1}, gui_text_align::simple, false);
    // Measured again because the cached width is that of the selected font, while the text may
    // have been drawn in the normal one.
    x += painter.measure_text(tab.text, 0).x + spacing.x;
    if (tab.close_button) {
      const gui_size c = mStyle.close_size;
      const gui_rect box(x, centre - c.y / 2, c.x, c.y);
      const gui_draw_style cross{mStyle.close_color, mStyle.close_color, false, 1};
      painter.draw_line(box.get_position(), box.get_bottom_right(), cross);
      painter.draw_line(box.get_top_right(), box.get_bottom_left(), cross);
      // The clickable area reaches 3 pixels beyond the cross on each side: a 7 by 7 box answers
      // clicks over 13 by 13.
      tab.close_rect = {box.x - 3, box.y - 3, c.x + 6, c.y + 6};
    } else {
      tab.close_rect = {};
    }
    const gui_size advance = sized ? tab.tab_size : T;
    if (across) {
      pos.x += advance.x;
    } else {
      pos.y += advance.y;
    }
  }
  // Drawn after the tabs, so the arrows cover those scrolled beneath them.
  if (mOverflow > 0) {
    const std::int32_t s8x = mStyle.arrow_size.x / 8, s8y = mStyle.arrow_size.y / 8;
    const gui_draw_style arrow{mStyle.arrow_color, mStyle.arrow_color, true, 1};
    for (int k = 0; k < 2; ++k) {
      const gui_rect& b = mArrows[k];
      painter.draw_rectangle(b, face);
      frame(b);
      const gui_point c = b.get_center();
      // The sign mirrors the triangle: arrow 0 points left or up, arrow 1 right or down.
      const int d = k == 0 ? 1 : -1;
      if (across) {
        painter.draw_polygon({{c.x + d * s8x, c.y - s8y}, {c.x - d * s8x, c.y}, {c.x + d * s8x, c.y + s8y}}, arrow);
      } else {
        painter.draw_polygon({{c.x - s8x, c.y + d * s8y}, {c.x, c.y - d * s8y}, {c.x + s8x, c.y + d * s8y}}, arrow);
      }
    }
  }
}
