// Fonts: the lookup through fontconfig, the faces through cairo's FreeType
// backend (full hinting, hinted whole-pixel metrics) and HarfBuzz, the
// fallback faces of characters a face lacks, the system fonts and the family
// list.
#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <tuple>

#include "platform/gdi/FontData.h"
#include "platform/sys/LeakChecks.h"
#include "platform/ui/SystemValues.h"

namespace platform::gdi {

namespace detail {

namespace {

// MakeFontObject accepts heights up to and including this one, so 2048 is made and 2049 is
// refused.
constexpr int kLargestHeight = 2048;

// The family preference as fontconfig's generic family name, in FontFamily's order.
const char* GenericName(FontFamily family) {
  // The entries must stay in step with the enumerators. A null entry, or a value past the end of
  // the table, makes Match add no generic family at all.
  static constexpr const char* kNames[] = {nullptr, "serif", "sans-serif", "monospace"};
  const auto index = static_cast<std::size_t>(family);
  return index < std::size(kNames) ? kNames[index] : nullptr;
}

// Only the pointer type changes and nothing is copied, so the text must outlive the call it is
// passed to.
const FcChar8* Text(const char* text) { return reinterpret_cast<const FcChar8*>(text); }

// Reads the first value only. The pointer fontconfig returns belongs to the pattern, so the text
// is copied and may be used after the pattern is destroyed. A missing value gives an empty string.
std::string StringOf(FcPattern* pattern, const char* object) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value) return {};
  return reinterpret_cast<const char*>(value);
}

// The matched face with this layer's rendering settings in place of whatever
// the configuration chose, so every machine renders alike. With a character,
// the best face that has it (fontconfig weighs coverage above the family),
// a colour face first when asked.
FcPattern* Match(const FontDescription& description, int height, const char32_t* character = nullptr,
                 bool colour = false) {
  // The caller owns the returned pattern and must destroy it. The order in which families are
  // added is their order of preference: the requested face, then the generic family, then the
  // default face.
  FcPattern* pattern = FcPatternCreate();
  // The system's usual face name stands for the default face explicitly.
  const std::string face = description.face == "Verdana" ? std::string(kDefaultFace) : description.face;
  if (!face.empty()) FcPatternAddString(pattern, FC_FAMILY, Text(face.c_str()));
  if (const char* generic = GenericName(description.family)) FcPatternAddString(pattern, FC_FAMILY, Text(generic));
  FcPatternAddString(pattern, FC_FAMILY, Text(kDefaultFace));
  // The description's weight is on the OpenType scale and fontconfig has its own, hence the
  // conversion. The clamp comes first, so 0 is matched as 1 and 1200 as 1000.
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(description.weight, 1, 1000)));
  FcPatternAddInteger(pattern, FC_SLANT, description.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
  FcPatternAddDouble(pattern, FC_PIXEL_SIZE, height);
  if (character) {
    FcCharSet* set = FcCharSetCreate();
    FcCharSetAddChar(set, *character);
    FcPatternAddCharSet(pattern, FC_CHARSET, set);
    // The pattern keeps its own hold on the set, so this drops only the local reference.
    FcCharSetDestroy(set);
  }
  if (colour) FcPatternAddBool(pattern, FC_COLOR, FcTrue);
  // Both substitutions have to run before FcFontMatch, which expects a pattern with the
  // configuration's rules and the defaults already applied.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return nullptr;
  // Adding to a pattern appends, and readers take the first value, so the old values must be
  // deleted before ours are added. The LCD filter is removed and not set again.
  for (const char* object : {FC_HINTING, FC_HINT_STYLE, FC_ANTIALIAS, FC_AUTOHINT, FC_RGBA, FC_LCD_FILTER}) {
    FcPatternDel(match, object);
  }
  FcPatternAddBool(match, FC_HINTING, FcTrue);
  FcPatternAddInteger(match, FC_HINT_STYLE, FC_HINT_FULL);
  FcPatternAddBool(match, FC_ANTIALIAS, description.antialiased ? FcTrue : FcFalse);
  FcPatternAddBool(match, FC_AUTOHINT, FcFalse);
  FcPatternAddInteger(match, FC_RGBA, FC_RGBA_NONE);
  return match;
}

