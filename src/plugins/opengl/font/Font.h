#pragma once
// The OpenGL forms of a font resource (Root.Font):
// - OpenGL.RFFreeTypeFont renders each character the font needs with
//   FreeType into one alpha-only image per glyph (the images of its
//   "GlyphImages" image list, whose atlas packs them onto pages) and keeps
//   each glyph's paint area and advance, with an index from code point to
//   glyph. It reads the font's file, or, for a font without one, the file of
//   the installed family (font/FontLookup.h), falling back on "Verdana".
// - OpenGL.RFFont is made from it: for each glyph, the atlas page holding
//   its image and its area there, in texture coordinates.
// Glyph i of both describes the same character; AddCharacters appends the
// characters a text lacks to the font's Characters and rebuilds both, so
// earlier glyphs keep their indices. A character FreeType cannot render is
// appended once: it stays in Characters without a glyph.
#include <cstdint>
#include <unordered_map>

#include "base/Array.h"
#include "base/Pointers.h"
#include "base/TypeCallbacks.h"
#include "bind/ObjectFieldRule.h"
#include "model/MemberTable.h"
#include "model/image/Image.h"
#include "model/resource/Resource.h"
#include "model/value/Rect.h"

namespace OpenGL {

// A rendered character: where its image is painted relative to the pen
// (bearing, distance of its top below the line's top, size) and its
// advance, in pixels.
// clang-format off
#define OPENGL_FREETYPE_FONT_GLYPH_MEMBERS(X, C)                                           \
  X(C, FIELD, Character, int32_t, 0, kept, field)                                          \
  X(C, FIELD, PaintArea, Root::Rect, , kept, field)                                        \
  X(C, FIELD, Advance, float, 0.f, kept, field)                                            \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<FreeTypeFontGlyph>>)
// clang-format on

struct FreeTypeFontGlyph : TAV::RecordType<FreeTypeFontGlyph> {
  TAV_DECLARE_MEMBERS(OPENGL_FREETYPE_FONT_GLYPH_MEMBERS)
  TAV_FIELD_EQUALITY(FreeTypeFontGlyph, OPENGL_FREETYPE_FONT_GLYPH_MEMBERS)
  bool operator!=(const FreeTypeFontGlyph& other) const { return !(*this == other); }
  void Serialize(TAV::Serial* serial);
};

// A glyph's place in the atlas: the page (an owned image: stored with it,
// made on reading; copies share it; compared by identity) and its area.
// clang-format off
#define OPENGL_FONT_GLYPH_MEMBERS(X, C)                                                     \
  X(C, FIELD, Canvas, TAV::StrongPtr<Root::Image>, , kept, field)                           \
  X(C, FIELD, TextureArea, Root::Rect, , kept, field)                                       \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<FontGlyph>>)
// clang-format on

struct FontGlyph : TAV::RecordType<FontGlyph> {
  TAV_DECLARE_MEMBERS(OPENGL_FONT_GLYPH_MEMBERS)
  TAV_FIELD_MOVES(FontGlyph, OPENGL_FONT_GLYPH_MEMBERS)
  TAV_FIELD_EQUALITY(FontGlyph, OPENGL_FONT_GLYPH_MEMBERS)
  bool operator!=(const FontGlyph& other) const { return !(*this == other); }
  void Serialize(TAV::Serial* serial);
};

using GlyphIndexMap = std::unordered_map<int32_t, int32_t>;

// The glyphs and the image list are stored (a missing list is made on
// reading); the index is rebuilt by every import. Copies share the list.
// clang-format off
#define OPENGL_RF_FREETYPE_FONT_MEMBERS(X, C)                                              \
  X(C, FIELD, Glyphs, TAV::Array<FreeTypeFontGlyph>, , kept, field)                        \
  X(C, ARRAY, Glyphs, FreeTypeFontGlyph, member, TAV::kUnlinked)                           \
  X(C, FIELD, GlyphImages, TAV::StrongPtr<Root::ImageList>, , kept, field)                 \
  X(C, FIELD, GlyphIndex, GlyphIndexMap, , state, none)                                    \
  X(C, BIND, _New, TAV::Constructor<&RFFreeTypeFont::Func__New>)
// clang-format on

class RFFreeTypeFont : public TAV::ApiObject<RFFreeTypeFont, Root::ResourceFormat> {
 public:
  TAV_DECLARE_MEMBERS(OPENGL_RF_FREETYPE_FONT_MEMBERS)
  TAV_OBJECT_SCHEME(RFFreeTypeFont, Root::ResourceFormat, OPENGL_RF_FREETYPE_FONT_MEMBERS)
  bool operator!=(const RFFreeTypeFont& other) const { return !(*this == other); }
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  String Func_FileFilters() override;
  // From file names or no stored form, for a font resource.
  bool Func_CanImport(const TAV::StrongPtr<Root::APINode>& format) override;
  bool Func_CanExport(const TAV::StrongPtr<Root::APINode>&) override { return false; }
  // Renders the font's characters (1 to 126 while Characters is empty);
  // 1 on success. 0, with the glyphs as they were, for a file list of
  // another count than one or when neither the font's face nor the default
  // face opens; 0 with the glyphs made so far when a stroker cannot be made.
  int Func_Import(TAV::StrongPtr<Root::ResourceFormat> source) override;
  int Func_Export(TAV::StrongPtr<Root::ResourceFormat>) override { return 0; }

  // The glyph of the code point; null for none. An index that the map holds
  // beyond Glyphs answers a shared all-zero record.
  const FreeTypeFontGlyph* FindGlyph(int32_t code) const;
  // The glyph's position in Glyphs; -1 for none.
  int32_t GlyphIndexOf(int32_t code) const;
};

// clang-format off
#define OPENGL_RF_FONT_MEMBERS(X, C)                                                        \
  X(C, FIELD, Glyphs, TAV::Array<FontGlyph>, , kept, field)                                 \
  X(C, ARRAY, Glyphs, FontGlyph, member, TAV::kUnlinked)                                    \
  X(C, BIND, AddCharacters, TAV::Function<&RFFont::Func_AddCharacters>)                     \
  X(C, BIND, _New, TAV::Constructor<&RFFont::Func__New>)
// clang-format on

class RFFont : public TAV::ApiObject<RFFont, Root::ResourceFormat> {
 public:
  TAV_DECLARE_MEMBERS(OPENGL_RF_FONT_MEMBERS)
  TAV_OBJECT_SCHEME(RFFont, Root::ResourceFormat, OPENGL_RF_FONT_MEMBERS)
  bool operator!=(const RFFont& other) const { return !(*this == other); }
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  // From the FreeType form.
  bool Func_CanImport(const TAV::StrongPtr<Root::APINode>& format) override;
  bool Func_CanExport(const TAV::StrongPtr<Root::APINode>&) override { return false; }
  // Each glyph's atlas page and area; 0 for another source.
  int Func_Import(TAV::StrongPtr<Root::ResourceFormat> source) override;
  int Func_Export(TAV::StrongPtr<Root::ResourceFormat>) override { return 0; }

  // Makes sure every character of the UTF-8 text has a glyph: the missing
  // ones are appended to the font's Characters (after 1 to 126 when it was
  // empty), and both forms are rebuilt. Without a FreeType form: "Font has
  // no FreeType glyphs: " + family (Warning), nothing changed.
  void Func_AddCharacters(const String& text);
};

}  // namespace OpenGL
