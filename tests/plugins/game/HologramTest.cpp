// Hologram parameters and holograms over the recording GL table, with a
// render context that logs every model draw together with the renderer
// state it meets: the instant models (names, the cache and ManagedHolograms,
// the members that make identity, Custom sharing its model's format, the
// sets that give nothing), the texture filters, the draw state saved and
// restored around the model (lighting, culling, depth, world matrix), the
// turn toward the camera and when there is none; the hologram's draw, its
// bounding box, its stored form and the defaults it takes when an editor
// adds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../opengl/RecordingGL.h"
#include "ActiveRenderer.h"
#include "GameAPIFixture.h"
#include "kit/LogCapture.h"
#include "plugins/game/camera/Camera.h"
#include "plugins/game/hologram/Hologram.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/opengl/model/RFModel.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/opengl/texture/RFTexture.h"

namespace tavtest {
namespace {

using Game::Hologram;
using Game::HologramParameters;
using Root::ColorHDR;
using Root::Matrix4x4;
using Root::Vector3;
using Root::Vector4;
using TAV::StrongPtr;
using Drawing = HologramParameters::Enum_DrawingFlags;
using Rendering = HologramParameters::Enum_RenderingMode;
using Siding = HologramParameters::Enum_SidingMode;
using Type = HologramParameters::Enum_HologramType;
using Filter = OpenGL::Enum_TexParameterFilter;

// Held as doubles because GL() takes a double; both it and CallTexts print the whole number in
// decimal, so 0x0B71 appears in a failure as 2929 and 0x0404 as 1028.
constexpr double kGLDepthTest = 0x0B71, kGLCullFace = 0x0B44, kGLFront = 0x0404, kGLBack = 0x0405;

// One model draw as the context received it, with the renderer state of
// that moment.
struct ModelDraw {
  // A strong link, so the drawn model can still be asked for its name and format after the draw
  // has returned.
  StrongPtr<Root::Model> model;
  int animation = 0;
  double time = 0.0;
  int loopMode = 0;
  ColorHDR tint, specular;
  // Copied at the moment of the draw: the parameter set puts the outer matrix back afterwards, so
  // reading the renderer later would miss the hologram's own transformation.
  Matrix4x4 world;
  // Each is an empty variant when the symbol is not set in the renderer's global table at the
  // draw.
  Root::Variant noLight, ambient;
  // The number of GL calls recorded so far, used to split the record into state set before the
  // model and state restored after it. It works as an index into the calls only if the recording
  // was not cleared after the draw.
  size_t glCallsBefore = 0;
};

// Stands in for the real context at the last step of a hologram's draw. The override logs and
// issues no GL of its own, so the recorded calls around it come from the parameter set's state
// changes.
class ModelLoggingContext : public OpenGL::RenderContext {
 public:
  std::vector<ModelDraw> draws;
  void Func_DrawModel(const StrongPtr<Root::Model>& model, int animation, double time, int loopMode,
                      const ColorHDR& tint, const ColorHDR& specular) override {
    // Reads the active renderer, so one must be installed before any draw through this context;
    // the fixture's SetUp does that.
    const StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::Active();
    // The braces fill ModelDraw in declaration order: a field moved or inserted there has to move
    // here as well.
    draws.push_back({model, animation, time, loopMode, tint, specular, renderer->Get_MatrixWorld(),
                     renderer->m_GlobalShaderDefines.Func_Get(TAV::Symbol("GFX_NO_LIGHT")),
                     renderer->m_GlobalShaderUniforms.Func_Get(TAV::Symbol("inAmbient")),
                     RecordingGL::Current().calls.size()});
  }
};

// Compares with a tolerance because the rotations go through single-precision sines and cosines.
// Elements are numbered row by row from 0, so "element 5" in a failure is M22.
void ExpectMatrixNear(const Matrix4x4& actual, const Matrix4x4& expected, const std::string& what) {
  const float a[] = {actual.m_M11, actual.m_M12, actual.m_M13, actual.m_M14, actual.m_M21, actual.m_M22,
                     actual.m_M23, actual.m_M24, actual.m_M31, actual.m_M32, actual.m_M33, actual.m_M34,
                     actual.m_M41, actual.m_M42, actual.m_M43, actual.m_M44};
  const float e[] = {expected.m_M11, expected.m_M12, expected.m_M13, expected.m_M14, expected.m_M21, expected.m_M22,
                     expected.m_M23, expected.m_M24, expected.m_M31, expected.m_M32, expected.m_M33, expected.m_M34,
                     expected.m_M41, expected.m_M42, expected.m_M43, expected.m_M44};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], e[i], 1e-5f) << what << " element " << i;
}

// The GL calls as "name arg, arg".
std::vector<std::string> CallTexts(const std::vector<GLCall>& calls, size_t from = 0) {
  // Calls before `from` are skipped, which lets a test look at just the ones made after the model
  // draw. The cast drops fractions, so two arguments that differ only behind the decimal point
  // give the same text.
  std::vector<std::string> texts;
  for (size_t i = from; i < calls.size(); ++i) {
    std::string text = calls[i].name;
    for (size_t a = 0; a < calls[i].arguments.size(); ++a)
      text += (a ? ", " : " ") + std::to_string(static_cast<long long>(calls[i].arguments[a]));
    texts.push_back(text);
  }
  return texts;
}
// Builds the text CallTexts gives for a call with one argument, for example "glCullFace 1028". The
// two formats must stay alike or the expected lists never match.
std::string GL(const char* name, double argument) {
  return std::string(name) + " " + std::to_string(static_cast<long long>(argument));
}

// Gives each test an empty ManagedHolograms list, a renderer installed as the active one and a
// logging context. Tests then either call the parameter set's own draw functions or go through a
// Hologram, and read what arrived in mContext->draws and mGL.calls.
class GameHologram : public GameAPI {
 protected:
  void SetUp() override {
    GameAPI::SetUp();
    // The list is static and so shared by the whole process; a model left in it by an earlier test
    // would be found again and upset the tests that count instant models.
    HologramParameters::Edit_ManagedHolograms().clear();
    mRenderer = OpenGL::Renderer::Func__New();
    // Has to come before the first draw, since the logging context asks for the active renderer.
    mActive.Install(mRenderer);
    mContext = TAV::NewObject<ModelLoggingContext>();
  }
  void TearDown() override {
    // The instant models live for the run; a test's go with its registry.
    HologramParameters::Edit_ManagedHolograms().clear();
    // The logged draws hold their models strongly, so clearing the list alone would not release
    // them; the context goes too, before the base fixture is torn down.
    mContext = {};
    // The previous active renderer is put back while this one still exists; mRenderer is let go
    // afterwards.
    mActive.Restore();
    mRenderer = {};
    GameAPI::TearDown();
  }

