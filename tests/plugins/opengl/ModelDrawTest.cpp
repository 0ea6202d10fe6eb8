// Model drawing: key sampling and clip times as tables; placeholder
// resolution of images; on Mesa, meshes and models drawn in a canvas's Draw
// event (skinning, the pose pass's runs, the bone matrices a mesh
// recomputes), the bounding box, the thumbnail with the renderer's state
// around it, and a lit cube against its golden image.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "CubeModel.h"
#include "GLResourceFixture.h"
#include "OpenGLFixture.h"
#include "kit/LogCapture.h"
#include "model/project/Project.h"
#include "model/script/Script.h"
#include "platform/kit/Golden.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/opengl/model/ModelDraw.h"
#include "plugins/opengl/model/RFModel.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/root/resource/ResolveResource.h"

namespace tavtest {
namespace {

using OpenGL::ModelAnimation;
using OpenGL::ModelMaterial;
using OpenGL::ModelMesh;
using OpenGL::ModelMeshVertex;
using OpenGL::ModelNode;
using OpenGL::ModelNodeAnimationKeyVector3;
using OpenGL::ModelNodeAnimationKeyVector4;
using OpenGL::RFModel;
using Root::Vector3;
using Root::Vector4;

// Keeps the pairs in the order given and sorts nothing, so callers list the times in ascending
// order.
TAV::Array<ModelNodeAnimationKeyVector3> ModelKeys3(std::initializer_list<std::pair<double, Vector3>> keys) {
  TAV::Array<ModelNodeAnimationKeyVector3> track;
  for (const auto& [time, value] : keys) {
    ModelNodeAnimationKeyVector3& key = track.emplace_back();
    key.m_Time = time;
    key.m_Value = value;
  }
  return track;
}

TEST(ModelKeySampling, ATrackGivesItsKeysAndInterpolatesBetweenThem) {
  // From a to b is (4, 8, 16). A quarter of that is (1, 2, 4), which added to a gives the (2, 4,
  // 7) of the first row.
  const Vector3 a(1, 2, 3), b(5, 10, 19), fallback(7, 7, 7);
  const auto tenApart = ModelKeys3({{0, a}, {10, b}});
  const auto twoApart = ModelKeys3({{0, Vector3(0, 0, 0)}, {2, Vector3(2, 4, 6)}});
  const auto one = ModelKeys3({{3, b}});
  const struct {
    const char* what;
    // A reference, so the named tracks above have to outlive the table. The empty track of the
    // last row is a temporary, and binding it in a braced row extends its life to that of the
    // table.
    const TAV::Array<ModelNodeAnimationKeyVector3>& keys;
    double time;
    Vector3 expected;
  } cases[] = {
      {"a quarter of the way", tenApart, 2.5, Vector3(2, 4, 7)},
      {"before the first key", tenApart, -1, a},
      {"after the last key", tenApart, 11, b},
      {"halfway", twoApart, 1, Vector3(1, 2, 3)},
      {"before the first of two", twoApart, -1, Vector3(0, 0, 0)},
      {"long after", twoApart, 5, Vector3(2, 4, 6)},
      {"exactly at the last key", twoApart, 2, Vector3(2, 4, 6)},
      {"one key, before it", one, 0, b},
      {"one key, after it", one, 100, b},
      {"not a number: the last key", twoApart, std::nan(""), Vector3(2, 4, 6)},
      {"no key: the fallback", ModelKeys3({}), 1, fallback},
  };
  for (const auto& c : cases) {
    // No row expects (-1, -1, -1), so a call that leaves its output untouched fails.
    Vector3 out(-1, -1, -1);
    OpenGL::SampleKeys(c.keys, c.time, out, fallback);
    EXPECT_EQ(out, c.expected) << c.what;
  }
}

// The keys go from no turn to half a turn about z. Halfway is a quarter turn, whose z and w are
// both sqrt(0.5) = 0.7071; plain linear mixing would give 0.5 for both.
TEST(ModelKeySampling, OrientationsAreSlerped) {
  TAV::Array<ModelNodeAnimationKeyVector4> keys;
  keys.resize(2);
  keys[0].m_Value = Vector4(0, 0, 0, 1);
  keys[1].m_Time = 2;
  keys[1].m_Value = Vector4(0, 0, 1, 0);
  Vector4 out;
  OpenGL::SampleKeys(keys, 1, out, Vector4(0, 0, 0, 1));
  const float half = std::sqrt(0.5f);
  EXPECT_NEAR(out.m_Z, half, 1e-5f);
  EXPECT_NEAR(out.m_W, half, 1e-5f);
  // With an empty track the fallback is the answer. It differs from the identity used above, so a
  // leftover or default value would not pass.
  OpenGL::SampleKeys({}, 1, out, Vector4(1, 0, 0, 0));
  EXPECT_EQ(out, Vector4(1, 0, 0, 0));
}

// The clip's length is in ticks and the time asked for in seconds: 7.5 s at 2 ticks a second is
// tick 15. Mode 0 takes 15 modulo 10 = 5. Mode 2 has a round of 20 ticks, there and back, so tick
// 15 is 20 - 15 = 5 and tick 25 is 5 into the next round.
TEST(ModelKeySampling, TheLoopModesChooseTheClipTime) {
  ModelAnimation clip;
  clip.m_Duration = 10;
  clip.m_Frequency = 2;
  const struct {
    int mode;
    double seconds;
    double expected;
  } cases[] = {
      {0, 7.5, 5},   // wraps: 15 ticks into a clip of 10
      {1, 7.5, 10},  // stops at the end
      {1, 2, 4},
      {2, 7.5, 5},  // back and forth: 1.5 durations gives half of one
      {2, 2, 4},
      {2, 12.5, 5},  // 25 ticks: the second run forwards
      {3, 7.5, 15},  // any other mode runs on
      {-1, 7.5, 15},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(OpenGL::ModelClipTime(clip, c.seconds, c.mode), c.expected) << c.mode << " at " << c.seconds;
}

// An image placeholder whose resource is loaded later: the in-place form
// replaces the caller's pointer, the read-only form leaves it.
class ModelResourceResolution : public OpenGLAPI {};

TEST_F(ModelResourceResolution, APlaceholderImageIsReplacedOnlyInPlace) {
  TAV::StrongPtr<Root::Project> project = Root::Project::Func__New();
  const TAV::StrongPtr<Root::APINode> memoryFiles = Root::RFMemoryFiles::sType.lock();
  // Nothing in the project is called Data/wood yet, so the lookup answers a placeholder that
  // remembers the name and can be resolved later.
  TAV::StrongPtr<Root::Image> held =
      TAV::DynamicCast<Root::Image>(Root::Resource::Func_FindURI("Data/wood", project, Root::Image::sType.lock()));
  ASSERT_TRUE(held && held->IsPlaceholder());
  // Both variables share the placeholder. Whether the variable is const decides which form is
  // called: a const pointer cannot be replaced, so only the format comes back from it.
  TAV::StrongPtr<Root::Image> pointer = held;
  const TAV::StrongPtr<Root::Image> constant = held;
  // Still unresolved: nothing, and both pointers as they were.
  EXPECT_FALSE(TAV::ResolveResourceFormat(memoryFiles, pointer, false));
  EXPECT_FALSE(TAV::ResolveResourceFormat(memoryFiles, constant, false));
  EXPECT_EQ(pointer, held);

  TAV::StrongPtr<Root::Image> real = Root::Image::Func__New();
  // Name and folder together form the URI Data/wood that the placeholder was made for; with
  // another folder it would stay unresolved.
  real->m_Name = "wood";
  real->m_FolderPath = "Data";
  TAV::StrongPtr<Root::RFMemoryFiles> bytes = Root::RFMemoryFiles::Func__New();
  real->Func__Add_Formats(bytes);
  project->Func__Add_Resources(real);
  // The read-only form answers the real image's format even though the caller's pointer still
  // leads to the placeholder afterwards.
  EXPECT_EQ(TAV::ResolveResourceFormat(memoryFiles, constant, false), bytes);
  EXPECT_EQ(constant, held);
  EXPECT_EQ(TAV::ResolveResourceFormat<Root::Image>(memoryFiles, pointer, false), bytes);
  EXPECT_EQ(pointer, real);
}

// The level is compared as a number, so the answer depends on the order of the log levels in their
// enum.
bool ModelDrawWarned(const LogCapture& log) {
  for (const Root::LogEntry& entry : log.Entries())
    if (static_cast<int>(entry.Level) >= 4) return true;
  return false;
}

// What the Draw event of the models' canvas does in the current test.
std::function<void(OpenGL::RenderContext&)>& ModelDrawHandler() {
  // Made at the first call and shared by the whole program. The canvas's script is a plain
  // function and cannot capture a test's lambda, so this is how the lambda reaches it.
  static std::function<void(OpenGL::RenderContext&)> sHandler;
  return sHandler;
}
// The event passes its render context as the first argument. The handler runs in the draw phase
// alone, so an event raised in another phase of the frame does not call the test's code.
void ModelDrawRun(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>,
                  const TAV::Array<Root::Variant>& arguments) {
  auto* context = dynamic_cast<OpenGL::RenderContext*>(arguments[0].Get_Pointer().Ptr());
  if (context && ModelDrawHandler() &&
      OpenGL::Renderer::Active()->m_CurrentPhase == OpenGL::Renderer::Enum_RenderPhase::E_Draw)
    ModelDrawHandler()(*context);
}

// A 64 × 64 canvas on Mesa whose Draw event runs ModelDrawHandler; models
// of meshes made here, as a model resource holding the format.
class GLModels : public GLShaders {
 protected:
  void SetUp() override {
    GLShaders::SetUp();
    // Lets Step() run its frames without waiting for the frame limiter. The option is global, so
    // TearDown() sets it back.
    Root::gSystemLogOptions.m_DisableFramerateLimits = true;
    mCanvas = ShowCanvases({{64, 64}}, [](GUI::Canvas& canvas) {
                // The script's language is the internal one: its body is the C++ function
                // ModelDrawRun, and the source text stays empty.
                canvas.evt_Draw = Root::Script::Func__New();
                canvas.evt_Draw->Setup(Root::Enum_ScriptLanguage::E_Internal, &ModelDrawRun, "");
              }).front();
  }
  // The handler and the frame limit option are globals that outlive the fixture, so both are put
  // back before the base fixture is torn down.
  void TearDown() override {
    ModelDrawHandler() = nullptr;
    Root::gSystemLogOptions.m_DisableFramerateLimits = false;
    GLShaders::TearDown();
  }
  // One frame with `draw` in the Draw event; the canvas's pixels after it.
  TAV::StrongPtr<GUI::RFImage> Frame(const std::function<void(OpenGL::RenderContext&)>& draw) {
    // Filled inside the Draw event, where the context exists, and read after the step. It stays
    // null if the event never ran, which is why callers assert on the result.
    TAV::StrongPtr<Root::Image> image;
    ModelDrawHandler() = [&](OpenGL::RenderContext& context) {
      // Unlit models show their ambient colour.
      ActiveRenderer()->m_GlobalShaderUniforms.Func_Set(TAV::Symbol("inAmbient"),
                                                        Root::Variant(TAV::Array<float>{1.f, 1.f, 1.f, 1.f}));
      // The uniform was written straight into the map, so the flag that tells the renderer about
      // it is raised by hand.
      ActiveRenderer()->m_GlobalShaderUniformsChanged = true;
      // Runs after the default ambient colour is set, so that a test can replace it, as the golden
      // cube does.
      draw(context);
      image = context.Get_Image();
    };
    Step(0.01);
    // The handler holds references to this call's locals and must not be left in place for a later
    // frame.
    ModelDrawHandler() = nullptr;
    return image ? GUI::RFImage::Of(image) : TAV::StrongPtr<GUI::RFImage>();
  }
  // A triangle over canvas pixels (0, 0) to (16, 16), skinned to bone 0
  // when `skinned`.
  static ModelMesh Triangle(bool skinned) {
    // The corners (0, 0), (16, 16) and (0, 16) cover the half of the square where x is less than
    // y. Pixel (4, 12), which the tests sample, lies well inside it; (12, 4) would not.
    ModelMesh mesh;
    mesh.m_Vertices.push_back(ModelMeshVertex(0, 0, 0, 0, 0));
    mesh.m_Vertices.push_back(ModelMeshVertex(16, 16, 0, 0, 0));
    mesh.m_Vertices.push_back(ModelMeshVertex(0, 16, 0, 0, 0));
    mesh.m_Indices = {0, 2, 1};
    if (skinned) {
      // Four bone numbers and four weights per vertex, so twelve of each for three vertices. The
      // first slot carries the full weight and the other three count for nothing.
      mesh.m_BoneIDs = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
      mesh.m_BoneWeights = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    }
    return mesh;
  }
  static ModelMaterial Ambient(const Root::ColorHDR& color) {
    ModelMaterial material;
    material.m_Ambient = color;
    return material;
  }
  // A model resource holding `format`.
  static TAV::StrongPtr<Root::Model> ModelOf(const TAV::StrongPtr<RFModel>& format) {
    TAV::StrongPtr<Root::Model> model = Root::Model::Func__New();
    model->Func__Add_Formats(format);
    return model;
  }
  static TAV::StrongPtr<Root::Model> Cube() { return CubeModel(); }
  // The model gives a weak pointer to its format. The result is null when the format is gone or of
  // another type, so tests assert on it before use.
  static TAV::StrongPtr<RFModel> FormatOf(const TAV::StrongPtr<Root::Model>& model) {
    return TAV::DynamicCast<RFModel>(model->Get_RFModel().lock());
  }
  // Counts the pixels that are not fully transparent, whatever their colour. The size given must
  // not exceed the image's.
  static int Painted(GUI::RFImage& image, int width, int height) {
    int painted = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) painted += image.Func_GetPixel(x, y).m_Alpha != 0;
    return painted;
  }

  TAV::StrongPtr<GUI::Canvas> mCanvas;
};

// The bone moves the triangle by (32, 32), so the inner pixel (4, 12) turns up at (36, 44).
// Checking both places in both frames tells a moved mesh from one drawn twice or not at all.
TEST_F(GLModels, ASkinnedMeshIsDrawnWhereItsBonesMoveIt) {
  const Root::ColorHDR red(1, 0, 0, 1);
  const TAV::Array<ModelMaterial> materials = {Ambient(red)};
  const TAV::Array<Root::Matrix4x4> bones = {Root::Matrix4x4::Func_CreateTranslation(Vector3(32, 32, 0))};
  const TAV::StrongPtr<GUI::RFImage> moved = Frame([&](OpenGL::RenderContext& context) {
    context.Func_DrawMesh(Triangle(true), materials, {1, 1, 1, 1}, {0, 0, 0, 1}, bones);
  });
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->Func_GetPixel(36, 44), Root::Color(255, 0, 0, 255));
  EXPECT_NE(moved->Func_GetPixel(4, 12), Root::Color(255, 0, 0, 255));
  // Without bone matrices one identity is uploaded: the mesh where it lies.
  const TAV::StrongPtr<GUI::RFImage> still = Frame([&](OpenGL::RenderContext& context) {
    context.Func_DrawMesh(Triangle(true), materials, {1, 1, 1, 1}, {0, 0, 0, 1}, {});
  });
  ASSERT_TRUE(still);
  EXPECT_EQ(still->Func_GetPixel(4, 12), Root::Color(255, 0, 0, 255));
  EXPECT_NE(still->Func_GetPixel(36, 44), Root::Color(255, 0, 0, 255));
}

TEST_F(GLModels, BadMeshesAreRefusedOrDrawnWithTheDefaultMaterial) {
  // Three kinds of bad input: an index past the three vertices, bone arrays with one value where
  // twelve belong, and a mesh with no vertices at all.
  ModelMesh beyond = Triangle(true);
  beyond.m_Indices = {0, 1, 7};
  ModelMesh shortBones = Triangle(true);
  shortBones.m_BoneIDs = {0};
  shortBones.m_BoneWeights = {1};
  ModelMesh empty;
  LogCapture log;
  const TAV::StrongPtr<GUI::RFImage> image = Frame([&](OpenGL::RenderContext& context) {
    context.Func_DrawMesh(beyond, {}, {1, 1, 1, 1}, {0, 0, 0, 1}, {});
    context.Func_DrawMesh(empty, {}, {1, 1, 1, 1}, {0, 0, 0, 1}, {});
    // Bone arrays shorter than the vertices: read as far as they go (the
    // vertices past them have no weight).
    context.Func_DrawMesh(shortBones, {}, {1, 1, 1, 1}, {0, 0, 0, 1}, {});
    // The good mesh comes last, so its pixel shows that the meshes before it did not stop the
    // drawing.
    context.Func_DrawMesh(Triangle(false), {}, {1, 1, 1, 1}, {0, 0, 0, 1}, {});
  });
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid model mesh index: 7, vertices: 3"));
  // No materials: the array's error, and the default (white) material.
  EXPECT_TRUE(log.Contains("array index: 0, size: 0"));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Func_GetPixel(4, 12), Root::Color(255, 255, 255, 255));
}

