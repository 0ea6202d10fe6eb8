// Drawing a scene through the recording renderer over the recording GL
// table: the objects' hooks (the preparation pass over visible subtrees, the
// hand-over of at most 20 lights only when they change, the unlit defines,
// one hit-test result per drawn object), lights (defaults, matrices, their
// collection, range, stored form), and the scene draw (ambient, the render
// order with its split marking and rebuild, reuse in the HitTest phase,
// culling, shadow maps, the defines left unlit, the assertion), with the
// render order's fixture on which a plain introsort leaves the array.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../opengl/RecordingGL.h"
#include "ActiveRenderer.h"
#include "GameAPIFixture.h"
#include "model/log/SystemLogOptions.h"
#include "plugins/game/camera/Camera.h"
#include "plugins/game/config/Config.h"
#include "plugins/game/light/Light.h"
#include "plugins/game/render/draw/SceneDraw.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/gui/render/Renderer.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/opengl/window/RendererWindow.h"
#include "plugins/root/geometry/Geometry.h"

namespace tavtest {
namespace {

using Game::Light;
using Game::Object;
using Game::RenderRecord;
using Game::Scene;
using Phase = OpenGL::Renderer::Enum_RenderPhase;
using Sorting = Game::Enum_RenderGroupSorting;
using Root::Vector3;
using TAV::StrongPtr;

// The renderer with its light hand-over recorded: index and range per call.
class RecordingRenderer : public TAV::ApiObject<RecordingRenderer, OpenGL::Renderer> {
 public:
  // What one call of the hand-over is remembered by. Style, position and shadow data are left out,
  // as the tests tell lights apart by range alone.
  struct Change {
    int32_t index;
    float range;
  };
  std::vector<Change> changes;
  // The call is noted first and then passed on with its arguments unchanged, so the real
  // renderer's own state still follows and the tests can read its defines afterwards.
  void Func_ChangeLight(int32_t index, int32_t style, int32_t shadows, const Root::Vector3& position,
                        const Root::Vector4& orientation, float range, const Root::ColorHDR& color, float attenuation,
                        float outerAngle, float innerAngle, const TAV::Array<Root::Matrix4x4>& shadowMatrices,
                        const TAV::Array<TAV::StrongPtr<Root::Image>>& shadowTextures) override {
    changes.push_back({index, range});
    OpenGL::Renderer::Func_ChangeLight(index, style, shadows, position, orientation, range, color, attenuation,
                                       outerAngle, innerAngle, shadowMatrices, shadowTextures);
  }
};

// A drawing kind: one record (with a depth range and sorting) per pass, and
// Func_DrawPre before it draws; both logged by Name.
class Drawn : public TAV::ApiObject<Drawn, Object> {
 public:
  // Not owned, and may stay null: an object without a log draws and collects in silence.
  std::vector<std::string>* log = nullptr;
  // Equal start and end make the range a point, so an object left at these defaults does not get
  // split by the render order.
  float start = 0.f, end = 0.f;
  int32_t sorting = 0;
  // Makes the collection switch off the renderer's processing flag while it is still running,
  // which is what the assertion test at the scene's draw needs.
  bool clearsProcessing = false;

  // Adds this object's record and then lets the base class carry on to the children. A parent is
  // therefore logged and recorded before its children, which the expected logs rely on.
  void Func_DrawProcess(const StrongPtr<Scene>& scene) override {
    if (log) log->push_back("process " + m_Name);
    if (clearsProcessing) OpenGL::Renderer::Active()->m_CurrentProcessRenderObjects = false;
    RenderRecord record = RenderRecord::Make(*this, *scene);
    record.mDepthStart = start;
    record.mDepthEnd = end;
    record.mSorting = sorting;
    // The list is only appended to here, so whoever starts a collection has to empty it first or
    // the records of the previous one stay in it.
    scene->mRenderRecords.push_back(record);
    Object::Func_DrawProcess(scene);
  }
  // Func_DrawPre comes before the log entry, as in a real drawing kind: the lights have to be with
  // the renderer before anything is drawn with them.
  void Func_Draw(const StrongPtr<OpenGL::RenderContext>&) override {
    Func_DrawPre();
    if (log) log->push_back("draw " + m_Name);
  }
};

// Reads one global define by name. Where it matters whether a define was set at all, the tests ask
// Func_Exists instead of comparing a value.
Root::Variant Define(OpenGL::Renderer& renderer, const char* name) {
  return renderer.m_GlobalShaderDefines.Func_Get(TAV::Symbol(name));
}

class GameDraw : public GameAPI {
 protected:
  // The base class registers the plug-ins first, since objects can be made only after that. The
  // renderer is made active before the window is taken from it and before the context and the
  // scene are created.
  void SetUp() override {
    GameAPI::SetUp();
    mRenderer = TAV::NewObject<RecordingRenderer>();
    mActive.Install(mRenderer);
    mWindow = mActive.window;
    mContext = OpenGL::RenderContext::Func__New();
    mScene = RunningScene();
  }
  // Takes things down in the reverse order: scene, context and window are let go while the
  // renderer is still the active one, then the earlier state is restored and the renderer's last
  // handle here is dropped.
  void TearDown() override {
    mScene = {};
    mContext = {};
    mWindow = {};
    mActive.Restore();
    mRenderer = {};
    // The limit is global to the process. The shadow map test sets it to 2048, which would
    // otherwise carry over into the tests after it.
    Game::SetLargestTextureSize(0);
    GameAPI::TearDown();
  }