  // A model resource with a model format of that box.
  static StrongPtr<Root::Model> BoxedModel(const Root::Box& box) {
    // The local pointer to the format ends with this function, so the model is what keeps the
    // format alive for FormatOf to find later.
    const StrongPtr<Root::Model> model = Root::Model::Func__New();
    const StrongPtr<OpenGL::RFModel> format = OpenGL::RFModel::Func__New();
    format->m_Materials.push_back(OpenGL::ModelMaterial());
    // The format gets no mesh; its box is stated outright, so a test knows exactly which corners a
    // hologram's box is worked out from.
    format->Set_BoundingBox(box);
    model->Func__Add_Formats(format);
    return model;
  }
  static StrongPtr<OpenGL::RFModel> FormatOf(const StrongPtr<Root::Model>& model) {
    // Gives null for a null model, for a model without a model format and for a format of another
    // class, so callers assert the result before using it.
    return model ? TAV::DynamicCast<OpenGL::RFModel>(model->Get_RFModel().lock()) : StrongPtr<OpenGL::RFModel>();
  }
  // Goes straight to Func_DrawModel and so leaves out what Func_Draw adds: the reordered scale,
  // the upright turn and the image on the material. The logged world matrix is therefore the plain
  // transformation of the arguments given here.
  void DrawModelOf(HologramParameters& parameters, const Vector3& position = Vector3(),
                   const Vector3& scale = Vector3(1.f, 1.f, 1.f), const Vector4& orientation = Vector4()) {
    parameters.Func_DrawModel(mContext, parameters.Func_GetHologram(), position, scale, orientation, 0.f,
                              ColorHDR(), ColorHDR(0.f, 0.f, 0.f, 1.f), ColorHDR());
  }
  // A game camera as the renderer's current one, its eye at `eye`.
  StrongPtr<Game::Camera> CameraAt(const Vector3& eye) {
    // Callers keep the returned pointer in a local through the draw, so the camera lives that long
    // whatever kind of link the renderer holds.
    StrongPtr<Game::Camera> camera = Game::Camera::Func__New();
    camera->m_VectorSource = eye;
    mRenderer->m_CurrentCamera = camera;
    return camera;
  }

  // Declared before the renderer and the context, so it is constructed first and destroyed last,
  // and the recording table covers their whole lifetime in the fixture.
  RecordingGL mGL;
  StrongPtr<OpenGL::Renderer> mRenderer;
  ActiveRenderer mActive;
  StrongPtr<ModelLoggingContext> mContext;
};

// --- Instant models ---

TEST_F(GameHologram, AnInstantModelIsNamedByDetailTypeCubeAndForPatchesTheirSizeAndEdges) {
  struct Case {
    Type type;
    int32_t detail;
    bool cubemap;
    Vector3 scale;
    const char* name;
  };
  // The name is the prefix, the detail, the type and "cube" if the cubemap is on. Patches add
  // width and height as whole numbers, then the texture edge and the edge scale with six decimals:
  // the defaults of a third and 32 give "0.333333x32.000000". PlaneTall at 5 by 5 and the cone at
  // 100 by 50 show that other types leave the size out.
  const Case cases[] = {
      {Type::E_PlaneFlat, 9, false, {1.f, 1.f, 1.f}, "_InstantHologram_9PlaneFlat"},
      {Type::E_PlaneTall, 3, false, {5.f, 5.f, 1.f}, "_InstantHologram_3PlaneTall"},
      {Type::E_Box, 9, true, {1.f, 1.f, 1.f}, "_InstantHologram_9Boxcube"},
      {Type::E_PatchTiled, 9, false, {100.f, 50.f, 1.f}, "_InstantHologram_9PatchTiled100x50x0.333333x32.000000"},
      // Truncated toward zero, each way.
      {Type::E_PatchStretched, 9, false, {-2.7f, 40.9f, 1.f},
       "_InstantHologram_9PatchStretched-2x40x0.333333x32.000000"},
      {Type::E_Cone, -1, false, {100.f, 50.f, 1.f}, "_InstantHologram_-1Cone"},
  };
  for (const Case& c : cases) {
    // A fresh set per case, so no cached model is carried over from the case before.
    HologramParameters parameters;
    parameters.m_Type = c.type;
    parameters.m_Detail = c.detail;
    parameters.m_Cubemap = c.cubemap;
    parameters.m_Scale = c.scale;
    const StrongPtr<Root::Model> model = parameters.Func_GetHologram();
    // Also holds for the cone, which has no built-in geometry: it still gets a model, one with an
    // empty mesh.
    ASSERT_TRUE(model) << c.name;
    EXPECT_EQ(model->m_Name, c.name);
  }
  // A patch drawn at a size takes it into its name.
  HologramParameters tiled;
  // The set keeps its default Scale of 1 here; 100 by 50 arrives only as the draw's argument.
  // Seeing it in the name shows that the draw writes the size into the set before it looks for the
  // model.
  tiled.m_Type = Type::E_PatchTiled;
  tiled.Func_Draw(mContext, Vector3(), Vector3(100.f, 50.f, 1.f), Vector4(), 0.f, ColorHDR(), ColorHDR(), ColorHDR(),
                  {}, Root::Rect(0.f, 0.f, 1.f, 1.f));
  ASSERT_EQ(mContext->draws.size(), 1u);
  EXPECT_EQ(mContext->draws[0].model->m_Name, "_InstantHologram_9PatchTiled100x50x0.333333x32.000000");
}

