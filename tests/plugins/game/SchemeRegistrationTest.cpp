// The Game classes bound to their class nodes: the 47 types in the order
// Preregister binds them, silent on the runtime's description; a missing
// class reported once with the rest still bound, a missing member stopping
// the table at its row; the URI resolvers that
// need a bound class; the callbacks each kind of class gets, among them
// the input record's construct callback and the abstract bases' answers;
// and the "Editor." names that only the Client launch mode passes over.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "kit/LogCapture.h"
#include "kit/RegistrationTableFile.h"
#include "model/api/APINode.h"
#include "model/system/SystemInfo.h"
#include "plugins/game/actor/Actor.h"
#include "plugins/game/config/Config.h"
#include "plugins/game/hologram/Hologram.h"
#include "plugins/game/keybinds/Keybinds.h"
#include "plugins/game/label/Label.h"
#include "plugins/game/light/Light.h"
#include "plugins/game/physics/Shape.h"
#include "plugins/game/registration/Registration.h"
#include "plugins/game/scene/Location.h"
#include "plugins/game/scene/View.h"
#include "plugins/game/sprite/Sprite.h"
#include "plugins/game/state/GameCanvas.h"
#include "plugins/game/state/GameState.h"
#include "plugins/game/tile/Tilepatch.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/opengl/registration/Registration.h"

