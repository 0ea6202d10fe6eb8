// The scene draw: the records and lights collected again in the Draw phase
// and sorted by the render order, then culled against the camera's frustum
// and drawn.
#include <algorithm>
#include <cmath>
#include <functional>

#include "base/Log.h"
#include "model/log/SystemLogOptions.h"
#include "plugins/game/camera/Camera.h"
#include "plugins/game/config/Config.h"
#include "plugins/game/light/Light.h"
#include "plugins/game/render/draw/SceneDraw.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/root/geometry/Geometry.h"

namespace Game {

namespace {

using Phase = OpenGL::Renderer::Enum_RenderPhase;
namespace G = TAV::Geometry;

// The merge sort's view of the order.
struct RenderOrder {
  bool* markedNew;
  bool operator()(const RenderRecord& a, const RenderRecord& b) const { return RenderOrderBefore(a, b, *markedNew); }
};

G::Float3 Float3Of(const Root::Vector3& v) { return G::Float3{v.m_X, v.m_Y, v.m_Z}; }

// The camera's viewing volume; none (everything drawn) for a projection of
// another kind.
bool CameraFrustum(const Camera& camera, const OpenGL::Renderer& renderer, G::Frustum& frustum) {
  const Root::Vector3& forward = camera.m_VectorForward;
  const float length = std::sqrt(forward.m_X * forward.m_X + forward.m_Y * forward.m_Y + forward.m_Z * forward.m_Z);
  if (length <= 0.f) return false;
  const Root::Rect& viewport = renderer.m_Viewport;
  switch (camera.m_Projection) {
    case Enum_CameraProjection::E_Orthogonal: {
      const float back = 10000.f / length;
      const Root::Vector3& source = camera.m_VectorSource;
      const Root::Vector3 position(source.m_X - forward.m_X * back, source.m_Y - forward.m_Y * back,
                                   source.m_Z - forward.m_Z * back);
      const Root::Vector3& scale = camera.Get_Scale();
      frustum = G::OrthographicFrustum(Float3Of(position), Float3Of(forward), Float3Of(camera.m_VectorUp), 1.f,
                                       renderer.m_ViewportMaxZ + 10000.f, viewport.m_Width / scale.m_X,
                                       viewport.m_Height / scale.m_Y);
      return true;
    }
    case Enum_CameraProjection::E_Perspective:
      frustum = G::PerspectiveFrustum(Float3Of(camera.m_VectorSource), Float3Of(forward), Float3Of(camera.m_VectorUp),
                                      1.f, renderer.m_ViewportMaxZ, camera.m_FieldOfView,
                                      viewport.m_Width / viewport.m_Height);
      return true;
  }
  return false;
}

bool Visible(Object& object, const G::Frustum& frustum) {
  const Root::Box box = object.Get_BoundingBoxWorld();
  return G::BoxInFrustum(frustum, G::Float3{box.m_X, box.m_Y, box.m_Z},
                         G::Float3{box.m_X + box.m_Width, box.m_Y + box.m_Height, box.m_Z + box.m_Depth}) != 0;
}

// Collects the records and lights again, then sorts them; again while the
// sort splits an object that was whole, so that it adds its parts.
void Rebuild(Scene& scene, OpenGL::Renderer& renderer) {
  const TAV::StrongPtr<Scene> self = scene.GetThis();
  for (;;) {
    renderer.m_CurrentProcessRenderObjects = true;
    scene.mRenderRecords.clear();
    scene.mLights.clear();
    scene.Func_DrawProcess(self);
    if (!renderer.m_CurrentProcessRenderObjects)
      TAV::FailedAssertion("renderer->Get_CurrentProcessRenderObjects()");
    renderer.m_CurrentProcessRenderObjects = false;
    if (!SortRenderRecords(scene.mRenderRecords)) return;
  }
}

}  // namespace

// Not a strict weak ordering: nesting ranges fall back on arrival order
// while others go by depth, and comparing marks objects split.
bool RenderOrderBefore(const RenderRecord& a, const RenderRecord& b, bool& markedNew) {
  if (a.mOrderIndex != b.mOrderIndex) return a.mOrderIndex < b.mOrderIndex;
  if (a.mSorting == static_cast<int32_t>(Enum_RenderGroupSorting::E_Group) ||
      a.mSorting == static_cast<int32_t>(Enum_RenderGroupSorting::E_NeighborGroup)) {
    if (a.mDepthStart > b.mDepthStart && a.mDepthEnd > b.mDepthEnd) return true;
    if (a.mDepthStart < b.mDepthStart && b.mDepthEnd > a.mDepthEnd) return false;
    if (a.mDepthStart != a.mDepthEnd || b.mDepthStart != b.mDepthEnd) {
      // The longer range (b's on a tie) is drawn in parts.
      const RenderRecord& longer = (a.mDepthEnd - a.mDepthStart) > (b.mDepthEnd - b.mDepthStart) ? a : b;
      if (longer.mObject && !longer.mObject->m_RenderSplit) {
        longer.mObject->m_RenderSplit = true;
        markedNew = true;
      }
    }
  }
  if (a.mIndex != b.mIndex) return a.mIndex < b.mIndex;
  return std::less<const Object*>()(a.mObject, b.mObject);
}

bool SortRenderRecords(TAV::Array<RenderRecord>& records) {
  bool markedNew = false;
  std::stable_sort(records.begin(), records.end(), RenderOrder{&markedNew});
  return markedNew;
}

void Scene::Func_Draw(const TAV::StrongPtr<OpenGL::RenderContext>& context) {
  if (!m_Visible) return;
  const TAV::StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::RequireActive();
  if (!renderer) return;
  static const TAV::Symbol kAmbient("inAmbient"), kNoLight("GFX_NO_LIGHT"), kShadowMap("GFX_SHADOWMAP");
  renderer->m_GlobalShaderUniforms.Func_Set(kAmbient, Root::Variant(m_AmbientLightColor.Get_Array()));
  renderer->m_GlobalShaderUniformsChanged = true;
  ForgetHandedLights();

  const Phase phase = renderer->m_CurrentPhase;
  if (phase == Phase::E_Draw || (phase == Phase::E_HitTest && Root::gSystemLogOptions.m_DebugPixelClicks))
    Rebuild(*this, *renderer);

  // Without a game camera (a script drawing outside a view) nothing is culled.
  G::Frustum frustum;
  const TAV::StrongPtr<Camera> camera = TAV::DynamicCast<Camera>(renderer->m_CurrentCamera.lock());
  const bool culling = camera && CameraFrustum(*camera, *renderer, frustum);
  // By position in the live array: an object's draw may remove objects
  // (their records go with them) or draw this scene again.
  for (size_t i = 0; i < mRenderRecords.size(); ++i) {
    const RenderRecord record = mRenderRecords[i];
    if (!record.mObject) continue;
    const TAV::StrongPtr<Object> object = record.mObject->GetThis();
    if (phase == Phase::E_HitTest && !object->m_CursorHitTest) continue;
    if (culling && !Visible(*object, frustum)) continue;
    renderer->m_CurrentSubObjectIndex = record.mSubObjectIndex;
    object->Func_Draw(context);
  }

  Root::MapSymbolVariant& defines = renderer->m_GlobalShaderDefines;
  defines.Func_Set(kNoLight, Root::Variant(true));
  defines.Func_Set(kShadowMap, Root::Variant(false));
  renderer->m_GlobalShaderDefinesChanged = true;
}

}  // namespace Game
