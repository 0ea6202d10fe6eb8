#pragma once
// A game state that the App object holds ("_GameState"), bound to a shown
// OpenGL canvas on Mesa (the GL layer off-screen) the way the start of the
// plug-in binds it: the game state in the canvas's Metadata, a game canvas
// of the canvas with one cursor, and the game's handlers as Internal
// scripts on the canvas's Draw and Resized events. The canvas draws through
// a recording render context: what the game's handler draws during the
// canvas's Draw event is recorded (the pass's own clearing before the event
// is not), then drawn for real.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "GameAPIFixture.h"
#include "base/Variant.h"
#include "engine/lua/Engine.h"
#include "model/image/Image.h"
#include "model/script/Script.h"
#include "model/system/SystemInfo.h"
#include "plugins/game/canvas/CanvasHandlers.h"
#include "plugins/game/state/GameCanvas.h"
#include "plugins/game/state/GameState.h"
#include "plugins/opengl/OpenGLFixture.h"
#include "plugins/opengl/renderer/RenderContext.h"

namespace tavtest {

inline std::string GameNumber(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}
inline std::string GameRectText(const Root::Rect& r) {
  return GameNumber(r.m_X) + "," + GameNumber(r.m_Y) + "," + GameNumber(r.m_Width) + "," + GameNumber(r.m_Height);
}
inline std::string GameColorText(const Root::Color& c) {
  return std::to_string(c.m_Red) + "," + std::to_string(c.m_Green) + "," + std::to_string(c.m_Blue) + "," +
         std::to_string(c.m_Alpha);
}

// Records the drawing operations the game's drawing uses, each as one line,
// while its canvas's Draw event runs; each is then drawn as the OpenGL
// context draws it.
class RecordingGameContext : public OpenGL::RenderContext {
 public:
  void Func_Clear(const Root::Color& color) override {
    const Depth depth(mDepth);
    Note("clear " + GameColorText(color));
    OpenGL::RenderContext::Func_Clear(color);
  }
  void Func_DrawFilledRectangle(const Root::Rect& rect, const Root::Color& color) override {
    const Depth depth(mDepth);
    Note("fill " + GameRectText(rect) + " " + GameColorText(color));
    OpenGL::RenderContext::Func_DrawFilledRectangle(rect, color);
  }
  void Func_DrawText(const String& text, const Root::Rect& rect, const Root::Color& color,
                     const Root::Color& background, const TAV::StrongPtr<Root::Font>& font) override {
    const Depth depth(mDepth);
    Note("text '" + text + "' " + GameRectText(rect) + " " + GameColorText(color) + " " + GameColorText(background) +
         (font ? " font " + font->m_Parameters.m_Family + " " + std::to_string(font->m_Parameters.m_Size) : ""));
    OpenGL::RenderContext::Func_DrawText(text, rect, color, background, font);
  }
  void Func_DrawImage(const TAV::StrongPtr<Root::Image>& image, const Root::Rect& destination,
                      const Root::Color& tint, const Root::Rect& source) override {
    const Depth depth(mDepth);
    Note(std::string("image ") + (image ? "set" : "none") + " " + GameRectText(destination) + " " +
         GameColorText(tint) + " " + GameRectText(source));
    if (mDepth == 1) images.push_back(image);
    OpenGL::RenderContext::Func_DrawImage(image, destination, tint, source);
  }
  void Set_TextScaling(const Root::Vector2& scaling) override {
    const Depth depth(mDepth);
    Note("text scaling " + GameNumber(scaling.m_X) + "," + GameNumber(scaling.m_Y));
    OpenGL::RenderContext::Set_TextScaling(scaling);
  }
  // The last measured size of each text, as the handler saw it.
  Root::Vector2 Func_GetTextDimensions(const String& text, const TAV::StrongPtr<Root::Font>& font,
                                       int width) override {
    const Root::Vector2 size = OpenGL::RenderContext::Func_GetTextDimensions(text, font, width);
    if (CanDrawNow()) measured[text] = size;
    return size;
  }

  std::vector<std::string> calls;
  std::vector<TAV::StrongPtr<Root::Image>> images;
  std::map<std::string, Root::Vector2> measured;

 private:
  // Only the handler's own calls: the OpenGL context draws some operations
  // through others (a filled rectangle as an image).
  void Note(const std::string& call) {
    if (CanDrawNow() && mDepth == 1) calls.push_back(call);
  }
  struct Depth {
    explicit Depth(int& depth) : mDepth(++depth) {}
    ~Depth() { --mDepth; }
    int& mDepth;
  };
  int mDepth = 0;
};

class GameCanvasBinding : public OpenGLCanvasesOver<GameAPI> {
 protected:
  void SetUp() override {
    OpenGLCanvasesOver<GameAPI>::SetUp();
    TAV::gEngine = new TAV::Engine();
    OpenGL::Func_PluginInit();
    mState = Game::GameState::Func__New();
    TAV::gEngine->mScopes["App"].mValues["_GameState"] = Root::Variant(TAV::StrongPtr<TAV::Abstract>(mState));
    Root::SystemInfo::Set_LoadingProgress(0.f);
    Root::SystemInfo::Set_LoadingText("Loading");
  }
  void TearDown() override {
    mGameCanvas = {};
    if (mCanvas) mCanvas->m_Metadata = {};
    mCanvas = {};
    mContext = {};
    mState = {};
    Root::SystemInfo::s_AppProject = {};
    Root::SystemInfo::Set_LoadingProgress(0.f);
    Root::SystemInfo::Set_LoadingText("");
    OpenGLCanvasesOver<GameAPI>::TearDown();
  }

  // A shown canvas of that size bound to the game state.
  void Bind(const Root::Vector2& size) {
    mContext = TAV::NewObject<RecordingGameContext>();
    mCanvas = ShowCanvases({size}, [this](GUI::Canvas& canvas) {
                canvas.m_RenderContext = mContext;
                canvas.m_Metadata = mState;
                canvas.evt_Draw = Root::Script::NewScript(Root::Enum_ScriptLanguage::E_Internal, &Game::CanvasDraw, "");
                canvas.evt_Resized =
                    Root::Script::NewScript(Root::Enum_ScriptLanguage::E_Internal, &Game::CanvasResize, "");
              }).front();
    mGameCanvas = Game::GameCanvas::Func__New();
    mGameCanvas->m_Canvas = mCanvas;
    mGameCanvas->m_Cursors.push_back(Game::GameCursor::Func__New());
    mState->m_Canvases.push_back(mGameCanvas);
  }
  // One pass of the canvas in that phase; what the game drew in it.
  std::vector<std::string> Pass(OpenGL::Renderer::Enum_RenderPhase phase = OpenGL::Renderer::Enum_RenderPhase::E_Draw) {
    mContext->calls.clear();
    const TAV::StrongPtr<OpenGL::Renderer> renderer = ActiveRenderer();
    renderer->Set_CurrentRenderWindow(WindowOf(mCanvas));
    renderer->Func_Render(mCanvas, phase);
    return mContext->calls;
  }

  TAV::StrongPtr<Game::GameState> mState;
  TAV::StrongPtr<RecordingGameContext> mContext;
  TAV::StrongPtr<GUI::Canvas> mCanvas;
  TAV::StrongPtr<Game::GameCanvas> mGameCanvas;
};

}  // namespace tavtest
