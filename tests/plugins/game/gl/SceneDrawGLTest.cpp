// A scene drawn for real: a canvas on Mesa whose Draw event applies a camera
// and draws a scene holding a box (a cube model drawn through its draw
// hooks) and a point light; the pixels read back show the box lit and the
// camera's clear colour around it, and the hit test at the box's centre
// finds the box.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "../../opengl/CubeModel.h"
#include "../../opengl/OpenGLFixture.h"
#include "../GameAPIFixture.h"
#include "model/resource/Resource.h"
#include "model/script/Script.h"
#include "plugins/root/resource/InternalFormat.h"
#include "toolkit/Image.h"
#include "plugins/game/camera/Camera.h"
#include "plugins/game/hologram/Hologram.h"
#include "plugins/game/light/Light.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/opengl/model/RFModel.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/opengl/shader/RFShader.h"

namespace tavtest {
namespace {

using Game::Scene;
using Phase = OpenGL::Renderer::Enum_RenderPhase;
using Root::Vector3;
using TAV::StrongPtr;

// The box: its record, and the cube drawn at its world matrix after its
// draw hook.
class Box : public TAV::ApiObject<Box, Game::Object> {
 public:
  StrongPtr<Root::Model> model;
  void Func_DrawProcess(const StrongPtr<Scene>& scene) override {
    scene->mRenderRecords.push_back(Game::RenderRecord::Make(*this, *scene));
    Object::Func_DrawProcess(scene);
  }
  void Func_Draw(const StrongPtr<OpenGL::RenderContext>& context) override {
    Func_DrawPre();
    OpenGL::Renderer::Active()->Set_MatrixWorld(Get_MatrixWorld());
    context->Func_DrawModel(model, -1, 0, 0, {1, 1, 1, 1}, {0, 0, 0, 1});
  }
};

std::function<void(OpenGL::RenderContext&)>& SceneDrawHandler() {
  static std::function<void(OpenGL::RenderContext&)> sHandler;
  return sHandler;
}
void SceneDrawRun(StrongPtr<TAV::Abstract>, StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>& arguments) {
  auto* context = dynamic_cast<OpenGL::RenderContext*>(arguments[0].Get_Pointer().Ptr());
  if (context && SceneDrawHandler()) SceneDrawHandler()(*context);
}

class GameSceneGL : public OpenGLCanvasesOver<GameAPI> {
 protected:
  void SetUp() override {
    OpenGLCanvasesOver<GameAPI>::SetUp();
    OpenGL::Func_PluginInit();
    Root::gSystemLogOptions.m_DisableFramerateLimits = true;
    mCanvas = ShowCanvases({{64, 64}}, [](GUI::Canvas& canvas) {
                canvas.evt_Draw = Root::Script::Func__New();
                canvas.evt_Draw->Setup(Root::Enum_ScriptLanguage::E_Internal, &SceneDrawRun, "");
              }).front();
    ASSERT_TRUE(platform::gl::HasContext());
    ActiveRenderer()->Set_CurrentRenderWindow(ActiveRenderer()->m_RendererWindows[0]);
    Root::ResourceFormat::s_ResourceFormats.push_back(Root::RFInternal::Func__New());
    Root::ResourceFormat::s_ResourceFormats.push_back(OpenGL::RFShader::Func__New());

    mScene = Scene::Func__New();
    mScene->m_Frozen = false;
    mScene->m_OwnerInstance = mScene;
    mScene->m_AmbientLightColor = Root::ColorHDR(0.2f, 0.2f, 0.2f, 1.f);
    mCamera = mScene->m_DefaultCamera;
    mCamera->m_Clearing = GUI::Enum_CanvasClearing::E_ColorDepth;
    mCamera->m_BackgroundColor = Root::ColorHDR(0.f, 0.f, 1.f, 1.f);
    mCamera->m_Projection = Game::Enum_CameraProjection::E_Perspective;
    mCamera->m_FieldOfView = 1.f;
    mCamera->m_RangeNear = 0.5f;
    mCamera->m_RangeFar = 50.f;
    mCamera->m_Distance = 6.f;
    mBox = Box::Func__New();
    mBox->model = CubeModel();
    mBox->Set_BoundingBox(Root::Box(-1.f, -1.f, -1.f, 2.f, 2.f, 2.f));
    mScene->Func__Add_Children(mBox);
    // The camera looks along +X from 6 behind the box; the light stands
    // near the eye, reaching 20.
    mLight = Game::Light::Func__New();
    mLight->Set_Position(Vector3(-4.f, 1.f, 2.f));
    mLight->Set_Scale(Vector3(20.f, 0.f, 0.f));

    SceneDrawHandler() = [this](OpenGL::RenderContext& context) {
      OpenGL::Renderer& renderer = *ActiveRenderer();
      renderer.Set_Viewport(Root::Rect(0.f, 0.f, 64.f, 64.f));
      renderer.m_ViewportMinZ = mCamera->m_RangeNear;
      renderer.m_ViewportMaxZ = mCamera->m_RangeFar;
      const StrongPtr<OpenGL::RenderContext> held = context.GetThis();
      Game::ApplyCamera(*mCamera, renderer, held, {});
      renderer.m_CurrentCamera = mCamera;
      mScene->Func_Draw(held);
      if (renderer.m_CurrentPhase == Phase::E_Draw) mImage = context.Get_Image();
    };
  }
  void TearDown() override {
    SceneDrawHandler() = nullptr;
    mImage = {};
    mLight = {};
    mBox = {};
    mCamera = {};
    mScene = {};
    mCanvas = {};
    OpenGLCanvasesOver<GameAPI>::TearDown();
  }
  // One frame; the canvas's pixels after it.
  StrongPtr<GUI::RFImage> Frame() {
    mImage = {};
    Step(0.01);
    return mImage ? GUI::RFImage::Of(mImage) : StrongPtr<GUI::RFImage>();
  }
  static int Brightness(const Root::Color& c) { return c.m_Red + c.m_Green + c.m_Blue; }

