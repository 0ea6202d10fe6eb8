/*
 * Checks the container base class: which children it accepts, when it lays them out, how its
 * minimum size grows, how parent links and child lists are kept in step, and what the tree check
 * reports. The containers here are small subclasses over real windows, so results are read back
 * both from the widgets and from the window system. The last part puts a frame over a stub
 * implementation with fixed measures, so that the sums the frame does can be checked exactly.
 * Children are local variables, so the tests unlink them before the scope ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ToolkitFixture.h"
#include "platform/ui/Windows.h"

namespace {

using namespace tavtest::window_test;
using tavtest::BareWidget;
using tavtest::RecordingListener;
using tavtest::TestBox;
using tavtest::TestWidget;

// A plain container over a top-level window of the recording class.
class PlainBox : public gui_container {
 public:
  PlainBox() {
    adopt_window(ui::CreateWindow(0, "Recorded", "", ui::Style::Popup, 100, 100, 10, 10, ui::kNoWindow, 0), true);
  }
};

// A container whose child list the test writes itself.
class OpenBox : public TestBox {
 public:
  // The using declaration below makes the child list public, so a test can build broken trees that
  // add_child would refuse.
  OpenBox() : TestBox(gui_type::sizer) {}
  using gui_container::children;
};

class Containers : public tavtest::ToolkitFixture {};

TEST_F(Containers, APlainContainerHoldsOneChildOverItsWholeArea) {
  PlainBox box;
  box.set_inner_size({200, 100});
  TestWidget first, second;
  box.add_child(&first, 0x30, 2, false);
  EXPECT_EQ(first.get_parent(), &box);
  EXPECT_EQ(first.get_proportion(), 2);
  EXPECT_EQ(first.get_alignment(), 0x30);
  EXPECT_EQ(ui::GetParent(first.get_handle()), box.get_handle());
  // Adding already stretches the child over the whole area, yet the layout stays pending until the
  // next resize.
  EXPECT_EQ(first.get_client_size(), gui_size(200, 100));
  EXPECT_TRUE(box.is_layout_pending());
  box.add_child(&second, 0, 0, false);
  // The container is full, so the second child is refused silently: it is not listed and gets no
  // parent.
  EXPECT_EQ(box.get_children().size(), 1u);
  EXPECT_EQ(second.get_parent(), nullptr);
  box.set_inner_size({300, 150});
  EXPECT_EQ(first.get_client_size(), gui_size(300, 150));
  EXPECT_FALSE(box.is_layout_pending());
  // A child that has a parent already is refused too.
  PlainBox other;
  other.add_child(&first, 0, 0, false);
  EXPECT_TRUE(other.get_children().empty());
  box.remove_child(&first);
}

TEST_F(Containers, TheContentMinimumGrowsOnlyWhenBothComponentsAreShortOrALayoutIsPending) {
  PlainBox box;
  box.set_inner_size({100, 50});
  RecordingListener listener;
  box.add_listener(&listener, 0, false, false);
  // Only the width is short here, 100 against 150, so the minimum is recorded but the window keeps
  // its size and no size event is raised.
  box.set_content_minimum(150, 30);
  EXPECT_EQ(box.get_content_minimum(), gui_size(150, 30));
  EXPECT_EQ(box.get_client_size(), gui_size(100, 50));
  EXPECT_TRUE(listener.sizes.empty());
  box.set_layout_pending(true);
  box.set_content_minimum(150, 30);
  // With a layout pending one short side is enough. Each side takes the larger value: 150 from the
  // minimum, 50 from the current height.
  EXPECT_EQ(box.get_client_size(), gui_size(150, 50));
  ASSERT_FALSE(listener.sizes.empty());
  EXPECT_EQ(listener.sizes.back().size, gui_size(150, 50));
  EXPECT_FALSE(box.is_layout_pending());
  // From 150 by 50 both sides are short, so the container grows without a pending layout.
  box.set_content_minimum(200, 80);
  EXPECT_EQ(box.get_client_size(), gui_size(200, 80));
  EXPECT_EQ(box.get_min_size(), gui_size(200, 80));
}

TEST_F(Containers, FitWithoutAParentContainerUpdatesTheMinimumWithoutLayingOut) {
  PlainBox box;
  box.set_inner_size({200, 100});
  TestWidget child;
  box.add_child(&child, 0, 0, false);
  box.layout();
  child.apply_size({10, 10}, true);
  child.set_inner_size({60, 40});
  // Sets the actual size back to 10 by 10 while the 60 by 40 given to set_inner_size still counts.
  // The minimum below is that size plus 10 each way, so it does not come from the current size.
  child.apply_size({10, 10}, true);
  box.fit(false);
  EXPECT_EQ(box.get_content_minimum(), gui_size(70, 50));
  EXPECT_EQ(child.get_client_size(), gui_size(10, 10));
  // With a parent container the fitted container lays out when forced.
  TestBox outer(gui_type::sizer);
  box.set_parent(&outer);
  box.fit(true);
  EXPECT_EQ(child.get_client_size(), gui_size(200, 100));
  // The outer box is destroyed before this one, so the link to it is cut first.
  box.set_parent(nullptr);
  box.remove_child(&child);
}

TEST_F(Containers, RemovingByHandleKeepsTheParentAndRemovingTheChildClearsIt) {
  PlainBox box;
  TestWidget child;
  box.add_child(&child, 0, 0, false);
  box.remove_child_by_handle(child.get_handle());
  EXPECT_TRUE(box.get_children().empty());
  EXPECT_EQ(child.get_parent(), &box);
  // Removing does not move the window.
  EXPECT_EQ(ui::GetParent(child.get_handle()), box.get_handle());
  // Removal by handle left the parent link in place, and add_child refuses a child that has a
  // parent, so the link is cleared by hand.
  child.set_parent(nullptr);
  box.add_child(&child, 0, 0, false);
  box.remove_child(&child);
  EXPECT_EQ(child.get_parent(), nullptr);
  box.remove_child(&child);  // not a child: nothing
}

TEST_F(Containers, ValidateTreeReportsDuplicatesAndWrongParents) {
  OpenBox top;
  OpenBox inner;
  BareWidget a, stranger;
  top.add(&inner);
  // Listed twice to cause the duplicate report; a's own parent is right, so only the stranger,
  // which has no parent, causes the second one.
  inner.children().push_back(&a);
  inner.children().push_back(&a);
  a.set_parent(&inner);
  inner.children().push_back(&stranger);
  EXPECT_EQ(ErrorsOf([&] { inner.validate_tree(); }),
            "Duplicate child found in gui_widget tree\nChild/parent inequal relationship in gui_widget tree\n");
  // The broken list is emptied first, because the check from the top has to find a sound tree.
  inner.children().clear();
  a.set_parent(nullptr);
  EXPECT_EQ(ErrorsOf([&] { top.validate_tree(); }), "");
  top.remove_child(&inner);
}

// A frame implementation with a fixed decoration.
class TestFrameImpl : public gui_frame_impl {
 public:
  ui::WindowHandle create(gui_widget*, const std::string& caption) override {
    mText = caption;
    return ui::CreateWindow(0, "Recorded", "", ui::Style::Child, 0, 0, 1, 1, gui_message_window, 0);
  }
  void set_text(const std::string& text) override { mText = text; }
  gui_size get_size() const override { return {-1, -1}; }
  std::string get_text() const override { return mText; }
  // Unequal insets make it visible in the sums which one the frame uses on which edge.
  void get_insets(std::int32_t& side, std::int32_t& top) const override {
    side = 3;
    top = 12;
  }
  gui_size get_natural_size() const override { return {40, 20}; }
  bool is_native() const override { return false; }

 private:
  std::string mText;
};

TEST_F(Containers, AFrameForwardsToItsImplementationAndAddsItsInsets) {
  gui_frame frame(std::make_unique<TestFrameImpl>(), gui_style::custom);
  EXPECT_TRUE(frame.has_handle());
  EXPECT_EQ(frame.get_type_id(), 18);
  EXPECT_EQ(frame.get_type_name(), "gui_frame");
  EXPECT_EQ(frame.get_style(), gui_style::custom);
  // Not subclassed: the implementation's window handles its own events.
  EXPECT_EQ(ui::GetWindowProperty(frame.get_handle(), "velk"), nullptr);
  frame.set_text("Caption");
  EXPECT_EQ(frame.get_text(), "Caption");
  // The natural 40 by 20 grows by 10 each way; the insets play no part in this size.
  EXPECT_EQ(frame.get_best_size(), gui_size(50, 30));
  frame.set_content_minimum(100, 50);
  // The width adds the side inset twice, 100 + 3 + 3. The height adds the top inset and one side
  // inset for the bottom edge, 50 + 12 + 3.
  EXPECT_EQ(frame.get_content_minimum(), gui_size(106, 65));
  std::int32_t side = 0, top = 0;
  frame.get_insets(side, top);
  EXPECT_EQ(side, 3);
  EXPECT_EQ(top, 12);
}

}  // namespace
