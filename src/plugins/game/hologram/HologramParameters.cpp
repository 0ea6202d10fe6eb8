/*
 * Turns a set of hologram parameters into a drawable model and draws it through the active
 * renderer. Func_Draw asks Func_GetHologram for a model, which is reused when one was built from
 * equal parameters and is otherwise built and added to a shared list; it then puts the image into
 * the model's material and passes it to Func_DrawModel. Func_DrawModel brackets the context's draw
 * with Func_DrawPre and Func_DrawPost. The first saves the world matrix and lighting entries in
 * members of the set and changes the renderer and GL state, and the second reads those members to
 * put things back, so the two must run as a pair on the same object.
 */
#include "plugins/game/hologram/HologramParameters.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "plugins/game/camera/Camera.h"
#include "plugins/game/hologram/HologramGeometry.h"
#include "plugins/gui/render/RenderContext.h"
#include "plugins/opengl/gl/Functions.h"
#include "plugins/opengl/model/RFModel.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/opengl/texture/RFTexture.h"
#include "plugins/root/geometry/Geometry.h"
#include "plugins/root/resource/ResolveResource.h"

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

namespace {

// The renderer state and the names the draws touch.
const TAV::Symbol& NoLightDefine() {
  // Made once, on the first call, so DrawPre and DrawPost look up the define under the same
  // symbol.
  static const TAV::Symbol kNoLight("GFX_NO_LIGHT");
  return kNoLight;
}
const TAV::Symbol& AmbientUniform() {
  static const TAV::Symbol kAmbient("inAmbient");
  return kAmbient;
}

// The parameter set an instant hologram was built from, or null for a
// resource without hologram metadata.
const HologramParameters* BuiltFrom(const Root::Model* model) {
  if (!model) return nullptr;
  // A model whose metadata is null or of another type also ends in null, because dynamic_cast
  // gives null for both.
  const auto* metadata = dynamic_cast<const ResourceHologramParametersMetadata*>(model->m_Metadata.Ptr());
  return metadata ? &metadata->m_Parameters : nullptr;
}

// The model or texture format of a resource, converted when needed; a
// resource that has none gives an empty pointer and no report.
template <class Format, class R> TAV::StrongPtr<Format> QuietFormat(const TAV::StrongPtr<R>& resource) {
  // The resolve call gets this copy to work on, so the caller's pointer is left as it was.
  TAV::StrongPtr<R> resolved = resource;
  return resource ? TAV::DynamicCast<Format>(TAV::ResolveResourceFormat<R>(Format::sType.lock(), resolved, false))
                  : TAV::StrongPtr<Format>();
}
TAV::StrongPtr<OpenGL::RFModel> ModelFormat(const TAV::StrongPtr<Root::Model>& model) {
  return QuietFormat<OpenGL::RFModel>(model);
}

// Builds a descriptive name, not a lookup key: models are found by comparing whole parameter sets.
// Different sets can share a name, since the scale loses its fraction and Section and Material are
// left out. A patch of scale 2.7 by 1 with edges 0.25 and 0.1 ends in "2x1x0.250000x0.100000".
String InstantName(const HologramParameters& parameters) {
  using Type = HologramParameters::Enum_HologramType;
  const int32_t type = static_cast<int32_t>(parameters.m_Type);
  String name = "_InstantHologram_" + std::to_string(parameters.m_Detail);
  // Guards the index into the name table; a type outside it just adds no type name.
  if (type >= 0 && type < static_cast<int32_t>(HologramParameters::EnumNames_HologramType.size()))
    name += HologramParameters::EnumNames_HologramType[type];
  if (parameters.m_Cubemap) name += "cube";
  if (parameters.m_Type == Type::E_PatchStretched || parameters.m_Type == Type::E_PatchTiled) {
    char edges[96];
    std::snprintf(edges, sizeof(edges), "x%fx%f", parameters.m_PatchEdgeTexture, parameters.m_PatchEdgeScale);
    name += std::to_string(static_cast<int64_t>(parameters.m_Scale.m_X)) + "x" +
            std::to_string(static_cast<int64_t>(parameters.m_Scale.m_Y)) + edges;
  }
  return name;
}

TAV::Geometry::Float3 ToFloat3(const Root::Vector3& v) { return {v.m_X, v.m_Y, v.m_Z}; }

// Each filtering mode's minifying and magnifying filters.
struct Filters {
  OpenGL::Enum_TexParameterFilter min, mag;
};
// Indexed by the numeric value of the filtering mode, so the rows must stay in the order of its
// enumerators. The magnifying column holds only NEAREST and LINEAR because OpenGL accepts no
// mipmap filter for magnification.
constexpr Filters kFilters[] = {
    {OpenGL::Enum_TexParameterFilter::E_NEAREST, OpenGL::Enum_TexParameterFilter::E_NEAREST},
    {OpenGL::Enum_TexParameterFilter::E_LINEAR, OpenGL::Enum_TexParameterFilter::E_LINEAR},
    {OpenGL::Enum_TexParameterFilter::E_NEAREST_MIPMAP_NEAREST, OpenGL::Enum_TexParameterFilter::E_NEAREST},
    {OpenGL::Enum_TexParameterFilter::E_NEAREST_MIPMAP_LINEAR, OpenGL::Enum_TexParameterFilter::E_NEAREST},
    {OpenGL::Enum_TexParameterFilter::E_LINEAR_MIPMAP_NEAREST, OpenGL::Enum_TexParameterFilter::E_LINEAR},
    {OpenGL::Enum_TexParameterFilter::E_LINEAR_MIPMAP_LINEAR, OpenGL::Enum_TexParameterFilter::E_LINEAR},
};

}  // namespace

