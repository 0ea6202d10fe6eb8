// FreeType faces for self-rendered glyphs, and the installed-font list.
#include "platform/gdi/GlyphFace.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_BITMAP_H
#include FT_STROKER_H

#include <cstring>

namespace platform::gdi {

namespace {

// Lists the installed fonts through fontconfig and turns single characters into coverage bitmaps
// through FreeType. A face owns its library and at most one glyph, which the steps change in
// place: Load takes it, EmboldenOutline and Stroke work on it while it is an outline, Render makes
// it a bitmap, and EmboldenBitmap and Bitmap then work on that. The size must be set before Load.
// The flag below is shared by the whole process and makes one Stroke fail.
bool gFailNextStroker = false;

// Reads only the first value of the property. The text belongs to the pattern, so it is copied out
// before the font set is destroyed.
std::string FontString(FcPattern* pattern, const char* object) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value) return {};
  return reinterpret_cast<const char*>(value);
}

// The suffix the system's font list gives a format.
const char* FormatSuffix(const std::string& format) {
  if (format == "TrueType") return " (TrueType)";
  if (format == "CFF") return " (OpenType)";
  return "";
}

// Whether the style names a family's plain face, which the list names by the
// family alone.
bool PlainStyle(const std::string& style) {
  static constexpr const char* kPlain[] = {"", "Regular", "Book", "Normal", "Roman", "Standard"};
  for (const char* plain : kPlain) {
    if (style == plain) return true;
  }
  return false;
}

}  // namespace

std::vector<InstalledFont> InstalledFonts() {
  std::vector<InstalledFont> fonts;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_FONTFORMAT, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  // The font set stands on its own, so both query objects can go before the null test and the
  // early return leaks neither.
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  if (!set) return fonts;
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* font = set->fonts[i];
    std::string name = FontString(font, FC_FAMILY);
    std::string file = FontString(font, FC_FILE);
    if (name.empty() || file.empty()) continue;
    const std::string style = FontString(font, FC_STYLE);
    // Family "Foo" with style "Bold" and format "TrueType" becomes "Foo Bold (TrueType)"; with
    // style "Regular" it is "Foo (TrueType)".
    if (!PlainStyle(style)) name += " " + style;
    name += FormatSuffix(FontString(font, FC_FONTFORMAT));
    fonts.push_back({std::move(name), std::move(file)});
  }
  FcFontSetDestroy(set);
  return fonts;
}

