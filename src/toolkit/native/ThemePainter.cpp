// The native theme painter: parts of the class "BUTTON" drawn by the window
// system's theme, tabs and frames as lines in the system colours.
#include "platform/ui/SystemValues.h"
#include "platform/ui/controls/Themes.h"
#include "toolkit/ThemePainter.h"
#include "toolkit/Widget.h"

namespace ui = platform::ui;

namespace {

constexpr int kPushButton = static_cast<int>(ui::ButtonPart::PushButton);
constexpr int kRadioButton = static_cast<int>(ui::ButtonPart::RadioButton);
constexpr int kCheckBox = static_cast<int>(ui::ButtonPart::CheckBox);
// The same number check_state gives for value 1 in state 0: 5 + 0.
constexpr int kCheckedNormal = 5;

gui_color system(ui::SystemColor which) { return gui_color::from_system(static_cast<int>(which)); }

// Check and radio states: a base for the value plus an offset for the
// state; -1 where the table has no entry (nothing is drawn).
int check_state(std::int32_t state, std::int32_t value, int values) {
  // The value picks a base and the state an offset: value 1 in state 2 gives 5 + 1 = 6, and value
  // 2 in state 3 gives 9 + 2 = 11.
  static constexpr int kBase[] = {1, 5, 9};
  static constexpr int kOffset[] = {0, 3, 1, 2};
  // Higher bits are dropped, so 0x10001 counts as 1, while -1 becomes 65535 and is refused below.
  const std::int32_t low = value & 0xFFFF;
  if (low >= values || state < 0 || state > 3) return -1;
  return kBase[low] + kOffset[state];
}

// The lines of a tab, by side, for an unselected and a selected tab.
enum corner { tl, tr, bl, br };
// One edge of a tab: whether it takes the light or the dark colour, and the two corners it joins.
// Equal corners mark an entry that is not drawn.
struct tab_line {
  bool light;
  corner from;
  corner to;
};
constexpr tab_line kNone{false, tl, tl};
// Indexed by selected, side and line. An unselected tab has four lines; a selected one leaves out
// the edge that its unselected row lists first, so the tab stays open there. For side 0 that edge
// is top right to bottom right. Lines are drawn in the order listed, so a later one covers a
// shared corner.
constexpr tab_line kTabLines[2][4][4] = {
    {{{true, tr, br}, {false, bl, br}, {true, tl, bl}, {true, tl, tr}},
     {{true, bl, br}, {false, tr, br}, {true, tl, bl}, {true, tl, tr}},
     {{false, tl, bl}, {false, tr, br}, {false, bl, br}, {true, tl, tr}},
     {{false, tl, tr}, {false, tr, br}, {false, bl, br}, {true, tl, bl}}},
    {{{false, bl, br}, {true, tl, bl}, {true, tl, tr}, kNone},
     {{false, tr, br}, {true, tl, bl}, {true, tl, tr}, kNone},
     {{false, tr, br}, {false, bl, br}, {true, tl, tr}, kNone},
     {{false, tr, br}, {false, bl, br}, {true, tl, bl}, kNone}},
};

// Draws through the painter passed to init, which therefore has to run before any other call. The
// painter supplies the widget, the paint event and the drawing context, and neither stored pointer
// is owned.
class gui_theme_painter_native : public gui_theme_painter_impl {
 public:
  void init(gui_theme_painter* painter, gui_paint_event*, gui_widget* widget) override {
    mPainter = painter;
    mWidget = widget;
  }

  void draw_button(const gui_rect& rect, std::int32_t state) override {
    // Translates the toolkit's state into the theme's numbering: state 1 is drawn as 4 and state 2
    // as 2. A state outside 0 to 4 draws nothing.
    static constexpr int kStates[] = {1, 4, 2, 3, 5};
    if (state >= 0 && state <= 4) background(rect, kPushButton, kStates[state]);
  }

  void draw_check(const gui_rect& rect, std::int32_t state, std::int32_t value) override {
    const int drawn = check_state(state, value, 3);
    if (drawn > 0) background(rect, kCheckBox, drawn);
  }

