/*
 * Drives the graphic list box from the order of its records through layout to selection, scrolling
 * and a picture. The ordering tests call gui_graphic_listbox_order on bare records; the others
 * build a real list with List(), which adds the rows and paints once, because the rectangles that
 * the tests read and click on come from that layout. Mouse input goes to the canvas window, and
 * queued messages have to be drained before a result is read. The shared `drawer` paints the tiles
 * and can resize them while drawing, and `slots` receives the indexes that the list writes back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PlacedWidgets.h"
#include "platform/kit/Golden.h"
#include "platform/ui/Input.h"
#include "platform/ui/Key.h"
#include "toolkit/Canvas.h"
#include "toolkit/GraphicListBox.h"
#include "toolkit/Painter.h"

namespace {

using namespace tavtest::window_test;
using item_t = gui_graphic_listbox_item;

// Draws each tile as a frame, filled when selected and lighter when hovered,
// and counts the draws.
class TileDrawer : public gui_event_handler {
 public:
  // The cast is unchecked, so this handler may be attached only where owner-draw events carry an
  // item.
  void on_owner_draw(gui_owner_draw_event& e, std::intptr_t) override {
    auto& draw = static_cast<gui_item_draw_event&>(e);
    ++draws;
    drawn.push_back(draw.item->key);
    // The hook gets the live record, so a size set here can make the list lay out again in the
    // middle of a paint.
    if (resize) resize(*draw.item);
    const item_t& it = *draw.item;
    // Selected wins over hovered when a tile is both.
    const gui_color fill = it.selected  ? gui_color(40, 80, 200)
                           : it.hovered ? gui_color(200, 220, 255)
                                        : gui_color(250, 250, 250);
    draw.painter->draw_rectangle(it.rect, {gui_color(0, 0, 0), fill, true, 1});
  }
  int draws = 0;
  std::vector<std::string> drawn;
  std::function<void(item_t&)> resize;
};

// One record to add. `parent` is the key of another row, or empty for a root; a width of 0 makes a
// tile fill its row.
struct Row {
  std::string key;
  gui_size size;
  std::string parent;
  bool expanded = true;
  bool line_break = false;
};

class GraphicListBox : public tavtest::PlacedWidgets {
 protected:
  // The fixture owns the list and the reference is only borrowed. A test that builds a second list
  // must not give it more rows than the first: `slots` is shared, and growing it would move the
  // elements to which the first list holds pointers.
  gui_graphic_listbox& List(const gui_graphic_listbox_style& style, const std::vector<Row>& rows,
                            const Rect& rect = {10, 10, 210, 160}) {
    gui_graphic_listbox& list = Add(std::make_unique<gui_graphic_listbox>(style), rect);
    list.add_listener(&drawer, 3, false, false);
    // Sized before the loop, since add_item takes the address of an element. No index is -5, so a
    // slot that was never written stands out.
    slots.assign(rows.size() + 8, -5);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const Row& r = rows[i];
      list.add_item(&slots[i], r.key, nullptr, r.size, r.parent, nullptr, r.expanded, false, r.line_break);
    }
    // Without this first paint the items would have no rectangles for the tests to read.
    Paint(list);
    return list;
  }
  // The refresh only asks for a paint; draining the queue carries it out.
  void Paint(gui_graphic_listbox& list) {
    list.refresh(0, nullptr);
    Drain();
  }
  // Item rectangles are in the coordinates of this window, so clicks computed from them must go
  // here and not to the outer list.
  WindowHandle Surface(gui_graphic_listbox& list) { return list.get_canvas()->get_handle(); }
  std::int32_t ViewWidth(gui_graphic_listbox& list) { return list.get_canvas()->get_client_size().x; }
  std::vector<std::int32_t> Selected(gui_graphic_listbox& list) {
    std::vector<std::int32_t> out;
    list.get_selected_items(out);
    return out;
  }
  // Only the keys are set here. The ordering fills in parent, depth and position, and it hands out
  // raw pointers, so the returned vector has to outlive the order made from it.
  static std::vector<std::unique_ptr<item_t>> Items(const std::vector<std::pair<std::string, std::string>>& rows) {
    std::vector<std::unique_ptr<item_t>> items;
    for (const auto& [key, parent] : rows) {
      items.push_back(std::make_unique<item_t>());
      items.back()->key = key;
      items.back()->parent_key = parent;
    }
    return items;
  }
  static std::vector<std::string> Keys(const std::vector<item_t*>& order) {
    std::vector<std::string> keys;
    for (const item_t* it : order) keys.push_back(it->key);
    return keys;
  }

  TileDrawer drawer;
  std::vector<std::int32_t> slots;
};

gui_item_compare ByKey() {
  return [](const item_t* a, const item_t* b) { return a->key < b->key; };
}

TEST_F(GraphicListBox, ChildrenComeAfterTheirParentAndReverseOnlyTurnsSiblings) {
  // Children stand before and after their parents here, so nothing can depend on a parent being
  // added first.
  const auto items = Items({{"b", ""}, {"b2", "b"}, {"a", ""}, {"b1", "b"}, {"a1", "a"}, {"b1x", "b1"}});
  EXPECT_EQ(Keys(gui_graphic_listbox_order(items, ByKey(), false)),
            (std::vector<std::string>{"a", "a1", "b", "b1", "b1x", "b2"}));
  // Reversing turns the roots to b, a and the children of b to b2, b1, but b1x still follows its
  // parent b1. Reversing the finished list instead would put children above their parents.
  EXPECT_EQ(Keys(gui_graphic_listbox_order(items, ByKey(), true)),
            (std::vector<std::string>{"b", "b2", "b1", "b1x", "a", "a1"}));
  // Without a comparison: vector order among siblings.
  EXPECT_EQ(Keys(gui_graphic_listbox_order(items, {}, false)),
            (std::vector<std::string>{"b", "b2", "b1", "b1x", "a", "a1"}));
  // b1x hangs under b1, which hangs under b: two steps from a root.
  EXPECT_EQ(items[5]->depth, 2);
  EXPECT_EQ(items[5]->parent, items[3].get());
}

TEST_F(GraphicListBox, ACycleOrASelfParentIsReportedAndShownAsARoot) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> rows;
    std::string errors;
    std::vector<std::string> order;
  };
  // In the second case a and b name each other. The loop is cut at the first record, so a becomes
  // the root, b stays its child and c stays under b; one message covers the whole loop. In the
  // third the unknown parent makes a a root, which then sorts before x.
  const Case cases[] = {
      {{{"a", "a"}}, "Invalid parent_key\n", {"a"}},
      {{{"a", "b"}, {"b", "a"}, {"c", "b"}}, "Invalid parent_key\n", {"a", "b", "c"}},
      {{{"x", ""}, {"a", "missing"}}, "Invalid parent_key\n", {"a", "x"}},
  };
  for (const Case& c : cases) {
    const auto items = Items(c.rows);
    std::vector<item_t*> order;
    EXPECT_EQ(ErrorsOf([&] { order = gui_graphic_listbox_order(items, ByKey(), false); }), c.errors);
    EXPECT_EQ(Keys(order), c.order);
    // No chain of parents can be longer than the number of records; a cycle left in place would
    // have no such bound.
    for (const auto& it : items) EXPECT_LE(it->depth, static_cast<std::int32_t>(items.size()));
  }
  // By data: the same, with the other message.
  std::vector<std::unique_ptr<item_t>> items;
  // Only the addresses matter, as the identity of each record; the values are never read.
  int tokens[2];
  for (int i = 0; i < 2; ++i) {
    items.push_back(std::make_unique<item_t>());
    items.back()->key = std::string(1, char('a' + i));
    items.back()->data = &tokens[i];
    // Each record names the other one's token, a cycle of two. As with keys, the first becomes the
    // root and the second keeps its parent.
    items.back()->parent_data = &tokens[1 - i];
  }
  EXPECT_EQ(ErrorsOf([&] { gui_graphic_listbox_order(items, {}, false); }), "Invalid parent_data\n");
  EXPECT_EQ(items[0]->parent, nullptr);
  EXPECT_EQ(items[1]->parent, items[0].get());
}

TEST_F(GraphicListBox, AComparisonThatAlwaysAnswersTrueStillEndsWithParentsFirst) {
  std::vector<std::pair<std::string, std::string>> rows;
  // Every third record is a root and the others hang under i / 3: k5 under k1, k1 under k0. A
  // parent's number is smaller than its child's, so there is no cycle and the comparison is the
  // only thing wrong.
  for (int i = 0; i < 200; ++i) rows.push_back({"k" + std::to_string(i), i % 3 ? "k" + std::to_string(i / 3) : ""});
  const auto items = Items(rows);
  // Answering true both ways round breaks the strict weak ordering that std::sort requires, where
  // the behaviour would be undefined. The ordering has to end and keep all records even so.
  const auto order = gui_graphic_listbox_order(items, [](const item_t*, const item_t*) { return true; }, false);
  ASSERT_EQ(order.size(), items.size());
  std::vector<std::size_t> at(items.size());
  // Turns the order round: `at` gives, for a record's original position, its place in the result.
  for (std::size_t i = 0; i < order.size(); ++i) at[order[i]->position] = i;
  for (const auto& it : items) {
    if (it->parent) {
      EXPECT_LT(at[it->parent->position], at[it->position]) << it->key;
    }
  }
}

TEST_F(GraphicListBox, HeadingsAreRootsWithChildrenUnlessTheColoursAgree) {
  gui_graphic_listbox_style style;
  // "h" has a child and becomes a heading, with a heading_rect and an empty rect. "lone" is a root
  // too, but without children it stays a tile.
  gui_graphic_listbox& list = List(style, {{"h", {0, 0}, ""}, {"t", {30, 20}, "h"}, {"lone", {30, 20}, ""}});
  EXPECT_GT(list.get_item(0)->heading_rect.height, 0);
  EXPECT_EQ(list.get_item(0)->rect, gui_rect());
  EXPECT_EQ(list.get_item(1)->heading_rect, gui_rect());
  EXPECT_EQ(list.get_item(1)->rect.get_size(), gui_size(30, 20));
  EXPECT_EQ(list.get_item(2)->heading_rect, gui_rect());
  EXPECT_EQ(list.get_item(2)->rect.get_size(), gui_size(30, 20));
  // The heading row ends where its child's row starts; the child is indented.
  EXPECT_EQ(list.get_item(1)->rect.y, list.get_item(0)->heading_rect.get_bottom());
  EXPECT_EQ(list.get_item(1)->rect.x, style.indentation);

  // Equal text and background colours turn headings off, so "h" is laid out as a plain 40 x 20
  // tile. Its child still starts a row of its own at y 20, indented.
  style.category_text = style.category_background;
  gui_graphic_listbox& flat = List(style, {{"h", {40, 20}, ""}, {"t", {30, 20}, "h"}}, {10, 200, 210, 290});
  EXPECT_EQ(flat.get_item(0)->heading_rect, gui_rect());
  EXPECT_EQ(flat.get_item(0)->rect, gui_rect(0, 0, 40, 20));
  EXPECT_EQ(flat.get_item(1)->rect, gui_rect(style.indentation, 20, 30, 20));
}

TEST_F(GraphicListBox, TilesFlowBreakAndFillTheirRow) {
  gui_graphic_listbox_style style;
  gui_graphic_listbox& list = List(style, {{"a", {50, 20}, ""},
                                           {"b", {60, 30}, ""},
                                           {"c", {40, 20}, "", true, true},
                                           {"d", {0, 25}, ""},
                                           {"e", {40, 10}, ""},
                                           {"f", {400, 10}, ""}});
  // The width left after the list's own parts is not fixed here, so it is read from the painted
  // canvas.
  const std::int32_t w = ViewWidth(list);
  // A row starts where the one before ends: 30 below the taller b, then 30 + 20 = 50, 50 + 25 = 75
  // and 75 + 10 = 85.
  const struct {
    std::int32_t index;
    gui_rect rect;
  } cases[] = {
      {0, {0, 0, 50, 20}},     {1, {50, 0, 60, 30}},  // side by side
      {2, {0, 30, 40, 20}},                           // a line break under the tallest of the row
      {3, {0, 50, w, 25}},                            // width 0 fills the row
      {4, {0, 75, 40, 10}},   {5, {0, 85, 400, 10}},  // too wide: a row of its own, overflowing
  };
  for (const auto& c : cases) EXPECT_EQ(list.get_item(c.index)->rect, c.rect) << c.index;
}

TEST_F(GraphicListBox, ACollapsedHeadingHidesItsDescendantsAndTakesTheirSelection) {
  gui_graphic_listbox_style style;
  gui_graphic_listbox& list = List(style, {{"h", {0, 0}, ""}, {"t", {30, 20}, "h"}, {"u", {30, 20}, "t"}});
  // The selected item is a grandchild of the heading, so the test also shows that collapsing
  // reaches below the direct children.
  list.select_item(2, true);
  EXPECT_EQ(list.get_selection(), 2);
  // A click on the heading collapses it.
  Click(Surface(list), {list.get_item(0)->heading_rect.x + 40, list.get_item(0)->heading_rect.y + 3});
  EXPECT_FALSE(list.is_item_expanded(0));
  // The click changes the expanded state; the rectangles are looked at only after another layout.
  Paint(list);
  EXPECT_EQ(list.get_item(1)->rect, gui_rect());
  EXPECT_EQ(list.get_item(2)->rect, gui_rect());
  EXPECT_EQ(list.get_selection(), -1);
  // The first select was quiet, and losing the selection to a collapse is not reported as a choice
  // by the user.
  EXPECT_EQ(Count(listener.Names(), "on_select"), 0u);
}

TEST_F(GraphicListBox, ClicksAndKeysChooseTheSelection) {
  gui_graphic_listbox_style style;
  style.multi_select = true;
  gui_graphic_listbox& list =
      List(style, {{"a", {40, 20}, ""}, {"b", {40, 20}, ""}, {"c", {40, 20}, ""}, {"d", {40, 20}, ""}});
  // Keys go to the focused window, so the list needs the focus before any of them is sent.
  list.set_focus();
  Drain();
  // Reads the rectangle at the time of the call, so it stays right if the list is laid out again
  // between clicks.
  const auto centre = [&](std::int32_t i) {
    const gui_rect r = list.get_item(i)->rect;
    return ui::Point{r.x + r.width / 2, r.y + r.height / 2};
  };
  // Shift-click from no selection: from the first displayed item.
  Key(ui::Key::Shift, true);
  Click(Surface(list), centre(2));
  Key(ui::Key::Shift, false);
  EXPECT_EQ(Selected(list), (std::vector<std::int32_t>{0, 1, 2}));
  // A right click on a selected item keeps them all; on another, only it.
  MoveTo(Surface(list), centre(1));
  ui::InjectButton(ui::MouseButton::Right, true);
  ui::InjectButton(ui::MouseButton::Right, false);
  Drain();
  EXPECT_EQ(Selected(list), (std::vector<std::int32_t>{0, 1, 2}));
  MoveTo(Surface(list), centre(3));
  ui::InjectButton(ui::MouseButton::Right, true);
  ui::InjectButton(ui::MouseButton::Right, false);
  Drain();
  EXPECT_EQ(Selected(list), (std::vector<std::int32_t>{3}));
  // Control+A selects all; Up moves to the one before the first selected.
  ControlKey('A');
  EXPECT_EQ(Selected(list), (std::vector<std::int32_t>{0, 1, 2, 3}));
  // With nothing selected there is no item to move up from, and Up takes the first one.
  list.deselect_all();
  Key(ui::Key::Up, true);
  Key(ui::Key::Up, false);
  EXPECT_EQ(Selected(list), (std::vector<std::int32_t>{0}));
  // A plain End replaces the selection even though the list allows several items.
  Key(ui::Key::End, true);
  Key(ui::Key::End, false);
  EXPECT_EQ(Selected(list), (std::vector<std::int32_t>{3}));
  EXPECT_GT(Count(listener.Names(), "on_select"), 0u);
}

// The batched quiet select leaves what quiet selects and deselects of each
// differing record, in index order, leave: one select takes the others in a
// single-select list, siblings-only multi-selection refuses a record beside
// no selected sibling, and records past the wanted ones keep their state.
TEST_F(GraphicListBox, AQuietBatchSelectEndsAsOneByOneSelectsDo) {
  // Two headings with two tiles each, and "e" one level deeper under "a", so the siblings-only
  // mode meets records of different parents and of different depths.
  const std::vector<Row> rows = {{"h1", {0, 0}, ""},  {"a", {40, 20}, "h1"}, {"b", {40, 20}, "h1"},
                                 {"e", {40, 20}, "a"}, {"h2", {0, 0}, ""},   {"c", {40, 20}, "h2"},
                                 {"d", {40, 20}, "h2"}};
  // The reference that the batch is measured against. Selecting one record can deselect others, so
  // the state is asked again at each index. In a single-select list with a and b wanted, a is
  // selected first and then loses to b.
  const auto oneByOne = [](gui_graphic_listbox& list, const std::vector<char>& wanted) {
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      const auto index = static_cast<std::int32_t>(i);
      if (list.is_item_selected(index) == static_cast<bool>(wanted[i])) continue;
      if (wanted[i]) {
        list.select_item(index, true);
      } else {
        list.deselect_item(index, true);
      }
    }
  };
  struct Mode {
    bool multi, siblings;
  };
  // A fixed seed gives the same rounds in each run, so a reported round can be repeated.
  std::uint32_t seed = 7;
  // The low bits of such a generator repeat after short cycles, so only the upper half is used.
  const auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (const Mode mode : {Mode{false, false}, Mode{true, false}, Mode{true, true}}) {
    gui_graphic_listbox_style style;
    style.multi_select = mode.multi;
    style.siblings_only_multi_select = mode.siblings;
    gui_graphic_listbox& single = List(style, rows);
    gui_graphic_listbox& batched = List(style, rows);
    for (int round = 0; round < 40; ++round) {
      // In rounds 3, 7, 11 and so on `wanted` covers 5 of the 7 records, and the last two must
      // keep the state they started with.
      std::vector<char> start(rows.size()), wanted(rows.size() - (round % 4 == 3 ? 2 : 0));
      for (char& c : start) c = next() % 3 == 0;
      for (char& c : wanted) c = next() % 2 == 0;
      // Both lists reach the start state by the same single steps, so a difference afterwards
      // comes from the batched call.
      for (gui_graphic_listbox* list : {&single, &batched}) {
        list->deselect_all();
        oneByOne(*list, start);
      }
      oneByOne(single, wanted);
      batched.select_quietly(wanted);
      EXPECT_EQ(Selected(batched), Selected(single)) << "multi " << mode.multi << ", siblings only " << mode.siblings
                                                     << ", round " << round;
    }
  }
  // None of the quiet calls in all those rounds may have told the listener.
  EXPECT_EQ(Count(listener.Names(), "on_select"), 0u);
}

TEST_F(GraphicListBox, BadIndexesAreIgnored) {
  gui_graphic_listbox_style style;
  gui_graphic_listbox& list = List(style, {{"a", {40, 20}, ""}, {"b", {40, 20}, ""}});
  // With two items the valid indexes are 0 and 1; these are the nearest wrong ones on either side.
  for (std::int32_t bad : {-1, 2}) {
    list.select_item(bad, false);
    list.deselect_item(bad, false);
    list.set_expanded(bad, true);
    list.set_visible(bad, false);
    list.ensure_visible(bad);
    list.remove_item(bad);
    EXPECT_FALSE(list.is_item_selected(bad));
    EXPECT_FALSE(list.is_item_expanded(bad));
    EXPECT_FALSE(list.is_item_visible(bad));
    EXPECT_FALSE(list.may_select(bad));
  }
  EXPECT_EQ(list.get_item_count(), 2);
  EXPECT_EQ(list.get_selection(), -1);
  EXPECT_EQ(list.get_hovered(), -1);
}

TEST_F(GraphicListBox, IndexSlotsAreRewrittenAtTheRebuild) {
  gui_graphic_listbox_style style;
  gui_graphic_listbox& list = List(style, {{"a", {40, 20}, ""}, {"b", {40, 20}, ""}, {"c", {40, 20}, ""}});
  EXPECT_EQ(slots[2], 2);
  // Only marks the change: the indexes handed out through `slots` stay as they were until the
  // records are rebuilt.
  list.remove_item(0);
  EXPECT_EQ(slots[2], 2);  // not before the next rebuild
  // A key before the paint reads no removed record.
  list.set_focus();
  Key(ui::Key::Down, true);
  Key(ui::Key::Down, false);
  // Handling the key rebuilds the records first, so b and c have both moved down by one.
  EXPECT_EQ(slots[1], 0);
  EXPECT_EQ(slots[2], 1);
}

TEST_F(GraphicListBox, TheHorizontalBarIsShownOnlyWhileATileIsWiderThanTheView) {
  gui_graphic_listbox_style style;
  gui_graphic_listbox& list = List(style, {{"a", {40, 20}, ""}});
  EXPECT_FALSE(list.get_horizontal_bar()->is_visible());
  // 500 is wider than the whole 200 pixel list. A null slot is allowed for a caller that does not
  // need the index.
  list.add_item(nullptr, "wide", nullptr, {500, 20}, "", nullptr, false, false, false);
  Paint(list);
  EXPECT_TRUE(list.get_horizontal_bar()->is_visible());
  list.remove_item(1);
  // The bar follows the layout, so it is asked only after a paint.
  Paint(list);
  EXPECT_FALSE(list.get_horizontal_bar()->is_visible());
}

TEST_F(GraphicListBox, ALayoutThatNeverSettlesStopsAfterFourPasses) {
  gui_graphic_listbox_style style;
  // Both tiles are wider than the view and together higher than it, so both scroll bars have
  // somewhere to go.
  gui_graphic_listbox& list = List(style, {{"a", {600, 20}, ""}, {"b", {600, 400}, ""}});
  Paint(list);
  list.get_horizontal_bar()->set_scroll_pos(1000);
  list.get_vertical_bar()->set_scroll_pos(1000);
  Drain();
  // Every draw makes the tiles another width and height: the scroll positions
  // clamp anew at every pass.
  int flip = 0;
  // Odd draws ask for 300 x 100 and even ones for 600 x 400, so no pass finds the sizes that the
  // pass before it laid out.
  drawer.resize = [&](item_t& it) {
    it.size = ++flip % 2 ? gui_size(300, 100) : gui_size(600, 400);
  };
  // Draws from building and scrolling the list do not count toward the limit.
  drawer.draws = 0;
  list.refresh(0, nullptr);
  Drain();
  // A bound on the total and not an exact count; a list that kept laying out would go past it.
  EXPECT_LE(drawer.draws, 8 * 4);
}

TEST_F(GraphicListBox, Pictures) {
  gui_graphic_listbox_style style;
  // Covers the states in one picture: an open heading with tiles, a collapsed one that hides
  // "leek", and a tile of width 0 that fills its row.
  gui_graphic_listbox& list = List(style, {{"fruit", {0, 0}, ""},
                                           {"apple", {40, 30}, "fruit"},
                                           {"pear", {40, 30}, "fruit"},
                                           {"plum", {40, 30}, "fruit"},
                                           {"veg", {0, 0}, "", false},
                                           {"leek", {40, 30}, "veg"},
                                           {"note", {0, 20}, ""}});
  list.set_background(gui_color(255, 255, 240));
  list.select_item(2, true);
  const gui_rect plum = list.get_item(3)->rect;
  // Selecting "pear" and hovering "plum" puts both special fills into the picture. The hover is
  // checked first, so a mouse miss is not mistaken for a drawing change.
  MoveTo(Surface(list), {plum.x + 5, plum.y + 5});
  EXPECT_EQ(list.get_hovered(), 3);
  EXPECT_TRUE(tavtest::MatchesGolden("graphic_listbox_headings", Picture(Surface(list))));
}

}  // namespace
