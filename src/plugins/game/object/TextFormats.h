#pragma once
// The two formats a text object of a scene draws its text with: the
// FreeType form of its font and the atlas of that form's glyph images.
// Either resource may still be a placeholder (named by URI before the real
// one was loaded): a placeholder is looked up again on each call, a loaded
// resource answers from its own cached format.
#include "base/Pointers.h"

namespace Root {
class Font;
class ImageList;
}  // namespace Root
namespace GUI {
class RFImageAtlas;
}
namespace OpenGL {
class RFFreeTypeFont;
}

namespace Game {

struct TextFormats {
  TAV::StrongPtr<OpenGL::RFFreeTypeFont> freeType;
  // The glyph images the atlas was found on: a placeholder replaced by the
  // loaded list (the FreeType form keeps its own pointer as it was).
  TAV::StrongPtr<Root::ImageList> glyphImages;
  TAV::StrongPtr<GUI::RFImageAtlas> atlas;
};

// The font's formats; a placeholder font is resolved read-only (the
// caller's pointer stays the placeholder), the glyph images in place on a
// copy. Empty members for what cannot be had yet: no font, a placeholder
// whose URI still names nothing loaded, no FreeType form or no glyph
// images.
TextFormats ResolveTextFormats(const TAV::StrongPtr<Root::Font>& font);

}  // namespace Game
