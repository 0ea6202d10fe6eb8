// A scene drawn for real: a canvas on Mesa whose Draw event applies a camera
// and draws a scene holding a box (a cube model drawn through its draw
// hooks) and a point light, or has a view that focuses the scene draw it;
// the pixels read back show the box lit and the camera's clear colour
// around it, and the hit test at the box's centre finds the box. A view
// with a render image draws into its texture, which the canvas then shows
// through the image's texture area; a flat hologram across the view shows
// its image's colour; and a view drawing a scene of a hologram and a label
// into its render image leaves the image's colour at the plane's centre and
// the text in the label's colour there. The picture keeps its way up
// through the render image: drawn whole onto the canvas, or shown by a
// monitor hologram as that shows a bitmap of the same picture. A script
// draws a tile patch through the patch's own nodes with the canvas's render
// context and the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../opengl/CubeModel.h"
#include "../../opengl/OpenGLFixture.h"
#include "../GameAPIFixture.h"
#include "engine/lua/Engine.h"
#include "engine/lua/NativeCallGuard.h"
#include "engine/lua/ScripterLua.h"
#include "kit/LogCapture.h"
#include "kit/Paths.h"
#include "model/resource/Resource.h"
#include "model/script/EventCall.h"
#include "model/script/Script.h"
#include "platform/gdi/Text.h"
#include "platform/gl/EntryPoints.h"
#include "plugins/root/resource/InternalFormat.h"
#include "toolkit/Image.h"
#include "plugins/game/camera/Camera.h"
#include "plugins/game/hologram/Hologram.h"
#include "plugins/game/label/Label.h"
#include "plugins/game/light/Light.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/game/scene/View.h"
#include "plugins/game/sprite/Sprite.h"
#include "plugins/game/tile/Tilepatch.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/opengl/model/RFModel.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/opengl/shader/RFShader.h"
#include "plugins/opengl/texture/RFTexture.h"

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

// The drawing of a view among the scene's objects: registered for the hit
// test, then an orange rectangle over all of the view in its pixels, top
// down as on a canvas. (The view's own projection there is centred and
// upward, under which the context's rectangles face away and are culled.)
void MarkerDrawBelow(StrongPtr<TAV::Abstract> object, StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>& arguments) {
  auto* context = dynamic_cast<OpenGL::RenderContext*>(arguments[0].Get_Pointer().Ptr());
  const StrongPtr<Game::View> marker = TAV::DynamicCast<Game::View>(object);
  if (!context || !marker) return;
  marker->Func_DrawPre();
  OpenGL::Renderer& renderer = *OpenGL::Renderer::Active();
  const Root::Rect pixels(0.f, 0.f, renderer.m_Viewport.m_Width, renderer.m_Viewport.m_Height);
  renderer.Set_MatrixView(Root::Matrix4x4());
  renderer.Set_MatrixProjection(Root::Matrix4x4::Func_CreateOrthoRect(pixels, 1.f, 10000.f));
  context->Func_DrawFilledRectangle(pixels, Root::Color(255, 160, 0, 255));
}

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

    mView = Game::View::Func__New();
    mView->Set_Position(Vector3());
    mView->Set_Scale(Vector3(64.f, 64.f, 0.f));
    mView->Set_FocusedScene(mScene);

    SceneDrawHandler() = [this](OpenGL::RenderContext& context) {
      OpenGL::Renderer& renderer = *ActiveRenderer();
      const StrongPtr<OpenGL::RenderContext> held = context.GetThis();
      if (mThroughView) {
        mView->Func_Draw(held);
        if (mSceneAfterView) {
          // The view's image is shown by what the canvas's scene holds.
          DrawScene(held);
        } else if (mView->m_RenderImage && renderer.m_CurrentPhase == Phase::E_Draw) {
          // The whole image over the whole canvas, as a monitor in a scene
          // would show it: the draw takes the part of the texture that the
          // image's texture area names (passed again as the source, the
          // area would apply twice and turn the picture over).
          if (OpenGL::RFTexture::Of(mView->m_RenderImage)) {
            context.Func_Clear(Root::Color(0, 0, 0, 255));
            context.Func_DrawImage(mView->m_RenderImage, Root::Rect(0.f, 0.f, 64.f, 64.f),
                                   Root::Color(255, 255, 255, 255), Root::Rect(0.f, 0.f, 1.f, 1.f));
          }
        }
      } else {
        DrawScene(held);
      }
      if (renderer.m_CurrentPhase == Phase::E_Draw) mImage = context.Get_Image();
    };
  }
  // The canvas's scene under its camera over the whole canvas.
  void DrawScene(const StrongPtr<OpenGL::RenderContext>& context) {
    UnderCamera(context);
    mScene->Func_Draw(context);
  }
  // The scene's camera applied over the whole canvas.
  void UnderCamera(const StrongPtr<OpenGL::RenderContext>& context) {
    OpenGL::Renderer& renderer = *ActiveRenderer();
    renderer.Set_Viewport(Root::Rect(0.f, 0.f, 64.f, 64.f));
    renderer.m_ViewportMinZ = mCamera->m_RangeNear;
    renderer.m_ViewportMaxZ = mCamera->m_RangeFar;
    Game::ApplyCamera(*mCamera, renderer, context, {});
    renderer.m_CurrentCamera = mCamera;
  }
  void TearDown() override {
    SceneDrawHandler() = nullptr;
    mImage = {};
    mView = {};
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
  static std::string ColorText(const Root::Color& c) {
    return std::to_string(c.m_Red) + "," + std::to_string(c.m_Green) + "," + std::to_string(c.m_Blue);
  }

  StrongPtr<GUI::Canvas> mCanvas;
  StrongPtr<Scene> mScene;
  StrongPtr<Game::Camera> mCamera;
  StrongPtr<Box> mBox;
  StrongPtr<Game::Light> mLight;
  StrongPtr<Game::View> mView;
  bool mThroughView = false;
  bool mSceneAfterView = false;
  StrongPtr<Root::Image> mImage;
};

