// Labels over the recording renderer and a render context that records its
// text draws (with the world matrix and depth writing at each), on the
// recording GL table, with DejaVu as every family (the test's fonts.conf):
// the members and their stored form with the style override flags, the
// world matrix without the scale, the measured box kept, the draw's shadow
// and main passes with their colours in 1/255 steps, and the cases that
// draw less or nothing.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "../opengl/RecordingGL.h"
#include "ActiveRenderer.h"
#include "GameAPIFixture.h"
#include "base/serial/SerialBinary.h"
#include "kit/Paths.h"
#include "engine/start/StartUp.h"
#include "model/resource/Resource.h"
#include "model/system/SystemInfo.h"
#include "platform/gdi/Text.h"
#include "plugins/game/label/Label.h"
#include "plugins/game/object/TextFormats.h"
#include "plugins/gui/image/RFImageAtlas.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/opengl/font/Font.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/opengl/texture/RFTexture.h"

namespace tavtest {
namespace {

using Game::HologramParameters;
using Game::Label;
using Drawing = HologramParameters::Enum_DrawingFlags;
using Filtering = HologramParameters::Enum_FilteringMode;
using Siding = HologramParameters::Enum_SidingMode;
using Phase = OpenGL::Renderer::Enum_RenderPhase;
using Root::ColorHDR;
using Root::Rect;
using Root::Vector2;
using Root::Vector3;
using TAV::StrongPtr;

namespace gl = platform::gl::constant;

// One text draw as the context received it, with the renderer's world
// matrix and the last depth-writing switch at that moment.
struct TextDraw {
  String text;
  Rect area;
  ColorHDR top, bottom;
  Root::Font* font;
  float lineSpacing, characterSpacing;
  bool shader;
  Root::Matrix4x4 world;
  int depthMask;  // the last glDepthMask argument, -1 for none yet
  size_t glCalls;  // the GL calls made before it
  Root::Variant noLight;  // the renderer's "GFX_NO_LIGHT"
};

class RecordingTextContext : public TAV::ApiObject<RecordingTextContext, OpenGL::RenderContext> {
 public:
  void Func_DrawTextEx(const String& text, const Rect& rect, const ColorHDR& top, const ColorHDR& bottom,
                       const StrongPtr<Root::Font>& font, float lineSpacing, float characterSpacing,
                       const StrongPtr<OpenGL::Shader>& shader) override {
    const std::vector<GLCall> masks = RecordingGL::Current().Calls("glDepthMask");
    draws.push_back({text, rect, top, bottom, font.Ptr(), lineSpacing, characterSpacing, bool(shader),
                     OpenGL::Renderer::Active()->Get_MatrixWorld(),
                     masks.empty() ? -1 : int(masks.back().arguments.at(0)), RecordingGL::Current().calls.size(),
                     OpenGL::Renderer::Active()->m_GlobalShaderDefines.Func_Get(TAV::Symbol("GFX_NO_LIGHT"))});
  }
  void Set_TextScaling(const Vector2& scaling) override {
    scalings.push_back(scaling);
    OpenGL::RenderContext::Set_TextScaling(scaling);
  }
  std::vector<TextDraw> draws;
  std::vector<Vector2> scalings;
};

class GameLabel : public GameAPI {
 protected:
  void SetUp() override {
    GameAPI::SetUp();
    ASSERT_TRUE(platform::gdi::SetFontConfigurationFile(std::string(TestsDir()) + "/platform/gdi/fonts.conf"));
    TAV::ProcessResourceFormats();
    Root::SystemInfo::Set_Dpi(96);
    mRenderer = OpenGL::Renderer::Func__New();
    mActive.Install(mRenderer);
    mContext = TAV::NewObject<RecordingTextContext>();
    mScene = Game::Scene::Func__New();
    mScene->m_Frozen = false;
    mScene->m_OwnerInstance = mScene;
    mLabel = Label::Func__New();
    mScene->Func__Add_Children(mLabel);
  }
  void TearDown() override {
    mLabel = {};
    mScene = {};
    mContext = {};
    mActive.Restore();
    mRenderer = {};
    Root::ResourceFormat::s_ResourceFormats.clear();
    Root::FontParameters::s_ManagedFonts.clear();
    GameAPI::TearDown();
  }