std::string FontsFolder() {
  std::string folder;
  FcStrList* dirs = FcConfigGetFontDirs(nullptr);
  if (!dirs) return folder;
  if (FcChar8* first = FcStrListNext(dirs)) folder = reinterpret_cast<const char*>(first);
  // The folder was copied above because the list owns its strings. The trimming below stops at one
  // character, so the root "/" stays.
  FcStrListDone(dirs);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

struct GlyphFace::State {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  FT_Glyph glyph = nullptr;
  // Glyph and face were allocated from the library, so it has to go last. The null tests let Open
  // drop a half-built state.
  ~State() {
    if (glyph) FT_Done_Glyph(glyph);
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

GlyphFace::GlyphFace(std::unique_ptr<State> state) : mState(std::move(state)) {}
GlyphFace::~GlyphFace() = default;

std::unique_ptr<GlyphFace> GlyphFace::Open(const std::string& path) {
  auto state = std::make_unique<State>();
  if (FT_Init_FreeType(&state->library) != 0) return nullptr;
  if (path.empty() || FT_New_Face(state->library, path.c_str(), 0, &state->face) != 0) return nullptr;
  return std::unique_ptr<GlyphFace>(new GlyphFace(std::move(state)));
}

bool GlyphFace::SelectUnicode() { return FT_Select_Charmap(mState->face, FT_ENCODING_UNICODE) == 0; }

int GlyphFace::SetPixelHeight(int height) {
  // Width 0 makes FreeType use the height for both. A negative height becomes 0 first, as the
  // unsigned cast would make it huge.
  return FT_Set_Pixel_Sizes(mState->face, 0, static_cast<FT_UInt>(height < 0 ? 0 : height));
}

std::vector<int> GlyphFace::StrikeHeights() const {
  std::vector<int> heights;
  for (int i = 0; i < mState->face->num_fixed_sizes; ++i) heights.push_back(mState->face->available_sizes[i].height);
  return heights;
}

long GlyphFace::SizeHeight() const { return mState->face->size ? mState->face->size->metrics.height : 0; }

bool GlyphFace::Load(char32_t code, bool noBitmap, GlyphMetrics* metrics) {
  Release();
  const FT_Int32 flags = FT_LOAD_FORCE_AUTOHINT | (noBitmap ? FT_LOAD_NO_BITMAP : 0);
  if (FT_Load_Char(mState->face, code, flags) != 0) return false;
  FT_GlyphSlot slot = mState->face->glyph;
  // Takes a copy out of the face's slot, which the next load overwrites. The metrics below come
  // from the slot, so later emboldening does not alter them.
  if (FT_Get_Glyph(slot, &mState->glyph) != 0) {
    mState->glyph = nullptr;
    return false;
  }
  if (metrics) {
    *metrics = {slot->metrics.horiBearingX, slot->metrics.horiBearingY, slot->metrics.width,
                slot->metrics.height,       slot->metrics.horiAdvance,  mState->face->size->metrics.ascender};
  }
  return true;
}

bool GlyphFace::IsOutline() const { return mState->glyph && mState->glyph->format == FT_GLYPH_FORMAT_OUTLINE; }

void GlyphFace::EmboldenOutline(long strength) {
  if (IsOutline()) FT_Outline_Embolden(&reinterpret_cast<FT_OutlineGlyph>(mState->glyph)->outline, strength);
}

bool GlyphFace::Stroke(long radius) {
  FT_Stroker stroker = nullptr;
  const bool fail = gFailNextStroker;
  gFailNextStroker = false;
  if (fail || FT_Stroker_New(mState->library, &stroker) != 0) {
    // The glyph taken for this character goes with the failed stroke.
    Release();
    return false;
  }
  FT_Stroker_Set(stroker, radius, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
  // The last argument lets FreeType free the old glyph and store the stroked one in the same
  // pointer. A radius of 64 (one pixel) gives a line two pixels thick.
  FT_Glyph_Stroke(&mState->glyph, stroker, 1);
  FT_Stroker_Done(stroker);
  return true;
}

bool GlyphFace::Render() {
  // A glyph loaded from a fixed strike is already a bitmap and passes unchanged, so it may still
  // have 1 bit a pixel.
  return mState->glyph && FT_Glyph_To_Bitmap(&mState->glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0;
}

void GlyphFace::EmboldenBitmap(long x, long y) {
  if (!mState->glyph || mState->glyph->format != FT_GLYPH_FORMAT_BITMAP) return;
  FT_Bitmap_Embolden(mState->library, &reinterpret_cast<FT_BitmapGlyph>(mState->glyph)->bitmap, x, y);
}

GlyphBitmap GlyphFace::Bitmap() const {
  if (!mState->glyph || mState->glyph->format != FT_GLYPH_FORMAT_BITMAP) return {};
  const FT_Bitmap& bitmap = reinterpret_cast<FT_BitmapGlyph>(mState->glyph)->bitmap;
  // The buffer still belongs to the held glyph: Load, Release or EmboldenBitmap can invalidate it.
  return {static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows), bitmap.pitch,
          bitmap.pixel_mode == FT_PIXEL_MODE_MONO, bitmap.buffer};
}

void GlyphFace::Release() {
  if (mState->glyph) FT_Done_Glyph(mState->glyph);
  mState->glyph = nullptr;
}

void GlyphFace::FailNextStrokerForTest() { gFailNextStroker = true; }

}  // namespace platform::gdi
