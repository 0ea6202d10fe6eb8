#include <gtest/gtest.h>

#include "platform/kit/Golden.h"
#include "platform/kit/WindowFixture.h"

namespace {

using namespace tavtest::window_test;

class Painting : public tavtest::WindowFixture {};

TEST_F(Painting, InvalidateThenUpdateNowGivesExactlyOnePaint) {
  WindowHandle window = MakeWindow(ui::Style::Visible, {0, 0, 40, 30});
  Drain();
  Log().clear();
  const Rect part{5, 5, 10, 10};
  ui::InvalidateRect(window, &part, false);
  EXPECT_EQ(ui::GetUpdateRect(window), part);
  ui::UpdateWindow(window);
  EXPECT_EQ(Only(Message::Paint).size(), 1u);
  EXPECT_EQ(ui::GetUpdateRect(window), Rect{});
  EXPECT_EQ(Drain(), 0);
  ui::UpdateWindow(window);
  EXPECT_EQ(Only(Message::Paint).size(), 1u);
  // The update area is kept inside the client area and grows as a whole.
  const Rect outside{30, 20, 100, 100};
  ui::InvalidateRect(window, &outside, false);
  ui::InvalidateRect(window, &part, false);
  EXPECT_EQ(ui::GetUpdateRect(window), (Rect{5, 5, 40, 30}));
}

TEST_F(Painting, BeginPaintValidatesAndErasesOnlyWhenAsked) {
  WindowHandle window = MakeWindow(ui::Style::Visible, {0, 0, 40, 30});
  Drain();
  struct EraseCase {
    bool erase;
    std::size_t erases;
  };
  for (const EraseCase c : {EraseCase{false, 0}, EraseCase{true, 1}}) {
    Log().clear();
    const Rect part{1, 2, 3, 4};
    ui::InvalidateRect(window, &part, c.erase);
    ui::PaintRecord paint;
    ui::DeviceContext* context = ui::BeginPaint(window, paint);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(paint.area, part);
    EXPECT_EQ(context->clip, part);
    EXPECT_EQ(paint.erase, c.erase);  // nobody erased it
    ui::EndPaint(window, paint);
    EXPECT_EQ(Only(Message::EraseBackground).size(), c.erases);
    EXPECT_EQ(Drain(), 0);  // painted: no second paint
  }
}

TEST_F(Painting, TheDeviceContextFillsOnlyInsideItsClip) {
  WindowHandle window = MakeFilled(kRed, 0, {0, 0, 8, 6});
  auto surface = ui::GetWindowSurface(window);
  ASSERT_EQ(surface->width, 8);
  ASSERT_EQ(surface->height, 6);
  ui::PaintRecord paint;
  ui::BeginPaint(window, paint);  // a new window has everything to paint
  ui::EndPaint(window, paint);
  const Rect part{2, 1, 4, 3};
  ui::InvalidateRect(window, &part, false);
  ui::FillRectangle(ui::BeginPaint(window, paint), {-10, -10, 100, 100}, kGreen);
  ui::EndPaint(window, paint);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 2 && x < 4 && y >= 1 && y < 3;
      EXPECT_EQ(surface->At(x, y), inside ? kGreen : 0u) << x << "," << y;
    }
  }
  EXPECT_EQ(ui::BeginPaint(WindowHandle{999}, paint), nullptr);
}