TEST_F(GameHologram, ParameterSetsSeenBeforeFindTheirInstantModelAgainWithoutBuilding) {
  // Bound as a reference, so each size() below reads the list as it stands by then.
  const TAV::Array<StrongPtr<Root::Model>>& managed = HologramParameters::Get_ManagedHolograms();
  HologramParameters parameters;
  const StrongPtr<Root::Model> first = parameters.Func_GetHologram();
  ASSERT_TRUE(first);
  EXPECT_EQ(managed.size(), 1u);
  // The lookup also leaves the model in the set's own weak cache; the strong link that keeps it
  // alive is the one in ManagedHolograms.
  EXPECT_EQ(parameters.m_CachedHologram.lock().Ptr(), first.Ptr());
  const auto* metadata = dynamic_cast<const Game::ResourceHologramParametersMetadata*>(first->m_Metadata.Ptr());
  ASSERT_TRUE(metadata);
  // The instant model carries the set it was built from as metadata, and later lookups are matched
  // against that. The set's cache has been filled in the meantime, which does not matter, as the
  // cache takes no part in equality.
  EXPECT_EQ(metadata->m_Parameters, parameters);
  EXPECT_EQ(parameters.Func_GetHologram().Ptr(), first.Ptr());
  EXPECT_EQ(managed.size(), 1u);

  // Coloring is read by no draw, but it is part of the identity.
  parameters.m_Coloring = HologramParameters::Enum_ColoringMode::E_Additive;
  const StrongPtr<Root::Model> additive = parameters.Func_GetHologram();
  ASSERT_TRUE(additive);
  EXPECT_NE(additive.Ptr(), first.Ptr());
  // Two different models now bear one name, because Coloring is not part of it. The name therefore
  // cannot serve as the key: a lookup has to compare whole parameter sets.
  EXPECT_EQ(additive->m_Name, first->m_Name);
  EXPECT_EQ(managed.size(), 2u);

  // Back to the first set: found in ManagedHolograms, nothing built.
  parameters.m_Coloring = HologramParameters::Enum_ColoringMode::E_Normal;
  // The cache still points to the additive model at this moment, so the lookup has to notice the
  // mismatch and go on to the list.
  EXPECT_EQ(parameters.Func_GetHologram().Ptr(), first.Ptr());
  EXPECT_EQ(managed.size(), 2u);

  // A cache a script pointed elsewhere changes no identity.
  parameters.m_CachedHologram = additive;
  // The cached model is alive, but its metadata says Additive while the set says Normal. A cache
  // taken without comparing the sets would return the wrong model here.
  EXPECT_EQ(parameters.Func_GetHologram().Ptr(), first.Ptr());

  // Section and Material build anew; a copy of the set shares the model.
  HologramParameters sectioned = parameters;
  // Resolved once before the change, so the copy has a filled cache that is stale as soon as its
  // section differs.
  EXPECT_EQ(sectioned.Func_GetHologram().Ptr(), first.Ptr());
  sectioned.m_Section = Root::Rect(0.25f, 0.25f, 0.5f, 0.5f);
  HologramParameters tinted = parameters;
  tinted.m_Material.m_Diffuse = ColorHDR(1.f, 0.f, 0.f, 1.f);
  const StrongPtr<Root::Model> bySection = sectioned.Func_GetHologram();
  const StrongPtr<Root::Model> byMaterial = tinted.Func_GetHologram();
  EXPECT_NE(bySection.Ptr(), first.Ptr());
  EXPECT_NE(byMaterial.Ptr(), first.Ptr());
  EXPECT_NE(byMaterial.Ptr(), bySection.Ptr());
  // The first, the additive, the sectioned and the tinted model make four; the repeated lookups
  // and the plain copy added none.
  EXPECT_EQ(managed.size(), 4u);
}

TEST_F(GameHologram, AnElementWithoutHologramMetadataIsPassedOver) {
  // Has a model format but no metadata, so there is no parameter set to compare with. The search
  // must step over it without reading through the missing metadata.
  const StrongPtr<Root::Model> stray = BoxedModel(Root::Box());
  HologramParameters::Edit_ManagedHolograms().push_back(stray);
  HologramParameters parameters;
  const StrongPtr<Root::Model> built = parameters.Func_GetHologram();
  ASSERT_TRUE(built);
  EXPECT_NE(built.Ptr(), stray.Ptr());
  // The stray stays in the list beside the newly built model, hence two.
  EXPECT_EQ(HologramParameters::Get_ManagedHolograms().size(), 2u);
  EXPECT_EQ(parameters.Func_GetHologram().Ptr(), built.Ptr());
}

TEST_F(GameHologram, ALiveModelMakesTheSetCustomAndItsInstantModelSharesTheModelsFormat) {
  const StrongPtr<Root::Model> model = BoxedModel(Root::Box(0.f, 0.f, 0.f, 1.f, 1.f, 1.f));
  const StrongPtr<OpenGL::RFModel> format = FormatOf(model);
  ASSERT_TRUE(format);
  HologramParameters parameters;
  // The set still has its default type, the flat plane. It is Func_GetHologram that changes it to
  // Custom when it finds a model here, so the call alters the set as well as answering.
  parameters.m_Model = model;
  const StrongPtr<Root::Model> hologram = parameters.Func_GetHologram();
  ASSERT_TRUE(hologram);
  EXPECT_EQ(parameters.m_Type, Type::E_Custom);
  EXPECT_EQ(hologram->m_Name, "_InstantHologram_9Custom");
  EXPECT_NE(hologram.Ptr(), model.Ptr());
  // The instant model is a new resource around the same format, so a change made to the format
  // through either model is seen through both.
  EXPECT_EQ(FormatOf(hologram).Ptr(), format.Ptr()) << "the same format object, not a copy";
}

TEST_F(GameHologram, CustomWithoutAModelOrItsFormatGivesNothingAndDrawsNothing) {
  // Opened before the sets are used, so the last check covers both lookups and draws: giving
  // nothing is an ordinary result here and logs no message.
  LogCapture log;
  HologramParameters withoutModel;
  withoutModel.m_Type = Type::E_Custom;
  // One set asks for Custom and names no model; the other names a model that has no format to
  // share. Both must end the same way.
  HologramParameters formatless;
  const StrongPtr<Root::Model> bare = Root::Model::Func__New();
  formatless.m_Model = bare;
  for (HologramParameters* parameters : {&withoutModel, &formatless}) {
    EXPECT_FALSE(parameters->Func_GetHologram());
    EXPECT_TRUE(parameters->m_CachedHologram.expired());
    // Counted afresh for each set, so the comparison concerns this draw alone.
    const size_t calls = mGL.calls.size();
    parameters->m_Drawing = Drawing::E_Tinted;  // would touch depth and lighting if it drew
    parameters->Func_Draw(mContext, Vector3(), Vector3(1.f, 1.f, 1.f), Vector4(), 0.f, ColorHDR(), ColorHDR(),
                          ColorHDR(), {}, Root::Rect(0.f, 0.f, 1.f, 1.f));
    EXPECT_EQ(mGL.calls.size(), calls);
  }
  // Giving up must leave no trace: no draw, no entry in the shared list, no lighting define in the
  // renderer and no log entry. A half-done draw would leave GFX_NO_LIGHT set, since Tinted alone
  // leaves Lit out.
  EXPECT_TRUE(mContext->draws.empty());
  EXPECT_TRUE(HologramParameters::Get_ManagedHolograms().empty());
  EXPECT_TRUE(mRenderer->m_GlobalShaderDefines.Func_Get(TAV::Symbol("GFX_NO_LIGHT")).Get_IsEmpty());
  EXPECT_TRUE(log.Entries().empty());
}

// --- Filtering ---

