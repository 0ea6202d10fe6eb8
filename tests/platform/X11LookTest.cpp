// What the X backend tells a window manager and reads from the server, with
// no display: the tables behind the window properties, the DPI resource, the
// work area, the icon pixels and a paste's reading of the owner's replies.
#include "platform/ui/x11/X11Look.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/ui/Windows.h"

namespace {

namespace ui = platform::ui;
namespace x11 = platform::ui::x11;
namespace S = ui::Style;
namespace X = ui::ExStyle;
namespace D = ui::x11::Decoration;

// The tests compare these by their text with EXPECT_STREQ, so LookOf may return its own pointers,
// but the spelling must match to the letter.
constexpr const char* kNormal = "_NET_WM_WINDOW_TYPE_NORMAL";
constexpr const char* kUtility = "_NET_WM_WINDOW_TYPE_UTILITY";
constexpr const char* kDialog = "_NET_WM_WINDOW_TYPE_DIALOG";
constexpr const char* kAbove = "_NET_WM_STATE_ABOVE";
constexpr const char* kSkipTaskbar = "_NET_WM_STATE_SKIP_TASKBAR";
constexpr const char* kMaxVert = "_NET_WM_STATE_MAXIMIZED_VERT";
constexpr const char* kMaxHorz = "_NET_WM_STATE_MAXIMIZED_HORZ";

// The toolkit's top-level window styles as its window creation turns them
// into the layer's: a pop-up clipping its children, a sizing frame for the
// maximise box or resizing, a tool window unless it has a sizing frame, a
// minimise box or the taskbar flag.
constexpr std::uint32_t kBase = S::Popup | S::ClipChildren;

// One row: the two style words go into LookOf, and look is the whole answer expected. Its states
// are compared by position, so their order is part of the expectation: above, then skip taskbar or
// the two maximised states.
struct LookCase {
  const char* name;
  std::uint32_t style;
  std::uint32_t exStyle;
  x11::WindowLook look;
};

// The rows fix how the bits combine. A caption or a sizing frame brings Border with it, so
// SystemMenu | Caption gives Border | Title | Menu. The menu needs the caption: SystemMenu |
// SizingFrame gives just Border | ResizeHandles. ToolWindow selects the utility type and the
// skip-taskbar state together, and NoActivate is what sets overrideRedirect in the last row.
TEST(X11Look, TheLayersStylesGiveTheWindowTypeStatesAndDecorations) {
  const std::vector<LookCase> cases = {
      {"no bits: a bare palette", kBase, X::ToolWindow, {kUtility, {kSkipTaskbar}, 0, false}},
      {"taskbar only: a bare window with an entry", kBase, X::AppWindow, {kNormal, {}, 0, false}},
      {"the application window's default",
       kBase | S::SystemMenu | S::Caption | S::MinimizeBox | S::MaximizeBox | S::SizingFrame,
       X::WindowEdge,
       {kNormal, {}, D::Border | D::ResizeHandles | D::Title | D::Menu | D::Minimize | D::Maximize, false}},
      {"caption and close box: a palette with a title",
       kBase | S::SystemMenu | S::Caption,
       X::ToolWindow,
       {kUtility, {kSkipTaskbar}, D::Border | D::Title | D::Menu, false}},
      {"caption and close box with a taskbar entry",
       kBase | S::SystemMenu | S::Caption,
       X::AppWindow,
       {kNormal, {}, D::Border | D::Title | D::Menu, false}},
      {"border only", kBase | S::Border, X::ToolWindow, {kUtility, {kSkipTaskbar}, D::Border, false}},
      {"a system menu without caption has nowhere to hang",
       kBase | S::SystemMenu | S::SizingFrame,
       X::WindowEdge,
       {kNormal, {}, D::Border | D::ResizeHandles, false}},
      {"topmost, resizable, maximised",
       kBase | S::SizingFrame | S::Maximized,
       X::WindowEdge | X::Topmost,
       {kNormal, {kAbove, kMaxVert, kMaxHorz}, D::Border | D::ResizeHandles, false}},
      {"topmost palette", kBase, X::ToolWindow | X::Topmost, {kUtility, {kAbove, kSkipTaskbar}, 0, false}},
      {"the layer's message box",
       S::Caption | S::SystemMenu,
       X::Dialog,
       {kDialog, {}, D::Border | D::Title | D::Menu, false}},
      {"a never-activating pop-up",
       S::Popup,
       X::NoActivate | X::Topmost | X::ToolWindow,
       {kUtility, {kAbove, kSkipTaskbar}, 0, true}},
  };
  for (const LookCase& c : cases) {
    const x11::WindowLook got = x11::LookOf(c.style, c.exStyle);
    EXPECT_STREQ(got.type, c.look.type) << c.name;
    // The sizes must agree before the loop below, which indexes both lists by the size of the one
    // received. A longer answer would otherwise read past the end of the expected states. Being an
    // ASSERT, a mismatch ends the test and the later rows don't run.
    ASSERT_EQ(got.states.size(), c.look.states.size()) << c.name;
    for (std::size_t i = 0; i < got.states.size(); ++i) EXPECT_STREQ(got.states[i], c.look.states[i]) << c.name;
    EXPECT_EQ(got.decorations, c.look.decorations) << c.name;
    EXPECT_EQ(got.overrideRedirect, c.look.overrideRedirect) << c.name;
  }
}

// The value is rounded to the nearest whole number, so 120.5 gives 121 and 96.4 gives 96. It must
// be a positive number with nothing but blanks around it: "144 dots" falls back to 96 rather than
// being read as 144. The name has to match in full, so "*dpi" doesn't count, and neither does a
// line without its colon. 1e300 and nan must be refused before any conversion to int, which would
// be undefined for them.
TEST(X11Look, TheDpiComesFromTheXftResourceRoundedElse96) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"Xft.dpi:\t144\n", 144},
      {"Xft.dpi: 144", 144},
      {"Xcursor.size:\t24\nXft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 192},
      {"Xft.dpi: 120.5", 121},
      {"Xft.dpi: 96.4", 96},
      {"Xft.dpi :  110  ", 110},
      {"", 96},
      {"Xcursor.size: 24\n", 96},
      {"Xft.dpi:", 96},
      {"Xft.dpi: abc", 96},
      {"Xft.dpi: 144 dots", 96},
      {"Xft.dpi: -144", 96},
      {"Xft.dpi: 0", 96},
      {"Xft.dpi: 1e300", 96},
      {"Xft.dpi: nan", 96},
      {"*dpi: 144", 96},
      {"Xft.dpi 144", 96},
  };
  for (const auto& [resources, dpi] : cases) EXPECT_EQ(x11::DpiOfResources(resources), dpi) << resources;
}

