/*
 * Drives gui_sizer and gui_spacer and compares positions, client sizes, minimums and painted
 * pixels with worked-out numbers. A typical test builds a sizer, adds children through Fill
 * without relayout, applies a size, calls layout() and reads the children back. The fixture owns
 * those children while the sizer is given bare pointers, so Empty must detach them before they are
 * destroyed. Boxes are tested along their one axis and grids by columns and rows; later tests
 * follow minimums up the tree and a repaint through the back buffer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CompositeScene.h"
#include "ToolkitFixture.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windows.h"
#include "toolkit/Sizer.h"

namespace {

using namespace tavtest::window_test;
using tavtest::TestBox;
using tavtest::TestWidget;
namespace gdi = platform::gdi;

constexpr std::uint8_t kFill = gui_align::fill_x | gui_align::fill_y;

// A child without borders whose best and current size are `size`.
std::unique_ptr<TestWidget> Child(gui_size size) {
  auto child = std::make_unique<TestWidget>();
  // A border would be added to the best size on both sides, so a child of 10 by 10 would no longer
  // count as 10 by 10.
  child->set_border(0);
  child->set_inner_size(size);
  return child;
}

// Takes every child out, as whoever destroys them must first.
void Empty(gui_container& container) {
  while (!container.get_children().empty()) container.remove_child(container.get_children().back());
}

// One child as a table row. A proportion above 0 asks for a share of the axis; with 0 or less the
// child keeps its best size, as the rows with -1 and -3 expect.
struct Kid {
  std::int32_t proportion;
  std::uint8_t alignment;
  gui_size best;
};

// Where a child ended: its stored position and size along the sizer's axis.
struct Span {
  std::int32_t at;
  std::int32_t length;
  friend bool operator==(const Span&, const Span&) = default;
};
// GoogleTest finds this by argument lookup and prints a failed span as {0, 100}.
void PrintTo(const Span& span, std::ostream* out) { *out << "{" << span.at << ", " << span.length << "}"; }

// One row of the box test: the size is given to the sizer, and the expected spans follow the order
// of the kids.
struct BoxCase {
  const char* name;
  std::int32_t style;
  gui_size size;
  std::vector<Kid> kids;
  std::vector<Span> expected;
};

class Sizers : public tavtest::ToolkitFixture {
 protected:
  // The sizer's children made from the rows, added without relayout.
  void Fill(gui_sizer& sizer, const std::vector<Kid>& kids) {
    for (const Kid& kid : kids) {
      children.push_back(Child(kid.best));
      // The last argument holds back the relayout, so a test decides itself when sizes and
      // positions are worked out.
      sizer.add_child(children.back().get(), kid.alignment, kid.proportion, false);
    }
  }
  void TearDown() override {
    // The widgets have to go while the toolkit they belong to is still up, so this comes before
    // the base teardown.
    children.clear();
    ToolkitFixture::TearDown();
  }
  // Owns the widgets that Fill makes, in the order they were added, so tests can address them by
  // index. Clear it only after Empty has run on their sizer.
  std::vector<std::unique_ptr<TestWidget>> children;
};

TEST_F(Sizers, BoxesShareTheirSpaceByProportion) {
  const gui_size tall{10, 10};
  // Fixed children are taken off first and the rest is split by weight: in the vertical row 300 -
  // 60 = 240 gives 60 and 180. Halving 301 leaves 1 over, which goes to the first child if that
  // child has a weight; after a fixed 50 the odd pixel of 251 stays unused. A child whose share is
  // too small keeps its best size and the others get less: 80 leaves 20. With weights of 2^29, 300
  // times the weight exceeds 32 bits, yet each must get 150.
  const BoxCase cases[] = {
      {"proportions 1 and 2 in 300", GUI_SIZER_HORIZONTAL, {300, 40}, {{1, kFill, tall}, {2, kFill, tall}},
       {{0, 100}, {100, 200}}},
      {"the first child takes the rounding", GUI_SIZER_HORIZONTAL, {301, 40}, {{1, kFill, tall}, {1, kFill, tall}},
       {{0, 151}, {151, 150}}},
      {"a share below the best size gives the best size", GUI_SIZER_HORIZONTAL, {100, 40},
       {{1, kFill, {80, 10}}, {1, kFill, {10, 10}}}, {{0, 80}, {80, 20}}},
      {"the rest stays empty when the first child is fixed", GUI_SIZER_HORIZONTAL, {301, 40},
       {{0, kFill, {50, 10}}, {1, kFill, tall}, {1, kFill, tall}}, {{0, 50}, {50, 125}, {175, 125}}},
      {"a fill bit without proportion keeps the child's size", GUI_SIZER_HORIZONTAL, {300, 40},
       {{0, kFill, {30, 10}}, {2, kFill, tall}}, {{0, 30}, {30, 270}}},
      {"vertical boxes share the height", GUI_SIZER_VERTICAL, {40, 300},
       {{1, kFill, tall}, {0, kFill, {10, 60}}, {3, kFill, tall}}, {{0, 60}, {60, 60}, {120, 180}}},
      // Weights come from scripts: -1 beside 1 once divided by a sum of 0.
      {"weights -1 and 1 lay out", GUI_SIZER_HORIZONTAL, {300, 40}, {{-1, kFill, {20, 10}}, {1, kFill, tall}},
       {{0, 20}, {20, 280}}},
      {"weights 0 and -3 keep their sizes", GUI_SIZER_HORIZONTAL, {300, 40},
       {{0, kFill, {20, 10}}, {-3, kFill, {30, 10}}}, {{0, 20}, {20, 30}}},
      {"two weights of 2^29 share 300", GUI_SIZER_HORIZONTAL, {300, 40},
       {{1 << 29, kFill, tall}, {1 << 29, kFill, tall}}, {{0, 150}, {150, 150}}},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    gui_sizer sizer(c.style, 1);
    Fill(sizer, c.kids);
    // The size has to be set before the layout, since it is the space being shared.
    sizer.apply_size(c.size, true);
    sizer.layout();
    const bool vertical = c.style == GUI_SIZER_VERTICAL;
    std::vector<Span> got;
    for (const gui_widget* child : sizer.get_children()) {
      const gui_point at = child->get_position();
      const gui_size size = child->get_client_size();
      got.push_back(vertical ? Span{at.y, size.y} : Span{at.x, size.x});
      // Across the axis every child fills the sizer.
      EXPECT_EQ(vertical ? size.x : size.y, vertical ? c.size.x : c.size.y);
    }
    EXPECT_EQ(got, c.expected);
    EXPECT_FALSE(sizer.is_layout_pending());
    // Detach first, then destroy: the sizer still points at the children, and the next row counts
    // on an empty list.
    Empty(sizer);
    children.clear();
  }
}

TEST_F(Sizers, ChildrenArePlacedByTheirAlignmentAndTheirWindowsFollow) {
  gui_sizer sizer(GUI_SIZER_HORIZONTAL, 1);
  Fill(sizer, {{0, gui_align::bottom | gui_align::right, {20, 10}}, {1, gui_align::fill_x, {10, 10}}});
  // The border adds 3 on each side, so this child takes 26 by 16 of the sizer and leaves 100 - 26
  // = 74 for the second one.
  children[0]->set_border(3);
  sizer.apply_size({100, 40}, true);
  sizer.layout();
  // The first cell is 26 by 40 (the best width with the borders); the
  // child sits at its bottom right corner, its window inside its border.
  EXPECT_EQ(children[0]->get_position(), gui_point(0, 24));
  EXPECT_EQ(children[0]->get_client_size(), gui_size(20, 10));
  const Rect first = ui::GetWindowRect(children[0]->get_handle());
  const Rect box = ui::GetWindowRect(sizer.get_handle());
  // The window starts one border further in than the stored position, at 24 + 3 = 27, and ends at
  // 37, which leaves 3 below it.
  EXPECT_EQ(first, (Rect{box.left + 3, box.top + 27, box.left + 23, box.top + 37}));
  EXPECT_EQ(ui::GetParent(children[0]->get_handle()), sizer.get_handle());
  // Filling the width only: at the top of its cell.
  EXPECT_EQ(children[1]->get_position(), gui_point(26, 0));
  // Without fill_y the height stays at the best 10, although the cell is 40 high.
  EXPECT_EQ(children[1]->get_client_size(), gui_size(74, 10));
  Empty(sizer);
}

TEST_F(Sizers, TheStrategyIsTheFirstStyleBitFound) {
  struct Row {
    std::int32_t style;
    const char* strategy;
  };
  // Each row sets two bits, and the expected name shows which one wins; for instance, grid beats
  // horizontal, and horizontal beats vertical. GUI_SIZER_BUFFERED picks no strategy, so the last
  // row is still a single holder.
  const Row rows[] = {{GUI_SIZER_GRID | GUI_SIZER_HORIZONTAL, "grid"},
                      {GUI_SIZER_FLEXGRID | GUI_SIZER_VERTICAL, "flex"},
                      {GUI_SIZER_HORIZONTAL | GUI_SIZER_VERTICAL, "horizontal"},
                      {GUI_SIZER_VERTICAL | GUI_SIZER_SINGLE, "vertical"},
                      {GUI_SIZER_NONE | GUI_SIZER_SINGLE, "none"},
                      {GUI_SIZER_SINGLE | GUI_SIZER_BUFFERED, "single"}};
  for (const Row& row : rows) {
    gui_sizer sizer(row.style, 2);
    const gui_sizer_layout* s = sizer.get_strategy();
    // The strategy is told by its run-time type. A null strategy fails each cast and ends as "?".
    const std::string got = dynamic_cast<const gui_grid_layout*>(s)        ? "grid"
                            : dynamic_cast<const gui_flex_grid_layout*>(s) ? "flex"
                            : dynamic_cast<const gui_horizontal_layout*>(s) ? "horizontal"
                            : dynamic_cast<const gui_vertical_layout*>(s)   ? "vertical"
                            : dynamic_cast<const gui_null_layout*>(s)       ? "none"
                            : dynamic_cast<const gui_single_layout*>(s)     ? "single"
                                                                            : "?";
    EXPECT_EQ(got, row.strategy) << row.style;
  }
  // set_style and set_count build the strategy again.
  gui_sizer sizer(GUI_SIZER_VERTICAL, 0);
  // The count of 0 given to the constructor is raised to 1.
  EXPECT_EQ(sizer.get_count(), 1);
  sizer.set_style(GUI_SIZER_GRID);
  EXPECT_NE(dynamic_cast<const gui_grid_layout*>(sizer.get_strategy()), nullptr);
  // (The new strategy may take the old one's freed address, so comparing
  // addresses shows nothing; it is a grid still.)
  sizer.set_count(3);
  EXPECT_EQ(sizer.get_count(), 3);
  EXPECT_NE(dynamic_cast<const gui_grid_layout*>(sizer.get_strategy()), nullptr);
  // A grid never divides by a count below 1.
  sizer.set_count(-4);
  EXPECT_EQ(sizer.get_count(), 1);
}

TEST_F(Sizers, ASizerIsAStaticWindowUnderTheMessageWindow) {
  gui_sizer sizer(GUI_SIZER_VERTICAL, 1);
  ASSERT_TRUE(sizer.has_handle());
  EXPECT_EQ(ui::GetClassName(sizer.get_handle()), "STATIC");
  EXPECT_EQ(ui::GetNotificationTarget(sizer.get_handle()), gui_message_window);
  // The control id carries the widget's own address.
  EXPECT_EQ(ui::GetControlId(sizer.get_handle()), reinterpret_cast<std::uintptr_t>(&sizer));
  // Visibility is masked out, so the check covers just the fixed style bits.
  EXPECT_EQ(ui::GetWindowStyle(sizer.get_handle()) & ~ui::Style::Visible,
            ui::Style::Child | ui::Style::ClipSiblings | ui::Style::ClipChildren);
  EXPECT_EQ(gui_widget::from_handle(sizer.get_handle()), &sizer);
  EXPECT_EQ(sizer.get_type_id(), 15);
  EXPECT_EQ(sizer.get_type_name(), "gui_sizer");
  EXPECT_EQ(sizer.get_client_size(), gui_size(0, 0));
  EXPECT_EQ(sizer.get_content_minimum(), gui_size(0, 0));
  // An empty sizer still has its default border: 0 + 2 * 5 = 10 each way.
  EXPECT_EQ(sizer.get_best_size(), gui_size(10, 10));
}

TEST_F(Sizers, AnUnsupportedStyleReportsAndThenLaysOutNothing) {
  std::unique_ptr<gui_sizer> sizer;
  // The constructor reports the error and still completes, so the rest of the test has a sizer
  // without a strategy to work on.
  EXPECT_EQ(ErrorsOf([&] { sizer = std::make_unique<gui_sizer>(GUI_SIZER_BUFFERED | 0x40, 1); }),
            "This is not a supported sizer configuration.\n");
  EXPECT_EQ(sizer->get_strategy(), nullptr);
  Fill(*sizer, {{1, kFill, {10, 10}}});
  // A position no layout would choose for a first child, so any move would show.
  children[0]->set_position({7, 9});
  EXPECT_TRUE(sizer->is_layout_pending());
  sizer->apply_size({100, 100}, true);
  sizer->layout();
  sizer->fit(true);
  // The pending flag is cleared even though there was no strategy to run; otherwise the sizer
  // would stay marked for layout.
  EXPECT_FALSE(sizer->is_layout_pending());
  EXPECT_EQ(children[0]->get_position(), gui_point(7, 9));
  EXPECT_EQ(children[0]->get_client_size(), gui_size(10, 10));
  EXPECT_EQ(sizer->get_content_minimum(), gui_size(0, 0));
  Empty(*sizer);
}

TEST_F(Sizers, NoneKeepsThePositionsTheProgramGivesAndFitsNothing) {
  gui_sizer sizer(GUI_SIZER_NONE, 1);
  Fill(sizer, {{1, kFill, {10, 10}}, {0, 0, {30, 20}}});
  children[0]->set_position({7, 9});
  sizer.apply_size({100, 100}, true);
  sizer.fit(true);
  sizer.layout();
  EXPECT_EQ(children[0]->get_position(), gui_point(7, 9));
  // The fill bits and the proportion have no effect here: the child stays 10 by 10 inside 100 by
  // 100.
  EXPECT_EQ(children[0]->get_client_size(), gui_size(10, 10));
  EXPECT_EQ(sizer.get_content_minimum(), gui_size(0, 0));
  Empty(sizer);
}

TEST_F(Sizers, AUniformGridOfFiveInTwoColumnsHasThreeRows) {
  gui_sizer sizer(GUI_SIZER_GRID, 2);
  std::vector<Kid> kids(5, Kid{0, kFill, {10, 10}});
  // One larger child sets the cell for the whole grid: 30 by 12, times 2 columns and 3 rows, gives
  // 60 by 36.
  kids[3].best = {30, 12};
  Fill(sizer, kids);
  // The largest best size times the columns and the rows.
  EXPECT_EQ(sizer.get_content_minimum(), gui_size(60, 36));
  sizer.apply_size({201, 92}, true);
  sizer.layout();
  // Cells are 201 / 2 = 100 wide and 92 / 3 = 30 high, and the remainder goes to the last column
  // (101) and the last row (32). Boxes do the opposite and give it to the first child. The fifth
  // child is alone in its row and keeps a single column's width.
  const gui_point at[] = {{0, 0}, {100, 0}, {0, 30}, {100, 30}, {0, 60}};
  const gui_size size[] = {{100, 30}, {101, 30}, {100, 30}, {101, 30}, {100, 32}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(children[i]->get_position(), at[i]) << i;
    EXPECT_EQ(children[i]->get_client_size(), size[i]) << i;
  }
  sizer.fit(false);
  EXPECT_EQ(sizer.get_content_minimum(), gui_size(60, 36));
  Empty(sizer);
}

TEST_F(Sizers, FlexibleGridsSizeColumnsAndRowsByTheirChildren) {
  {
    SCOPED_TRACE("one column stacks");
    gui_sizer sizer(GUI_SIZER_FLEXGRID, 1);
    Fill(sizer, {{0, 0, {10, 10}}, {0, 0, {20, 15}}, {0, 0, {5, 5}}});
    sizer.apply_size({50, 100}, true);
    sizer.fit(false);
    // The column is as wide as its widest child, 20, and the heights add up: 10 + 15 + 5 = 30. The
    // running sums 0, 10 and 25 are the positions checked below.
    EXPECT_EQ(sizer.get_content_minimum(), gui_size(20, 30));
    sizer.layout();
    EXPECT_EQ(children[0]->get_position(), gui_point(0, 0));
    EXPECT_EQ(children[1]->get_position(), gui_point(0, 10));
    EXPECT_EQ(children[2]->get_position(), gui_point(0, 25));
    Empty(sizer);
    // The second half addresses its children from index 0 again, so the old ones must be gone.
    children.clear();
  }
  SCOPED_TRACE("two columns, the filling ones take the rest");
  gui_sizer sizer(GUI_SIZER_FLEXGRID, 2);
  // The first column takes the larger of 10 and 30, the second the larger of 20 and 5. The first
  // row takes 10, the second the larger of 20 and 5.
  Fill(sizer, {{0, 0, {10, 10}}, {0, kFill, {20, 10}}, {0, 0, {30, 20}}, {0, 0, {5, 5}}});
  sizer.apply_size({100, 60}, true);
  sizer.layout();
  // Columns 30 and 20 wide, rows 10 and 20 high; the filling child takes
  // the 50 x 30 left over, and the next row starts below its cell.
  EXPECT_EQ(children[1]->get_position(), gui_point(30, 0));
  // The child gets its cell plus the rest: 20 + 50 = 70 wide and 10 + 30 = 40 high.
  EXPECT_EQ(children[1]->get_client_size(), gui_size(70, 40));
  EXPECT_EQ(children[2]->get_position(), gui_point(0, 40));
  EXPECT_EQ(children[3]->get_position(), gui_point(30, 40));
  Empty(sizer);
}

TEST_F(Sizers, ASingleHolderKeepsItsChildWhereItIs) {
  gui_sizer sizer(GUI_SIZER_SINGLE, 1);
  Fill(sizer, {{0, kFill, {10, 10}}, {0, kFill, {40, 40}}});
  // Before fit, the minimum comes from adding the children: widths summed, 10 + 40, and the larger
  // height, 40. The fit below resets it to zero.
  EXPECT_EQ(sizer.get_content_minimum(), gui_size(50, 40));
  children[0]->set_position({4, 6});
  sizer.apply_size({80, 60}, true);
  sizer.layout();
  EXPECT_EQ(children[0]->get_position(), gui_point(4, 6));
  // The first child takes the sizer's full size but keeps its position, so it reaches past the
  // edge by 4 and 6. The second child is not resized, despite its fill bits.
  EXPECT_EQ(children[0]->get_client_size(), gui_size(80, 60));
  EXPECT_EQ(children[1]->get_client_size(), gui_size(40, 40));
  sizer.fit(false);
  EXPECT_EQ(sizer.get_content_minimum(), gui_size(0, 0));
  Empty(sizer);
}

TEST_F(Sizers, FitTurnsTheChildrensBestSizesIntoTheMinimumUpTheTree) {
  gui_sizer outer(GUI_SIZER_VERTICAL, 1);
  gui_sizer inner(GUI_SIZER_HORIZONTAL, 1);
  // Without a border the inner sizer's 70 by 25 reaches the outer one unchanged; the default
  // border would add 10 each way.
  inner.set_border(0);
  outer.add_child(&inner, kFill, 1, false);
  Fill(inner, {{0, 0, {30, 10}}, {0, 0, {40, 25}}});
  inner.fit(false);
  EXPECT_EQ(inner.get_content_minimum(), gui_size(70, 25));
  // Fitting the inner sizer was enough: the minimum of 30 + 40 by the larger of 10 and 25 also
  // reaches the parent, and both sizers take that size.
  EXPECT_EQ(outer.get_content_minimum(), gui_size(70, 25));
  EXPECT_EQ(outer.get_client_size(), gui_size(70, 25));
  EXPECT_EQ(inner.get_client_size(), gui_size(70, 25));
  EXPECT_EQ(children[1]->get_position(), gui_point(30, 0));
  // Adding with relayout sizes the sizer, lays it out and fits the parent.
  children.push_back(Child({5, 50}));
  // The new child adds 5 to the width and raises the height from 25 to 50, giving 75 by 50, and
  // starts where the first two end, at 70.
  inner.add_child(children.back().get(), 0, 0, true);
  EXPECT_EQ(inner.get_client_size(), gui_size(75, 50));
  EXPECT_EQ(outer.get_content_minimum(), gui_size(75, 50));
  EXPECT_EQ(children[2]->get_position(), gui_point(70, 0));
  // A child with a parent is refused.
  inner.add_child(children[0].get(), 0, 0, true);
  // The count stays at 3, so the refused child was not entered twice.
  EXPECT_EQ(inner.get_children().size(), 3u);
  Empty(inner);
  Empty(outer);
}

TEST_F(Sizers, ASizerDirectlyInAWindowHasNoBorder) {
  TestBox window(gui_type::window, true);
  gui_sizer sizer(GUI_SIZER_VERTICAL, 1);
  sizer.set_border(7);
  EXPECT_EQ(sizer.get_border_sides(), gui_side::all);
  // The client size is 0, so this is the border alone: 2 * 7.
  EXPECT_EQ(sizer.get_best_size(), gui_size(14, 14));
  window.add(&sizer);
  EXPECT_EQ(sizer.get_border_sides(), 1);
  // In a window the border no longer counts towards the size, although its width is still 7, as
  // the move to another container shows below.
  EXPECT_EQ(sizer.get_best_size(), gui_size(0, 0));
  EXPECT_EQ(sizer.get_size(), gui_size(0, 0));
  // Under any other container the border counts.
  TestBox box(gui_type::container);
  window.remove_child(&sizer);
  box.add(&sizer);
  EXPECT_EQ(sizer.get_best_size(), gui_size(14, 14));
  // The box is declared last and so destroyed before the sizer; it must let go of it first.
  box.remove_child(&sizer);
}

TEST_F(Sizers, ASpacerTakesItsSizeAndItsBorders) {
  gui_spacer spacer(10, 10);
  EXPECT_FALSE(spacer.has_handle());
  EXPECT_EQ(spacer.get_type_id(), 14);
  EXPECT_EQ(spacer.get_type_name(), "gui_spacer");
  // The 10 by 10 given is the inner size; the default border adds 5 on each side.
  EXPECT_EQ(spacer.get_best_size(), gui_size(20, 20));
  gui_sizer sizer(GUI_SIZER_VERTICAL, 1);
  sizer.add_child(&spacer, 0x30, 0, false);
  EXPECT_EQ(sizer.get_content_minimum(), gui_size(20, 20));
  sizer.apply_size({40, 40}, true);
  // No layout() call was made, so apply_size itself placed the spacer. With borders it is 20 wide,
  // which leaves 10 on either side in 40.
  EXPECT_EQ(spacer.get_position(), gui_point(10, 0));
  spacer.set_spacer_size(4, 6);
  EXPECT_EQ(spacer.get_client_size(), gui_size(4, 6));
  EXPECT_EQ(spacer.get_best_size(), gui_size(14, 16));
  // A spacer made without a size is 0 by 0 inside, so its borders are what remains.
  EXPECT_EQ(gui_spacer().get_best_size(), gui_size(10, 10));
  EXPECT_EQ(gui_spacer(gui_size(3, 4)).get_client_size(), gui_size(3, 4));
  Empty(sizer);
}

TEST_F(Sizers, ABufferedSizerRebuildsItsBufferOnEveryResizeAndPaintsThroughIt) {
  const WindowHandle parent = MakeParent({100, 100, 300, 300});
  gui_sizer sizer(GUI_SIZER_VERTICAL | GUI_SIZER_BUFFERED, 1);
  ui::SetParent(sizer.get_handle(), parent);
  // No buffer exists until the first resize.
  EXPECT_EQ(sizer.get_back_buffer().get_dc(), nullptr);
  sizer.apply_size({60, 40}, true);
  const gdi::ObjectHandle first = sizer.get_back_buffer().get_bitmap();
  ASSERT_NE(first, gdi::kNoObject);
  EXPECT_EQ(gdi::GetBitmapSurface(first)->width, 60);
  sizer.apply_size({80, 50}, true);
  const gdi::ObjectHandle second = sizer.get_back_buffer().get_bitmap();
  EXPECT_NE(second, first);
  // The old bitmap has no surface any more: the resize released it instead of leaving it behind.
  EXPECT_EQ(gdi::GetBitmapSurface(first), nullptr);
  EXPECT_EQ(gdi::GetBitmapSurface(second)->height, 50);
  tavtest::ClearPainter clear(gui_color(0, 0, 255));
  sizer.add_listener(&clear, 0, false, false);
  sizer.refresh(0, nullptr);
  EXPECT_GE(clear.paints, 1);
  // The paint drew into the buffer, and its end copied the buffer out.
  EXPECT_EQ(gdi::GetBitmapSurface(second)->At(79, 49), kBlue);
  const auto surface = ui::GetWindowSurface(sizer.get_handle());
  EXPECT_EQ(surface->At(0, 0), kBlue);
  EXPECT_EQ(surface->At(79, 49), kBlue);
  // An unbuffered sizer hands out no context: nothing is drawn.
  gui_sizer plain(GUI_SIZER_VERTICAL, 1);
  ui::SetParent(plain.get_handle(), parent);
  plain.apply_size({20, 20}, true);
  tavtest::ClearPainter red(gui_color(255, 0, 0));
  plain.add_listener(&red, 0, false, false);
  plain.refresh(0, nullptr);
  // The listener is still called, so the missing red below comes from the missing context and not
  // from a skipped paint.
  EXPECT_GE(red.paints, 1);
  EXPECT_NE(ui::GetWindowSurface(plain.get_handle())->At(5, 5), kRed);
}

}  // namespace
