// The custom-drawn toolbar and its tools: the row's layout at the idle
// step, hidden tools, group panels opened by drop-down tools, radio tools,
// removal of grouped tools; each tool kind's width, looks and toggling.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ControlWidgetFixture.h"
#include "platform/kit/Golden.h"
#include "platform/ui/Input.h"
#include "platform/ui/Key.h"
#include "platform/ui/SystemValues.h"
#include "toolkit/Canvas.h"
#include "toolkit/Font.h"
#include "toolkit/Image.h"
#include "toolkit/Popup.h"
#include "toolkit/Tool.h"
#include "toolkit/Toolbar.h"
#include "toolkit/custom/Tool.h"
#include "toolkit/custom/Toolbar.h"

namespace {

using namespace tavtest::window_test;
using tavtest::RecordingListener;

// Helpers shared by the tests of single tools and, through CustomToolbars, of whole toolbars.
// Tools borrow the fixture's font as a raw pointer. They are locals of each test body, so they are
// destroyed before the fixture's TearDown runs.
class CustomTools : public tavtest::ControlWidgetFixture {
 protected:
  // Reaches the drawing half of a tool for its look and canvas. It needs a tool made with
  // gui_style::custom, as MakeTool does, because the result of the cast is dereferenced unchecked.
  static gui_custom_tool& Impl(const gui_tool& tool) { return *dynamic_cast<gui_custom_tool*>(tool.get_impl()); }
  static gui_custom_toolbar& Impl(const gui_toolbar& bar) {
    return *dynamic_cast<gui_custom_toolbar*>(bar.get_impl());
  }
  // The tool is not placed in a window yet, so a test can either hand it to a toolbar or place it
  // itself. The font is set first, so the tool's width comes from the same font that LabelSize
  // measures with.
  std::unique_ptr<gui_tool> MakeTool(std::int32_t kind, const std::string& label, gui_image* icon = nullptr) {
    auto tool = std::make_unique<gui_tool>(kind, label, icon, gui_style::custom);
    tool->set_font(font.get());
    return tool;
  }
  // A tool on its own in the parent, 24 high, at its own width after painting.
  std::unique_ptr<gui_tool> PlaceTool(std::int32_t kind, const std::string& label, gui_image* icon = nullptr,
                                      int left = 10) {
    auto tool = MakeTool(kind, label, icon);
    // The rectangle starts only 16 wide, so a test that then reads another width knows that the
    // tool chose it. The height, 34 - 10 = 24, is kept.
    Place(*tool, {left, 10, left + 16, 34});
    Pump();
    return tool;
  }
  int Width(const gui_tool& tool) { return tool.get_client_size().x; }
  // The window's position in the other window's client area.
  static ui::Point Within(ui::WindowHandle window, ui::WindowHandle other) {
    // Both client origins are taken to screen coordinates and subtracted, which works whether or
    // not one window is a direct child of the other.
    const ui::Point at = ui::ClientToScreen(window, {0, 0});
    const ui::Point origin = ui::ClientToScreen(other, {0, 0});
    return {at.x - origin.x, at.y - origin.y};
  }
  // A toolbar lays out its row at the idle step, so positions and visibility are read only after
  // this. Several pumps leave room for the work that one step causes in the next.
  void Idle(int times = 3) {
    for (int i = 0; i < times; ++i) Pump();
  }
  // Expected widths are built from this measurement and not from fixed numbers, so they follow the
  // font's own metrics.
  gui_size LabelSize(const std::string& label) {
    return gui_application::instance()->measure_text(font.get(), label, 0);
  }
};

TEST_F(CustomTools, AButtonToolIsItsLabelPlusTwentySixWideWithItsIconAtThreeFour) {
  gui_image icon(16, 16, gui_image_format::rgba);
  // Fills the icon with opaque red, four bytes to a pixel, so its edges can be found in the
  // picture by colour alone.
  for (int i = 0; i < 16 * 16; ++i) {
    std::uint8_t* p = icon.get_data() + i * 4;
    p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 255;
  }
  auto tool = PlaceTool(GUI_TOOL_BUTTON, "Label", &icon);
  EXPECT_EQ(Width(*tool), LabelSize("Label").x + 26);
  const ui::Surface picture = Picture(Impl(*tool).get_canvas()->get_handle());
  // A 16 by 16 icon at (3, 4) covers x 3 to 18 and y 4 to 19. The first two checks are its
  // opposite corners, the next two the pixels just left of and just above it.
  EXPECT_EQ(picture.At(3, 4), ui::MakePixel(255, 0, 0));
  EXPECT_EQ(picture.At(18, 19), ui::MakePixel(255, 0, 0));
  EXPECT_NE(picture.At(2, 4), ui::MakePixel(255, 0, 0));
  EXPECT_NE(picture.At(3, 3), ui::MakePixel(255, 0, 0));
}

// Each width is the label's width plus a fixed amount for the kind. A radio tool takes 40 even
// without a label, a separator is 8 wide whatever its label, and kind 4 ends with no width at all.
TEST_F(CustomTools, EachKindTakesItsWidth) {
  const struct {
    std::int32_t kind;
    const char* label;
    int extra;
  } cases[] = {
      {GUI_TOOL_BUTTON, "", 26},       {GUI_TOOL_TOGGLEBUTTON, "ab", 26}, {GUI_TOOL_DROPDOWN, "ab", 26},
      {GUI_TOOL_RADIOBUTTON, "ab", 40}, {GUI_TOOL_RADIOBUTTON, "", 40},    {GUI_TOOL_SEPARATOR, "ab", 8},
      {4, "ab", 0},
  };
  for (const auto& c : cases) {
    auto tool = PlaceTool(c.kind, c.label);
    // The separator and kind 4 ignore their label, so it adds nothing to the expected width. An
    // empty label counts as 0 without being measured.
    const int label = c.kind == GUI_TOOL_SEPARATOR || c.kind == 4 || !*c.label ? 0 : LabelSize(c.label).x;
    EXPECT_EQ(Width(*tool), label + c.extra) << c.kind << " " << c.label;
  }
}

TEST_F(CustomTools, ASeparatorsLineIsAtXFour) {
  auto tool = PlaceTool(GUI_TOOL_SEPARATOR, "");
  const ui::Surface picture = Picture(Impl(*tool).get_canvas()->get_handle());
  // The colour value carries no alpha, so the top byte is filled in to make it comparable with an
  // opaque pixel of the picture.
  const ui::Pixel shadow = gui_color::from_system(16).to_colorref() | 0xFF000000u;
  const ui::Pixel face = gui_color::from_system(15).to_colorref() | 0xFF000000u;
  // Stops the test on a wrong width, because the loop below reads columns 0 to 7.
  ASSERT_EQ(picture.width, 8);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(picture.At(x, 10), x == 4 ? shadow : face) << x;
}

// Looks are numbers here: 0 is flat, 2 hovered and 3 pressed. A release drops straight to 0
// although the pointer is still over the tool, and the picture must then equal the one taken
// before the pointer came.
TEST_F(CustomTools, ThePointerGivesTheLooks) {
  auto tool = PlaceTool(GUI_TOOL_BUTTON, "Go");
  gui_custom_tool& impl = Impl(*tool);
  const ui::WindowHandle canvas = impl.get_canvas()->get_handle();
  const ui::Surface flat = Picture(canvas);
  MoveTo(canvas, {5, 5});
  EXPECT_EQ(impl.get_look(), 2);
  EXPECT_NE(Picture(canvas).pixels, flat.pixels);
  Press(canvas, {5, 5});
  EXPECT_EQ(impl.get_look(), 3);
  Release();
  EXPECT_EQ(impl.get_look(), 0);
  ui::InjectPointerOutside();
  Drain();
  EXPECT_EQ(impl.get_look(), 0);
  EXPECT_EQ(Picture(canvas).pixels, flat.pixels);
  // Disabled: presses are ignored, the hover look stays.
  auto disabled = PlaceTool(GUI_TOOL_BUTTON, "No", nullptr, 200);
  disabled->enable(false);
  const ui::WindowHandle other = Impl(*disabled).get_canvas()->get_handle();
  // The pointer comes back from outside the application's windows.
  MoveTo(other, {5, 5});
  // The second move stays inside the canvas, so the look is checked after the pointer has both
  // entered and moved within the tool.
  MoveTo(other, {6, 6});
  EXPECT_EQ(Impl(*disabled).get_look(), 2);
  Press(other, {6, 6});
  EXPECT_EQ(Impl(*disabled).get_look(), 2);
  Release();
}

TEST_F(CustomTools, ToggleAndRadioToolsToggleByClicksOnly) {
  auto toggle = PlaceTool(GUI_TOOL_TOGGLEBUTTON, "T");
  RecordingListener listener;
  toggle->add_listener(&listener, 0, false, true);
  const ui::WindowHandle canvas = Impl(*toggle).get_canvas()->get_handle();
  // Counts the on_toggle calls heard from this tool since the listener was added. The record is
  // not cleared in between, so the expected numbers are running totals.
  auto toggles = [&] {
    const std::vector<std::string> names = listener.Names(toggle.get());
    return std::count(names.begin(), names.end(), "on_toggle");
  };
  // Setting the state from code changes it silently, and only a click raises on_toggle. A handler
  // that calls set_state therefore does not set itself off again.
  toggle->set_state(true);
  toggle->set_state(false);
  EXPECT_EQ(toggles(), 0);
  Click(canvas, {3, 3});
  EXPECT_TRUE(toggle->get_state());
  EXPECT_EQ(toggles(), 1);
  // A checked toggle stays pressed after the pointer leaves.
  ui::InjectPointerOutside();
  Drain();
  EXPECT_EQ(Impl(*toggle).get_look(), 3);
  // Time passes so that the second click stands alone and cannot pair with the first as a double
  // click.
  Advance(1000);
  Click(canvas, {3, 3});
  EXPECT_FALSE(toggle->get_state());
  ui::InjectPointerOutside();
  Drain();
  EXPECT_EQ(Impl(*toggle).get_look(), 0);
  // The listener is declared after the tool and so is destroyed before it. It is taken off while
  // both are alive, with the key 0 it was added under.
  toggle->remove_listener(&listener, 0);

  auto radio = PlaceTool(GUI_TOOL_RADIOBUTTON, "R");
  const ui::WindowHandle radioCanvas = Impl(*radio).get_canvas()->get_handle();
  // Outside a toolbar a second click leaves a radio tool checked, unlike the toggle tool above.
  // Inside a toolbar the second click unchecks it, as
  // TheLastRadioToolToggledIsUncheckedByTheNextToggle shows.
  Click(radioCanvas, {3, 3});
  Advance(1000);
  Click(radioCanvas, {3, 3});
  EXPECT_TRUE(radio->get_state());
}

// Each kind hovered and pressed, the button kinds with an icon.
TEST_F(CustomTools, PicturesOfEachKindHoveredAndPressed) {
  gui_image icon(16, 16, gui_image_format::rgba);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      std::uint8_t* p = icon.get_data() + (y * 16 + x) * 4;
      // Red grows with x and green with y, so a shifted, flipped or wrongly coloured icon changes
      // the picture. Pixel (2, 1), for example, is (32, 16, 128), and the largest value, 15 * 16 =
      // 240, still fits a byte.
      p[0] = static_cast<std::uint8_t>(x * 16), p[1] = static_cast<std::uint8_t>(y * 16), p[2] = 128, p[3] = 255;
    }
  }
  const struct {
    std::int32_t kind;
    const char* name;
  } kinds[] = {{GUI_TOOL_BUTTON, "button"},
               {GUI_TOOL_TOGGLEBUTTON, "toggle"},
               {GUI_TOOL_RADIOBUTTON, "radio"},
               {GUI_TOOL_DROPDOWN, "dropdown"},
               {GUI_TOOL_SEPARATOR, "separator"}};
  int left = 10;
  for (const auto& k : kinds) {
    auto tool = PlaceTool(k.kind, "Tool", &icon, left);
    // Each tool is destroyed at the end of its round, and the next one is placed 80 further right,
    // at 10, 90, 170, 250 and 330.
    left += 80;
    const ui::WindowHandle canvas = Impl(*tool).get_canvas()->get_handle();
    MoveTo(canvas, {2, 2});
    MoveTo(canvas, {3, 3});
    EXPECT_TRUE(tavtest::MatchesGolden(std::string("custom_tool_") + k.name + "_hover", Picture(canvas))) << k.name;
    Press(canvas, {3, 3});
    EXPECT_TRUE(tavtest::MatchesGolden(std::string("custom_tool_") + k.name + "_pressed", Picture(canvas))) << k.name;
    // Lets the button go while the tool still exists, so the next kind starts its hover picture
    // with no button held.
    Release();
  }
}

