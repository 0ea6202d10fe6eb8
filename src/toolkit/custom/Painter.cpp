// The custom-drawn look of the theme painter: button faces, check boxes,
// radio buttons, backgrounds, notebook tabs and selections drawn with the
// painter's own lines, rectangles and circles in the theme's colours and
// skins and the painted widget's style colours. Every call takes a fresh
// copy of the theme and keeps nothing.
#include <algorithm>

#include "platform/ui/SystemValues.h"
#include "toolkit/Application.h"
#include "toolkit/Image.h"
#include "toolkit/Theme.h"
#include "toolkit/ThemePainter.h"
#include "toolkit/Widget.h"

namespace {

constexpr gui_color kBlack(0, 0, 0, 255);

gui_draw_style Solid(gui_color color) { return {color, color, true, 1}; }
gui_draw_style Pen(gui_color color, std::int32_t width = 1) { return {color, color, false, width}; }

// The value of a check or radio argument: its low 16 bits.
std::int32_t Low16(std::int32_t value) { return value & 0xFFFF; }

}  // namespace

class gui_custom_painter : public gui_theme_painter_impl {
 public:
  void init(gui_theme_painter* painter, gui_paint_event*, gui_widget* widget) override {
    mPainter = painter;
    mWidget = widget;
  }

  // Own colour, else the skin's or face colour by the widget's kind; a
  // "background-color" style property wins over both.
  void fill_face(const gui_rect& rect) override {
    const gui_theme theme = gui_application::instance()->get_theme();
    gui_color color = mWidget ? mWidget->get_background() : gui_color();
    if (!mWidget || !(mWidget->get_style() & gui_style::background_set)) {
      switch (mWidget ? mWidget->get_type_id() : gui_type::widget) {
        case gui_type::button: color = theme.get_button_skin(mWidget).background_color; break;
        case gui_type::checkbox: color = theme.get_check_skin(mWidget).background_color; break;
        case gui_type::radiobutton: color = theme.get_radio_skin(mWidget).background_color; break;
        default: color = theme.get_face_color(); break;
      }
    }
    fill(rect, style_color("background-color", color));
  }

  void draw_button(const gui_rect& r, std::int32_t state) override {
    const gui_theme theme = gui_application::instance()->get_theme();
    const gui_skin skin = theme.get_button_skin(mWidget);
    fill_face(r);
    const gui_color dark = style_color("dark-border-color", theme.get_shadow_color());
    const gui_color light = style_color("light-border-color", theme.get_highlight_color());
    const gui_rect inner(r.x + 1, r.y + 1, r.width - 1, r.height - 1);
    const gui_rect lines(r.x + 1, r.y + 1, r.width - 3, r.height - 3);
    const bool known = state >= state_normal && state <= state_pressed;
    if (gui_image* image = skin.image(known ? static_cast<std::size_t>(state) : 0)) {
      draw_skin_image(inner, *image);
      return;
    }
    switch (state) {
      case state_normal:
        mPainter->draw_rectangle(inner, Pen(dark, 2));
        break;
      case state_disabled:
        mPainter->draw_rectangle(r, Pen(theme.get_gray_text_color()));
        break;
      case state_hover:
        mPainter->draw_rectangle(inner, Pen(dark, 2));
        mPainter->draw_line(lines.get_position(), lines.get_top_right(), Pen(light));
        mPainter->draw_line(lines.get_position(), lines.get_bottom_left(), Pen(light));
        break;
      case state_pressed:
        mPainter->draw_frame(r, dark, dark, light, light);
        break;
      default:
        mPainter->draw_frame(r, light, light, dark, dark);
        break;
    }
  }

  void draw_check(const gui_rect& r, std::int32_t state, std::int32_t value) override {
    const gui_theme theme = gui_application::instance()->get_theme();
    const std::int32_t v = Low16(value);
    if (draw_state_image(theme.get_check_skin(mWidget), r, state, v)) return;
    const std::int32_t m = std::min(r.width, r.height) / 4;
    gui_color edge_a = theme.get_shadow_color(), edge_b = theme.get_shadow_color();
    gui_color mark = kBlack, face = theme.get_window_color();
    switch (state) {
      case state_disabled: edge_a = edge_b = mark = theme.get_gray_text_color(); break;
      case state_hover: edge_b = theme.get_highlight_color(); break;
      case state_pressed: face = theme.get_face_color(), edge_b = theme.get_highlight_color(); break;
      default: break;
    }
    fill(r, face);
    mPainter->draw_frame(r, edge_a, edge_a, edge_b, edge_b);
    if (v == 1) {
      const gui_point foot(r.x + m, r.y + r.height - m);
      mPainter->draw_line({r.x + r.width - m, r.y + m}, foot, Pen(mark));
      mPainter->draw_line({r.x + m, r.y + 2 * m}, foot, Pen(mark));
    } else if (v == 2) {
      fill({r.x + m, r.y + m, r.width - 2 * m, r.height - 2 * m}, mark);
    }
  }