  void draw_radio(const gui_rect& rect, std::int32_t state, std::int32_t checked) override {
    // The limit of 2 keeps the third base out of reach: a radio button is off or on and has no
    // third value.
    const int drawn = check_state(state, checked, 2);
    if (drawn > 0) background(rect, kRadioButton, drawn);
  }

  void fill_face(const gui_rect& rect) override { fill(rect, system(ui::SystemColor::ButtonFace)); }
  void fill_selection(const gui_rect& rect) override { fill(rect, system(ui::SystemColor::Highlight)); }

  void draw_raised_frame(const gui_rect& rect) override {
    const gui_color light = system(ui::SystemColor::ButtonHighlight);
    const gui_color dark = system(ui::SystemColor::ButtonShadow);
    mPainter->draw_frame(rect, light, light, dark, dark);
  }

  void draw_tab(const gui_rect& rect, std::int32_t state, std::int32_t side) override {
    const bool selected = state == 3;
    const gui_rect r = gui_tab_rect(rect, state, side);
    // The face goes down first so the lines stay visible on it. A side outside 0 to 3 still gets
    // its face, but must not index the table.
    fill_face(r);
    if (side < 0 || side > 3) return;  // no lines for another side
    const gui_point corners[] = {r.get_position(), r.get_top_right(), r.get_bottom_left(), r.get_bottom_right()};
    const gui_color light = system(ui::SystemColor::ButtonHighlight);
    const gui_color dark = system(ui::SystemColor::ButtonShadow);
    for (const tab_line& line : kTabLines[selected][side]) {
      if (line.from == line.to) continue;
      const gui_color color = line.light ? light : dark;
      mPainter->draw_line(corners[line.from], corners[line.to], gui_draw_style{color, color, false, 1});
    }
  }

  gui_size get_check_size() override {
    // Needs the paint event for its drawing context, so it is meant for use while painting.
    // Without a theme for the window the size stays 0 by 0.
    const ui::ThemeHandle theme = ui::OpenThemeData(mPainter->get_widget()->get_handle(), "BUTTON");
    ui::Size size{};
    if (theme != ui::ThemeHandle{}) {
      ui::GetThemePartSize(theme, mPainter->get_event().get_dc(), kCheckBox, kCheckedNormal, nullptr,
                           ui::ThemeSize::True, &size);
      ui::CloseThemeData(theme);
    }
    return {size.width, size.height};
  }

 private:
  void fill(const gui_rect& rect, gui_color color) {
    mPainter->draw_rectangle(rect, gui_draw_style{color, color, true, 1});
  }

  // The part in the theme's look, over the parent's background where the part lets it through.
  void background(const gui_rect& rect, int part, int state) {
    const ui::WindowHandle window = mPainter->get_widget()->get_handle();
    const ui::ThemeHandle theme = ui::OpenThemeData(window, "BUTTON");
    // With themes off there is no handle, and the part is not drawn at all.
    if (theme == ui::ThemeHandle{}) return;
    gui_paint_event& event = mPainter->get_event();
    // The first request for the context is what begins the painting, so it comes before any
    // drawing call.
    ui::DeviceContext* dc = event.get_dc();
    const ui::Rect box{rect.x, rect.y, rect.get_right(), rect.get_bottom()};
    // The parent's background has to be drawn first: the part's see-through pixels would otherwise
    // show whatever was there before.
    if (ui::IsThemeBackgroundPartiallyTransparent(theme, part, state)) ui::DrawThemeParentBackground(window, dc, &box);
    ui::DrawThemeBackground(theme, dc, part, state, box, nullptr);
    ui::CloseThemeData(theme);
  }

  gui_theme_painter* mPainter = nullptr;
  gui_widget* mWidget = nullptr;
};

}  // namespace

std::unique_ptr<gui_theme_painter_impl> gui_make_theme_painter_native() {
  return std::make_unique<gui_theme_painter_native>();
}
