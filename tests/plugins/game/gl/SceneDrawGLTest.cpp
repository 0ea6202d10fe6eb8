// A scene drawn for real: a canvas on Mesa whose Draw event applies a camera
// and draws a scene holding a box (a cube model drawn through its draw
// hooks) and a point light; the pixels read back show the box lit and the
// camera's clear colour around it, and the hit test at the box's centre
// finds the box; a flat hologram across the view shows its image's colour.
// Then a view drawing a scene of a hologram and a label into its render
// image: the texels read back hold the image's colour at the plane's centre
// and the text in the label's colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../../opengl/CubeModel.h"
#include "../../opengl/OpenGLFixture.h"
#include "../GameAPIFixture.h"
#include "model/resource/Resource.h"
#include "model/script/Script.h"
#include "plugins/root/resource/InternalFormat.h"
#include "kit/Paths.h"
#include "platform/gdi/Text.h"
#include "plugins/game/camera/Camera.h"
#include "plugins/game/hologram/Hologram.h"
#include "plugins/game/label/Label.h"
#include "plugins/game/scene/View.h"
#include "plugins/opengl/texture/RFTexture.h"
#include "toolkit/Image.h"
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

// A 2 x 2 image of one colour, in its GUI form.
StrongPtr<Root::Image> SolidImage(uint8_t red, uint8_t green, uint8_t blue) {
  const StrongPtr<Root::Image> image = Root::Image::Func__New();
  image->m_Width = image->m_Height = 2;
  const StrongPtr<GUI::RFImage> form = GUI::RFImage::Func__New();
  image->Func__Add_Formats(form);
  form->SetImage(GUI::NewRaster(2, 2, gui_image_format::rgba));
  const uint8_t texel[] = {red, green, blue, 255};
  for (int i = 0; i < 4; ++i) std::copy(texel, texel + 4, form->GetImage()->get_data() + 4 * i);
  return image;
}

// A flat-plane hologram of the image (which the caller holds: the
// hologram's link to it is weak), unlit and seen from both sides.
StrongPtr<Game::Hologram> UnlitHologramOf(const StrongPtr<Root::Image>& image) {
  const StrongPtr<Game::Hologram> hologram = Game::Hologram::Func__New();
  hologram->m_Image = image;
  hologram->m_Parameters.m_Siding = Game::HologramParameters::Enum_SidingMode::E_Both;
  hologram->m_Parameters.m_Drawing =
      Game::HologramParameters::Enum_DrawingFlags::E_Tinted | Game::HologramParameters::Enum_DrawingFlags::E_Depth;
  return hologram;
}