namespace tavtest {
namespace {

using SchemeHandle = TAV::WeakPtr<Root::APINode>;
using Lines = std::vector<std::string>;

// The Game types in the order of their binding, with their kind: object
// classes get a new-instance callback, the three resources a URI resolver.
struct GameType {
  const char* name;
  const SchemeHandle* type;
  bool object;
  bool findsURI = false;
};
const std::vector<GameType>& SchemeGameTypes() {
  using namespace Game;
  static const std::vector<GameType> sTypes = {
      {"Game.Input", &Input::sType, false},
      {"Game.Keybind", &Keybind::sType, true},
      {"Game.KeybindsData", &KeybindsData::sType, true},
      {"Game.Keybinds", &Keybinds::sType, true, true},
      {"Game.GameCursor", &GameCursor::sType, true},
      {"Game.ConfigCanvas", &ConfigCanvas::sType, false},
      {"Game.GameCanvas", &GameCanvas::sType, true},
      {"Game.GameState", &GameState::sType, true},
      {"Game.HologramParameters", &HologramParameters::sType, false},
      {"Game.ResourceHologramParametersMetadata", &ResourceHologramParametersMetadata::sType, true},
      {"Game.Shape", &Shape::sType, false},
      {"Game.ShapeCapsule", &ShapeCapsule::sType, true},
      {"Game.ShapeBox", &ShapeBox::sType, true},
      {"Game.PhysicsShape", &PhysicsShape::sType, false},
      {"Game.Physics", &Physics::sType, false},
      {"Game.SpriteSequenceKey", &SpriteSequenceKey::sType, true},
      {"Game.SpriteSequenceKeyPosition", &SpriteSequenceKeyPosition::sType, false},
      {"Game.SpriteSequenceKeyScale", &SpriteSequenceKeyScale::sType, false},
      {"Game.SpriteSequenceKeyOrientation", &SpriteSequenceKeyOrientation::sType, false},
      {"Game.SpriteSequenceKeyColor", &SpriteSequenceKeyColor::sType, false},
      {"Game.SpriteSequenceTrack", &SpriteSequenceTrack::sType, true},
      {"Game.SpriteSequenceResult", &SpriteSequenceResult::sType, false},
      {"Game.SpriteSequence", &SpriteSequence::sType, true},
      {"Game.SpritePose", &SpritePose::sType, true},
      {"Game.SpriteTile", &SpriteTile::sType, true},
      {"Game.SpriteAnimationFrame", &SpriteAnimationFrame::sType, true},
      {"Game.SpriteAnimation", &SpriteAnimation::sType, true},
      {"Game.SpriteAsset", &SpriteAsset::sType, true},
      {"Game.SpriteData", &SpriteData::sType, true},
      {"Game.Sprite", &Sprite::sType, true, true},
      {"Game.SceneResource", &SceneResource::sType, true, true},
      {"Game.PhysicsForce", &PhysicsForce::sType, false},
      {"Game.Object", &Object::sType, true},
      {"Game.Light", &Light::sType, true},
      {"Game.Scene", &Scene::sType, true},
      {"Game.ActorLayer", &ActorLayer::sType, false},
      {"Game.ActorPose", &ActorPose::sType, false},
      {"Game.Actor", &Actor::sType, true},
      {"Game.Hologram", &Hologram::sType, true},
      {"Game.Tilepatch", &Tilepatch::sType, true},
      {"Game.Label", &Label::sType, true},
      {"Game.Speaker", &Speaker::sType, true},
      {"Game.Camera", &Camera::sType, true},
      {"Game.View", &View::sType, true},
      {"Game.Location", &Location::sType, false},
      {"Game.RenderGroup", &RenderGroup::sType, false},
      {"Game.Config", &Config::sType, true},
  };
  return sTypes;
}

// The registry of the runtime's description files with Root, GUI and
// OpenGL registered: Game's two steps are the test's.
class GameUnregistered : public UnregisteredPlugin {
 protected:
  GameUnregistered()
      : UnregisteredPlugin({{"Game", Game::Preregister, Game::Register}, Game::Registrar},
                           {{{"GUI", GUI::Preregister, GUI::Register}, GUI::Registrar},
                            {{"OpenGL", OpenGL::Preregister, OpenGL::Register}, OpenGL::Registrar}}) {}
  void TearDown() override {
    Root::SystemInfo::Set_LaunchMode(Root::Enum_SystemLaunchMode::E_Client);
    UnregisteredPlugin::TearDown();
  }
  TAV::StrongPtr<Root::APINode> Node(const char* name) {
    TAV::StrongPtr<Root::APINode> node = mAPI->Find(name);
    EXPECT_TRUE(node) << name;
    return node;
  }
  // The types whose handle holds no live node.
  static Lines Unbound() {
    Lines unbound;
    for (const GameType& t : SchemeGameTypes())
      if (t.type->expired()) unbound.push_back(t.name);
    return unbound;
  }
};
using GameUnregisteredDeathTest = GameUnregistered;

TEST_F(GameUnregistered, TheWholeDescriptionBindsThe47TypesInOrderSilentlyWithTheirCallbacks) {
  RegisterWhole();
  EXPECT_TRUE(mEntries.empty()) << mEntries.front().Message;
  Lines rows, expected;
  for (const TAV::ClassRow& row : Game::Registrar().Classes()) rows.push_back(row.name);
  for (const GameType& t : SchemeGameTypes()) expected.push_back(t.name);
  ASSERT_EQ(expected.size(), 47u);
  EXPECT_EQ(rows, expected);
  for (const GameType& t : SchemeGameTypes()) {
    SCOPED_TRACE(t.name);
    const TAV::StrongPtr<Root::APINode> node = Node(t.name);
    ASSERT_TRUE(node);
    EXPECT_EQ(t.type->lock(), node);
    EXPECT_TRUE(node->m_TypeConstruct && node->m_TypeEqual && node->m_TypeSerialize && node->m_TypeDestroy);
    EXPECT_EQ(static_cast<bool>(node->m_TypeNew), t.object);
    EXPECT_EQ(static_cast<bool>(node->m_TypeFindURI), t.findsURI);
  }
}

// Each binding of the type rows is its own: another order gives the same
// nodes and callbacks (the order decides only that of the log entries).
TEST_F(GameUnregistered, BindingInReverseOrderGivesTheSameNodesAndCallbacks) {
  RegisterWhole();
  struct Bound {
    TAV::StrongPtr<Root::APINode> node;
    TAV::TypeNewFunction make;
    TAV::TypeConstructFunction construct;
  };
  std::vector<Bound> before;
  for (const GameType& t : SchemeGameTypes()) {
    const TAV::StrongPtr<Root::APINode> node = Node(t.name);
    before.push_back({node, node->m_TypeNew, node->m_TypeConstruct});
  }
  const std::span<const TAV::ClassRow> rows = Game::Registrar().Classes();
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) row->bind(*mAPI, row->name);
  for (size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(SchemeGameTypes()[i].name);
    EXPECT_EQ(SchemeGameTypes()[i].type->lock(), before[i].node);
    EXPECT_EQ(before[i].node->m_TypeNew, before[i].make);
    EXPECT_EQ(before[i].node->m_TypeConstruct, before[i].construct);
  }
}

// Without Game.Label the label type alone stays unbound, reported once at
// Error, in every launch mode; the speaker after it is bound, and so is the
// first type of the list.
TEST_F(GameUnregistered, AMissingLabelIsReportedOnceAndTheNextTypeStillBinds) {
  RemoveNode(mAPI, "Game.Label");
  for (const char* mode : {"Client", "Server", "Process"}) {
    SCOPED_TRACE(mode);
    Root::SystemInfo::Set_LaunchMode(static_cast<Root::Enum_SystemLaunchMode>(
        TAV::ArrayIndexOf(Root::EnumNames_SystemLaunchMode, mode)));
    Game::Label::sType.reset();
    LogCapture log;
    Game::Preregister();
    EXPECT_EQ(log.Messages(), Lines{"Could not register type."});
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].Level, TAV::Level::Error);
    EXPECT_EQ(Unbound(), Lines{"Game.Label"});
    EXPECT_EQ(Game::Speaker::sType.lock(), Node("Game.Speaker"));
    EXPECT_TRUE(Node("Game.Speaker")->m_TypeNew);
  }
}

