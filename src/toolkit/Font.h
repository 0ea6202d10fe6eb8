#pragma once
// A font description (face, character height, style bits) with the drawing
// layer's font made from it on demand and kept until the description changes.
#include <cstdint>
#include <string>

#include "platform/gdi/Gdi.h"

namespace gui_font_flag {
inline constexpr std::uint32_t light = 0x1;
inline constexpr std::uint32_t bold = 0x2;
inline constexpr std::uint32_t italic = 0x4;
inline constexpr std::uint32_t underline = 0x8;
inline constexpr std::uint32_t strike_out = 0x10;
inline constexpr std::uint32_t smooth = 0x20;
inline constexpr std::uint32_t serif = 0x20000000;
inline constexpr std::uint32_t sans_serif = 0x40000000;
inline constexpr std::uint32_t monospace = 0x80000000;
}  // namespace gui_font_flag

class gui_font {
 public:
  gui_font(const std::string& face, std::int32_t size, std::uint32_t flags);
  // A system font: 0 message, 1 caption, 2 small caption, 3 menu, 4 status,
  // 5 serif, 6 sans-serif, 7 monospace; any other kind is kind 0.
  explicit gui_font(std::int32_t kind = 0);
  gui_font(const gui_font&) = delete;
  gui_font& operator=(const gui_font&) = delete;
  ~gui_font();

  const std::string& get_face() const { return mFace; }
  std::int32_t get_size() const { return mSize; }
  std::uint32_t get_flags() const { return mFlags; }
  bool is_changed() const { return mChanged; }
  // Every setter marks the font changed, also with an equal value.
  void set_face(const std::string& face);
  void set_size(std::int32_t size);
  void set_flags(std::uint32_t flags);

  // The font for the current description, made anew after a change.
  platform::gdi::ObjectHandle get_handle();
  void release_handle();

 private:
  std::string mFace;
  std::int32_t mSize = 0;
  std::uint32_t mFlags = 0;
  platform::gdi::ObjectHandle mHandle{};
  bool mChanged = false;
};