TEST_F(Painting, SurfacesKeepWhatOverlapsAcrossAResize) {
  // A class without whole-client redraw repaints only what the resize exposed.
  WindowHandle window = MakeWindow(ui::Style::Visible, {0, 0, 4, 4});
  Drain();
  {
    ui::InvalidateRect(window, nullptr, false);
    ui::PaintRecord paint;
    ui::FillRectangle(ui::BeginPaint(window, paint), {0, 0, 4, 4}, kBlue);
    ui::EndPaint(window, paint);
  }
  ui::SetWindowPosition(window, ui::kNoWindow, 0, 0, 6, 4, ui::PositionFlag::NoMove);
  EXPECT_EQ(ui::GetUpdateRect(window), (Rect{4, 0, 6, 4}));
  auto surface = ui::GetWindowSurface(window);
  EXPECT_EQ(surface->At(3, 3), kBlue);
  EXPECT_EQ(surface->At(4, 0), 0u);
  ui::SetWindowPosition(window, ui::kNoWindow, 0, 0, 2, 2, ui::PositionFlag::NoMove);
  EXPECT_EQ(ui::GetUpdateRect(window), (Rect{0, 0, 2, 2}).Intersect({4, 0, 6, 4}));
  EXPECT_EQ(ui::GetWindowSurface(window)->At(1, 1), kBlue);
  // Whole-client redraw: everything, every time.
  WindowHandle filled = MakeFilled(kRed, ui::Style::Visible, {0, 0, 4, 4});
  Drain();
  ui::SetWindowPosition(filled, ui::kNoWindow, 0, 0, 3, 3, ui::PositionFlag::NoMove);
  EXPECT_EQ(ui::GetUpdateRect(filled), (Rect{0, 0, 3, 3}));
}

// A blue 40 x 30 top-level window with a child at (5, 5) that fills red at (0, 0, 10, 10).
struct Scene {
  WindowHandle window;
  WindowHandle child;
};

class Pictures : public tavtest::WindowFixture {
 protected:
  Scene Make(std::uint32_t windowStyle = ui::Style::Visible) {
    Scene s;
    s.window = MakeFilled(kBlue, windowStyle, {100, 50, 140, 80});
    s.child = MakeFilled(kRed, kChild, {5, 5, 15, 15}, s.window);
    Drain();
    return s;
  }
};

TEST_F(Pictures, AChildShowsAtItsOffsetInTheTopLevelPicture) {
  Scene s = Make();
  const ui::Surface picture = ui::TopLevelPicture(s.window);
  EXPECT_TRUE(tavtest::MatchesGolden("child_on_parent", picture));
  EXPECT_EQ(picture.At(4, 4), kBlue);
  EXPECT_EQ(picture.At(5, 5), kRed);
  EXPECT_EQ(picture.At(14, 14), kRed);
  EXPECT_EQ(picture.At(15, 15), kBlue);
}

TEST_F(Pictures, AHiddenChildDoesNotShow) {
  Scene s = Make();
  ui::ShowWindow(s.child, ui::ShowCommand::Hide);
  const ui::Surface picture = ui::TopLevelPicture(s.window);
  EXPECT_EQ(picture.At(5, 5), kBlue);
  EXPECT_EQ(picture.At(14, 14), kBlue);
}

TEST_F(Pictures, ASiblingAboveCoversOneBelowAndChildrenAreClippedToTheirParent) {
  Scene s = Make();
  WindowHandle above = MakeFilled(kGreen, kChild, {12, 12, 22, 22}, s.window);
  // A grandchild that reaches out of its parent at the top and on the right.
  WindowHandle inner = MakeFilled(kWhite, kChild, {6, -4, 30, 4}, s.child);
  Drain();
  ui::Surface picture = ui::TopLevelPicture(s.window);
  EXPECT_EQ(picture.At(13, 13), kGreen);  // the sibling above wins
  EXPECT_EQ(picture.At(11, 11), kRed);
  EXPECT_EQ(picture.At(11, 5), kWhite);  // (5 + 6, 5 + 0): the grandchild
  EXPECT_EQ(picture.At(14, 8), kWhite);
  EXPECT_EQ(picture.At(15, 8), kBlue);  // clipped to its parent's 10 x 10
  EXPECT_EQ(picture.At(11, 4), kBlue);
  ui::SetWindowPosition(above, ui::InsertAfter::Bottom, 0, 0, 0, 0,
                        ui::PositionFlag::NoMove | ui::PositionFlag::NoSize);
  picture = ui::TopLevelPicture(s.window);
  EXPECT_EQ(picture.At(13, 13), kRed);
  EXPECT_EQ(picture.At(16, 16), kGreen);
  (void)inner;
}