  // A scene as a resource's started copy has it: unfrozen, its own owner.
  static StrongPtr<Scene> RunningScene() {
    StrongPtr<Scene> scene = Scene::Func__New();
    scene->m_Frozen = false;
    scene->m_OwnerInstance = scene;
    return scene;
  }
  // Children are collected in the order they are added, so the order of these calls is the order
  // the tests expect in the log.
  StrongPtr<Drawn> AddDrawn(const StrongPtr<Object>& parent, const char* name) {
    StrongPtr<Drawn> drawn = Drawn::Func__New();
    drawn->m_Name = name;
    // Points into the fixture. TearDown lets go of the scene, and with it these objects, before
    // mLog is destroyed.
    drawn->log = &mLog;
    parent->Func__Add_Children(drawn);
    return drawn;
  }
  // The scale decides the light's range, its length: the default (1, 1, 1) gives the square root
  // of 3, and (i, 0, 0) gives i.
  StrongPtr<Light> AddLight(const StrongPtr<Object>& parent, const Vector3& scale = Vector3(1.f, 1.f, 1.f)) {
    StrongPtr<Light> light = Light::Func__New();
    light->Set_Scale(scale);
    parent->Func__Add_Children(light);
    return light;
  }
  // The scene's records and lights collected as the Draw phase does.
  void Collect() {
    // Both lists are emptied by hand because the collection appends. Without this, a second
    // Collect in one test would find every light and record twice.
    mScene->mRenderRecords.clear();
    mScene->mLights.clear();
    mScene->Func_DrawProcess(mScene);
  }
  // The phase is read from the renderer and not passed along, so it has to be set before the scene
  // draws. It stays set afterwards.
  void Draw(Phase phase) {
    mRenderer->m_CurrentPhase = phase;
    mScene->Func_Draw(mContext);
  }

  // Declared first so that it is constructed before the other members and destroyed after them,
  // keeping the GL table in place while they release what they hold.
  RecordingGL mGL;
  StrongPtr<RecordingRenderer> mRenderer;
  ActiveRenderer mActive;
  StrongPtr<OpenGL::RendererWindow> mWindow;
  StrongPtr<OpenGL::RenderContext> mContext;
  StrongPtr<Scene> mScene;
  std::vector<std::string> mLog;
};

// --- The objects' drawing hooks ---

TEST_F(GameDraw, TheProcessPassSkipsInvisibleSubtreesUnlessTheSceneIsFrozen) {
  struct Case {
    bool frozen;
    std::vector<std::string> processed;
  };
  const Case cases[] = {
      {false, {"process shown", "process shown child"}},
      {true, {"process shown", "process shown child", "process hidden", "process hidden child"}},
  };
  const StrongPtr<Drawn> shown = AddDrawn(mScene, "shown");
  AddDrawn(shown, "shown child");
  const StrongPtr<Drawn> hidden = AddDrawn(mScene, "hidden");
  // Only the parent is made invisible. Its child keeps its own visible state, so leaving the child
  // out shows that the whole subtree is skipped and not just the one object.
  hidden->m_Visible = false;
  AddDrawn(hidden, "hidden child");
  for (const Case& c : cases) {
    mLog.clear();
    // Both cases run over the same tree, so the frozen flag is the only difference between the two
    // logs.
    mScene->m_Frozen = c.frozen;
    Collect();
    EXPECT_EQ(mLog, c.processed) << "frozen " << c.frozen;
  }
}

TEST_F(GameDraw, DrawPreHandsTheFirstTwentyLightsOnceWhileTheyStayTheSame) {
  // The scale (i + 1, 0, 0) gives light i the range i + 1, so a range seen at the renderer names
  // the light it came from.
  for (int i = 0; i < 25; ++i) AddLight(mScene, Vector3(float(i + 1), 0.f, 0.f));
  const StrongPtr<Drawn> first = AddDrawn(mScene, "first");
  const StrongPtr<Drawn> second = AddDrawn(mScene, "second");
  Collect();
  // All 25 are collected; the limit of 20 applies at the hand-over and not here.
  ASSERT_EQ(mScene->mLights.size(), 25);

  first->Func_DrawPre();
  // An ASSERT and not an EXPECT, because the loop below indexes the list up to 19 and must not run
  // on a shorter one.
  ASSERT_EQ(mRenderer->changes.size(), 20u);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(mRenderer->changes[i].index, i);
    EXPECT_FLOAT_EQ(mRenderer->changes[i].range, float(i + 1)) << "collection order";
  }
  EXPECT_EQ(Define(*mRenderer, "GFX_LIGHT_COUNT"), Root::Variant(int32_t(20)));
  EXPECT_EQ(Define(*mRenderer, "GFX_NO_LIGHT"), Root::Variant(false));
  EXPECT_EQ(Define(*mRenderer, "GFX_SHADOWMAP"), Root::Variant(false));
  EXPECT_TRUE(mRenderer->m_GlobalShaderDefinesChanged);

