// The binding source of the font classes: the glyph records' member tables,
// and the two font formats' with the format operations and their arrays.
#include "bind/LuaFamilies.h"
#include "plugins/opengl/font/Font.h"
#include "plugins/opengl/registration/Registration.h"
#include "plugins/root/resource/ResourceMemberSet.h"

namespace OpenGL {

std::span<const TAV::BindingEntry> FontBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      TAV_BINDING_ENTRIES(FreeTypeFontGlyph, "OpenGL.FreeTypeFontGlyph", OPENGL_FREETYPE_FONT_GLYPH_MEMBERS)
      ROOT_FORMAT_CLASS_AT(RFFreeTypeFont, "OpenGL.RFFreeTypeFont")
      TAV_BINDING_ENTRIES(RFFreeTypeFont, "OpenGL.RFFreeTypeFont", OPENGL_RF_FREETYPE_FONT_MEMBERS)
      TAV_LENT_ARRAY_BINDING_ENTRIES(RFFreeTypeFont, "OpenGL.RFFreeTypeFont", OPENGL_RF_FREETYPE_FONT_MEMBERS)
      TAV_BINDING_ENTRIES(FontGlyph, "OpenGL.FontGlyph", OPENGL_FONT_GLYPH_MEMBERS)
      ROOT_FORMAT_CLASS_AT(RFFont, "OpenGL.RFFont")
      TAV_BINDING_ENTRIES(RFFont, "OpenGL.RFFont", OPENGL_RF_FONT_MEMBERS)
      TAV_LENT_ARRAY_BINDING_ENTRIES(RFFont, "OpenGL.RFFont", OPENGL_RF_FONT_MEMBERS)
      // clang-format on
  });
  return kEntries;
}

}  // namespace OpenGL