// The toolbar is given raw pointers and the tests own the tools. Each test declares its toolbar
// first, so the tools are destroyed before the toolbar they were added to.
class CustomToolbars : public CustomTools {
 protected:
  std::unique_ptr<gui_toolbar> MakeBar(int width) {
    auto bar = std::make_unique<gui_toolbar>(gui_style::custom);
    // A height of 34 leaves 24 for a tool, with a gap of 5 above and 5 below.
    Place(*bar, {0, 0, width, 34});
    return bar;
  }
};

TEST_F(CustomToolbars, ToolsThatDoNotFitAreHiddenUntilTheToolbarGrows) {
  auto bar = MakeBar(80);
  auto a = MakeTool(GUI_TOOL_BUTTON, "");
  auto b = MakeTool(GUI_TOOL_SEPARATOR, "");
  auto c = MakeTool(GUI_TOOL_RADIOBUTTON, "");
  // The second argument is the tool's id and the third its group. Group 0 puts the tool in the
  // row, and any other group puts it in the panel of the drop-down tool with that id.
  bar->add_tool(a.get(), 1, 0);
  bar->add_tool(b.get(), 2, 0);
  bar->add_tool(c.get(), 3, 0);
  Idle();
  ASSERT_EQ(Width(*a), 26);
  ASSERT_EQ(Width(*b), 8);
  const ui::WindowHandle row = bar->get_handle();
  // Tools start at 5 with gaps of 5. The first ends at 5 + 26 = 31, the separator runs from 36 to
  // 44, and the radio tool would run from 49 to 89. That is past the width of 80 but fits once the
  // toolbar is 140 wide.
  EXPECT_EQ(Within(a->get_handle(), row).x, 5);
  EXPECT_EQ(Within(b->get_handle(), row).x, 36);
  EXPECT_EQ(Within(a->get_handle(), row).y, 5);
  EXPECT_TRUE(ui::IsWindowVisible(a->get_handle()));
  EXPECT_TRUE(ui::IsWindowVisible(b->get_handle()));
  EXPECT_FALSE(ui::IsWindowVisible(c->get_handle()));
  Place(*bar, {0, 0, 140, 34});
  Idle();
  EXPECT_TRUE(ui::IsWindowVisible(c->get_handle()));
  EXPECT_EQ(Within(c->get_handle(), row).x, 49);
  EXPECT_EQ(Width(*c), 40);
  EXPECT_EQ(c->get_client_size().y, 24);
}