// A resource class left unbound has no node for its URI resolver: the
// registration says so and sets nothing; once bound, it takes it.
TEST_F(GameUnregistered, AURIResolverNeedsABoundClass) {
  RemoveNode(mAPI, "Game.Sprite");
  Game::Sprite::sType.reset();
  {
    LogCapture log;
    Game::Preregister();
    mAPI->RegisterURI<Game::Sprite>();
    EXPECT_EQ(log.Messages(), (Lines{"Could not register type.", "Type is not registered."}));
  }
  EXPECT_EQ(Unbound(), Lines{"Game.Sprite"});
  LogCapture log;
  mAPI->RegisterURI<Game::Keybinds>();
  EXPECT_EQ(log.Count(), 0u);
  EXPECT_TRUE(Node("Game.Keybinds")->m_TypeFindURI);
}

// "Editor." names are passed over silently in the Client launch mode only;
// the handle stays unbound either way.
TEST_F(GameUnregistered, EditorNamesArePassedOverOnlyInTheClientMode) {
  const struct {
    const char* mode;
    const char* name;
    Lines messages;
  } cases[] = {
      {"Client", "Editor.GameInput", {}},
      {"Server", "Editor.GameInput", {"Could not register type."}},
      {"Master", "Editor.GameInput", {"Could not register type."}},
      {"Client", "editor.GameInput", {"Could not register type."}},
      {"Client", "Game.Editor.Input", {"Could not register type."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.name);
    Root::SystemInfo::Set_LaunchMode(static_cast<Root::Enum_SystemLaunchMode>(
        TAV::ArrayIndexOf(Root::EnumNames_SystemLaunchMode, c.mode)));
    Game::Input::sType.reset();
    LogCapture log;
    mAPI->RegisterStruct<Game::Input>(c.name);
    EXPECT_EQ(log.Messages(), c.messages);
    EXPECT_TRUE(Game::Input::sType.expired());
  }
}

// Without the keybinds class the table stops at its first member, after
// its type was reported once.
TEST_F(GameUnregisteredDeathTest, AMissingKeybindsClassIsReportedOnceThenStopsAtItsFirstMember) {
  ExpectMissingClassStops("Game.Keybinds", "Game.Keybinds._New");
}

// Without "Game.Input.CreateInput" the rows before it are bound (the
// input's properties among them) and the table stops at its row, before
// the input's factory.
TEST_F(GameUnregisteredDeathTest, AMissingCreateInputStopsAtItsRow) {
  ExpectMissingNodeStops("Game.Input.CreateInput", "Game.Input.Valid", "Game.Input._New");
}

class GameRegistered : public GameUnregistered {
 protected:
  void SetUp() override {
    GameUnregistered::SetUp();
    RegisterWhole();
  }
};

// The input record's construct callback copies a given input into a new,
// independent one and makes the default input without a source.
TEST_F(GameRegistered, TheInputsConstructCallbackCopiesOrMakesTheDefault) {
  const TAV::StrongPtr<Root::APINode> node = Node("Game.Input");
  Game::Input source;
  source.m_KeyboardKey = Root::Enum_KeyboardKey::E_A;
  source.m_CursorAction = Game::Enum_CursorAction::E_Button2;
  source.m_Device = 2;
  source.m_Player = 3;
  source.m_Factor = -0.5f;
  auto* copy = static_cast<Game::Input*>(node->m_TypeConstruct(&source));
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, &source);
  EXPECT_TRUE(node->m_TypeEqual(copy, &source));
  copy->m_Player = 4;
  EXPECT_EQ(source.m_Player, 3);
  EXPECT_FALSE(node->m_TypeEqual(copy, &source));
  node->m_TypeDestroy(copy);

  auto* made = static_cast<Game::Input*>(node->m_TypeConstruct(nullptr));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->m_KeyboardKey, Root::Enum_KeyboardKey::E_None);
  EXPECT_EQ(made->m_CursorAction, Game::Enum_CursorAction::E_None);
  EXPECT_EQ(made->m_GamepadAction, Game::Enum_GamepadAction::E_None);
  EXPECT_EQ(made->m_Device, 0);
  EXPECT_EQ(made->m_Player, 0);
  EXPECT_EQ(made->m_Factor, 1.f);
  node->m_TypeDestroy(made);
}

