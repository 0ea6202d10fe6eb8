#pragma once
// Game.Label: a scene object that shows a text in one font, coloured by a
// vertical gradient from the glyphs' top (TextColorTop) to their bottom
// (TextColorBottom), after a drop shadow ShadowDistance line heights down
// and right (none when ShadowColor's alpha is 0, and none while the
// renderer hit-tests or draws shadow maps). The colours reach the text
// drawing in 1/255 steps within [0, 1]. Its MatrixWorld leaves its scale
// out: the scale is the text scaling instead. Its bounding box is the
// measured text, measured on the first request while the stored box is
// zero and kept until another box is stored. The Font and the three
// colours carry style override flags, stored right after them and read by
// nothing here. Its Parameters set the drawing state around each text
// pass (facing the camera, depth test, culling, lighting) and the filtering
// of the font's glyph images.
#include "model/image/Image.h"
#include "model/value/Color.h"
#include "model/value/Rect.h"
#include "model/value/Vector.h"
#include "plugins/game/hologram/HologramParameters.h"
#include "plugins/game/object/Object.h"

namespace Game {

// clang-format off
#define GAME_LABEL_MEMBERS(X, C)                                                                               \
  X(C, FIELD, Text, String, "Label", kept, field)                                                              \
  X(C, FIELD, Font, Root::FontParameters, , style, field)                                                      \
  X(C, FIELD, TextColorTop, Root::ColorHDR, (1.f, 1.f, 1.f, 1.f), style, field)                                \
  X(C, FIELD, TextColorBottom, Root::ColorHDR, (0.6f, 0.6f, 0.6f, 1.f), style, field)                          \
  X(C, FIELD, ShadowColor, Root::ColorHDR, (0.f, 0.f, 0.f, 0.1f), style, field)                                \
  X(C, FIELD, ShadowDistance, float, 0.1f, kept, field)                                                        \
  X(C, FIELD, LineSpacing, float, 1.f, kept, field)                                                            \
  X(C, FIELD, CharacterSpacing, float, 1.f, kept, field)                                                       \
  X(C, FIELD, WrapWidth, float, 0.f, kept, field)                                                              \
  X(C, FIELD, Parameters, HologramParameters, , kept, field)                                                   \
  X(C, PROPERTY, TextDimensions, getter)                                                                       \
  X(C, BIND, _New, TAV::Constructor<&Label::Func__New>)                                                        \
  X(C, BIND, _Clone, TAV::Clone<Label>)
// clang-format on

class Label : public TAV::ApiObject<Label, Object> {
 public:
  TAV_DECLARE_MEMBERS(GAME_LABEL_MEMBERS)
  TAV_OBJECT_SCHEME(Label, Object, GAME_LABEL_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
  bool operator!=(const Label& other) const { return !(*this == other); }

  // The text's (width, height) in the font, wrapped at WrapWidth, scaled by
  // the label's Scale X and Y, with the two spacing factors; measured anew
  // on every request.
  Root::Vector2 Get_TextDimensions();
  // The stored box, or, while it is zero, the measured text at the origin
  // ((width, height, 0)), stored.
  const Root::Box& Get_BoundingBox() const override;

  // The drawing kinds' record at the projected depth of RawPositionWorld,
  // then the children's turn; nothing without a scene (logged).
  void Func_DrawProcess(const TAV::StrongPtr<Scene>& scene) override;
  // Nothing for an empty text or without a context (logged). Otherwise the renderer's world matrix
  // becomes MatrixWorld, the object's draw preparation runs, the font's
  // glyph images get the parameters' filtering, the context's text scaling
  // becomes Scale X and Y, and the shadow pass (Draw phase, shadow alpha not
  // 0, depth writing off around it) and the main pass draw the text.
  void Func_Draw(const TAV::StrongPtr<OpenGL::RenderContext>& context) override;

  // A colour as the text drawing gets it: through 8-bit channels (each
  // times 255, within 0..255, truncated) and back.
  static Root::ColorHDR Quantised(const Root::ColorHDR& color);

 private:
  // One text pass over the area in the two colours.
  void DrawText(const TAV::StrongPtr<OpenGL::RenderContext>& context, const TAV::StrongPtr<Root::Font>& font,
                const Root::Rect& area, const Root::ColorHDR& top, const Root::ColorHDR& bottom);
};

}  // namespace Game