// A quarter turn of -90 degrees about Y as a quaternion, computed once. Func_Draw combines it with
// the caller's orientation.
const Root::Vector4& HologramParameters::StandUp() {
  static const Root::Vector4 kTurn = Root::Vector4::Func_CreateAnglesXYZ(Root::Vector3(0.f, -1.5707964f, 0.f));
  return kTurn;
}

// Looks for a model in three steps: the cached one, then the shared list, then a new build. Gives
// an empty pointer when the type is Custom and no model format can be had.
TAV::StrongPtr<Root::Model> HologramParameters::Func_GetHologram() {
  const TAV::StrongPtr<Root::Model> model = m_Model.lock();
  // A live Model overrides whatever type was set, and the change stays in the member. It has to
  // come first, as the build branch below reads the type.
  if (model) m_Type = Enum_HologramType::E_Custom;

  if (const TAV::StrongPtr<Root::Model> cached = m_CachedHologram.lock()) {
    // The comparison is with the copy of the parameters taken at build time, so a parameter edited
    // since then makes the cached model unfit and the search goes on.
    const HologramParameters* built = BuiltFrom(cached.Ptr());
    if (built && *built == *this) return cached;
  }
  // Cleared before the search so that a failed build leaves no outdated model behind.
  m_CachedHologram.reset();
  // Resources without hologram metadata are passed over.
  for (const TAV::StrongPtr<Root::Model>& managed : s_ManagedHolograms) {
    const HologramParameters* built = BuiltFrom(managed.Ptr());
    if (built && *built == *this) {
      m_CachedHologram = managed;
      return managed;
    }
  }

  TAV::StrongPtr<OpenGL::RFModel> format;
  if (m_Type == Enum_HologramType::E_Custom) {
    format = ModelFormat(model);
    // Leaves before anything is registered, so a Custom set without a usable model adds no entry
    // to the list.
    if (!format) return {};
  } else {
    format = BuildHologramModel(*this);
  }
  const TAV::StrongPtr<Root::Model> hologram = Root::Model::Func__New();
  hologram->m_Name = InstantName(*this);
  hologram->Func__Add_Formats(format);
  const TAV::StrongPtr<ResourceHologramParametersMetadata> metadata = ResourceHologramParametersMetadata::Func__New();
  // A copy, not a reference: it records what the model was built from and must stay unchanged
  // while this set is edited, or later lookups would match the wrong model.
  metadata->m_Parameters = *this;
  hologram->m_Metadata = metadata;
  s_ManagedHolograms.push_back(hologram);
  m_CachedHologram = hologram;
  return hologram;
}

void HologramParameters::Func_ApplyFiltering(const TAV::StrongPtr<Root::Image>& image) {
  if (!image) return;
  const TAV::StrongPtr<OpenGL::RFTexture> texture = QuietFormat<OpenGL::RFTexture>(image);
  // A negative mode would become a huge unsigned value, so the single upper bound check below
  // rejects both ends.
  const auto mode = static_cast<size_t>(m_Filtering);
  if (!texture || mode >= std::size(kFilters)) return;
  // The filters are stored on the texture itself and remain there after the draw.
  texture->m_FilteringMin = kFilters[mode].min;
  texture->m_FilteringMag = kFilters[mode].mag;
}

