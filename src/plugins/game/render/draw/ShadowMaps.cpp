// The shadow maps of a scene's lights: each shadow-mapping light's depth
// texture and frame buffer (made on first use, remade on a size change),
// filled by drawing the scene's last collected records from the light.
#include <algorithm>
#include <cmath>

#include "model/value/Math.h"
#include "platform/gl/EntryPoints.h"
#include "plugins/game/camera/Camera.h"
#include "plugins/game/light/Light.h"
#include "plugins/game/render/draw/SceneDraw.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/opengl/font/Text.h"
#include "plugins/opengl/gl/Functions.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/opengl/surface/Surface.h"

namespace Game {

namespace {

constexpr int32_t kSmallestTexture = 32, kLargestTexture = 8192;
// The widest spot cone a perspective shadow map takes: pi - 0.1 as a float.
constexpr float kWidestShadowFieldOfView = 3.0415928f;

int32_t& LargestTextureSizeSlot() {
  static int32_t sSize = 0;
  return sSize;
}

// One camera for every shadow map of the run, kept to the end (never
// destroyed: it outlives the registry it was made from).
Camera& ShadowCamera() {
  static auto* const sCamera = new TAV::StrongPtr<Camera>(Camera::Func__New());
  return **sCamera;
}

float Length(const Root::Vector3& v) { return std::sqrt(v.m_X * v.m_X + v.m_Y * v.m_Y + v.m_Z * v.m_Z); }

// The light's texture and frame buffer at the size, kept while the size holds.
void EnsureShadowMap(Light& light, int32_t size) {
  const TAV::StrongPtr<Root::Image> first = light.m_ShadowTextures.empty() ? nullptr : light.m_ShadowTextures[0];
  if (first && first->m_Width == size && first->m_Height == size) return;
  light.Func__Clear_ShadowTextures();
  light.Func__Add_ShadowTextures(
      OpenGL::Func_CreateTexture(size, size, OpenGL::Enum_Format::E_DEPTH_COMPONENT, false, Root::Color()));
  light.m_ShadowSurface = OpenGL::Surface::Func__New2(size, size, light.m_ShadowTextures[0]);
}

// The shadow camera standing at the light and looking along it.
void PlaceShadowCamera(Camera& camera, Light& light, int32_t size) {
  const Root::Vector3 p = light.Get_PositionWorld();
  const Root::Vector4 q = light.Get_OrientationWorld();
  const Root::Vector3 s = light.Get_ScaleWorld();
  camera.Set_Position(p);
  camera.Set_Orientation(q);
  camera.m_FieldOfView = light.m_SpotOuterAngle;
  camera.Set_Scale(Root::Vector3(size / s.m_X / 2.f, size / s.m_Y / 2.f, 1.f));
  camera.m_Projection = light.m_Style == Light::Enum_LightStyle::E_Directional ? Enum_CameraProjection::E_Orthogonal
                                                                               : Enum_CameraProjection::E_Perspective;
  const Root::Vector3 r = q.Func_TransformDirection(Root::Vector3(Length(s), 0.f, 0.f));
  camera.m_VectorSource = p;
  camera.m_VectorDestination = Root::Vector3(p.m_X + r.m_X, p.m_Y + r.m_Y, p.m_Z + r.m_Z);
  camera.m_VectorForward = r;
  camera.m_VectorUp = q.Func_TransformDirection(Root::Vector3(0.f, 0.f, 1.f));
}

}  // namespace

int32_t LargestTextureSize() {
  int32_t& size = LargestTextureSizeSlot();
  if (size == 0) {
    platform::gl::Int value = 0;
    platform::gl::gGL.GetIntegerv(platform::gl::constant::MAX_TEXTURE_SIZE, &value);
    size = std::clamp<int32_t>(value, kSmallestTexture, kLargestTexture);
  }
  return size;
}

void SetLargestTextureSize(int32_t size) {
  LargestTextureSizeSlot() = size == 0 ? 0 : std::clamp<int32_t>(size, kSmallestTexture, kLargestTexture);
}

void Scene::Func_SceneDrawPrepare(const TAV::StrongPtr<OpenGL::RenderContext>& context) {
  const TAV::StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::RequireActive();
  if (!renderer) return;
  // A copy: the scene draw below collects lights again only in the Draw phase,
  // but a light's draw may still change the list.
  const TAV::Array<TAV::WeakPtr<Light>> lights = mLights;
  for (const TAV::WeakPtr<Light>& entry : lights) {
    const TAV::StrongPtr<Light> light = entry.lock();
    if (!light || light->m_Shadowing != Light::Enum_ShadowingMode::E_ShadowMap) continue;
    // The depth range comes from the scene's default camera: without one the
    // light casts no shadow.
    const TAV::StrongPtr<Scene> scene = light->Get_Scene();
    if (!scene || !scene->m_DefaultCamera) continue;
    const int32_t size =
        Root::Math::Func_RoundPower2(std::clamp(light->m_ShadowResolution, kSmallestTexture, LargestTextureSize()));
    EnsureShadowMap(*light, size);

    Camera& camera = ShadowCamera();
    PlaceShadowCamera(camera, *light, size);
    renderer->Set_CurrentSurface(light->m_ShadowSurface);
    renderer->m_CurrentRenderViewport = Root::Rect(0.f, 0.f, static_cast<float>(size), static_cast<float>(size));
    renderer->m_CurrentCanvasSize = Root::Vector2(static_cast<float>(size), static_cast<float>(size));
    renderer->m_CurrentCamera = camera.GetThis();
    renderer->Func_Prepare();
    OpenGL::Func_Enable(OpenGL::Enum_Cap::E_DEPTH_TEST);
    OpenGL::Func_ClearDepth(1.f);
    OpenGL::Func_Clear(OpenGL::Enum_ClearFlags::E_DEPTH_BUFFER_BIT);

    const Root::Vector3 p = light->Get_PositionWorld();
    const Root::Vector4 q = light->Get_OrientationWorld();
    const Root::Vector3 ahead = q.Func_TransformDirection(Root::Vector3(1.f, 0.f, 0.f));
    renderer->Set_MatrixView(Root::Matrix4x4::Func_CreateLookAt(
        p, Root::Vector3(p.m_X + ahead.m_X, p.m_Y + ahead.m_Y, p.m_Z + ahead.m_Z), Root::Vector3(0.f, 0.f, 1.f)));
    const float nearZ = scene->m_DefaultCamera->m_RangeNear, farZ = scene->m_DefaultCamera->m_RangeFar;
    const float range = light->Range();
    renderer->Set_MatrixProjection(
        light->m_Style == Light::Enum_LightStyle::E_Directional
            ? Root::Matrix4x4::Func_CreateOrtho(2.f * range, 2.f * range, nearZ, farZ)
            : Root::Matrix4x4::Func_CreatePerspectiveFov(
                  std::min(kWidestShadowFieldOfView, 2.f * light->m_SpotOuterAngle), 1.f, nearZ, farZ));
    light->m_MatrixShadows.resize(1);
    light->Func__SetAt_MatrixShadows(
        0, Root::Matrix4x4::Func_Multiply(renderer->Get_MatrixView(), renderer->Get_MatrixProjection()));
    Func_Draw(context);
  }
}

}  // namespace Game
