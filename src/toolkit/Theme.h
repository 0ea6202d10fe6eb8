#pragma once
// The look of the custom-drawn widgets: five system colours and four skins
// (radio button, check box, button, label) in the one theme the application
// object builds, with per-widget skin overrides beside it. The definitions
// are in custom/Theme.cpp.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/Color.h"
#include "toolkit/Geometry.h"

class gui_image;
class gui_ini;
class gui_widget;

// The interaction state of a custom-drawn button, check box or radio button,
// and the state argument of the custom painter's parts. For a button it is
// also the image slot drawn.
enum gui_custom_state : std::int32_t { state_normal = 0, state_disabled = 1, state_hover = 2, state_pressed = 3 };

// The look of one widget kind. The images are owned by nobody and live until
// the process ends: copies share the pointers.
struct gui_skin {
  gui_size min_size;  // (-1, -1)
  gui_size max_size;  // a component of -1: no limit
  gui_rect margins;   // four values in x, y, width and height; each widget says how it uses them
  gui_color background_color;
  gui_color foreground_color;
  std::vector<gui_image*> images;  // a null pointer is a slot without an image

  // The slot's image; null for an empty slot and for one past the end (a
  // per-widget skin may hold fewer slots than its kind).
  gui_image* image(std::size_t slot) const { return slot < images.size() ? images[slot] : nullptr; }
};

class gui_theme {
 public:
  // The system colours (read once from the layer's fixed table) and the
  // default skins.
  gui_theme();
  // The default theme, then the colours of "System" and the four skins read
  // again from the skin file; a file that cannot be opened, a missing key and
  // a value of the wrong form give the defaults.
  explicit gui_theme(const std::string& skin_file);

  gui_color get_gray_text_color() const { return mGrayText; }
  gui_color get_face_color() const { return mFace; }
  gui_color get_highlight_color() const { return mHighlight; }
  gui_color get_shadow_color() const { return mShadow; }
  gui_color get_window_color() const { return mWindow; }
  // Skins that took a default from a colour keep their values.
  void set_gray_text_color(gui_color color) { mGrayText = color; }
  void set_face_color(gui_color color) { mFace = color; }
  void set_highlight_color(gui_color color) { mHighlight = color; }
  void set_shadow_color(gui_color color) { mShadow = color; }
  void set_window_color(gui_color color) { mWindow = color; }

  // The skin recorded for the widget (null included) when there is one, else
  // the theme's skin of the kind.
  gui_skin get_radio_skin(const gui_widget* widget) const { return skin_for(radio, widget); }
  gui_skin get_check_skin(const gui_widget* widget) const { return skin_for(check, widget); }
  gui_skin get_button_skin(const gui_widget* widget) const { return skin_for(button, widget); }
  gui_skin get_label_skin(const gui_widget* widget) const { return skin_for(label, widget); }
  // Replace the theme's skin when it has the kind's number of image slots
  // (9, 9, 4, 0); otherwise report the kind's sentence and keep the old one.
  void set_radio_skin(gui_skin skin) { set_skin(radio, std::move(skin)); }
  void set_check_skin(gui_skin skin) { set_skin(check, std::move(skin)); }
  void set_button_skin(gui_skin skin) { set_skin(button, std::move(skin)); }
  void set_label_skin(gui_skin skin) { set_skin(label, std::move(skin)); }

  // Per-widget skins, for the whole process, by the widget's address; any
  // number of image slots is taken.
  static void set_widget_skin(const gui_widget* widget, gui_skin skin);
  static void clear_widget_skin(const gui_widget* widget);

  // The five common keys of the section, with the defaults of this moment's colours.
  void load_skin(const std::string& section, const gui_ini& ini, gui_skin& skin) const;
  // The images of "state_normal_", "state_disabled_" and "state_hot_" and the state name, in that order.
  static std::vector<gui_image*> load_state_images(const gui_ini& ini, const std::string& section,
                                                   const std::string& state);

 private:
  enum kind { radio, check, button, label };
  struct kind_row;
  static const kind_row& row(kind which);

  gui_skin skin_for(kind which, const gui_widget* widget) const;
  void set_skin(kind which, gui_skin skin);
  void load_kind(kind which, const gui_ini& ini);
  void load_all(const gui_ini& ini);

  gui_color mGrayText;
  gui_color mFace;
  gui_color mHighlight;
  gui_color mShadow;
  gui_color mWindow;
  gui_skin mRadio;
  gui_skin mCheck;
  gui_skin mButton;
  gui_skin mLabel;
};