  // The same lights again: one comparison, nothing changed.
  mRenderer->changes.clear();
  // Cleared by hand so that the check below sees only what the second Func_DrawPre does.
  mRenderer->m_GlobalShaderDefinesChanged = false;
  // Another object of the same scene. The comparison is with the lights the renderer was last
  // given, not with those this object had before, so nothing is sent.
  second->Func_DrawPre();
  EXPECT_TRUE(mRenderer->changes.empty());
  EXPECT_FALSE(mRenderer->m_GlobalShaderDefinesChanged);
}

TEST_F(GameDraw, DrawPreWithoutLightsTurnsOnlyTheLightDefinesOff) {
  // This scene is never collected, so its light list stays empty however often its objects prepare
  // to draw.
  const StrongPtr<Scene> dark = RunningScene();
  const StrongPtr<Drawn> unlit = AddDrawn(dark, "unlit");
  // Never given lights: nothing to turn off.
  unlit->Func_DrawPre();
  EXPECT_FALSE(mRenderer->m_GlobalShaderDefinesChanged);
  EXPECT_FALSE(mRenderer->m_GlobalShaderDefines.Func_Exists(TAV::Symbol("GFX_NO_LIGHT")));

  // A second scene with one light gives the renderer lit defines, so that the unlit object
  // afterwards has something to turn off.
  AddLight(mScene);
  const StrongPtr<Drawn> lit = AddDrawn(mScene, "lit");
  Collect();
  lit->Func_DrawPre();
  mRenderer->m_GlobalShaderDefinesChanged = false;
  unlit->Func_DrawPre();
  EXPECT_TRUE(mRenderer->m_GlobalShaderDefinesChanged);
  EXPECT_EQ(Define(*mRenderer, "GFX_NO_LIGHT"), Root::Variant(true));
  EXPECT_EQ(Define(*mRenderer, "GFX_SHADOWMAP"), Root::Variant(false));
  // The count still says 1 from the lit object although no light applies, so GFX_NO_LIGHT has to
  // be looked at before the count is used.
  EXPECT_EQ(Define(*mRenderer, "GFX_LIGHT_COUNT"), Root::Variant(int32_t(1))) << "left as it was";
  EXPECT_EQ(Define(*mRenderer, "GFX_SHADOW_COUNT"), Root::Variant(int32_t(0))) << "left as it was";
}

TEST_F(GameDraw, EachObjectDrawnInTheHitTestPhaseRegistersOneResult) {
  const StrongPtr<Drawn> a = AddDrawn(mScene, "a");
  const StrongPtr<Drawn> b = AddDrawn(mScene, "b");
  // Also gathers the records that the HitTest draw below goes through; that phase does not collect
  // them itself.
  Draw(Phase::E_Draw);
  EXPECT_TRUE(mWindow->m_HitTestResults.empty()) << "none in the Draw phase";
  Draw(Phase::E_HitTest);
  ASSERT_EQ(mWindow->m_HitTestResults.size(), 2);
  // The result refers to its object through a handle that has to be locked, and the order of the
  // results is the order of drawing.
  EXPECT_EQ(mWindow->m_HitTestResults[0].m_Object.lock().Ptr(), a.Ptr());
  EXPECT_EQ(mWindow->m_HitTestResults[1].m_Object.lock().Ptr(), b.Ptr());
}

// --- Lights ---

TEST_F(GameDraw, ANewLightHasItsSettingsAndNoPhysics) {
  const StrongPtr<Light> light = Light::Func__New();
  EXPECT_EQ(light->m_Style, Light::Enum_LightStyle::E_Point);
  EXPECT_EQ(light->m_Shadowing, Light::Enum_ShadowingMode::E_Disabled);
  EXPECT_EQ(light->m_ShadowResolution, 4096);
  EXPECT_EQ(light->m_Color, Root::ColorHDR(1.f, 1.f, 1.f, 1.f));
  EXPECT_EQ(light->m_Attenuation, 1.f);
  EXPECT_EQ(light->m_SpotOuterAngle, 1.178097f);
  // Half of the outer angle: 1.178097 / 2 = 0.589049.
  EXPECT_EQ(light->m_SpotInnerAngle, 0.589049f);
  EXPECT_EQ(light->m_PhysicsType, Game::Enum_PhysicsType::E_Disabled);
  for (float value : {light->m_PhysicsDensity, light->m_PhysicsFriction, light->m_PhysicsRestitution,
                      light->m_PhysicsVelocityDamping, light->m_PhysicsRotationDamping,
                      light->m_PhysicsInertiaMultiplier, light->m_PhysicsMaximumVelocity,
                      light->m_PhysicsMaximumRotation, light->m_PhysicsGravityFactor})
    EXPECT_EQ(value, 0.f);
  EXPECT_FALSE(light->m_PhysicsSolid || light->m_PhysicsSweep || light->m_PhysicsSleep);
  // The values are joined bit by bit, so the result is 0 only if each of the three is 0.
  EXPECT_EQ(int(light->m_PhysicsRotate) | int(light->m_PhysicsTranslate) | int(light->m_PhysicsOrientation), 0);
}

TEST_F(GameDraw, ALightsRangeIsTheLengthOfItsWorldScaleWhichItsWorldMatrixLeavesOut) {
  struct Case {
    Vector3 scale;
    float range;
  };
  // The lengths are worked out as sqrt(1 + 1 + 1), sqrt(10 * 10) = 10 and sqrt(9 + 16) = 5. Zero
  // components are allowed and simply add nothing.
  const Case cases[] = {{Vector3(1.f, 1.f, 1.f), std::sqrt(3.f)}, {Vector3(0.f, 0.f, 10.f), 10.f},
                        {Vector3(3.f, 4.f, 0.f), 5.f}};
  for (const Case& c : cases) {
    const StrongPtr<Light> light = AddLight(mScene, c.scale);
    light->Set_Position(Vector3(5.f, 6.f, 7.f));
    EXPECT_FLOAT_EQ(light->Range(), c.range);
    const Root::Matrix4x4& world = light->Get_MatrixWorld();
    // The diagonal stays 1 even where the scale is 0 or 10, while the position does arrive: M41
    // holds the x of 5, as the translation sits in the fourth row.
    EXPECT_EQ(world.m_M11, 1.f);
    EXPECT_EQ(world.m_M22, 1.f);
    EXPECT_EQ(world.m_M33, 1.f);
    EXPECT_EQ(world.m_M41, 5.f);
  }
  // The range reaches the renderer.
  const StrongPtr<Scene> scene = RunningScene();
  // A scene of its own keeps the lights added in the loop above out of the hand-over, so exactly
  // one change is expected.
  AddLight(scene, Vector3(3.f, 4.f, 0.f));
  const StrongPtr<Drawn> drawn = AddDrawn(scene, "drawn");
  scene->Func_DrawProcess(scene);
  drawn->Func_DrawPre();
  ASSERT_EQ(mRenderer->changes.size(), 1u);
  EXPECT_FLOAT_EQ(mRenderer->changes[0].range, 5.f);
}

TEST_F(GameDraw, ALightPropagatingItsWholeTransformNestsItsScale) {
  const StrongPtr<Light> light = AddLight(mScene, Vector3(2.f, 3.f, 4.f));
  light->m_PropagatePosition = light->m_PropagateScale = light->m_PropagateOrientation = true;
  light->Func_MatrixUnprepare();
  const Root::Matrix4x4& nest = light->Get_MatrixNest();
  EXPECT_EQ(nest.m_M11, 2.f);
  EXPECT_EQ(nest.m_M22, 3.f);
  EXPECT_EQ(nest.m_M33, 4.f);
  // The scale goes into the matrix for what is nested below the light (2, 3 and 4 on the
  // diagonal), while the light's own world matrix still leaves it out.
  EXPECT_EQ(light->Get_MatrixWorld().m_M11, 1.f);
}

TEST_F(GameDraw, LightsJoinTheSceneAndQueueRecordsOnlyWhenFrozen) {
  const StrongPtr<Light> a = AddLight(mScene);
  const StrongPtr<Light> b = AddLight(mScene);
  // The same scene is collected twice; Collect empties the lists in between, so the light count is
  // 2 both times and not 4.
  for (bool frozen : {false, true}) {
    mScene->m_Frozen = frozen;
    Collect();
    ASSERT_EQ(mScene->mLights.size(), 2);
    EXPECT_EQ(mScene->mLights[0].lock().Ptr(), a.Ptr());
    EXPECT_EQ(mScene->mLights[1].lock().Ptr(), b.Ptr());
    ASSERT_EQ(mScene->mRenderRecords.size(), frozen ? 2 : 0);
    // The largest int32 value. Records with a smaller order index go first, so the lights' records
    // come after those of any lower group. Unfrozen, the list is empty and the loop checks
    // nothing.
    for (const RenderRecord& record : mScene->mRenderRecords) EXPECT_EQ(record.mOrderIndex, 2147483647);
  }
}

TEST_F(GameDraw, ALightsStoredFormCarriesNoShadowResources) {
  const StrongPtr<Light> light = Light::Func__New();
  // A light with its default settings comes back equal, which is the baseline for the inequality
  // at the end of this test.
  EXPECT_TRUE(*ReadXMLText<Light>(WriteXMLText(light)) == *light);
  light->m_Style = Light::Enum_LightStyle::E_Spot;
  light->m_ShadowResolution = 512;
  // Stands for what a shadow pass leaves on a light. It must not be stored, so the light read back
  // has an empty list.
  light->m_MatrixShadows.resize(1);
  const StrongPtr<Light> back = ReadXMLText<Light>(WriteXMLText(light));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->m_Style, Light::Enum_LightStyle::E_Spot);
  EXPECT_EQ(back->m_ShadowResolution, 512);
  EXPECT_TRUE(back->m_MatrixShadows.empty());
  // Style and resolution came back the same, so the comparison fails on the shadow matrix that was
  // not written.
  EXPECT_FALSE(*back == *light);
}