TEST_F(GLModels, ThePosePassRunsOnceWithoutAnimationAndMeshesRecomputeTheirBones) {
  TAV::StrongPtr<RFModel> format = RFModel::Func__New();
  format->m_Meshes = {Triangle(true), Triangle(true)};
  format->m_Meshes[1].m_BoneIndices = {1};
  format->m_Materials = {Ambient({0, 1, 0, 1})};
  // No pose in this test gives an offset of 99, so a bone matrix that still has it was not
  // recomputed.
  const Root::Matrix4x4 marker = Root::Matrix4x4::Func_CreateTranslation(Vector3(99, 0, 0));
  format->m_BoneDataOffset = {Root::Matrix4x4(), Root::Matrix4x4()};
  format->m_BoneDataFinal = {marker, marker};
  format->m_Animations.emplace_back().m_Duration = 10;
  // At one tick a second, seconds and ticks are the same number: 2.5 s into the clip is tick 2.5,
  // and the keys from 0 to 10 then give x = 2.5.
  format->m_Animations[0].m_Frequency = 1;
  // Root (mesh 1) > animated child (bone 1, mesh 0 on its own child).
  format->m_RootNode.m_MeshIndices = {1};
  ModelNode& animated = format->m_RootNode.m_Nodes.emplace_back();
  animated.m_Bone = 1;
  animated.m_Animations.resize(1);
  animated.m_Animations[0].m_KeysPosition = ModelKeys3({{0, Vector3(0, 0, 0)}, {10, Vector3(10, 0, 0)}});
  ModelNode& still = animated.m_Nodes.emplace_back();
  still.m_TransformationLocal = Root::Matrix4x4::Func_CreateTranslation(Vector3(0, 5, 0));
  const TAV::StrongPtr<Root::Model> model = ModelOf(format);
  const auto draw = [&](int animation, double time) {
    Frame([&](OpenGL::RenderContext& context) {
      context.Func_DrawModel(model, animation, time, 0, {1, 1, 1, 1}, {0, 0, 0, 1});
    });
  };
  const auto offsetOf = [](const Root::Matrix4x4& m) { return Vector3(m.m_M41, m.m_M42, m.m_M43); };
  // These refer into the format's own tree, which the model resource shares and does not copy, so
  // they show what drawing writes there.
  ModelNode& child = format->m_RootNode.m_Nodes[0];
  ModelNode& grandchild = child.m_Nodes[0];

  // Clip 0 at 2.5 s: the child at 2.5 along x, its child 5 above it.
  draw(0, 2.5);
  EXPECT_EQ(offsetOf(child.m_TransformationGlobal), Vector3(2.5f, 0, 0));
  EXPECT_EQ(offsetOf(grandchild.m_TransformationGlobal), Vector3(2.5f, 5, 0));
  // Mesh 1 uses bone 1 only: bone 0 keeps its matrix.
  EXPECT_EQ(format->m_BoneDataFinal[0], marker);
  EXPECT_EQ(offsetOf(format->m_BoneDataFinal[1]), Vector3(2.5f, 0, 0));
  // A pose taken from a clip does not count as the resting pose, so the next draw without a clip
  // has to work the pose out again.
  EXPECT_FALSE(format->m_Primed);

  // No clip: the pose without animation once, then only the draw pass.
  draw(-1, 0);
  EXPECT_TRUE(format->m_Primed);
  EXPECT_EQ(offsetOf(child.m_TransformationGlobal), Vector3(0, 0, 0));
  // Changed behind the format's back. The second draw without a clip skips the pose pass and keeps
  // x = 0; after a draw with clip 0 has cleared the primed flag, the next one without a clip takes
  // up x = 3.
  child.m_TransformationLocal = Root::Matrix4x4::Func_CreateTranslation(Vector3(3, 0, 0));
  draw(-1, 0);
  EXPECT_EQ(offsetOf(child.m_TransformationGlobal), Vector3(0, 0, 0));
  draw(0, 0);
  draw(-1, 0);
  EXPECT_EQ(offsetOf(child.m_TransformationGlobal), Vector3(3, 0, 0));
  // The child's 3 along x combined with the grandchild's own 5 along y.
  EXPECT_EQ(offsetOf(grandchild.m_TransformationGlobal), Vector3(3, 5, 0));
  // The world matrix is the one of before.
  EXPECT_TRUE(ActiveRenderer()->Get_MatrixWorld().Get_IsIdentity());
}