  // The label drawn once in the phase, from a fresh record.
  const std::vector<TextDraw>& Draw(Phase phase = Phase::E_Draw) {
    mContext->draws.clear();
    mContext->scalings.clear();
    mGL.calls.clear();
    mRenderer->m_CurrentPhase = phase;
    mLabel->Func_Draw(mContext);
    return mContext->draws;
  }
  float LineHeight() { return static_cast<float>(mLabel->m_Font.Get_Font()->m_LineHeight); }

  RecordingGL mGL;
  StrongPtr<OpenGL::Renderer> mRenderer;
  ActiveRenderer mActive;
  StrongPtr<RecordingTextContext> mContext;
  StrongPtr<Game::Scene> mScene;
  StrongPtr<Label> mLabel;
};

ColorHDR Bytes(int red, int green, int blue, int alpha) {
  return ColorHDR(red / 255.f, green / 255.f, blue / 255.f, alpha / 255.f);
}

// --- Members and stored form ---

TEST_F(GameLabel, ANewLabelHasItsDefaults) {
  EXPECT_EQ(mLabel->m_Text, "Label");
  EXPECT_EQ(mLabel->m_Font, Root::FontParameters());
  EXPECT_EQ(mLabel->m_TextColorTop, ColorHDR(1, 1, 1, 1));
  EXPECT_EQ(mLabel->m_TextColorBottom, ColorHDR(0.6f, 0.6f, 0.6f, 1));
  EXPECT_EQ(mLabel->m_ShadowColor, ColorHDR(0, 0, 0, 0.1f));
  EXPECT_EQ(mLabel->m_ShadowDistance, 0.1f);
  EXPECT_EQ(mLabel->m_LineSpacing, 1.f);
  EXPECT_EQ(mLabel->m_CharacterSpacing, 1.f);
  EXPECT_EQ(mLabel->m_WrapWidth, 0.f);
  EXPECT_FALSE(mLabel->m__Override_Font || mLabel->m__Override_TextColorTop || mLabel->m__Override_TextColorBottom ||
               mLabel->m__Override_ShadowColor);
  EXPECT_EQ(mLabel->GetType(false).lock(), mAPI->Find("Game.Label"));
}

// Each member changed on its own makes the label unequal to a default one
// and comes back from the binary form and a clone. The XML form keeps a
// plain member under its key, but a style member (the font and the three
// colours) only while its override flag is set: the flag is the member's
// presence there, so a style value without its flag reads back as the
// default, and so does a flag on a default value. The defaults write none
// of the keys.
TEST_F(GameLabel, EachMemberIsStoredAndComparedAndXMLKeepsStylesOnlyWhenOverridden) {
  struct Case {
    const char* key;
    void (*change)(Label&);
    bool xmlKeeps;
  };
  const Case cases[] = {
      {"Text=", [](Label& l) { l.m_Text = "Score"; }, true},
      {"ShadowDistance=", [](Label& l) { l.m_ShadowDistance = 0.25f; }, true},
      {"LineSpacing=", [](Label& l) { l.m_LineSpacing = 1.5f; }, true},
      {"CharacterSpacing=", [](Label& l) { l.m_CharacterSpacing = 2.f; }, true},
      {"WrapWidth=", [](Label& l) { l.m_WrapWidth = 120.f; }, true},
      {"Filtering=", [](Label& l) { l.m_Parameters.m_Filtering = Filtering::E_Bilinear; }, true},
      {"Family=", [](Label& l) { l.m_Font.m_Family = "DejaVu Sans", l.m__Override_Font = true; }, true},
      {"TextColorTop", [](Label& l) { l.m_TextColorTop = ColorHDR(1, 0, 0, 1), l.m__Override_TextColorTop = true; },
       true},
      {"TextColorBottom",
       [](Label& l) { l.m_TextColorBottom = ColorHDR(0, 0, 1, 1), l.m__Override_TextColorBottom = true; }, true},
      {"ShadowColor", [](Label& l) { l.m_ShadowColor = ColorHDR(0, 0, 0, 0.5f), l.m__Override_ShadowColor = true; },
       true},
      {"Family=", [](Label& l) { l.m_Font.m_Family = "DejaVu Sans"; }, false},
      {"TextColorTop", [](Label& l) { l.m_TextColorTop = ColorHDR(1, 0, 0, 1); }, false},
      {"ShadowColor", [](Label& l) { l.m__Override_ShadowColor = true; }, false},
  };
  const String defaults = WriteXMLText(Label::Func__New());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(defaults.find(c.key), String::npos) << defaults;
    const StrongPtr<Label> label = Label::Func__New();
    c.change(*label);
    EXPECT_FALSE(*label == *Label::Func__New());
    EXPECT_TRUE(*TAV::StaticCast<Label>(label->AbstractClone()) == *label);

    const String text = WriteXMLText(label);
    EXPECT_EQ(text.find(c.key) != String::npos, c.xmlKeeps) << text;
    const StrongPtr<Label> fromXML = ReadXMLText<Label>(text);
    ASSERT_TRUE(fromXML);
    EXPECT_TRUE(*fromXML == *(c.xmlKeeps ? label : Label::Func__New())) << text;

    String data;
    TAV::SerialBinaryWrite writer(&data);
    StrongPtr<TAV::Abstract> written = label;
    writer.SerializeDynamic("Object", written);
    TAV::SerialBinaryRead reader(&data);
    StrongPtr<TAV::Abstract> read;
    reader.SerializeDynamic("Object", read);
    const StrongPtr<Label> fromBinary = TAV::DynamicCast<Label>(read);
    ASSERT_TRUE(fromBinary);
    EXPECT_TRUE(*fromBinary == *label);
  }
}

// --- World matrix and measured box ---

TEST_F(GameLabel, TheWorldMatrixLeavesTheScaleOutWhichScalesTheText) {
  mLabel->Set_RawPosition(Vector3(5, 6, 7));
  mLabel->Set_RawScale(Vector3(2, 3, 4));
  const Root::Matrix4x4 unscaled = Root::Matrix4x4::Func_CreateTransformation(
      Vector3(5, 6, 7), Vector3(1, 1, 1), Root::Vector4(0, 0, 0, 1), Root::Matrix4x4());
  EXPECT_EQ(mLabel->Get_MatrixWorld(), unscaled);
  const std::vector<TextDraw>& draws = Draw();
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(mContext->scalings, std::vector<Vector2>{Vector2(2, 3)});
  for (const TextDraw& draw : draws) EXPECT_EQ(draw.world, unscaled);
  const Vector2 unit = [&] {
    mLabel->Set_RawScale(Vector3(1, 1, 1));
    return mLabel->Get_TextDimensions();
  }();
  mLabel->Set_RawScale(Vector3(2, 3, 4));
  EXPECT_FLOAT_EQ(mLabel->Get_TextDimensions().m_X, 2 * unit.m_X);
  EXPECT_FLOAT_EQ(mLabel->Get_TextDimensions().m_Y, 3 * unit.m_Y);
}

TEST_F(GameLabel, TheBoxIsTheTextMeasuredOnceAndKeptUntilItIsZeroAgain) {
  const Vector2 measured = mLabel->Get_TextDimensions();
  ASSERT_GT(measured.m_X, 0.f);
  ASSERT_GT(measured.m_Y, 0.f);
  const Root::Box box(0, 0, 0, measured.m_X, measured.m_Y, 0);
  EXPECT_EQ(mLabel->Get_BoundingBox(), box);
  // A longer text measures wider, but the stored box stays.
  mLabel->m_Text = "A longer label";
  EXPECT_GT(mLabel->Get_TextDimensions().m_X, measured.m_X);
  EXPECT_EQ(mLabel->Get_BoundingBox(), box);
  // Back to zero: measured again.
  mLabel->Set_BoundingBox(Root::Box());
  EXPECT_EQ(mLabel->Get_BoundingBox().m_Width, mLabel->Get_TextDimensions().m_X);
  // A box stored by a script stays as it is.
  mLabel->Set_BoundingBox(Root::Box(1, 2, 3, 4, 5, 6));
  EXPECT_EQ(mLabel->Get_BoundingBox(), Root::Box(1, 2, 3, 4, 5, 6));
}

// The world box takes the measured box (at the label's own Scale) at the
// scale its ancestors pass on, no more: the text's drawn extent.
TEST_F(GameLabel, TheWorldBoxIsTheDrawnTextsExtent) {
  const float unit = mLabel->Get_TextDimensions().m_X;
  const StrongPtr<Game::Object> parent = Game::Object::Func__New();
  mScene->Func__Add_Children(parent);
  parent->m_PropagateScale = true;
  parent->Set_RawScale(Vector3(4, 4, 4));
  parent->Func__Add_Children(mLabel);
  mLabel->Set_RawScale(Vector3(0.5f, 0.5f, 1));
  mLabel->Set_BoundingBox(Root::Box());
  const Root::Box world = mLabel->Get_BoundingBoxWorld();
  EXPECT_FLOAT_EQ(mLabel->Get_BoundingBox().m_Width, 0.5f * unit);
  EXPECT_FLOAT_EQ(world.m_Width, 4 * 0.5f * unit);
  EXPECT_FLOAT_EQ(world.m_Height, 4 * mLabel->Get_BoundingBox().m_Height);
}

// --- The draw ---

// The defaults: "Label" in DejaVu 12, first the shadow of alpha 0.1
// (25.5 truncated to 25) at 0.1 line heights down and right with depth
// writing off, then the gradient from white to 0.6 grey; both areas of width
// 0 (no wrap width), the label's spacings, no shader.
TEST_F(GameLabel, TheDefaultDrawIsTheShadowThenTheGradient) {
  const std::vector<TextDraw>& draws = Draw();
  ASSERT_EQ(draws.size(), 2u);
  const float offset = 0.1f * LineHeight();
  ASSERT_GT(offset, 0.f);
  const Root::Font* font = mLabel->m_Font.Get_Font().Ptr();
  struct Expected {
    Rect area;
    ColorHDR top, bottom;
    int depthMask;
  };
  const Expected expected[] = {
      {Rect(offset, offset, 0, 0), Bytes(0, 0, 0, 25), Bytes(0, 0, 0, 25), 0},
      {Rect(0, 0, 0, 0), Bytes(255, 255, 255, 255), Bytes(153, 153, 153, 255), 1},
  };
  for (size_t i = 0; i < draws.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(draws[i].text, "Label");
    EXPECT_EQ(draws[i].area, expected[i].area);
    EXPECT_EQ(draws[i].top, expected[i].top);
    EXPECT_EQ(draws[i].bottom, expected[i].bottom);
    EXPECT_EQ(draws[i].font, font);
    EXPECT_EQ(draws[i].lineSpacing, 1.f);
    EXPECT_EQ(draws[i].characterSpacing, 1.f);
    EXPECT_FALSE(draws[i].shader);
    EXPECT_EQ(draws[i].depthMask, expected[i].depthMask);
  }
  std::vector<double> masks;
  for (const GLCall& call : mGL.Calls("glDepthMask")) masks.push_back(call.arguments.at(0));
  EXPECT_EQ(masks, (std::vector<double>{0, 1}));
  EXPECT_TRUE(mActive.window->m_HitTestResults.empty());
}

// What a draw leaves out: the shadow without alpha (and then depth writing
// untouched), in the HitTest phase (which registers the label's hit-test
// result instead) and while shadow maps are drawn; an empty text draws
// nothing and touches neither the world matrix, nor the hit test, nor the
// text scaling.
TEST_F(GameLabel, NoShadowWithoutAlphaOrOutsideTheDrawPhaseAndNothingForAnEmptyText) {
  struct Case {
    const char* name;
    Phase phase;
    float shadowAlpha;
    String text;
    size_t draws;
    size_t hitTests;
  };
  const Case cases[] = {
      {"shadow alpha 0", Phase::E_Draw, 0.f, "Label", 1, 0},
      {"hit test", Phase::E_HitTest, 0.1f, "Label", 1, 1},
      {"shadow map", Phase::E_ShadowMap, 0.1f, "Label", 1, 0},
      {"empty text", Phase::E_Draw, 0.1f, "", 0, 0},
      {"empty text hit-tested", Phase::E_HitTest, 0.1f, "", 0, 0},
  };
  const Root::Matrix4x4 elsewhere = Root::Matrix4x4::Func_CreateTransformation(
      Vector3(9, 9, 9), Vector3(1, 1, 1), Root::Vector4(0, 0, 0, 1), Root::Matrix4x4());
  mLabel->Set_RawPosition(Vector3(1, 2, 3));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mActive.window->m_HitTestResults.clear();
    mRenderer->Set_MatrixWorld(elsewhere);
    mLabel->m_ShadowColor.m_Alpha = c.shadowAlpha;
    mLabel->m_Text = c.text;
    const std::vector<TextDraw>& draws = Draw(c.phase);
    ASSERT_EQ(draws.size(), c.draws);
    EXPECT_EQ(mActive.window->m_HitTestResults.size(), c.hitTests);
    if (c.draws == 0) {
      EXPECT_EQ(mRenderer->Get_MatrixWorld(), elsewhere);
      EXPECT_TRUE(mContext->scalings.empty());
      EXPECT_TRUE(mGL.calls.empty());
      continue;
    }
    EXPECT_EQ(draws[0].area, Rect(0, 0, 0, 0)) << "the main pass";
    EXPECT_EQ(draws[0].top, Bytes(255, 255, 255, 255));
    EXPECT_TRUE(mGL.Calls("glDepthMask").empty());
  }
}

