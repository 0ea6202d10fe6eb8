// "GUI.ShowColorDialog" on the X backend, answered as a user answers it: a
// click on a basic swatch, then on OK; the selection is that swatch's colour.
#include <gtest/gtest.h>

#include <optional>

#include "platform/kit/X11Fixture.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/Windows.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "plugins/gui/dialogs/Dialogs.h"

namespace tavtest {
namespace {

namespace ui = platform::ui;
using GUIUnderX = X11Fixture;

TEST_F(GUIUnderX, TheColourDialogTakesTheSwatchClickedBeforeOK) {
  ui::SetDialogAnswerer(
      {.colorDialog = [this](const ui::ColorDialogRequest& request) -> std::optional<ui::ColorDialogAnswer> {
        EXPECT_TRUE(RunUntil([&] {
          const std::uint64_t shown = FindXWindow("Color");
          return shown != 0 && IsMapped(shown);
        }));
        // The second row's first swatch is pure red; OK is the first button
        // below the custom colours (the dialog's places at 96 DPI).
        const auto click = [&](int x, int y) {
          const ui::Point at = ui::ClientToScreen(request.dialog, {ui::ScaleForDpi(x), ui::ScaleForDpi(y)});
          FakeMotion(at.x, at.y);
          FakeButton(1, true);
          FakeButton(1, false);
        };
        click(18, 39);
        click(45, 219);
        return std::nullopt;
      }});
  const bool confirmed = GUI::Func_ShowColorDialog();
  ui::SetDialogAnswerer({});
  EXPECT_TRUE(confirmed);
  EXPECT_EQ(GUI::g_ColorDialogSelection, Root::Color(255, 0, 0, 255));
  GUI::g_ColorDialogSelection = Root::Color(255, 255, 255, 255);
  GUI::g_ColorDialogSelectionHDR = Root::ColorHDR(1.f, 1.f, 1.f, 1.f);
}

}  // namespace
}  // namespace tavtest
