/*
 * Resolves a font in two dependent steps, first to its FreeType form, then from that form's glyph
 * images to their atlas, so the second is tried only when the first succeeds.
 */
#include "plugins/game/object/TextFormats.h"

#include "model/image/Image.h"
#include "plugins/gui/image/RFImageAtlas.h"
#include "plugins/opengl/font/Font.h"
#include "plugins/root/resource/ResolveResource.h"

namespace Game {

TextFormats ResolveTextFormats(const TAV::StrongPtr<Root::Font>& font) {
  TextFormats formats;
  if (!font) return formats;
  // Taken by class test: a format node that names another class gives none.
  formats.freeType = TAV::DynamicCast<OpenGL::RFFreeTypeFont>(
      font->IsPlaceholder() ? TAV::ResolveResourceFormat(OpenGL::RFFreeTypeFont::sType.lock(), font, true)
                            : font->Get_RFFreeTypeFont().lock());
  // A partial result is possible: without glyph images, freeType is returned set and the other two
  // members empty, so callers must test each member they use.
  if (!formats.freeType || !formats.freeType->m_GlyphImages) return formats;
  formats.glyphImages = formats.freeType->m_GlyphImages;
  formats.atlas = TAV::DynamicCast<GUI::RFImageAtlas>(
      formats.glyphImages->IsPlaceholder()
          ? TAV::ResolveResourceFormat<Root::ImageList>(GUI::RFImageAtlas::sType.lock(), formats.glyphImages, true)
          : formats.glyphImages->Get_RFImageAtlas().lock());
  // The atlas can still be null here, when the glyph images give no format of that class.
  return formats;
}

}  // namespace Game
