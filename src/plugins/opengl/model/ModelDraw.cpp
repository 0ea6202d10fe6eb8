// Models drawn through the render context: key sampling, the pose and draw
// passes, one mesh's indexed draw, the bounding box and the thumbnail.
#include "plugins/opengl/model/ModelDraw.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "base/Log.h"
#include "plugins/opengl/gl/Functions.h"
#include "plugins/opengl/model/RFModel.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/opengl/renderer/RenderContextDraw.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/opengl/shader/RFShader.h"
#include "plugins/opengl/surface/Surface.h"
#include "plugins/opengl/texture/RFTexture.h"
#include "plugins/opengl/window/OGLContext.h"
#include "plugins/opengl/window/RendererWindow.h"

namespace OpenGL {

namespace {

// Key i's value, the interpolation from key i-1 to key i, or the last key's
// value; the walk both key types share.
template <class Key, class Value, class Interpolate>
void SampleKeysWith(const TAV::Array<Key>& keys, double time, Value& out, const Value& fallback,
                    const Interpolate& interpolate) {
  // Without keys the result is the caller's fallback. Returning here also keeps the index of the
  // last key, read after the loop, from becoming -1.
  if (keys.empty()) {
    out = fallback;
    return;
  }
  // The walk relies on keys in ascending time: the first key at or after `time` decides. With keys
  // at 0, 2 and 4 and time 3, the key at 4 stops it and the fraction is (3 - 2) / (4 - 2) = 0.5.
  for (int i = 0; i < keys.size(); ++i) {
    const Key& key = keys[i];
    if (key.m_Time == time) {
      out = key.m_Value;
      return;
    }
    if (key.m_Time > time) {
      // A time before the first key holds that key's value; nothing is extrapolated backwards.
      if (i == 0) {
        out = key.m_Value;
      } else {
        const Key& previous = keys[i - 1];
        // The loop has already passed the previous key, so that key's time lies below `time` and
        // the divisor is above zero, even where two keys share one time.
        out = interpolate(previous.m_Value, key.m_Value, (time - previous.m_Time) / (key.m_Time - previous.m_Time));
      }
      return;
    }
  }
  // Reached when no key is at or after `time`: the last value is held. A NaN time ends here too,
  // since both comparisons fail for it.
  out = keys[keys.size() - 1].m_Value;
}

// The vertex record's members as the GPU reads them.
constexpr int32_t kMeshStride = static_cast<int32_t>(sizeof(ModelMeshVertex));
// Func_DrawMesh casts the bone array to a plain float pointer. Padding in the matrix type would
// shift every matrix after the first.
static_assert(sizeof(Root::Matrix4x4) == 16 * sizeof(float), "bone matrices are uploaded as they lie");

// The pointer leads into the mesh's own vertex array, so that array must not be resized between
// setting the attributes and the draw that reads them.
const char* MeshMember(const ModelMesh& mesh, std::size_t offset) {
  return reinterpret_cast<const char*>(mesh.m_Vertices.data()) + offset;
}

// Bone IDs or weights of every vertex: the mesh's own array when it holds
// four per vertex, else a zero-padded copy (GL reads four per vertex, never
// past the end of the script's array).
const float* MeshBoneData(const TAV::Array<float>& values, int vertices, std::vector<float>& padded) {
  // For 10 vertices 40 floats are needed. An array of 25 is copied and followed by 15 zeros; one
  // of 40 or more is used in place, without a copy.
  const std::size_t needed = static_cast<std::size_t>(vertices) * 4;
  if (static_cast<std::size_t>(values.size()) >= needed) return values.data();
  // Refilling the whole buffer with zeros first removes what an earlier mesh left in it, since
  // callers reuse the buffer.
  padded.assign(needed, 0.f);
  std::copy(values.begin(), values.end(), padded.begin());
  return padded.data();
}

// The world matrix of each drawn node, and the skinning matrices of its
// meshes' bones, from the posed tree.
struct ModelDrawPasses {
  RenderContext& context;
  Renderer& renderer;
  RFModel& format;
  const std::vector<ModelNode*>& boneNodes;
  Root::ColorHDR tint;
  Root::ColorHDR specularTint;
  // The world matrix as it was before the model. Draw overwrites the renderer's own for each node
  // with meshes, so nodes build on this one, and DrawModelFormat puts it back at the end.
  Root::Matrix4x4 world;

