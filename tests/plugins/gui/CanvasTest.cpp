// GUI.Canvas on real toolkit canvases on the headless window system: what a
// new canvas stores, which of its two draw events a paint raises (frozen,
// cancelled, for every renderer value, one outside the enumeration
// included), the render context it makes, keeps, clones and lets go, the
// "Area" at 144 DPI, a Draw script that destroys its canvas and keeps the
// context, and a drawn canvas against golden images at 96 and 144 DPI.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "EventFixture.h"
#include "kit/LogCapture.h"
#include "base/serial/SerialXML.h"
#include "model/system/SystemInfo.h"
#include "model/value/Rect.h"
#include "platform/kit/Golden.h"
#include "plugins/gui/controls/Canvas.h"
#include "plugins/gui/render/RenderContext.h"
#include "toolkit/Widget.h"

namespace tavtest {
namespace {

using CanvasPtr = TAV::StrongPtr<GUI::Canvas>;
using Renderer = GUI::Canvas::Enum_CanvasRenderer;
using GUI::RenderContext;

// One run of a draw handler: which event, whether its context could draw,
// and its two arguments.
struct DrawRun {
  std::string event;
  bool painting = false;
  TAV::StrongPtr<RenderContext> context;
  Root::Rect area;
};

class Canvases : public GUIEvents {
 protected:
  void TearDown() override {
    Root::SystemInfo::Set_CancelEvent(false);
    Root::SystemInfo::Set_Dpi(96);
    Draws().clear();
    OnDraw() = nullptr;
    GUIEvents::TearDown();
  }
  static std::vector<DrawRun>& Draws() {
    static std::vector<DrawRun> runs;
    return runs;
  }
  static std::function<void()>& OnDraw() {
    static std::function<void()> step;
    return step;
  }
  static void Note(const char* event, const TAV::Array<Root::Variant>& arguments) {
    DrawRun run;
    run.event = event;
    if (arguments.size() == 2) {
      run.context = TAV::DynamicCast<RenderContext>(arguments[0].Get_Pointer());
      run.painting = run.context && run.context->GetPainter();
      if (auto* area = static_cast<const Root::Rect*>(arguments[1].Get_VoidPointer())) run.area = *area;
    }
    Draws().push_back(run);
    if (OnDraw()) OnDraw()();
  }
  static void NoteDraw(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>,
                       const TAV::Array<Root::Variant>& arguments) {
    Note("Draw", arguments);
  }
  static void NoteEditorDraw(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>,
                             const TAV::Array<Root::Variant>& arguments) {
    Note("EditorDraw", arguments);
  }
  // A live 100 × 60 canvas, set up by `prepare` before it gets its widget.
  // The paints its showing brought are forgotten.
  CanvasPtr Child(const std::function<void(GUI::Canvas&)>& prepare = {}) {
    CanvasPtr canvas = PlaceChild<GUI::Canvas>(prepare, {10, 10, 100, 60});
    Draws().clear();
    return canvas;
  }
  // One paint of the canvas's update rectangle (pixels) through its
  // listener; whether the paint was marked handled.
  static bool Paint(GUI::Canvas& canvas, gui_rect area = {0, 0, 100, 60}) {
    gui_paint_event event(canvas.GetWidget(), area);
    GUI::gCanvasListener.on_paint(event, reinterpret_cast<std::intptr_t>(&canvas.mWeakThis));
    event.finish();
    return event.is_handled();
  }
};

TEST_F(Canvases, ANewCanvasStoresNothingOfItsOwn) {
  CanvasPtr canvas = GUI::Canvas::Func__New();
  EXPECT_EQ(canvas->m_FramerateMaximum, 120.f);
  EXPECT_EQ(canvas->m_FramerateMaximumInactive, 6.f);
  EXPECT_EQ(canvas->m_Clearing, GUI::Enum_CanvasClearing::E_ColorDepth);
  EXPECT_EQ(canvas->m_Renderer, Renderer::E_System);
  EXPECT_FALSE(canvas->m_RenderContext);
  TAV::SerialXMLWrite xml;
  TAV::StrongPtr<TAV::Abstract> object = canvas;
  xml.SerializeDynamic("Object", object);
  for (const char* name : {"Framerate", "Clearing", "VREnabled", "DrawInterval", "Renderer", "Event_Draw"})
    EXPECT_EQ(xml.GetText().find(name), String::npos) << name << ": " << xml.GetText();
}

// EditorDraw wins over Draw whatever the frozen state; Draw runs only
// unfrozen; every renderer value draws through the GDI context (while no
// OpenGL plug-in is registered), a raw 7 included.
TEST_F(Canvases, APaintRaisesEditorDrawOrDrawWithTheContextDrawing) {
  const struct {
    bool draw, editor, frozen;
    int renderer;
    const char* expected;
  } cases[] = {
      {true, true, false, 0, "EditorDraw"}, {true, true, true, 0, "EditorDraw"}, {true, false, false, 0, "Draw"},
      {true, false, true, 0, ""},           {false, true, true, 0, "EditorDraw"}, {false, false, false, 0, ""},
      {true, false, false, 1, "Draw"},      {true, false, false, 2, "Draw"},      {true, false, false, 3, "Draw"},
      {true, false, false, 7, "Draw"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.draw << c.editor << c.frozen << " renderer " << c.renderer);
    Draws().clear();
    CanvasPtr canvas = Child([&](GUI::Canvas& k) {
      if (c.draw) k.evt_Draw = Internal(&NoteDraw);
      if (c.editor) k.m_EditorDraw = Internal(&NoteEditorDraw);
      k.m_Renderer = static_cast<Renderer>(c.renderer);
    });
    ASSERT_TRUE(canvas->m_RenderContext);
    EXPECT_EQ(canvas->m_RenderContext->Get_Parent().lock(), canvas);
    canvas->m_Frozen = c.frozen;
    EXPECT_FALSE(Paint(*canvas));
    if (*c.expected) {
      ASSERT_EQ(Draws().size(), 1u);
      EXPECT_EQ(Draws()[0].event, c.expected);
      EXPECT_EQ(Draws()[0].context, canvas->m_RenderContext);
      EXPECT_TRUE(Draws()[0].painting);
    } else {
      EXPECT_TRUE(Draws().empty());
    }
    EXPECT_EQ(static_cast<int>(canvas->m_Renderer), c.renderer);
    EXPECT_FALSE(canvas->m_RenderContext->GetPainter());
    canvas->m_Frozen = false;
    canvas->Func_Destroy();
  }
}

TEST_F(Canvases, ACancellingDrawMarksThePaintAndItsLinkedScriptDoesNotRun) {
  TAV::StrongPtr<Root::Script> linked = Internal(&NoteEditorDraw);
  CanvasPtr canvas = Child([&](GUI::Canvas& k) {
    k.evt_Draw = Internal(&NoteDraw);
    k.evt_Draw->m_LinkedScript = linked;
  });
  OnDraw() = [] { Root::SystemInfo::Set_CancelEvent(true); };
  EXPECT_TRUE(Paint(*canvas));
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Draws()[0].event, "Draw");
  OnDraw() = nullptr;
  Root::SystemInfo::Set_CancelEvent(false);
  Draws().clear();
  EXPECT_FALSE(Paint(*canvas));
  ASSERT_EQ(Draws().size(), 2u);
  EXPECT_EQ(Draws()[1].event, "EditorDraw");
}

TEST_F(Canvases, TheAreaIsTheUpdateRectangleInApiUnits) {
  Root::SystemInfo::Set_Dpi(144);
  CanvasPtr canvas = Child([](GUI::Canvas& k) { k.evt_Draw = Internal(&NoteDraw); });
  Paint(*canvas, {15, 30, 90, 45});
  ASSERT_EQ(Draws().size(), 1u);
  const Root::Rect area = Draws()[0].area;
  EXPECT_FLOAT_EQ(area.m_X, 10.f);
  EXPECT_FLOAT_EQ(area.m_Y, 20.f);
  EXPECT_FLOAT_EQ(area.m_Width, 60.f);
  EXPECT_FLOAT_EQ(area.m_Height, 30.f);
}

// A context a script gave stays at creation; Destroy lets the context go
// and the next Create makes one for the renderer of that time; a clone of a
// created canvas has a context of its own.
TEST_F(Canvases, TheRenderContextIsMadeKeptClonedAndLetGo) {
  TAV::StrongPtr<RenderContext> given = RenderContext::Func__New();
  CanvasPtr canvas = Child([&](GUI::Canvas& k) { k.m_RenderContext = given; });
  EXPECT_EQ(canvas->m_RenderContext, given);
  EXPECT_EQ(given->Get_Parent().lock(), canvas);
  CanvasPtr clone = canvas->Func__Clone();
  ASSERT_TRUE(clone->m_RenderContext);
  EXPECT_NE(clone->m_RenderContext, given);
  canvas->Func_Destroy();
  EXPECT_FALSE(canvas->m_RenderContext);
  canvas->m_Renderer = Renderer::E_GDIPlus;
  canvas->Func_Create();
  ASSERT_TRUE(canvas->m_RenderContext);
  EXPECT_NE(canvas->m_RenderContext, given);
  EXPECT_EQ(canvas->m_RenderContext->Get_Parent().lock(), canvas);
  clone->Func_Create();
  EXPECT_EQ(clone->m_RenderContext->Get_Parent().lock(), clone);
  clone->Func_Destroy();
  canvas->Func_Destroy();
}

// The painter is unbound when the paint ends, whatever the script did: a
// Draw script that destroys its canvas and keeps the context leaves a
// context that draws nothing and says so.
TEST_F(Canvases, AContextKeptByAScriptThatDestroyedItsCanvasDrawsNothing) {
  CanvasPtr canvas = Child([](GUI::Canvas& k) { k.evt_Draw = Internal(&NoteDraw); });
  GUI::Canvas* raw = canvas.Ptr();
  OnDraw() = [raw] { raw->Func_Destroy(); };
  Paint(*canvas);
  ASSERT_EQ(Draws().size(), 1u);
  TAV::StrongPtr<RenderContext> kept = Draws()[0].context;
  ASSERT_TRUE(kept);
  EXPECT_FALSE(canvas->m_RenderContext);
  EXPECT_FALSE(kept->GetPainter());
  GUI::Func_Tick();
  LogCapture log;
  kept->Func_DrawFilledRectangle({0, 0, 10, 10}, Root::Color(255, 0, 0, 255));
  EXPECT_EQ(log.Messages(),
            std::vector<std::string>{"Cannot perform render context functions outside of Draw event."});
}

void DrawScene(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>& arguments) {
  auto context = TAV::DynamicCast<RenderContext>(arguments[0].Get_Pointer());
  if (!context) return;
  context->Func_DrawRectangle({4, 4, 40, 24}, Root::Color(0, 0, 0, 255), Root::Color(255, 0, 0, 255));
  context->Func_DrawFilledEllipse({50, 8, 30, 20}, Root::Color(0, 0, 255, 255));
  context->Func_DrawLine({4, 40}, {90, 52}, Root::Color(0, 128, 0, 255));
}

// A Lua Draw script clears, fills, draws a line, a path and text and
// measures the text: its pixels reach the canvas and the measure is real.
TEST_F(Canvases, ALuaDrawScriptPaintsTheCanvas) {
  StartHost();
  const char* draw =
      "local r = RenderContext "
      "local function v(x, y) local p = Root.Vector2._New() p.X = x p.Y = y return p end "
      "local function c(red, green, blue) local k = Root.Color._New() k.Red = red k.Green = green k.Blue = blue "
      "k.Alpha = 255 return k end "
      "r:Clear(c(240, 240, 200)) r:DrawFilledRectangle(Root.Rect._New2(4, 4, 30, 20), c(200, 0, 0)) "
      "r:DrawLine(v(4, 40), v(90, 52), c(0, 128, 0)) "
      "r:DrawPath({v(40, 6), v(60, 26), v(80, 6), v(96, 26)}, c(0, 0, 200)) "
      "r:DrawText('Lua', Root.Rect._New2(40, 30, 56, 20), c(0, 0, 0)) "
      "local size = r:GetTextDimensions('Lua') this.Name = size.X .. ' ' .. size.Y";
  for (const int dpi : {96, 144}) {
    Root::SystemInfo::Set_Dpi(dpi);
    CanvasPtr canvas = Child([&](GUI::Canvas& k) { k.evt_Draw = Lua(draw); });
    LogCapture log;
    canvas->Func_Refresh({});
    EXPECT_TRUE(MatchesGolden("canvas_lua_draw_" + std::to_string(dpi), Shown(*canvas->GetWidget())));
    for (const Root::LogEntry& entry : log.Entries()) EXPECT_LT(entry.Level, TAV::Level::Warning) << entry.Message;
    float width = 0, height = 0;
    EXPECT_EQ(std::sscanf(canvas->m_Name.c_str(), "%f %f", &width, &height), 2) << canvas->m_Name;
    EXPECT_GT(width, 0.f);
    EXPECT_GT(height, 0.f);
    canvas->Func_Destroy();
  }
}

TEST_F(Canvases, ADrawnCanvasLooksAsBefore) {
  for (const int dpi : {96, 144}) {
    Root::SystemInfo::Set_Dpi(dpi);
    CanvasPtr canvas = Child([](GUI::Canvas& k) { k.evt_Draw = Internal(&DrawScene); });
    canvas->Func_Refresh({});
    EXPECT_TRUE(MatchesGolden("canvas_drawn_" + std::to_string(dpi), Shown(*canvas->GetWidget())));
    canvas->Func_Destroy();
  }
}

}  // namespace
}  // namespace tavtest