// The input colours are premultiplied, and each channel becomes channel * 255 / alpha, rounded to
// nearest and capped at 255. For 0x80408000 the alpha is 128: red 64 gives 127.5, so 128 (0x80),
// and green 128 gives 255 (0xFF). Alpha 0 must not reach the division.
TEST(X11Look, IconPixelsBecomeStraightArgb) {
  const std::vector<std::pair<ui::Pixel, ui::Pixel>> cases = {
      {0xFF102030u, 0xFF102030u},  // opaque: as it is
      {0x80408000u, 0x8080FF00u},  // half transparent: the colour divided by the alpha
      {0x80202020u, 0x80404040u}, {0x01010101u, 0x01FFFFFFu}, {0x00000000u, 0x00000000u},  // transparent
      {0x40FF0000u, 0x40FF0000u},  // a colour past its alpha is cut at 255
  };
  ui::Surface picture(static_cast<int>(cases.size()), 1);
  // The property starts with the width and the height, here 6 and 1, and the pixels follow.
  std::vector<std::uint32_t> expected = {static_cast<std::uint32_t>(cases.size()), 1};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    picture.At(static_cast<int>(i), 0) = cases[i].first;
    expected.push_back(cases[i].second);
  }
  EXPECT_EQ(x11::IconProperty(picture), expected);

  // A picture without any alpha (a plain bitmap) is opaque.
  ui::Surface plain(2, 1);
  // The second pixel is left as the surface was made and is still expected as opaque black. The
  // rule looks at the whole picture, not at single pixels: the all-zero pixel in the table above
  // stays transparent because its neighbours have alpha.
  plain.At(0, 0) = 0x00102030u;
  EXPECT_EQ(x11::IconProperty(plain), (std::vector<std::uint32_t>{2, 1, 0xFF102030u, 0xFF000000u}));
  // An empty picture gives an empty list, not a header of two zeros.
  EXPECT_TRUE(x11::IconProperty(ui::Surface()).empty());
}

// The published values are x, y, width and height, while the result holds edges: {0, 30, 1920,
// 1050} ends at 30 + 1050 = 1080. The area is then cut to the screen, so 100 + 5000 becomes 1920.
// If nothing is left, the whole screen is the answer.
TEST(X11Look, TheWorkAreaIsThePublishedOneWithinTheScreen) {
  const ui::Size screen{1920, 1080};
  const ui::Rect whole{0, 0, 1920, 1080};
  struct Case {
    std::vector<long> published;
    ui::Rect area;
  };
  // The extreme rows guard the addition of position and size: LONG_MAX + LONG_MAX would overflow a
  // signed long, which is undefined, while LONG_MIN + LONG_MAX is -1, an edge left of the screen.
  const Case cases[] = {
      {{0, 30, 1920, 1050}, {0, 30, 1920, 1080}},
      {{0, 30, 1920, 1050, 99, 99, 1, 1}, {0, 30, 1920, 1080}},  // the first desktop's
      {{100, 0, 5000, 500}, {100, 0, 1920, 500}},
      {{-50, -50, 100, 100}, {0, 0, 50, 50}},
      {{0, 0, 1920}, whole},                              // too short
      {{2000, 0, 100, 100}, whole},                       // off the screen
      {{0, 0, -1, -1}, whole},                            // nothing
      {{LONG_MAX, LONG_MAX, LONG_MAX, LONG_MAX}, whole},  // no overflow
      {{LONG_MIN, LONG_MIN, LONG_MAX, LONG_MAX}, whole},
      {{0xFFFFFFFFL, 0, 0xFFFFFFFFL, 1080}, whole},
  };
  for (const Case& c : cases) EXPECT_EQ(x11::WorkAreaOf(screen, c.published), c.area) << c.published.size();
}