// Drawn by the scene's own draw under the camera, and by a view that
// focuses the scene over the whole canvas.
TEST_F(GameSceneGL, ALitBoxShowsLitOnTheCamerasClearColourAndIsHit) {
  mScene->Func__Add_Children(mLight);
  for (const bool throughView : {false, true}) {
    SCOPED_TRACE(throughView ? "through a view" : "the scene's draw");
    mThroughView = throughView;
    mLight->m_Visible = false;
    const StrongPtr<GUI::RFImage> unlit = Frame();
    ASSERT_TRUE(unlit);
    const Root::Color dark = unlit->Func_GetPixel(32, 32);

    mLight->m_Visible = true;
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
}

// A view placed in the scene in front of the box, focusing nothing, draws
// what its DrawBelow event draws over its rectangle (here the middle of the
// canvas) and is found there by the hit test; the box stays visible
// around it.
TEST_F(GameSceneGL, AViewAmongTheScenesObjectsShowsItsEventsDrawingAndIsHit) {
  mScene->Func__Add_Children(mLight);
  mThroughView = true;
  const StrongPtr<Game::View> marker = Game::View::Func__New();
  marker->Set_Position(Vector3(-2.f, -0.3f, -0.3f));
  marker->Set_Scale(Vector3(0.f, 0.6f, 0.6f));
  marker->evt_DrawBelow = Root::Script::Func__New();
  marker->evt_DrawBelow->Setup(Root::Enum_ScriptLanguage::E_Internal, &MarkerDrawBelow, "");
  mScene->Func__Add_Children(marker);
  const StrongPtr<GUI::RFImage> shown = Frame();
  ASSERT_TRUE(shown);
  EXPECT_EQ(ColorText(shown->Func_GetPixel(32, 32)), "255,160,0");
  EXPECT_EQ(ColorText(shown->Func_GetPixel(1, 1)), "0,0,255");
  const OpenGL::HitTestResult hit = ActiveRenderer()->Func_HitTest(mCanvas, Root::Vector2(32.f, 32.f), true, 0);
  EXPECT_EQ(hit.m_Object.lock().Ptr(), marker.Ptr());
}

// The view draws into its image's texture, of the view's own size in
// pixels whether or not that is a power of two; shown through the image's
// texture area the texture holds the view's picture: the box lit in the
// middle, the clear colour at all four corners. Then the view grows past
// its first size and the texture follows.
TEST_F(GameSceneGL, AViewIntoItsRenderImageShowsThePictureThroughTheImagesArea) {
  mScene->Func__Add_Children(mLight);
  mThroughView = true;
  mView->m_RenderImage = Root::Image::Func__New();
  for (const Vector3 size : {Vector3(48.f, 40.f, 0.f), Vector3(60.f, 50.f, 0.f)}) {
    SCOPED_TRACE(testing::Message() << size.m_X << " x " << size.m_Y);
    mView->Set_Scale(size);
    const StrongPtr<GUI::RFImage> shown = Frame();
    ASSERT_TRUE(shown);
    const StrongPtr<OpenGL::RFTexture> texture = OpenGL::RFTexture::Of(mView->m_RenderImage);
    ASSERT_TRUE(texture);
    // The size GL gave the texture is the one the texture reports.
    platform::gl::Int width = 0, height = 0;
    platform::gl::gGL.BindTexture(platform::gl::constant::TEXTURE_2D, static_cast<uint32_t>(texture->m_Handle));
    platform::gl::gGL.GetTexLevelParameteriv(platform::gl::constant::TEXTURE_2D, 0, platform::gl::constant::TEXTURE_WIDTH,
                                             &width);
    platform::gl::gGL.GetTexLevelParameteriv(platform::gl::constant::TEXTURE_2D, 0,
                                             platform::gl::constant::TEXTURE_HEIGHT, &height);
    EXPECT_EQ(texture->m_Width, width);
    EXPECT_EQ(texture->m_Height, height);
    EXPECT_EQ(mView->m_RenderImage->m_Width, static_cast<int>(size.m_X));
    EXPECT_EQ(mView->m_RenderImage->m_Height, static_cast<int>(size.m_Y));

    const Root::Color centre = shown->Func_GetPixel(32, 32);
    EXPECT_FALSE(centre.m_Red == 0 && centre.m_Green == 0 && centre.m_Blue == 255) << "the box covers the centre";
    EXPECT_GT(Brightness(centre), 120) << "lit";
    for (const auto& [x, y] : {std::pair{2, 2}, std::pair{61, 2}, std::pair{2, 61}, std::pair{61, 61}}) {
      const Root::Color c = shown->Func_GetPixel(x, y);
      EXPECT_EQ(ColorText(c), "0,0,255") << "at " << x << ", " << y;
    }
  }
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

// A tile patch of one cell driven by a script through its own nodes in the
// canvas's draw, under the scene's camera: DrawProcess given the scene puts
// the patch's record there, Draw given the canvas's render context draws
// the cell's tile (a track showing the cube model) over the centre of the
// canvas; once the script empties the cell, Draw leaves the clear colour
// there.
TEST_F(GameSceneGL, ATilePatchDrawnByAScriptShowsItsCellsTileUntilTheCellIsEmptied) {
  // The fixture's end deletes the script host.
  TAV::gEngine = new TAV::Engine();
  static_cast<TAV::ScripterLua*>(TAV::gEngine->GetScripter(3))->RegisterType(mAPI->GetRootNode());
  const bool suppressed = TAV::gSuppressNativeCalls;
  TAV::gSuppressNativeCalls = false;

  const StrongPtr<Game::Sprite> sprite = Game::Sprite::Func__New();
  const StrongPtr<Game::SpriteData> data = Game::SpriteData::Func__New();
  data->m_TileAxisX = Vector3(1.f, 0.f, 0.f);
  data->m_TileAxisY = Vector3(0.f, 1.f, 0.f);
  data->m_TileAxisZ = Vector3(0.f, 0.f, 1.f);
  data->Set_TileCountX(1);
  data->Set_TileCountY(1);
  data->Set_TileCountZ(1);
  data->Func__Add_Models(mBox->model);
  const StrongPtr<Game::SpriteTile> tile = Game::SpriteTile::Func__New();
  const StrongPtr<Game::SpritePose> pose = Game::SpritePose::Func__New();
  const StrongPtr<Game::SpriteSequence> sequence = Game::SpriteSequence::Func__New();
  const StrongPtr<Game::SpriteSequenceTrack> track = Game::SpriteSequenceTrack::Func__New();
  track->m_ModelIndex = 0;
  sequence->Func__Add_Tracks(track);
  pose->Func__Add_Sequences(sequence);
  tile->Func__Add_Poses(pose);
  tile->m_CachedPrimaryPose = pose;
  data->Func__Add_Tiles(tile);
  data->m_Resource = sprite;
  sprite->m_Object = data;
  sprite->Func__Add_Formats(Root::RFInternal::Func__New());
  const StrongPtr<Game::Tilepatch> patch = Game::Tilepatch::Func__New();
  patch->Set_Sprite(sprite);
  patch->m_Tiles = {1};
  mScene->Func__Remove_Children(mBox);
  mScene->Func__Add_Children(patch);

  StrongPtr<Root::Script> script;
  SceneDrawHandler() = [&](OpenGL::RenderContext& context) {
    const StrongPtr<OpenGL::RenderContext> held = context.GetThis();
    UnderCamera(held);
    mScene->mRenderRecords.clear();
    static const char* const kNames[] = {"RenderContext", "Scene"};
    TAV::Array<Root::Variant> arguments;
    arguments.push_back(Root::Variant(StrongPtr<TAV::Abstract>(held)));
    arguments.push_back(Root::Variant(StrongPtr<TAV::Abstract>(mScene)));
    Root::CallEvent(Root::EventSourceOf(*patch), {}, script, kNames, arguments);
    if (ActiveRenderer()->m_CurrentPhase == Phase::E_Draw) mImage = context.Get_Image();
  };
  const struct {
    const char* step;
    const char* code;
    bool shown;
  } steps[] = {
      // The cell's centre moved onto the patch's origin, where the camera looks.
      {"drawn", "this.Midpoint = Root.Vector3._New2(0.5, 0.5, 0) this:DrawProcess(Scene) this:Draw(RenderContext)",
       true},
      {"emptied", "this:SetTileSpriteTile(0, -1) this:DrawProcess(Scene) this:Draw(RenderContext)", false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    // A script keeps what it compiled first: each step has its own.
    script = Root::Script::NewScript(Root::Enum_ScriptLanguage::E_Lua, nullptr, step.code);
    LogCapture log;
    const StrongPtr<GUI::RFImage> frame = Frame();
    ASSERT_TRUE(frame);
    for (const Root::LogEntry& entry : log.Entries())
      EXPECT_LT(entry.Level, static_cast<int>(TAV::Level::Error)) << entry.Message;
    const Root::Color centre = frame->Func_GetPixel(32, 32);
    EXPECT_EQ(ColorText(centre) != "0,0,255", step.shown) << ColorText(centre);
    EXPECT_EQ(ColorText(frame->Func_GetPixel(1, 1)), "0,0,255");
    ASSERT_EQ(mScene->mRenderRecords.size(), 1u);
    EXPECT_EQ(mScene->mRenderRecords[0].mObject, patch.Ptr());
  }
  EXPECT_EQ(patch->m_Tiles[0], 0);
  SceneDrawHandler() = nullptr;
  Game::HologramParameters::Edit_ManagedHolograms().clear();
  TAV::gSuppressNativeCalls = suppressed;
}

// The view (64 x 64) draws, into its render image, a scene of its own
// under that scene's orthogonal default camera (a unit a texel, looking
// along +X, Z up, -Y to the left) with the fonts of the tests; the texture
// is read back as GL holds it, its first row the picture's bottom.
class GameViewGL : public GameSceneGL {
 protected:
  void SetUp() override {
    GameSceneGL::SetUp();
    ASSERT_TRUE(platform::gdi::SetFontConfigurationFile(std::string(TestsDir()) + "/platform/gdi/fonts.conf"));
    mShown = Scene::Func__New();
    mShown->m_Frozen = false;
    mShown->m_OwnerInstance = mShown;
    const StrongPtr<Game::Camera> camera = mShown->m_DefaultCamera;
    camera->m_Clearing = GUI::Enum_CanvasClearing::E_ColorDepth;
    camera->m_BackgroundColor = Root::ColorHDR(0.f, 0.f, 0.f, 1.f);
    mView->Set_FocusedScene(mShown);
    mView->m_RenderImage = Root::Image::Func__New();
    mThroughView = true;
  }
  void TearDown() override {
    mShown = {};
    GameSceneGL::TearDown();
  }
  // One frame; the texel (x, y) of the picture, y counted down from its top.
  std::function<Root::Color(int, int)> Picture() {
    Frame();
    const StrongPtr<OpenGL::RFTexture> texture = OpenGL::RFTexture::Of(mView->m_RenderImage);
    if (!texture) return {};
    namespace k = platform::gl::constant;
    const int width = texture->m_Width, height = texture->m_Height;
    auto texels = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(width) * height * 4);
    platform::gl::gGL.BindTexture(k::TEXTURE_2D, static_cast<uint32_t>(texture->m_Handle));
    platform::gl::gGL.GetTexImage(k::TEXTURE_2D, 0, k::RGBA, k::UNSIGNED_BYTE, texels->data());
    return [texels, width, height](int x, int y) {
      const uint8_t* t = texels->data() + (static_cast<size_t>(height - 1 - y) * width + x) * 4;
      return Root::Color(t[0], t[1], t[2], t[3]);
    };
  }
  // A flat hologram of the image (which the caller holds) over the upper
  // left quarter of the shown scene's picture: the plane, a unit across,
  // stood across the view at 32 units a side, covers that quarter of a view
  // of 64 and of one of 32 alike.
  void AddUpperLeftHologram(const StrongPtr<Root::Image>& image) {
    const StrongPtr<Game::Hologram> hologram = UnlitHologramOf(image);
    hologram->Set_Position(Vector3(0.f, -16.f, 16.f));
    hologram->Set_Orientation(Root::Vector4::Func_CreateAnglesXYZ(Vector3(0.f, 1.5707964f, 0.f)));
    hologram->Set_Scale(Vector3(32.f, 32.f, 32.f));
    mShown->Func__Add_Children(hologram);
  }

  StrongPtr<Scene> mShown;
};

// The scene holds a flat hologram of a blue image in the upper left
// quarter (16 texels wide, stood across the view) and a label turned so
// that its X runs to the right and its Y down, drawing "HH" right of and
// below its origin (the centre) in its colour (0.5 green quantised to
// 127). The plane's centre shows the image's colour; in the lower right
// quarter every texel the text covers is the label's colour or, at the
// glyphs' edges, that colour blended over the black clear.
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

  const std::function<Root::Color(int, int)> picture = Picture();
  ASSERT_TRUE(picture);
  const Root::Color centre = picture(16, 16);
  EXPECT_LE(centre.m_Red, 5);
  EXPECT_LE(centre.m_Green, 5);
  EXPECT_GE(centre.m_Blue, 250);
  int inColour = 0, blended = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const Root::Color c = picture(x, y);
      const int r = c.m_Red, g = c.m_Green, b = c.m_Blue;
      if ((r == 0 && g == 0 && b == 0) || b > 200) continue;
      EXPECT_TRUE(x >= 32 && y >= 32) << "text at " << x << "," << y;
      if (std::abs(r - 255) <= 8 && std::abs(g - 127) <= 8 && b <= 8)
        ++inColour;
      else if (b <= 8 && std::abs(2 * g - r) <= 8)
        ++blended;
      else
        ADD_FAILURE() << "texel " << x << "," << y << ": " << ColorText(c);
    }
  EXPECT_GT(inColour, 50);
  EXPECT_GT(inColour + blended, 100);
}