  StrongPtr<GUI::Canvas> mCanvas;
  StrongPtr<Scene> mScene;
  StrongPtr<Game::Camera> mCamera;
  StrongPtr<Box> mBox;
  StrongPtr<Game::Light> mLight;
  StrongPtr<Root::Image> mImage;
};

TEST_F(GameSceneGL, ALitBoxShowsLitOnTheCamerasClearColour) {
  const StrongPtr<GUI::RFImage> unlit = Frame();
  ASSERT_TRUE(unlit);
  const Root::Color dark = unlit->Func_GetPixel(32, 32);

  mScene->Func__Add_Children(mLight);
  const StrongPtr<GUI::RFImage> lit = Frame();
  ASSERT_TRUE(lit);
  const Root::Color centre = lit->Func_GetPixel(32, 32);
  EXPECT_GT(Brightness(centre), Brightness(dark) + 60) << "the light adds to the ambient";
  const Root::Color corner = lit->Func_GetPixel(1, 1);
  EXPECT_EQ(corner.m_Red, 0);
  EXPECT_EQ(corner.m_Green, 0);
  EXPECT_EQ(corner.m_Blue, 255);
  EXPECT_FALSE(centre.m_Red == 0 && centre.m_Green == 0 && centre.m_Blue == 255) << "the box covers the centre";

  const OpenGL::HitTestResult hit = ActiveRenderer()->Func_HitTest(mCanvas, Root::Vector2(32.f, 32.f), true, 0);
  EXPECT_EQ(hit.m_Object.lock().Ptr(), mBox.Ptr());
  const OpenGL::HitTestResult miss = ActiveRenderer()->Func_HitTest(mCanvas, Root::Vector2(1.f, 1.f), true, 0);
  EXPECT_FALSE(miss.m_Object.lock());
}

// A flat-plane hologram of a small red image, unlit, stood across the view
// between the camera and the box: the plane's centre shows the image's
// colour, the corner still the clear colour.
TEST_F(GameSceneGL, AFlatHologramShowsItsImageAcrossTheView) {
  const StrongPtr<Root::Image> image = Root::Image::Func__New();
  image->m_Width = image->m_Height = 2;
  const StrongPtr<GUI::RFImage> form = GUI::RFImage::Func__New();
  image->Func__Add_Formats(form);
  form->SetImage(GUI::NewRaster(2, 2, gui_image_format::rgba));
  const uint8_t red[] = {255, 0, 0, 255};
  for (int texel = 0; texel < 4; ++texel) std::copy(red, red + 4, form->GetImage()->get_data() + 4 * texel);
  const StrongPtr<Game::Hologram> hologram = Game::Hologram::Func__New();
  hologram->m_Image = image;
  hologram->m_Parameters.m_Siding = Game::HologramParameters::Enum_SidingMode::E_Both;
  hologram->m_Parameters.m_Drawing =
      Game::HologramParameters::Enum_DrawingFlags::E_Tinted | Game::HologramParameters::Enum_DrawingFlags::E_Depth;
  hologram->Set_Position(Vector3(-2.f, 0.f, 0.f));
  // The flat plane lies in the hologram's XY plane: a quarter turn about Y
  // stands it across the camera's view.
  hologram->Set_Orientation(Root::Vector4::Func_CreateAnglesXYZ(Vector3(0.f, 1.5707964f, 0.f)));
  hologram->Set_Scale(Vector3(2.f, 2.f, 2.f));
  mScene->Func__Add_Children(hologram);

  const StrongPtr<GUI::RFImage> frame = Frame();
  ASSERT_TRUE(frame);
  const Root::Color centre = frame->Func_GetPixel(32, 32);
  EXPECT_GE(centre.m_Red, 250);
  EXPECT_LE(centre.m_Green, 5);
  EXPECT_LE(centre.m_Blue, 5);
  const Root::Color corner = frame->Func_GetPixel(1, 1);
  EXPECT_EQ(corner.m_Blue, 255);
  EXPECT_EQ(corner.m_Red, 0);
}

}  // namespace
}  // namespace tavtest