TEST_F(GameHologram, FilteringSetsTheTexturesMinifyingAndMagnifyingFilters) {
  struct Case {
    HologramParameters::Enum_FilteringMode mode;
    Filter min, mag;
  };
  using Mode = HologramParameters::Enum_FilteringMode;
  // GL has no mipmap choice for magnification, so the mipmap modes differ in the minifying filter
  // and their magnifying one is plain nearest or linear. E_LinearMipMap, for instance, reads the
  // nearest texel in each of two levels and blends the levels, hence NEAREST_MIPMAP_LINEAR beside
  // NEAREST.
  const Case cases[] = {
      {Mode::E_Block, Filter::E_NEAREST, Filter::E_NEAREST},
      {Mode::E_Bilinear, Filter::E_LINEAR, Filter::E_LINEAR},
      {Mode::E_BlockMipMap, Filter::E_NEAREST_MIPMAP_NEAREST, Filter::E_NEAREST},
      {Mode::E_LinearMipMap, Filter::E_NEAREST_MIPMAP_LINEAR, Filter::E_NEAREST},
      {Mode::E_BilinearMipMap, Filter::E_LINEAR_MIPMAP_NEAREST, Filter::E_LINEAR},
      {Mode::E_TrilinearMipMap, Filter::E_LINEAR_MIPMAP_LINEAR, Filter::E_LINEAR},
  };
  const StrongPtr<Root::Image> image = Root::Image::Func__New();
  // One texture serves the whole table, so each case also has to overwrite what the last one left:
  // E_BlockMipMap must bring the magnifying filter back from linear to nearest.
  const StrongPtr<OpenGL::RFTexture> texture = OpenGL::RFTexture::Func__New();
  image->Func__Add_Formats(texture);
  ASSERT_EQ(image->Get_RFTexture().lock().Ptr(), texture.Ptr());
  for (const Case& c : cases) {
    HologramParameters parameters;
    parameters.m_Filtering = c.mode;
    parameters.Func_ApplyFiltering(image);
    EXPECT_EQ(texture->m_FilteringMin, c.min) << static_cast<int>(c.mode);
    EXPECT_EQ(texture->m_FilteringMag, c.mag) << static_cast<int>(c.mode);
  }
  // Nothing to filter: no image, an image without a texture.
  HologramParameters parameters;
  // Nothing is compared after these two calls; the test is that they return without reading
  // through a missing image or texture.
  parameters.Func_ApplyFiltering({});
  parameters.Func_ApplyFiltering(Root::Image::Func__New());
}

// --- The draw state ---

TEST_F(GameHologram, TheDrawStateIsSetAroundTheModelAndRestoredAfterIt) {
  // Dim is the ambient found before the draw and bright the one an unlit draw sets. They differ so
  // that the value seen during the draw and the value restored after it can be told apart.
  const Root::Variant dim(TAV::Array<float>{0.2f, 0.2f, 0.2f, 1.f});
  const Root::Variant bright(TAV::Array<float>{1.f, 1.f, 1.f, 1.f});
  struct Case {
    const char* what;
    Drawing drawing;
    Siding siding;
    bool depthOn;
    bool lightingBefore;  // GFX_NO_LIGHT false and a dim ambient set before
    std::vector<std::string> before, after;
    Root::Variant noLightDuring, noLightAfter;
    bool dimAmbientAfter;
  };
  // Holds the three flags this test varies, which are also the default set; it is not the full
  // range of drawing flags, as Smooth is left out.
  const Drawing all = Drawing::E_Tinted | Drawing::E_Lit | Drawing::E_Depth;
  const Drawing unlit = Drawing::E_Tinted | Drawing::E_Depth;
  const Drawing flat = Drawing::E_Tinted | Drawing::E_Lit;
  // In the GL lists, "before" is what must be recorded ahead of the model draw and "after" what
  // follows it. For the inside, front faces are culled during the draw and back faces again
  // afterwards; with both sides shown, culling is switched off and on again.
  const Case cases[] = {
      {"default", all, Siding::E_Outside, true, true, {}, {}, Root::Variant(false), Root::Variant(false), true},
      {"unlit over lighting", unlit, Siding::E_Outside, true, true, {}, {}, Root::Variant(true), Root::Variant(false),
       true},
      // Absent before: they keep what DrawPre set.
      {"unlit over nothing", unlit, Siding::E_Outside, true, false, {}, {}, Root::Variant(true), Root::Variant(true),
       false},
      {"both sides", all, Siding::E_Both, true, true, {GL("glDisable", kGLCullFace)}, {GL("glEnable", kGLCullFace)},
       Root::Variant(false), Root::Variant(false), true},
      {"inside", all, Siding::E_Inside, true, true, {GL("glCullFace", kGLFront)}, {GL("glCullFace", kGLBack)},
       Root::Variant(false), Root::Variant(false), true},
      {"no depth", flat, Siding::E_Outside, true, true, {GL("glDisable", kGLDepthTest)},
       {GL("glEnable", kGLDepthTest)}, Root::Variant(false), Root::Variant(false), true},
      // Enabled after the draw though it was never disabled.
      {"no depth with depth off", flat, Siding::E_Outside, false, true, {}, {GL("glEnable", kGLDepthTest)},
       Root::Variant(false), Root::Variant(false), true},
  };
  // Not the identity, so a draw that ignored the outer matrix, or restored an identity instead of
  // it, would be caught.
  const Matrix4x4 outer = Matrix4x4::Func_CreateTransformation(Vector3(5.f, 6.f, 7.f), Vector3(1.f, 1.f, 1.f),
                                                               Vector4(), Matrix4x4());
  for (const Case& c : cases) {
    // The renderer is shared by the cases. "Unlit over nothing" needs both symbols absent, and the
    // two cases before it have set them.
    mRenderer->m_GlobalShaderDefines.Func_Clear();
    mRenderer->m_GlobalShaderUniforms.Func_Clear();
    if (c.lightingBefore) {
      mRenderer->m_GlobalShaderDefines.Func_Set(TAV::Symbol("GFX_NO_LIGHT"), Root::Variant(false));
      mRenderer->m_GlobalShaderUniforms.Func_Set(TAV::Symbol("inAmbient"), dim);
    }
    // The renderer's own note of whether depth testing is on. It decides whether a draw without
    // Depth issues glDisable at all.
    mRenderer->m_CurrentDepth = c.depthOn;
    mRenderer->Set_MatrixWorld(outer);
    mContext->draws.clear();
    // Cleared last, after the state above is in place, so that glCallsBefore counts from the start
    // of this draw.
    mGL.calls.clear();

    HologramParameters parameters;
    parameters.m_Drawing = c.drawing;
    parameters.m_Siding = c.siding;
    const Vector3 position(1.f, 2.f, 3.f), scale(2.f, 2.f, 2.f);
    const Vector4 orientation = Vector4::Func_CreateAnglesXYZ(Vector3(0.f, 0.f, 0.5f));
    DrawModelOf(parameters, position, scale, orientation);

    ASSERT_EQ(mContext->draws.size(), 1u) << c.what;
    const ModelDraw& draw = mContext->draws[0];
    const std::vector<std::string> calls = CallTexts(mGL.calls);
    // With an empty record at the start, glCallsBefore is the index that cuts the list in two: the
    // calls ahead of the model here, the rest in the next check.
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + draw.glCallsBefore), c.before) << c.what;
    EXPECT_EQ(CallTexts(mGL.calls, draw.glCallsBefore), c.after) << c.what;
    ExpectMatrixNear(draw.world, Matrix4x4::Func_CreateTransformation(position, scale, orientation, outer), c.what);
    // The outer matrix is back, so whatever is drawn next does not inherit the hologram's
    // transformation.
    ExpectMatrixNear(mRenderer->Get_MatrixWorld(), outer, c.what);
    EXPECT_EQ(draw.noLight, c.noLightDuring) << c.what;
    EXPECT_EQ(mRenderer->m_GlobalShaderDefines.Func_Get(TAV::Symbol("GFX_NO_LIGHT")), c.noLightAfter) << c.what;
    const Root::Variant ambientAfter = mRenderer->m_GlobalShaderUniforms.Func_Get(TAV::Symbol("inAmbient"));
    // The ambient during the draw is checked for the unlit cases alone, where the draw replaces it
    // with full white.
    if (c.drawing == unlit) {
      EXPECT_EQ(draw.ambient, bright) << c.what;
    }
    // What was there before comes back; where there was no ambient before, nothing is put back and
    // the bright one stays.
    EXPECT_EQ(ambientAfter, c.dimAmbientAfter ? dim : bright) << c.what;
  }
}