// The view's picture keeps its orientation on the way through the render
// image: a blue hologram over the picture's upper left quarter shows in the
// upper left quarter of what the canvas shows, whether the view draws
// straight onto the canvas (over its own rectangle there) or the canvas
// shows the whole image (over all of it), also when the view has shrunk
// inside its texture and the image shows only the corner it draws into;
// the other three quarters keep the black clear.
TEST_F(GameViewGL, AViewsPictureKeepsItsOrientationThroughItsRenderImage) {
  const StrongPtr<Root::Image> blue = SolidImage(0, 0, 255);
  AddUpperLeftHologram(blue);

  const StrongPtr<Root::Image> renderImage = mView->m_RenderImage;
  struct Case {
    const char* name;
    bool intoImage;
    int viewSize;
  };
  for (const Case& c : {Case{"straight onto the canvas", false, 64}, Case{"through the render image", true, 64},
                        Case{"through the image of a shrunk view", true, 32}}) {
    SCOPED_TRACE(c.name);
    mView->m_RenderImage = c.intoImage ? renderImage : StrongPtr<Root::Image>();
    mView->Set_Scale(Vector3(static_cast<float>(c.viewSize), static_cast<float>(c.viewSize), 0.f));
    const StrongPtr<GUI::RFImage> shown = Frame();
    ASSERT_TRUE(shown);
    if (c.intoImage) {
      const StrongPtr<OpenGL::RFTexture> texture = OpenGL::RFTexture::Of(renderImage);
      ASSERT_TRUE(texture);
      EXPECT_EQ(texture->m_Width, 64) << "the texture of the first draw is kept";
    }
    // The quarters' centres of the area the picture covers on the canvas.
    const int extent = c.intoImage ? 64 : c.viewSize, near = extent / 4, far = extent * 3 / 4;
    EXPECT_EQ(ColorText(shown->Func_GetPixel(near, near)), "0,0,255") << "upper left";
    for (const auto& [x, y] : {std::pair{far, near}, std::pair{near, far}, std::pair{far, far}})
      EXPECT_EQ(ColorText(shown->Func_GetPixel(x, y)), "0,0,0") << "at " << x << ", " << y;
  }
}