// --- The scene draw ---

TEST_F(GameDraw, AnInvisibleSceneTouchesNothing) {
  AddDrawn(mScene, "a");
  mScene->m_Visible = false;
  Draw(Phase::E_Draw);
  EXPECT_TRUE(mLog.empty());
  EXPECT_FALSE(mRenderer->m_GlobalShaderUniformsChanged);
  EXPECT_FALSE(mRenderer->m_GlobalShaderDefinesChanged);
  // The uniform does not even exist, which shows that the scene returns before it sets the ambient
  // colour and not merely that it sets the same value.
  EXPECT_FALSE(mRenderer->m_GlobalShaderUniforms.Func_Exists(TAV::Symbol("inAmbient")));
}

TEST_F(GameDraw, TheSceneDrawSetsTheAmbientAndLeavesTheDefinesUnlit) {
  AddLight(mScene);
  AddDrawn(mScene, "a");
  // Four different components, so that a swapped pair would show in the uniform.
  mScene->m_AmbientLightColor = Root::ColorHDR(0.2f, 0.3f, 0.4f, 1.f);
  Draw(Phase::E_Draw);
  EXPECT_EQ(mRenderer->m_GlobalShaderUniforms.Func_Get(TAV::Symbol("inAmbient")),
            Root::Variant(TAV::Array<float>{0.2f, 0.3f, 0.4f, 1.f}));
  EXPECT_TRUE(mRenderer->m_GlobalShaderUniformsChanged);
  EXPECT_EQ(mRenderer->changes.size(), 1u) << "the object drew lit";
  // The object was drawn with a light, yet the defines end up unlit: the scene resets them after
  // its last object so that what is drawn next is not lit by its lights.
  EXPECT_EQ(Define(*mRenderer, "GFX_NO_LIGHT"), Root::Variant(true));
  EXPECT_EQ(Define(*mRenderer, "GFX_SHADOWMAP"), Root::Variant(false));
  // The next frame hands its lights again although they are the same.
  mRenderer->changes.clear();
  Draw(Phase::E_Draw);
  // Because the scene draw ended unlit, the comparison with the last lights must not hold over
  // into the next frame, or its objects would be drawn without light.
  EXPECT_EQ(mRenderer->changes.size(), 1u);
}