// Each colour reaches the text drawing through bytes: times 255, held
// within 0..255, truncated (0.5 gives 127), then divided by 255.
TEST_F(GameLabel, ColoursAreDrawnInByteStepsWithinZeroAndOne) {
  mLabel->m_TextColorTop = ColorHDR(1.5f, -0.2f, 0.5f, 1.f);
  mLabel->m_TextColorBottom = ColorHDR(0.999f, 2.f, 1.f / 255.f, 0.f);
  mLabel->m_ShadowColor = ColorHDR(0.2f, 0.4f, -1.f, 0.7f);
  const std::vector<TextDraw>& draws = Draw();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].top, Bytes(51, 102, 0, 178));
  EXPECT_EQ(draws[0].bottom, Bytes(51, 102, 0, 178));
  EXPECT_EQ(draws[1].top, ColorHDR(1, 0, 127 / 255.f, 1));
  EXPECT_EQ(draws[1].bottom, Bytes(254, 255, 1, 0));
  EXPECT_EQ(Label::Quantised(ColorHDR(0.5f, 0.5f, 0.5f, 0.5f)), Bytes(127, 127, 127, 127));
}

// The wrap width is the width of both areas, the spacings go to the text
// drawing as they are, and the shadow's offset follows its distance.
TEST_F(GameLabel, WrapWidthSpacingsAndShadowDistanceReachTheTextDrawing) {
  mLabel->m_WrapWidth = 120.f;
  mLabel->m_LineSpacing = 1.5f;
  mLabel->m_CharacterSpacing = 2.f;
  mLabel->m_ShadowDistance = -0.5f;
  const std::vector<TextDraw>& draws = Draw();
  ASSERT_EQ(draws.size(), 2u);
  const float offset = -0.5f * LineHeight();
  EXPECT_EQ(draws[0].area, Rect(offset, offset, 120, 0));
  EXPECT_EQ(draws[1].area, Rect(0, 0, 120, 0));
  for (const TextDraw& draw : draws) {
    EXPECT_EQ(draw.lineSpacing, 1.5f);
    EXPECT_EQ(draw.characterSpacing, 2.f);
  }
}