// A flat-plane hologram of a small red image, unlit, stood across the view
// between the camera and the box: the plane's centre shows the image's
// colour, the corner still the clear colour.
TEST_F(GameSceneGL, AFlatHologramShowsItsImageAcrossTheView) {
  const StrongPtr<Root::Image> image = SolidImage(255, 0, 0);
  const StrongPtr<Game::Hologram> hologram = UnlitHologramOf(image);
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

// The same canvas drawing a view whose render image (64 x 64) shows a scene
// of its own through that scene's orthogonal default camera (a unit a
// texel) looking along +X, Z up (-Y to the left).
class GameViewGL : public GameSceneGL {
 protected:
  void SetUp() override {
    GameSceneGL::SetUp();
    ASSERT_TRUE(platform::gdi::SetFontConfigurationFile(std::string(TestsDir()) + "/platform/gdi/fonts.conf"));
    mShown = Scene::Func__New();
    mShown->m_Frozen = false;
    mShown->m_OwnerInstance = mShown;
    mShown->m_AmbientLightColor = Root::ColorHDR(1.f, 1.f, 1.f, 1.f);
    const StrongPtr<Game::Camera> camera = mShown->m_DefaultCamera;
    camera->m_Clearing = GUI::Enum_CanvasClearing::E_ColorDepth;
    camera->m_BackgroundColor = Root::ColorHDR(0.f, 0.f, 0.f, 1.f);
    mView = Game::View::Func__New();
    mView->Set_Scale(Vector3(64.f, 64.f, 0.f));
    mView->m_RenderImage = Root::Image::Func__New();
    mView->Set_FocusedScene(mShown);
    SceneDrawHandler() = [this](OpenGL::RenderContext& context) {
      mView->Func_Draw(context.GetThis());
    };
  }
  void TearDown() override {
    mView = {};
    mShown = {};
    GameSceneGL::TearDown();
  }
  // One frame; the render image's texels after it (RGBA rows from the
  // texture's first row), and its texture's width.
  std::vector<uint8_t> Texels(int32_t& width) {
    Step(0.01);
    const auto texture = TAV::DynamicCast<OpenGL::RFTexture>(
        mView->m_RenderImage->Func_FindFormat(OpenGL::RFTexture::sType.lock()));
    if (!texture) return {};
    width = texture->m_Width;
    namespace k = platform::gl::constant;
    std::vector<uint8_t> texels(static_cast<size_t>(texture->m_Width) * texture->m_Height * 4);
    platform::gl::gGL.BindTexture(k::TEXTURE_2D, static_cast<uint32_t>(texture->m_Handle));
    platform::gl::gGL.GetTexImage(k::TEXTURE_2D, 0, k::RGBA, k::UNSIGNED_BYTE, texels.data());
    return texels;
  }

  StrongPtr<Scene> mShown;
  StrongPtr<Game::View> mView;
};

// The scene holds a flat hologram of a blue image in the image's upper left
// quarter (16 texels wide, stood across the view) and a label turned so
// that its X runs to the image's right and its Y down, drawing "HH" right
// of and below its origin (the image's centre) in its colour (0.5 green
// quantised to 127). The plane's centre shows the image's colour; in the
// lower right quarter every texel the text covers is the label's colour
// or, at the glyphs' edges, that colour blended over the black clear.
TEST_F(GameViewGL, AHologramAndALabelShowInTheirColoursInTheViewsImage) {
  const StrongPtr<Root::Image> image = SolidImage(0, 0, 255);
  const StrongPtr<Game::Hologram> hologram = UnlitHologramOf(image);
  hologram->Set_Position(Vector3(0.f, -16.f, 16.f));
  hologram->Set_Orientation(Root::Vector4::Func_CreateAnglesXYZ(Vector3(0.f, 1.5707964f, 0.f)));
  hologram->Set_Scale(Vector3(16.f, 16.f, 16.f));
  mShown->Func__Add_Children(hologram);
  const StrongPtr<Game::Label> label = Game::Label::Func__New();
  label->m_Text = "HH";
  label->m_Font.m_Size = 20;
  label->m_TextColorTop = label->m_TextColorBottom = Root::ColorHDR(1.f, 0.5f, 0.f, 1.f);
  label->m_ShadowColor.m_Alpha = 0.f;
  label->Set_Orientation(Root::Vector4(-0.5f, -0.5f, 0.5f, 0.5f));
  mShown->Func__Add_Children(label);
  int32_t width = 0;
  const std::vector<uint8_t> texels = Texels(width);
  ASSERT_FALSE(texels.empty());
  // Rows go up from the texture's first: the image's top half is rows 32
  // to 63, its texel (16, 16) at row 47.
  const size_t centre = (47 * static_cast<size_t>(width) + 16) * 4;
  EXPECT_LE(texels[centre], 5);
  EXPECT_LE(texels[centre + 1], 5);
  EXPECT_GE(texels[centre + 2], 250);
  int inColour = 0, blended = 0;
  for (size_t i = 0; i + 3 < texels.size(); i += 4) {
    const int x = int(i / 4) % width, row = int(i / 4) / width;
    if (x < 32 || row >= 32) continue;
    const int r = texels[i], g = texels[i + 1], b = texels[i + 2];
    if (r == 0 && g == 0 && b == 0) continue;
    if (std::abs(r - 255) <= 8 && std::abs(g - 127) <= 8 && b <= 8)
      ++inColour;
    else if (b <= 8 && std::abs(2 * g - r) <= 8)
      ++blended;
    else
      ADD_FAILURE() << "texel " << x << "," << row << ": " << r << " " << g << " " << b;
  }
  EXPECT_GT(inColour, 50);
  EXPECT_GT(inColour + blended, 100);
}

}  // namespace
}  // namespace tavtest
