#pragma once
// gui_ini: a small INI-style text file read into memory (the custom-drawn
// skins' descriptions), answering typed look-ups by section and key. Names
// and values are byte strings compared case-sensitively; nothing is written
// back and nothing throws: a value that cannot be read gives the default.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/Color.h"
#include "toolkit/Geometry.h"

class gui_ini {
 public:
  // Ordered maps that are also searched by a view of the name.
  using section = std::map<std::string, std::string, std::less<>>;
  using sections = std::map<std::string, section, std::less<>>;

  gui_ini() = default;
  explicit gui_ini(const std::string& path) { load(path); }

  // Replaces the contents by the file's; a file that cannot be opened
  // leaves only the empty section "Default".
  void load(const std::string& path);

  // The section of that name, made empty when missing.
  section& get_section(const std::string& name) { return m_sections[name]; }
  const sections& get_sections() const { return m_sections; }

  // The value and true when section and key exist; empty and false otherwise
  // (a missing section is not made).
  std::pair<std::string, bool> lookup(const std::string& section_name, const std::string& key) const;
  bool has_key(const std::string& section_name, const std::string& key) const { return lookup(section_name, key).second; }

  std::string get_string(const std::string& section_name, const std::string& key, const std::string& def) const;
  // "#" and up to eight hexadecimal digits, red in the lowest byte, alpha in the highest.
  gui_color get_color(const std::string& section_name, const std::string& key, const gui_color& def) const;
  // Four comma-separated integers: x, y, width, height.
  gui_rect get_rect(const std::string& section_name, const std::string& key, const gui_rect& def) const;
  // Two comma-separated integers: width, height.
  gui_size get_size(const std::string& section_name, const std::string& key, const gui_size& def) const;

  // The pieces between commas, each trimmed.
  static std::vector<std::string> split(const std::string& text);
  // Without leading and trailing white space.
  static std::string trim(const std::string& text);

 private:
  sections m_sections;
};
