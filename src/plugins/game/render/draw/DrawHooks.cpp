// The objects' drawing hooks: the preparation pass over the tree and the
// hand-over of the scene's lights right before an object draws.
#include <algorithm>
#include <cmath>
#include <vector>

#include "plugins/game/light/Light.h"
#include "plugins/game/render/draw/SceneDraw.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/opengl/renderer/Renderer.h"

namespace Game {

namespace {

// The shaders take at most this many lights.
constexpr int kMaxLights = 20;

// The lights last handed to the renderer, by identity and in order: a weak
// link each, so a light that went (and an object made where it lay) never
// counts as the same.
struct HandedLights {
  TAV::WeakPtr<OpenGL::Renderer> renderer;
  std::vector<TAV::WeakPtr<Light>> lights;
};

HandedLights& Handed() {
  static HandedLights sHanded;
  return sHanded;
}

bool SameLights(const HandedLights& handed, const OpenGL::Renderer* renderer,
                const std::vector<TAV::StrongPtr<Light>>& lights) {
  // A renderer that was never given lights holds none.
  if (handed.renderer.lock().Ptr() != renderer) return lights.empty();
  if (handed.lights.size() != lights.size()) return false;
  for (size_t i = 0; i < lights.size(); ++i)
    if (handed.lights[i].lock().Ptr() != lights[i].Ptr()) return false;
  return true;
}

}  // namespace

void RenderRecord::AppendAtPosition(Object& object, Scene& scene) {
  const TAV::StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::Active();
  if (!renderer) return;
  const float depth =
      Root::Matrix4x4::Func_VectorProject(renderer->Get_ProjectionInfo(), object.Get_RawPositionWorld()).m_Z;
  RenderRecord record = Make(object, scene);
  record.mDepthStart = depth;
  record.mDepthEnd = depth;
  scene.mRenderRecords.push_back(record);
}

void ForgetHandedLights() { Handed().lights.clear(); }

void Object::Func_DrawProcess(const TAV::StrongPtr<Scene>& scene) {
  // A copy: a kind's process may change the children it walks.
  const TAV::Array<TAV::StrongPtr<Object>> children = m_Children;
  for (const TAV::StrongPtr<Object>& child : children)
    if (child && (child->m_Visible || child->IsFrozen())) child->Func_DrawProcess(scene);
}

void Object::Func_DrawPre() {
  const TAV::StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::Active();
  if (!renderer) return;
  if (renderer->m_CurrentPhase == OpenGL::Renderer::Enum_RenderPhase::E_HitTest)
    renderer->Func_CreateHitTestResult(GetThis(), 0);
  std::vector<TAV::StrongPtr<Light>> lights;
  if (const TAV::StrongPtr<Scene> scene = TAV::DynamicCast<Scene>(m_OwnerInstance.lock())) {
    for (const TAV::WeakPtr<Light>& entry : scene->mLights) {
      if (TAV::StrongPtr<Light> light = entry.lock()) lights.push_back(std::move(light));
      if (static_cast<int>(lights.size()) == kMaxLights) break;
    }
  }
  HandedLights& handed = Handed();
  if (SameLights(handed, renderer.Ptr(), lights)) return;

  static const TAV::Symbol kNoLight("GFX_NO_LIGHT"), kLightCount("GFX_LIGHT_COUNT"), kShadowMap("GFX_SHADOWMAP"),
      kShadowCount("GFX_SHADOW_COUNT");
  Root::MapSymbolVariant& defines = renderer->m_GlobalShaderDefines;
  if (lights.empty()) {
    defines.Func_Set(kNoLight, Root::Variant(true));
    defines.Func_Set(kShadowMap, Root::Variant(false));
  } else {
    for (size_t i = 0; i < lights.size(); ++i) {
      Light& light = *lights[i];
      renderer->Func_ChangeLight(static_cast<int32_t>(i), static_cast<int32_t>(light.m_Style),
                                 static_cast<int32_t>(light.m_Shadowing), light.Get_PositionWorld(),
                                 light.Get_OrientationWorld(), light.Range(), light.m_Color, light.m_Attenuation,
                                 light.m_SpotOuterAngle, light.m_SpotInnerAngle, light.m_MatrixShadows,
                                 light.m_ShadowTextures);
    }
    defines.Func_Set(kNoLight, Root::Variant(false));
    defines.Func_Set(kLightCount, Root::Variant(static_cast<int32_t>(lights.size())));
    defines.Func_Set(kShadowMap, Root::Variant(renderer->m_CurrentLightShadowIndex != 0));
    defines.Func_Set(kShadowCount, Root::Variant(renderer->m_CurrentLightShadowIndex));
  }
  renderer->m_GlobalShaderDefinesChanged = true;
  handed.renderer = renderer;
  handed.lights.assign(lights.begin(), lights.end());
}

}  // namespace Game
