/*
 * Lays out whole windows of nested sizers, canvases and controls, then checks both the computed
 * positions and the painted pixels. Scenes are built hidden, shown, and drained so that pending
 * painting is done before the top-level picture is read or compared with a golden image. A second
 * fixture builds its own nested tree to walk the focus through it with Tab. The tree is taken
 * apart by hand there, because the widgets are members that outlive the window.
 */
#include <gtest/gtest.h>

#include <memory>

#include "CompositeScene.h"
#include "ControlsScene.h"
#include "ToolkitFixture.h"
#include "platform/kit/Golden.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windows.h"

namespace {

using namespace tavtest::window_test;
using tavtest::CompositeScene;

constexpr std::uint8_t kFill = gui_align::fill_x | gui_align::fill_y;

class Composites : public tavtest::ToolkitFixture {};

TEST_F(Composites, AWindowWithASizerOfTwoCanvasesShowsTheirColoursWhereTheLayoutPutThem) {
  CompositeScene scene("composite", {100, 80}, {120, 80});
  // A sizer directly in a window has no border.
  EXPECT_EQ(scene.sizer.get_client_size(), gui_size(120, 80));
  // The proportions 1 and 3 share the 80 rows as 20 and 60, so the second canvas starts at row 20.
  EXPECT_EQ(scene.top.get_client_size(), gui_size(120, 20));
  EXPECT_EQ(scene.bottom.get_position(), gui_point(0, 20));
  EXPECT_EQ(scene.bottom.get_client_size(), gui_size(120, 60));
  scene.window->show(true, nullptr);
  Drain();
  const ui::Surface picture = ui::TopLevelPicture(scene.window->get_handle());
  ASSERT_EQ(picture.width, 120);
  // These two pixels sit on either side of the seam: the last red row at the right edge and the
  // first blue row at the left edge.
  EXPECT_EQ(picture.At(119, 19), kRed);
  EXPECT_EQ(picture.At(0, 20), kBlue);
  EXPECT_TRUE(tavtest::MatchesGolden("composite-window", picture));
  // The window's resize lays the sizer and its canvases out again.
  scene.window->set_inner_size({100, 160});
  Drain();
  const ui::Surface larger = ui::TopLevelPicture(scene.window->get_handle());
  // Of 160 rows a quarter is 40, so red now ends at row 39, and the last pixel shows that blue
  // reaches the new corner.
  EXPECT_EQ(larger.At(99, 39), kRed);
  EXPECT_EQ(larger.At(0, 40), kBlue);
  EXPECT_EQ(larger.At(99, 159), kBlue);
}

// A window of nested sizers: canvases a and d in the outer one, b, a hidden
// canvas, a spacer and c in the inner one.
class CompositeTab : public tavtest::ToolkitFixture {
 protected:
  // The base fixture is set up before any window is made. The focus is put on canvas a last, once
  // the window is shown, so that each walk has a known start.
  void SetUp() override {
    ToolkitFixture::SetUp();
    window = std::make_unique<gui_window>("tabs", 50, 50, 200, 120, CompositeScene::kStyle, nullptr);
    window->add_child(&outer, kFill, 1, false);
    outer.add_child(&a, kFill, 1, true);
    outer.add_child(&inner, kFill, 1, true);
    inner.add_child(&b, kFill, 1, true);
    inner.add_child(&hidden, kFill, 1, true);
    inner.add_child(&spacer, 0, 0, true);
    inner.add_child(&c, kFill, 1, true);
    outer.add_child(&d, kFill, 1, true);
    hidden.show(false);
    window->show(true, nullptr);
    ui::SetFocus(a.get_handle());
    Drain();
  }
  // Empties the innermost box first and the window last, so no container still lists a child when
  // the window goes. Children are taken from the back until the list is empty. The window is
  // destroyed before the base fixture is torn down.
  void TearDown() override {
    for (gui_container* box : {static_cast<gui_container*>(&inner), static_cast<gui_container*>(&outer),
                               static_cast<gui_container*>(window.get())}) {
      while (!box->get_children().empty()) box->remove_child(box->get_children().back());
    }
    window.reset();
    ToolkitFixture::TearDown();
  }
  std::unique_ptr<gui_window> window;
  gui_sizer outer{GUI_SIZER_VERTICAL, 1};
  gui_sizer inner{GUI_SIZER_HORIZONTAL, 1};
  gui_canvas a, b, hidden, c, d;
  gui_spacer spacer{10, 10};
};

TEST_F(CompositeTab, TabAndShiftTabWalkTheCanvasesOfNestedSizersSkippingTheHiddenOne) {
  ASSERT_EQ(ui::GetFocus(), a.get_handle());
  // The walk follows the order of the tree, going into the inner sizer between a and d. It passes
  // over the hidden canvas and the spacer, and wraps from d to a.
  for (gui_canvas* expected : {&b, &c, &d, &a, &b}) {
    TypeTab(false);
    EXPECT_EQ(ui::GetFocus(), expected->get_handle()) << "forward";
  }
  // The forward walk ended on b, so the backward one starts there and wraps from a to d.
  for (gui_canvas* expected : {&a, &d, &c, &b, &a}) {
    TypeTab(true);
    EXPECT_EQ(ui::GetFocus(), expected->get_handle()) << "backward";
  }
}

}  // namespace

namespace {

class ControlComposites : public tavtest::ToolkitFixture {};

TEST_F(ControlComposites, AWindowOfEachSimpleControlAndAPanelLooksAsTheLayerDrawsIt) {
  tavtest::ControlsScene scene("controls", {100, 80});
  scene.one.set_checked(true);
  scene.toggle.set_checked(true);
  scene.window->show(true, nullptr);
  Drain();
  // In the sizer's order, one below the other; the panel takes the rest.
  std::int32_t bottom = 0;
  // Carries the lower edge of the last control along; each next one must start at or below it,
  // which rules out overlaps.
  for (gui_widget* w : scene.parts()) {
    EXPECT_GE(w->get_position().y, bottom) << w->get_type_name();
    bottom = w->get_position().y + w->get_client_size().y;
  }
  EXPECT_GE(scene.panel.get_position().y, bottom);
  // The content is 300 by 300, larger than the panel both ways, so both bars show although the
  // panel was made with the vertical flag alone.
  EXPECT_TRUE(scene.panel.is_vertical_shown());
  EXPECT_TRUE(scene.panel.is_horizontal_shown());
  EXPECT_TRUE(scene.panel.get_horizontal_bar()->is_visible());
  // The panel's holder clips the content beside and above the two bars.
  EXPECT_EQ(scene.panel.get_holder()->get_client_size(), scene.panel.get_client_size() - gui_size(17, 17));
  EXPECT_EQ(scene.content.get_position(), gui_point(0, 0));
  const ui::Surface picture = ui::TopLevelPicture(scene.window->get_handle());
  EXPECT_TRUE(tavtest::MatchesGolden("composite-controls", picture));
}

}  // namespace
