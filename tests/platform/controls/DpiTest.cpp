/*
 * Checks that fonts, metrics and standard controls follow the screen's DPI. One test walks through
 * several DPI values and compares the numbers; the other draws each control at 144 DPI against a
 * golden image. The DPI is shared by the whole process, so each test must set it back to the
 * default, or those after it would measure a scaled screen.
 */
#include <gtest/gtest.h>

#include "ControlFixture.h"
#include "platform/gdi/Text.h"
#include "platform/kit/Golden.h"
#include "platform/ui/SystemValues.h"

namespace {

using namespace tavtest::window_test;
namespace gdi = platform::gdi;

// The screen at 144 DPI for the test's length, 96 again after.
class HighDpi : public tavtest::ControlFixture {
 protected:
  void SetUp() override {
    // The DPI comes before the base set-up, so that the parent window is already created at 144.
    ui::SetScreenDpi(144);
    ControlFixture::SetUp();
  }
  void TearDown() override {
    ControlFixture::TearDown();
    // Zero returns the screen to its default of 96. The windows are torn down first, still at the
    // DPI they were made with.
    ui::SetScreenDpi(0);
  }
};

int SystemFontHeight() {
  gdi::FontDescription stock;
  EXPECT_TRUE(gdi::GetFontDescription(gdi::GetStockObject(gdi::StockObject::SystemFont), &stock));
  return stock.height;
}

TEST(Dpi, TheSystemFontAndMetricsScaleAsTheSystemRoundsThem) {
  // The expected numbers below start from 96, so a DPI left over from another test stops this one
  // at once.
  ASSERT_EQ(ui::ScreenDpi(), 96);
  const gdi::ObjectHandle stock = gdi::GetStockObject(gdi::StockObject::SystemFont);
  EXPECT_EQ(SystemFontHeight(), 12);
  EXPECT_EQ(ui::GetMetric(ui::Metric::VerticalScrollWidth), 17);
  struct Case {
    int dpi;
    int font;
    int scrollBar;
    int menuBar;
    int border;
  };
  // Halves round away from zero: 17 x 1.5 = 25.5 is 26.
  const Case cases[] = {{96, 12, 17, 19, 1}, {120, 15, 21, 24, 1}, {144, 18, 26, 29, 2}, {192, 24, 34, 38, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    ui::SetScreenDpi(c.dpi);
    EXPECT_EQ(SystemFontHeight(), c.font);
    EXPECT_EQ(gdi::SystemFontDescription().height, c.font);
    EXPECT_EQ(gdi::GetNonClientFonts().menu.height, c.font);
    EXPECT_EQ(ui::GetMetric(ui::Metric::VerticalScrollWidth), c.scrollBar);
    EXPECT_EQ(ui::GetMetric(ui::Metric::HorizontalScrollHeight), c.scrollBar);
    EXPECT_EQ(ui::GetMetric(ui::Metric::MenuBarHeight), c.menuBar);
    EXPECT_EQ(ui::GetMetric(ui::Metric::BorderWidth), c.border);
    gdi::FontMatch match;
    // The handle was taken at 96 DPI and is used unchanged at every step, so a program may keep it
    // across a change.
    ASSERT_TRUE(gdi::GetFontMatch(stock, &match));
    EXPECT_GE(match.LineHeight(), c.font) << "the stock font keeps its handle and takes the new size";
  }
  ui::SetScreenDpi(0);
  EXPECT_EQ(SystemFontHeight(), 12);
  EXPECT_EQ(gdi::GetStockObject(gdi::StockObject::SystemFont), stock);
}

// One window of each standard control at 144 DPI, sized as at 96 DPI and scaled.
TEST_F(HighDpi, EachStandardControlMatchesItsGoldenImage) {
  struct Case {
    const char* golden;
    const char* className;
    std::uint32_t style;
    const char* text;
    Rect at96;
  };
  const Case cases[] = {
      {"dpi144_push", ui::kButtonClass, 0, "&Push", {0, 0, 75, 23}},
      {"dpi144_check", ui::kButtonClass, ui::ButtonStyle::AutoCheckBox, "Check", {0, 0, 80, 20}},
      {"dpi144_radio", ui::kButtonClass, ui::ButtonStyle::AutoRadioButton, "Radio", {0, 0, 80, 20}},
      {"dpi144_static", ui::kStaticClass, ui::StaticStyle::Left, "Static text that wraps", {0, 0, 90, 36}},
      {"dpi144_edit",
       ui::kEditClass,
       ui::Style::Border | ui::EditStyle::AutoHorizontalScroll,
       "Edit text",
       {0, 0, 100, 20}},
      {"dpi144_listbox", ui::kListBoxClass, ui::Style::Border | ui::Style::VerticalScroll, "", {0, 0, 100, 50}},
      {"dpi144_combo", ui::kComboBoxClass, ui::ComboBoxStyle::DropDownList, "", {0, 0, 100, 22}},
      {"dpi144_scrollbar", ui::kScrollBarClass, ui::ScrollBarStyle::Vertical, "", {0, 0, 17, 80}},
      {"dpi144_trackbar", ui::kTrackbarClass, ui::TrackbarStyle::AutoTicks, "", {0, 0, 120, 32}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    // The left and top edges are zero in the table, so scaling the right and bottom scales the
    // size: 100 by 20 becomes 150 by 30.
    const Rect rect{0, 0, ui::ScaleForDpi(c.at96.right), ui::ScaleForDpi(c.at96.bottom)};
    WindowHandle control = MakeControl(c.className, c.style, c.text, rect, mParent);
    // Class names are compared as pointers here, which works because the table holds the same
    // constants. The push button has style 0 and is left out, so the check box and the radio
    // button are the ones checked.
    if (c.className == ui::kButtonClass && c.style != 0) ui::SetButtonCheck(control, ui::CheckState::Checked);
    for (const char* item : {"Apple", "Banana", "Cherry", "Damson", "Elder"}) {
      if (c.className == ui::kListBoxClass) ui::AddListBoxItem(control, item);
      if (c.className == ui::kComboBoxClass) ui::AddComboBoxItem(control, item);
    }
    if (c.className == ui::kComboBoxClass) ui::SetComboBoxCurrentSelection(control, 1);
    if (c.className == ui::kScrollBarClass) {
      // The range goes in before the position, so that 40 lies within 0 to 100 when it is set.
      ui::SetScrollRange(control, 0, 100, false);
      ui::SetScrollPosition(control, 40, true);
    }
    if (c.className == ui::kTrackbarClass) ui::SetTrackbarPosition(control, 30, true);
    EXPECT_TRUE(tavtest::MatchesGolden(c.golden, Composed(control)));
    // Every control is placed at the parent's origin, so each has to go before the next one is
    // drawn there.
    ui::DestroyWindow(control);
  }
}

}  // namespace