// The abstract bases are never made through their nodes and are equal to
// nothing, not even themselves; their kinds are made and compared.
TEST_F(GameRegistered, TheAbstractBasesMakeNothingAndAreEqualToNothing) {
  const TAV::StrongPtr<Game::ShapeBox> box = Game::ShapeBox::Func__New();
  for (const char* name : {"Game.Physics", "Game.Shape"}) {
    SCOPED_TRACE(name);
    const TAV::StrongPtr<Root::APINode> node = Node(name);
    EXPECT_EQ(node->m_TypeConstruct(nullptr), nullptr);
    EXPECT_EQ(node->m_TypeConstruct(box.Ptr()), nullptr);
    EXPECT_FALSE(node->m_TypeEqual(box.Ptr(), box.Ptr()));
  }
  const TAV::StrongPtr<Root::APINode> boxes = Node("Game.ShapeBox");
  auto* copy = static_cast<Game::ShapeBox*>(boxes->m_TypeConstruct(box.Ptr()));
  ASSERT_TRUE(copy);
  EXPECT_TRUE(boxes->m_TypeEqual(copy, box.Ptr()));
  boxes->m_TypeDestroy(copy);
}

// The second factories as scripts call them: a layer may leave out its tint
// and attachment, which take the first form's defaults.
TEST_F(GameRegistered, ScriptsMakeRecordsThroughTheSecondFactories) {
  const struct {
    const char* code;
    const char* error;
  } cases[] = {
      {"local l = Game.ActorLayer._New2(Root.null, 2) "
       "assert(l.Tile == 2 and l.TintColor.Red == 1 and l.TintColor.Alpha == 1 and l.Attachment == -1)",
       ""},
      {"local l = Game.ActorLayer._New2(Root.null, 3, Root.ColorHDR(0, 0.5, 0, 0.5)) "
       "assert(l.Tile == 3 and l.TintColor.Green == 0.5 and l.TintColor.Red == 0 and l.Attachment == -1)",
       ""},
      {"local l = Game.ActorLayer._New2(Root.null, 3, Root.ColorHDR(0, 0, 0, 1), 7) assert(l.Attachment == 7)", ""},
      {"Game.ActorLayer._New2(Root.null)",
       "Function 'Game::ActorLayer::_New2' expected 2 to 4 arguments, but 1 was provided."},
      {"local p = Game.ActorPose._New2('Walk', 2, 0.5, 3, 4, 1) "
       "assert(p.Name == 'Walk' and p.Speed == 2 and p.Time == 0.5 and p.Limit == 3 and p.EndTime == 4 "
       "and p.Duration == 1 and p.Counter == 0)",
       ""},
      {"local s = Game.Scene() local l = Game.Location._New2(s, Root.Vector3(1, 2, 3)) "
       "assert(l.Scene == s and l.Position.Z == 3)",
       ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Try(c.code), c.error) << c.code;
}

// The seven classes with a copy step of their own describe it as their
// first member, "_Copy", held and flagged like every member node and bound
// to nothing (a copy is made natively, never called).
TEST_F(GameRegistered, TheClassesWithTheirOwnCopyStepDescribeItFirst) {
  for (const char* name : {"Game.Object", "Game.Scene", "Game.KeybindsData", "Game.SpritePose", "Game.SpriteSequence",
                           "Game.SpriteTile", "Game.SpriteData"}) {
    SCOPED_TRACE(name);
    const TAV::StrongPtr<Root::APINode> type = Node(name);
    ASSERT_TRUE(type && !type->m_Children.empty());
    const TAV::StrongPtr<Root::APINode> copy = type->m_Children[0];
    EXPECT_EQ(copy->m_Name, "_Copy");
    EXPECT_EQ(copy, Node((std::string(name) + "._Copy").c_str()));
    EXPECT_TRUE(copy->Has(Root::Enum_APINodeGeneratedFlags::E_registered));
    EXPECT_FALSE(copy->m_ScripterCaller || copy->m_ScripterFunction || copy->m_ScripterSetter);
    EXPECT_EQ(Game::Registrar().HeldHandle(std::string(name) + "._Copy"), copy);
  }
}

}  // namespace
}  // namespace tavtest
