// The renderer's texture binding: an image's texture (made on first use)
// bound to a unit, its pending filters applied once; and what the textures
// and surfaces, shaders and GL functions below the renderer ask of it
// (gRendererLink).
#include "plugins/opengl/gl/Functions.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/opengl/renderer/RenderContextDraw.h"
#include "plugins/opengl/texture/RFTexture.h"
#include "plugins/opengl/window/OGLContext.h"

namespace OpenGL {

namespace {

bool RendererTexturesHaveWindow() {
  const TAV::StrongPtr<Renderer> renderer = Renderer::Active();
  return renderer && renderer->m_RendererWindows.size() > 0;
}

// As every draw binds it; a texture form of no image binds its own name.
bool RendererTexturesBindForReadBack(RFTexture& texture) {
  // The texture may be a surface that pending draws go to.
  DrawFlush();
  const TAV::StrongPtr<Renderer> renderer = Renderer::RequireActive();
  if (!renderer) return false;
  const TAV::StrongPtr<Root::Resource> resource = texture.m_Resource.lock();
  if (dynamic_cast<Root::Image*>(resource.Ptr())) {
    renderer->Func_ChangeTexture(0, INVALID, TAV::StaticCast<Root::Image>(resource));
  } else {
    Func_ActiveTexture(Enum_Texture::E_TEXTURE0);
    Func_BindTexture(Enum_Target::E_TEXTURE_2D, texture.m_Handle);
  }
  return true;
}

void RendererNoteDepthTest(bool enabled) {
  if (const TAV::StrongPtr<Renderer> renderer = Renderer::RequireActive()) renderer->m_CurrentDepth = enabled;
}

void RendererForgetProgram() {
  if (const TAV::StrongPtr<Renderer> renderer = Renderer::Active()) renderer->ForgetProgram();
}

bool RendererContextExists() { return gGLLayer.hasContext(); }
bool RendererContextCurrent() {
  return gGLLayer.hasContext() && gGLLayer.currentDrawable() != platform::gl::kNoDrawable;
}

const bool kRendererTexturesLinked =
    (gRendererLink = {&RendererTexturesHaveWindow, &RendererTexturesBindForReadBack, &RendererNoteDepthTest,
                      &RendererContextExists, &RendererContextCurrent, &DrawFlush, &RendererForgetProgram},
     true);

}  // namespace

void Renderer::Func_ChangeTexture(int32_t unit, int32_t location, TAV::StrongPtr<Root::Image> image) {
  DrawFlush();
  const TAV::StrongPtr<RFTexture> texture = RFTexture::Of(image);
  if (location != INVALID) Func_Uniform1i(location, unit);
  Func_ActiveTexture(static_cast<Enum_Texture>(unit));
  Func_BindTexture(Enum_Target::E_TEXTURE_2D, texture ? texture->m_Handle : m_EmptyTexture);
  if (texture) texture->ApplyFilters();
}

}  // namespace OpenGL
