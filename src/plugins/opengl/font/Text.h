#pragma once
// The namespace's texture creation and text measurement ("OpenGL.CreateTexture",
// "OpenGL.GetTextDimensions"), and the glyph lookup that the measurement and
// the render context's text drawing share.
#include <cstdint>
#include <vector>

#include "base/Pointers.h"
#include "model/MemberTable.h"
#include "model/image/Image.h"
#include "model/value/Color.h"
#include "model/value/Vector.h"
#include "plugins/opengl/enum/OpenGLEnums.h"
#include "plugins/opengl/font/Font.h"
#include "plugins/opengl/font/TextLayout.h"

namespace OpenGL {

// A GL texture of W × H in the format, wrapped in a new image of W × H
// whose texture form has the power-of-two size and the covered area. With
// `clear` the texture starts in the colour (RGB and RGBA only: another
// format is "Invalid format to clear texture." at Error, empty, no GL
// call); without it its texels are undefined. A depth texture (FLOAT)
// clamps to a white border. A size below 0, or one whose pixels would not
// fit 2^30 bytes, is refused ("Invalid image size: ..." at Error), empty.
TAV::StrongPtr<Root::Image> Func_CreateTexture(int32_t width, int32_t height, Enum_Format format, bool clear,
                                               const Root::Color& color);

// The size of the UTF-8 text in the font (none: the default parameters'
// font) laid out with word wrap at the width limit (0: none), advances
// scaled by scale.x, lines of the font's line height scaled to the DPI,
// by scale.y and by the line factor, the pen stepping by the spacing
// factor: (widest line, height of the lines); (0, 0) for no font or no
// glyphs. A font without FreeType form is "Font has no FreeType glyphs: " +
// family at Warning, (0, 0).
Root::Vector2 Func_GetTextDimensions(const String& text, TAV::StrongPtr<Root::Font> font, int32_t width,
                                     const Root::Vector2& scale, float lineScale, float spacing);

// The namespace's two functions on more than GL's state.
// clang-format off
#define OPENGL_TEXT_FUNCTIONS(X, C)                                                                            \
  X(C, BIND, CreateTexture, (ScriptChecked<&Func_CreateTexture, false, TAV::Literal{"{255, 255, 255, 255}"}>)) \
  X(C, BIND, GetTextDimensions, (TAV::Function<&Func_GetTextDimensions, 0, TAV::Literal{"{1, 1}"}, 1, 1>))
// clang-format on

// The glyphs of a font for one text: the FreeType form's, where a code
// point without glyph makes the OpenGL form add the text's missing
// characters once (a rebuild of both forms). A code point that still has
// none after that is skipped, so a character FreeType never renders costs
// one rebuild at most and never hangs the layout.
class TextGlyphs {
 public:
  TextGlyphs(const TAV::StrongPtr<Root::Font>& font, const String& text);
  // The forms as they are now (after a rebuild, the rebuilt ones).
  RFFreeTypeFont* FreeType() const { return mFreeType.Ptr(); }
  RFFont* Atlas() const { return mAtlas.Ptr(); }
  bool Find(char32_t code, TextLayoutGlyph& glyph);

 private:
  TAV::StrongPtr<Root::Font> mFont;
  const String& mText;
  TAV::StrongPtr<RFFreeTypeFont> mFreeType;
  TAV::StrongPtr<RFFont> mAtlas;
  bool mAdded = false;
};

// The font of a text call: the given one, else the default parameters' font.
TAV::StrongPtr<Root::Font> TextFontOrDefault(const TAV::StrongPtr<Root::Font>& font);

}  // namespace OpenGL
