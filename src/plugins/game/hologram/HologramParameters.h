#pragma once
// Game.HologramParameters: how an image or a model is shown in a scene (the
// geometry that carries it, its animation, tint, lighting, depth, culling,
// facing and texture filtering). Holograms, labels and sprite tracks each
// carry one by value. GetHologram turns a parameter set into a model
// resource: built-in geometry is made once per distinct parameter set (an
// "instant hologram"), kept for the whole run in ManagedHolograms and found
// again by comparing the parameter sets stored in each resource's metadata
// (Game.ResourceHologramParametersMetadata). The draws change the renderer's
// world matrix, depth test, culling and lighting around the model and put
// them back after it; the three Old members hold what DrawPre saved until
// DrawPost.
#include <cstdint>

#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Variant.h"
#include "bind/ObjectFieldRule.h"
#include "model/enum/RootEnums.h"
#include "model/image/Image.h"
#include "model/value/Color.h"
#include "model/value/Rect.h"
#include "model/value/Vector.h"
#include "plugins/game/enum/GameEnums.h"
#include "plugins/opengl/model/ModelRecords.h"
#include "plugins/root/value/Matrix.h"

namespace GUI {
class RenderContext;
}  // namespace GUI

namespace Game {

TAV_USE_FLAG_OPERATORS;

// Section and Scale are part of the identity but never stored; the cache
// and the saved draw state are neither stored nor compared.
// clang-format off
#define GAME_HOLOGRAM_PARAMETERS_MEMBERS(X, C)                                                                    \
  X(C, FIELD, Type, Enum_HologramType, Enum_HologramType::E_PlaneFlat, kept, field)                               \
  X(C, FIELD, Cubemap, bool, false, kept, field)                                                                  \
  X(C, FIELD, Detail, int32_t, 9, kept, field)                                                                    \
  X(C, FIELD, PatchEdgeTexture, float, 0.33333334f, kept, field)                                                  \
  X(C, FIELD, PatchEdgeScale, float, 32.f, kept, field)                                                           \
  X(C, FIELD, Model, TAV::WeakPtr<Root::Model>, , resource, field)                                                \
  X(C, FIELD, AnimationTrack, int32_t, 0, kept, field)                                                            \
  X(C, FIELD, AnimationRepeatingMethod, Root::Enum_StandardRepeatingMethod,                                       \
    Root::Enum_StandardRepeatingMethod::E_Loop, kept, field)                                                      \
  X(C, FIELD, Section, Root::Rect, (0.f, 0.f, 1.f, 1.f), state, field)                                            \
  X(C, FIELD, Scale, Root::Vector3, (1.f, 1.f, 1.f), state, field)                                                \
  X(C, FIELD, Drawing, Enum_DrawingFlags,                                                                         \
    Enum_DrawingFlags::E_Tinted | Enum_DrawingFlags::E_Lit | Enum_DrawingFlags::E_Depth, kept, field)             \
  X(C, FIELD, Rendering, Enum_RenderingMode, Enum_RenderingMode::E_Default, kept, field)                          \
  X(C, FIELD, Coloring, Enum_ColoringMode, Enum_ColoringMode::E_Normal, kept, field)                              \
  X(C, FIELD, Filtering, Enum_FilteringMode, Enum_FilteringMode::E_Block, kept, field)                            \
  X(C, FIELD, Siding, Enum_SidingMode, Enum_SidingMode::E_Outside, kept, field)                                   \
  X(C, FIELD, Material, OpenGL::ModelMaterial, , kept, field)                                                     \
  X(C, FIELD, CachedHologram, TAV::WeakPtr<Root::Model>, , link, field)                                           \
  X(C, FIELD, ManagedHolograms, TAV::Array<TAV::StrongPtr<Root::Model>>, , static, accessors)                    \
  X(C, ARRAY, ManagedHolograms, TAV::StrongPtr<Root::Model>, static, TAV::kUnlinked)                              \
  X(C, FIELD, OldNoLight, Root::Variant, , link, field)                                                           \
  X(C, FIELD, OldInAmbient, Root::Variant, , link, field)                                                         \
  X(C, FIELD, OldMatrixWorld, Root::Matrix4x4, , link, field)                                                     \
  X(C, BIND, GetHologram, TAV::Function<&HologramParameters::Func_GetHologram>)                                   \
  X(C, BIND, ApplyFiltering, TAV::Function<&HologramParameters::Func_ApplyFiltering>)                             \
  X(C, BIND, Draw, TAV::Function<&HologramParameters::Func_Draw>)                                                 \
  X(C, BIND, DrawModel, TAV::Function<&HologramParameters::Func_DrawModel>)                                       \
  X(C, BIND, DrawPre, TAV::Function<&HologramParameters::Func_DrawPre>)                                           \
  X(C, BIND, DrawPost, TAV::Function<&HologramParameters::Func_DrawPost>)                                         \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<HologramParameters>>)