TEST_F(CustomToolbars, ADropDownOpensItsGroupsPanelBelowIt) {
  auto bar = MakeBar(200);
  gui_custom_toolbar& impl = Impl(*bar);
  auto drop = MakeTool(GUI_TOOL_DROPDOWN, "Drop");
  auto empty = MakeTool(GUI_TOOL_DROPDOWN, "None");
  bar->add_tool(drop.get(), 7, 0);
  bar->add_tool(empty.get(), 8, 0);
  std::vector<std::unique_ptr<gui_tool>> members;
  for (const char* label : {"One", "Three", "Eleven"}) {
    members.push_back(MakeTool(GUI_TOOL_TOGGLEBUTTON, label));
    bar->add_tool(members.back().get(), 0, 7);
  }
  Idle();
  gui_popup* popup = impl.get_group(7);
  // The group's pop-up exists once it has members, before it is first opened. Id 8 has none, so it
  // has no pop-up, and a click on that tool opens nothing.
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(impl.get_group(8), nullptr);
  // Group tools never appear in the row.
  for (const auto& member : members) EXPECT_FALSE(ui::IsWindowVisible(member->get_handle()));
  Click(Impl(*empty).get_canvas()->get_handle(), {3, 3});
  EXPECT_FALSE(ui::IsWindowVisible(popup->get_handle()));
  Click(Impl(*drop).get_canvas()->get_handle(), {3, 3});
  Idle();
  ASSERT_TRUE(ui::IsWindowVisible(popup->get_handle()));
  int widest = 0;
  // The tools are children of a panel that is the pop-up's first child, so their positions are
  // measured from that panel.
  const ui::WindowHandle panel = popup->get_children().front()->get_handle();
  int y = 5;
  for (const auto& member : members) {
    widest = std::max(widest, Width(*member));
    EXPECT_EQ(Within(member->get_handle(), panel).y, y);
    EXPECT_EQ(member->get_client_size().y, 30);
    // Tools are 30 high with gaps of 5, so they sit at 5, 40 and 75. The last ends at 105, and one
    // more gap gives the panel's height of 110.
    y += 35;
  }
  EXPECT_EQ(widest, LabelSize("Eleven").x + 26);
  // The panel is as wide as its widest tool plus 5 on either side.
  EXPECT_EQ(popup->get_client_size(), (gui_size{widest + 10, 110}));
  EXPECT_EQ(popup->get_children().front()->get_client_size(), (gui_size{widest + 10, 110}));
  // A click on a group tool closes the panel after the tool's own click.
  Click(Impl(*members[1]).get_canvas()->get_handle(), {3, 3});
  EXPECT_TRUE(members[1]->get_state());
  EXPECT_FALSE(ui::IsWindowVisible(popup->get_handle()));
  // Escape closes it.
  Advance(1000);
  Click(Impl(*drop).get_canvas()->get_handle(), {3, 3});
  ASSERT_TRUE(ui::IsWindowVisible(popup->get_handle()));
  // Keys go to the focused window, so a tool inside the panel gets the focus before Escape is
  // sent.
  ui::SetFocus(Impl(*members[0]).get_canvas()->get_handle());
  Key(ui::Key::Escape, true);
  Key(ui::Key::Escape, false);
  EXPECT_FALSE(ui::IsWindowVisible(popup->get_handle()));
}