TEST_F(GameDraw, TheRenderOrderGoesByGroupDepthIndexThenAddress) {
  // The arguments after the object follow the weight of the keys: group, sorting and depth range,
  // then the index.
  const auto record = [](Object* object, int32_t order, Sorting sorting, float start, float end, int32_t index) {
    RenderRecord r;
    r.mObject = object;
    r.mOrderIndex = order;
    r.mSorting = int32_t(sorting);
    r.mDepthStart = start;
    r.mDepthEnd = end;
    r.mIndex = index;
    return r;
  };
  StrongPtr<Object> objects[2] = {Object::Func__New(), Object::Func__New()};
  // Which of the two objects has the lower address differs from run to run, so the pair is put in
  // order here and the address case can name its winner.
  Object* low = std::min(objects[0].Ptr(), objects[1].Ptr());
  Object* high = std::max(objects[0].Ptr(), objects[1].Ptr());
  struct Case {
    const char* what;
    RenderRecord a, b;
    bool before;
  };
  // The lesser keys mostly argue against the expected answer. In the first case a has the higher
  // index (9 against 0) and the higher address, yet its group 0 goes before group 1.
  const Case cases[] = {
      {"smaller group first", record(high, 0, Sorting::E_None, 0, 0, 9), record(low, 1, Sorting::E_None, 0, 0, 0),
       true},
      {"deeper first in a sorted group", record(high, 0, Sorting::E_Group, 5, 6, 9),
       record(low, 0, Sorting::E_Group, 1, 2, 0), true},
      {"nearer after", record(high, 0, Sorting::E_NeighborGroup, 1, 2, 0),
       record(low, 0, Sorting::E_NeighborGroup, 5, 6, 9), false},
      {"depth ignored unsorted", record(high, 0, Sorting::E_None, 5, 6, 9), record(low, 0, Sorting::E_None, 1, 2, 0),
       false},
      {"equal index: address", record(low, 0, Sorting::E_None, 0, 0, 3), record(high, 0, Sorting::E_None, 0, 0, 3),
       true},
  };
  for (const Case& c : cases) {
    bool marked = false;
    EXPECT_EQ(Game::RenderOrderBefore(c.a, c.b, marked), c.before) << c.what;
    // No two ranges overlap within a sorted group here, so the comparison has no reason to ask for
    // a split.
    EXPECT_FALSE(marked) << c.what;
  }
  // The comparison can also mark the objects themselves, so they are checked along with the flag
  // it returns.
  EXPECT_FALSE(low->m_RenderSplit || high->m_RenderSplit);
}