// A monitor: a flat hologram in the canvas's scene shows the view's render
// image the way it shows an image of the same picture from a bitmap (a
// 2 x 2 one, blue at its upper left texel): the quarter of the plane that
// is blue for the one is blue for the other, and only that one.
TEST_F(GameViewGL, AMonitorShowsTheRenderImageAsItShowsTheSamePictureFromABitmap) {
  const StrongPtr<Root::Image> blue = SolidImage(0, 0, 255);
  AddUpperLeftHologram(blue);

  const StrongPtr<Root::Image> bitmap = SolidImage(0, 0, 0);
  {
    const StrongPtr<GUI::RFImage> form = GUI::RFImage::Of(bitmap);
    ASSERT_TRUE(form);
    form->GetImage()->get_data()[2] = 255;
  }
  // The monitor stands across the canvas's camera in front of the box.
  const StrongPtr<Game::Hologram> monitor = UnlitHologramOf(bitmap);
  monitor->Set_Position(Vector3(-2.f, 0.f, 0.f));
  monitor->Set_Orientation(Root::Vector4::Func_CreateAnglesXYZ(Vector3(0.f, 1.5707964f, 0.f)));
  monitor->Set_Scale(Vector3(3.f, 3.f, 3.f));
  mScene->Func__Add_Children(monitor);
  mSceneAfterView = true;

  // The quarters of the monitor on the canvas, each blue or not.
  const auto quarters = [this]() {
    std::string blues;
    const StrongPtr<GUI::RFImage> shown = Frame();
    if (!shown) return blues;
    for (const auto& [x, y] : {std::pair{22, 22}, std::pair{42, 22}, std::pair{22, 42}, std::pair{42, 42}}) {
      const Root::Color c = shown->Func_GetPixel(x, y);
      blues += c.m_Blue > 200 && c.m_Red < 50 && c.m_Green < 50 ? 'B' : '-';
    }
    return blues;
  };
  const std::string fromBitmap = quarters();
  EXPECT_EQ(std::count(fromBitmap.begin(), fromBitmap.end(), 'B'), 1) << fromBitmap;
  monitor->m_Image = mView->m_RenderImage;
  EXPECT_EQ(quarters(), fromBitmap);
}

}  // namespace
}  // namespace tavtest