  void draw_radio(const gui_rect& r, std::int32_t state, std::int32_t checked) override {
    const gui_theme theme = gui_application::instance()->get_theme();
    const std::int32_t v = Low16(checked);
    if (draw_state_image(theme.get_radio_skin(mWidget), r, state, v)) return;
    const std::int32_t radius = std::min(r.width, r.height) / 2;
    const auto dot_inset = static_cast<std::int32_t>(radius * 0.25 + 2.0);
    const bool own_foreground = mWidget && (mWidget->get_style() & gui_style::foreground_set);
    gui_color face = own_foreground ? mWidget->get_foreground() : theme.get_window_color();
    gui_color outline = kBlack, dot = kBlack;
    switch (state) {
      case state_disabled: outline = dot = theme.get_gray_text_color(); break;
      case state_hover: outline = theme.get_shadow_color(); break;
      case state_pressed: face = dot = theme.get_highlight_color(); break;
      default: break;
    }
    const gui_point center(r.x + r.width / 2, r.y + r.height / 2);
    mPainter->draw_circle(center, radius, {outline, face, true, 1});
    if (v == 1) mPainter->draw_circle(center, radius - dot_inset, Solid(dot));
  }

  // Side: the edge left open for the selected tab (0 right, 1 bottom, 2
  // left, 3 top); another tab is 2 pixels shorter away from it and has it
  // drawn.
  void draw_tab(const gui_rect& rect, std::int32_t state, std::int32_t side) override {
    const gui_theme theme = gui_application::instance()->get_theme();
    gui_color light = theme.get_highlight_color(), dark = theme.get_shadow_color();
    const gui_tab_colors_source* notebook = nullptr;
    if (mWidget && mWidget->get_type_id() == gui_type::notebook) {
      notebook = dynamic_cast<const gui_tab_colors_source*>(mWidget);
    }
    const bool selected = state == state_pressed;
    const gui_rect r = gui_tab_rect(rect, state, side);
    if (notebook) {
      // The tab's face stands for the notebook's own background during the
      // fill; the widget itself is left as it was.
      const gui_tab_colors colors = notebook->get_tab_colors();
      light = colors.light_edge;
      dark = colors.dark_edge;
      fill(r, style_color("background-color", selected ? colors.selected_tab : colors.tab));
    } else {
      fill_face(r);
    }
    const gui_point tl = r.get_position(), tr = r.get_top_right(), bl = r.get_bottom_left(),
                    br = r.get_bottom_right();
    if (!selected) {
      if (side == 0) mPainter->draw_line(tr, br, Pen(light));
      if (side == 1) mPainter->draw_line(bl, br, Pen(light));
      if (side == 2) mPainter->draw_line(tl, bl, Pen(dark));
      if (side == 3) mPainter->draw_line(tl, tr, Pen(dark));
    }
    if (side != 0) mPainter->draw_line(tr, br, Pen(dark));
    if (side != 1) mPainter->draw_line(bl, br, Pen(dark));
    if (side != 2) mPainter->draw_line(tl, bl, Pen(light));
    if (side != 3) mPainter->draw_line(tl, tr, Pen(light));
  }

  void draw_raised_frame(const gui_rect& rect) override {
    const gui_theme theme = gui_application::instance()->get_theme();
    const gui_color light = theme.get_highlight_color(), dark = theme.get_shadow_color();
    mPainter->draw_frame(rect, light, light, dark, dark);
  }

  void fill_selection(const gui_rect& rect) override {
    fill(rect, gui_color::from_system(static_cast<int>(platform::ui::SystemColor::Highlight)));
  }

  gui_size get_check_size() override { return gui_application::instance()->get_theme().get_check_skin(nullptr).min_size; }

 private:
  gui_color style_color(const char* name, gui_color def) const {
    return mWidget ? gui_style::get_color(mWidget->get_properties(), name, def) : def;
  }

  void fill(const gui_rect& rect, gui_color color) { mPainter->draw_rectangle(rect, Solid(color)); }

  // The whole image stretched into the rectangle.
  void draw_skin_image(const gui_rect& rect, gui_image& image) {
    mPainter->draw_image_scaled(rect, gui_rect({0, 0}, image.get_size()), image);
  }

  // Fills the background, then draws a check box's or radio button's image
  // for the state: the "on" group for the value 1, else "off"; its normal
  // image for the normal and pressed states, disabled and hot for theirs.
  // Answers whether one was drawn.
  bool draw_state_image(const gui_skin& skin, const gui_rect& r, std::int32_t state, std::int32_t value) {
    fill_face(r);
    const std::size_t group = value == 1 ? 0 : 3;
    const std::size_t within = state == state_disabled ? 1 : state == state_hover ? 2 : 0;
    gui_image* image = skin.image(group + within);
    if (!image) return false;
    mPainter->draw_image(r.get_position(), *image);
    return true;
  }

  gui_theme_painter* mPainter = nullptr;
  gui_widget* mWidget = nullptr;
};

std::unique_ptr<gui_theme_painter_impl> gui_make_theme_painter_custom() {
  return std::make_unique<gui_custom_painter>();
}