TEST_F(GameDraw, OverlappingRangesSplitTheLongerOneAndRebuildOnce) {
  const StrongPtr<Drawn> wide = AddDrawn(mScene, "wide");
  wide->start = 1.f;
  wide->end = 10.f;
  const StrongPtr<Drawn> narrow = AddDrawn(mScene, "narrow");
  narrow->start = 3.f;
  narrow->end = 4.f;
  // Depth counts only in a sorted group. With the default sorting the ranges would be ignored and
  // nothing would be split.
  for (const StrongPtr<Drawn>& d : {wide, narrow}) d->sorting = int32_t(Sorting::E_Group);
  Draw(Phase::E_Draw);
  // The range 1 to 10 is 9 long and contains 3 to 4, which is 1 long, so the longer one is marked
  // and the shorter one is left whole.
  EXPECT_TRUE(wide->m_RenderSplit);
  EXPECT_FALSE(narrow->m_RenderSplit);
  // Two collections (the second for the split object), then the draw.
  EXPECT_EQ(mLog, (std::vector<std::string>{"process wide", "process narrow", "process wide", "process narrow",
                                            "draw wide", "draw narrow"}));
  // Already split: one collection.
  mLog.clear();
  Draw(Phase::E_Draw);
  // The mark stays on the object from one frame to the next, so the second frame finds nothing new
  // to split and does not rebuild.
  EXPECT_EQ(std::count(mLog.begin(), mLog.end(), "process wide"), 1);
}

TEST_F(GameDraw, TheHitTestPhaseReusesTheRecordsAndSkipsObjectsNotHitTested) {
  AddDrawn(mScene, "a");
  const StrongPtr<Drawn> ghost = AddDrawn(mScene, "ghost");
  // Such an object is still collected and still drawn in the Draw phase; it is passed over when
  // the HitTest phase goes through the records.
  ghost->m_CursorHitTest = false;
  Draw(Phase::E_Draw);
  mLog.clear();
  Draw(Phase::E_HitTest);
  // No "process" line appears, which shows that the records come from the Draw phase before it.
  EXPECT_EQ(mLog, (std::vector<std::string>{"draw a"}));
  // Under DebugPixelClicks the records are collected again.
  Root::gSystemLogOptions.m_DebugPixelClicks = true;
  mLog.clear();
  Draw(Phase::E_HitTest);
  // The option is global, so it is set back straight after the draw and before the check.
  Root::gSystemLogOptions.m_DebugPixelClicks = false;
  EXPECT_EQ(mLog, (std::vector<std::string>{"process a", "process ghost", "draw a"}));
}

