// The renderer's texture binding: an image's texture (made on first use)
// bound to a unit, its pending filters applied once.
#include "plugins/opengl/gl/Functions.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/opengl/texture/RFTexture.h"

namespace OpenGL {

void Renderer::Func_ChangeTexture(int32_t unit, int32_t location, TAV::StrongPtr<Root::Image> image) {
  const TAV::StrongPtr<RFTexture> texture = RFTexture::Of(image);
  if (location != INVALID) Func_Uniform1i(location, unit);
  Func_ActiveTexture(static_cast<Enum_Texture>(unit));
  Func_BindTexture(Enum_Target::E_TEXTURE_2D, texture ? texture->m_Handle : m_EmptyTexture);
  if (texture) texture->ApplyFilters();
}

}  // namespace OpenGL
