// Views over the recording GL table: the focus rules of their setters, the
// scenes' FocusedViews with Opened and Closed as layers come and go, their
// stored keys and equality; the draw with its slots (layered scenes through
// their own default cameras, the focused one through a focused camera, an
// actor's scene or the editor camera), the four draw events, the
// placeholder of a view without a camera, the renderer state put back and
// the debug boxes; the render image's texture, frame buffer and area; and
// Lua handlers of the draw events reaching the view's members.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../opengl/RecordingGL.h"
#include "GameAPIFixture.h"
#include "engine/lua/Engine.h"
#include "engine/lua/NativeCallGuard.h"
#include "engine/lua/ScripterLua.h"
#include "kit/LogCapture.h"
#include "model/log/SystemLogOptions.h"
#include "model/script/Script.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/game/scene/View.h"
#include "plugins/gui/render/Renderer.h"
#include "plugins/opengl/gl/Functions.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/opengl/surface/Surface.h"
#include "plugins/opengl/texture/RFTexture.h"
#include "plugins/opengl/window/RendererWindow.h"
#include "plugins/root/value/Matrix.h"

namespace tavtest {
namespace {

namespace k = platform::gl::constant;
using Game::Camera;
using Game::Object;
using Game::Scene;
using Game::View;
using Lines = std::vector<std::string>;
using Phase = OpenGL::Renderer::Enum_RenderPhase;
using Root::Matrix4x4;
using TAV::StrongPtr;

Lines& ViewSeen() {
  static Lines seen;
  return seen;
}

std::string ViewNumber(float value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

std::string ViewRectText(const Root::Rect& r) {
  return ViewNumber(r.m_X) + "," + ViewNumber(r.m_Y) + "," + ViewNumber(r.m_Width) + "," + ViewNumber(r.m_Height);
}

// A scene that records its draw with the depth range it was given, so that
// the camera it was drawn through shows (each test camera has its own far
// range).
class ViewRecordingScene : public Scene {
 public:
  void Func_Draw(const StrongPtr<OpenGL::RenderContext>&) override {
    const StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::Active();
    ViewSeen().push_back("draw " + m_Name + " far " + ViewNumber(renderer->m_ViewportMaxZ));
  }
};

// A render context that records the debug boxes.
class ViewBoxContext : public OpenGL::RenderContext {
 public:
  void Func_Draw3DBox(const Root::Vector3& position, const Root::Vector3& size, const Root::Vector4& rotation,
                      const Root::Color& outline, const Root::Color& fill) override {
    ViewSeen().push_back("box " + ViewNumber(position.m_X) + "," + ViewNumber(position.m_Y) + " size " + ViewNumber(size.m_X) + "," +
                     ViewNumber(size.m_Y) + " outline " + std::to_string(outline.m_Red) + "," +
                     std::to_string(outline.m_Green) + "," + std::to_string(outline.m_Blue) + "," +
                     std::to_string(outline.m_Alpha) + " fill alpha " + std::to_string(fill.m_Alpha));
  }
};

template <int kEvent>
void RecordViewEvent(StrongPtr<TAV::Abstract>, StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>& arguments) {
  static const char* const kNames[] = {"before", "below", "above", "after", "opened", "closed"};
  std::string line = kNames[kEvent];
  const StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::Active();
  // The projection scripts draw under, for the events around the focused slot.
  if ((kEvent == 1 || kEvent == 2) && renderer &&
      renderer->Get_MatrixProjection() == Matrix4x4::Func_CreateOrtho(320.f, 200.f, 1.f, 1024.f))
    line += " ortho";
  if (kEvent < 4 && (arguments.empty() || !arguments[0].Get_Pointer())) line += " without context";
  ViewSeen().push_back(line);
}

// GL names handed out in order, so that frame buffers and textures made
// over the recording table count as made.
platform::gl::Uint& ViewLastName() {
  static platform::gl::Uint last = 0;
  return last;
}
void ViewHandOutNames(platform::gl::Sizei count, platform::gl::Uint* names) {
  for (platform::gl::Sizei i = 0; i < count; ++i) names[i] = ++ViewLastName();
}

StrongPtr<Root::Script> ViewScript(Root::Script::InternalFunction function) {
  return Root::Script::NewScript(Root::Enum_ScriptLanguage::E_Internal, function, String());
}

class GameView : public GameAPI {
 protected:
  void SetUp() override {
    GameAPI::SetUp();
    ViewSeen().clear();
    platform::gl::gGL.GenFramebuffers = &ViewHandOutNames;
    platform::gl::gGL.GenRenderbuffers = &ViewHandOutNames;
    platform::gl::gGL.GenTextures = &ViewHandOutNames;
    // The largest render buffer (and every other integer query).
    mGL.parameters["glGetIntegerv"] = 16384;
    mRenderer = OpenGL::Renderer::Func__New();
    GUI::g_ActiveRenderer = mRenderer;
    mWindow = OpenGL::RendererWindow::Func__New();
    mRenderer->m_RendererWindows.push_back(mWindow);
    mRenderer->Set_CurrentRenderWindow(mWindow);
    // The drawer's matrices map pixels of a 1024 x 512 target onto it
    // (powers of two, so that whole pixels stay whole).
    mRenderer->Set_Viewport(Root::Rect(0.f, 0.f, 1024.f, 512.f));
    mRenderer->Set_MatrixProjection(Matrix4x4::Func_CreateOrthoRect(Root::Rect(0.f, 0.f, 1024.f, 512.f), 0.f, 1.f));
    mRenderer->m_ViewportMinZ = 0.f;
    mRenderer->m_ViewportMaxZ = 1.f;
    mContext = TAV::NewObject<ViewBoxContext>();
    mView = View::Func__New();
    mView->Set_Position(Root::Vector3(10.f, 20.f, 0.f));
    mView->Set_Scale(Root::Vector3(320.f, 200.f, 0.f));
  }
  void TearDown() override {
    mView = {};
    mScenes.clear();
    mContext = {};
    GUI::g_ActiveRenderer = {};
    mWindow = {};
    mRenderer = {};
    Root::gSystemLogOptions.m_DebugBoundingBoxes = false;
    ViewSeen().clear();
    GameAPI::TearDown();
  }
  // A running recording scene whose default camera has that far range.
  StrongPtr<Scene> NewScene(const String& name, float far) {
    StrongPtr<Scene> scene = TAV::NewObject<ViewRecordingScene>();
    scene->m_Name = name;
    scene->m_Frozen = false;
    scene->m_RenderDepth = false;
    scene->m_DefaultCamera->m_RangeFar = far;
    scene->evt_Opened = ViewScript(&RecordViewEvent<4>);
    scene->evt_Closed = ViewScript(&RecordViewEvent<5>);
    mScenes.push_back(scene);
    return scene;
  }
  // An object (or camera) under the scene.
  template <class T> StrongPtr<T> Child(const StrongPtr<Scene>& scene) {
    StrongPtr<T> child = T::Func__New();
    scene->Func__Add_Children(child);
    return child;
  }
  void RecordViewEvents() {
    mView->evt_DrawBefore = ViewScript(&RecordViewEvent<0>);
    mView->evt_DrawBelow = ViewScript(&RecordViewEvent<1>);
    mView->evt_DrawAbove = ViewScript(&RecordViewEvent<2>);
    mView->evt_DrawAfter = ViewScript(&RecordViewEvent<3>);
  }
  Lines Draw(Phase phase = Phase::E_Draw) {
    ViewSeen().clear();
    mGL.calls.clear();
    mRenderer->m_CurrentPhase = phase;
    mView->Func_Draw(mContext);
    return ViewSeen();
  }
  std::vector<std::string> GLCalls(const std::string& name) const {
    std::vector<std::string> calls;
    for (const GLCall& call : mGL.Calls(name)) {
      std::string text;
      for (double argument : call.arguments) text += (text.empty() ? "" : ",") + ViewNumber(static_cast<float>(argument));
      calls.push_back(text);
    }
    return calls;
  }

  RecordingGL mGL;
  StrongPtr<OpenGL::Renderer> mRenderer;
  StrongPtr<OpenGL::RendererWindow> mWindow;
  StrongPtr<ViewBoxContext> mContext;
  StrongPtr<View> mView;
  std::vector<StrongPtr<Scene>> mScenes;
};

// The model: focus, layers, stored form, equality.

TEST_F(GameView, TheFocusSettersKeepCameraActorAndSceneInOneScene) {
  const StrongPtr<Scene> a = NewScene("A", 1000.f), b = NewScene("B", 2000.f);
  const StrongPtr<Camera> cameraA = Child<Camera>(a);
  const StrongPtr<Object> actorA = Child<Object>(a), actorB = Child<Object>(b);

  // An actor of scene B drops the camera of scene A.
  mView->Set_FocusedCamera(cameraA);
  EXPECT_EQ(mView->m_FocusedScene.lock().Ptr(), a.Ptr());
  mView->Set_FocusedActor(actorB);
  EXPECT_EQ(mView->m_FocusedScene.lock().Ptr(), b.Ptr());
  EXPECT_FALSE(mView->m_FocusedCamera.lock());
  EXPECT_EQ(mView->m_FocusedActor.lock().Ptr(), actorB.Ptr());

  // The same scene changes nothing, even with the actor in another scene.
  mView->m_FocusedActor = actorA;
  mView->Set_FocusedScene(b);
  EXPECT_EQ(mView->m_FocusedActor.lock().Ptr(), actorA.Ptr());

  // An empty scene lets a live actor and camera go.
  mView->m_FocusedCamera = Child<Camera>(b);
  mView->Set_FocusedScene(StrongPtr<Scene>());
  EXPECT_FALSE(mView->m_FocusedScene.lock());
  EXPECT_FALSE(mView->m_FocusedActor.lock());
  EXPECT_FALSE(mView->m_FocusedCamera.lock());
  // Not a layer change: no view list was touched.
  EXPECT_TRUE(a->m_FocusedViews.empty() && b->m_FocusedViews.empty());
}

TEST_F(GameView, LayeringOpensASceneForItsFirstViewAndClosesItAfterItsLast) {
  const StrongPtr<Scene> scene = NewScene("S", 1000.f);
  const StrongPtr<View> second = View::Func__New();
  const struct {
    const char* step;
    StrongPtr<View> view;
    bool add;
    Lines events;
    size_t views;
  } steps[] = {
      {"the first view layers it", mView, true, {"opened"}, 1},
      {"a second view layers it", second, true, {}, 2},
      {"the first lets it go", mView, false, {}, 1},
      {"the second lets it go", second, false, {"closed"}, 0},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    ViewSeen().clear();
    if (s.add)
      s.view->Func__Add_LayeredScenesAbove(scene);
    else
      s.view->Func__Clear_LayeredScenesAbove();
    EXPECT_EQ(ViewSeen(), s.events);
    EXPECT_EQ(scene->m_FocusedViews.size(), s.views);
  }

  // Both layered and focused: dropping the layer keeps the view listed.
  mView->Set_FocusedScene(scene);
  mView->Func__Add_LayeredScenesBelow(scene);
  mView->Func__RemoveAt_LayeredScenesBelow(0);
  ASSERT_EQ(scene->m_FocusedViews.size(), 1u);
  EXPECT_EQ(scene->m_FocusedViews[0].lock().Ptr(), mView.Ptr());

  // A layered scene that went is skipped by the update.
  {
    const StrongPtr<Scene> gone = NewScene("gone", 1000.f);
    mView->Func__Add_LayeredScenesBelow(gone);
    mScenes.pop_back();
  }
  ViewSeen().clear();
  mView->Func__Clear_LayeredScenesBelow();
  EXPECT_TRUE(ViewSeen().empty());
}

TEST_F(GameView, StoresItsFocusValuesAndComparesWhatItShows) {
  mView->m_FocusedFree = true;
  mView->m_FocusedPosition = Root::Vector3(1.f, 2.f, 3.f);
  mView->m_CameraSourceOffset = Root::Vector3(0.f, 0.f, 100.f);
  mView->Func__Add_LayeredScenesAbove(NewScene("S", 1000.f));
  const String text = WriteXMLText(mView);
  const size_t free = text.find("FocusedFree"), position = text.find("FocusedPosition"),
               offset = text.find("CameraSourceOffset");
  ASSERT_NE(free, String::npos);
  EXPECT_LT(free, position);
  EXPECT_LT(position, offset);
  EXPECT_EQ(text.find("LayeredScenes"), String::npos);
  EXPECT_EQ(text.find("ManagedCamera"), String::npos);
  EXPECT_EQ(text.find("ProjectionInfo"), String::npos);

  const StrongPtr<View> read = ReadXMLText<View>(text);
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->m_FocusedFree);
  EXPECT_TRUE(read->m_CameraSourceOffset == Root::Vector3(0.f, 0.f, 100.f));
  // The layers are not stored, and they count for equality; events do not.
  EXPECT_FALSE(*read == *mView);
  read->m_LayeredScenesAbove = mView->m_LayeredScenesAbove;
  read->evt_DrawAfter = ViewScript(&RecordViewEvent<3>);
  EXPECT_TRUE(*read == *mView);
  read->m_ManagedCamera = Camera::Func__New();
  EXPECT_FALSE(*read == *mView);
}

TEST_F(GameView, InASceneItMakesOneRecordAtTheDepthItsPositionProjectsTo) {
  const StrongPtr<Scene> scene = NewScene("S", 1000.f);
  scene->Func__Add_Children(mView);
  mView->Set_Position(Root::Vector3(10.f, 20.f, 0.25f));
  const StrongPtr<View> inner = View::Func__New();
  mView->Func__Add_Children(inner);
  scene->mRenderRecords.push_back(Game::RenderRecord());
  mView->Func_DrawProcess(scene);
  // The view's own record, then its child's (at the world origin: children
  // take nothing of a parent that propagates nothing).
  ASSERT_EQ(scene->mRenderRecords.size(), 3u);
  const Game::RenderRecord& record = scene->mRenderRecords[1];
  EXPECT_EQ(record.mObject, mView.Ptr());
  EXPECT_EQ(record.mIndex, 1);
  EXPECT_EQ(record.mSubObjectIndex, -1);
  EXPECT_FLOAT_EQ(record.mDepthStart, 0.25f);
  EXPECT_FLOAT_EQ(record.mDepthEnd, 0.25f);
  EXPECT_EQ(scene->mRenderRecords[2].mObject, inner.Ptr());
  EXPECT_EQ(scene->mRenderRecords[2].mIndex, 2);
}

// The draw.

TEST_F(GameView, WithoutFocusTheFourEventsFireUnderAnOrthogonalProjectionOfTheViewport) {
  RecordViewEvents();
  EXPECT_EQ(Draw(), (Lines{"before", "below ortho", "above ortho", "after"}));
  EXPECT_FALSE(mView->m_ManagedCamera);
  EXPECT_TRUE(GLCalls("glClearColor").empty());
}

TEST_F(GameView, AFrozenViewWithoutCameraIsAWhiteRectangleThatCanBePicked) {
  const StrongPtr<Scene> owner = NewScene("owner", 1000.f);
  owner->m_Frozen = true;
  mView->m_OwnerInstance = owner;
  RecordViewEvents();
  const struct {
    Phase phase;
    std::string clear;
    size_t picks;
  } cases[] = {
      {Phase::E_Draw, "1,1,1,1", 0},
      {Phase::E_HitTest, "0,0," + ViewNumber(1.f / 255.f) + ",1", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.phase));
    mWindow->m_HitTestResults.clear();
    EXPECT_TRUE(Draw(c.phase).empty());
    EXPECT_EQ(GLCalls("glClearColor"), Lines{c.clear});
    EXPECT_EQ(GLCalls("glEnable"), Lines{ViewNumber(k::SCISSOR_TEST)});
    EXPECT_EQ(GLCalls("glDisable"), Lines{ViewNumber(k::SCISSOR_TEST)});
    ASSERT_EQ(mWindow->m_HitTestResults.size(), c.picks);
    if (c.picks) {
      EXPECT_EQ(mWindow->m_HitTestResults[0].m_Object.lock().Ptr(), mView.Ptr());
    }
  }
}

TEST_F(GameView, LayeredScenesDrawBelowAndAboveTheFocusedOneEachThroughItsOwnCamera) {
  const StrongPtr<Scene> below1 = NewScene("below1", 1001.f), below2 = NewScene("below2", 1002.f),
                         focused = NewScene("focused", 1003.f), above = NewScene("above", 1004.f);
  mView->Func__Add_LayeredScenesBelow(below1);
  mView->Func__Add_LayeredScenesBelow(below2);
  mView->Set_FocusedScene(focused);
  mView->Func__Add_LayeredScenesAbove(above);
  RecordViewEvents();
  EXPECT_EQ(Draw(), (Lines{"before", "draw below1 far 1001", "draw below2 far 1002", "below",
                           "draw focused far 1003", "above", "draw above far 1004", "after"}));
  // The source cameras learnt where they looked from.
  EXPECT_TRUE(below1->m_DefaultCamera->m_VectorUp == Root::Vector3(0.f, 0.f, 1.f));
  // The view's projection information is the last slot's.
  EXPECT_EQ(mView->m_ProjectionInfo.m_ViewportMaxZ, 1004.f);
  const StrongPtr<Camera> managed = mView->m_ManagedCamera;
  Draw();
  EXPECT_EQ(mView->m_ManagedCamera.Ptr(), managed.Ptr());
}

TEST_F(GameView, AFrozenViewDrawsOnlyItsFocusedSceneThroughTheEditorCamera) {
  const StrongPtr<Scene> owner = NewScene("owner", 1000.f), focused = NewScene("focused", 1003.f);
  owner->m_Frozen = true;
  mView->m_OwnerInstance = owner;
  mView->Func__Add_LayeredScenesBelow(NewScene("below", 1001.f));
  mView->Func__Add_LayeredScenesAbove(NewScene("above", 1004.f));
  mView->Set_FocusedScene(focused);
  focused->m_EditorCamera = Camera::Func__New();
  focused->m_EditorCamera->m_RangeFar = 5000.f;
  focused->m_EditorCamera->m_BackgroundColor = Root::ColorHDR(1.f, 0.f, 0.f, 1.f);
  RecordViewEvents();
  EXPECT_EQ(Draw(), (Lines{"below", "draw focused far 5000", "above"}));
  EXPECT_TRUE(mView->m_ManagedCamera->m_BackgroundColor == Root::ColorHDR(0.f, 0.f, 0.f, 0.f));
}

TEST_F(GameView, TheFocusedSlotTakesTheSceneOfTheFocusedCameraOrActor) {
  const StrongPtr<Scene> a = NewScene("A", 1001.f), b = NewScene("B", 1002.f);
  const StrongPtr<Camera> cameraB = Child<Camera>(b);
  cameraB->m_RangeFar = 3000.f;
  // Set past the setters: the camera's scene wins whatever FocusedScene says.
  mView->m_FocusedScene = a;
  mView->m_FocusedCamera = cameraB;
  EXPECT_EQ(Draw(), Lines{"draw B far 3000"});

  // An actor's scene through its default camera, which follows the actor.
  const StrongPtr<Object> actor = Child<Object>(b);
  actor->Set_Position(Root::Vector3(5.f, 6.f, 7.f));
  mView->m_FocusedCamera = {};
  mView->m_FocusedActor = actor;
  EXPECT_EQ(Draw(), Lines{"draw B far 1002"});
  EXPECT_TRUE(mView->m_ManagedCamera->Get_RawPosition() == Root::Vector3(5.f, 6.f, 7.f));

  // No scene to draw: an actor in no scene, a scene whose default camera was
  // cleared (focused or layered); the events still fire.
  RecordViewEvents();
  const StrongPtr<Object> lone = Object::Func__New();
  mView->m_FocusedActor = lone;
  EXPECT_EQ(Draw(), (Lines{"before", "below", "above", "after"}));
  mView->m_FocusedActor = {};
  mView->m_FocusedScene = a;
  a->m_DefaultCamera = {};
  mView->Func__Add_LayeredScenesAbove(a);
  EXPECT_EQ(Draw(), (Lines{"before", "below", "above", "after"}));
}

TEST_F(GameView, TheRendererStateIsPutBackAndTheWorldLeftAtTheNestingMatrix) {
  const StrongPtr<Scene> focused = NewScene("focused", 1003.f);
  focused->m_RenderDepth = true;
  mView->Set_FocusedScene(focused);
  mView->Func__Add_LayeredScenesAbove(NewScene("above", 1004.f));
  OpenGL::Func_Enable(OpenGL::Enum_Cap::E_DEPTH_TEST);
  const Root::Rect viewport = mRenderer->Get_Viewport();
  const Matrix4x4 view = Matrix4x4::Func_CreateTranslation(Root::Vector3(1.f, 2.f, 3.f));
  mRenderer->Set_MatrixView(view);
  const Matrix4x4 projection = mRenderer->Get_MatrixProjection();
  Draw();
  EXPECT_EQ(ViewRectText(mRenderer->Get_Viewport()), ViewRectText(viewport));
  EXPECT_TRUE(mRenderer->Get_MatrixView() == view);
  EXPECT_TRUE(mRenderer->Get_MatrixProjection() == projection);
  EXPECT_TRUE(mRenderer->Get_MatrixWorld() == mView->Get_MatrixNest());
  EXPECT_EQ(mRenderer->m_ViewportMinZ, 0.f);
  EXPECT_EQ(mRenderer->m_ViewportMaxZ, 1.f);
  EXPECT_TRUE(mRenderer->m_CurrentDepth);
  EXPECT_FALSE(mRenderer->Get_CurrentSurface());
  EXPECT_EQ(mRenderer->m_CurrentCamera.lock().Ptr(), mView->m_ManagedCamera.Ptr());
  // The scissor test ends off: every enable has its disable after it.
  ASSERT_FALSE(mGL.calls.empty());
  std::string lastScissor;
  for (const GLCall& call : mGL.calls)
    if ((call.name == "glEnable" || call.name == "glDisable") && call.arguments.at(0) == k::SCISSOR_TEST)
      lastScissor = call.name;
  EXPECT_EQ(lastScissor, "glDisable");
  // The slot's rectangle was Position to Position + Scale seen through the
  // drawer's matrices (its view matrix moves it by (1, 2)).
  EXPECT_EQ(ViewRectText(mView->m_ProjectionInfo.m_Viewport), "11,22,320,200");
}

TEST_F(GameView, DebugBoxesOutlineEveryRecordedObjectInTheDrawPhaseOnly) {
  const StrongPtr<Scene> focused = NewScene("focused", 1003.f);
  mView->Set_FocusedScene(focused);
  const StrongPtr<Object> one = Child<Object>(focused), two = Child<Object>(focused);
  one->Set_BoundingBox(Root::Box(0.f, 0.f, 0.f, 2.f, 4.f, 6.f));
  two->Set_BoundingBox(Root::Box(0.f, 0.f, 0.f, 1.f, 1.f, 1.f));
  two->Set_Position(Root::Vector3(10.f, 0.f, 0.f));
  focused->mRenderRecords.push_back(Game::RenderRecord::Make(*one, *focused));
  focused->mRenderRecords.push_back(Game::RenderRecord::Make(*two, *focused));
  Root::gSystemLogOptions.m_DebugBoundingBoxes = true;
  EXPECT_EQ(Draw(), (Lines{"draw focused far 1003", "box 1,2 size 2,4 outline 255,255,0,255 fill alpha 0",
                           "box 10.5,0.5 size 1,1 outline 255,255,0,255 fill alpha 0"}));
  EXPECT_EQ(Draw(Phase::E_HitTest), Lines{"draw focused far 1003"});
}


// The script face: Lua handlers of the four draw events run in order with
// the view as `this` and the local RenderContext, and what they change
// through the view's members keeps the focus rules: a camera of the scene
// above, focused through its property, brings its scene along (which stays
// among the scene's viewers, layered and focused); the layers emptied
// through the array accessor close the scene that no view shows now.
TEST_F(GameView, LuaHandlersOfTheDrawEventsSeeTheViewAndKeepTheFocusRules) {
  // The fixture's end deletes the engine.
  TAV::gEngine = new TAV::Engine();
  static_cast<TAV::ScripterLua*>(TAV::gEngine->GetScripter(3))->RegisterType(mAPI->GetRootNode());
  const bool suppressed = TAV::gSuppressNativeCalls;
  TAV::gSuppressNativeCalls = false;
  const auto lua = [](const char* chunk) {
    return Root::Script::NewScript(Root::Enum_ScriptLanguage::E_Lua, nullptr, chunk);
  };
  const char* const kSay =
      "Root.Log.Add(Root.LogEntry(Root.LogProcess.App, Root.LogLevel.Info, string.format('%s %s %s', Event, "
      "this.Name, tostring(RenderContext ~= nil))))";
  const auto say = [&](const char* event) {
    return lua((std::string("local Event = '") + event + "' " + kSay).c_str());
  };
  const struct {
    const char* name;
    const char* afterChunk;  // the DrawAfter handler, after the line it logs
    bool focusedAbove;       // the scene above is the focused one after it
    bool listedAbove;        // the scene above lists the view among its FocusedViews
    Lines events;            // the scenes' Closed the handler raised
  } cases[] = {
      {"the handlers only", "", false, true, {}},
      {"a camera of the scene above focused", "this.FocusedCamera = this:_GetAt_LayeredScenesAbove(0):_GetAt_Children(0)",
       true, true, {}},
      {"the layers above emptied", "this:_Clear_LayeredScenesAbove()", false, false, {"closed"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mView = View::Func__New();
    mView->m_Name = "Screen";
    mView->Set_Scale(Root::Vector3(320.f, 200.f, 0.f));
    const StrongPtr<Scene> focused = NewScene("focused", 1003.f), above = NewScene("above", 1004.f);
    mView->Set_FocusedScene(focused);
    Child<Camera>(above);
    mView->Func__Add_LayeredScenesAbove(above);
    mView->evt_DrawBefore = say("before");
    mView->evt_DrawBelow = say("below");
    mView->evt_DrawAbove = say("above");
    mView->evt_DrawAfter = lua((std::string("local Event = 'after' ") + kSay + " " + c.afterChunk).c_str());
    LogCapture log;
    const Lines drawn = Draw();
    Lines expected{"draw focused far 1003", "draw above far 1004"};
    expected.insert(expected.end(), c.events.begin(), c.events.end());
    EXPECT_EQ(drawn, expected);
    std::vector<std::string> said;
    for (const Root::LogEntry& entry : log.Entries())
      if (entry.Level == static_cast<int>(TAV::Level::Info)) said.push_back(entry.Message);
    EXPECT_EQ(said, (std::vector<std::string>{"before Screen true", "below Screen true", "above Screen true",
                                               "after Screen true"}));
    EXPECT_EQ(mView->m_FocusedScene.lock().Ptr(), c.focusedAbove ? above.Ptr() : focused.Ptr());
    EXPECT_EQ(Game::SceneListsView(*above, mView.Ptr()), c.listedAbove);
    ViewSeen().clear();
    mView->evt_DrawAfter = {};
    mView = {};
  }
  TAV::gSuppressNativeCalls = suppressed;
}

// The render image.

TEST_F(GameView, TheRenderImageKeepsItsTextureWhileTheViewFitsAndShowsItsCorner) {
  const StrongPtr<Root::Image> image = Root::Image::Func__New();
  mView->m_RenderImage = image;
  mView->Set_Position(Root::Vector3());
  mView->Set_FocusedScene(NewScene("focused", 1003.f));
  const StrongPtr<Root::APINode> type = OpenGL::RFTexture::sType.lock();
  const auto texture = [&] { return TAV::DynamicCast<OpenGL::RFTexture>(image->Func_FindFormat(type)); };
  // The texture is made at the view's size in pixels, powers of two or
  // not, and reports that size: the area is the view's share of it.
  const struct {
    const char* step;
    float w, h;
    bool newTexture, newSurface;
    int textureW, textureH;
    int imageW, imageH;
  } steps[] = {
      {"first draw of 320 x 200", 320.f, 200.f, true, true, 320, 200, 320, 200},
      {"the same again", 320.f, 200.f, false, false, 320, 200, 320, 200},
      {"shrunk to 160 x 100", 160.f, 100.f, false, false, 320, 200, 160, 100},
      {"a fractional size, 320.9 x 200.2", 320.9f, 200.2f, false, false, 320, 200, 320, 200},
      {"wider but lower, 400 x 100", 400.f, 100.f, true, true, 400, 100, 400, 100},
      {"grown to 400 x 200", 400.f, 200.f, true, true, 400, 200, 400, 200},
      {"back inside, 300 x 150", 300.f, 150.f, false, false, 400, 200, 300, 150},
      {"grown past the width, to 600 x 200", 600.f, 200.f, true, true, 600, 200, 600, 200},
  };
  StrongPtr<OpenGL::RFTexture> lastTexture;
  StrongPtr<OpenGL::Surface> lastSurface;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    mView->Set_Scale(Root::Vector3(s.w, s.h, 0.f));
    Draw();
    const StrongPtr<OpenGL::RFTexture> now = texture();
    ASSERT_TRUE(now);
    EXPECT_EQ(now.Ptr() != lastTexture.Ptr(), s.newTexture);
    EXPECT_EQ(mView->m_ManagedSurface.Ptr() != lastSurface.Ptr(), s.newSurface);
    EXPECT_EQ(mView->m_ManagedSurface->m_RFTexture.lock().Ptr(), now.Ptr());
    EXPECT_EQ(now->m_Width, s.textureW);
    EXPECT_EQ(now->m_Height, s.textureH);
    EXPECT_EQ(image->m_Width, s.imageW);
    EXPECT_EQ(image->m_Height, s.imageH);
    const float sx = static_cast<float>(s.imageW) / s.textureW, sy = static_cast<float>(s.imageH) / s.textureH;
    EXPECT_EQ(ViewRectText(now->m_TextureArea), ViewRectText(Root::Rect(0.f, sy, sx, -sy)));
    // One format of the kind, the image's own.
    int textures = 0;
    for (const auto& format : image->m_Formats) textures += TAV::DynamicCast<OpenGL::RFTexture>(format) ? 1 : 0;
    EXPECT_EQ(textures, 1);
    // Drawn at (0, 0) in the float size, from a transparent image.
    EXPECT_EQ(ViewRectText(mView->m_ProjectionInfo.m_Viewport), ViewRectText(Root::Rect(0.f, 0.f, s.w, s.h)));
    const Lines clears = GLCalls("glClearColor");
    ASSERT_FALSE(clears.empty());
    EXPECT_EQ(clears.front(), "0,0,0,0");
    lastTexture = now;
    lastSurface = mView->m_ManagedSurface;
  }
  EXPECT_FALSE(mRenderer->Get_CurrentSurface());
}

TEST_F(GameView, WithoutATextureOrASizeTheViewDrawsIntoTheCurrentTarget) {
  const StrongPtr<Root::Image> image = Root::Image::Func__New();
  mView->m_RenderImage = image;
  mView->Set_FocusedScene(NewScene("focused", 1003.f));
  const struct {
    const char* name;
    Root::Vector3 scale;
    bool logged;
    std::string viewport;
  } cases[] = {
      {"no width", Root::Vector3(0.f, 200.f, 0.f), false, "10,20,0,200"},
      {"a texture too large to make", Root::Vector3(20000.f, 20000.f, 0.f), true, "10,20,20000,20000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mView->Set_Scale(c.scale);
    LogCapture log;
    Draw();
    EXPECT_EQ(log.Contains("Invalid image size"), c.logged);
    EXPECT_FALSE(image->Func_FindFormat(OpenGL::RFTexture::sType.lock()));
    EXPECT_FALSE(mView->m_ManagedSurface);
    EXPECT_EQ(ViewRectText(mView->m_ProjectionInfo.m_Viewport), c.viewport);
  }
}

}  // namespace
}  // namespace tavtest