TEST_F(GameDraw, TheFrustumTellsOutsideAcrossAndInside) {
  namespace G = TAV::Geometry;
  // From the origin along +X, up +Z (once made perpendicular): x from 1 to
  // 100, y and z within +-10.
  const G::Frustum box = G::OrthographicFrustum({0, 0, 0}, {2, 0, 0}, {0.5f, 0, 1}, 1.f, 100.f, 20.f, 20.f);
  // A quarter turn: |y| and |z| below x.
  const G::Frustum cone = G::PerspectiveFrustum({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 1.f, 100.f, 1.5707964f, 1.f);
  struct Case {
    const char* what;
    const G::Frustum& frustum;
    G::Float3 low, high;
    // 2 is wholly inside, 1 is across a side and 0 is outside. A box that only touches a side from
    // outside counts as 0.
    int result;
  };
  // In the box, y from 5 to 15 passes the limit of 10, so the result is 1; y from 10 to 12 starts
  // on the limit, so it is 0. In the cone the limit grows with x: at x = 10, z from 5 to 15 lies
  // across it.
  const Case cases[] = {
      {"inside", box, {10, -1, -1}, {20, 1, 1}, 2},
      {"across the right side", box, {10, 5, -1}, {20, 15, 1}, 1},
      {"touching the side from outside", box, {10, 10, -1}, {20, 12, 1}, 0},
      {"behind", box, {-5, -1, -1}, {0, 1, 1}, 0},
      {"beyond far", box, {101, -1, -1}, {120, 1, 1}, 0},
      {"inside the cone", cone, {50, -5, -5}, {60, 5, 5}, 2},
      {"beside the cone", cone, {10, 20, -1}, {12, 22, 1}, 0},
      {"across the cone's top", cone, {10, -1, 5}, {12, 1, 15}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(G::BoxInFrustum(c.frustum, c.low, c.high), c.result) << c.what;
}

TEST_F(GameDraw, TheSceneDrawCullsAgainstTheCamerasFrustum) {
  mRenderer->Set_Viewport(Root::Rect(0.f, 0.f, 200.f, 100.f));
  mRenderer->m_ViewportMaxZ = 1000.f;
  const StrongPtr<Game::Camera> camera = Game::Camera::Func__New();
  camera->m_Projection = Game::Enum_CameraProjection::E_Orthogonal;
  camera->m_VectorSource = Vector3(0.f, 0.f, 0.f);
  camera->m_VectorForward = Vector3(1.f, 0.f, 0.f);
  camera->m_VectorUp = Vector3(0.f, 0.f, 1.f);
  // 200 x 100 across at scale 1: y within +-100, z within +-50.
  struct Case {
    const char* name;
    Root::Box box;
    bool drawn;
  };
  // Each box is a corner followed by its sizes. "across" runs in y from 90 to 110 and passes 100,
  // so it is drawn; "on the plane" starts at 100 and is not; "above" runs in z from 60 to 80, past
  // 50.
  const Case cases[] = {
      {"inside", Root::Box(0, -10, -10, 20, 20, 20), true},
      {"across", Root::Box(0, 90, -10, 20, 20, 20), true},
      {"on the plane", Root::Box(0, 100, -10, 20, 20, 20), false},
      {"above", Root::Box(0, -10, 60, 20, 20, 20), false},
  };
  // All four objects are in the scene for a single draw, so each is judged against the same
  // frustum.
  for (const Case& c : cases) AddDrawn(mScene, c.name)->Set_BoundingBox(c.box);
  mRenderer->m_CurrentCamera = camera;
  Draw(Phase::E_Draw);
  for (const Case& c : cases)
    EXPECT_EQ(std::count(mLog.begin(), mLog.end(), std::string("draw ") + c.name), c.drawn ? 1 : 0) << c.name;
  // Without a game camera nothing is culled.
  mRenderer->m_CurrentCamera = {};
  mLog.clear();
  Draw(Phase::E_Draw);
  // rfind with position 0 tests whether the line begins with "draw", which leaves the "process"
  // lines out of the count.
  EXPECT_EQ(std::count_if(mLog.begin(), mLog.end(), [](const std::string& l) { return l.rfind("draw", 0) == 0; }),
            4);
}

TEST_F(GameDraw, ShadowMapsTakeAPowerOfTwoWithinTheLargestSize) {
  Game::SetLargestTextureSize(2048);
  mRenderer->m_ViewportMaxZ = 1000.f;
  const StrongPtr<Light> light = AddLight(mScene);
  light->m_Shadowing = Light::Enum_ShadowingMode::E_ShadowMap;
  // Ahead of the light, which looks along +X.
  AddDrawn(mScene, "a")->Set_BoundingBox(Root::Box(50, -1, -1, 2, 2, 2));
  // The shadow pass below collects nothing itself, so this draw has to come first to fill the
  // scene's lights and records.
  Draw(Phase::E_Draw);
  struct Case {
    int32_t resolution, size;
    bool kept;
  };
  // The size goes up to the next power of two, no lower than 32 and no higher than the limit: 1000
  // gives 1024, 10 and -5 give 32, 5000 gives 2048. The texture is kept when the size comes out as
  // before, even if the requested resolution differs.
  const Case cases[] = {{1000, 1024, false}, {1024, 1024, true}, {10, 32, false}, {-5, 32, true}, {5000, 2048, false}};
  mRenderer->m_CurrentPhase = Phase::E_ShadowMap;
  // Holds on to the last texture, so its address cannot be reused by a new one and comparing
  // pointers really tells whether the texture was kept.
  StrongPtr<Root::Image> previous;
  for (const Case& c : cases) {
    light->m_ShadowResolution = c.resolution;
    mLog.clear();
    mScene->Func_SceneDrawPrepare(mContext);
    // Still one after each case: a texture of another size replaces the old one and is not added
    // to it.
    ASSERT_EQ(light->m_ShadowTextures.size(), 1) << c.resolution;
    const StrongPtr<Root::Image> texture = light->m_ShadowTextures[0];
    EXPECT_EQ(texture->m_Width, c.size) << c.resolution;
    EXPECT_EQ(texture->m_Height, c.size) << c.resolution;
    EXPECT_EQ(texture.Ptr() == previous.Ptr(), c.kept) << c.resolution;
    EXPECT_TRUE(light->m_ShadowSurface);
    EXPECT_EQ(light->m_MatrixShadows.size(), 1);
    EXPECT_EQ(mLog, (std::vector<std::string>{"draw a"})) << "the last records, drawn from the light";
    previous = texture;
  }
}

TEST_F(GameDraw, ASpotLightsShadowConeStopsShortOfAHalfTurn) {
  const StrongPtr<Light> light = AddLight(mScene);
  light->m_Shadowing = Light::Enum_ShadowingMode::E_ShadowMap;
  light->m_Style = Light::Enum_LightStyle::E_Spot;
  // This angle alone is below the limit of 3.0415928 checked further down. Counted to both sides
  // of the axis it would make 4, more than a half turn, which a perspective projection cannot
  // take.
  light->m_SpotOuterAngle = 2.f;
  light->m_ShadowResolution = 64;
  Collect();
  mRenderer->m_CurrentPhase = Phase::E_ShadowMap;
  mScene->Func_SceneDrawPrepare(mContext);
  // Refers to the camera through the scene's handle and must not be used once m_DefaultCamera is
  // emptied below.
  const Game::Camera& range = *mScene->m_DefaultCamera;
  // The limit is a half turn less 0.1. The aspect is 1 because the map is square, and the near and
  // far distances come from the scene's default camera.
  EXPECT_EQ(mRenderer->Get_MatrixProjection(),
            Root::Matrix4x4::Func_CreatePerspectiveFov(3.0415928f, 1.f, range.m_RangeNear, range.m_RangeFar));
  ASSERT_EQ(light->m_MatrixShadows.size(), 1);
  // View times projection, in that order. Both can still be read from the renderer because the
  // pass leaves the light's matrices set there.
  EXPECT_EQ(light->m_MatrixShadows[0],
            Root::Matrix4x4::Func_Multiply(mRenderer->Get_MatrixView(), mRenderer->Get_MatrixProjection()));
  // Without a default camera the light casts no shadow.
  const StrongPtr<Light> other = AddLight(mScene);
  other->m_Shadowing = Light::Enum_ShadowingMode::E_ShadowMap;
  mScene->m_DefaultCamera = {};
  // Collected again so that the light just added is in the scene's list; otherwise the pass would
  // not reach it and the check would prove nothing.
  Collect();
  mScene->Func_SceneDrawPrepare(mContext);
  EXPECT_TRUE(other->m_ShadowTextures.empty());
}

TEST_F(GameDraw, ADrawProcessThatEndsTheCollectionStopsTheDraw) {
  // The flag goes off during the collection, and the scene asserts after it that the flag is still
  // on.
  AddDrawn(mScene, "a")->clearsProcessing = true;
  // The draw runs in a child process that ends at the assertion, so this fixture's own renderer
  // stays as it was. The text is a regular expression, hence the escaped brackets.
  EXPECT_DEATH(Draw(Phase::E_Draw), "Failed assertion: renderer->Get_CurrentProcessRenderObjects\\(\\)");
}

// Seventeen overlapping ranges in one sorted group, in arrival order. On
// them libstdc++'s introsort, trusting the order to be a strict weak
// ordering, walks its unguarded insertion past the front of the array.
constexpr float kOverlapFixture[][2] = {{4, 7}, {3, 3}, {3, 6}, {7, 10}, {7, 10}, {1, 3}, {6, 9}, {8, 8}, {6, 6},
                                        {4, 5}, {6, 9}, {1, 3}, {4, 5}, {9, 10}, {9, 9}, {1, 1}, {3, 3}};
// Seventeen, because libstdc++ sorts up to 16 elements by guarded insertion alone; one more brings
// in the partitioning and the unguarded step.
constexpr int kOverlapCount = sizeof(kOverlapFixture) / sizeof(kOverlapFixture[0]);

TEST_F(GameDraw, TheRenderOrderSortStaysInsideTheRecordsWhereIntrosortLeavesThem) {
  // Kept outside the lambda because the records hold plain pointers to the objects, and so that
  // both fixtures use the same objects.
  std::vector<StrongPtr<Object>> objects;
  const auto fixture = [&] {
    TAV::Array<RenderRecord> records;
    for (int i = 0; i < kOverlapCount; ++i) {
      if (int(objects.size()) <= i) objects.push_back(Object::Func__New());
      // Comparing records can mark their objects, so each new fixture starts with the marks taken
      // off again.
      objects[i]->m_RenderSplit = false;
      RenderRecord r;
      r.mObject = objects[i].Ptr();
      r.mDepthStart = kOverlapFixture[i][0];
      r.mDepthEnd = kOverlapFixture[i][1];
      // The arrival number, used below to find out whether each record is still there after
      // sorting.
      r.mIndex = i;
      r.mSorting = int32_t(Sorting::E_Group);
      records.push_back(r);
    }
    return records;
  };

  // The fixture is one that breaks introsort: framed by guard records, the
  // plain std::sort compares outside the range it was given (each guard
  // answers "not before", which ends the walk there).
  {
    std::vector<RenderRecord> framed(kOverlapCount + 2);
    const TAV::Array<RenderRecord> records = fixture();
    std::copy(records.begin(), records.end(), framed.begin() + 1);
    const RenderRecord* first = &framed[1];
    const RenderRecord* last = first + kOverlapCount;
    bool outside = false;
    std::sort(framed.begin() + 1, framed.end() - 1, [&](const RenderRecord& a, const RenderRecord& b) {
      if (&a < first || &a >= last || &b < first || &b >= last) {
        outside = true;
        return false;
      }
      bool marked = false;
      return Game::RenderOrderBefore(a, b, marked);
    });
    EXPECT_TRUE(outside) << "the fixture no longer breaks std::sort";
  }

  // The scene's sort keeps every record once, marks the longer ranges and
  // finds nothing new to split the second time.
  TAV::Array<RenderRecord> records = fixture();
  // True means that at least one object was newly marked for splitting, which tells the scene to
  // collect its records again.
  EXPECT_TRUE(Game::SortRenderRecords(records));
  std::vector<int32_t> indices;
  for (const RenderRecord& r : records) indices.push_back(r.mIndex);
  // Put in order, the indices must read 0 to 16; a record lost or copied twice would leave a gap
  // or a repeat.
  std::sort(indices.begin(), indices.end());
  for (int i = 0; i < kOverlapCount; ++i) EXPECT_EQ(indices[i], i);
  EXPECT_TRUE(objects[0]->m_RenderSplit) << "4..7 holds 4..5";
  EXPECT_FALSE(objects[1]->m_RenderSplit) << "a point never splits";
  // The records are sorted again without a new fixture, so the marks from the first sort are still
  // on the objects. This is what lets the scene's rebuild come to an end.
  EXPECT_FALSE(Game::SortRenderRecords(records));
}

}  // namespace
}  // namespace tavtest