// One reply, an announcement and chunks, step by step: the text only when
// it is whole.
TEST(X11Look, APasteTakesOnlyAWholeReply) {
  using State = x11::PasteReading::State;
  // For an announcement the loop below reads items as a number and ignores format.
  struct Step {
    char kind;  // 'r' reply, 'a' announce, 'c' chunk
    int format;
    std::string items;  // the announcement: its size in digits
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    State state;
    std::string text;
  };
  // The readings are made with a bound of 16, so 17 fails both as a reply and as an announced
  // size, and two chunks of 10 fail on their sum. An empty chunk marks the end. The announced size
  // is a minimum: 3 characters satisfy an announced 2, but not an announced 6.
  const Case cases[] = {
      {"a plain reply", {{'r', 8, "text"}}, State::Done, "text"},
      {"an empty reply", {{'r', 8, ""}}, State::Done, ""},
      {"a reply of 32-bit items is no text", {{'r', 32, "abcdefgh"}}, State::Failed, ""},
      {"past the size bound", {{'r', 8, std::string(17, 'x')}}, State::Failed, ""},
      {"chunks to their end", {{'a', 32, "6"}, {'c', 8, "abc"}, {'c', 8, "def"}, {'c', 8, ""}}, State::Done, "abcdef"},
      {"more than announced", {{'a', 32, "2"}, {'c', 8, "abc"}, {'c', 8, ""}}, State::Done, "abc"},
      {"ended short of the announced size", {{'a', 32, "6"}, {'c', 8, "abc"}, {'c', 8, ""}}, State::Failed, ""},
      {"still coming", {{'a', 32, "6"}, {'c', 8, "abc"}}, State::Chunks, ""},
      {"chunks past the size bound",
       {{'a', 32, "0"}, {'c', 8, "0123456789"}, {'c', 8, "0123456789"}},
       State::Failed,
       ""},
      {"an announcement past the size bound", {{'a', 32, "17"}}, State::Failed, ""},
      {"a chunk of 16-bit items", {{'a', 32, "2"}, {'c', 16, "ab"}}, State::Failed, ""},
      {"a second reply", {{'r', 8, "a"}, {'r', 8, "b"}}, State::Failed, ""},
      {"a chunk after the end", {{'a', 32, "0"}, {'c', 8, ""}, {'c', 8, "late"}}, State::Failed, ""},
      {"a chunk without an announcement", {{'c', 8, "abc"}}, State::Failed, ""},
  };
  for (const Case& c : cases) {
    // Each row needs a fresh reading, since a finished one doesn't start over: a second reply or a
    // late chunk turns Done into Failed.
    x11::PasteReading reading(16);
    for (const Step& step : c.steps) {
      if (step.kind == 'r') reading.Reply(step.format, step.items);
      if (step.kind == 'a') reading.Announce(std::stoull(step.items));
      if (step.kind == 'c') reading.Chunk(step.format, step.items);
    }
    EXPECT_EQ(reading.Current(), c.state) << c.name;
    // Text is handed out in Done alone. In "still coming" the characters abc have arrived and Take
    // still gives nothing, and a second reply also loses the first one's text.
    EXPECT_EQ(reading.Take(), c.text) << c.name;
  }
}

TEST(X11Look, TextFormsOfTheSelection) {
  // The literals are split before each e because a hex escape takes in every hex digit that
  // follows: "\x9Fe" would be read as a single, too large character.
  const std::string kNonAscii =
      "Gr\xC3\xBC\xC3\x9F"
      "e \xE2\x9C\x93";  // "Grüße ✓"
  // The three bytes of the tick become one question mark, as Latin-1 has no such character.
  EXPECT_EQ(x11::Latin1OfUtf8(kNonAscii),
            "Gr\xFC\xDF"
            "e ?");
  EXPECT_EQ(x11::Latin1OfUtf8("a\xC3"), "a\xC3") << "a broken sequence as it is";
  EXPECT_EQ(x11::Latin1OfUtf8("\xFF\x80z"), "\xFF\x80z");
  // The other way, a byte from 0x80 up becomes two: FC turns into C3 BC.
  EXPECT_EQ(x11::Utf8OfLatin1("Gr\xFC\xDF"
                              "e"),
            "Gr\xC3\xBC\xC3\x9F"
            "e");
}

}  // namespace