// A size of zero counts as "not computed yet". The box of a single point is therefore worked out
// at every read, and the second vertex is noticed. Once the width is 2 the box is kept, so the
// third vertex at (9, 9, 9) no longer changes it.
TEST_F(GLModels, TheBoxOfAModelAtOnePointIsComputedAtEveryRead) {
  TAV::StrongPtr<RFModel> format = RFModel::Func__New();
  format->m_Meshes.emplace_back().m_Vertices = {ModelMeshVertex(2, 3, 4, 0, 0)};
  format->m_RootNode.m_MeshIndices = {0};
  EXPECT_EQ(format->Get_BoundingBox().Get_Size(), Vector3(0, 0, 0));
  format->m_Meshes[0].m_Vertices.push_back(ModelMeshVertex(4, 3, 4, 0, 0));
  EXPECT_EQ(format->Get_BoundingBox(), Root::Box(2, 3, 4, 2, 0, 0));
  // Kept once it has a size.
  format->m_Meshes[0].m_Vertices.push_back(ModelMeshVertex(9, 9, 9, 0, 0));
  EXPECT_EQ(format->Get_BoundingBox(), Root::Box(2, 3, 4, 2, 0, 0));
  // Through the node transforms.
  const TAV::StrongPtr<RFModel> cube = FormatOf(Cube());
  ASSERT_TRUE(cube);
  const Vector3 size = cube->Get_BoundingBox().Get_Size();
  EXPECT_EQ(size, Vector3(2, 2, 2));
}

