/*
 * Checks that drawing done in a paint handler reaches the X server pixel for pixel as the golden
 * images have it. ShowDrawn installs the drawing as the paint hook, shows a window of the wanted
 * client size and reads its pixels back until the caller's probe finds them painted. The golden
 * comparison then runs once on that surface, so the probe has to tell a painted window from one
 * still blank.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/gdi/Label.h"
#include "platform/gdi/ShapeTable.h"
#include "platform/kit/Golden.h"
#include "platform/kit/X11Fixture.h"

namespace {

using namespace tavtest::window_test;

class X11Drawing : public tavtest::X11Fixture {
 protected:
  // Shows a window of the client size whose paint handler draws with `draw`,
  // and answers its pixels as the server has them once `ready` holds.
  ui::Surface ShowDrawn(const std::string& title, int width, int height, std::function<void(ui::DeviceContext*)> draw,
                        const std::function<bool(const ui::Surface&)>& ready) {
    // Set before the window exists, so that its first paint is already handled. The drawing is
    // captured by value because the hook stays in place after this function returns.
    TheHook() = [draw](WindowHandle window, Message message, ui::WParam, ui::LParam) -> std::optional<ui::LResult> {
      if (message != Message::Paint) return std::nullopt;
      ui::PaintRecord paint;
      draw(ui::BeginPaint(window, paint));
      ui::EndPaint(window, paint);
      return 0;
    };
    // The rectangle is grown by the frame, so that the client comes out at exactly width by
    // height.
    const Rect frame = ui::AdjustWindowRect({120, 80, 120 + width, 80 + height}, ui::Style::Caption, 0);
    WindowHandle window = MakeWindow(ui::Style::Caption, frame);
    ui::SetWindowText(window, title);
    ui::ShowWindow(window, ui::ShowCommand::Show);
    std::uint64_t xwindow = 0;
    EXPECT_TRUE(RunUntil([&] { return (xwindow = FindXWindow(title)) != 0 && IsMapped(xwindow); }));
    ui::Surface read;
    EXPECT_TRUE(RunUntil([&] {
      read = ReadPixels(xwindow);
      // The size is tested first, so the probe never samples a surface of another size.
      return read.width == width && read.height == height && ready(read);
    }));
    return read;
  }
};

TEST_F(X11Drawing, APaintHandlerDrawingTheShapeTableShowsTheHeadlessGoldenPixels) {
  const ui::Surface read =
      ShowDrawn("shapes", tavtest::kShapeTableWidth, tavtest::kShapeTableHeight, tavtest::DrawShapeTable,
                [](const ui::Surface& s) { return s.At(2, 2) == ui::MakePixel(0, 0, 255); });
  EXPECT_TRUE(tavtest::MatchesGolden("gdi_shapes", read));
}

TEST_F(X11Drawing, APaintHandlerDrawingALabelShowsTheHeadlessGoldenPixels) {
  for (int height : {12, 16}) {
    // Each height has its own title, as the window is looked up by it and the first one must not
    // be found again.
    const ui::Surface read = ShowDrawn(
        "label " + std::to_string(height), tavtest::kLabelWidth, tavtest::LabelHeight(height),
        [height](ui::DeviceContext* dc) { tavtest::DrawLabel(dc, height); },
        [](const ui::Surface& s) { return s.At(0, 0) == ui::MakePixel(255, 255, 255); });
    EXPECT_TRUE(tavtest::MatchesGolden("gdi_label_" + std::to_string(height), read)) << height;
  }
}

}  // namespace