  // Walks from parent to child, because each node's global matrix is built on its parent's
  // finished one. The results stay in the nodes, where Draw reads them and a later draw without
  // animation can reuse them.
  void Pose(ModelNode& node, int animation, double time, const Root::Matrix4x4& parent) {
    Root::Matrix4x4 global;
    // The index is tested against each node's own list, so a node without this animation keeps its
    // stored local transformation while others move.
    if (animation < 0 || animation >= node.m_Animations.size()) {
      global = Root::Matrix4x4::Func_Multiply(node.m_TransformationLocal, parent);
    } else {
      // The sampled keys replace m_TransformationLocal and are not combined with it. A missing
      // kind of key gives the neutral value: no offset, scale 1, or the identity quaternion (0, 0,
      // 0, 1).
      const ModelNodeAnimation& keys = node.m_Animations[animation];
      Root::Vector3 position;
      Root::Vector3 scale;
      Root::Vector4 orientation;
      SampleKeys(keys.m_KeysPosition, time, position, Root::Vector3(0.f, 0.f, 0.f));
      SampleKeys(keys.m_KeysScale, time, scale, Root::Vector3(1.f, 1.f, 1.f));
      SampleKeys(keys.m_KeysOrientation, time, orientation, Root::Vector4(0.f, 0.f, 0.f, 1.f));
      global = Root::Matrix4x4::Func_CreateTransformation(position, scale, orientation, parent);
    }
    node.m_TransformationGlobal = global;
    // Kept for Draw, which uses it to express bone matrices in the space of the node that bears
    // the mesh.
    node.m_TransformationGlobalInverted = global.Get_Inverted();
    for (ModelNode& child : node.m_Nodes) Pose(child, animation, time, global);
  }