void HologramParameters::Func_Draw(const TAV::StrongPtr<GUI::RenderContext>& context, const Root::Vector3& position,
                                   const Root::Vector3& scale, const Root::Vector4& orientation, float time,
                                   const Root::ColorHDR& tint, const Root::ColorHDR& specular,
                                   const Root::ColorHDR& layerColor, const TAV::StrongPtr<Root::Image>& image,
                                   const Root::Rect& section) {
  // Patch geometry depends on the drawn size, so the scale must be stored before the lookup. With
  // a PatchEdgeScale of 0.5, a width of 4 puts the edge stop at 0.125 and a width of 8 at 0.0625;
  // both draw an edge 0.5 wide. The other types leave Scale alone, so one model serves every size.
  if (m_Type == Enum_HologramType::E_PatchStretched || m_Type == Enum_HologramType::E_PatchTiled) m_Scale = scale;
  // A Custom set without a model has nothing to show.
  const TAV::StrongPtr<Root::Model> hologram = Func_GetHologram();
  const TAV::StrongPtr<OpenGL::RFModel> format = ModelFormat(hologram);
  if (!format) return;
  // Equal parameter sets share one model, so the image and section are written anew before each
  // draw; otherwise the image of the previous hologram would show.
  if (!format->m_Materials.empty()) {
    OpenGL::ModelMaterial& material = format->m_Materials[0];
    material.m_TextureDiffuse = image;
    material.m_TextureDiffuseOffset = Root::Vector2(section.m_X, section.m_Y);
    material.m_TextureDiffuseScale = Root::Vector2(section.m_Width, section.m_Height);
  }
  Func_ApplyFiltering(image);
  // The axes are reordered to fit the frame the shapes are built in: a scale of (4, 2, 1) becomes
  // (1, 4, 2). This order, StandUp and the root rotation set by BuildHologramModel belong
  // together; changing one alone stretches or turns the shapes wrongly.
  const Root::Vector3 drawnScale(scale.m_Z, scale.m_X, scale.m_Y);
  const Root::Vector4 drawnOrientation = Root::Vector4::Func_MultiplyQuaternion(orientation, StandUp());
  Func_DrawModel(context, hologram, position, drawnScale, drawnOrientation, time, tint, specular, layerColor);
}

void HologramParameters::Func_DrawModel(const TAV::StrongPtr<GUI::RenderContext>& context,
                                        const TAV::StrongPtr<Root::Model>& model, const Root::Vector3& position,
                                        const Root::Vector3& scale, const Root::Vector4& orientation, float time,
                                        const Root::ColorHDR& tint, const Root::ColorHDR& specular,
                                        const Root::ColorHDR& layerColor) {
  // The layer colour counts only with the Tinted flag; without it the tint is used alone.
  const Root::ColorHDR color =
      HasAny(m_Drawing, Enum_DrawingFlags::E_Tinted) ? Root::ColorHDR::Func_Modulate(tint, layerColor) : tint;
  Func_DrawPre(context, position, scale, orientation);
  // Only the draw itself depends on the context. DrawPre and DrawPost run either way, so the state
  // is still put back.
  if (context) {
    context->Func_DrawModel(model, m_AnimationTrack, static_cast<double>(time),
                            static_cast<int>(m_AnimationRepeatingMethod), color, specular);
  }
  Func_DrawPost(context);
}