// The state switches around the text passes, in order with them: depth
// writing off around the shadow, and what the parameters' DrawPre and
// DrawPost change around each pass (the depth test for parameters without
// Depth, enabled again after each pass whether or not the renderer tested
// depth before; culling by Siding), with lighting off during each pass for
// parameters without Lit. Afterwards the renderer's world matrix is the
// label's.
TEST_F(GameLabel, EachPassDrawsInTheParametersStateAndTheStateComesBack) {
  const std::string text = "text";
  const std::string depthOff = "glDisable DEPTH_TEST", depthOn = "glEnable DEPTH_TEST";
  const std::string cullOff = "glDisable CULL_FACE", cullOn = "glEnable CULL_FACE";
  const std::string front = "glCullFace FRONT", back = "glCullFace BACK";
  const std::string maskOff = "glDepthMask 0", maskOn = "glDepthMask 1";
  const int defaults = int(Drawing::E_Tinted) | int(Drawing::E_Lit) | int(Drawing::E_Depth);
  struct Case {
    const char* name;
    int drawing;
    Siding siding;
    bool rendererDepth;
    std::vector<std::string> sequence;
    bool unlit;
  };
  const Case cases[] = {
      {"defaults", defaults, Siding::E_Outside, true, {maskOff, text, maskOn, text}, false},
      {"no Depth, depth tested",
       defaults & ~int(Drawing::E_Depth),
       Siding::E_Outside,
       true,
       {maskOff, depthOff, text, depthOn, maskOn, depthOff, text, depthOn},
       false},
      // The first pass's DrawPost turns depth testing on, which the
      // second pass's DrawPre then finds on.
      {"no Depth, depth not tested",
       defaults & ~int(Drawing::E_Depth),
       Siding::E_Outside,
       false,
       {maskOff, text, depthOn, maskOn, depthOff, text, depthOn},
       false},
      {"both sides", defaults, Siding::E_Both, true, {maskOff, cullOff, text, cullOn, maskOn, cullOff, text, cullOn},
       false},
      {"inside", defaults, Siding::E_Inside, true, {maskOff, front, text, back, maskOn, front, text, back}, false},
      {"unlit", defaults & ~int(Drawing::E_Lit), Siding::E_Outside, true, {maskOff, text, maskOn, text}, true},
  };
  mLabel->Set_RawPosition(Vector3(4, 5, 6));
  mLabel->Set_RawScale(Vector3(2, 2, 2));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mLabel->m_Parameters.m_Drawing = static_cast<Drawing>(c.drawing);
    mLabel->m_Parameters.m_Siding = c.siding;
    mRenderer->m_CurrentDepth = c.rendererDepth;
    mRenderer->Set_MatrixWorld(Root::Matrix4x4());
    const std::vector<TextDraw>& draws = Draw();
    ASSERT_EQ(draws.size(), 2u);
    std::vector<std::string> sequence;
    size_t next = 0;
    for (size_t i = 0; i <= mGL.calls.size(); ++i) {
      for (; next < draws.size() && draws[next].glCalls == i; ++next) sequence.push_back(text);
      if (i == mGL.calls.size()) break;
      const GLCall& call = mGL.calls[i];
      const unsigned argument = call.arguments.empty() ? 0 : unsigned(call.arguments[0]);
      const char* named = argument == gl::DEPTH_TEST ? "DEPTH_TEST"
                          : argument == gl::CULL_FACE ? "CULL_FACE"
                          : argument == gl::FRONT     ? "FRONT"
                          : argument == gl::BACK      ? "BACK"
                                                      : nullptr;
      if (call.name == "glDepthMask") sequence.push_back(call.name + " " + std::to_string(argument));
      if ((call.name == "glEnable" || call.name == "glDisable" || call.name == "glCullFace") && named)
        sequence.push_back(call.name + " " + named);
    }
    EXPECT_EQ(sequence, c.sequence);
    for (const TextDraw& draw : draws) {
      EXPECT_EQ(draw.world, mLabel->Get_MatrixWorld());
      if (c.unlit) {
        EXPECT_EQ(draw.noLight, Root::Variant(true));
      }
    }
    EXPECT_EQ(mRenderer->Get_MatrixWorld(), mLabel->Get_MatrixWorld());
  }
}

