/*
 * Builds toolbars under a parent whose hook records click notifications and answers tooltip
 * requests, then clicks, hovers and lays them out. Buttons are mostly addressed by command, and
 * the test helper gives each the same number as command and as data, so a recorded click names its
 * button directly. A click that hits no usable button is still reported, with all bits of the data
 * set. Layout tests read button rectangles and the window frame to find rows and widths. The last
 * test sets up its own parent, images and button mix for a golden picture.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ControlFixture.h"
#include "platform/kit/Golden.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/controls/Themes.h"

namespace {

using namespace tavtest::window_test;
namespace gdi = platform::gdi;
namespace TBS = ui::ToolbarStyle;
namespace BS = ui::ToolbarButtonStyle;
namespace ST = ui::ToolbarButtonState;

// What a click notification carried.
struct ClickSeen {
  // The data of the clicked button, or all bits set when no button was clicked.
  std::uintptr_t data;
  // In the same coordinates as the button rectangles, those of the toolbar itself.
  ui::Point point;
  friend bool operator==(const ClickSeen&, const ClickSeen&) = default;
};
// GoogleTest finds this function by its argument type and uses it to print both values when a
// comparison fails.
void PrintTo(const ClickSeen& c, std::ostream* out) {
  *out << "{data " << c.data << ", at " << c.point.x << "," << c.point.y << "}";
}

constexpr std::uint32_t kToolbarStyle =
    TBS::List | TBS::Flat | TBS::Wrapable | TBS::Tooltips | TBS::NoDivider | TBS::NoParentAlign;

class Toolbars : public tavtest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    // The parent records the clicks and answers the tips.
    TheHook() = [this](WindowHandle window, Message message, ui::WParam,
                       ui::LParam lParam) -> std::optional<ui::LResult> {
      // Only notifications sent to the fixture's own parent are taken; nullopt leaves other
      // messages to their normal handling.
      if (message != Message::Notify || window != mParent) return std::nullopt;
      const auto* header = reinterpret_cast<const ui::NotifyHeader*>(lParam);
      // The pointer first serves as the common header. Only its code tells which larger structure
      // it really points to, so the code must be checked before either cast below.
      if (header->code == ui::NotifyCode::Click) {
        const auto* mouse = reinterpret_cast<const ui::NotifyMouse*>(lParam);
        clicks.push_back({mouse->itemData, mouse->point});
      } else if (header->code == ui::NotifyCode::ToolbarGetInfoTip) {
        const auto* tip = reinterpret_cast<const ui::NotifyInfoTip*>(lParam);
        asked.push_back(tip->data);
        // The text goes into the buffer that came with the request. When the capacity exceeds the
        // eight characters, strncpy fills the rest with zeros, which also ends the string.
        std::strncpy(tip->text, "Tip text", static_cast<std::size_t>(tip->capacity));
      }
      return 0;
    };
  }
  // Creates a toolbar ready for input. The strings go in before the buttons, which refer to them
  // by index: 0 is "One" and 3 is "Four". The log is cleared at the end, so a test starts without
  // the messages of the setup.
  WindowHandle Toolbar(const std::vector<ui::ToolbarButton>& buttons, std::uint32_t style = kToolbarStyle,
                       Rect rect = {0, 0, 300, 30}) {
    WindowHandle toolbar = MakeControl(ui::kToolbarClass, style, "", rect, mParent);
    // With mixed buttons a label is drawn only for a button that has the ShowText style; the
    // others keep their text without showing it.
    ui::SetToolbarExtendedStyle(toolbar, ui::ToolbarExtendedStyle::MixedButtons);
    ui::SetToolbarButtonStructSize(toolbar, sizeof(ui::ToolbarButton));
    ui::AddToolbarStrings(toolbar, {"One", "Two", "Three", "Four"});
    ui::AddToolbarButtons(toolbar, buttons.data(), static_cast<int>(buttons.size()));
    ui::AutosizeToolbar(toolbar);
    Drain();
    Log().clear();
    return toolbar;
  }
  // The data value fills both the command and the data field. The default Wrap state has no effect
  // while the toolbar has the Wrapable style, which breaks rows by width instead.
  static ui::ToolbarButton Button(std::uintptr_t data, std::uint8_t style = BS::AutoSize | BS::ShowText, int text = 0,
                                  std::uint8_t state = ST::Enabled | ST::Wrap) {
    return {ui::kToolbarNoImage, data, state, style, data, text};
  }
  static ui::Point Middle(WindowHandle toolbar, std::uintptr_t command) {
    Rect rect;
    // A function that returns a value cannot use ASSERT_TRUE, so a wrong command is recorded as a
    // failure here and the test runs on.
    EXPECT_TRUE(ui::GetToolbarButtonRect(toolbar, command, &rect));
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  }
  // The command must belong to a button. For an unknown one the state is -1, whose bits are all
  // set, and the result would be true.
  static bool Checked(WindowHandle toolbar, std::uintptr_t command) {
    return (ui::GetToolbarButtonState(toolbar, command) & ST::Checked) != 0;
  }
  std::vector<ClickSeen> clicks;
  std::vector<std::uintptr_t> asked;
};

TEST_F(Toolbars, ACheckGroupButtonChecksItselfAndUnchecksItsRun) {
  // Buttons 1 and 2 are neighbours with the CheckGroup style and form one run, in which checking
  // one unchecks the other. Button 3 has the plain Check style, so it toggles by itself and ends
  // the run.
  WindowHandle toolbar = Toolbar({Button(1, BS::CheckGroup | BS::ShowText, 0, ST::Enabled | ST::Checked),
                                  Button(2, BS::CheckGroup | BS::ShowText, 1), Button(3, BS::Check | BS::ShowText, 2)});
  Click(toolbar, Middle(toolbar, 2));
  EXPECT_FALSE(Checked(toolbar, 1));
  EXPECT_TRUE(Checked(toolbar, 2));
  Click(toolbar, Middle(toolbar, 2));
  EXPECT_TRUE(Checked(toolbar, 2)) << "a checked group button stays checked";
  Click(toolbar, Middle(toolbar, 3));
  EXPECT_TRUE(Checked(toolbar, 3));
  EXPECT_TRUE(Checked(toolbar, 2)) << "a check button is no member of the run";
  Click(toolbar, Middle(toolbar, 3));
  EXPECT_FALSE(Checked(toolbar, 3));
}

TEST_F(Toolbars, TheClickNotificationCarriesTheDataAndThePoint) {
  // The value needs more than 32 bits, so a notification that cut the data to an int would fail
  // the comparison.
  const std::uintptr_t big = std::uintptr_t{0x123456789A};
  WindowHandle toolbar = Toolbar({Button(big), Button(2)});
  const ui::Point on = Middle(toolbar, big);
  Click(toolbar, on);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], (ClickSeen{big, on}));
  // Beside the buttons: -1.
  Click(toolbar, {290, 10});
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[1], (ClickSeen{~std::uintptr_t{0}, {290, 10}}));
  // Pressed on one button and released on another: no button was clicked.
  Press(toolbar, on);
  MoveTo(toolbar, Middle(toolbar, 2));
  Release();
  ASSERT_EQ(clicks.size(), 3u);
  // The release still sends a notification, but neither button owns the click.
  EXPECT_EQ(clicks[2].data, ~std::uintptr_t{0});
}

TEST_F(Toolbars, ADisabledButtonTakesNoClick) {
  // The state of 0 lacks the Enabled bit. The click below is reported like one beside the buttons,
  // and the check style does not toggle.
  WindowHandle toolbar = Toolbar({Button(1, BS::Check | BS::ShowText, 0, 0)});
  Click(toolbar, Middle(toolbar, 1));
  EXPECT_FALSE(Checked(toolbar, 1));
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].data, ~std::uintptr_t{0});
  EXPECT_EQ(ui::GetToolbarButtonState(toolbar, 99), -1);
}

TEST_F(Toolbars, DeletingTheFirstOfThreeButtonsKeepsTheOthersData) {
  WindowHandle toolbar = Toolbar({Button(11), Button(22), Button(33)});
  // Deletion goes by index, not by command: 0 removes the button with command 11, and 5 is past
  // the end.
  EXPECT_TRUE(ui::DeleteToolbarButton(toolbar, 0));
  EXPECT_FALSE(ui::DeleteToolbarButton(toolbar, 5));
  EXPECT_EQ(ui::GetToolbarButtonCount(toolbar), 2);
  Rect rect;
  EXPECT_FALSE(ui::GetToolbarButtonRect(toolbar, 11, &rect));
  Click(toolbar, Middle(toolbar, 22));
  Click(toolbar, Middle(toolbar, 33));
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0].data, 22u);
  EXPECT_EQ(clicks[1].data, 33u);
}

TEST_F(Toolbars, ASeparatorIsItsImageFieldWide) {
  // For a separator the image field holds the width, here 8 pixels. Its command is 0, which is how
  // its own rectangle is looked up below.
  ui::ToolbarButton separator{8, 0, 0, BS::Separator, 0, -1};
  WindowHandle toolbar = Toolbar({Button(1), separator, Button(2)});
  Rect first;
  Rect second;
  ASSERT_TRUE(ui::GetToolbarButtonRect(toolbar, 1, &first));
  ASSERT_TRUE(ui::GetToolbarButtonRect(toolbar, 2, &second));
  EXPECT_EQ(second.left - first.right, 8);
  ASSERT_TRUE(ui::GetToolbarButtonRect(toolbar, 0, &first));
  EXPECT_EQ(first.Width(), 8);
}

TEST_F(Toolbars, RowsBreakByTheWidthWithTheWrapableStyleElseAfterAWrapState) {
  struct Case {
    const char* name;
    std::uint32_t style;
    int width;
    std::uint8_t state;
    std::vector<int> rows;  // the row of each of the four buttons
  };
  // The widths of the cases are built from a measured button, so they do not depend on the font.
  // "Three" is used because a toolbar without the AutoSize style gives its buttons the width of
  // the widest label.
  const int buttonWidth = [&] {
    WindowHandle probe = Toolbar({Button(1, BS::ShowText, 2)});  // the widest label
    const int width = ui::LowWord(ui::GetToolbarButtonSize(probe));
    ui::DestroyWindow(probe);
    return width;
  }();
  // At two and a half button widths only two buttons fit in a row, which gives rows 0, 0, 1, 1.
  // Without the Wrapable style the width no longer matters: each Wrap state ends its row, and
  // without that state all four stay in row 0.
  const Case cases[] = {
      {"wrapable: the wrap state changes nothing",
       kToolbarStyle,
       4 * buttonWidth,
       ST::Enabled | ST::Wrap,
       {0, 0, 0, 0}},
      {"wrapable, narrow: two rows",
       kToolbarStyle,
       2 * buttonWidth + buttonWidth / 2,
       ST::Enabled | ST::Wrap,
       {0, 0, 1, 1}},
      {"not wrapable: a row after each wrap",
       kToolbarStyle & ~TBS::Wrapable,
       4 * buttonWidth,
       ST::Enabled | ST::Wrap,
       {0, 1, 2, 3}},
      {"not wrapable, no wrap state: one row however narrow",
       kToolbarStyle & ~TBS::Wrapable,
       buttonWidth,
       ST::Enabled,
       {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowHandle toolbar = Toolbar({Button(1, BS::ShowText, 0, c.state), Button(2, BS::ShowText, 1, c.state),
                                    Button(3, BS::ShowText, 2, c.state), Button(4, BS::ShowText, 3, c.state)},
                                   c.style, {0, 0, c.width, 30});
    const int height = ui::HighWord(ui::GetToolbarButtonSize(toolbar));
    std::vector<int> rows;
    for (std::uintptr_t command = 1; command <= 4; ++command) {
      Rect rect;
      ui::GetToolbarButtonRect(toolbar, command, &rect);
      // Rows start at the top and follow each other without gaps, so the button's top divided by
      // the common height is its row. With a height of 22, a top of 44 would mean row 2.
      rows.push_back(rect.top / height);
    }
    EXPECT_EQ(rows, c.rows);
    const Rect frame = ui::GetWindowRect(toolbar);
    EXPECT_EQ(frame.Width(), c.width) << "autosize never widens the toolbar";
    EXPECT_EQ(frame.Height(), (rows.back() + 1) * height);
    ui::DestroyWindow(toolbar);
  }
}

TEST_F(Toolbars, ButtonInfoAndImagesByCommand) {
  WindowHandle toolbar = Toolbar({Button(1), Button(2, BS::AutoSize, 1)});
  ui::ToolbarButtonInfo info{ui::ToolbarInfoMask::Style | ui::ToolbarInfoMask::Text, 0, ""};
  // The answer is the button's index, 1 for the second button, and -1 for an unknown command.
  EXPECT_EQ(ui::GetToolbarButtonInfo(toolbar, 2, &info), 1);
  EXPECT_EQ(info.style, BS::AutoSize);
  EXPECT_EQ(info.text, "Two");
  const int before = ui::LowWord(ui::GetToolbarButtonSize(toolbar));
  EXPECT_TRUE(ui::SetToolbarButtonInfo(
      toolbar, 2,
      {ui::ToolbarInfoMask::Style | ui::ToolbarInfoMask::Text, BS::AutoSize | BS::ShowText, "A much longer label"}));
  // The button now shows its label, and the longer text widens the common button size.
  EXPECT_GT(ui::LowWord(ui::GetToolbarButtonSize(toolbar)), before);
  EXPECT_EQ(ui::GetToolbarButtonInfo(toolbar, 7, &info), -1);
  EXPECT_FALSE(ui::ChangeToolbarBitmap(toolbar, 7, 0));
  EXPECT_TRUE(ui::ChangeToolbarBitmap(toolbar, 1, 0));
  EXPECT_TRUE(ui::SetToolbarButtonState(toolbar, 1, ST::Enabled | ST::Checked));
  EXPECT_TRUE(Checked(toolbar, 1));
  // The toolbar began with four strings at 0 to 3, and the label set above was stored as number 4.
  // The next string therefore gets index 5.
  EXPECT_EQ(ui::AddToolbarStrings(toolbar, {"Five"}), 5) << "the new label took the fifth string";
  EXPECT_TRUE(ui::AddToolbarButtons(toolbar, nullptr, 0)) << "a count of 0 only lays out";
}

TEST_F(Toolbars, TheTooltipRequestGoesToTheCreationParentAfterTheHoverTime) {
  WindowHandle toolbar = Toolbar({Button(5), Button(6)});
  MoveTo(toolbar, Middle(toolbar, 6));
  // One millisecond before the hover time nothing has been asked yet; the next step reaches it
  // exactly.
  Advance(ui::HoverMilliseconds() - 1);
  EXPECT_TRUE(asked.empty());
  Advance(1);
  ASSERT_EQ(asked, std::vector<std::uintptr_t>{6});
  WindowHandle tip = ui::kNoWindow;
  // The tip is a top-level window of its own and no child of the toolbar, so it is searched for by
  // class name.
  for (WindowHandle window : ui::GetTopLevelWindows()) {
    if (ui::GetClassName(window) == ui::kTooltipClass) tip = window;
  }
  ASSERT_NE(tip, ui::kNoWindow);
  EXPECT_TRUE(ui::IsWindowVisible(tip));
  EXPECT_EQ(ui::GetWindowText(tip), "Tip text");
}

TEST_F(Toolbars, Looks) {
  // The headless screen size is not tied to a window of this test, so the last line sets it back.
  ui::SetHeadlessScreenSize({320, 120});
  WindowHandle parent = MakeParent({0, 0, 320, 120});
  WindowHandle toolbar = MakeControl(ui::kToolbarClass, kToolbarStyle, "", {4, 4, 316, 40}, parent);
  // Two 16 x 16 images: red and blue squares.
  void* bits = nullptr;
  // One bitmap of 32 x 16 holds both images side by side. Adding it to a list with images of width
  // 16 makes the red half image 0 and the blue half image 1.
  const gdi::ObjectHandle bitmap = gdi::CreateDibSection({32, -16, 32}, &bits);
  auto* pixels = static_cast<ui::Pixel*>(bits);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 32; ++x) pixels[y * 32 + x] = x < 16 ? kRed : kBlue;
  }
  const ui::ImageListHandle images = ui::ImageListCreate(16, 16, 32, 2, 256);
  ui::ImageListAdd(images, bitmap);
  ui::SetToolbarImageList(toolbar, images);
  ui::SetToolbarExtendedStyle(toolbar, ui::ToolbarExtendedStyle::MixedButtons);
  ui::AddToolbarStrings(toolbar, {"Open", "Bold", "Off"});
  // The mix covers a label with an image, a separator, a checked button, a disabled one with text
  // only, a plain image and a drop-down. A text index of -1 means no label. The count passed below
  // must match this array.
  const ui::ToolbarButton buttons[] = {
      {0, 1, ST::Enabled, BS::AutoSize | BS::ShowText, 1, 0},
      {8, 0, 0, BS::Separator, 0, -1},
      {1, 2, ST::Enabled | ST::Checked, BS::AutoSize | BS::Check, 2, -1},
      {ui::kToolbarNoImage, 3, 0, BS::AutoSize | BS::ShowText, 3, 2},
      {1, 4, ST::Enabled, BS::AutoSize, 4, -1},
      {0, 5, ST::Enabled, BS::AutoSize | BS::DropDown, 5, -1},
  };
  ui::AddToolbarButtons(toolbar, buttons, 6);
  ui::AutosizeToolbar(toolbar);
  // Hovering gives button 4 its hot look, and without a press no state changes.
  MoveTo(toolbar, Middle(toolbar, 4));  // hot
  EXPECT_TRUE(tavtest::MatchesGolden("control_toolbar", Picture(toolbar)));
  // The list is destroyed only after the picture, because drawing the toolbar needs its images.
  ui::ImageListDestroy(images);
  gdi::DeleteObject(bitmap);
  ui::SetHeadlessScreenSize({1920, 1080});
}

}  // namespace