  // Needs the whole tree posed first: a mesh's bones may be nodes that this walk reaches only
  // later, and their global matrices are read here.
  void Draw(ModelNode& node) {
    if (!node.m_MeshIndices.empty())
      renderer.Set_MatrixWorld(Root::Matrix4x4::Func_Multiply(node.m_TransformationGlobal, world));
    for (const int32_t index : node.m_MeshIndices) {
      const ModelMesh& mesh = format.m_Meshes.at(index);
      // Bone matrices are worked out again for each mesh of each node, since they depend on the
      // bearing node's inverse: the same bone gives another matrix under another node.
      for (const int32_t bone : mesh.m_BoneIndices) {
        // A bone without node keeps its matrix of before (the tree a
        // script gave may lack it); a bad index is the array's Error.
        if (bone < 0 || bone >= format.m_BoneDataFinal.size() || bone >= format.m_BoneDataOffset.size()) {
          format.m_BoneDataFinal.at(bone);
          continue;
        }
        // The list of bone nodes may be shorter than the matrix arrays, so it has its own bounds
        // test; a bone beyond it counts as one without a node.
        const ModelNode* bearer = static_cast<std::size_t>(bone) < boneNodes.size() ? boneNodes[bone] : nullptr;
        if (!bearer) continue;
        // The order matters: offset, then the bone's posed matrix, then the inverse of the mesh's
        // node. The world matrix set above already contains that node's matrix, so the two cancel
        // and a skinned vertex ends up at offset * bone * world.
        format.m_BoneDataFinal[bone] = Root::Matrix4x4::Func_Multiply(
            Root::Matrix4x4::Func_Multiply(format.m_BoneDataOffset[bone], bearer->m_TransformationGlobal),
            node.m_TransformationGlobalInverted);
      }
      // Drawn at once, before the next mesh can overwrite entries of the shared m_BoneDataFinal.
      context.Func_DrawMesh(mesh, format.m_Materials, tint, specularTint, format.m_BoneDataFinal);
    }
    for (ModelNode& child : node.m_Nodes) Draw(child);
  }
};

// The renderer state a thumbnail changes, put back as it was when the
// thumbnail is done (it may be read during a canvas's Draw event).
class ThumbnailStateScope {
 public:
  // Must be constructed before the first change to the renderer, since it records what it finds at
  // that moment.
  explicit ThumbnailStateScope(Renderer& renderer)
      : mRenderer(renderer),
        mWindow(renderer.m_CurrentRenderWindow),
        mSurface(renderer.m_CurrentSurface),
        mPhase(renderer.m_CurrentPhase),
        mViewport(renderer.m_Viewport),
        mRenderViewport(renderer.m_CurrentRenderViewport),
        mCanvasSize(renderer.m_CurrentCanvasSize),
        mMinZ(renderer.m_ViewportMinZ),
        mMaxZ(renderer.m_ViewportMaxZ),
        mDepth(renderer.m_CurrentDepth),
        mWorld(renderer.m_MatrixWorld),
        mView(renderer.m_MatrixView),
        mProjection(renderer.m_MatrixProjection),
        mShadowIndex(renderer.m_CurrentLightShadowIndex),
        mDefines(renderer.m_GlobalShaderDefines),
        mUniforms(renderer.m_GlobalShaderUniforms) {}
  // Runs on every way out of the thumbnail's block, including the early return when the surface is
  // not taken.
  ~ThumbnailStateScope() {
    Renderer& r = mRenderer;
    r.Set_CurrentSurface(mSurface);
    r.m_CurrentPhase = mPhase;
    r.m_CurrentRenderViewport = mRenderViewport;
    r.m_CurrentCanvasSize = mCanvasSize;
    r.Set_Viewport(mViewport);
    r.m_ViewportMinZ = mMinZ;
    r.m_ViewportMaxZ = mMaxZ;
    r.Set_MatrixWorld(mWorld);
    r.Set_MatrixView(mView);
    r.Set_MatrixProjection(mProjection);
    r.m_CurrentLightShadowIndex = mShadowIndex;
    r.m_GlobalShaderDefines = mDefines;
    r.m_GlobalShaderUniforms = mUniforms;
    // The programs' uniforms are the thumbnail's: the next draw selects
    // and sets up again.
    r.m_GlobalShaderDefinesChanged = true;
    r.m_GlobalShaderUniformsChanged = true;
    r.m_CurrentShader = nullptr;
    // The GL state the thumbnail's preparation set.
    if (mPhase != Renderer::Enum_RenderPhase::E_Draw) Func_Disable(Enum_Cap::E_BLEND);
    if (mDepth) Func_Enable(Enum_Cap::E_DEPTH_TEST);
    r.m_CurrentDepth = mDepth;
    // Put back last, so that the setters and GL calls above still run with the thumbnail's window
    // as the current one.
    r.m_CurrentRenderWindow = mWindow;
  }
  ThumbnailStateScope(const ThumbnailStateScope&) = delete;
  ThumbnailStateScope& operator=(const ThumbnailStateScope&) = delete;

