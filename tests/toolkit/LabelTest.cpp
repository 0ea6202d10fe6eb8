/*
 * Creates labels, a separator and static images and checks them from two sides: through the
 * widget's own getters and through what the window layer reports for its handle, such as class,
 * style bits and text. Label extents are compared with measure_text and not with fixed numbers.
 * Where the drawn result matters, the widget is first placed with Add and its picture is compared
 * by pixel or with a golden image. The static image tests also follow which bitmaps survive when
 * one picture replaces another.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "PlacedWidgets.h"
#include "platform/gdi/Gdi.h"
#include "platform/kit/Golden.h"
#include "platform/ui/Windows.h"
#include "platform/ui/controls/Controls.h"
#include "toolkit/Image.h"
#include "toolkit/Label.h"
#include "toolkit/Separator.h"
#include "toolkit/StaticImage.h"

namespace {

using namespace tavtest::window_test;
namespace gdi = platform::gdi;

class Labels : public tavtest::PlacedWidgets {};

TEST_F(Labels, AnEmptyLabelHasNoWindowTextAndMeasuresAsOneSpace) {
  gui_label label("", 0);
  ASSERT_TRUE(label.has_handle());
  EXPECT_EQ(ui::GetClassName(label.get_handle()), ui::kStaticClass);
  // Visible is masked out, so the check holds whether or not the label is shown yet. The other
  // bits must match exactly, and an extra one fails.
  EXPECT_EQ(ui::GetWindowStyle(label.get_handle()) & ~ui::Style::Visible,
            ui::Style::Child | ui::Style::ClipSiblings | ui::StaticStyle::Left);
  EXPECT_EQ(ui::GetWindowText(label.get_handle()), "");
  EXPECT_EQ(label.get_text(), "");
  // Measuring a space in place of the empty text gives an empty label the height of a line instead
  // of none.
  EXPECT_EQ(label.get_min_size(), gui_application::instance()->measure_text(nullptr, " ", 0));
  EXPECT_EQ(label.get_type_id(), 2);
  EXPECT_EQ(label.get_type_name(), "gui_label");
  // The style word stays with the implementation.
  label.set_style(0x30);
  EXPECT_EQ(label.get_style(), 0);
}

TEST_F(Labels, SettingTheTextClearsTheCachedExtent) {
  gui_label text("ab", 0);
  // This first call measures and fills best_size, which the next line reads.
  const gui_size first = text.get_min_size();
  EXPECT_EQ(text.native().best_size, gui_application::instance()->measure_text(nullptr, "ab", 0));
  text.set_text("a much longer label");
  // set_text only puts the unset mark back; the new extent is measured by the next get_min_size.
  EXPECT_EQ(text.native().best_size, gui_unset_size);
  EXPECT_GT(text.get_min_size().x, first.x);
  EXPECT_EQ(text.native().best_size, gui_application::instance()->measure_text(nullptr, "a much longer label", 0));
  // So does a font.
  text.set_font(nullptr);
  EXPECT_EQ(text.native().best_size, gui_unset_size);
}

TEST_F(Labels, AnUnderscoreMarksTheAccessKeyAndReadsBack) {
  // Add takes over the label, and the reference stays usable for the rest of the test.
  gui_label& label = Add(std::make_unique<gui_label>("_Name", 0), {10, 10, 80, 30});
  // The underscore is turned into the window's ampersand on the way in and back again by get_text,
  // so "_Name" is stored as "&Name" and read as "_Name".
  EXPECT_EQ(ui::GetWindowText(label.get_handle()), "&Name");
  EXPECT_EQ(label.get_text(), "_Name");
  EXPECT_TRUE(tavtest::MatchesGolden("label-name", Picture(label.get_handle())));
  // Measured as read back, wrapped at the requested width when there is one.
  const std::string text = "one two three four";
  // This label was never given a size, so it is measured with width 0, which means a single line.
  gui_label loose(text, 0);
  const gui_size line = gui_application::instance()->measure_text(nullptr, text, 0);
  EXPECT_EQ(loose.get_min_size(), line);
  label.set_text(text);
  // The width of 40 becomes the wrapping width; the height of 20 plays no part in the measurement.
  // The text then needs more than one line, hence the larger y below.
  label.set_inner_size({40, 20});
  EXPECT_EQ(label.get_min_size(), gui_application::instance()->measure_text(nullptr, text, 40));
  EXPECT_GT(label.get_min_size().y, line.y);
}

TEST_F(Labels, ANativeSeparatorHasNoWindowAndNeedsNoSpace) {
  gui_separator separator(0);
  // With no window there is nothing to ask the window layer, so the rest goes through the widget's
  // own getters.
  EXPECT_FALSE(separator.has_handle());
  EXPECT_EQ(separator.get_min_size(), gui_size(0, 0));
  EXPECT_EQ(separator.get_type_id(), 6);
  EXPECT_EQ(separator.get_type_name(), "gui_separator");
}

// A 2 x 2 picture: red, green / blue, white.
std::unique_ptr<gui_image> Quadrants() {
  auto image = std::make_unique<gui_image>(2, 2, gui_image_format::rgb);
  const std::uint8_t rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  // The rows are packed without padding: 2 x 2 pixels of 3 bytes make the 12 bytes copied.
  std::memcpy(image->get_data(), rgb, sizeof rgb);
  return image;
}

class StaticImages : public tavtest::PlacedWidgets {};

TEST_F(StaticImages, AStaticImageIsABitmapStaticThatNeedsNoSpace) {
  gui_staticimage picture(123, 0);
  ASSERT_TRUE(picture.has_handle());
  EXPECT_EQ(ui::GetClassName(picture.get_handle()), ui::kStaticClass);
  EXPECT_EQ(ui::GetWindowStyle(picture.get_handle()) & ~ui::Style::Visible,
            ui::Style::Child | ui::Style::ClipSiblings | ui::StaticStyle::Bitmap | ui::StaticStyle::RealSizeControl);
  EXPECT_EQ(picture.get_min_size(), gui_size(0, 0));
  EXPECT_EQ(picture.get_type_id(), 7);
  EXPECT_EQ(picture.get_type_name(), "gui_staticimage");
  EXPECT_EQ(picture.get_image(), nullptr);
}

TEST_F(StaticImages, TheSameImageTwicePassesTheSameBitmapAndDeletesNothing) {
  gui_staticimage picture(0, 0);
  auto image = Quadrants();
  picture.set_image(image.get());
  // Showing converts the image to the layer's byte order.
  EXPECT_EQ(image->get_format(), gui_image_format::bgr);
  // Taken after set_image, when the conversion is done, so this is the handle the control shows.
  const gdi::ObjectHandle bitmap = image->get_bitmap();
  EXPECT_EQ(picture.get_image(), image.get());
  picture.set_image(image.get());
  // A deleted bitmap has no surface, so a surface here proves that the second set_image left the
  // handle alive.
  EXPECT_NE(gdi::GetBitmapSurface(bitmap), nullptr);
  // SetStaticImage returns the bitmap shown before. Passing the same handle reads the current one
  // without changing it.
  EXPECT_EQ(ui::SetStaticImage(picture.get_handle(), bitmap), bitmap);
  // A bitmap the control shows that this widget never gave it is the
  // control's own copy: the next image replaces and deletes it.
  const gdi::ObjectHandle foreign = gdi::CreateCompatibleBitmap(gdi::GetDC(ui::kNoWindow), 3, 3);
  ui::SetStaticImage(picture.get_handle(), foreign);
  picture.set_image(image.get());
  EXPECT_EQ(gdi::GetBitmapSurface(foreign), nullptr);
  EXPECT_NE(gdi::GetBitmapSurface(bitmap), nullptr);
  picture.clear_image();
  EXPECT_EQ(picture.get_image(), nullptr);
  // The previous bitmap comes back as none, so clear_image also took it off the control and not
  // just out of the widget.
  EXPECT_EQ(ui::SetStaticImage(picture.get_handle(), gdi::kNoObject), gdi::kNoObject);
  // None is none.
  picture.set_image(nullptr);
  EXPECT_EQ(picture.get_image(), nullptr);
}

TEST_F(StaticImages, AResizeRepaintsThePictureStretched) {
  auto image = Quadrants();
  gui_staticimage& picture = Add(std::make_unique<gui_staticimage>(0, 0), {10, 10, 20, 20});
  picture.set_image(image.get());
  Drain();
  picture.resize({40, 40}, true);
  const ui::Surface shown = Picture(picture.get_handle());
  ASSERT_EQ(shown.width, 40);
  // Stretched from 2 x 2 to 40 x 40, each source pixel covers 20 x 20. Samples at 5 and 35 lie
  // well away from the seam at 20.
  EXPECT_EQ(shown.At(5, 5), kRed);
  EXPECT_EQ(shown.At(35, 5), kGreen);
  EXPECT_EQ(shown.At(5, 35), kBlue);
  EXPECT_EQ(shown.At(35, 35), kWhite);
  EXPECT_TRUE(tavtest::MatchesGolden("staticimage-stretched", shown));
  // The fixture holds the widget, which outlives the local image, so the picture must be taken off
  // before the image is destroyed.
  picture.clear_image();
}

}  // namespace
