#include "plugins/game/hologram/HologramParameters.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"

namespace Game {

TAV_MEMBER_ENUM_NAMES(HologramParameters, HologramType, GAME_HOLOGRAM_TYPE_NAMES);
TAV_MEMBER_ENUM_NAMES(HologramParameters, RenderingMode, GAME_RENDERING_MODE_NAMES);
TAV_MEMBER_ENUM_NAMES(HologramParameters, ColoringMode, GAME_COLORING_MODE_NAMES);
TAV_MEMBER_ENUM_NAMES(HologramParameters, SidingMode, GAME_SIDING_MODE_NAMES);
TAV_MEMBER_ENUM_NAMES(HologramParameters, DrawingFlags, GAME_DRAWING_FLAGS_NAMES);
TAV_MEMBER_ENUM_NAMES(HologramParameters, FilteringMode, GAME_FILTERING_MODE_NAMES);
TAV_DEFINE_MEMBERS(HologramParameters, GAME_HOLOGRAM_PARAMETERS_MEMBERS)
TAV_DEFINE_STATIC_FIELDS(HologramParameters, GAME_HOLOGRAM_PARAMETERS_MEMBERS)
TAV_DEFINE_SERIALIZE_FIELDS(HologramParameters, GAME_HOLOGRAM_PARAMETERS_MEMBERS)

TAV_DEFINE_MEMBERS(ResourceHologramParametersMetadata, GAME_RESOURCE_HOLOGRAM_PARAMETERS_METADATA_MEMBERS)
TAV_DEFINE_SERIALIZE_OBJECT(ResourceHologramParametersMetadata, TAV::Abstract,
                            GAME_RESOURCE_HOLOGRAM_PARAMETERS_METADATA_MEMBERS)

TAV::StrongPtr<Root::Model> HologramParameters::Func_GetHologram() { return {}; }

void HologramParameters::Func_ApplyFiltering(const TAV::StrongPtr<Root::Image>& image) {}

void HologramParameters::Func_Draw(const TAV::StrongPtr<GUI::RenderContext>& context, const Root::Vector3& position,
                                   const Root::Vector3& scale, const Root::Vector4& orientation, float time,
                                   const Root::ColorHDR& tint, const Root::ColorHDR& specular,
                                   const Root::ColorHDR& layerColor, const TAV::StrongPtr<Root::Image>& image,
                                   const Root::Rect& section) {}

void HologramParameters::Func_DrawModel(const TAV::StrongPtr<GUI::RenderContext>& context,
                                        const TAV::StrongPtr<Root::Model>& model, const Root::Vector3& position,
                                        const Root::Vector3& scale, const Root::Vector4& orientation, float time,
                                        const Root::ColorHDR& tint, const Root::ColorHDR& specular,
                                        const Root::ColorHDR& layerColor) {}

void HologramParameters::Func_DrawPre(const TAV::StrongPtr<GUI::RenderContext>& context,
                                      const Root::Vector3& position, const Root::Vector3& scale,
                                      const Root::Vector4& orientation) {}

void HologramParameters::Func_DrawPost(const TAV::StrongPtr<GUI::RenderContext>& context) {}

}  // namespace Game
