/*
 * Creates textures wrapped in images, and measures text through a glyph lookup that can extend the
 * font while it runs. A measurement settles the font, opens a TextGlyphs on it and hands that
 * lookup to the shared word wrap, which asks for one code point at a time. Texture creation
 * validates its input, fills an optional pixel buffer, uploads it and then describes the result in
 * the image's texture form.
 */
#include "plugins/opengl/font/Text.h"

#include <cstring>
#include <memory>

#include "base/Log.h"
#include "model/system/SystemInfo.h"
#include "model/value/Math.h"
#include "platform/gl/EntryPoints.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/opengl/gl/Functions.h"
#include "plugins/opengl/texture/RFTexture.h"

namespace OpenGL {

TAV::StrongPtr<Root::Image> Func_CreateTexture(int32_t width, int32_t height, Enum_Format format, bool clear,
                                               const Root::Color& color) {
  const bool rgb = format == Enum_Format::E_RGB;
  // Refused before any buffer or GL name exists, so there is nothing to release on this path.
  if (clear && !rgb && format != Enum_Format::E_RGBA) {
    TAV::Log(0, TAV::Level::Error, "Invalid format to clear texture.");
    return {};
  }
  // Four bytes bound every format's pixel here, the cleared buffer's too.
  if (!GUI::CheckRasterSize(width, height, 4)) return {};
  std::unique_ptr<uint8_t[]> pixels;
  if (clear) {
    // RGB copies the first three bytes of the pixel and so drops alpha; RGBA copies all four. A 2
    // × 2 RGB texture takes 4 * 3 = 12 bytes.
    const size_t bytes = rgb ? 3 : 4;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    const uint8_t pixel[4] = {color.m_Red, color.m_Green, color.m_Blue, color.m_Alpha};
    pixels.reset(new uint8_t[count * bytes]);
    for (size_t i = 0; i < count; ++i) std::memcpy(pixels.get() + i * bytes, pixel, bytes);
  }
  uint32_t name = 0;
  Func_GenTextures(1, &name);
  TAV::StrongPtr<Root::Image> image = Root::Image::Func__New();
  TAV::StrongPtr<RFTexture> texture = RFTexture::Func__New();
  texture->m_Handle = static_cast<int32_t>(name);
  texture->TakeName(name);
  texture->m_Format = format;
  const bool depth = format == Enum_Format::E_DEPTH_COMPONENT;
  texture->m_Type = depth ? Enum_Type::E_FLOAT : Enum_Type::E_UNSIGNED_BYTE;
  // The upload and the border parameters below act on the bound texture, so the bind has to come
  // first. The texture is still bound on return.
  Func_BindTexture(Enum_Target::E_TEXTURE_2D, texture->m_Handle);
  // Rows of RGB bytes are not padded: the context unpacks with alignment 1.
  Func_TexImage2D(Enum_Target::E_TEXTURE_2D, 0, format, width, height, 0, format, texture->m_Type, pixels.get());
  if (depth) {
    // Outside a shadow map lies depth 1: nothing there is shadowed.
    namespace k = platform::gl::constant;
    using platform::gl::gGL;
    static const float kWhite[4] = {1.f, 1.f, 1.f, 1.f};
    gGL.TexParameteri(k::TEXTURE_2D, k::TEXTURE_WRAP_S, static_cast<platform::gl::Int>(k::CLAMP_TO_BORDER));
    gGL.TexParameteri(k::TEXTURE_2D, k::TEXTURE_WRAP_T, static_cast<platform::gl::Int>(k::CLAMP_TO_BORDER));
    gGL.TexParameterfv(k::TEXTURE_2D, k::TEXTURE_BORDER_COLOR, kWhite);
  }
  // GL has copied the pixels by the time the upload returns, so the buffer can go.
  pixels.reset();
  const int32_t w2 = Root::Math::Func_RoundPower2(width);
  const int32_t h2 = Root::Math::Func_RoundPower2(height);
  // The area is the share of the rounded size that the image covers: a width of 100 with a rounded
  // width of 128 gives 0.78125. A rounded size of 0 gives 0 instead of a division by zero.
  texture->m_TextureArea = Root::Rect(0.f, 0.f, w2 > 0 ? static_cast<float>(width) / static_cast<float>(w2) : 0.f,
                                      h2 > 0 ? static_cast<float>(height) / static_cast<float>(h2) : 0.f);
  texture->m_Width = w2;
  texture->m_Height = h2;
  image->Func__Add_Formats(texture);
  image->m_Width = width;
  image->m_Height = height;
  return image;
}

TAV::StrongPtr<Root::Font> TextFontOrDefault(const TAV::StrongPtr<Root::Font>& font) {
  if (font) return font;
  Root::FontParameters parameters;
  return parameters.Get_Font();
}

// The text is kept by reference and must outlive this object. Without a font both forms stay
// empty, and Find then answers false for every code point.
TextGlyphs::TextGlyphs(const TAV::StrongPtr<Root::Font>& font, const String& text) : mFont(font), mText(text) {
  if (!mFont) return;
  mAtlas = TAV::DynamicCast<RFFont>(mFont->Get_RFOpenGLFont().lock());
  mFreeType = TAV::DynamicCast<RFFreeTypeFont>(mFont->Get_RFFreeTypeFont().lock());
}

bool TextGlyphs::Find(char32_t code, TextLayoutGlyph& glyph) {
  int32_t index = mFreeType ? mFreeType->GlyphIndexOf(static_cast<int32_t>(code)) : -1;
  if (index < 0 && !mAdded && mAtlas) {
    // One rebuild per text adds every character it lacks; what is still
    // missing after it never gets a glyph.
    mAdded = true;
    mAtlas->Func_AddCharacters(mText);
    // The rebuild may have replaced both forms, so they are fetched again before the second
    // lookup; the old ones could still lack the character.
    mAtlas = TAV::DynamicCast<RFFont>(mFont->Get_RFOpenGLFont().lock());
    mFreeType = TAV::DynamicCast<RFFreeTypeFont>(mFont->Get_RFFreeTypeFont().lock());
    index = mFreeType ? mFreeType->GlyphIndexOf(static_cast<int32_t>(code)) : -1;
  }
  if (index < 0) return false;
  glyph.index = index;
  // An index past the glyph list still counts as found, with an empty paint area and no advance,
  // so it takes no room on the line.
  if (index < mFreeType->m_Glyphs.size()) {
    const FreeTypeFontGlyph& found = mFreeType->m_Glyphs[index];
    glyph.paintArea = found.m_PaintArea;
    glyph.advance = found.m_Advance;
  } else {
    glyph.paintArea = Root::Rect();
    glyph.advance = 0.f;
  }
  return true;
}

Root::Vector2 Func_GetTextDimensions(const String& text, TAV::StrongPtr<Root::Font> font, int32_t width,
                                     const Root::Vector2& scale, float lineScale, float spacing) {
  font = TextFontOrDefault(font);
  if (!font) return Root::Vector2(0.f, 0.f);
  TextGlyphs glyphs(font, text);
  if (!glyphs.FreeType()) {
    TAV::Log(0, TAV::Level::Warning, "Font has no FreeType glyphs: " + font->m_Parameters.m_Family);
    return Root::Vector2(0.f, 0.f);
  }
  if (glyphs.FreeType()->m_Glyphs.empty()) return Root::Vector2(0.f, 0.f);
  TextLayoutOptions options;
  options.width = static_cast<float>(width);
  options.scaleX = scale.m_X;
  options.lineHeight =
      Root::SystemInfo::Func_ScaleDpi(static_cast<float>(font->m_LineHeight)) * scale.m_Y * lineScale;
  options.spacing = spacing;
  // Kept per thread so that calls share one vector. Measuring passes nullptr for `place`, so the
  // layout stores no glyphs in it.
  static thread_local std::vector<TextLayoutGlyph> pending;
  // With advances of 10, scale.x 2, spacing 1 and a final line height of 20, "ab", a line feed and
  // "c" measure (40, 40): the first line is the widest, and there are two lines.
  return LayOutText(
      text, options, pending, [&glyphs](char32_t code, TextLayoutGlyph& glyph) { return glyphs.Find(code, glyph); },
      nullptr);
}

}  // namespace OpenGL
