/*
 * Drives a tabbed notebook widget in a test window by injected mouse input and checks its
 * selection, geometry, scrolling, events and pictures. A test calls Book to make a notebook and
 * then Tabs to fill it; Tabs ends by painting, so the tests read the tab rectangles after a
 * repaint. The fixture owns the pages and the notebook is handed plain pointers to them, so Drop
 * takes the notebooks down first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PlacedWidgets.h"
#include "platform/kit/Golden.h"
#include "platform/ui/Input.h"
#include "toolkit/Canvas.h"
#include "toolkit/Notebook.h"

namespace {

using namespace tavtest::window_test;

class Notebook : public tavtest::PlacedWidgets {
 protected:
  // The rectangle is given by its edges, so the default {10, 10, 210, 130} makes a notebook of 200
  // x 120. That size is kept for Tabs, and book now points to this notebook instead of an earlier
  // one.
  gui_notebook& Book(std::int32_t side, std::int32_t options = 0, const Rect& rect = {10, 10, 210, 130}) {
    gui_notebook& made = Add(std::make_unique<gui_notebook>(gui_notebook_style(), side, options), rect);
    book = &made;
    size = {rect.Width(), rect.Height()};
    return made;
  }
  // Adds tabs with pages of their own; answers the pages.
  std::vector<gui_widget*> Tabs(const std::vector<std::string>& texts, bool close = false) {
    std::vector<gui_widget*> made;
    for (const std::string& text : texts) {
      pages.push_back(std::make_unique<tavtest::TestWidget>());
      // Without a border the client size of a page is its whole size, so a test can compare it
      // with the page area.
      pages.back()->set_border(0);
      book->add_tab(pages.back().get(), text, nullptr, close);
      made.push_back(pages.back().get());
    }
    // A page added with relayout fits the window around the notebook, which
    // may widen it: the tests keep the size they asked for.
    book->set_inner_size(size);
    Paint();
    return made;
  }
  void Paint() {
    book->get_canvas()->refresh(0, nullptr);
    Drain();
  }
  WindowHandle Surface() { return book->get_canvas()->get_handle(); }
  ui::Point Centre(const gui_rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
  void ClickWith(ui::MouseButton button, ui::Point at) {
    MoveTo(Surface(), at);
    ui::InjectButton(button, true);
    ui::InjectButton(button, false);
    Drain();
  }
  // The notebooks go first (out of the window), then the pages they held.
  void Drop() {
    // A second call finds both vectors empty and does nothing, so a test may drop by itself before
    // TearDown does. Afterwards book points to a destroyed notebook until the next Book.
    for (auto& w : added) {
      if (w->get_parent()) static_cast<gui_container*>(w->get_parent())->remove_child(w.get());
    }
    added.clear();
    pages.clear();
  }
  void TearDown() override {
    Drop();
    PlacedWidgets::TearDown();
  }

  gui_notebook* book = nullptr;
  gui_size size;
  std::vector<std::unique_ptr<gui_widget>> pages;
};

TEST_F(Notebook, TheFirstTabIsSelectedAndShownAndLaterOnesKeepTheSelection) {
  Book(1);
  const auto p = Tabs({"one", "two"});
  EXPECT_EQ(book->get_selected_tab(), 0);
  EXPECT_TRUE(p[0]->is_visible());
  EXPECT_FALSE(p[1]->is_visible());
  EXPECT_EQ(Count(listener.Names(), "on_select"), 1u);
  // The page lies in the page area once the idle step ran.
  Pump();
  EXPECT_EQ(gui_rect(p[0]->get_position(), p[0]->get_client_size()), book->get_page_area());
}

// From a b c d with d selected, removing d leaves no next tab, so c at 2 is taken. Removing the
// selected b moves c to index 1 and selects it. Then a goes, which is not selected: c moves to 0
// and the selection follows it. Without tabs the index is -1.
TEST_F(Notebook, RemovingTheSelectedTabSelectsTheNextOrTheOneBefore) {
  Book(1);
  Tabs({"a", "b", "c", "d"});
  book->select_tab(3);
  book->remove_tab(3);
  EXPECT_EQ(book->get_selected_tab(), 2);
  book->select_tab(1);
  book->remove_tab(1);
  EXPECT_EQ(book->get_selected_tab(), 1);
  EXPECT_EQ(book->get_tab(1).text, "c");
  book->remove_tab(0);
  EXPECT_EQ(book->get_selected_tab(), 0);
  book->remove_tab(0);
  EXPECT_EQ(book->get_selected_tab(), -1);
}

TEST_F(Notebook, BadIndexesReportTheEmptyLineAndChangeNothing) {
  Book(1);
  Tabs({"a"});
  for (std::int32_t bad : {-1, 1}) {
    EXPECT_EQ(ErrorsOf([&] { book->remove_tab(bad); }), "\n");
    EXPECT_EQ(ErrorsOf([&] { book->select_tab(bad); }), "\n");
    EXPECT_EQ(ErrorsOf([&] { book->set_tab_text(bad, "x"); }), "\n");
    EXPECT_EQ(ErrorsOf([&] { book->set_tab_icon(bad, nullptr); }), "\n");
  }
  EXPECT_EQ(book->get_tab_count(), 1);
  EXPECT_EQ(book->get_tab(0).text, "a");
}

TEST_F(Notebook, TheStripAndPageFollowTheSide) {
  for (std::int32_t side = 0; side < 4; ++side) {
    Book(side, 0, {10, 10, 210, 130});
    Tabs({"tab"});
    const gui_size T = book->get_tab(0).tab_size;
    const std::int32_t W = 200, H = 120;
    ASSERT_EQ(book->get_canvas()->get_client_size(), gui_size(W, H));
    // Both tables are indexed by side: left, top, right, bottom. The page overlaps the strip by
    // one pixel. With a tab 30 wide on the left it starts at 29 and is 171 wide, ending at 200; on
    // the right the strip starts at 170 and the page ends at 171.
    const gui_rect strips[] = {{0, 0, T.x, H}, {0, 0, W, T.y}, {W - T.x, 0, T.x, H}, {0, H - T.y, W, T.y}};
    const gui_rect pagesOf[] = {{T.x - 1, 0, W + 1 - T.x, H},
                                {0, T.y - 1, W, H + 1 - T.y},
                                {0, 0, W + 1 - T.x, H},
                                {0, 0, W, H + 1 - T.y}};
    EXPECT_EQ(book->get_strip_area(), strips[side]) << side;
    EXPECT_EQ(book->get_page_rect(), pagesOf[side]) << side;
    const gui_rect page = pagesOf[side];
    EXPECT_EQ(book->get_page_area(), gui_rect(page.x + 5, page.y + 5, page.width - 10, page.height - 10)) << side;
    EXPECT_EQ(book->get_tab(0).tab_rect.get_position(), strips[side].get_position()) << side;
    Drop();
  }
}

TEST_F(Notebook, LongStripsScrollByOneTabStepWithinTheOverflow) {
  Book(1, 0, {10, 10, 130, 100});
  Tabs({"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "iota", "kappa", "lambda", "omicron"});
  ASSERT_GT(book->get_overflow(), 0);
  const gui_rect* arrows = book->get_arrow_rects();
  const std::int32_t step = book->get_tab(11).tab_size.x;  // the widest
  Click(Surface(), Centre(arrows[0]));
  EXPECT_EQ(book->get_scroll_offset(), 0);
  // Twenty clicks are more than the twelve tabs, so the later ones press against the limit. With a
  // step of 50 and an overflow of 180 the offsets would be 50, 100, 150, 180 and then 180 again.
  for (int i = 1; i <= 20; ++i) {
    Advance(1000);  // apart: no double click
    Click(Surface(), Centre(arrows[1]));
    EXPECT_EQ(book->get_scroll_offset(), std::min(i * step, book->get_overflow()));
  }
  Advance(1000);
  Click(Surface(), Centre(arrows[0]));
  EXPECT_EQ(book->get_scroll_offset(), book->get_overflow() - step);
  EXPECT_TRUE(tavtest::MatchesGolden("notebook_arrows", Picture(Surface())));
}

TEST_F(Notebook, CloseBoxesAndTheMiddleButton) {
  Book(1);
  Tabs({"a", "b"}, true);
  Tabs({"c"}, false);
  // The middle button on a tab without a close button selects it.
  ClickWith(ui::MouseButton::Middle, Centre(book->get_tab(2).tab_rect));
  EXPECT_EQ(book->get_selected_tab(), 2);
  // On one with a close button anywhere in it: closed.
  ClickWith(ui::MouseButton::Middle, {book->get_tab(0).tab_rect.x + 3, book->get_tab(0).tab_rect.y + 3});
  EXPECT_EQ(book->get_tab_count(), 2);
  EXPECT_EQ(book->get_tab(0).text, "b");
  EXPECT_EQ(Count(listener.Names(), "on_tab_close"), 1u);
  // The closing moved "b" to index 0; its close box is read only after this repaint.
  Paint();
  // A left click in the close box.
  Click(Surface(), Centre(book->get_tab(0).close_rect));
  EXPECT_EQ(book->get_tab_count(), 1);
  EXPECT_EQ(book->get_tab(0).text, "c");
  EXPECT_EQ(Count(listener.Names(), "on_tab_close"), 2u);
}

TEST_F(Notebook, AListenerThatClosesTheTabItselfClosesOnlyThatTab) {
  // The handler a script-facing caller would write: remove the tab it is
  // told about. The notebook must not then remove the next tab as well.
  struct Closer : gui_event_handler {
    gui_notebook* book = nullptr;
    void on_tab_close(gui_value_event& e, std::intptr_t) override { book->remove_tab(e.value); }
  } closer;
  Book(1);
  Tabs({"a", "b", "c"}, true);
  closer.book = book;
  book->get_canvas()->add_listener(&closer, 9, false, false);
  // Closing "a" makes the handler remove index 0. If the notebook then removed index 0 once more,
  // "b" would go too and one tab would be left instead of two.
  Click(Surface(), Centre(book->get_tab(0).close_rect));
  ASSERT_EQ(book->get_tab_count(), 2);
  EXPECT_EQ(book->get_tab(0).text, "b");
  EXPECT_EQ(book->get_tab(1).text, "c");
  // closer is a local object while the notebook lives until TearDown, so it has to leave the
  // canvas before it is destroyed.
  book->get_canvas()->remove_listener(&closer, 9);
}

TEST_F(Notebook, TheWheelMovesTheSelectionWithOptionTwoAndStopsAtTheEnds) {
  Book(1, gui_notebook_option::wheel_selects);
  Tabs({"a", "b", "c"});
  book->set_focus();
  Drain();
  // Each case starts from the tab the one before left: from 0 down to 1 and 2, held at 2, then
  // back to 1. From there 240, two notches at once, ends at 0 and not below, and one more notch
  // stays at 0.
  const struct {
    int delta;
    std::int32_t selected;
  } cases[] = {{-120, 1}, {-120, 2}, {-120, 2}, {120, 1}, {240, 0}, {120, 0}};
  for (const auto& c : cases) {
    MoveTo(Surface(), Centre(book->get_tab(0).tab_rect));  // the strip, not the page
    ui::InjectWheel(c.delta, false);
    Drain();
    EXPECT_EQ(book->get_selected_tab(), c.selected) << c.delta;
  }
}

TEST_F(Notebook, NoTabsPaintOnlyTheFace) {
  Book(1);
  Paint();
  const ui::Surface picture = Picture(Surface());
  const gui_color face = gui_notebook_style().tab_color;
  for (int y = 0; y < picture.height; y += 7) {
    for (int x = 0; x < picture.width; x += 7) {
      ASSERT_EQ(picture.At(x, y), ui::MakePixel(face.red, face.green, face.blue)) << x << "," << y;
    }
  }
}

TEST_F(Notebook, ANotebookDestroyedBeforeTheIdleStepIsNotUsed) {
  Book(1);
  Tabs({"a"});
  Paint();
  Drop();
  Pump();  // the idle step: no notebook left to lay out (the sanitizers watch)
  SUCCEED();
}

TEST_F(Notebook, Pictures) {
  const char* names[] = {"notebook_left", "notebook_top", "notebook_right", "notebook_bottom"};
  for (std::int32_t side = 0; side < 4; ++side) {
    // Side 1 is made without content_sized and side 3 alone has close boxes, so the four pictures
    // cover these settings as well.
    Book(side, side == 1 ? 0 : gui_notebook_option::content_sized, {10, 10, 170, 110});
    Tabs({"one", "two"}, side == 3);
    book->select_tab(1);
    Paint();
    EXPECT_TRUE(tavtest::MatchesGolden(names[side], Picture(Surface())));
    Drop();
  }
}

}  // namespace
