#pragma once
// Game.Hologram: a scene object that shows an image on the geometry its
// Parameters choose (a sign, a billboard, a nine-patch panel, a textured
// box) or a model resource. Its MatrixWorld leaves its scale out: the scale
// goes to the parameters' draw, which builds the patch types for it. Its own
// Model is only stored; the drawn model is the one of Parameters.
#include "model/image/Image.h"
#include "model/value/Color.h"
#include "plugins/game/hologram/HologramParameters.h"
#include "plugins/game/object/Object.h"

namespace Game {

// clang-format off
#define GAME_HOLOGRAM_MEMBERS(X, C)                                                 \
  X(C, FIELD, TintColor, Root::ColorHDR, (1.f, 1.f, 1.f, 1.f), kept, field)         \
  X(C, FIELD, TintSpecular, Root::ColorHDR, (0.f, 0.f, 0.f, 1.f), kept, field)      \
  X(C, FIELD, LayerColor, Root::ColorHDR, (1.f, 1.f, 1.f, 1.f), kept, field)        \
  X(C, FIELD, Image, TAV::WeakPtr<Root::Image>, , resource, field)                  \
  X(C, FIELD, Model, TAV::WeakPtr<Root::Model>, , resource, field)                  \
  X(C, FIELD, Parameters, HologramParameters, , kept, field)                        \
  X(C, BIND, _New, TAV::Constructor<&Hologram::Func__New>)                          \
  X(C, BIND, _Clone, TAV::Clone<Hologram>)
// clang-format on

// The bounding box is the drawn extent of the instant model (scaled by the
// hologram's Scale as the draw scales it, turned as it stands), worked out
// on the first request while the stored box has no size and kept until
// another box is stored.
class Hologram : public TAV::ApiObject<Hologram, Object> {
 public:
  TAV_DECLARE_MEMBERS(GAME_HOLOGRAM_MEMBERS)
  void Serialize(TAV::Serial* serial) override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
  // The Object part, the own members, then the box.
  bool operator==(const Hologram& other) const {
    return Object::operator==(other) && TAV_FIELDS_EQUAL(GAME_HOLOGRAM_MEMBERS) &&
           Get_BoundingBox() == other.Get_BoundingBox();
  }
  bool operator!=(const Hologram& other) const { return !(*this == other); }

  const Root::Box& Get_BoundingBox() const override;
  // A record at the depth of the hologram's position, then the children.
  void Func_DrawProcess(const TAV::StrongPtr<Scene>& scene) override;
  // Under its MatrixWorld: the lights, then the parameters' draw at its
  // scale with its colours and image.
  void Func_Draw(const TAV::StrongPtr<OpenGL::RenderContext>& context) override;
};

}  // namespace Game