TEST_F(GLModels, TheThumbnailOfACubeLeavesTheRendererAsItWas) {
  const TAV::StrongPtr<Root::Model> model = Cube();
  const TAV::StrongPtr<RFModel> format = FormatOf(model);
  ASSERT_TRUE(format);
  TAV::StrongPtr<Root::Image> thumbnail;
  LogCapture log;
  Frame([&](OpenGL::RenderContext&) {
    OpenGL::Renderer& r = *ActiveRenderer();
    // Puts an entry into the defines beforehand, so that the comparison below would notice if
    // rendering the thumbnail dropped or replaced it.
    r.m_GlobalShaderDefines.Func_Set(TAV::Symbol("GFX_FOG"), Root::Variant(false));
    // Copies taken before the thumbnail is asked for, in the middle of a canvas's Draw event, when
    // the surface, the viewport and the matrices are in use. Whatever the thumbnail changes has to
    // be put back, or the rest of the canvas would be drawn with it.
    const TAV::StrongPtr<OpenGL::Surface> surface = r.m_CurrentSurface;
    const Root::Rect viewport = r.m_Viewport;
    const Root::Vector2 canvas = r.m_CurrentCanvasSize;
    const Root::Matrix4x4 world = r.Get_MatrixWorld(), view = r.Get_MatrixView(), projection = r.Get_MatrixProjection();
    const Root::MapSymbolVariant defines = r.m_GlobalShaderDefines;
    const int uniforms = r.m_GlobalShaderUniforms.Get_Size();
    thumbnail = format->Get_Thumbnail();
    EXPECT_EQ(r.m_CurrentSurface, surface);
    EXPECT_EQ(r.m_Viewport, viewport);
    EXPECT_EQ(r.m_CurrentCanvasSize, canvas);
    EXPECT_EQ(r.m_CurrentPhase, OpenGL::Renderer::Enum_RenderPhase::E_Draw);
    EXPECT_EQ(r.Get_MatrixWorld(), world);
    EXPECT_EQ(r.Get_MatrixView(), view);
    EXPECT_EQ(r.Get_MatrixProjection(), projection);
    EXPECT_TRUE(r.m_GlobalShaderDefines == defines);
    EXPECT_EQ(r.m_GlobalShaderUniforms.Get_Size(), uniforms);
  });
  EXPECT_FALSE(ModelDrawWarned(log));
  ASSERT_TRUE(thumbnail);
  EXPECT_EQ(thumbnail->m_Width, 64);
  EXPECT_EQ(thumbnail->m_Height, 64);
  const TAV::StrongPtr<GUI::RFImage> pixels = GUI::RFImage::Of(thumbnail);
  ASSERT_TRUE(pixels);
  // Of 64 * 64 = 4096 pixels, more than 200 must be painted: enough to prove that something was
  // drawn without fixing how it looks.
  EXPECT_GT(Painted(*pixels, 64, 64), 200);
  // Kept: the next read renders nothing.
  EXPECT_EQ(format->Get_Thumbnail(), thumbnail);
}

