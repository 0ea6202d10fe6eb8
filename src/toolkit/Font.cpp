/*
 * Keeps a font as face, size and flag bits and makes the drawing layer's font from them when
 * get_handle is first called or after a setter marked a change. The object owns that handle:
 * get_handle deletes the old one before making the next, and the destructor deletes the last.
 */
#include "toolkit/Font.h"

#include "platform/gdi/Text.h"
#include "toolkit/Application.h"

namespace gdi = platform::gdi;

namespace {

void FromDescription(const gdi::FontDescription& d, std::string& face, std::int32_t& size, std::uint32_t& flags) {
  face = d.face;
  size = d.height;
  flags = 0;
  // Weights from 400 to 500 set neither bit: 700 gives bold, 300 gives light, 450 gives none.
  if (d.weight > 500) {
    flags |= gui_font_flag::bold;
  } else if (d.weight < 400) {
    flags |= gui_font_flag::light;
  }
  if (d.italic) flags |= gui_font_flag::italic;
  if (d.underline) flags |= gui_font_flag::underline;
  if (d.strikeOut) flags |= gui_font_flag::strike_out;
  if (d.antialiased) flags |= gui_font_flag::smooth;
}

}  // namespace

gui_font::gui_font(const std::string& face, std::int32_t size, std::uint32_t flags)
    : mFace(face), mSize(size), mFlags(flags) {}

gui_font::gui_font(std::int32_t kind) {
  if (kind < 0 || kind > 7) kind = 0;
  // Kinds 5 to 7 carry only a family flag and a fixed size; the system's fonts are not asked.
  if (kind >= 5) {
    mSize = 11;
    mFlags = kind == 5 ? gui_font_flag::serif : kind == 6 ? gui_font_flag::sans_serif : gui_font_flag::monospace;
    return;
  }
  const gdi::NonClientFonts fonts = gdi::GetNonClientFonts();
  const gdi::FontDescription* const kinds[] = {&fonts.message, &fonts.caption, &fonts.smallCaption, &fonts.menu,
                                               &fonts.status};
  FromDescription(*kinds[kind], mFace, mSize, mFlags);
}

gui_font::~gui_font() { release_handle(); }

void gui_font::set_face(const std::string& face) {
  mFace = face;
  mChanged = true;
}

void gui_font::set_size(std::int32_t size) {
  mSize = size;
  mChanged = true;
}

void gui_font::set_flags(std::uint32_t flags) {
  mFlags = flags;
  mChanged = true;
}

gdi::ObjectHandle gui_font::get_handle() {
  // A handle got earlier stops being valid once a changed description is rebuilt here, so callers
  // must not keep it across a change.
  if (mHandle != gdi::kNoObject && !mChanged) return mHandle;
  release_handle();
  gdi::FontDescription d;
  d.face = mFace;
  d.height = mSize;
  // Bold wins when both weight bits are set.
  d.weight = (mFlags & gui_font_flag::bold)    ? gdi::FontWeight::Bold
             : (mFlags & gui_font_flag::light) ? gdi::FontWeight::Light
                                               : gdi::FontWeight::Normal;
  d.italic = (mFlags & gui_font_flag::italic) != 0;
  d.underline = (mFlags & gui_font_flag::underline) != 0;
  d.strikeOut = (mFlags & gui_font_flag::strike_out) != 0;
  d.antialiased = (mFlags & gui_font_flag::smooth) != 0;
  d.family = (mFlags & gui_font_flag::serif)        ? gdi::FontFamily::Serif
             : (mFlags & gui_font_flag::sans_serif) ? gdi::FontFamily::SansSerif
             : (mFlags & gui_font_flag::monospace)  ? gdi::FontFamily::Monospace
                                                    : gdi::FontFamily::None;
  mHandle = gdi::CreateFont(d);
  mChanged = false;
  return mHandle;
}

void gui_font::release_handle() {
  if (mHandle == gdi::kNoObject) return;
  if (!gdi::DeleteObject(mHandle)) gui_application::report_error("Could not delete font handle.");
  // Forgotten even when deleting failed, so that the destructor does not try again.
  mHandle = gdi::kNoObject;
}