TEST_F(GameHologram, TheModelIsDrawnWithItsTrackTimeRepeatingAndTheTintByTheLayerWhenTinted) {
  const ColorHDR tint(0.5f, 1.f, 1.f, 1.f), layer(1.f, 0.5f, 0.25f, 0.5f), specular(0.1f, 0.2f, 0.3f, 1.f);
  struct Case {
    Drawing drawing;
    ColorHDR color;
  };
  // With Tinted, the tint is multiplied by the layer channel by channel: (0.5, 1, 1, 1) by (1,
  // 0.5, 0.25, 0.5) gives (0.5, 0.5, 0.25, 0.5). Without it the layer is ignored and the tint goes
  // through unchanged.
  const Case cases[] = {
      {Drawing::E_Tinted | Drawing::E_Lit | Drawing::E_Depth, ColorHDR(0.5f, 0.5f, 0.25f, 0.5f)},
      {Drawing::E_Lit | Drawing::E_Depth, tint},
  };
  for (const Case& c : cases) {
    mContext->draws.clear();
    HologramParameters parameters;
    parameters.m_Drawing = c.drawing;
    parameters.m_AnimationTrack = 3;
    parameters.m_AnimationRepeatingMethod = Root::Enum_StandardRepeatingMethod::E_Oscillate;
    const StrongPtr<Root::Model> model = parameters.Func_GetHologram();
    parameters.Func_DrawModel(mContext, model, Vector3(), Vector3(1.f, 1.f, 1.f), Vector4(), 1.25f, tint, specular,
                              layer);
    ASSERT_EQ(mContext->draws.size(), 1u);
    const ModelDraw& draw = mContext->draws[0];
    EXPECT_EQ(draw.model.Ptr(), model.Ptr());
    EXPECT_EQ(draw.animation, 3);
    // Passed in as a float and logged as a double; 1.25 has an exact binary form, so exact
    // comparison holds.
    EXPECT_EQ(draw.time, 1.25);
    // The repeating method reaches the context as its plain number, and Oscillate is 2.
    EXPECT_EQ(draw.loopMode, 2);
    EXPECT_EQ(draw.tint, c.color);
    // The layer colours the tint but not the specular colour, which arrives as given in both
    // cases.
    EXPECT_EQ(draw.specular, specular);
  }
}

TEST_F(GameHologram, DrawPutsTheImageOnTheFirstMaterialAndStandsTheModelUpAtItsReorderedScale) {
  const StrongPtr<Root::Image> image = Root::Image::Func__New();
  HologramParameters parameters;
  const Vector3 position(1.f, 2.f, 3.f), scale(2.f, 3.f, 4.f);
  const Vector4 orientation = Vector4::Func_CreateAnglesXYZ(Vector3(0.f, 0.f, 0.25f));
  // The rectangle becomes the diffuse texture's offset (X, Y) and scale (Width, Height). Its four
  // numbers all differ, so a swapped pair would show.
  parameters.Func_Draw(mContext, position, scale, orientation, 0.f, ColorHDR(), ColorHDR(), ColorHDR(), image,
                       Root::Rect(0.25f, 0.5f, 0.125f, 0.75f));
  ASSERT_EQ(mContext->draws.size(), 1u);
  const StrongPtr<OpenGL::RFModel> format = FormatOf(mContext->draws[0].model);
  ASSERT_TRUE(format);
  ASSERT_FALSE(format->m_Materials.empty());
  // The image is written onto the instant model's own material, and that model is shared by equal
  // parameter sets. What the material holds belongs to a particular draw, so it is read straight
  // after that one.
  const OpenGL::ModelMaterial& material = format->m_Materials[0];
  EXPECT_EQ(material.m_TextureDiffuse.Ptr(), image.Ptr());
  EXPECT_EQ(material.m_TextureDiffuseOffset, Root::Vector2(0.25f, 0.5f));
  EXPECT_EQ(material.m_TextureDiffuseScale, Root::Vector2(0.125f, 0.75f));
  // Not a patch: the set's own Scale stays out of it.
  EXPECT_EQ(parameters.m_Scale, Vector3(1.f, 1.f, 1.f));
  // The upright turn is a quarter turn about Y, combined with the hologram's own orientation.
  // Because the scale is applied to the model's axes before that turn, (2, 3, 4) is handed on
  // reordered as (4, 2, 3).
  const Vector4 standing = Vector4::Func_MultiplyQuaternion(
      orientation, Vector4::Func_CreateAnglesXYZ(Vector3(0.f, -1.5707964f, 0.f)));
  ExpectMatrixNear(mContext->draws[0].world,
                   Matrix4x4::Func_CreateTransformation(position, Vector3(4.f, 2.f, 3.f), standing, Matrix4x4()),
                   "drawn transformation");
}

// --- Facing the camera ---