// The parameters' filtering reaches every page of the font's glyph atlas;
// an empty text filters nothing.
TEST_F(GameLabel, TheGlyphPagesTakeTheParametersFiltering) {
  const auto pages = [&] {
    const Game::TextFormats formats = Game::ResolveTextFormats(mLabel->m_Font.Get_Font());
    return formats.atlas ? formats.atlas->m_Canvases : TAV::Array<StrongPtr<Root::Image>>();
  };
  const auto textures = [&] {
    std::vector<StrongPtr<OpenGL::RFTexture>> found;
    for (const StrongPtr<Root::Image>& page : pages())
      if (const auto texture = TAV::DynamicCast<OpenGL::RFTexture>(page->Get_RFTexture().lock())) found.push_back(texture);
    return found;
  };
  using Filter = OpenGL::Enum_TexParameterFilter;
  Draw();
  ASSERT_FALSE(pages().empty());
  // No GL here: each page gets a texture form of its own.
  for (const StrongPtr<Root::Image>& page : pages()) {
    const StrongPtr<OpenGL::RFTexture> texture = OpenGL::RFTexture::Func__New();
    texture->m_Status = Root::Enum_ResourceFormatStatus::E_Success;
    page->Func__Add_Formats(texture);
  }
  ASSERT_EQ(textures().size(), pages().size());
  for (const auto& texture : textures()) {
    texture->m_FilteringMin = Filter::E_LINEAR_MIPMAP_LINEAR;
    texture->m_FilteringMag = Filter::E_LINEAR;
  }
  mLabel->m_Text = "";
  mLabel->m_Parameters.m_Filtering = Filtering::E_Block;
  Draw();
  for (const auto& texture : textures()) EXPECT_EQ(texture->m_FilteringMin, Filter::E_LINEAR_MIPMAP_LINEAR);
  mLabel->m_Text = "Label";
  Draw();
  for (const auto& texture : textures()) {
    EXPECT_EQ(texture->m_FilteringMin, Filter::E_NEAREST);
    EXPECT_EQ(texture->m_FilteringMag, Filter::E_NEAREST);
  }
}