// clang-format on

struct HologramParameters : TAV::RecordType<HologramParameters> {
  TAV_MEMBER_ENUM(HologramType, GAME_HOLOGRAM_TYPE_NAMES);
  TAV_MEMBER_ENUM(RenderingMode, GAME_RENDERING_MODE_NAMES);
  TAV_MEMBER_ENUM(ColoringMode, GAME_COLORING_MODE_NAMES);
  TAV_MEMBER_ENUM(SidingMode, GAME_SIDING_MODE_NAMES);
  TAV_MEMBER_FLAGS(DrawingFlags, GAME_DRAWING_FLAGS_NAMES);
  TAV_MEMBER_ENUM(FilteringMode, GAME_FILTERING_MODE_NAMES);

  TAV_DECLARE_MEMBERS(GAME_HOLOGRAM_PARAMETERS_MEMBERS)
  TAV_FIELD_MOVES(HologramParameters, GAME_HOLOGRAM_PARAMETERS_MEMBERS)
  TAV_FIELD_EQUALITY(HologramParameters, GAME_HOLOGRAM_PARAMETERS_MEMBERS)
  bool operator!=(const HologramParameters& other) const { return !(*this == other); }
  void Serialize(TAV::Serial* serial);

  // The model resource of these parameters: the one found last while it
  // still describes them, else the first instant hologram of equal
  // parameters, else a new one that joins ManagedHolograms. A live Model
  // makes the set Custom first, and a Custom set shares its model's own
  // format; Custom without a model (or a model without a format) gives
  // nothing.
  TAV::StrongPtr<Root::Model> Func_GetHologram();
  // The image's texture filters by Filtering; nothing for an image without
  // a texture.
  void Func_ApplyFiltering(const TAV::StrongPtr<Root::Image>& image);
  // The instant model with the image on its first material, scaled as
  // (Z, X, Y) and turned a quarter about Y to stand up.
  void Func_Draw(const TAV::StrongPtr<GUI::RenderContext>& context, const Root::Vector3& position,
                 const Root::Vector3& scale, const Root::Vector4& orientation, float time,
                 const Root::ColorHDR& tint, const Root::ColorHDR& specular, const Root::ColorHDR& layerColor,
                 const TAV::StrongPtr<Root::Image>& image, const Root::Rect& section);
  // A model between DrawPre and DrawPost, tinted by the layer colour when
  // Drawing has Tinted.
  void Func_DrawModel(const TAV::StrongPtr<GUI::RenderContext>& context, const TAV::StrongPtr<Root::Model>& model,
                      const Root::Vector3& position, const Root::Vector3& scale, const Root::Vector4& orientation,
                      float time, const Root::ColorHDR& tint, const Root::ColorHDR& specular,
                      const Root::ColorHDR& layerColor);
  // Saves the world matrix and sets the drawn one (turned toward the
  // current camera for a non-Default Rendering), then the depth test,
  // culling and lighting that Drawing and Siding ask for.
  void Func_DrawPre(const TAV::StrongPtr<GUI::RenderContext>& context, const Root::Vector3& position,
                    const Root::Vector3& scale, const Root::Vector4& orientation);
  // Undoes what DrawPre changed.
  void Func_DrawPost(const TAV::StrongPtr<GUI::RenderContext>& context);

  // The quarter turn about Y (angles (0, -pi/2, 0)) that stands built-in
  // geometry up, made once per run.
  static const Root::Vector4& StandUp();
};

// clang-format off
#define GAME_RESOURCE_HOLOGRAM_PARAMETERS_METADATA_MEMBERS(X, C)                                   \
  X(C, FIELD, Parameters, HologramParameters, , kept, field)                                       \
  X(C, BIND, _New, TAV::Constructor<&ResourceHologramParametersMetadata::Func__New>)               \
  X(C, BIND, _Clone, TAV::Clone<ResourceHologramParametersMetadata>)
// clang-format on

// The metadata of an instant hologram: the parameter set that built it, by
// which a later request recognises it.
class ResourceHologramParametersMetadata : public TAV::ApiObject<ResourceHologramParametersMetadata> {
 public:
  TAV_DECLARE_MEMBERS(GAME_RESOURCE_HOLOGRAM_PARAMETERS_METADATA_MEMBERS)
  TAV_OBJECT_FIELD_RULE(ResourceHologramParametersMetadata, TAV::Abstract,
                        GAME_RESOURCE_HOLOGRAM_PARAMETERS_METADATA_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
};

}  // namespace Game
