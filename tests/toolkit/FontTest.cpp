/*
 * Checks how gui_font turns a face, a size and a flag word into a font object of the drawing
 * layer, and when that object is made, replaced and deleted. Descriptions are read back from the
 * made object through get_handle(), so a test sees what the drawing layer received and not just
 * the stored fields. The last test needs a process of its own, because it is about destruction at
 * exit.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "ToolkitFixture.h"
#include "platform/gdi/Text.h"
#include "toolkit/Font.h"

namespace {

namespace gdi = platform::gdi;

// Made before the drawing layer's tables, so destroyed after them at exit, as
// a font cached in a static list of the runtime is.
std::unique_ptr<gui_font> gOutlivingFont;

class Fonts : public tavtest::ToolkitFixture {
 protected:
  // get_handle() first turns pending setter changes into a new font object, so the description is
  // the current one. A failed lookup is recorded, and the default description is still returned.
  static gdi::FontDescription Made(gui_font& font) {
    gdi::FontDescription description;
    EXPECT_TRUE(gdi::GetFontDescription(font.get_handle(), &description));
    return description;
  }
};

TEST_F(Fonts, FlagsBecomeTheDescriptionOfTheMadeFont) {
  struct Case {
    std::uint32_t flags;
    int weight;
    gdi::FontFamily family;
    bool antialiased;
    bool italic, underline, strikeOut;
  };
  using F = gdi::FontFamily;
  // The first row shows that 0x2 wins over 0x1: both set give 700, not 300. Of two family bits the
  // lower one wins: 0x60000000 is 0x20000000 with 0x40000000 and gives Serif, 0xC0000000 is
  // 0x40000000 with 0x80000000 and gives SansSerif.
  const Case cases[] = {
      {0x3, 700, F::None, false, false, false, false},          {0x1, 300, F::None, false, false, false, false},
      {0x2, 700, F::None, false, false, false, false},          {0x0, 400, F::None, false, false, false, false},
      {0x60000000, 400, F::Serif, false, false, false, false},  {0xC0000000, 400, F::SansSerif, false, false, false, false},
      {0x80000000, 400, F::Monospace, false, false, false, false}, {0x20, 400, F::None, true, false, false, false},
      {0x1C, 400, F::None, false, true, true, true},
  };
  for (const Case& c : cases) {
    gui_font font("DejaVu Sans", 14, c.flags);
    const gdi::FontDescription d = Made(font);
    EXPECT_EQ(d.face, "DejaVu Sans");
    EXPECT_EQ(d.height, 14);
    EXPECT_EQ(d.weight, c.weight) << std::hex << c.flags;
    EXPECT_EQ(d.family, c.family) << std::hex << c.flags;
    EXPECT_EQ(d.antialiased, c.antialiased) << std::hex << c.flags;
    EXPECT_EQ(d.italic, c.italic);
    EXPECT_EQ(d.underline, c.underline);
    EXPECT_EQ(d.strikeOut, c.strikeOut);
  }
}

TEST_F(Fonts, TheHandleIsKeptUntilASetterRunsEvenWithAnEqualValue) {
  gui_font font("DejaVu Sans", 14, 0);
  const gdi::ObjectHandle first = font.get_handle();
  EXPECT_NE(first, gdi::kNoObject);
  EXPECT_EQ(font.get_handle(), first);
  // The size is already 14: a setter marks the font changed without comparing, and the next
  // get_handle() makes the new object.
  font.set_size(14);
  EXPECT_TRUE(font.is_changed());
  const gdi::ObjectHandle second = font.get_handle();
  EXPECT_NE(second, first);
  EXPECT_FALSE(font.is_changed());
  // The old handle was deleted.
  EXPECT_FALSE(gdi::DeleteObject(first));
  font.set_face("DejaVu Serif");
  font.set_flags(0x2);
  EXPECT_EQ(Made(font).face, "DejaVu Serif");
  EXPECT_EQ(Made(font).weight, 700);
}

TEST_F(Fonts, SystemKinds) {
  const gdi::NonClientFonts nonClient = gdi::GetNonClientFonts();
  // The order of this array is the kind number: 0 is the message font, 4 the status font.
  const gdi::FontDescription* const sources[] = {&nonClient.message, &nonClient.caption, &nonClient.smallCaption,
                                                  &nonClient.menu, &nonClient.status};
  for (int kind = 0; kind < 5; ++kind) {
    gui_font font(kind);
    EXPECT_EQ(font.get_face(), sources[kind]->face) << kind;
    EXPECT_EQ(font.get_size(), sources[kind]->height) << kind;
    EXPECT_EQ(font.get_flags(), 0x20u) << kind;
    EXPECT_FALSE(font.is_changed());
  }
  // Kinds 5 to 7 have no face, only a family bit for the drawing layer to choose by.
  const std::uint32_t families[] = {0x20000000, 0x40000000, 0x80000000};
  for (int kind = 5; kind < 8; ++kind) {
    gui_font font(kind);
    EXPECT_EQ(font.get_face(), "");
    EXPECT_EQ(font.get_size(), 11);
    EXPECT_EQ(font.get_flags(), families[kind - 5]);
  }
  // Kinds outside the set are kind 0.
  for (int kind : {9, -1, 100}) {
    gui_font font(kind);
    EXPECT_EQ(font.get_face(), nonClient.message.face);
    EXPECT_EQ(font.get_size(), nonClient.message.height);
  }
  gui_font byDefault;
  EXPECT_EQ(byDefault.get_face(), nonClient.message.face);
}

TEST_F(Fonts, ADeleteThatFailsIsReportedAndTheHandleForgotten) {
  gui_font font("DejaVu Sans", 14, 0);
  gdi::DeviceContext* dc = gdi::GetDC(platform::ui::kNoWindow);
  // A font selected into a device context cannot be deleted, which makes the release below fail.
  const gdi::ObjectHandle previous = gdi::SelectObject(dc, font.get_handle());
  EXPECT_EQ(ErrorsOf([&] { font.release_handle(); }), "Could not delete font handle.\n");
  gdi::SelectObject(dc, previous);
  gdi::ReleaseDC(platform::ui::kNoWindow, dc);
  // Quiet, because the failed release already dropped the handle; get_handle() then makes a new
  // font.
  EXPECT_EQ(ErrorsOf([&] { font.release_handle(); }), "");
  EXPECT_NE(font.get_handle(), gdi::kNoObject);
}

TEST_F(Fonts, SetFontSendsTheHandleToTheWindow) {
  tavtest::TestWidget widget;
  gui_font font("DejaVu Sans", 20, 0);
  Log().clear();
  widget.set_font(&font);
  EXPECT_EQ(widget.get_font(), &font);
  const auto sent = Only(platform::ui::Message::SetFont, widget.get_handle());
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].wParam, static_cast<platform::ui::WParam>(font.get_handle()));
  // The first message is still in the log, so back() picks the newer one.
  widget.set_font(nullptr);
  EXPECT_EQ(Only(platform::ui::Message::SetFont, widget.get_handle()).back().wParam, 0u);
}

// A font whose handle is let go after the drawing layer closed at exit is
// already gone with it: deleting it is quiet.
TEST(FontsAtExit, AFontOutlivingTheDrawingLayerIsReleasedQuietly) {
  // std::exit in the child process runs the static destructors, and that is where gOutlivingFont
  // lets its handle go. Exit code 2 tells a font that was never made from a clean run.
  EXPECT_EXIT(
      {
        gOutlivingFont = std::make_unique<gui_font>("DejaVu Sans", 12, 0);
        if (gOutlivingFont->get_handle() == gdi::kNoObject) std::exit(2);
        std::exit(0);
      },
      testing::ExitedWithCode(0), testing::Not(testing::HasSubstr("Could not delete font handle.")));
}

}  // namespace