// A window far larger than what shows of it costs no more memory than what
// shows: a child's surface is its share of its parent's, a top-level
// window's is within the screen's size; the picture is the same.
TEST_F(Pictures, ASurfaceCoversOnlyWhatCanBeSeenOfItsWindow) {
  ui::SetHeadlessScreenSize({64, 48});
  Scene s = Make();
  WindowHandle huge = MakeFilled(kGreen, kChild, {-5, -5, 1000000, 1000000}, s.window);
  Drain();
  EXPECT_EQ(ui::GetWindowSurface(huge)->Covered(), (Rect{5, 5, 45, 35}));
  ui::Surface picture = ui::TopLevelPicture(s.window);
  EXPECT_EQ(picture.At(0, 0), kGreen);
  EXPECT_EQ(picture.At(39, 29), kGreen);
  // Moved so that less of it shows: the surface follows, and so does a child of it.
  WindowHandle inner = MakeFilled(kWhite, kChild, {0, 0, 1000000, 4}, huge);
  ui::SetWindowPosition(huge, ui::kNoWindow, 20, 10, 0, 0, ui::PositionFlag::NoSize | ui::PositionFlag::NoZOrder);
  Drain();
  EXPECT_EQ(ui::GetWindowSurface(huge)->Covered(), (Rect{0, 0, 20, 20}));
  EXPECT_EQ(ui::GetWindowSurface(inner)->Covered(), (Rect{0, 0, 20, 4}));
  picture = ui::TopLevelPicture(s.window);
  EXPECT_EQ(picture.At(19, 9), kBlue);
  EXPECT_EQ(picture.At(20, 10), kWhite);
  EXPECT_EQ(picture.At(20, 14), kGreen);
  EXPECT_EQ(picture.At(39, 29), kGreen);
  // A top-level window larger than the screen.
  WindowHandle wide = MakeFilled(kRed, ui::Style::Visible, {0, 0, 1000000, 1000000});
  EXPECT_EQ(ui::GetWindowSurface(wide)->Covered(), (Rect{0, 0, 64, 48}));
  ui::SetHeadlessScreenSize({1920, 1080});
}

TEST_F(Pictures, TheScreenShowsTopLevelWindowsInZOrder) {
  ui::SetHeadlessScreenSize({64, 48});
  WindowHandle back = MakeFilled(kBlue, ui::Style::Visible, {4, 4, 34, 40});
  WindowHandle front = MakeFilled(kRed, ui::Style::Visible | ui::Style::Caption, {20, 12, 56, 44});
  WindowHandle hidden = MakeFilled(kGreen, 0, {0, 0, 64, 48});
  Drain();
  ui::Surface screen = ui::ScreenPicture();
  EXPECT_TRUE(tavtest::MatchesGolden("screen_two_windows", screen));
  // The caption's area is not drawn: pictures are client areas (the X window manager decorates).
  const ui::Point client = ui::ClientToScreen(front, {0, 0});
  EXPECT_EQ(screen.At(client.x, client.y), kRed);
  EXPECT_EQ(screen.At(client.x - 1, 20), kBlue);
  EXPECT_EQ(screen.At(0, 0), ui::MakePixel(0, 128, 128));
  ui::SetWindowPosition(back, ui::InsertAfter::Top, 0, 0, 0, 0, ui::PositionFlag::NoMove | ui::PositionFlag::NoSize);
  screen = ui::ScreenPicture();
  EXPECT_EQ(screen.At(client.x, client.y), kBlue);
  ui::ShowWindow(back, ui::ShowCommand::ShowMinimized);
  EXPECT_EQ(ui::ScreenPicture().At(client.x, client.y), kRed);
  (void)hidden;
  ui::SetHeadlessScreenSize({1920, 1080});
}

}  // namespace