// Saves into members rather than on a stack, so a second call on the same set before its DrawPost
// would overwrite the values to restore.
void HologramParameters::Func_DrawPre(const TAV::StrongPtr<GUI::RenderContext>& context,
                                      const Root::Vector3& position, const Root::Vector3& scale,
                                      const Root::Vector4& orientation) {
  const TAV::StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::RequireActive();
  if (!renderer) return;
  m_OldMatrixWorld = renderer->Get_MatrixWorld();
  Root::Vector4 q = orientation;
  // Without a game camera as the current one there is nothing to turn to.
  const TAV::StrongPtr<Camera> camera = TAV::DynamicCast<Camera>(renderer->m_CurrentCamera.lock());
  if (m_Rendering != Enum_RenderingMode::E_Default && camera) {
    // The direction is measured from the camera to the origin of the surrounding world matrix; the
    // position argument is not added.
    const Root::Vector3 origin = m_OldMatrixWorld.Func_TransformPosition(Root::Vector3());
    Root::Vector3 d = Root::Vector3::Func_Subtract(origin, camera->m_VectorSource);
    // Dropping one component keeps that axis out of the turn. With FacingZ a direction of (3, 4,
    // 5) becomes (3, 4, 0), so a height difference does not tilt the hologram.
    if (m_Rendering == Enum_RenderingMode::E_FacingX) d.m_X = 0.f;
    if (m_Rendering == Enum_RenderingMode::E_FacingY) d.m_Y = 0.f;
    if (m_Rendering == Enum_RenderingMode::E_FacingZ) d.m_Z = 0.f;
    // A camera at the origin, or one straight above it with FacingZ, leaves no direction to turn
    // to, and the given orientation is kept.
    if (!d.Get_IsZero()) {
      const Root::Vector3 target = m_OldMatrixWorld.Func_TransformDirection(d);
      const Root::Vector3 forward = m_OldMatrixWorld.Func_TransformDirection(Root::Vector3(0.f, -1.f, 0.f));
      const Root::Vector3 up = m_OldMatrixWorld.Func_TransformDirection(Root::Vector3(0.f, 0.f, 1.f));
      const TAV::Geometry::Quat turn =
          TAV::Geometry::LookAtRotation(ToFloat3(forward), ToFloat3(target), ToFloat3(up), {0.f, 0.f, 1.f});
      // The turn is combined with the given orientation and does not replace it.
      q = Root::Vector4::Func_MultiplyQuaternion(Root::Vector4(turn.x, turn.y, turn.z, turn.w), q);
    }
  }
  // The saved matrix acts as the parent, so position, scale and orientation are relative to the
  // caller's world matrix.
  renderer->Set_MatrixWorld(Root::Matrix4x4::Func_CreateTransformation(position, scale, q, m_OldMatrixWorld));
  if (renderer->m_CurrentDepth && !HasAny(m_Drawing, Enum_DrawingFlags::E_Depth))
    OpenGL::Func_Disable(OpenGL::Enum_Cap::E_DEPTH_TEST);
  // Culling the front faces leaves the back faces visible, which shows the inside of a closed
  // shape such as the box.
  if (m_Siding == Enum_SidingMode::E_Inside) OpenGL::Func_CullFace(OpenGL::Enum_CullMode::E_FRONT);
  if (m_Siding == Enum_SidingMode::E_Both) OpenGL::Func_Disable(OpenGL::Enum_Cap::E_CULL_FACE);
  if (!HasAny(m_Drawing, Enum_DrawingFlags::E_Lit)) {
    // Both old values must be read before the writes below, or DrawPost would restore the unlit
    // values.
    m_OldNoLight = renderer->m_GlobalShaderDefines.Func_Get(NoLightDefine());
    m_OldInAmbient = renderer->m_GlobalShaderUniforms.Func_Get(AmbientUniform());
    renderer->m_GlobalShaderDefines.Func_Set(NoLightDefine(), Root::Variant(true));
    renderer->m_GlobalShaderDefinesChanged = true;
    renderer->m_GlobalShaderUniforms.Func_Set(AmbientUniform(), Root::Variant(Root::ColorHDR().Get_Array()));
    renderer->m_GlobalShaderUniformsChanged = true;
  }
}

// Decides what to undo from the current Drawing and Siding, so neither may change between DrawPre
// and this call.
void HologramParameters::Func_DrawPost(const TAV::StrongPtr<GUI::RenderContext>& context) {
  const TAV::StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::RequireActive();
  if (!renderer) return;
  // An entry that was absent keeps what DrawPre set.
  if (!HasAny(m_Drawing, Enum_DrawingFlags::E_Lit)) {
    if (!m_OldNoLight.Get_IsEmpty()) {
      renderer->m_GlobalShaderDefines.Func_Set(NoLightDefine(), m_OldNoLight);
      renderer->m_GlobalShaderDefinesChanged = true;
    }
    if (!m_OldInAmbient.Get_IsEmpty()) {
      renderer->m_GlobalShaderUniforms.Func_Set(AmbientUniform(), m_OldInAmbient);
      renderer->m_GlobalShaderUniformsChanged = true;
    }
  }
  // Culling returns to fixed settings, back faces culled and culling on, not to saved ones;
  // callers are expected to draw with those.
  if (m_Siding == Enum_SidingMode::E_Inside) OpenGL::Func_CullFace(OpenGL::Enum_CullMode::E_BACK);
  if (m_Siding == Enum_SidingMode::E_Both) OpenGL::Func_Enable(OpenGL::Enum_Cap::E_CULL_FACE);
  // Whether or not DrawPre turned it off.
  if (!HasAny(m_Drawing, Enum_DrawingFlags::E_Depth)) OpenGL::Func_Enable(OpenGL::Enum_Cap::E_DEPTH_TEST);
  // Gives the caller its own world matrix back, so whatever is drawn next does not inherit this
  // hologram's transformation.
  renderer->Set_MatrixWorld(m_OldMatrixWorld);
}

}  // namespace Game
