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

class Hologram : public TAV::ApiObject<Hologram, Object> {
 public:
  TAV_DECLARE_MEMBERS(GAME_HOLOGRAM_MEMBERS)
  TAV_OBJECT_SCHEME(Hologram, Object, GAME_HOLOGRAM_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
  bool operator!=(const Hologram& other) const { return !(*this == other); }
};

}  // namespace Game
