// The custom-drawn frame (its box, caption and first child) and label (its
// colour, wrapping and ellipsis).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CustomWidgets.h"
#include "platform/kit/Golden.h"
#include "platform/ui/Windows.h"
#include "toolkit/Application.h"
#include "toolkit/Container.h"
#include "toolkit/Label.h"
#include "toolkit/custom/Frame.h"
#include "toolkit/custom/Label.h"

namespace {

using namespace tavtest::window_test;
using SC = ui::SystemColor;
using tavtest::RecordingListener;
using tavtest::TestWidget;

class CustomFrames : public tavtest::CustomWidgets {
 protected:
  static gui_custom_frame* Impl(const gui_frame& f) { return ImplOf<gui_custom_frame>(f); }
  // How many messages of the kind reached the window since the log was cleared.
  std::size_t Messages(ui::Message message, WindowHandle window) const { return Only(message, window).size(); }
};

// This frame is never placed or painted, so the numbers below are the fixed margins alone: 0 + 20
// for the minimum height and 5 for both insets.
TEST_F(CustomFrames, AFrameIsAlwaysCustomDrawnWithItsCaption) {
  gui_frame frame("Caption", 0);
  EXPECT_EQ(frame.get_text(), "Caption");
  ASSERT_NE(CanvasOf(frame), nullptr);
  EXPECT_EQ(CanvasOf(frame)->get_parent(), &frame);
  EXPECT_EQ(Impl(frame)->get_state(), state_normal);
  // Before the first paint the caption has no height.
  EXPECT_EQ(frame.get_min_size(), gui_size(20, 20));
  // Both start at -1 so that an output left unwritten would fail the comparisons below.
  std::int32_t side = -1, top = -1;
  frame.get_insets(side, top);
  EXPECT_EQ(side, 5);
  EXPECT_EQ(top, 5);
}

TEST_F(CustomFrames, ANewCaptionShowsAtTheNextPaintAndSizesOnlyThen) {
  gui_frame& frame = Place(std::make_unique<gui_frame>("One", 0), {10, 10, 130, 90});
  // The height of one text line in the fixture's font; the checks below are written in terms of
  // it, so they do not depend on the font's pixel size.
  const std::int32_t line = gui_application::instance()->measure_text(font.get(), "One", 0).y;
  EXPECT_EQ(Impl(frame)->get_caption_height(), line);
  EXPECT_EQ(frame.get_min_size(), gui_size(20, line + 20));
  std::int32_t side = 0, top = 0;
  frame.get_insets(side, top);
  // Only the first inset carries the caption: a line of 12 pixels would give 17 and 5.
  EXPECT_EQ(side, line + 5);
  EXPECT_EQ(top, 5);
  const ui::Surface before = Picture(frame.get_handle());
  frame.set_text("Two\nlines");
  EXPECT_EQ(frame.get_text(), "Two\nlines");
  // set_text changes the stored text at once, but the picture and the minimum size stay those of
  // the last paint until refresh runs.
  EXPECT_EQ(Picture(frame.get_handle()).pixels, before.pixels);
  EXPECT_EQ(frame.get_min_size(), gui_size(20, line + 20));
  frame.refresh(0, nullptr);
  EXPECT_NE(Now(frame).pixels, before.pixels);
  // Two lines now count: with a line of 12 pixels the height goes from 32 to 44.
  EXPECT_EQ(frame.get_min_size(), gui_size(20, 2 * line + 20));
}

TEST_F(CustomFrames, TheFirstChildIsPlacedInsideAndRedrawnOnEveryPaint) {
  gui_frame& frame = Place(std::make_unique<gui_frame>("Group", 0), {10, 10, 130, 100});
  TestWidget child;
  RecordingListener heard;
  child.add_listener(&heard, 0, false, false);
  frame.add_child(&child, 0, 0, false);
  frame.refresh(0, nullptr);
  Drain();
  const std::int32_t caption = Impl(frame)->get_caption_height();
  // The rectangle passed to Place holds edges, so the frame is 120 by 90. The child keeps 10
  // pixels free at the left, right and bottom and 5 below the caption: with a caption of 12 it
  // sits at (10, 17), is 100 by 63 and ends at row 80.
  EXPECT_EQ(child.get_position(), gui_point(10, caption + 5));
  EXPECT_EQ(child.get_client_size(), gui_size(120 - 20, 90 - caption - 15));
  // Already in place: not moved again, but painted again.
  Log().clear();
  // Clearing both logs after the first placement leaves only what the second refresh causes.
  heard.Clear();
  frame.refresh(0, nullptr);
  Drain();
  EXPECT_EQ(Messages(ui::Message::Move, child.get_handle()), 0u);
  EXPECT_EQ(Messages(ui::Message::Size, child.get_handle()), 0u);
  EXPECT_GE(Count(heard.Names(&child), "on_paint"), 1u);
  // The child is a local of this test while the frame was handed to Place, so it has to be
  // detached before it goes out of scope.
  frame.remove_child(&child);
}

TEST_F(CustomFrames, AFrameWithoutChildrenDrawsOnlyItself) {
  gui_frame& frame = Place(std::make_unique<gui_frame>("Empty", 0), {10, 10, 110, 70});
  EXPECT_TRUE(tavtest::MatchesGolden("custom_frame_empty", Picture(frame.get_handle())));
}

TEST_F(CustomFrames, GoldenFrameWithACaptionAndAChild) {
  gui_frame& frame = Place(std::make_unique<gui_frame>("Options", 0), {10, 10, 130, 90});
  gui_label label("Inside the frame", gui_style::custom);
  label.set_font(font.get());
  // The child's border would move it within the box.
  label.set_border(0);
  frame.add_child(&label, 0, 0, false);
  frame.refresh(0, nullptr);
  EXPECT_TRUE(tavtest::MatchesGolden("custom_frame_caption_child", Composed(frame.get_handle())));
  frame.remove_child(&label);
}

TEST_F(CustomFrames, TheFramesListenersHearItsCanvas) {
  gui_frame& frame = Place(std::make_unique<gui_frame>("Click", 0), {10, 10, 110, 70});
  // The click is sent to the frame's own window handle, and each event must be recorded under the
  // frame exactly once; an event passed on twice would fail here.
  Click(frame.get_handle(), {30, 30});
  const std::vector<std::string> names = listener.Names(&frame);
  EXPECT_EQ(Count(names, "on_mouse_down"), 1u);
  EXPECT_EQ(Count(names, "on_click"), 1u);
}

class CustomLabels : public tavtest::CustomWidgets {
 protected:
  static gui_custom_label* Impl(const gui_label& l) { return ImplOf<gui_custom_label>(l); }
};

TEST_F(CustomLabels, ALabelMeasuresItsTextAndKeepsItsFlags) {
  gui_label& label = Place(std::make_unique<gui_label>("Some text", gui_style::custom), {10, 10, 110, 30});
  EXPECT_EQ(label.get_text(), "Some text");
  EXPECT_EQ(label.get_min_size(), gui_application::instance()->measure_text(font.get(), "Some text", 0));
  label.set_style(0x1234);
  EXPECT_EQ(Impl(label)->get_flags(), 0x1234);
  const ui::Surface before = Now(label);
  label.set_text("Other");
  EXPECT_EQ(label.get_text(), "Other");
  EXPECT_NE(Now(label).pixels, before.pixels);
}

TEST_F(CustomLabels, AnOwnColourIsDrawnEvenWhenDisabled) {
  const gui_color red(200, 0, 0);
  struct Case {
    std::int32_t state;
    bool own;
    ui::Pixel expected;
  };
  // The theme's label skin has a zero (black) foreground.
  const Case cases[] = {{state_normal, false, ui::MakePixel(0, 0, 0)},
                        {state_disabled, false, System(SC::GrayText)},
                        {state_disabled, true, PixelOf(red)}};
  for (const Case& c : cases) {
    gui_label& label = Place(std::make_unique<gui_label>("MMMM", gui_style::custom), {10, 10, 90, 30});
    if (c.own) label.set_foreground(red);
    // The state is set on the implementation, past the public label, so refresh is called to have
    // it drawn.
    Impl(label)->set_state(c.state);
    label.refresh(0, nullptr);
    // Counting pixels of the exact colour avoids tying the test to glyph positions; the wide
    // letters of MMMM leave enough fully coloured ones.
    EXPECT_GT(CountOf(Now(label), c.expected), 20u) << c.state << c.own;
  }
}

TEST_F(CustomLabels, TextWrapsAtWordsAndEndsInAnEllipsisWhereCut) {
  gui_label& label =
      Place(std::make_unique<gui_label>("The quick brown fox jumps over extraordinarily", gui_style::custom),
            {10, 10, 80, 70});
  EXPECT_TRUE(tavtest::MatchesGolden("custom_label_wrapped", Picture(label.get_handle())));
  // Two- and three-byte characters are drawn as themselves and cut whole.
  label.set_text(
      "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"
      "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC \xC3\xBC");
  // The text is a short word, ten three-byte signs with no space among them, and one last letter,
  // so the run in the middle offers no word boundary to wrap at.
  EXPECT_TRUE(tavtest::MatchesGolden("custom_label_utf8", Now(label)));
}

}  // namespace