// The toolbar remembers the radio tool toggled last and unchecks it at the next toggle, even when
// both are the same tool. A second click on B therefore leaves neither tool checked.
TEST_F(CustomToolbars, TheLastRadioToolToggledIsUncheckedByTheNextToggle) {
  auto bar = MakeBar(200);
  auto a = MakeTool(GUI_TOOL_RADIOBUTTON, "A");
  auto b = MakeTool(GUI_TOOL_RADIOBUTTON, "B");
  bar->add_tool(a.get(), 1, 0);
  bar->add_tool(b.get(), 2, 0);
  Idle();
  Click(Impl(*a).get_canvas()->get_handle(), {3, 3});
  EXPECT_TRUE(a->get_state());
  Advance(1000);
  Click(Impl(*b).get_canvas()->get_handle(), {3, 3});
  EXPECT_FALSE(a->get_state());
  EXPECT_TRUE(b->get_state());
  Advance(1000);
  Click(Impl(*b).get_canvas()->get_handle(), {3, 3});
  EXPECT_FALSE(b->get_state());
}

// The screen with a toolbar whose last tool is hidden and whose group is open.
TEST_F(CustomToolbars, PictureOfAToolbarWithAnOpenGroup) {
  auto bar = MakeBar(200);
  std::vector<std::unique_ptr<gui_tool>> tools;
  for (const char* label : {"Open", "Save"}) {
    tools.push_back(MakeTool(GUI_TOOL_BUTTON, label));
    bar->add_tool(tools.back().get(), 0, 0);
  }
  tools.push_back(MakeTool(GUI_TOOL_DROPDOWN, "More"));
  bar->add_tool(tools.back().get(), 9, 0);
  // The tool's address is kept and not a reference to the vector's element, because the later
  // push_back calls may move the elements but not the tools they own.
  gui_tool* drop = tools.back().get();
  tools.push_back(MakeTool(GUI_TOOL_BUTTON, "Hidden"));
  bar->add_tool(tools.back().get(), 0, 0);
  for (const char* label : {"First", "Second"}) {
    tools.push_back(MakeTool(GUI_TOOL_RADIOBUTTON, label));
    bar->add_tool(tools.back().get(), 0, 9);
  }
  Idle();
  Click(Impl(*drop).get_canvas()->get_handle(), {3, 3});
  Idle();
  // Checks that the row broke where the picture needs it: the drop-down tool fits in the 200 and
  // the tool after it, at index 3, does not.
  ASSERT_TRUE(ui::IsWindowVisible(drop->get_handle()));
  EXPECT_FALSE(ui::IsWindowVisible(tools[3]->get_handle()));
  // The pop-up is a window of its own: the screen's picture, cut to the toolbar's corner.
  const ui::Surface screen = ui::ScreenPicture();
  const ui::Point corner = ui::ClientToScreen(bar->get_handle(), {0, 0});
  // The cut is larger than the toolbar, 240 by 160 against 200 by 34, to take in the panel that
  // opens below the row.
  ui::Surface cut(240, 160);
  for (int y = 0; y < cut.height; ++y) {
    for (int x = 0; x < cut.width; ++x) cut.At(x, y) = screen.At(corner.x + x, corner.y + y);
  }
  EXPECT_TRUE(tavtest::MatchesGolden("custom_toolbar_group", cut));
}

