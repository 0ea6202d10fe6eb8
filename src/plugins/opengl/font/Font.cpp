/*
 * Builds a font's glyphs in two stages. The FreeType form opens a face, renders each requested
 * character to an image and records its metrics, an index by code point and an image list; RFFont
 * then resolves that list to an atlas and takes each glyph's page and area from it. The stages are
 * joined by position alone: glyph i, image i and atlas item i must describe the same character.
 * Func_AddCharacters extends the font's character list, expires both forms and resolves RFFont
 * again.
 */
#include "plugins/opengl/font/Font.h"

#include <cstring>
#include <memory>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"
#include "model/system/SystemInfo.h"
#include "platform/gdi/GlyphFace.h"
#include "platform/sys/Utf8.h"
#include "plugins/gui/image/CreateImage.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/gui/image/RFImageAtlas.h"
#include "plugins/gui/image/RFImageList.h"
#include "plugins/opengl/font/FontLookup.h"
#include "plugins/root/resource/InternalFormat.h"
#include "plugins/root/resource/ResolveResource.h"
#include "toolkit/Image.h"

namespace OpenGL {

TAV_DEFINE_MEMBERS(FreeTypeFontGlyph, OPENGL_FREETYPE_FONT_GLYPH_MEMBERS)
TAV_DEFINE_SERIALIZE_FIELDS(FreeTypeFontGlyph, OPENGL_FREETYPE_FONT_GLYPH_MEMBERS)
TAV_DEFINE_MEMBERS(FontGlyph, OPENGL_FONT_GLYPH_MEMBERS)
TAV_DEFINE_SERIALIZE_FIELDS(FontGlyph, OPENGL_FONT_GLYPH_MEMBERS)
TAV_DEFINE_MEMBERS(RFFreeTypeFont, OPENGL_RF_FREETYPE_FONT_MEMBERS)
TAV_DEFINE_OBJECT_SCHEME(RFFreeTypeFont, Root::ResourceFormat, OPENGL_RF_FREETYPE_FONT_MEMBERS)
TAV_DEFINE_MEMBERS(RFFont, OPENGL_RF_FONT_MEMBERS)
TAV_DEFINE_OBJECT_SCHEME(RFFont, Root::ResourceFormat, OPENGL_RF_FONT_MEMBERS)

namespace {

constexpr int32_t kFontDefaultLast = 126;  // the characters 1 to 126 stand for an empty Characters

// A null format, or a type whose weak pointer no longer locks, matches nothing.
bool FontFormatIs(const TAV::StrongPtr<Root::APINode>& format, const TAV::WeakPtr<Root::APINode>& type) {
  const TAV::StrongPtr<Root::APINode> node = type.lock();
  return format && node && format->Func_IsA(node);
}

// Null when the format's resource is gone or is not a font; callers must check.
TAV::StrongPtr<Root::Font> FontOfFormat(const Root::ResourceFormat& format) {
  return TAV::DynamicCast<Root::Font>(format.m_Resource.lock());
}

// The file of a font without a stored file, with the fixed bitmap fonts of
// three families; "" for none.
String FontSystemPath(const Root::FontParameters& parameters) {
  String path = SystemFontFile(parameters.m_Family, parameters.m_Italics);
  if (!path.empty()) return path;
  // Reached only when the installed-font lookup finds nothing. The family must match exactly, and
  // italics play no part here.
  static constexpr const char* kBitmapFonts[][2] = {
      {"System", "/vgasys.fon"}, {"Terminal", "/vgaoem.fon"}, {"Fixedsys", "/vgafix.fon"}};
  for (const auto& [family, file] : kBitmapFonts) {
    if (parameters.m_Family == family) return SystemFontsFolder() + file;
  }
  return {};
}

// The largest strike not above the height (the first of equal ones); the
// smallest when all are above it; 0 for none.
int FontStrikeFor(const std::vector<int>& strikes, int height) {
  // With strikes 12, 16 and 20, height 18 gives 16, while height 10 leaves best at 0 and gives the
  // smallest, 12.
  int best = 0;
  int smallest = 0;
  for (int strike : strikes) {
    if (strike <= height && strike > best) best = strike;
    if (smallest == 0 || strike < smallest) smallest = strike;
  }
  return best > 0 ? best : smallest;
}

// An image of the bitmap's size whose alpha is the coverage, white otherwise.
TAV::StrongPtr<Root::Image> FontGlyphImage(const platform::gdi::GlyphBitmap& bitmap) {
  // Alpha starts at 0, so a glyph without a bitmap buffer, such as a blank, comes back as a fully
  // transparent image.
  TAV::StrongPtr<Root::Image> image =
      GUI::Func_CreateImage(bitmap.width, bitmap.rows, Root::Color(255, 255, 255, 0), true);
  TAV::StrongPtr<GUI::RFImage> form = TAV::DynamicCast<GUI::RFImage>(image->Get_RFImage().lock());
  gui_image* raster = form ? form->GetImage() : nullptr;
  uint8_t* pixels = raster ? raster->get_data() : nullptr;
  if (!pixels || !bitmap.buffer) return image;
  for (int y = 0; y < bitmap.rows; ++y) {
    // Source rows are pitch bytes apart, which can differ from the width; the signed cast keeps a
    // negative pitch valid. Target rows are packed at 4 bytes per pixel.
    const uint8_t* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
    uint8_t* target = pixels + static_cast<size_t>(y) * bitmap.width * 4;
    for (int x = 0; x < bitmap.width; ++x) {
      // Mono bitmaps hold 8 pixels per byte, leftmost in the highest bit: x = 10 reads byte 1
      // shifted right by 5. Other bitmaps hold one coverage byte per pixel.
      target[x * 4 + 3] = bitmap.mono ? ((row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0) : row[x];
    }
  }
  return image;
}

const FreeTypeFontGlyph kFontEmptyGlyph{};

}  // namespace

String RFFreeTypeFont::Func_FileFilters() { return "TrueType/OpenType Font Files (*.ttf;*.otf)|*.ttf;*.otf|"; }

bool RFFreeTypeFont::Func_CanImport(const TAV::StrongPtr<Root::APINode>& format) {
  if (!FontOfFormat(*this)) return false;
  return FontFormatIs(format, Root::RFFilenames::sType) || FontFormatIs(format, Root::RFNull::sType);
}

int RFFreeTypeFont::Func_Import(TAV::StrongPtr<Root::ResourceFormat> source) {
  TAV::StrongPtr<Root::Font> font = FontOfFormat(*this);
  if (!font || !source) return 0;
  const Root::FontParameters& parameters = font->m_Parameters;
  String path;
  if (auto* files = dynamic_cast<Root::RFFilenames*>(source.Ptr())) {
    if (files->m_Files.size() != 1) return 0;
    path = files->m_Files[0].Get_AbsolutePath();
  } else {
    path = FontSystemPath(parameters);
    if (path.empty()) TAV::Log(0, TAV::Level::Warning, "Could not locate file for font: " + parameters.m_Family);
  }
  std::unique_ptr<platform::gdi::GlyphFace> face;
  if (!path.empty()) {
    face = platform::gdi::GlyphFace::Open(path);
    if (!face) TAV::Log(0, TAV::Level::Warning, "Could not load font file: " + path);
  }
  // A path that was not found and a file that did not open both leave face null, so both end here.
  // The old glyphs are still untouched if this fails too.
  if (!face) face = platform::gdi::GlyphFace::Open(SystemFontFile("Verdana", parameters.m_Italics));
  if (!face) return 0;
  face->SelectUnicode();
  const int size = font->Get_SizeDpi();
  // A face with fixed strikes may refuse the height; it then gets one of the sizes it has.
  if (face->SetPixelHeight(size) == platform::gdi::GlyphFace::kInvalidPixelSize) {
    face->SetPixelHeight(FontStrikeFor(face->StrikeHeights(), size));
  }
  // Face sizes are in 64ths of a pixel: 1216 is 19 pixels before the DPI scale is taken out. The
  // cast drops any fraction.
  font->m_LineHeight = static_cast<int32_t>(Root::SystemInfo::Func_UnscaleDpi(face->SizeHeight() / 64.f));
  const bool outline = parameters.m_Outline > 0;
  m_Glyphs.clear();
  m_GlyphIndex.clear();
  std::vector<char32_t> codes;
  if (font->m_Characters.empty()) {
    for (char32_t c = 1; c <= kFontDefaultLast; ++c) codes.push_back(c);
  } else {
    const String& text = font->m_Characters;
    // Each decode returns the bytes it consumed, so the loop steps by character, not by byte.
    for (size_t at = 0; at < text.size();) {
      char32_t code = 0;
      at += platform::sys::DecodeUtf8(text, at, &code);
      codes.push_back(code);
    }
  }
  std::vector<TAV::StrongPtr<Root::Image>> images;
  for (char32_t code : codes) {
    platform::gdi::GlyphMetrics metrics;
    // A character that fails to load gets no glyph, image or index entry, so positions follow the
    // loaded characters: if B fails in "ABC", C is glyph 1.
    if (!face->Load(code, outline, &metrics)) continue;
    if (face->IsOutline()) {
      if (parameters.m_Bold) face->EmboldenOutline(64);
      // The face goes with the platform object; the glyph went with the failed stroke.
      if (outline && !face->Stroke(static_cast<long>(static_cast<int32_t>(parameters.m_Outline) * 64))) return 0;
    }
    // Read before Render, which turns an outline into a bitmap; asking afterwards would embolden
    // an outline glyph a second time.
    const bool wasOutline = face->IsOutline();
    face->Render();
    if (!wasOutline && parameters.m_Bold) face->EmboldenBitmap(64, 64);
    FreeTypeFontGlyph glyph;
    glyph.m_Character = static_cast<int32_t>(code);
    // The top is measured down from the line's top: ascender 1216 and bearing 896 give 320 / 64 =
    // 5 pixels.
    glyph.m_PaintArea = Root::Rect(metrics.bearingX / 64.f, (metrics.ascender - metrics.bearingY) / 64.f,
                                   metrics.width / 64.f, metrics.height / 64.f);
    glyph.m_Advance = metrics.advance / 64.f;
    // Taken before the push, the size is the new glyph's position. If a character is listed twice,
    // the index keeps the later glyph.
    m_GlyphIndex[glyph.m_Character] = static_cast<int32_t>(m_Glyphs.size());
    m_Glyphs.push_back(glyph);
    // The coverage is copied into the image here, so this must come before Release.
    images.push_back(FontGlyphImage(face->Bitmap()));
    face->Release();
  }
  TAV::StrongPtr<Root::ImageList> list = Root::ImageList::Func__New();
  list->m_Name = "GlyphImages";
  list->m_ParentResource = font;
  list->m_Padding = 1;
  TAV::StrongPtr<GUI::RFImageList> listForm = GUI::RFImageList::Func__New();
  list->Func__Add_Formats(listForm);
  listForm->m_Images.resize(images.size());
  for (size_t i = 0; i < images.size(); ++i) listForm->m_Images[i] = images[i];
  m_GlyphImages = list;
  return 1;
}

int32_t RFFreeTypeFont::GlyphIndexOf(int32_t code) const {
  const auto found = m_GlyphIndex.find(code);
  return found == m_GlyphIndex.end() ? -1 : found->second;
}

// The pointer leads into m_Glyphs, which the next import clears; do not hold it across a rebuild.
const FreeTypeFontGlyph* RFFreeTypeFont::FindGlyph(int32_t code) const {
  const int32_t index = GlyphIndexOf(code);
  if (index < 0) return nullptr;
  return index < m_Glyphs.size() ? &m_Glyphs[index] : &kFontEmptyGlyph;
}

bool RFFont::Func_CanImport(const TAV::StrongPtr<Root::APINode>& format) {
  return FontFormatIs(format, RFFreeTypeFont::sType);
}

int RFFont::Func_Import(TAV::StrongPtr<Root::ResourceFormat> source) {
  auto* freeType = dynamic_cast<RFFreeTypeFont*>(source.Ptr());
  if (!freeType) return 0;
  const int32_t count = static_cast<int32_t>(freeType->m_Glyphs.size());
  TAV::StrongPtr<GUI::RFImageAtlas> atlas;
  if (freeType->m_GlyphImages) {
    atlas = TAV::DynamicCast<GUI::RFImageAtlas>(
        TAV::ResolveResourceFormat(GUI::RFImageAtlas::sType.lock(), freeType->m_GlyphImages, true));
  }
  // A font without glyphs may lack an atlas: with count 0 the loop below stops before it reads the
  // null pointer.
  if (count > 0 && !atlas) {
    TAV::Log(0, TAV::Level::Error, "Unexpected null pointer of type: GUI.RFImageAtlas");
    return 0;
  }
  m_Glyphs.clear();
  m_Glyphs.resize(count);
  // Glyphs past the atlas's items keep their default, with no canvas and a default area.
  for (int32_t i = 0; i < count && i < atlas->m_Items.size(); ++i) {
    const GUI::ImageAtlasItem& item = atlas->m_Items[i];
    if (item.m_Sections.empty()) continue;
    const GUI::ImageAtlasItemSection& section = item.m_Sections[0];
    // An index outside the canvases leaves the page null, though the area is still set.
    if (section.m_CanvasIndex >= 0 && section.m_CanvasIndex < atlas->m_Canvases.size()) {
      m_Glyphs[i].m_Canvas = atlas->m_Canvases[section.m_CanvasIndex];
    }
    m_Glyphs[i].m_TextureArea = section.m_TextureRect;
  }
  return 1;
}

void RFFont::Func_AddCharacters(const String& text) {
  TAV::StrongPtr<Root::Font> font = FontOfFormat(*this);
  TAV::StrongPtr<RFFreeTypeFont> freeType;
  if (font) {
    freeType = TAV::DynamicCast<RFFreeTypeFont>(TAV::ResolveResourceFormat(RFFreeTypeFont::sType.lock(), font, true));
  }
  if (!freeType) {
    TAV::Log(0, TAV::Level::Warning,
             "Font has no FreeType glyphs: " + (font ? font->m_Parameters.m_Family : String()));
    return;
  }
  String& characters = font->m_Characters;
  bool appended = false;
  for (size_t at = 0; at < text.size();) {
    char32_t code = 0;
    const size_t length = platform::sys::DecodeUtf8(text, at, &code);
    const String bytes = text.substr(at, length);
    at += length;
    if (freeType->FindGlyph(static_cast<int32_t>(code))) continue;
    // An empty list stands for 1 to 126, so those are written out first; otherwise adding one
    // character would drop all the defaults.
    if (characters.empty()) {
      for (uint32_t c = 1; c <= kFontDefaultLast; ++c) platform::sys::AppendUtf8(characters, c);
    }
    // A character listed already never gets a glyph: listing it again would
    // only grow the list on every call.
    String listed;
    platform::sys::AppendUtf8(listed, code);
    // This also stops a new character that occurs twice in the text, since the glyph index does
    // not change during the loop. In valid UTF-8 a match cannot begin inside another character.
    if (characters.find(listed) != String::npos) continue;
    characters += listed;
    appended = true;
  }
  if (!appended) return;
  // Both forms are expired before the resolve, because RFFont is built from the FreeType glyphs
  // and new areas need newly rendered images.
  m_Status = Root::Enum_ResourceFormatStatus::E_Expired;
  Func_Terminate();
  freeType->m_Status = Root::Enum_ResourceFormatStatus::E_Expired;
  TAV::ResolveResourceFormat(RFFont::sType.lock(), font, true);
}

}  // namespace OpenGL
