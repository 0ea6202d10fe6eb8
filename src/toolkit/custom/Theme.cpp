// The theme of the custom-drawn widgets: the default theme from the system
// colours, themes read from skin files, the per-widget skins and the style
// colour lookup.
#include "toolkit/Theme.h"

#include <map>
#include <memory>

#include "platform/ui/SystemValues.h"
#include "toolkit/Application.h"
#include "toolkit/Image.h"
#include "toolkit/Ini.h"
#include "toolkit/Stream.h"
#include "toolkit/Widget.h"

namespace {

namespace ui = platform::ui;

gui_color system(ui::SystemColor which) { return gui_color::from_system(static_cast<int>(which)); }

// The per-widget skins of the process, by address; made on first use and
// kept until exit.
std::map<const gui_widget*, gui_skin>& widget_skins() {
  static auto* skins = new std::map<const gui_widget*, gui_skin>();
  return *skins;
}

// Every image a skin loaded: skins and their copies only point at them, and
// they stay until the process ends.
std::vector<std::unique_ptr<gui_image>>& skin_images() {
  static auto* images = new std::vector<std::unique_ptr<gui_image>>();
  return *images;
}

// An image slot's file: none for an empty name or a file that cannot be
// opened (the loader is never given a stream that did not open); a file the
// loader does not read leaves an empty image.
gui_image* load_image(const gui_ini& ini, const std::string& section, const std::string& key) {
  const std::string name = ini.get_string(section, key, "");
  if (name.empty()) return nullptr;
  gui_file_stream stream(name, false, 0, -1);
  if (!stream.is_open()) return nullptr;
  return skin_images().emplace_back(std::make_unique<gui_image>(stream)).get();
}

}  // namespace

// What sets each kind apart: its section, its image slots, the sentence that
// refuses a skin with another count, and the theme's skin of the kind.
struct gui_theme::kind_row {
  const char* section;
  std::size_t slots;
  const char* refusal;
  gui_skin gui_theme::*skin;
};

const gui_theme::kind_row& gui_theme::row(kind which) {
  static const kind_row rows[] = {
      {"Radio", 9, "Radio Buttons require a resource with 9 image slots.", &gui_theme::mRadio},
      {"Check", 9, "Check Boxes require a resource with 9 image slots.", &gui_theme::mCheck},
      {"Button", 4, "Buttons require a resource with 4 image slots.", &gui_theme::mButton},
      {"Label", 0, "Labels require a resource with 0 image slots.", &gui_theme::mLabel},
  };
  return rows[which];
}

gui_theme::gui_theme() {
  // Every key takes its default while the colours are still zero.
  load_all(gui_ini());
  mGrayText = system(ui::SystemColor::GrayText);
  mFace = system(ui::SystemColor::ButtonFace);
  mHighlight = system(ui::SystemColor::ButtonHighlight);
  mShadow = system(ui::SystemColor::ButtonShadow);
  mWindow = system(ui::SystemColor::Window);
  const gui_color text = system(ui::SystemColor::ButtonText);
  for (gui_skin* skin : {&mRadio, &mCheck, &mButton}) {
    skin->background_color = mFace;
    skin->foreground_color = text;
  }
  mRadio.margins = gui_rect(0, 0, 4, 0);
  mRadio.min_size = gui_size(14, 14);
  mCheck.margins = gui_rect(0, 0, 4, 0);
}

gui_theme::gui_theme(const std::string& skin_file) : gui_theme() {
  const gui_ini ini(skin_file);
  mGrayText = ini.get_color("System", "COLOR_GRAYTEXT", system(ui::SystemColor::GrayText));
  mFace = ini.get_color("System", "COLOR_BTNFACE", system(ui::SystemColor::ButtonFace));
  // Each skin is read whole: the default theme's overrides do not apply.
  load_all(ini);
}

void gui_theme::load_all(const gui_ini& ini) {
  for (kind which : {radio, check, button, label}) load_kind(which, ini);
}

gui_skin gui_theme::skin_for(kind which, const gui_widget* widget) const {
  const auto& skins = widget_skins();
  const auto found = skins.find(widget);
  return found != skins.end() ? found->second : this->*row(which).skin;
}

void gui_theme::set_skin(kind which, gui_skin skin) {
  const kind_row& r = row(which);
  if (skin.images.size() != r.slots) {
    gui_application::report_error(r.refusal);
    return;
  }
  this->*r.skin = std::move(skin);
}

void gui_theme::set_widget_skin(const gui_widget* widget, gui_skin skin) {
  widget_skins().insert_or_assign(widget, std::move(skin));
}

void gui_theme::clear_widget_skin(const gui_widget* widget) { widget_skins().erase(widget); }

void gui_theme::load_skin(const std::string& section, const gui_ini& ini, gui_skin& skin) const {
  skin.min_size = ini.get_size(section, "min_size", gui_size(12, 12));
  skin.max_size = ini.get_size(section, "max_size", gui_size(-1, -1));
  skin.background_color = ini.get_color(section, "background_color", mFace);
  skin.foreground_color = ini.get_color(section, "foreground_color", mShadow);
  skin.margins = ini.get_rect(section, "margins", gui_rect(0, 0, 0, 0));
}

std::vector<gui_image*> gui_theme::load_state_images(const gui_ini& ini, const std::string& section,
                                                     const std::string& state) {
  std::vector<gui_image*> images;
  for (const char* prefix : {"state_normal_", "state_disabled_", "state_hot_"}) {
    images.push_back(load_image(ini, section, prefix + state));
  }
  return images;
}

void gui_theme::load_kind(kind which, const gui_ini& ini) {
  const kind_row& r = row(which);
  gui_skin skin;
  load_skin(r.section, ini, skin);
  if (which == button) {
    // Read in the file's order, stored by state: normal, disabled, active (hover), hot (pressed).
    gui_image* normal = load_image(ini, r.section, "normal_img");
    gui_image* active = load_image(ini, r.section, "active_img");
    gui_image* disabled = load_image(ini, r.section, "disabled_img");
    gui_image* hot = load_image(ini, r.section, "hot_img");
    skin.images = {normal, disabled, active, hot};
  } else if (r.slots == 9) {
    for (const char* state : {"on", "off", "mixed"}) {
      const std::vector<gui_image*> group = load_state_images(ini, r.section, state);
      skin.images.insert(skin.images.end(), group.begin(), group.end());
    }
  }
  this->*r.skin = std::move(skin);
}

gui_color gui_style::get_color(const gui_property_map& properties, const std::string& name, const gui_color& def) {
  const auto found = properties.find(name);
  if (found == properties.end()) return def;
  const gui_color* color = std::get_if<gui_color>(&found->second);
  // Transparent is a colour the control was not given (its tables hand every
  // key they know): the look keeps its own, as drawing ignores alpha and
  // would otherwise paint it black.
  return color && color->get_alpha() != 0 ? *color : def;
}