TEST_F(GameHologram, ABillboardTurnsItsFrontTowardTheEyeAndADegenerateDirectionGivesNoTurn) {
  struct Case {
    const char* what;
    Rendering rendering;
    bool camera;
    Vector3 eye;
    bool turns;
  };
  // The hologram is placed here through the outer world matrix while the draw's own position stays
  // zero, so the direction to the eye has to be taken from the world position.
  const Vector3 at(3.f, 4.f, 0.f);
  // From the eye at (-7, 4, 0) to the hologram at (3, 4, 0) the direction is (10, 0, 0). With the
  // eye at Z 5 it is (10, 0, -5), which FacingZ flattens to the same (10, 0, 0). An eye straight
  // above or below flattens to zero length, and an eye at the hologram's place has none to begin
  // with, so no direction is left to turn to.
  const Case cases[] = {
      {"billboard", Rendering::E_Billboard, true, Vector3(-7.f, 4.f, 0.f), true},
      {"facing Z", Rendering::E_FacingZ, true, Vector3(-7.f, 4.f, 5.f), true},
      {"facing Z, eye above", Rendering::E_FacingZ, true, Vector3(3.f, 4.f, 9.f), false},
      {"facing Z, eye below", Rendering::E_FacingZ, true, Vector3(3.f, 4.f, -9.f), false},
      {"billboard, eye at the origin", Rendering::E_Billboard, true, at, false},
      {"default", Rendering::E_Default, true, Vector3(-7.f, 4.f, 0.f), false},
      {"no game camera", Rendering::E_Billboard, false, Vector3(), false},
  };
  const Matrix4x4 outer = Matrix4x4::Func_CreateTransformation(at, Vector3(1.f, 1.f, 1.f), Vector4(), Matrix4x4());
  for (const Case& c : cases) {
    // Otherwise the camera of the case before would still be current in the one that wants none.
    mRenderer->m_CurrentCamera.reset();
    const StrongPtr<Game::Camera> camera = c.camera ? CameraAt(c.eye) : StrongPtr<Game::Camera>();
    mRenderer->Set_MatrixWorld(outer);
    mContext->draws.clear();
    HologramParameters parameters;
    parameters.m_Rendering = c.rendering;
    DrawModelOf(parameters);
    ASSERT_EQ(mContext->draws.size(), 1u) << c.what;
    const Matrix4x4& world = mContext->draws[0].world;
    if (!c.turns) {
      // Without a turn the model stands exactly as the outer matrix puts it, so the whole matrix
      // can be compared.
      ExpectMatrixNear(world, outer, c.what);
      continue;
    }
    // The hologram's front, local -Y, points from the eye's side toward the
    // hologram along the (flattened) direction, and its up stays up.
    const Vector3 front = world.Func_TransformDirection(Vector3(0.f, -1.f, 0.f));
    const Vector3 up = world.Func_TransformDirection(Vector3(0.f, 0.f, 1.f));
    EXPECT_NEAR(front.m_X, 1.f, 1e-5f) << c.what;
    EXPECT_NEAR(front.m_Y, 0.f, 1e-5f) << c.what;
    EXPECT_NEAR(front.m_Z, 0.f, 1e-5f) << c.what;
    EXPECT_NEAR(up.m_Z, 1.f, 1e-5f) << c.what;
  }
}

// --- Holograms ---

class GameHologramObject : public GameHologram {
 protected:
  StrongPtr<Hologram> MakeHologram(const Vector3& scale) {
    StrongPtr<Hologram> hologram = Hologram::Func__New();
    // Set before anything reads the bounding box, since the box is measured at the first read and
    // then kept whatever the scale becomes.
    hologram->Set_Scale(scale);
    return hologram;
  }
};

// The bounds of a box's corners under a transformation.
Root::Box CornerBounds(const Root::Box& box, const Matrix4x4& transformation) {
  // Starts as an inside-out range that the first corner replaces; it suits coordinates well within
  // a thousand million units.
  Vector3 low(1e9f, 1e9f, 1e9f), high(-1e9f, -1e9f, -1e9f);
  for (int corner = 0; corner < 8; ++corner) {
    // Bits 0, 1 and 2 of the number choose the far side in X, Y and Z: corner 5 is X + Width, Y, Z
    // + Depth. All eight are needed, because after a rotation any of them can be the outermost.
    const Vector3 p = transformation.Func_TransformPosition(
        Vector3(box.m_X + ((corner & 1) ? box.m_Width : 0.f), box.m_Y + ((corner & 2) ? box.m_Height : 0.f),
                box.m_Z + ((corner & 4) ? box.m_Depth : 0.f)));
    low = Vector3(std::min(low.m_X, p.m_X), std::min(low.m_Y, p.m_Y), std::min(low.m_Z, p.m_Z));
    high = Vector3(std::max(high.m_X, p.m_X), std::max(high.m_Y, p.m_Y), std::max(high.m_Z, p.m_Z));
  }
  return Root::Box(low.m_X, low.m_Y, low.m_Z, high.m_X - low.m_X, high.m_Y - low.m_Y, high.m_Z - low.m_Z);
}

// Needs a tolerance because -1.5707964 is only nearly a quarter turn: coordinates that ought to be
// zero come out as tiny remainders.
void ExpectBoxNear(const Root::Box& actual, const Root::Box& expected, const std::string& what) {
  EXPECT_NEAR(actual.m_X, expected.m_X, 1e-5f) << what;
  EXPECT_NEAR(actual.m_Y, expected.m_Y, 1e-5f) << what;
  EXPECT_NEAR(actual.m_Z, expected.m_Z, 1e-5f) << what;
  EXPECT_NEAR(actual.m_Width, expected.m_Width, 1e-5f) << what;
  EXPECT_NEAR(actual.m_Height, expected.m_Height, 1e-5f) << what;
  EXPECT_NEAR(actual.m_Depth, expected.m_Depth, 1e-5f) << what;
}

