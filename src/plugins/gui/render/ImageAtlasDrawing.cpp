// GUI.RFImageAtlas.DrawItem, defined beside the render context it draws
// through (the atlas's class sits below it, with the images).
#include <string>

#include "base/Log.h"
#include "plugins/gui/image/RFImageAtlas.h"
#include "plugins/gui/render/RenderContext.h"

namespace GUI {

void RFImageAtlas::Func_DrawItem(const TAV::StrongPtr<RenderContext>& context, int32_t index,
                                 const Root::Rect& destination, const Root::Color& tint) {
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_Items.size())) {
    TAV::Log(0, TAV::Level::Error, "Invalid item to draw: " + std::to_string(index));
    return;
  }
  // Scripts can pass an empty context: refused here rather than at the
  // checked dereference, which would stop the program.
  if (!context) {
    TAV::Log(0, TAV::Level::Error, "Unexpected null pointer of type: GUI.RenderContext");
    return;
  }
  for (const ImageAtlasItemSection& section : m_Items[index].m_Sections) {
    // A section that names no canvas has nothing to draw.
    if (static_cast<uint32_t>(section.m_CanvasIndex) >= static_cast<uint32_t>(m_Canvases.size())) continue;
    context->Func_DrawImage(m_Canvases[section.m_CanvasIndex],
                            destination.Func_Portioned(section.m_SourceTextureRect), tint, section.m_TextureRect);
  }
}

}  // namespace GUI
