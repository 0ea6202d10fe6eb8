/*
 * Tests two kinds of window: a canvas that paints through an off-screen bitmap, and a popup that
 * shows without taking activation. In the canvas tests a resize throws the old bitmap away and
 * builds one for the new inner size, a painter then draws into that bitmap's context, and
 * finishing the paint event copies the result to the window. Scribble supplies known pixels and
 * remembers the context it was given, so buffer and window can be compared. The popup tests follow
 * position, owner and visibility through show_at and show, which treat showing and hiding
 * differently.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ToolkitFixture.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Input.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windows.h"
#include "toolkit/Canvas.h"
#include "toolkit/Painter.h"
#include "toolkit/Popup.h"

namespace {

using namespace tavtest::window_test;
using tavtest::RecordingListener;
using tavtest::TestBox;
using tavtest::TestWidget;
namespace gdi = platform::gdi;

// Clears its widget to a colour and draws a one-pixel line on every paint.
class Scribble : public gui_event_handler {
 public:
  // The context is stored before the painter exists, so a null one is recorded too. The painter is
  // local and is gone when this returns, which puts its clean-up before the event's finish. The
  // line from 0 to 3 covers both end pixels, four in all.
  void on_paint(gui_paint_event& event, std::intptr_t) override {
    ++paints;
    dc = event.get_dc();
    gui_painter painter(event);
    painter.clear(gui_color(0, 0, 255));
    const gui_color red(255, 0, 0);
    painter.draw_line({0, 0}, {3, 0}, {red, red, false, 1});
  }
  int paints = 0;
  // Holds the context of the latest paint only; a later paint overwrites it, also with null.
  gdi::DeviceContext* dc = nullptr;
};

class Canvases : public tavtest::ToolkitFixture {};

TEST_F(Canvases, ACanvasIsABareWidgetWindowWithMinimumZero) {
  gui_canvas canvas;
  ASSERT_TRUE(canvas.has_handle());
  EXPECT_EQ(ui::GetClassName(canvas.get_handle()), "VELK Widget");
  EXPECT_EQ(ui::GetNotificationTarget(canvas.get_handle()), gui_message_window);
  EXPECT_EQ(ui::GetControlId(canvas.get_handle()), reinterpret_cast<std::uintptr_t>(&canvas));
  EXPECT_EQ(gui_widget::from_handle(canvas.get_handle()), &canvas);
  EXPECT_EQ(canvas.get_type_id(), 19);
  EXPECT_EQ(canvas.get_type_name(), "gui_canvas");
  EXPECT_EQ(canvas.get_min_size(), gui_size(0, 0));
  canvas.set_inner_size({30, 20});
  EXPECT_EQ(canvas.get_min_size(), gui_size(0, 0));
  // The default border adds 10 to each dimension: an inner size of 30 by 20 asks for 40 by 30. The
  // minimum stays at zero whatever the inner size is.
  EXPECT_EQ(canvas.get_best_size(), gui_size(40, 30));
}

TEST_F(Canvases, EveryResizeReleasesTheBufferAndMakesOneOfTheNewSize) {
  gui_canvas canvas;
  EXPECT_EQ(canvas.get_back_buffer().get_dc(), nullptr);
  // The size given here is the outer one. With 10 taken off by the border, 50 by 40 leaves a
  // bitmap of 40 by 30.
  canvas.resize({50, 40}, true);
  const gdi::ObjectHandle first = canvas.get_back_buffer().get_bitmap();
  ASSERT_NE(first, gdi::kNoObject);
  EXPECT_EQ(gdi::GetBitmapSurface(first)->width, 40);
  EXPECT_EQ(gdi::GetBitmapSurface(first)->height, 30);
  canvas.resize({70, 40}, true);
  const gdi::ObjectHandle second = canvas.get_back_buffer().get_bitmap();
  // Comparing handles works only as long as the layer does not hand out the deleted handle's value
  // again at once. The next line checks the deletion itself: a deleted bitmap has no surface.
  EXPECT_NE(second, first);
  EXPECT_EQ(gdi::GetBitmapSurface(first), nullptr);
  EXPECT_EQ(gdi::GetBitmapSurface(second)->width, 60);
  // A size of 0 keeps no buffer and says nothing; painting draws nothing.
  EXPECT_EQ(ErrorsOf([&] { canvas.resize({10, 40}, true); }), "");
  // The outer width of 10 is used up by the border, so the inner width is 0 although the height is
  // still 30. One zero dimension is enough to leave both context and bitmap empty.
  EXPECT_EQ(canvas.get_back_buffer().get_dc(), nullptr);
  EXPECT_EQ(canvas.get_back_buffer().get_bitmap(), gdi::kNoObject);
  EXPECT_EQ(gdi::GetBitmapSurface(second), nullptr);
  // Growing again from the empty state must build a buffer: 20 less 10 leaves 10 by 10.
  canvas.resize({20, 20}, true);
  const gdi::ObjectHandle last = canvas.get_back_buffer().get_bitmap();
  ASSERT_NE(last, gdi::kNoObject);
  // Destroying the canvas deletes the last one.
  auto other = std::make_unique<gui_canvas>();
  other->resize({30, 30}, true);
  // The handle is copied out first, because the canvas that could name it is gone after the reset.
  const gdi::ObjectHandle bitmap = other->get_back_buffer().get_bitmap();
  EXPECT_EQ(ErrorsOf([&] { other.reset(); }), "");
  EXPECT_EQ(gdi::GetBitmapSurface(bitmap), nullptr);
}

TEST_F(Canvases, PaintingGoesToTheBufferAndTheEndCopiesItOut) {
  const WindowHandle parent = MakeParent({100, 100, 300, 300});
  gui_canvas canvas;
  // Without a border the bitmap is exactly 8 by 6, so the coordinates below are the same in buffer
  // and window.
  canvas.set_border(0);
  ui::SetParent(canvas.get_handle(), parent);
  Scribble scribble;
  canvas.add_listener(&scribble, 0, false, false);
  canvas.resize({8, 6}, true);
  // Each resize ends with a full refresh.
  EXPECT_GE(scribble.paints, 1);
  // Shows that the listener was handed the buffer's context and not one of the window.
  EXPECT_EQ(scribble.dc, canvas.get_back_buffer().get_dc());
  const auto buffer = gdi::GetBitmapSurface(canvas.get_back_buffer().get_bitmap());
  const auto window = ui::GetWindowSurface(canvas.get_handle());
  for (int x = 0; x < 8; ++x) {
    // The red line ends at x = 3, so 4 to 7 keep the blue of the clear. Row 5 is the last of the
    // six and shows that the copy reaches the bottom edge.
    const ui::Pixel expected = x <= 3 ? kRed : kBlue;
    EXPECT_EQ(buffer->At(x, 0), expected) << x;
    EXPECT_EQ(window->At(x, 0), expected) << x;
    EXPECT_EQ(window->At(x, 5), kBlue) << x;
  }
  // The painter left the buffer's context as it found it: its pen and
  // brush were deleted.
  EXPECT_EQ(gdi::SelectObject(canvas.get_back_buffer().get_dc(), gdi::GetStockObject(gdi::StockObject::BlackPen)),
            gdi::GetStockObject(gdi::StockObject::BlackPen));
  // A canvas without a size hands out no context: the paint draws nothing.
  EXPECT_EQ(ErrorsOf([&] {
              canvas.resize({8, 0}, true);
              // The event is made by hand so that the paint surely runs once without a buffer.
              // Finish comes after on_paint, as the copy to the window belongs at the end, and it
              // has to cope with there being nothing to copy.
              gui_paint_event event(&canvas, {0, 0, 8, 0});
              scribble.on_paint(event, 0);
              event.finish();
            }),
            "");
  // The field held the buffer's context before, so null here proves that the paint ran and was
  // given none.
  EXPECT_EQ(scribble.dc, nullptr);
}

TEST_F(Canvases, ABufferTheLayerCannotMakeIsReportedAndTheNextResizeGoesOn) {
  tavtest::BareWidget owner(gui_type::canvas);
  // The buffer is driven directly, without a canvas around it. The first size asks for 900 million
  // pixels, which makes the rebuild fail on demand.
  gui_back_buffer buffer(&owner);
  // More pixels than the layer makes a bitmap of.
  EXPECT_EQ(ErrorsOf([&] { buffer.rebuild({30000, 30000}); }), "Could not select bitmap.\n");
  // A failed rebuild must leave no half-made bitmap behind, since the next rebuild starts from
  // this state.
  EXPECT_EQ(buffer.get_bitmap(), gdi::kNoObject);
  EXPECT_EQ(ErrorsOf([&] { buffer.rebuild({30, 20}); }), "");
  EXPECT_NE(buffer.get_bitmap(), gdi::kNoObject);
  // The caller hands in the error text; it must not show up when the deletion works.
  EXPECT_EQ(ErrorsOf([&] { buffer.release("Could not delete bitmap."); }), "");
  EXPECT_EQ(buffer.get_dc(), nullptr);
}

class Popups : public tavtest::ToolkitFixture {};

TEST_F(Popups, APopupIsAHiddenNeverActivatingWindow) {
  gui_popup popup(10, 20, 30, 40, 7);
  ASSERT_TRUE(popup.has_handle());
  const WindowHandle window = popup.get_handle();
  EXPECT_EQ(ui::GetClassName(window), "VELK Window");
  // The comparison is exact, so a visible flag or a frame style among the bits would fail it as
  // well.
  EXPECT_EQ(ui::GetWindowStyle(window), ui::Style::Popup | ui::Style::ClipChildren);
  EXPECT_EQ(ui::GetWindowExStyle(window), ui::ExStyle::NoActivate);
  EXPECT_EQ(ui::GetParent(window), ui::kNoWindow);
  EXPECT_FALSE(ui::IsWindowVisible(window));
  // The position, size and style given are not used.
  EXPECT_EQ(ui::GetWindowRect(window), (Rect{0, 0, 1, 1}));
  // The constructor was given style 7, yet 0 is reported.
  EXPECT_EQ(popup.get_style(), 0);
  EXPECT_EQ(popup.get_type_id(), 23);
  EXPECT_EQ(popup.get_type_name(), "gui_popup");
  EXPECT_EQ(popup.get_min_size(), gui_size(0, 0));
  EXPECT_EQ(gui_widget::from_handle(window), &popup);
}

TEST_F(Popups, ShowAtOpensBelowTheAnchorOwnedByItsWindow) {
  TestBox frame(gui_type::window, true, {100, 100, 400, 300});
  ui::ShowWindow(frame.get_handle(), ui::ShowCommand::Show);
  // The container between frame and anchor makes the owner check meaningful: the popup must end up
  // owned by the frame, not by the anchor's direct parent.
  TestBox inner(gui_type::container);
  frame.add(&inner);
  TestWidget anchor;
  inner.add(&anchor);
  // With no border the anchor's client area starts at its top left corner and is 15 high.
  anchor.set_border(0);
  anchor.set_position({10, 20});
  anchor.resize({50, 15}, true);
  gui_popup popup(0, 0, 0, 0, 0);
  popup.set_inner_size({60, 80});
  const WindowHandle before = ui::GetOwner(popup.get_handle());
  // Without an anchor it neither moves nor looks for an owner.
  popup.show_at(true, nullptr, nullptr);
  EXPECT_EQ(ui::GetWindowRect(popup.get_handle()).Origin(), (ui::Point{0, 0}));
  EXPECT_EQ(ui::GetOwner(popup.get_handle()), before);
  EXPECT_TRUE(ui::IsWindowVisible(popup.get_handle()));
  popup.show_at(true, &anchor, nullptr);
  // Client rows run from 0 to 14, so y = 15 is the first row below the anchor. The popup's left
  // edge lines up with the anchor's.
  const ui::Point below = ui::ClientToScreen(anchor.get_handle(), {0, 15});
  EXPECT_EQ(ui::GetWindowRect(popup.get_handle()).Origin(), below);
  EXPECT_EQ(ui::GetOwner(popup.get_handle()), frame.get_handle());
  // An owner given wins over the anchor's window; hiding keeps the owner.
  TestBox other(gui_type::window, true, {600, 100, 700, 200});
  popup.show_at(false, &anchor, &other);
  EXPECT_FALSE(ui::IsWindowVisible(popup.get_handle()));
  EXPECT_EQ(ui::GetOwner(popup.get_handle()), frame.get_handle());
  // The same owner that was ignored while hiding is taken now, because this call shows the popup.
  popup.show(true, &other);
  EXPECT_EQ(ui::GetOwner(popup.get_handle()), other.get_handle());
  popup.show(false, &anchor);
  EXPECT_EQ(ui::GetOwner(popup.get_handle()), other.get_handle());
  // The boxes are taken apart from the inside out before these locals are destroyed.
  inner.remove_child(&anchor);
  frame.remove_child(&inner);
}

TEST_F(Popups, APopupNeverBecomesTheActiveWindowEvenWhenClicked) {
  const WindowHandle active = ui::GetActiveWindow();
  // Some other window has to be active beforehand, or the later comparisons would prove nothing.
  ASSERT_EQ(active, mParent);
  gui_popup popup(0, 0, 0, 0, 0);
  RecordingListener listener;
  popup.add_listener(&listener, 0, false, false);
  popup.move({700, 500});
  popup.set_inner_size({40, 30});
  popup.show(true, nullptr);
  EXPECT_TRUE(ui::IsWindowVisible(popup.get_handle()));
  EXPECT_EQ(ui::GetActiveWindow(), active);
  // On top of the z-order.
  EXPECT_EQ(ui::GetTopLevelWindows().back(), popup.get_handle());
  Click(popup.get_handle(), {5, 5});
  EXPECT_EQ(ui::GetActiveWindow(), active);
  EXPECT_NE(ui::GetActiveWindow(), popup.get_handle());
  // The click reached it all the same.
  EXPECT_FALSE(listener.mice.empty());
}

}  // namespace