// Makes the face at height pixels to the em. The device matrix is the identity, so extents
// measured through the font come out in pixels. The caller owns the result.
cairo_scaled_font_t* ScaledFont(FcPattern* match, const FontDescription& description, int height) {
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
  if (!face) return nullptr;
  cairo_matrix_t size;
  cairo_matrix_t device;
  cairo_matrix_init_scale(&size, height, height);
  cairo_matrix_init_identity(&device);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_antialias(options, description.antialiased ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &size, &device, options);
  cairo_font_options_destroy(options);
  cairo_font_face_destroy(face);
  // cairo reports failure through an error object and not a null pointer, so the status must be
  // read, and the error object is destroyed like a real font.
  if (cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) {
    cairo_scaled_font_destroy(scaled);
    return nullptr;
  }
  return scaled;
}

// The underline's and strike-out's places from the face's own tables.
void ReadLinePlaces(FontData& font, int height) {
  // Each successful lock needs the unlock at the end. Without a face, or with an em of zero units,
  // the defaults in FontData stay.
  FT_Face face = cairo_ft_scaled_font_lock_face(font.scaled);
  if (!face) return;
  if (face->units_per_EM > 0) {
    const double scale = double(height) / face->units_per_EM;
    // Font units grow upwards and ours downwards, hence the negated position, which FreeType gives
    // for the middle of the line. With 2048 units to the em and height 32 the scale is 1/64:
    // thickness 128 gives 2 pixels, and position -256 gives a top of 4 - 2 / 2 = 3.
    font.underlineThickness = std::max(1, static_cast<int>(std::lround(face->underline_thickness * scale)));
    font.underlineTop =
        static_cast<int>(std::lround(-face->underline_position * scale - font.underlineThickness / 2.0));
    font.strikeThickness = font.underlineThickness;
    font.strikeTop = -static_cast<int>(std::lround(height * 0.3));
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
      font.strikeThickness = std::max(1, static_cast<int>(std::lround(os2->yStrikeoutSize * scale)));
      font.strikeTop = -static_cast<int>(std::lround(os2->yStrikeoutPosition * scale));
    }
  }
  cairo_ft_scaled_font_unlock_face(font.scaled);
}

// The font of a matched pattern; none when cairo cannot make it.
std::unique_ptr<FontData> MakeFontData(const FontDescription& description, FcPattern* match, int height) {
  // Numbering starts at 1, so 0 remains the mark of a FontData that was not made here. A failed
  // attempt uses up a number too.
  static std::uint64_t serials = 0;
  auto font = std::make_unique<FontData>();
  font->serial = ++serials;
  font->description = description;
  font->pixelHeight = height;
  font->match.family = StringOf(match, FC_FAMILY);
  font->match.style = StringOf(match, FC_STYLE);
  font->match.file = StringOf(match, FC_FILE);
  // When the pattern has no index the call leaves faceIndex at 0, the first face of the file.
  FcPatternGetInteger(match, FC_INDEX, 0, &font->faceIndex);
  font->scaled = ScaledFont(match, description, height);
  // ScaledFont has to succeed before the extents and line places are read from it. The pattern
  // still belongs to the caller on either return.
  if (!font->scaled) return nullptr;
  cairo_font_extents_t extents;
  cairo_scaled_font_extents(font->scaled, &extents);
  font->match.ascent = static_cast<int>(std::lround(extents.ascent));
  font->match.descent = static_cast<int>(std::lround(extents.descent));
  ReadLinePlaces(*font, height);
  return font;
}

// The fallback fonts made so far, shared by every font that falls back to
// them and kept for the process (a handful: one per face, size and style).
const FontData* FallbackFont(const FontData& base, char32_t code, bool colour) {
  const FontDescription& d = base.description;
  FcPattern* match = Match(d, base.pixelHeight, &code, colour);
  if (!match) return nullptr;
  FcCharSet* set = nullptr;
  FcBool isColour = FcFalse;
  FcPatternGetBool(match, FC_COLOR, 0, &isColour);
  // FcFontMatch returns the nearest font even when none has the character, so coverage, and colour
  // when asked for, must be confirmed on the result.
  const bool has = FcPatternGetCharSet(match, FC_CHARSET, 0, &set) == FcResultMatch && FcCharSetHasChar(set, code) &&
                   (!colour || isColour);
  const std::string file = StringOf(match, FC_FILE);
  int index = 0;
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  // Getting the base's own face back is no fallback. Null tells FontFor to try the next choice or
  // stay with the base font.
  if (!has || (file == base.match.file && index == base.faceIndex)) {
    FcPatternDestroy(match);
    return nullptr;
  }
  using Key = std::tuple<std::string, int, int, int, bool, bool>;
  // The key describes the face found and not the character, so characters that lead to the same
  // face share one font. Entries are never removed, which keeps the raw pointers in each font's
  // mFallbacks valid.
  static std::map<Key, std::unique_ptr<FontData>> fonts;
  const Key key{file, index, base.pixelHeight, d.weight, d.italic, d.antialiased};
  auto found = fonts.find(key);
  if (found == fonts.end()) {
    FontDescription plain = d;
    plain.underline = plain.strikeOut = false;  // the base font draws the lines
    // A font that cannot be made is stored as null, so later characters with the same key do not
    // try again.
    found = fonts.emplace(key, MakeFontData(plain, match, base.pixelHeight)).first;
  }
  FcPatternDestroy(match);
  return found->second.get();
}

}  // namespace