// A wrap width a script set beyond the integers measures as the widest
// limit (not a number as none), never an undefined conversion.
TEST_F(GameLabel, AnyWrapWidthMeasures) {
  const Vector2 unwrapped = mLabel->Get_TextDimensions();
  for (float width : {1e30f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(width);
    mLabel->m_WrapWidth = width;
    EXPECT_EQ(mLabel->Get_TextDimensions(), unwrapped);
  }
}

// In a scene draw a label records itself at the projected depth of its
// position, then its children.
TEST_F(GameLabel, ALabelRecordsItselfAtItsProjectedDepth) {
  mLabel->Set_RawPosition(Vector3(1, 2, 3));
  const StrongPtr<Label> child = Label::Func__New();
  mLabel->Func__Add_Children(child);
  mScene->mRenderRecords.clear();
  mScene->Func_DrawProcess(mScene);
  ASSERT_EQ(mScene->mRenderRecords.size(), 2);
  const float depth =
      Root::Matrix4x4::Func_VectorProject(mRenderer->Get_ProjectionInfo(), Vector3(1, 2, 3)).m_Z;
  EXPECT_EQ(mScene->mRenderRecords[0].mObject, mLabel.Ptr());
  EXPECT_EQ(mScene->mRenderRecords[0].mDepthStart, depth);
  EXPECT_EQ(mScene->mRenderRecords[0].mDepthEnd, depth);
  EXPECT_EQ(mScene->mRenderRecords[1].mObject, child.Ptr());
}

}  // namespace
}  // namespace tavtest