 private:
  Renderer& mRenderer;
  TAV::WeakPtr<RendererWindow> mWindow;
  // A strong reference, so the surface that was current cannot go away while the thumbnail's own
  // takes its place.
  TAV::StrongPtr<Surface> mSurface;
  Renderer::Enum_RenderPhase mPhase;
  Root::Rect mViewport;
  Root::Rect mRenderViewport;
  Root::Vector2 mCanvasSize;
  float mMinZ;
  float mMaxZ;
  bool mDepth;
  Root::Matrix4x4 mWorld;
  Root::Matrix4x4 mView;
  Root::Matrix4x4 mProjection;
  int32_t mShadowIndex;
  // The maps are kept as a whole, not entry by entry, because the thumbnail sets keys that may not
  // have been there before and must not remain.
  Root::MapSymbolVariant mDefines;
  Root::MapSymbolVariant mUniforms;
};

// The window whose context a thumbnail renders in: the current one, else
// the first with a context; none without a render window.
TAV::StrongPtr<RendererWindow> ThumbnailWindow(const Renderer& renderer) {
  TAV::StrongPtr<RendererWindow> window = renderer.m_CurrentRenderWindow.lock();
  if (window && window->Get_Handle()) return window;
  for (const TAV::StrongPtr<RendererWindow>& candidate : renderer.m_RendererWindows)
    if (candidate && candidate->Get_Handle()) return candidate;
  return {};
}

// In pixels. The surface, the render viewport and the canvas size all use it and have to agree;
// the projection's aspect of 1 relies on the square shape.
constexpr int32_t kThumbnailSide = 64;

}  // namespace

void SampleKeys(const TAV::Array<ModelNodeAnimationKeyVector3>& keys, double time, Root::Vector3& out,
                const Root::Vector3& fallback) {
  SampleKeysWith(keys, time, out, fallback, &Root::Vector3::Func_Lerp);
}

// Orientations are quaternions, so they are blended along the arc between two rotations. A blend
// by component, as for positions and scales, would change their length and turn at an uneven
// speed.
void SampleKeys(const TAV::Array<ModelNodeAnimationKeyVector4>& keys, double time, Root::Vector4& out,
                const Root::Vector4& fallback) {
  SampleKeysWith(keys, time, out, fallback, &Root::Vector4::Func_Slerp);
}

// m_Frequency converts the caller's time into the unit of m_Duration and the key times. With
// frequency 25, duration 100 and time 5, t is 125: mode 0 gives 25, mode 1 gives 100, mode 2 gives
// 75, and other modes leave 125, for which sampling holds the last key.
double ModelClipTime(const ModelAnimation& clip, double time, int loopMode) {
  const double duration = clip.m_Duration;
  const double t = clip.m_Frequency * time;
  switch (loopMode) {
    case 0:
      // A time of exactly one duration wraps to 0 and so shows the start, where mode 1 stays at
      // the end. A duration of 0 makes this NaN, which the key walk answers with the last key.
      return std::fmod(t, duration);
    case 1:
      return std::min(t, duration);
    // Forwards and then backwards, so the period is two durations. With duration 100, t = 125 lies
    // 25 into the way back and gives 200 - 125 = 75.
    case 2: {
      const double d = std::fmod(t, 2.0 * duration);
      return d >= duration ? 2.0 * duration - d : d;
    }
    default:
      return t;
  }
}

// Poses the tree when needed, draws it, and leaves the renderer's world matrix as it found it. An
// animated draw poses every time; one without a valid animation poses once and reuses the result
// while m_Primed holds.
void DrawModelFormat(RenderContext& context, RFModel& format, int animation, double time, int loopMode,
                     const Root::ColorHDR& tint, const Root::ColorHDR& specularTint) {
  const TAV::StrongPtr<Renderer> renderer = Renderer::Active();
  if (!renderer) return;
  // From this object's own tree, whatever a script did to it since.
  format.RebuildBoneNodes();
  // Filled in the order of the struct's members, so a new member must be added at the same place
  // in both. The bone nodes are fetched only after the rebuild above.
  ModelDrawPasses passes{context, *renderer, format, format.BoneNodes(), tint, specularTint,
                         renderer->Get_MatrixWorld()};
  // The tree is posed relative to the model itself; the world matrix joins only in Draw. This lets
  // a stored pose serve again when the model is drawn elsewhere.
  const Root::Matrix4x4 identity;
  if (animation >= 0 && animation < format.m_Animations.size()) {
    const double clipTime = ModelClipTime(format.m_Animations[animation], time, loopMode);
    passes.Pose(format.m_RootNode, animation, clipTime, identity);
    passes.Draw(format.m_RootNode);
    // The nodes now hold an animated pose, so the next draw without animation has to pose them
    // anew.
    format.m_Primed = false;
  } else {
    if (!format.m_Primed) {
      passes.Pose(format.m_RootNode, animation, time, identity);
      format.m_Primed = true;
    }
    passes.Draw(format.m_RootNode);
  }
  renderer->Set_MatrixWorld(passes.world);
}

void RenderContext::Func_DrawModel(const TAV::StrongPtr<Root::Model>& model, int animation, double time, int loopMode,
                                   const Root::ColorHDR& tint, const Root::ColorHDR& specularTint) {
  if (!DrawRendererFor(this) || !model) return;
  // The model may carry no format, or one that is not an RFModel; both give null here, and nothing
  // is drawn.
  const TAV::StrongPtr<RFModel> format = TAV::DynamicCast<RFModel>(model->Get_RFModel().lock());
  if (!format) return;
  DrawModelFormat(*this, *format, animation, time, loopMode, tint, specularTint);
}

// Checks the mesh, selects the program, then sets arrays, uniforms and textures before the one
// draw call. The program must come first: the locations used below are its own, and GL sets
// uniforms on the program in use.
void RenderContext::Func_DrawMesh(const ModelMesh& mesh, const TAV::Array<ModelMaterial>& materials,
                                  const Root::ColorHDR& tint, const Root::ColorHDR& specularTint,
                                  const TAV::Array<Root::Matrix4x4>& bones) {
  const TAV::StrongPtr<Renderer> renderer = DrawRendererFor(this);
  const int vertices = mesh.m_Vertices.size();
  if (!renderer || vertices == 0 || mesh.m_Indices.empty()) return;
  // GL would read past the vertices for an index beyond them (a script's
  // mesh): refused.
  for (const int16_t index : mesh.m_Indices) {
    // Indices are stored signed but meant unsigned, as the draw call's E_UNSIGNED_SHORT reads
    // them: a stored -25536 is vertex 40000. Comparing the signed value would let negative ones
    // through.
    if (static_cast<uint16_t>(index) < vertices) continue;
    TAV::Log(0, TAV::Level::Error,
             "Invalid model mesh index: " + std::to_string(static_cast<uint16_t>(index)) +
                 ", vertices: " + std::to_string(vertices));
    return;
  }
  const ModelMaterial& material = materials.at(mesh.m_MaterialIndex);
  // Skinning needs both arrays; a mesh with only IDs or only weights is drawn as a rigid one.
  const bool skinned = !mesh.m_BoneIDs.empty() && !mesh.m_BoneWeights.empty();
  const TAV::StrongPtr<Shader> own = material.m_Shader.lock();
  // A material's own shader wins even for a skinned mesh. The bone arrays and matrices are still
  // set for it below.
  const TAV::StrongPtr<Shader>& base = own ? own : skinned ? renderer->m_ShaderModelAnimated : renderer->m_ShaderModel;
  // No key: every mesh sets its arrays and uniforms.
  const TAV::StrongPtr<RFShader> program = renderer->Func_ChangeShader(base, nullptr);
  // Nothing to draw with (already reported).
  if (!program) return;
  const RFShader& p = *program;
  if (skinned) {
    // Static because GL reads the arrays only at the draw call, after MeshBoneData has returned.
    // There are two buffers because IDs and weights are both in use during the same draw.
    static std::vector<float> paddedIDs;
    static std::vector<float> paddedWeights;
    Func_VertexAttribPointer(p.m_AttributeBoneID, 4, Enum_Type::E_FLOAT, false, 16,
                             MeshBoneData(mesh.m_BoneIDs, vertices, paddedIDs));
    Func_VertexAttribPointer(p.m_AttributeBoneWeight, 4, Enum_Type::E_FLOAT, false, 16,
                             MeshBoneData(mesh.m_BoneWeights, vertices, paddedWeights));
    // Without bone matrices a single identity is uploaded, so the uniform gets valid data and bone
    // 0 leaves vertices where they are.
    static const Root::Matrix4x4 kIdentity;
    const float* matrices = reinterpret_cast<const float*>(bones.empty() ? &kIdentity : bones.data());
    Func_UniformMatrix4fv(p.m_UniformBones, bones.empty() ? 1 : bones.size(), false, matrices);
  }
  // The vertex record's members, at their offsets with its stride.
  const struct {
    int32_t location;
    int32_t components;
    std::size_t offset;
  } attributes[] = {{p.m_AttributePosition, 3, offsetof(ModelMeshVertex, m_X)},
                    {p.m_AttributeColor, 4, offsetof(ModelMeshVertex, m_Color)},
                    {p.m_AttributeSpecular, 4, offsetof(ModelMeshVertex, m_Specular)},
                    {p.m_AttributeNormal, 3, offsetof(ModelMeshVertex, m_NX)},
                    {p.m_AttributeTangent, 3, offsetof(ModelMeshVertex, m_TX)},
                    {p.m_AttributeBitangent, 3, offsetof(ModelMeshVertex, m_BX)},
                    {p.m_AttributeUV0, 2, offsetof(ModelMeshVertex, m_TU0)}};
  // A location the program lacks is INVALID and is skipped by the call, so no test is needed here.
  // The vertex count stays at its default of 0, which keeps a script's later DrawArrays from
  // reading this mesh's memory.
  for (const auto& attribute : attributes)
    Func_VertexAttribPointer(attribute.location, attribute.components, Enum_Type::E_FLOAT, false, kMeshStride,
                             MeshMember(mesh, attribute.offset));
  // The texture rectangle, portioned into the texture's own area.
  Root::Rect area(material.m_TextureDiffuseOffset.m_X, material.m_TextureDiffuseOffset.m_Y,
                  material.m_TextureDiffuseScale.m_X, material.m_TextureDiffuseScale.m_Y);
  // Without a texture form the material's offset and scale are used as they stand.
  if (const TAV::StrongPtr<RFTexture> texture = RFTexture::Of(material.m_TextureDiffuse))
    area = texture->m_TextureArea.Func_Portioned(area);
  const float offset[2] = {area.m_X, area.m_Y};
  const float scale[2] = {area.m_Width, area.m_Height};
  Func_Uniform2fv(p.m_UniformUV0Offset, 1, offset);
  Func_Uniform2fv(p.m_UniformUV0Scale, 1, scale);
  // The colour that identifies what was hit is needed only in this phase. Its bytes become
  // fractions, 51 giving 0.2, and alpha is fixed at 1.
  if (renderer->m_CurrentPhase == Renderer::Enum_RenderPhase::E_HitTest) {
    const Root::Color hit = renderer->Get_CurrentHitTestColor();
    DrawSetVec4(p.m_UniformHitColor, hit.m_Red / 255.f, hit.m_Green / 255.f, hit.m_Blue / 255.f, 1.f);
  }
  DrawSetVec4(p.m_UniformTintColor, tint.m_Red, tint.m_Green, tint.m_Blue, tint.m_Alpha);
  DrawSetVec4(p.m_UniformTintSpecular, specularTint.m_Red, specularTint.m_Green, specularTint.m_Blue,
              specularTint.m_Alpha);
  // The ambient location stands for the whole group: a program without it gets none of the
  // material colours. Specular is tested separately, and shininess goes with it.
  if (p.m_UniformMaterialAmbient != INVALID) {
    for (const auto& [location, color] : {std::pair{p.m_UniformMaterialAmbient, material.m_Ambient},
                                          std::pair{p.m_UniformMaterialDiffuse, material.m_Diffuse},
                                          std::pair{p.m_UniformMaterialEmissive, material.m_Emissive}})
      DrawSetVec4(location, color.m_Red, color.m_Green, color.m_Blue, color.m_Alpha);
    if (p.m_UniformMaterialSpecular != INVALID) {
      const Root::ColorHDR& s = material.m_Specular;
      DrawSetVec4(p.m_UniformMaterialSpecular, s.m_Red, s.m_Green, s.m_Blue, s.m_Alpha);
      Func_Uniform1f(p.m_UniformMaterialShininess, material.m_Power);
    }
  }
  renderer->Func_ChangeTexture(0, p.m_UniformTextureDiffuse, material.m_TextureDiffuse);
  // Texture unit 1 is touched only for a program that samples a normal map, whereas the diffuse
  // texture is set on unit 0 for every mesh.
  if (p.m_UniformTextureNormal != INVALID)
    renderer->Func_ChangeTexture(1, p.m_UniformTextureNormal, material.m_TextureNormal);
  // The material's uniforms belong to its own shader; with a built-in one they are left out.
  if (own) renderer->Func_ApplyUniforms(material.m_Uniforms);
  // The count is of indices, not triangles: 6 indices draw two triangles.
  Func_DrawElements(Enum_Mode::E_TRIANGLES, mesh.m_Indices.size(), Enum_Type::E_UNSIGNED_SHORT,
                    mesh.m_Indices.data());
}

const Root::Box& RFModel::Get_BoundingBox() {
  // A size of zero means "not worked out yet". A model without vertices, or with all of them at
  // one point, therefore walks its tree again on each call.
  if (m_BoundingBox.Get_Size() != Root::Vector3(0.f, 0.f, 0.f)) return m_BoundingBox;
  bool first = true;
  // A std::function, because the lambda calls itself by this name for the child nodes.
  const std::function<void(const ModelNode&, const Root::Matrix4x4&)> visit = [&](const ModelNode& node,
                                                                                   const Root::Matrix4x4& parent) {
    // Built from the local transformations and not from the stored global ones, so the box is that
    // of the rest pose, whatever animation was drawn last.
    const Root::Matrix4x4 matrix = Root::Matrix4x4::Func_Multiply(node.m_TransformationLocal, parent);
    for (const int32_t index : node.m_MeshIndices)
      for (const ModelMeshVertex& vertex : m_Meshes.at(index).m_Vertices) {
        const Root::Vector3 point = matrix.Func_TransformPosition(vertex.Get_Position());
        // Each vertex is added as a box of zero size. `first` is true only for the first vertex of
        // the whole tree, not of each mesh.
        m_BoundingBox.Func_ExpandBox(Root::Box(point, Root::Vector3(0.f, 0.f, 0.f)), first);
        first = false;
      }
    for (const ModelNode& child : node.m_Nodes) visit(child, matrix);
  };
  visit(m_RootNode, Root::Matrix4x4());
  return m_BoundingBox;
}

// Rendered on first request and then kept. While the resource is unfinished, no window has a
// context or the surface fails, the result stays empty and the next call tries again.
const TAV::StrongPtr<Root::Image>& RFModel::Get_Thumbnail() {
  if (m_Thumbnail) return m_Thumbnail;
  const TAV::StrongPtr<Root::Resource> resource = m_Resource.lock();
  if (!resource || !resource->Func_Finished()) return m_Thumbnail;
  const TAV::StrongPtr<Renderer> renderer = Renderer::Active();
  const TAV::StrongPtr<RendererWindow> window = renderer ? ThumbnailWindow(*renderer) : nullptr;
  // No render window: no context to render in.
  if (!window) return m_Thumbnail;
  TAV::StrongPtr<Surface> surface;
  TAV::StrongPtr<Root::Image> image;
  {
    // Made before the window changes, so the previous one is recorded. The enclosing block ends
    // its life, and with it restores the renderer, before the image is stored.
    const ThumbnailStateScope saved(*renderer);
    renderer->Set_CurrentRenderWindow(window);
    surface = Surface::Func__New2(kThumbnailSide, kThumbnailSide, {});
    // A surface that could not be made (reported) takes no drawing.
    if (surface && surface->m_Framebuffer != 0) renderer->Set_CurrentSurface(surface);
    // Checks that the surface really became the current one; otherwise the clear and the draw
    // below would land on whatever surface was current before.
    if (!surface || renderer->m_CurrentSurface.Ptr() != surface.Ptr()) return m_Thumbnail;
    const TAV::StrongPtr<RenderContext> context = RenderContext::Func__New();
    renderer->m_CurrentPhase = Renderer::Enum_RenderPhase::E_Draw;
    renderer->m_CurrentRenderViewport = Root::Rect(0.f, 0.f, kThumbnailSide, kThumbnailSide);
    renderer->m_CurrentCanvasSize = Root::Vector2(kThumbnailSide, kThumbnailSide);
    renderer->Func_Prepare();
    renderer->m_GlobalShaderUniforms.Func_Set(TAV::Symbol("inAmbient"),
                                              Root::Variant(TAV::Array<float>{0.75f, 0.75f, 0.75f, 1.f}));
    // The map was edited in place, so the change has to be flagged by hand; the same goes for the
    // defines below.
    renderer->m_GlobalShaderUniformsChanged = true;
    Root::MapSymbolVariant& defines = renderer->m_GlobalShaderDefines;
    defines.Func_Set(TAV::Symbol("GFX_NO_LIGHT"), Root::Variant(false));
    // Must match the lights set below, numbers 0 and 1.
    defines.Func_Set(TAV::Symbol("GFX_LIGHT_COUNT"), Root::Variant(int32_t{2}));
    defines.Func_Set(TAV::Symbol("GFX_SHADOWMAP"), Root::Variant(false));
    defines.Func_Set(TAV::Symbol("GFX_SHADOW_COUNT"), Root::Variant(int32_t{0}));
    renderer->m_GlobalShaderDefinesChanged = true;
    context->Func_Clear(Root::Color(0, 0, 0, 0));
    // Framed from the box's centre at 45 degrees above, fitting its largest
    // side.
    const Root::Box& box = Get_BoundingBox();
    const Root::Vector3 centre = box.Get_Center();
    const float side = std::max({box.m_Width, box.m_Height, box.m_Depth});
    // Half the largest side with 5 % to spare, over the tangent of half the 90 degree field of
    // view. A side of 2 gives a distance of 1.05, a far plane of 3.05 and a near plane of about
    // 0.048.
    const float distance = side * 1.05f * 0.5f / std::tan(3.1415927f / 4.f);
    const float farZ = distance + side;
    renderer->Set_MatrixProjection(Root::Matrix4x4::Func_CreatePerspectiveFov(1.5707964f, 1.f, farZ / 64.f, farZ));
    // Moves the box's centre to the origin, which the view below looks at and the lights are
    // placed around.
    renderer->Set_MatrixWorld(
        Root::Matrix4x4::Func_CreateTranslation(Root::Vector3(-centre.m_X, -centre.m_Y, -centre.m_Z)));
    renderer->Set_MatrixView(Root::Matrix4x4::Func_CreateLookAt(
        Root::Vector3(0.f, distance, distance), Root::Vector3(0.f, 0.f, 0.f), Root::Vector3(0.f, 0.f, 1.f)));
    const Root::Vector4 facing(0.f, 0.f, 0.f, 1.f);
    // Positions and reach are multiples of `distance`, so the lighting grows with the model. The
    // second light stands three times as far out on the other side in X, at half the brightness.
    renderer->Func_ChangeLight(0, 0, 0, Root::Vector3(distance, distance, distance), facing, 3.f * distance,
                               Root::ColorHDR(1.f, 1.f, 1.f, 1.f), 1.f, 0.f, 0.f, {}, {});
    renderer->Func_ChangeLight(1, 0, 0, Root::Vector3(-3.f * distance, 3.f * distance, 3.f * distance), facing,
                               9.f * distance, Root::ColorHDR(0.5f, 0.5f, 0.5f, 1.f), 1.f, 0.f, 0.f, {}, {});
    const DrawEventScope drawing(context.Ptr());
    // Shows the first animation at time 0, or the rest pose when the model has none. With an
    // animation this also clears m_Primed, so a later still draw poses the tree again.
    DrawModelFormat(*context, *this, 0, 0.0, 0, Root::ColorHDR(1.f, 1.f, 1.f, 1.f),
                    Root::ColorHDR(0.f, 0.f, 0.f, 1.f));
    // Read while the thumbnail's surface is still current; after the block the previous one is
    // back.
    image = context->Get_Image();
  }
  m_Thumbnail = image;
  return m_Thumbnail;
}

}  // namespace OpenGL