// The fonts in mFallbacks are not released here, because the map in FallbackFont owns them.
FontData::~FontData() {
  if (scaled) cairo_scaled_font_destroy(scaled);
  if (mShaper) hb_font_destroy(mShaper);
}

int FontData::AdvanceOfGlyph(unsigned long index) const {
  auto found = mAdvances.find(index);
  if (found != mAdvances.end()) return found->second;
  cairo_glyph_t one{index, 0, 0};
  cairo_text_extents_t extents;
  cairo_scaled_font_glyph_extents(scaled, &one, 1, &extents);
  // Metric hinting makes the advance a whole number already; rounding turns the double into an int
  // without losing a pixel to truncation.
  const int advance = static_cast<int>(std::lround(extents.x_advance));
  mAdvances.emplace(index, advance);
  return advance;
}

namespace {
// Pictographs show as emoji by default: from a colour face when there is one.
bool PrefersColour(char32_t code) { return code >= 0x1F000 && code <= 0x1FAFF; }
}  // namespace

const FontData& FontData::FontFor(char32_t code) const {
  const bool colour = PrefersColour(code);
  // A pictograph skips this shortcut even when the face has it, so that a colour face is tried
  // first. An ordinary letter the face has returns here without touching the fallback cache.
  if (IsControl(code) || (!colour && GlyphOf(code).index != 0)) return *this;
  auto found = mFallbacks.find(code);
  if (found == mFallbacks.end()) {
    // For 0x1F600 a colour face is tried first, then this font if it has the glyph, and only then
    // a fallback without the colour requirement.
    const FontData* fallback = colour ? FallbackFont(*this, code, true) : nullptr;
    if (!fallback && GlyphOf(code).index == 0) fallback = FallbackFont(*this, code, false);
    // Null is cached as well, so a fruitless fontconfig search runs once for each character and
    // font.
    found = mFallbacks.emplace(code, fallback).first;
  }
  return found->second ? *found->second : *this;
}

hb_font_t* FontData::Shaper() const {
  if (mShaperTried) return mShaper;
  // Set before the attempt, so a file that cannot be read is not opened again and later calls
  // return null at once.
  mShaperTried = true;
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(match.file.c_str());
  if (!blob) return nullptr;
  hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(faceIndex));
  // The face holds its own reference to the blob, and the font to the face. Dropping the local
  // references leaves mShaper as the one owner to release.
  hb_blob_destroy(blob);
  mShaper = hb_font_create(face);
  hb_face_destroy(face);
  // At 20 pixels the em is 1280 units, so shaped positions are divided by 64 to get pixels.
  hb_font_set_scale(mShaper, pixelHeight * 64, pixelHeight * 64);
  return mShaper;
}

Glyph FontData::GlyphOf(char32_t code) const {
  const bool latin = code < mLatin.size();
  if (latin && mLatinKnown[code]) return mLatin[code];
  // A low code point not yet known goes straight to the lookup, since the map holds only codes
  // from 0x300 up.
  auto found = latin ? mGlyphs.end() : mGlyphs.find(code);
  if (found != mGlyphs.end()) return found->second;
  Glyph glyph;
  if (!IsControl(code)) {
    if (FT_Face face = cairo_ft_scaled_font_lock_face(scaled)) {
      glyph.index = FT_Get_Char_Index(face, code);
      // The face is unlocked before AdvanceOfGlyph, because cairo may need to lock the same face
      // to measure it.
      cairo_ft_scaled_font_unlock_face(scaled);
    }
    // A character the face lacks keeps index 0 and gets the advance of glyph 0, while a control
    // character keeps an advance of 0.
    glyph.advance = AdvanceOfGlyph(glyph.index);
  }
  if (latin) {
    mLatin[code] = glyph;
    mLatinKnown[code] = true;
  } else {
    mGlyphs.emplace(code, glyph);
  }
  return glyph;
}