TEST_F(GameHologramObject, TheBoxIsTheModelsScaledAsDrawnAndTurnedUpright) {
  // Scale (2, 3, 4) is drawn as (4, 2, 3), then stood up: the box holds the
  // corners of the model's box under the draw's own transformation.
  const Matrix4x4 drawn = Matrix4x4::Func_CreateTransformation(
      Vector3(), Vector3(4.f, 2.f, 3.f), Vector4::Func_CreateAnglesXYZ(Vector3(0.f, -1.5707964f, 0.f)), Matrix4x4());
  // Starts at the origin instead of being centred on it, so a turn in the wrong direction moves
  // the result and fails the comparison.
  const StrongPtr<Root::Model> model = BoxedModel(Root::Box(0.f, 0.f, 0.f, 1.f, 1.f, 1.f));
  const StrongPtr<Hologram> hologram = MakeHologram(Vector3(2.f, 3.f, 4.f));
  hologram->m_Parameters.m_Model = model;
  const Root::Box box = hologram->Get_BoundingBox();
  ExpectBoxNear(box, CornerBounds(Root::Box(0.f, 0.f, 0.f, 1.f, 1.f, 1.f), drawn), "unit box");
  // The unit box scaled by (4, 2, 3) is 4 wide, 2 high and 3 deep. The quarter turn about Y
  // exchanges X and Z, which leaves a width of 3, a height of 2 and a depth of 4.
  EXPECT_NEAR(box.m_Width, 3.f, 1e-5f);
  EXPECT_NEAR(box.m_Height, 2.f, 1e-5f);
  EXPECT_NEAR(box.m_Depth, 4.f, 1e-5f);
  // The same for the flat plane's instant model.
  const StrongPtr<Hologram> plane = MakeHologram(Vector3(2.f, 3.f, 4.f));
  const Root::Box planeBox = plane->Get_BoundingBox();
  // Measuring the box looked up the instant model and left it in the cache, so its format can be
  // read here without a draw.
  const StrongPtr<OpenGL::RFModel> planeModel = FormatOf(plane->m_Parameters.m_CachedHologram.lock());
  ASSERT_TRUE(planeModel);
  // Makes sure something was measured; two zero boxes would pass the comparison below.
  EXPECT_NE(planeBox, Root::Box());
  ExpectBoxNear(planeBox, CornerBounds(planeModel->Get_BoundingBox(), drawn), "flat plane");

  // Kept: a new scale changes nothing until the box is zero again.
  hologram->Set_Scale(Vector3(1.f, 1.f, 1.f));
  EXPECT_EQ(hologram->Get_BoundingBox(), box);
  // A zero box means "not measured yet", so storing one makes the next read measure again, now at
  // scale 1. Code that changes the scale or the model and wants a new box has to do this.
  hologram->Set_BoundingBox(Root::Box());
  EXPECT_NEAR(hologram->Get_BoundingBox().m_Width, 1.f, 1e-5f);

  // The world box takes no scale of its own on top.
  hologram->Set_BoundingBox(Root::Box(0.f, 0.f, 0.f, 1.f, 2.f, 3.f));
  hologram->Set_Scale(Vector3(5.f, 5.f, 5.f));
  hologram->Set_Position(Vector3(10.f, 0.f, 0.f));
  // The local box already contains the scale, so the world box just moves it by the position.
  // Scaling again by 5 would make the width 5 instead of 1.
  EXPECT_EQ(hologram->Get_BoundingBoxWorld(), Root::Box(10.f, 0.f, 0.f, 1.f, 2.f, 3.f));
}

TEST_F(GameHologramObject, CustomWithoutAModelLeavesTheBoxZero) {
  const StrongPtr<Hologram> hologram = MakeHologram(Vector3(2.f, 3.f, 4.f));
  hologram->m_Parameters.m_Type = Type::E_Custom;
  // With no model to measure, the box stays at the value that means unmeasured, and the attempt
  // adds no instant model to the list.
  EXPECT_EQ(hologram->Get_BoundingBox(), Root::Box());
  EXPECT_TRUE(HologramParameters::Get_ManagedHolograms().empty());
}

TEST_F(GameHologramObject, TheMatrixWorldLeavesTheScaleOut) {
  const StrongPtr<Hologram> hologram = MakeHologram(Vector3(2.f, 3.f, 4.f));
  hologram->Set_Position(Vector3(1.f, 2.f, 3.f));
  const Vector4 turn = Vector4::Func_CreateAnglesXYZ(Vector3(0.f, 0.f, 0.5f));
  hologram->Set_Orientation(turn);
  // The draw and the bounding box each apply the scale themselves; if this matrix held it too, a
  // hologram would be scaled twice.
  ExpectMatrixNear(hologram->Get_MatrixWorld(),
                   Matrix4x4::Func_CreateTransformation(Vector3(1.f, 2.f, 3.f), Vector3(1.f, 1.f, 1.f), turn,
                                                        Matrix4x4()),
                   "MatrixWorld");
}

TEST_F(GameHologramObject, TwoHologramsDifferingInTintShareOneInstantModelAndDrawAtTheirScale) {
  const StrongPtr<Hologram> red = MakeHologram(Vector3(2.f, 3.f, 4.f));
  red->m_TintColor = ColorHDR(1.f, 0.f, 0.f, 1.f);
  red->m_LayerColor = ColorHDR(0.5f, 0.5f, 0.5f, 1.f);
  const StrongPtr<Hologram> blue = MakeHologram(Vector3(2.f, 3.f, 4.f));
  blue->m_TintColor = ColorHDR(0.f, 0.f, 1.f, 1.f);
  // Scale takes part in the identity of a parameter set, so this leftover would cost blue a model
  // of its own. The draw sets it back to 1 for a type that is not a patch, which is why both
  // holograms end with one model.
  blue->m_Parameters.m_Scale = Vector3(9.f, 9.f, 9.f);
  red->Func_Draw(mContext);
  blue->Func_Draw(mContext);
  ASSERT_EQ(mContext->draws.size(), 2u);
  EXPECT_EQ(mContext->draws[0].model.Ptr(), mContext->draws[1].model.Ptr());
  EXPECT_EQ(HologramParameters::Get_ManagedHolograms().size(), 1u);
  // Red's tint times its grey layer: (1, 0, 0, 1) by (0.5, 0.5, 0.5, 1). The colours travel with
  // the draw and not in the parameter set, which is what lets the model be shared.
  EXPECT_EQ(mContext->draws[0].tint, ColorHDR(0.5f, 0.f, 0.f, 1.f));
  EXPECT_EQ(mContext->draws[1].tint, ColorHDR(0.f, 0.f, 1.f, 1.f));
  EXPECT_EQ(blue->m_Parameters.m_Scale, Vector3(1.f, 1.f, 1.f));
  const Matrix4x4 standing = Matrix4x4::Func_CreateTransformation(
      Vector3(), Vector3(4.f, 2.f, 3.f), Vector4::Func_CreateAnglesXYZ(Vector3(0.f, -1.5707964f, 0.f)),
      red->Get_MatrixWorld());
  ExpectMatrixNear(mContext->draws[0].world, standing, "red");

  // A patch is built for the hologram's size.
  const StrongPtr<Hologram> panel = MakeHologram(Vector3(100.f, 50.f, 1.f));
  panel->m_Parameters.m_Type = Type::E_PatchStretched;
  panel->Func_Draw(mContext);
  // A patch does the opposite of the plane above: it keeps the hologram's size in its set, because
  // its edge cells depend on that size. Patches of different sizes therefore need separate models.
  EXPECT_EQ(panel->m_Parameters.m_Scale, Vector3(100.f, 50.f, 1.f));
  EXPECT_EQ(mContext->draws.back().model->m_Name, "_InstantHologram_9PatchStretched100x50x0.333333x32.000000");
}

