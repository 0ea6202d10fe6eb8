/*
 * Checks where a theme's colours and skins come from: the system colour table, a skin file, a
 * setter, or an entry recorded for one widget. Skins are reduced to a comparable record, so a
 * whole skin is checked in one step, and images count there only by their number of slots. Skin
 * files and pictures are written into a folder belonging to the running test, and a theme is built
 * from the file's path. Entries for widgets are kept outside any single theme object, so a test
 * that records one must clear it or destroy its widget.
 */
#include <gtest/gtest.h>

#include <memory>

#include <filesystem>
#include <fstream>
#include <string>

#include "ImageBytes.h"
#include "ToolkitFixture.h"
#include "platform/ui/SystemValues.h"
#include "toolkit/Image.h"
#include "toolkit/Theme.h"

namespace {

namespace ui = platform::ui;
namespace fs = std::filesystem;

// The layer's table, opaque.
gui_color System(ui::SystemColor which) {
  const ui::Rgb rgb = ui::GetSystemColor(which);
  return gui_color(rgb.red, rgb.green, rgb.blue, 255);
}

// The fields of a skin as one comparable record.
struct SkinShape {
  gui_size min_size, max_size;
  gui_rect margins;
  gui_color background, foreground;
  // Only the number of image slots is compared; the images themselves are looked at separately
  // where they matter.
  std::size_t slots = 0;
  friend bool operator==(const SkinShape&, const SkinShape&) = default;
};
SkinShape ShapeOf(const gui_skin& s) {
  return {s.min_size, s.max_size, s.margins, s.background_color, s.foreground_color, s.images.size()};
}
// The test library finds this by its name and prints the fields when a comparison fails. The
// stream is set back to decimal before the slot count, which would otherwise appear in
// hexadecimal.
void PrintTo(const SkinShape& s, std::ostream* out) {
  *out << "min (" << s.min_size.x << "," << s.min_size.y << ") max (" << s.max_size.x << "," << s.max_size.y
       << ") margins (" << s.margins.x << "," << s.margins.y << "," << s.margins.width << "," << s.margins.height
       << ") bg " << std::hex << s.background.get_packed() << " fg " << s.foreground.get_packed() << std::dec
       << " slots " << s.slots;
}

class CustomTheme : public tavtest::ToolkitFixture {
 protected:
  void SetUp() override {
    ToolkitFixture::SetUp();
    // The test's name is part of the path, so tests that run at the same time do not overwrite
    // each other's skin.ini.
    folder = fs::path(::testing::TempDir()) /
             (std::string("custom-theme-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder);
  }
  void TearDown() override {
    std::error_code ignored;
    // The form with an error code does not throw, so a file that cannot be removed does not fail
    // the test or keep the base class from tearing down.
    fs::remove_all(folder, ignored);
    ToolkitFixture::TearDown();
  }
  std::string Write(const std::string& name, const std::string& text) {
    const fs::path path = folder / name;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is returned. Binary mode keeps line feeds and PNG bytes as they are, and an
    // existing file of that name is replaced.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  fs::path folder;
};

TEST_F(CustomTheme, TheDefaultThemeTakesTheLayersColoursAndItsFixedSkins) {
  const gui_theme theme;
  EXPECT_EQ(theme.get_gray_text_color(), System(ui::SystemColor::GrayText));
  EXPECT_EQ(theme.get_face_color(), System(ui::SystemColor::ButtonFace));
  EXPECT_EQ(theme.get_highlight_color(), System(ui::SystemColor::ButtonHighlight));
  EXPECT_EQ(theme.get_shadow_color(), System(ui::SystemColor::ButtonShadow));
  EXPECT_EQ(theme.get_window_color(), System(ui::SystemColor::Window));
  EXPECT_EQ(theme.get_face_color().get_alpha(), 255);
  const gui_color face = System(ui::SystemColor::ButtonFace), text = System(ui::SystemColor::ButtonText);
  // A maximum size of -1, -1 is what a skin has when none was given.
  const gui_size unset{-1, -1};
  // The radio skin is 14 by 14 and the others 12 by 12. Radio and check skins keep a margin width
  // of 4, and the label takes no colours from the system table.
  EXPECT_EQ(ShapeOf(theme.get_radio_skin(nullptr)), (SkinShape{{14, 14}, unset, {0, 0, 4, 0}, face, text, 9}));
  EXPECT_EQ(ShapeOf(theme.get_check_skin(nullptr)), (SkinShape{{12, 12}, unset, {0, 0, 4, 0}, face, text, 9}));
  EXPECT_EQ(ShapeOf(theme.get_button_skin(nullptr)), (SkinShape{{12, 12}, unset, {0, 0, 0, 0}, face, text, 4}));
  EXPECT_EQ(ShapeOf(theme.get_label_skin(nullptr)), (SkinShape{{12, 12}, unset, {0, 0, 0, 0}, {}, {}, 0}));
  // The slots exist but hold null, so code that draws a skin has to expect slots without an image.
  for (const gui_skin& skin : {theme.get_radio_skin(nullptr), theme.get_button_skin(nullptr)}) {
    for (gui_image* image : skin.images) EXPECT_EQ(image, nullptr);
  }
  // The application object's theme is the default one.
  EXPECT_EQ(ShapeOf(gui_application::instance()->get_theme().get_check_skin(nullptr)),
            ShapeOf(theme.get_check_skin(nullptr)));
}

TEST_F(CustomTheme, SkinFilesGiveTheirValuesAndTheDefaultsForAnythingMalformed) {
  const gui_color face = System(ui::SystemColor::ButtonFace), shadow = System(ui::SystemColor::ButtonShadow);
  const gui_color green = gui_color::from_packed(0x00FF00);
  const gui_size unset{-1, -1};
  // Read whole: without a key a skin has the file theme's defaults.
  const SkinShape plain{{12, 12}, unset, {0, 0, 0, 0}, face, shadow, 9};
  struct Case {
    const char* text;
    const char* section;  // the skin looked at
    SkinShape expected;
  };
  // A colour is read as one number with red in the lowest byte: #FF is red 255 with alpha 0, and
  // #7F0000FF is red 255 with alpha 127. Too few numbers, a space before the equals sign, a
  // missing #, letters, numbers too large for an int and a section in the wrong case all leave the
  // default. A space after a comma is accepted, and of two equal keys the first counts.
  const Case cases[] = {
      {"[System]\nCOLOR_BTNFACE=#00FF00\n", "Radio", {{12, 12}, unset, {0, 0, 0, 0}, green, shadow, 9}},
      {"[System]\nCOLOR_BTNFACE=#00FF00\n", "Label", {{12, 12}, unset, {0, 0, 0, 0}, green, shadow, 0}},
      {"[Check]\nmin_size=5,6\nmax_size=20, 30\nmargins=1,2,3,4\nbackground_color=#FF\nforeground_color=#7F0000FF\n",
       "Check",
       {{5, 6}, {20, 30}, {1, 2, 3, 4}, gui_color(255, 0, 0, 0), gui_color(255, 0, 0, 127), 9}},
      {"[Check]\nmin_size=5\nmargins=1,2,3\n", "Check", plain},
      {"[Check]\nmin_size = 5,6\n", "Check", plain},
      {"[Check]\nbackground_color=00FF00\nforeground_color=#\n", "Check", plain},
      {"[Check]\nmin_size=x,6\nmax_size=99999999999,1\nmargins=1,2,3,2147483648\nbackground_color=#zz\n", "Check",
       plain},
      {"[check]\nmin_size=5,6\n", "Check", plain},
      {"# [Check]\n[Check]\nmin_size=7,8\nmin_size=9,9\n", "Check", {{7, 8}, unset, {0, 0, 0, 0}, face, shadow, 9}},
  };
  for (const Case& c : cases) {
    // Each case overwrites the same file, and the theme is built anew from it.
    const gui_theme theme(Write("skin.ini", c.text));
    const std::string section = c.section;
    const gui_skin skin = section == "Radio"   ? theme.get_radio_skin(nullptr)
                          : section == "Label" ? theme.get_label_skin(nullptr)
                                               : theme.get_check_skin(nullptr);
    EXPECT_EQ(ShapeOf(skin), c.expected) << c.text;
  }
  const gui_theme green_face(Write("skin.ini", "[System]\nCOLOR_BTNFACE=#00FF00\n"));
  EXPECT_EQ(green_face.get_face_color(), green);
  // A system colour that the file does not name still comes from the table.
  EXPECT_EQ(green_face.get_gray_text_color(), System(ui::SystemColor::GrayText));
  // A file that cannot be opened reads as one without sections.
  const gui_theme missing((folder / "none.ini").string());
  EXPECT_EQ(ShapeOf(missing.get_radio_skin(nullptr)), plain);
  EXPECT_EQ(ShapeOf(missing.get_button_skin(nullptr)), (SkinShape{{12, 12}, unset, {0, 0, 0, 0}, face, shadow, 4}));
}

TEST_F(CustomTheme, SkinImagesFillTheirSlotsAndAFileThatCannotBeOpenedLeavesTheSlotEmpty) {
  // Two by three pixels of three bytes each make the 18 bytes.
  const tavtest::Bytes png = tavtest::MakePng({2, 3, 2, 8}, tavtest::Bytes(18, 0x40));
  const std::string image = Write("normal.png", std::string(png.begin(), png.end()));
  const std::string junk = Write("junk.png", "not an image at all");
  const std::string missing = (folder / "absent.png").string();
  std::string errors;
  gui_skin button, check;
  errors = ErrorsOf([&] {
    // The theme lives only inside this call. The skins are copied out, and the checks below follow
    // their image pointers after the theme has gone, so the images must not end with it.
    const gui_theme theme(Write("skin.ini", "[Button]\nnormal_img=" + image + "\nactive_img=" + image +
                                                "\nhot_img=" + missing + "\ndisabled_img=" + junk +
                                                "\n[Check]\nstate_hot_on=" + image + "\nstate_disabled_off=" +
                                                image + "\nstate_normal_mixed=" + image + "\n"));
    button = theme.get_button_skin(nullptr);
    check = theme.get_check_skin(nullptr);
  });
  // Only the junk file is reported; the absent one is passed over without a message.
  EXPECT_EQ(errors, "Unknown file format.\n");
  ASSERT_EQ(button.images.size(), 4u);
  ASSERT_NE(button.images[0], nullptr);
  EXPECT_EQ(button.images[0]->get_size(), gui_size(2, 3));
  ASSERT_NE(button.images[1], nullptr);  // the junk file: an empty image
  EXPECT_EQ(button.images[1]->get_data(), nullptr);
  ASSERT_NE(button.images[2], nullptr);  // "active_img" is the hover slot
  // The absent file leaves null, while the junk file left an image object without data, so a test
  // for null alone does not tell whether there is a picture.
  EXPECT_EQ(button.images[3], nullptr);
  ASSERT_EQ(check.images.size(), 9u);
  for (std::size_t slot = 0; slot < 9; ++slot) {
    // The three keys of the file fill exactly these slots, and the other six must stay null.
    const bool filled = slot == 2 || slot == 4 || slot == 6;
    EXPECT_EQ(check.images[slot] != nullptr, filled) << slot;
  }
}

TEST_F(CustomTheme, SettingASkinWithTheWrongSlotCountIsRefusedWithItsSentence) {
  gui_theme theme;
  const gui_skin old_check = theme.get_check_skin(nullptr);
  // Pointers to the setter and getter let one loop check all four kinds of skin.
  struct Case {
    void (gui_theme::*set)(gui_skin);
    gui_skin (gui_theme::*get)(const gui_widget*) const;
    std::size_t wrong, right;
    const char* sentence;
  };
  const Case cases[] = {
      {&gui_theme::set_button_skin, &gui_theme::get_button_skin, 9, 4,
       "Buttons require a resource with 4 image slots.\n"},
      {&gui_theme::set_check_skin, &gui_theme::get_check_skin, 4, 9,
       "Check Boxes require a resource with 9 image slots.\n"},
      {&gui_theme::set_radio_skin, &gui_theme::get_radio_skin, 0, 9,
       "Radio Buttons require a resource with 9 image slots.\n"},
      {&gui_theme::set_label_skin, &gui_theme::get_label_skin, 1, 0,
       "Labels require a resource with 0 image slots.\n"},
  };
  for (const Case& c : cases) {
    const SkinShape before = ShapeOf((theme.*c.get)(nullptr));
    gui_skin skin;
    // A size that no default has, so that it shows whether the setter took the skin.
    skin.min_size = {33, 33};
    skin.images.resize(c.wrong);
    EXPECT_EQ(ErrorsOf([&] { (theme.*c.set)(skin); }), c.sentence);
    // A refused skin must leave nothing behind, not even its size. After that the same skin is
    // accepted once its slot count is right, although the slots are still null.
    EXPECT_EQ(ShapeOf((theme.*c.get)(nullptr)), before);
    skin.images.resize(c.right);
    EXPECT_EQ(ErrorsOf([&] { (theme.*c.set)(skin); }), "");
    EXPECT_EQ((theme.*c.get)(nullptr).min_size, gui_size(33, 33));
  }
  // Setting a colour changes nothing in the skins.
  gui_theme other;
  other.set_face_color({1, 2, 3});
  EXPECT_EQ(other.get_face_color(), gui_color(1, 2, 3));
  EXPECT_EQ(ShapeOf(other.get_check_skin(nullptr)), ShapeOf(old_check));
}

TEST_F(CustomTheme, WidgetSkinsTakeAnyCountAndAreFoundByTheExactWidget) {
  const gui_theme theme;
  tavtest::BareWidget a, b;
  gui_skin odd;
  odd.min_size = {40, 41};
  odd.images.resize(2);
  // The setter is static and the theme was built before the call, yet the theme answers with the
  // new skin: the entry is looked up at each request and comes before the theme's own skins.
  gui_theme::set_widget_skin(&a, odd);
  EXPECT_EQ(theme.get_check_skin(&a).min_size, gui_size(40, 41));
  // Two slots come back even for a button, which needs four in the theme's own setter. A skin
  // recorded for a widget is not checked for its count.
  EXPECT_EQ(theme.get_button_skin(&a).images.size(), 2u);
  EXPECT_EQ(theme.get_check_skin(&b).min_size, gui_size(12, 12));
  EXPECT_EQ(theme.get_check_skin(nullptr).min_size, gui_size(12, 12));
  // Null is a key like any other here, and changes what is returned when no widget is named.
  gui_theme::set_widget_skin(nullptr, odd);
  EXPECT_EQ(theme.get_check_skin(nullptr).min_size, gui_size(40, 41));
  odd.min_size = {50, 50};
  gui_theme::set_widget_skin(&a, odd);  // replaces the earlier entry
  EXPECT_EQ(theme.get_radio_skin(&a).min_size, gui_size(50, 50));
  // The entries do not belong to the local theme, so leaving them would change the skins seen by
  // later tests.
  gui_theme::clear_widget_skin(nullptr);
  gui_theme::clear_widget_skin(&a);
  gui_theme::clear_widget_skin(&b);  // none recorded: nothing happens
  EXPECT_EQ(theme.get_check_skin(nullptr).min_size, gui_size(12, 12));
  EXPECT_EQ(theme.get_radio_skin(&a).min_size, gui_size(14, 14));
}

TEST_F(CustomTheme, AWidgetsSkinGoesWithTheWidget) {
  const gui_theme theme;
  gui_skin odd;
  odd.min_size = {40, 41};
  auto widget = std::make_unique<tavtest::BareWidget>();
  // After the widget is destroyed this pointer serves only as a key and must not be followed.
  const gui_widget* const address = widget.get();
  gui_theme::set_widget_skin(address, odd);
  EXPECT_EQ(theme.get_check_skin(address).min_size, gui_size(40, 41));
  // Destroying the widget removes its entry. Otherwise a new widget at the same address would
  // inherit the skin.
  widget.reset();
  // Only the address is looked up: a widget made there later gets the default.
  EXPECT_EQ(theme.get_check_skin(address).min_size, gui_size(12, 12));
}

TEST_F(CustomTheme, StyleColoursAnswerTheDefaultForAbsentNamesAndOtherKindsOfValue) {
  const gui_color fallback(9, 9, 9);
  // The last three values are no colours: one built explicitly as the property's first
  // alternative, a bool and a string. The string is not parsed, although it looks like a colour.
  const gui_property_map style = {{"text-color", gui_color(1, 2, 3)},
                                  {"background-color", gui_color(200, 100, 50, 0)},
                                  {"selection-color", gui_color(0, 0, 0, 1)},
                                  {"border-color", gui_property(std::in_place_index<0>, 5)},
                                  {"arrow-color", true},
                                  {"thumb-color", std::string("#FF0000")}};
  struct Case {
    const char* name;
    gui_color expected;
  };
  // A transparent colour is one not set; any other alpha is a colour.
  const Case cases[] = {{"text-color", gui_color(1, 2, 3)}, {"background-color", fallback},
                        {"selection-color", gui_color(0, 0, 0, 1)},
                        {"Text-Color", fallback}, {"absent", fallback},
                        {"border-color", fallback},          {"arrow-color", fallback}, {"thumb-color", fallback}};
  for (const Case& c : cases) EXPECT_EQ(gui_style::get_color(style, c.name, fallback), c.expected) << c.name;
}

}  // namespace