TEST_F(CustomToolbars, ARemovedGroupToolLeavesItsPanel) {
  auto bar = MakeBar(200);
  auto drop = MakeTool(GUI_TOOL_DROPDOWN, "Drop");
  bar->add_tool(drop.get(), 7, 0);
  auto kept = MakeTool(GUI_TOOL_RADIOBUTTON, "Kept");
  auto gone = MakeTool(GUI_TOOL_RADIOBUTTON, "Gone");
  bar->add_tool(kept.get(), 0, 7);
  bar->add_tool(gone.get(), 0, 7);
  Idle();
  gui_popup* popup = Impl(*bar).get_group(7);
  // The first click opens the panel and the second checks the tool about to be removed, so the
  // panel remembers it as its checked radio tool.
  Click(Impl(*drop).get_canvas()->get_handle(), {3, 3});
  Click(Impl(*gone).get_canvas()->get_handle(), {3, 3});
  // Removal comes before destruction, and must also clear the panel's checked_radio. Otherwise the
  // next toggle in the group would reach for a tool that is gone.
  bar->remove_tool(gone.get());
  gone.reset();
  auto* panel = static_cast<gui_tool_group_panel*>(popup->get_children().front());
  EXPECT_EQ(panel->get_children(), std::vector<gui_widget*>{kept.get()});
  EXPECT_EQ(panel->checked_radio, nullptr);
  // The panel lays out and toggles its radio tools without the destroyed one.
  panel->layout();
  Advance(1000);
  Click(Impl(*drop).get_canvas()->get_handle(), {3, 3});
  Click(Impl(*kept).get_canvas()->get_handle(), {3, 3});
  EXPECT_TRUE(kept->get_state());
  // Runs the toolbar's own layout at the idle step as well, now that a tool has left.
  Idle();
  // The list holds row tools and group tools together, and the removed one has left it too.
  EXPECT_EQ(bar->get_tools(), (std::vector<gui_tool*>{drop.get(), kept.get()}));
}

}  // namespace