TEST_F(GameHologramObject, AnEditorsAddStandsTheHologramUpWithoutPhysics) {
  const StrongPtr<Game::SceneResource> resource = Game::SceneResource::Func__New();
  resource->Func_ApplyDefault();
  const StrongPtr<Game::Scene> scene = TAV::DynamicCast<Game::Scene>(resource->Get_Object());
  ASSERT_TRUE(scene);
  // Opened after the default scene has been set up, so the count covers just the two additions.
  LogCapture log;
  struct Case {
    bool rename;
    Game::Enum_PhysicsType physics;
    Vector4 orientation;
  };
  // The rename flag marks an editor's addition: physics is disabled and the orientation becomes
  // the standard one for +Y. Added without it, the hologram keeps its dynamic physics and its
  // default orientation.
  const Case cases[] = {
      {true, Game::Enum_PhysicsType::E_Disabled,
       Vector4::Func_CreateStandardOrientation(Root::Enum_StandardOrientation::E_YP)},
      {false, Game::Enum_PhysicsType::E_Dynamic, Vector4()},
  };
  for (const Case& c : cases) {
    const StrongPtr<Hologram> hologram = Hologram::Func__New();
    ASSERT_TRUE(resource->Func_AddInstance(scene, hologram, c.rename));
    EXPECT_EQ(hologram->m_PhysicsType, c.physics) << c.rename;
    EXPECT_EQ(hologram->m_Orientation, c.orientation) << c.rename;
  }
  // The message after << is evaluated only when the check fails, and then there is at least one
  // entry to index.
  EXPECT_EQ(log.Count(), 0u) << log.Messages()[0];
}

TEST_F(GameHologramObject, TheStoredFormKeepsTheParametersButNotTheirRunningState) {
  const StrongPtr<Hologram> hologram = Hologram::Func__New();
  hologram->m_TintColor = ColorHDR(0.5f, 0.25f, 1.f, 1.f);
  HologramParameters& parameters = hologram->m_Parameters;
  parameters.m_Type = Type::E_PatchTiled;
  parameters.m_Detail = 4;
  parameters.m_PatchEdgeScale = 16.f;
  parameters.m_Drawing = Drawing::E_Tinted | Drawing::E_Smooth;
  parameters.m_Rendering = Rendering::E_FacingY;
  parameters.m_Siding = Siding::E_Both;
  parameters.m_Material.m_Power = 8.f;
  // Section and Scale are given values other than their defaults on purpose; if either were
  // stored, the set read back would differ from the expected one.
  parameters.m_Section = Root::Rect(0.5f, 0.5f, 0.5f, 0.5f);
  parameters.m_Scale = Vector3(7.f, 7.f, 7.f);
  const String text = WriteXMLText(hologram);
  // Enumerations and flags are written by name rather than by number.
  EXPECT_NE(text.find("PatchTiled"), String::npos) << text;
  EXPECT_NE(text.find("Smooth"), String::npos) << text;
  EXPECT_EQ(text.find("Section"), String::npos) << text;
  const StrongPtr<Hologram> back = ReadXMLText<Hologram>(text);
  ASSERT_TRUE(back);
  // The expected set is the original with Section and Scale back at their defaults, so one
  // comparison covers the stored members and the two left out.
  HologramParameters expected = parameters;
  expected.m_Section = Root::Rect(0.f, 0.f, 1.f, 1.f);
  expected.m_Scale = Vector3(1.f, 1.f, 1.f);
  EXPECT_EQ(back->m_Parameters, expected);
  EXPECT_EQ(back->m_TintColor, hologram->m_TintColor);

  // The cache and the saved draw state take no part in equality.
  HologramParameters other = expected;
  other.m_CachedHologram = Root::Model::Func__New();
  other.m_OldNoLight = Root::Variant(true);
  EXPECT_EQ(other, expected);
  // Scale is not stored, yet it does count for equality, because a patch's instant model depends
  // on it.
  other.m_Scale = Vector3(2.f, 1.f, 1.f);
  EXPECT_NE(other, expected);
}

TEST_F(GameHologramObject, PreparingTheSceneQueuesOneRecordAtTheProjectedDepthOfItsPosition) {
  const StrongPtr<Game::Scene> scene = Game::Scene::Func__New();
  scene->m_Frozen = false;
  const StrongPtr<Hologram> hologram = MakeHologram(Vector3(1.f, 1.f, 1.f));
  hologram->Set_Position(Vector3(0.f, 0.f, 0.5f));
  const StrongPtr<Hologram> child = MakeHologram(Vector3(1.f, 1.f, 1.f));
  scene->Func__Add_Children(hologram);
  hologram->Func__Add_Children(child);
  // The pass goes through the tree, the parent before its child, and each hologram adds one record
  // to the scene it is given.
  scene->Func_DrawProcess(scene);
  ASSERT_EQ(scene->mRenderRecords.size(), 2u);
  // The depth expected is the Z of the hologram's world position put through the renderer's
  // projection. The record stands for a single point, so its start and end depth are equal.
  const float depth =
      Matrix4x4::Func_VectorProject(mRenderer->Get_ProjectionInfo(), hologram->Get_RawPositionWorld()).m_Z;
  EXPECT_EQ(scene->mRenderRecords[0].mObject, hologram.Ptr());
  EXPECT_EQ(scene->mRenderRecords[0].mDepthStart, depth);
  EXPECT_EQ(scene->mRenderRecords[0].mDepthEnd, depth);
  EXPECT_EQ(scene->mRenderRecords[1].mObject, child.Ptr());

  // The scene's draw reaches each hologram's model draw.
  scene->m_OwnerInstance = scene;
  // No frame is running here, so the draw phase is set by hand before the scene is asked to draw.
  mRenderer->m_CurrentPhase = OpenGL::Renderer::Enum_RenderPhase::E_Draw;
  scene->Func_Draw(mContext);
  ASSERT_EQ(mContext->draws.size(), 2u);
  EXPECT_EQ(mContext->draws[0].model->m_Name, "_InstantHologram_9PlaneFlat");
  // Parent and child both have default parameters, so their equal sets lead to one instant model.
  EXPECT_EQ(mContext->draws[1].model.Ptr(), mContext->draws[0].model.Ptr());
}

TEST_F(GameHologramObject, TheMetadataStoresItsParameterSetAndComparesByIt) {
  const StrongPtr<Game::ResourceHologramParametersMetadata> metadata =
      Game::ResourceHologramParametersMetadata::Func__New();
  metadata->m_Parameters.m_Type = Type::E_Box;
  metadata->m_Parameters.m_Cubemap = true;
  const StrongPtr<Game::ResourceHologramParametersMetadata> back =
      ReadXMLText<Game::ResourceHologramParametersMetadata>(WriteXMLText(metadata));
  ASSERT_TRUE(back);
  // Type and Cubemap were moved off their defaults, so metadata that came back without its stored
  // set would not compare equal.
  EXPECT_EQ(back->m_Parameters, metadata->m_Parameters);
  EXPECT_TRUE(*back == *metadata);
  // A single differing member is enough: the metadata compares by the set it holds, not by being
  // the same object.
  back->m_Parameters.m_Cubemap = false;
  EXPECT_FALSE(*back == *metadata);
}

}  // namespace
}  // namespace tavtest
