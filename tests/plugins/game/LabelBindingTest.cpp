// The label's and the speaker's script faces driven from Lua on the live
// script host: a new label's values, its borrowed and copied structures, the
// members of the object they name again, and draw calls given nothing to
// draw with.
#include <gtest/gtest.h>

#include <string>

#include "GameLuaHost.h"
#include "base/Log.h"
#include "kit/LogCapture.h"
#include "plugins/game/label/Label.h"
#include "plugins/game/scene/Scene.h"

namespace tavtest {
namespace label_binding {

class GameLabelLua : public GameLuaHost {
 protected:
  void SetUp() override {
    GameLuaHost::SetUp();
    mLabel = Game::Label::Func__New();
    SetGlobal("l", mLabel, mLabel->GetType().lock());
  }
  TAV::StrongPtr<Game::Label> mLabel;
};

TEST_F(GameLabelLua, ANewLabelReadsItsDefaults) {
  ExpectLua({
      {"assert(l.Text == 'Label' and l.LineSpacing == 1 and l.CharacterSpacing == 1 and l.WrapWidth == 0)", ""},
      // The single-precision value nearest 0.1, not 0.1 itself.
      {"assert(l.ShadowDistance ~= 0.1 and string.format('%.17g', l.ShadowDistance) == '0.10000000149011612')", ""},
      {"local c = l.ShadowColor assert(c.Red == 0 and c.Green == 0 and c.Blue == 0 and math.abs(c.Alpha - 0.1) < 1e-7)",
       ""},
      {"local c = l.TextColorBottom assert(math.abs(c.Red - 0.6) < 1e-7 and c.Alpha == 1)", ""},
      {"local c = Game.Label._New() assert(c.Text == 'Label' and not rawequal(c, l))", ""},
  });
}

TEST_F(GameLabelLua, TextDimensionsIsReadOnlyAndANewCopyAtEveryRead) {
  ExpectLua({
      {"local a = l.TextDimensions local b = l.TextDimensions assert(not rawequal(a, b)) "
       "assert(a.X == b.X and a.Y == b.Y) local x = a.X a.X = x + 10 assert(b.X == x and l.TextDimensions.X == x)",
       ""},
      {"assert(l._Set_TextDimensions == nil and l._Get_TextDimensions ~= nil)", ""},
  });
}

TEST_F(GameLabelLua, StructuresAreBorrowedOnReadAndCopiedOnWrite) {
  ExpectLua({
      {"l.ShadowColor.Alpha = 0.5", ""},
      {"local c = Root.ColorHDR._New2(0.25, 0.5, 0.75, 1) l.ShadowColor = c c.Red = 1 "
       "assert(l.ShadowColor.Red == 0.25)",
       ""},
      {"l.TextColorTop = Root.Vector3._New2(1, 2, 3)",
       "Value of type 'Root.ColorHDR' expected; found: Class__NewCPtr__Root__Vector3"},
  });
  EXPECT_EQ(mLabel->m_ShadowColor.m_Red, 0.25f);
  EXPECT_EQ(mLabel->m_ShadowColor.m_Alpha, 1.f);
  EXPECT_EQ(mLabel->m_TextColorTop.m_Red, 1.f);
}

TEST_F(GameLabelLua, NamedAgainMembersCountAsTheObjectsDo) {
  ExpectLua({
      {"l:Tick(1, 2, 3)", ""},
      {"l:Draw()", "Function 'Game::Label::Draw' expected 1 argument(s), but 0 was provided."},
      {"l:DrawProcess()", "Function 'Game::Label::DrawProcess' expected 1 argument(s), but 0 was provided."},
      {"Game.Speaker._New():Draw()", "Function 'Game::Speaker::Draw' expected 1 argument(s), but 0 was provided."},
      {"l._Set_Text(l)", "Setter function 'Game::Label::Text' expected 1 argument, but 0 was provided."},
      // The speaker has no accessor of its own: the object's is reached.
      {"local s = Game.Speaker._New() s._Set_BoundingBox(s)",
       "Setter function 'Game::Object::BoundingBox' expected 1 argument, but 0 was provided."},
  });
}

// A script's value that holds nothing (an object's scene before it has
// one, an empty context) reaches the natives as an empty pointer: they draw
// nothing and say so.
TEST_F(GameLabelLua, DrawsGivenNothingToDrawWithDoNothingAndLogAnError) {
  SetGlobal("nocontext", TAV::StrongPtr<TAV::Abstract>(), mAPI->Find("OpenGL.RenderContext"));
  EXPECT_EQ(Try("assert(type(nocontext) == 'userdata' and type(l.Scene) == 'userdata')"), "");
  const struct {
    const char* code;
    const char* message;
  } cases[] = {
      {"l:Draw(nocontext)", "Game::Label::Draw: no render context."},
      {"l:DrawProcess(l.Scene)", "Game::Label::DrawProcess: no scene."},
      {"Game.Speaker._New():Draw(nocontext)", "Game::Speaker::Draw: no render context."},
      {"local s = Game.Speaker._New() s:DrawProcess(s.Scene)", "Game::Speaker::DrawProcess: no scene."},
  };
  for (const auto& c : cases) {
    LogCapture log;
    EXPECT_EQ(Try(c.code), "") << c.code;
    EXPECT_TRUE(log.Has(TAV::Level::Error, c.message)) << c.code;
  }
  // The label did nothing toward a draw: its box was not measured.
  EXPECT_EQ(mLabel->m_BoundingBox, Root::Box());
}

TEST_F(GameLabelLua, ASpeakerDrawsAndTicksAsAnObject) {
  const TAV::StrongPtr<Game::Scene> scene = Game::Scene::Func__New();
  SetGlobal("scene", scene, scene->GetType().lock());
  // The object's passes walk the children.
  ExpectLua({
      {"local s = Game.Speaker._New() s:_Add_Children(l) s:Tick(5) s:DrawProcess(scene)",
       ""},
      {"local s = Game.Speaker._New() s.BoundingBox.Width = 2 assert(s.BoundingBox.Width == 2) "
       "s.BoundingBox = Root.Box._New2(1, 2, 3, 4, 5, 6) assert(s.BoundingBox.X == 1 and s.BoundingBox.Depth == 6)",
       ""},
  });
}

}  // namespace label_binding
}  // namespace tavtest
