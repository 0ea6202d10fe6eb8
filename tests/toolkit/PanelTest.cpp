/*
 * Checks a panel that scrolls its content inside a holder, and a canvas that draws its content at
 * the offsets of its scroll bars. The tests place the widget in a window, set sizes or scroll
 * positions and read back the bars, the visible area, the content's position and the events heard.
 * The content belongs to the test and the panel gets a plain pointer, so the panel is destroyed or
 * emptied before the content ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PlacedWidgets.h"
#include "platform/ui/Input.h"
#include "platform/ui/Windows.h"
#include "toolkit/Panel.h"
#include "toolkit/ScrolledCanvas.h"

namespace {

using namespace tavtest::window_test;
using tavtest::RecordingListener;

// A canvas of a fixed best size and no border, to scroll over.
std::unique_ptr<gui_canvas> Content(gui_size size) {
  auto canvas = std::make_unique<gui_canvas>();
  canvas->set_border(0);
  canvas->set_inner_size(size);
  return canvas;
}

class Panels : public tavtest::PlacedWidgets {
 protected:
  // A panel of the style in the test window, at (10, 10) with the size.
  gui_panel& Place(std::int32_t style, gui_size size, gui_widget* content = nullptr) {
    // The content goes in before the panel is placed, so it already counts when the panel gets its
    // size in the window.
    auto panel = std::make_unique<gui_panel>(style);
    if (content) panel->set_content(content, gui_align::left | gui_align::top);
    return Add(std::move(panel), {10, 10, 10 + size.x, 10 + size.y});
  }
};

TEST_F(Panels, TheBarsShownFollowTheExtentAndTheAlwaysBits) {
  struct Case {
    std::int32_t style;
    gui_size content;  // (-1, -1): none
    bool vertical;
    bool horizontal;
    gui_size holder;
  };
  // A bar is 17 thick, so a shown one leaves 200 - 17 = 183 or 310 - 17 = 293. Either scroll
  // direction in the style allows both bars: GUI_SCROLL_HORIZONTAL alone shows the vertical one
  // for a height of 320. That bar leaves 183 in width, enough for content 180 wide but not for
  // 190, which brings in the horizontal bar too.
  const Case cases[] = {
      {GUI_SCROLL_VERTICAL, {-1, -1}, false, false, {200, 310}},
      {GUI_SCROLL_VERTICAL | GUI_SCROLL_ALWAYS_VERTICAL, {-1, -1}, true, false, {183, 310}},
      {GUI_SCROLL_HORIZONTAL | GUI_SCROLL_ALWAYS_HORIZONTAL, {-1, -1}, false, true, {200, 293}},
      {GUI_SCROLL_VERTICAL | GUI_SCROLL_ALWAYS_VERTICAL, {50, 50}, true, false, {183, 310}},
      {GUI_SCROLL_VERTICAL, {50, 50}, false, false, {200, 310}},
      // The horizontal bar (300 > 200) leaves 293 in height, which makes
      // the vertical one needed too.
      {GUI_SCROLL_VERTICAL, {300, 300}, true, true, {183, 293}},
      {GUI_SCROLL_HORIZONTAL, {180, 320}, true, false, {183, 310}},
      {GUI_SCROLL_HORIZONTAL, {190, 320}, true, true, {183, 293}},
      // Without bars nothing scrolls.
      {0, {300, 300}, false, false, {200, 310}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<gui_canvas> content = c.content == gui_unset_size ? nullptr : Content(c.content);
    gui_panel& panel = Place(c.style, {200, 310}, content.get());
    const std::string what = std::to_string(c.style) + " " + std::to_string(c.content.x);
    EXPECT_EQ(panel.is_vertical_shown() || (c.style & GUI_SCROLL_ALWAYS_VERTICAL), c.vertical) << what;
    EXPECT_EQ(panel.get_visible_area(), (gui_rect{0, 0, c.holder.x, c.holder.y})) << what;
    EXPECT_EQ(panel.get_holder()->get_client_size(), c.holder) << what;
    // A style of 0 makes no bars, so both pointers may be null.
    if (gui_scrollbar* bar = panel.get_vertical_bar()) {
      EXPECT_EQ(bar->is_visible(), c.vertical) << what;
      if (c.vertical) {
        EXPECT_TRUE(bar->is_enabled()) << what;
        EXPECT_EQ(ui::GetWindowRect(bar->get_handle()).Width(), 17) << what;
      }
    }
    if (gui_scrollbar* bar = panel.get_horizontal_bar()) {
      EXPECT_EQ(bar->is_visible(), c.horizontal) << what;
    }
    EXPECT_EQ(panel.get_best_size(), gui_size(16, 26));
    // The content stays alive and loses its parent with the panel.
    root->remove_child(&panel);
    // The panel is the last entry of added, so this destroys it while content still lives; panel
    // must not be used from here on.
    added.pop_back();
    if (content) {
      EXPECT_EQ(content->get_parent(), nullptr);
      EXPECT_TRUE(content->has_handle());
      EXPECT_FALSE(ui::IsWindowVisible(content->get_handle()));
    }
  }
}

TEST_F(Panels, ScrollRangesAndPagesComeFromTheExtentAndTheView) {
  auto content = Content({300, 300});
  gui_panel& panel = Place(GUI_SCROLL_VERTICAL, {200, 310}, content.get());
  ui::ScrollInfo info;
  info.mask = ui::ScrollInfoMask::All;
  ASSERT_TRUE(ui::GetScrollInfo(panel.get_vertical_bar()->get_handle(), &info));
  EXPECT_EQ(info.maximum, 300);
  EXPECT_EQ(info.page, 293);
  ASSERT_TRUE(ui::GetScrollInfo(panel.get_horizontal_bar()->get_handle(), &info));
  EXPECT_EQ(info.maximum, 300);
  EXPECT_EQ(info.page, 183);
  // A virtual size wins over the content's.
  panel.set_virtual_size(1000, 100);
  // Lays the panel out with the virtual size: 100 fits in the height, so the vertical bar goes,
  // while 1000 needs the horizontal one.
  panel.arrange(true);
  EXPECT_FALSE(panel.is_vertical_shown());
  EXPECT_TRUE(panel.is_horizontal_shown());
  ASSERT_TRUE(ui::GetScrollInfo(panel.get_horizontal_bar()->get_handle(), &info));
  EXPECT_EQ(info.maximum, 1000);
  EXPECT_EQ(panel.get_virtual_size(), gui_size(1000, 100));
  // content is destroyed at the end of the test, before the panel in added, so the panel lets go
  // of it first.
  panel.set_content(nullptr, 0);
}

TEST_F(Panels, TheScrollingChangeMovesTheContentUnlessAListenerUnderThePanelHandlesIt) {
  auto content = Content({300, 600});
  gui_panel& panel = Place(GUI_SCROLL_VERTICAL, {200, 310}, content.get());
  RecordingListener under;
  // The qualified call registers with the panel itself; a listener given through
  // panel.add_listener hears the holder instead.
  panel.gui_object::add_listener(&under, 9, false, false);
  panel.get_vertical_bar()->set_scroll_pos(40);
  EXPECT_EQ(under.Names(&panel), std::vector<std::string>{"on_change"});
  EXPECT_EQ(content->get_position(), gui_point(0, -40));
  EXPECT_EQ(panel.get_visible_area(), (gui_rect{0, 40, 183, 293}));
  // The layer keeps a page's room below the largest position.
  panel.get_vertical_bar()->set_scroll_pos(1000);
  // The largest position is the content's height less the page, plus one: 600 - 293 + 1 = 308.
  EXPECT_EQ(content->get_position(), gui_point(0, -(600 - 292)));
  panel.get_vertical_bar()->set_scroll_pos(40);
  under.handles = {"on_change"};
  panel.get_horizontal_bar()->set_scroll_pos(30);
  EXPECT_EQ(content->get_position(), gui_point(0, -40));
  under.handles.clear();
  // 31 and not 30 again, so that the position changes and a new event is sent.
  panel.get_horizontal_bar()->set_scroll_pos(31);
  EXPECT_EQ(content->get_position(), gui_point(-31, -40));
  // Listeners given to the panel itself hear the holder, not the scrolling.
  EXPECT_FALSE(Has(listener.Names(), "on_change"));
  panel.set_content(nullptr, 0);
}

TEST_F(Panels, ListenersOfThePanelHearTheHolderAndTheWheelReachesTheVerticalBar) {
  // The vertical bar leaves the holder 183 wide and the content covers 150 of it, so a click at
  // 170 hits the holder itself.
  auto content = Content({150, 500});
  gui_panel& panel = Place(GUI_SCROLL_VERTICAL, {200, 310}, content.get());
  gui_sizer* holder = panel.get_holder();
  RecordingListener barListener;
  panel.get_vertical_bar()->add_listener(&barListener, 4, false, false);
  // Beside the content: the holder's own window.
  Click(holder->get_handle(), {170, 20});
  EXPECT_TRUE(Has(listener.Names(holder), "on_mouse_down"));
  EXPECT_TRUE(Has(listener.Names(holder), "on_mouse_up"));
  listener.Clear();
  ui::InjectWheel(-120, false);
  Drain();
  EXPECT_EQ(Count(listener.Names(holder), "on_wheel"), 1u);
  // The holder's wheel event reaches the bar with the bar as its sender, one notch down as -1 and
  // the position unchanged.
  ASSERT_EQ(barListener.wheels.size(), 1u);
  EXPECT_EQ(barListener.wheels[0].sender, panel.get_vertical_bar());
  EXPECT_EQ(barListener.wheels[0].vertical, -1.0);
  EXPECT_EQ(barListener.wheels[0].position, listener.wheels[0].position);
  listener.Clear();
  panel.refresh(0, nullptr);
  EXPECT_TRUE(Has(listener.Names(holder), "on_paint"));
  // Removed through the panel, gone from the holder.
  panel.remove_listener(&listener, 2);
  listener.Clear();
  panel.refresh(0, nullptr);
  EXPECT_TRUE(listener.calls.empty());
  panel.set_content(nullptr, 0);
}

TEST_F(Panels, NamesAndScrollbarPropertiesReachTheParts) {
  gui_panel panel(GUI_SCROLL_HORIZONTAL);
  panel.set_name("p");
  EXPECT_EQ(panel.get_name(), "p");
  EXPECT_EQ(panel.get_holder()->get_name(), "p holder");
  EXPECT_EQ(panel.get_vertical_bar()->get_name(), "p vertical scrollbar");
  EXPECT_EQ(panel.get_horizontal_bar()->get_name(), "p horizontal scrollbar");
  // Of the two properties just scrollbar-width concerns the bars, and it reaches them as width;
  // the panel itself keeps both.
  panel.set_properties({{"scrollbar-width", gui_property(std::in_place_index<0>, 9)}, {"color", true}});
  for (gui_scrollbar* bar : {panel.get_vertical_bar(), panel.get_horizontal_bar()}) {
    const gui_property_map properties = bar->get_properties();
    ASSERT_EQ(properties.size(), 1u);
    EXPECT_EQ(std::get<0>(properties.at("width")), 9);
  }
  EXPECT_EQ(panel.get_properties().size(), 2u);
  // Without bars the name still has to reach the holder, with no bar there to take one.
  gui_panel bare(0);
  bare.set_name("b");
  EXPECT_EQ(bare.get_vertical_bar(), nullptr);
  EXPECT_EQ(bare.get_holder()->get_name(), "b holder");
  EXPECT_EQ(bare.get_type_id(), 17);
  EXPECT_EQ(bare.get_type_name(), "gui_panel");
}

// Records the offsets it was asked to draw with.
class OffsetView : public gui_scrolled_canvas {
 public:
  explicit OffsetView(std::int32_t style) : gui_scrolled_canvas(style) {}
  // Paints nothing; each call leaves one entry, so a test clears offsets before the step it
  // watches and then reads the last one.
  void draw_content(gui_paint_event&, std::int32_t x, std::int32_t y) override { offsets.push_back({x, y}); }
  std::vector<gui_point> offsets;
};

class ScrolledCanvases : public tavtest::PlacedWidgets {};

TEST_F(ScrolledCanvases, WithoutBarsTheContentIsDrawnUnshifted) {
  // The always bit without a scroll direction makes no bars, so the canvas gets the whole size.
  OffsetView& view = Add(std::make_unique<OffsetView>(GUI_SCROLL_ALWAYS_VERTICAL), {10, 10, 110, 90});
  EXPECT_EQ(view.get_vertical_bar(), nullptr);
  EXPECT_EQ(view.get_horizontal_bar(), nullptr);
  EXPECT_EQ(view.get_type_name(), "gui_sizer");
  view.offsets.clear();
  view.resize({120, 90}, true);
  EXPECT_EQ(view.get_canvas()->get_client_size(), gui_size(120, 90));
  ASSERT_FALSE(view.offsets.empty());
  EXPECT_EQ(view.offsets.back(), gui_point(0, 0));
}

TEST_F(ScrolledCanvases, BothBarsTakeTheVerticalThicknessAndTheOffsetsFollowThem) {
  OffsetView& view =
      Add(std::make_unique<OffsetView>(GUI_SCROLL_VERTICAL | GUI_SCROLL_HORIZONTAL), {10, 10, 110, 90});
  view.resize({100, 80}, true);
  gui_scrollbar* vertical = view.get_vertical_bar();
  gui_scrollbar* horizontal = view.get_horizontal_bar();
  ASSERT_NE(vertical, nullptr);
  ASSERT_NE(horizontal, nullptr);
  view.resize({120, 90}, true);
  // Both bars take 17 from the canvas: 120 - 17 = 103 and 90 - 17 = 73. The horizontal bar is as
  // wide as the canvas, so the two do not overlap in the corner.
  EXPECT_EQ(view.get_canvas()->get_client_size(), gui_size(103, 73));
  EXPECT_EQ(vertical->get_position(), gui_point(103, 0));
  // The vertical bar runs the whole height; the corner is its.
  EXPECT_EQ(vertical->get_client_size(), gui_size(17, 90));
  EXPECT_EQ(horizontal->get_position(), gui_point(0, 73));
  EXPECT_EQ(horizontal->get_client_size(), gui_size(103, 17));
  vertical->set_scroll_range(0, 200);
  horizontal->set_scroll_range(0, 200);
  view.offsets.clear();
  vertical->set_scroll_pos(30);
  horizontal->set_scroll_pos(12);
  ASSERT_FALSE(view.offsets.empty());
  // The offsets are the positions negated, since scrolling down or right moves the content up or
  // left. The last entry holds both, as the second change draws with the first still in force.
  EXPECT_EQ(view.offsets.back(), gui_point(-12, -30));
}

}  // namespace