ObjectPtr MakeFontObject(const FontDescription& description) {
  // Only a height of 0 means the system size; a negative height is refused below. The description
  // is stored as given, so it still says 0 while pixelHeight holds the size used.
  const int height = description.height == 0 ? ui::ScaleForDpi(kSystemFontHeight) : description.height;
  if (height < 0 || height > kLargestHeight) return nullptr;
  FcPattern* match = Match(description, height);
  if (!match) return nullptr;
  std::shared_ptr<FontData> font = MakeFontData(description, match, height);
  FcPatternDestroy(match);
  if (!font) return nullptr;
  auto object = std::make_shared<Object>();
  object->kind = ObjectKind::Font;
  object->font = std::move(font);
  return object;
}

// Matches a font on first use. The description is taken out before the attempt, so it is made at
// most once, and a failure leaves font.font as it was. The reference points into the object and
// lasts no longer than it does.
const std::shared_ptr<const FontData>& FaceOf(Object& font) {
  if (font.unmatched) {
    const FontDescription description = std::move(*font.unmatched);
    font.unmatched.reset();
    sys::UseLeakSuppressions();  // fontconfig's own blocks
    if (ObjectPtr made = MakeFontObject(description)) font.font = made->font;
  }
  return font.font;
}

std::shared_ptr<const FontData> FontOf(DeviceContext* context) {
  // FaceOf must run before selected->font is read, since it may be what fills it in.
  if (ObjectPtr selected = Selected(context, &ContextState::font); selected && FaceOf(*selected)) return selected->font;
  ObjectPtr stock = FindObject(GetStockObject(StockObject::SystemFont));
  return stock ? FaceOf(*stock) : nullptr;
}

}  // namespace detail

ObjectHandle CreateFont(const FontDescription& description) {
  sys::UseLeakSuppressions();  // fontconfig's own blocks
  detail::ObjectPtr font = detail::MakeFontObject(description);
  return font ? detail::AddObject(std::move(font)) : kNoObject;
}

namespace {
// Null for an unknown handle, for an object of another kind and for a font that cannot be matched,
// so both getters below return false and leave their output untouched. Asking may trigger the
// first match.
std::shared_ptr<const detail::FontData> FontData(ObjectHandle font) {
  detail::ObjectPtr object = detail::FindObject(font);
  return object && object->kind == detail::ObjectKind::Font ? detail::FaceOf(*object) : nullptr;
}
}  // namespace

bool GetFontMatch(ObjectHandle font, FontMatch* match) {
  auto data = FontData(font);
  if (!data || !match) return false;
  *match = data->match;
  return true;
}

bool GetFontDescription(ObjectHandle font, FontDescription* description) {
  auto data = FontData(font);
  if (!data || !description) return false;
  *description = data->description;
  return true;
}

FontDescription SystemFontDescription() {
  FontDescription description;
  description.face = kDefaultFace;
  description.height = ui::ScaleForDpi(kSystemFontHeight);
  return description;
}

NonClientFonts GetNonClientFonts() {
  const FontDescription font = SystemFontDescription();
  return {font, font, font, font, font};
}

std::vector<std::string> FontFamilies() {
  std::vector<std::string> families;
  FcPattern* pattern = FcPatternCreate();
  // The null pointer ends the variable argument list and must stay last.
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, nullptr);
  if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
    for (int i = 0; i < set->nfont; ++i) {
      // One entry is added for each listed font, so a family with several styles or files can
      // appear more than once. The name is copied before the set is destroyed.
      std::string family = detail::StringOf(set->fonts[i], FC_FAMILY);
      if (!family.empty()) families.push_back(std::move(family));
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return families;
}

bool SetFontConfigurationFile(const std::string& path) {
  FcConfig* config = nullptr;
  if (path.empty()) {
    config = FcInitLoadConfigAndFonts();
  } else {
    config = FcConfigCreate();
    // Parsing only reads the configuration; the font list has to be built from it before it can
    // become current. On failure the previous configuration stays in force.
    if (!FcConfigParseAndLoad(config, detail::Text(path.c_str()), FcTrue) || !FcConfigBuildFonts(config)) {
      FcConfigDestroy(config);
      return false;
    }
  }
  if (!config) return false;
  // Later matches and listings use this configuration. Fonts that already have a face keep it, as
  // do the cached fallbacks.
  const bool set = FcConfigSetCurrent(config);
  FcConfigDestroy(config);  // the current configuration keeps its own reference
  return set;
}

}  // namespace platform::gdi
