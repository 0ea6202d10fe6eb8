/*
 * Measures and draws a scene label. Measuring and drawing share the font, spacing, wrap width and
 * X and Y scale, so the cached bounding box and the drawn text rest on the same inputs. Drawing
 * sets up the world matrix, glyph filtering and text scaling first, then runs the same text pass
 * once or twice: an optional shadow, then the gradient text over it.
 */
#include "plugins/game/label/Label.h"

#include <cmath>
#include <cstdint>

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "plugins/game/object/TextFormats.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/gui/image/RFImageAtlas.h"
#include "plugins/opengl/font/Text.h"
#include "plugins/opengl/gl/Functions.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/opengl/renderer/Renderer.h"

namespace Game {

TAV_DEFINE_MEMBERS(Label, GAME_LABEL_MEMBERS)
TAV_DEFINE_OBJECT_SCHEME(Label, Object, GAME_LABEL_MEMBERS)

namespace {

// The measuring takes a whole width: a script's WrapWidth beyond the
// integers (or not a number) would make the conversion undefined, so it is
// held within them first.
int32_t LabelWrapWidth(float width) {
  // Negated so that NaN enters this branch too: it fails both comparisons and becomes 0, while
  // values at or below the lower limit become INT32_MIN.
  if (!(width > -2147483648.f)) return width < 0.f ? INT32_MIN : 0;
  // INT32_MAX has no exact float, so the test uses the next power of two; any float below that
  // converts within range, and 12.9 becomes 12.
  if (width >= 2147483648.f) return INT32_MAX;
  return static_cast<int32_t>(width);
}

}  // namespace

Root::ColorHDR Label::Quantised(const Root::ColorHDR& color) { return Root::ColorHDR(Root::Color(color)); }

Root::Vector2 Label::Get_TextDimensions() {
  return OpenGL::Func_GetTextDimensions(m_Text, m_Font.Get_Font(), LabelWrapWidth(m_WrapWidth),
                                        Root::Vector2(m_Scale.m_X, m_Scale.m_Y), m_LineSpacing, m_CharacterSpacing);
}

const Root::Box& Label::Get_BoundingBox() const {
  // A zero size stands for "not measured yet", so a text that measures zero by zero is measured
  // again on each request.
  if (m_BoundingBox.Get_Size() == Root::Vector3(0.f, 0.f, 0.f)) {
    // The box is a cache of the measure, which also finds (and keeps) the
    // font of the parameters.
    Label& self = const_cast<Label&>(*this);
    const Root::Vector2 size = self.Get_TextDimensions();
    self.m_BoundingBox = Root::Box(0.f, 0.f, 0.f, size.m_X, size.m_Y, 0.f);
  }
  return m_BoundingBox;
}

void Label::Func_DrawProcess(const TAV::StrongPtr<Scene>& scene) {
  if (!DrawTargetGiven(scene != nullptr, "Game::Label::DrawProcess", "scene")) return;
  RenderRecord::AppendAtPosition(*this, *scene);
  Object::Func_DrawProcess(scene);
}

void Label::Func_Draw(const TAV::StrongPtr<OpenGL::RenderContext>& context) {
  if (!DrawTargetGiven(context != nullptr, "Game::Label::Draw", "render context") || m_Text.empty()) return;
  const TAV::StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::Active();
  // Without an active renderer the matrix and the shadow are skipped, but the main text is still
  // drawn.
  if (renderer) renderer->Set_MatrixWorld(Get_MatrixWorld());
  Func_DrawPre();
  const TAV::StrongPtr<Root::Font> font = m_Font.Get_Font();
  // Resolving the formats also imports the FreeType form, which sets the
  // font's line height that the shadow's offset takes.
  if (const TextFormats formats = ResolveTextFormats(font); formats.atlas)
    for (const TAV::StrongPtr<Root::Image>& page : formats.atlas->m_Canvases) m_Parameters.Func_ApplyFiltering(page);
  context->Set_TextScaling(Root::Vector2(m_Scale.m_X, m_Scale.m_Y));
  if (renderer && renderer->m_CurrentPhase == OpenGL::Renderer::Enum_RenderPhase::E_Draw &&
      m_ShadowColor.m_Alpha != 0.f) {
    // The shadow is drawn first and must leave no depth behind that the main text could be tested
    // against; writing is turned on again before the main pass.
    OpenGL::Func_DepthMask(false);
    // With ShadowDistance 0.1 and a line height of 40 the offset is 4 both ways; without a font it
    // is 0.
    const float offset = m_ShadowDistance * static_cast<float>(font ? font->m_LineHeight : 0);
    DrawText(context, font, Root::Rect(offset, offset, m_WrapWidth, 0.f), m_ShadowColor, m_ShadowColor);
    OpenGL::Func_DepthMask(true);
  }
  DrawText(context, font, Root::Rect(0.f, 0.f, m_WrapWidth, 0.f), m_TextColorTop, m_TextColorBottom);
}

void Label::DrawText(const TAV::StrongPtr<OpenGL::RenderContext>& context, const TAV::StrongPtr<Root::Font>& font,
                     const Root::Rect& area, const Root::ColorHDR& top, const Root::ColorHDR& bottom) {
  // Zero position, unit scale and no rotation, because the world matrix and the text scaling
  // already place and size the text. Each pass has its own DrawPre and DrawPost, which must stay
  // paired around the drawing.
  m_Parameters.Func_DrawPre(context, Root::Vector3(0.f, 0.f, 0.f), Root::Vector3(1.f, 1.f, 1.f),
                            Root::Vector4(0.f, 0.f, 0.f, 1.f));
  context->Func_DrawTextEx(m_Text, area, Quantised(top), Quantised(bottom), font, m_LineSpacing, m_CharacterSpacing,
                           {});
  m_Parameters.Func_DrawPost(context);
}

}  // namespace Game