TEST_F(GLModels, AModelStillLoadingHasNoThumbnail) {
  const TAV::StrongPtr<Root::Model> model = Cube();
  const TAV::StrongPtr<RFModel> format = FormatOf(model);
  ASSERT_TRUE(format);
  // The pending status makes the format answer null and leave the current surface alone. That
  // empty answer must not be kept, since the same call has to render once the status is success.
  model->m_Formats[0]->m_Status = Root::Enum_ResourceFormatStatus::E_Pending;
  const TAV::StrongPtr<OpenGL::Surface> surface = ActiveRenderer()->m_CurrentSurface;
  EXPECT_FALSE(format->Get_Thumbnail());
  EXPECT_EQ(ActiveRenderer()->m_CurrentSurface, surface);
  model->m_Formats[0]->m_Status = Root::Enum_ResourceFormatStatus::E_Success;
  EXPECT_TRUE(format->Get_Thumbnail());
}

// The golden image of a cube lit by one point light, drawn with DrawModel
// in perspective.
TEST_F(GLModels, ALitCubeLooksAsItsGoldenImage) {
  const TAV::StrongPtr<Root::Model> model = Cube();
  const TAV::StrongPtr<GUI::RFImage> image = Frame([&](OpenGL::RenderContext& context) {
    OpenGL::Renderer& r = *ActiveRenderer();
    // Replaces the full ambient light that Frame() has just set; at 1.0 the faces would be too
    // bright to show the point light.
    r.m_GlobalShaderUniforms.Func_Set(TAV::Symbol("inAmbient"),
                                      Root::Variant(TAV::Array<float>{0.3f, 0.3f, 0.3f, 1.f}));
    r.m_GlobalShaderDefines.Func_Set(TAV::Symbol("GFX_NO_LIGHT"), Root::Variant(false));
    r.m_GlobalShaderDefines.Func_Set(TAV::Symbol("GFX_LIGHT_COUNT"), Root::Variant(int32_t{1}));
    // The defines were written straight into the map, so the flag is raised by hand here as well.
    r.m_GlobalShaderDefinesChanged = true;
    r.Func_ChangeLight(0, 0, 0, Vector3(4, 6, 3), Vector4(0, 0, 0, 1), 20, Root::ColorHDR(1, 1, 0.8f, 1), 0.5f, 0, 0,
                       {}, {});
    // One radian of view with an aspect of 1 for the square canvas. The eye at (3, 4, 5) is
    // sqrt(50), about 7.1, from the cube, between the planes at 0.5 and 50.
    r.Set_MatrixProjection(Root::Matrix4x4::Func_CreatePerspectiveFov(1.f, 1.f, 0.5f, 50.f));
    r.Set_MatrixView(Root::Matrix4x4::Func_CreateLookAt(Vector3(3, 4, 5), Vector3(0, 0, 0), Vector3(0, 1, 0)));
    context.Func_DrawModel(model, -1, 0, 0, {1, 1, 1, 1}, {0, 0, 0, 1});
  });
  ASSERT_TRUE(image);
  // The golden comparison takes a platform surface, so the canvas's pixels are copied over one by
  // one with all four channels.
  platform::ui::Surface surface(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const Root::Color c = image->Func_GetPixel(x, y);
      surface.At(x, y) = platform::ui::MakePixel(c.m_Red, c.m_Green, c.m_Blue, c.m_Alpha);
    }
  EXPECT_TRUE(MatchesGolden("gl_model_cube", surface, 2));
}

// Without a render window there is no context to render a thumbnail in:
// no GL call, the stored (empty) value.
class ModelThumbnailWithoutWindow : public OpenGLCanvases {
 protected:
  RecordingGL mGL;
  FakeGLLayer mLayer;
};

TEST_F(ModelThumbnailWithoutWindow, AnswersTheStoredValueWithNoGLCall) {
  OpenGL::Func_PluginInit();
  TAV::StrongPtr<RFModel> format = RFModel::Func__New();
  // Two different points give the box a size, so the empty answer does not come from an empty
  // model.
  format->m_Meshes.emplace_back().m_Vertices = {ModelMeshVertex(0, 0, 0, 0, 0), ModelMeshVertex(1, 1, 1, 0, 0)};
  format->m_RootNode.m_MeshIndices = {0};
  TAV::StrongPtr<Root::Model> model = Root::Model::Func__New();
  model->Func__Add_Formats(format);
  // Starting the plugin may already have called GL; after clearing the list, it shows the calls of
  // Get_Thumbnail() alone.
  mGL.calls.clear();
  EXPECT_FALSE(format->Get_Thumbnail());
  EXPECT_TRUE(mGL.calls.empty());
}

}  // namespace
}  // namespace tavtest
