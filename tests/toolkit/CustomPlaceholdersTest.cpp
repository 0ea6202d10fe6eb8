// The custom-drawn separator and static image, and the menu bar and menu
// placeholders.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "CustomWidgets.h"
#include "platform/ui/Windows.h"
#include "platform/ui/menus/Menus.h"
#include "toolkit/Image.h"
#include "toolkit/Menu.h"
#include "toolkit/MenuBar.h"
#include "toolkit/Separator.h"
#include "toolkit/StaticImage.h"

namespace {

using namespace tavtest::window_test;
using tavtest::TestBox;

class CustomPlaceholders : public tavtest::CustomWidgets {};

TEST_F(CustomPlaceholders, ASeparatorIsAnEmptyCanvasThatNeedsNoSpaceAndHearsNoPointer) {
  gui_separator& separator = Place(std::make_unique<gui_separator>(gui_style::custom), {10, 10, 50, 30});
  ASSERT_TRUE(separator.has_handle());
  EXPECT_EQ(CanvasOf(separator)->get_parent(), &separator);
  EXPECT_EQ(separator.get_min_size(), gui_size(0, 0));
  MoveTo(separator.get_handle(), {5, 5});
  Click(separator.get_handle(), {5, 5});
  // Leaving for the window rounds off the sequence, so an enter, a press, a release or a leave
  // passed on to the separator would show up in the listener.
  MoveTo(root->get_handle(), {250, 250});
  EXPECT_TRUE(listener.Names(&separator).empty());
}

// A picture of 3 x 2 pixels of one colour.
std::unique_ptr<gui_image> Solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // The pixels are packed three bytes each without row padding: a 3 x 2 image has i from 0 to 5
  // and fills bytes 0 to 17.
  auto image = std::make_unique<gui_image>(width, height, gui_image_format::rgb);
  for (int i = 0; i < width * height; ++i) {
    image->get_data()[i * 3] = r;
    image->get_data()[i * 3 + 1] = g;
    image->get_data()[i * 3 + 2] = b;
  }
  // The caller owns the image and has to keep it alive while a widget shows it, since the tests
  // hand over a bare pointer.
  return image;
}

TEST_F(CustomPlaceholders, AStaticImageDrawsItsImageAtOnceAndMeasuresIt) {
  gui_staticimage& picture = Place(std::make_unique<gui_staticimage>(0, gui_style::custom), {10, 10, 30, 30});
  EXPECT_EQ(picture.get_image(), nullptr);
  EXPECT_EQ(picture.get_min_size(), gui_size(0, 0));
  // Taken before an image is set, this is the reference for the pixels outside the image and for
  // the cleared widget.
  const ui::Surface empty = Picture(picture.get_handle());
  auto red = Solid(3, 2, 255, 0, 0);
  auto blue = Solid(5, 4, 0, 0, 255);
  picture.set_image(red.get());
  EXPECT_EQ(picture.get_image(), red.get());
  EXPECT_EQ(picture.get_min_size(), gui_size(3, 2));
  // Repainted at once, at the image's own size at the top left.
  ui::Surface now = Now(picture);
  EXPECT_EQ(now.At(0, 0), kRed);
  EXPECT_EQ(now.At(2, 1), kRed);
  // Column 3 and row 2 are the first ones past a 3 x 2 image, so a stretched or tiled drawing
  // would fail here.
  EXPECT_EQ(now.At(3, 0), empty.At(3, 0));
  EXPECT_EQ(now.At(0, 2), empty.At(0, 2));
  // The second image replaces the first without a clear in between; (4, 3) is its last pixel and
  // (5, 3) lies just to its right.
  picture.set_image(blue.get());
  EXPECT_EQ(picture.get_min_size(), gui_size(5, 4));
  now = Now(picture);
  EXPECT_EQ(now.At(4, 3), kBlue);
  EXPECT_EQ(now.At(5, 3), empty.At(5, 3));
  picture.clear_image();
  EXPECT_EQ(picture.get_image(), nullptr);
  EXPECT_EQ(picture.get_min_size(), gui_size(0, 0));
  // Comparing every pixel shows that clearing also wipes the larger blue image.
  EXPECT_EQ(Now(picture).pixels, empty.pixels);
}

TEST_F(CustomPlaceholders, DestroyingAStaticImageLeavesItsImageUsable) {
  auto image = Solid(2, 2, 0, 255, 0);
  {
    // This widget is never placed; the closing brace destroys it while the test still owns the
    // image.
    gui_staticimage picture(0, gui_style::custom);
    picture.set_image(image.get());
  }
  EXPECT_EQ(image->get_size(), gui_size(2, 2));
  gui_staticimage& again = Place(std::make_unique<gui_staticimage>(0, gui_style::custom), {10, 10, 30, 30});
  again.set_image(image.get());
  // Drawing through a second widget proves that the pixels survived, not just the size.
  EXPECT_EQ(Now(again).At(1, 1), kGreen);
}

TEST_F(CustomPlaceholders, ACustomMenuBarHasNoWindowAndShowsNoMenus) {
  gui_menubar bar(gui_style::custom);
  EXPECT_FALSE(bar.has_handle());
  EXPECT_FALSE(bar.is_native());
  EXPECT_EQ(bar.get_min_size(), gui_size(-1, -1));
  gui_menu entry(GUI_MENU_NORMAL, "File", nullptr, gui_style::custom);
  bar.insert(&entry, nullptr);
  EXPECT_EQ(bar.get_menu(), ui::kNoMenu);
  // Placed in the window, it gives the window no menu.
  root->add(&bar);
  EXPECT_EQ(ui::GetMenu(root->get_handle()), ui::kNoMenu);
  // The bar is a local and the window belongs to the fixture, so the bar is taken out before it
  // goes out of scope.
  root->remove_child(&bar);
}

TEST_F(CustomPlaceholders, ACustomMenuIsNeverCheckedOrEnabledAndKeepsItsVisibility) {
  std::string errors;
  std::unique_ptr<gui_menu> entry;
  // The pointer lives outside the lambda so that the entry outlasts the capture of what its
  // constructor reports.
  errors = ErrorsOf([&] { entry = std::make_unique<gui_menu>(GUI_MENU_CHECK, "Item", nullptr, gui_style::custom); });
  // The entry takes the canvas's window as the native entry takes its own.
  ASSERT_TRUE(entry->has_handle());
  EXPECT_EQ(gui_widget::from_handle(entry->get_handle()), entry.get());
  EXPECT_EQ(errors, "Already intialized.\n");
  EXPECT_EQ(entry->get_min_size(), gui_size(-1, -1));
  EXPECT_FALSE(entry->is_visible());
  // The entry is of the check kind, yet both setters leave their getters at false; visibility is
  // the state that does change.
  entry->set_checked(true);
  entry->enable(true);
  EXPECT_FALSE(entry->is_checked());
  EXPECT_FALSE(entry->is_enabled());
  entry->set_visible(true);
  EXPECT_TRUE(entry->is_visible());
  entry->set_visible(false);
  EXPECT_FALSE(entry->is_visible());
  // The entry is destroyed inside the capture, so a message from its destructor would fail the
  // test.
  EXPECT_EQ(ErrorsOf([&] { entry.reset(); }), "");
}

}  // namespace
