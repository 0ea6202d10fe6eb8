#pragma once
// FreeType faces for code that renders glyphs itself (the OpenGL plug-in's
// font atlas): one face of a font file on a library of its own, its size and
// fixed strikes, one loaded glyph at a time with its metrics, emboldened,
// stroked and rendered to a coverage bitmap. And the installed fonts as
// fontconfig lists them. FreeType and fontconfig stay behind this header.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::gdi {

// An installed font: its name as the system's font list writes it (the
// family, then " " and the style unless it names the plain face (Regular,
// Book, Normal, Roman, Standard), then " (TrueType)"
// or " (OpenType)" for those formats) and its file's absolute path.
struct InstalledFont {
  std::string name;
  std::string file;
};
// Every font of the current font configuration, in its order.
std::vector<InstalledFont> InstalledFonts();
// The first font folder of the current configuration, without trailing
// separator; "" for none.
std::string FontsFolder();

// A loaded glyph's metrics before any change, in 26.6 units, and the size's
// ascender.
struct GlyphMetrics {
  long bearingX = 0;
  long bearingY = 0;
  long width = 0;
  long height = 0;
  long advance = 0;
  long ascender = 0;
};

// A rendered glyph's bitmap: rows of `pitch` bytes (negative: bottom-up),
// 8-bit coverage or 1 bit a pixel, most significant bit first.
struct GlyphBitmap {
  int width = 0;
  int rows = 0;
  int pitch = 0;
  bool mono = false;
  const std::uint8_t* buffer = nullptr;
};

class GlyphFace {
 public:
  // Face 0 of the file on a library of its own; none when the file does
  // not open as a face (or the library cannot start).
  static std::unique_ptr<GlyphFace> Open(const std::string& path);
  ~GlyphFace();
  GlyphFace(const GlyphFace&) = delete;
  GlyphFace& operator=(const GlyphFace&) = delete;

  // Selects the Unicode character map; false when the face has none.
  bool SelectUnicode();
  // Sets the pixel height (width following it); FreeType's error code, 0
  // on success, kInvalidPixelSize for a bitmap face without that strike.
  static constexpr int kInvalidPixelSize = 0x17;
  int SetPixelHeight(int height);
  // The heights of the face's fixed strikes, in the face's order.
  std::vector<int> StrikeHeights() const;
  // The size's line height, 26.6.
  long SizeHeight() const;

  // Loads the character (auto-hinted; without bitmaps when asked) and takes
  // its glyph, releasing the one held before; false when either step fails.
  bool Load(char32_t code, bool noBitmap, GlyphMetrics* metrics);
  // Whether the held glyph is an outline.
  bool IsOutline() const;
  // Emboldens the held outline by the strength (26.6).
  void EmboldenOutline(long strength);
  // Replaces the held outline by its stroke of the radius (26.6; round caps
  // and joins); false when no stroker can be made (the glyph is released).
  bool Stroke(long radius);
  // Renders the held glyph into an 8-bit coverage bitmap.
  bool Render();
  // Emboldens the rendered bitmap.
  void EmboldenBitmap(long x, long y);
  // The rendered bitmap; an empty one before Render.
  GlyphBitmap Bitmap() const;
  // Releases the held glyph.
  void Release();

  // Test hook: the next stroker cannot be made.
  static void FailNextStrokerForTest();

 private:
  struct State;
  explicit GlyphFace(std::unique_ptr<State> state);
  std::unique_ptr<State> mState;
};

}  // namespace platform::gdi
