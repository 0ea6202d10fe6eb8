// What the Game bindings cost a script beside Root's, headless: from
// Lua, a Game object's Position.X (its getter, the stored vector lent with
// the object kept alive, then the field) beside a Root script node's
// Position.X (a stored Root structure lent the same way; no Root object
// class stores a Root.Vector3), each a script's own loop of 1,000,000
// reads; and a scene's GetAllChildren() on 10,000 children beside 100,
// per child (the array result is a new table of object values); a
// keybind's GetValue(0) beside Root's Text.Length of a one-letter text,
// each called as a script writes it in a loop of 1,000,000 calls; a sprite
// track's GetKeyframe(key, t) on a track of 4 position keys in a whole chain
// (sequence, pose, tile, sprite data; t between two keys) beside reading the
// four fields of a borrowed Root.Vector4, each 1,000,000 times; from Lua,
// obj.Position = v on a Dynamic object of a scene with a physics back-end
// (one that only counts what it is told, so that the back-end's call itself
// is what the Game side adds) beside node.Position = w on a Root script
// node (its stored Root.Vector2: no Root object class stores a
// Root.Vector3), each a script's own loop of 1,000,000 assignments; and
// scene:_Add_Children(o) of 10,000 new objects beside 100, per child, each
// run on a new scene with new objects (made and dropped outside the
// measure). Prints "Game bindings, borrowed field read vs Root's: N.Nx"
// (goal: at most 1.2x), "Game bindings, array result per element 10,000
// vs 100: N.Nx" (goal: at most 1.3x), "Game bindings, keybind value vs
// Root method call: N.Nx" (goal: at most 1.3x), "Game bindings, GetKeyframe
// vs four field reads: N.Nx" (goal: at most 3x), "Game bindings, object
// position set vs Root field set: N.Nx" (goal: at most 2x) and "Game
// bindings, children added per child 10,000 vs 100: N.Nx" (goal: at most
// 1.5x).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "BenchLua.h"
#include "BenchOpenGL.h"
#include "BenchTimes.h"
#include "engine/lua/Engine.h"
#include "engine/lua/NativeCallGuard.h"
#include "engine/lua/ScripterLua.h"
#include "model/script/ScriptNode.h"
#include "plugins/game/keybinds/Keybind.h"
#include "plugins/game/object/Object.h"
#include "plugins/game/physics/Physics.h"
#include "plugins/game/registration/Registration.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/game/sprite/Sprite.h"

namespace {

using tavbench::Measure;
using tavbench::MeasureEach;
using Vector3 = Root::Vector3;
using ObjectPtr = TAV::StrongPtr<Game::Object>;

// A physics back-end that answers at once and counts the positions it is
// told (a recording one would measure its own lines).
class CountingPhysics : public TAV::ApiObject<CountingPhysics, Game::Physics> {
 public:
  int64_t mPositions = 0;
  void Func_SetPosition(const ObjectPtr&, const Vector3&) override { ++mPositions; }
  void Func_RegisterObject(const ObjectPtr&) override {}
  void Func_UnregisterObject(const ObjectPtr&) override {}
  void Func_UnregisterBody(Game::PhysicsBody) override {}
  void Func_Step() override {}
  bool Func_IsLocked() override { return false; }
  void Func_SetGravity(const Vector3&) override {}
  Vector3 Func_GetGravity() override { return {}; }
  Vector3 Func_GetPosition(const ObjectPtr& object) override { return object->m_Position; }
  void Func_SetScale(const ObjectPtr&, const Vector3&) override {}
  Vector3 Func_GetScale(const ObjectPtr& object) override { return object->m_Scale; }
  void Func_SetOrientation(const ObjectPtr&, const Root::Vector4&) override {}
  Root::Vector4 Func_GetOrientation(const ObjectPtr& object) override { return object->m_Orientation; }
  void Func_SetVelocity(const ObjectPtr&, const Vector3&) override {}
  Vector3 Func_GetVelocity(const ObjectPtr& object) override { return object->m_Velocity; }
  void Func_SetPhysicsType(const ObjectPtr&, int32_t) override {}
  void Func_SetPhysicsProperty(int32_t, const ObjectPtr&) override {}
};

constexpr int kReads = 1000000;
constexpr int kFewChildren = 100;
constexpr int kManyChildren = 10000;

// The registry of Root, GUI, OpenGL and Game with their registrations, a
// script host with the API in its Lua state, the objects as globals and the
// loops compiled once.
struct Reads : tavbench::LuaChunks {
  Reads() {
    tavbench::StartOpenGL(TAV_API_DIR "/Game.xml", {"Game", ::Game::Preregister, ::Game::Register});
    TAV::gEngine = new TAV::Engine();
    auto* scripter = static_cast<TAV::ScripterLua*>(TAV::gEngine->GetScripter(3));
    scripter->RegisterType(TAV::gAPI->GetRootNode());
    lua = scripter->mLuaState;
    TAV::gSuppressNativeCalls = false;
    object = Game::Object::Func__New();
    object->m_PhysicsType = Game::Enum_PhysicsType::E_Disabled;
    object->Set_Position(Root::Vector3(2.f, 5.f, 1.f));
    node = Root::ScriptNode::Func__New();
    node->m_Position = {2.f, 5.f};
    Global("object", object, "Game.Object");
    Global("node", node, "Root.ScriptNode");
    gamePosition = Loop("object.Position.X", kReads);
    rootPosition = Loop("node.Position.X", kReads);
    few = SceneOf(kFewChildren);
    many = SceneOf(kManyChildren);
    Global("few", few, "Game.Scene");
    Global("many", many, "Game.Scene");
    fewChildren = Chunk("return function() return #few:GetAllChildren() end");
    manyChildren = Chunk("return function() return #many:GetAllChildren() end");
    keybind = Game::Keybind::Func__New();
    keybind->m_PlayerValues = TAV::Array<float>{0.5f};
    Global("keybind", keybind, "Game.Keybind");
    keybindValue = Loop("keybind:GetValue(0)", kReads);
    rootMethod = Loop("Root.Text.Length('a')", kReads);

    physics = CountingPhysics::Func__New();
    world = Game::Scene::Func__New();
    world->m_Physics = physics;
    physics->m_Scene = world;
    mover = Game::Object::Func__New();
    world->Func__Add_Children(mover);
    Global("mover", mover, "Game.Object");
    // The values assigned and the scene's new objects are the functions'
    // locals (a global assigned from Lua would be a script variable).
    gameSet = Chunk(("return function() local v = Root.Vector3(2, 5, 1) for i = 1, " + std::to_string(kReads) +
                     " do mover.Position = v end return 0 end").c_str());
    rootSet = Chunk(("return function() local v = Root.Vector2(2, 5) for i = 1, " + std::to_string(kReads) +
                     " do node.Position = v end return 0 end").c_str());
    makeChildren = Chunk("return function(n) local pool = {} for i = 1, n do pool[i] = Game.Object() end "
                         "rawset(_G, 'target', Game.Scene()) rawset(_G, 'pool', pool) return 0 end");
    addChildren = Chunk("return function() local target, pool = rawget(_G, 'target'), rawget(_G, 'pool') "
                        "for i = 1, #pool do target:_Add_Children(pool[i]) end return 0 end");
    dropChildren = Chunk("return function() rawset(_G, 'target', nil) rawset(_G, 'pool', nil) collectgarbage() "
                         "return 0 end");
    TrackChain();
  }

  // A track of four position keys in a sprite data's tile, pose and
  // sequence; the key it fills; the two loops.
  void TrackChain() {
    data = Game::SpriteData::Func__New();
    const auto tile = Game::SpriteTile::Func__New();
    const auto pose = Game::SpritePose::Func__New();
    const auto sequence = Game::SpriteSequence::Func__New();
    track = Game::SpriteSequenceTrack::Func__New();
    for (int i = 0; i < 4; ++i) {
      Game::SpriteSequenceKeyPosition key;
      key.m_Time = static_cast<float>(i);
      key.m_Value = Root::Vector3(static_cast<float>(i), 1.f, 2.f);
      track->m_KeysPosition.push_back(key);
    }
    sequence->Func__Add_Tracks(track);
    pose->Func__Add_Sequences(sequence);
    tile->Func__Add_Poses(pose);
    data->Func__Add_Tiles(tile);
    Global("track", track, "Game.SpriteSequenceTrack");
    Global("key", Game::SpriteSequenceKey::Func__New(), "Game.SpriteSequenceKey");
    Global("sequence", sequence, "Game.SpriteSequence");
    const std::string reads = std::to_string(kReads);
    getKeyframe = Chunk(("return function() local t, k = track, key for i = 1, " + reads +
                         " do t:GetKeyframe(k, 2.5) end return k.Position.X end")
                            .c_str());
    fourFields = Chunk(("return function() local v, sum = sequence.Orientation, 0 for i = 1, " + reads +
                        " do sum = sum + v.X + v.Y + v.Z + v.W end return sum end")
                           .c_str());
  }

  static TAV::StrongPtr<Game::Scene> SceneOf(int children) {
    TAV::StrongPtr<Game::Scene> scene = Game::Scene::Func__New();
    for (int i = 0; i < children; ++i) {
      TAV::StrongPtr<Game::Object> child = Game::Object::Func__New();
      child->m_PhysicsType = Game::Enum_PhysicsType::E_Disabled;
      scene->Func__Add_Children(child);
    }
    return scene;
  }

  TAV::StrongPtr<Game::Object> object;
  TAV::StrongPtr<Root::ScriptNode> node;
  TAV::StrongPtr<Game::Scene> few, many;
  int gamePosition = 0, rootPosition = 0, fewChildren = 0, manyChildren = 0;
  TAV::StrongPtr<CountingPhysics> physics;
  TAV::StrongPtr<Game::Scene> world;
  ObjectPtr mover;
  int gameSet = 0, rootSet = 0, addChildren = 0, makeChildren = 0, dropChildren = 0;
  TAV::StrongPtr<Game::SpriteData> data;
  TAV::StrongPtr<Game::SpriteSequenceTrack> track;
  int getKeyframe = 0, fourFields = 0;
  TAV::StrongPtr<Game::Keybind> keybind;
  int keybindValue = 0, rootMethod = 0;
};

Reads& Shared() {
  static Reads reads;
  return reads;
}

#define GAME_BIND_BENCH(Name, function, label, unit)                    \
  void Name(benchmark::State& state) {                                  \
    Reads& reads = Shared();                                            \
    Measure(state, label, [&] { reads.Run(reads.function); });          \
  }                                                                     \
  BENCHMARK(Name)->Unit(benchmark::unit)->Repetitions(3);
GAME_BIND_BENCH(GamePosition, gamePosition, "Game object Position.X", kMillisecond)
GAME_BIND_BENCH(RootPosition, rootPosition, "Root script node Position.X", kMillisecond)
GAME_BIND_BENCH(FewChildren, fewChildren, "GetAllChildren 100", kMicrosecond)
GAME_BIND_BENCH(ManyChildren, manyChildren, "GetAllChildren 10,000", kMicrosecond)
GAME_BIND_BENCH(GetKeyframe, getKeyframe, "track GetKeyframe", kMillisecond)
GAME_BIND_BENCH(FourFields, fourFields, "borrowed Vector4 four fields", kMillisecond)
GAME_BIND_BENCH(KeybindValue, keybindValue, "keybind:GetValue(0)", kMillisecond)
GAME_BIND_BENCH(RootMethod, rootMethod, "Root.Text.Length('a')", kMillisecond)
GAME_BIND_BENCH(GamePositionSet, gameSet, "Game object Position set", kMillisecond)
GAME_BIND_BENCH(RootPositionSet, rootSet, "Root script node Position set", kMillisecond)
#undef GAME_BIND_BENCH

// The children of a new scene added one by one from Lua; the scene and its
// new objects are made and dropped outside the measure.
#define GAME_BIND_CHILDREN_BENCH(Name, count, label)                        \
  void Name(benchmark::State& state) {                                      \
    Reads& reads = Shared();                                                \
    MeasureEach(                                                            \
        state, label, [&] { reads.Run(reads.makeChildren, count); },        \
        [&] { reads.Run(reads.addChildren); }, [&] { reads.Run(reads.dropChildren); }); \
  }                                                                         \
  BENCHMARK(Name)->Unit(benchmark::kMicrosecond)->Repetitions(3);
GAME_BIND_CHILDREN_BENCH(FewAdded, kFewChildren, "Children added 100")
GAME_BIND_CHILDREN_BENCH(ManyAdded, kManyChildren, "Children added 10,000")
#undef GAME_BIND_CHILDREN_BENCH

// The time per element of the many-element run over the few-element one's.
void PrintPerElement(const char* line, const char* many, const char* few, const char* goal) {
  auto& t = tavbench::Timings();
  if (!t.count(many) || !t.count(few) || t[few].seconds <= 0) return;
  std::printf("%s: %.1fx (goal: %s)\n", line,
              (t[many].seconds / kManyChildren) / (t[few].seconds / kFewChildren), goal);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tavbench::PrintRatio("Game bindings, borrowed field read vs Root's", "Game object Position.X",
                       "Root script node Position.X", "at most 1.2x");
  PrintPerElement("Game bindings, array result per element 10,000 vs 100", "GetAllChildren 10,000",
                  "GetAllChildren 100", "at most 1.3x");
  tavbench::PrintRatio("Game bindings, GetKeyframe vs four field reads", "track GetKeyframe",
                       "borrowed Vector4 four fields", "at most 3x");
  tavbench::PrintRatio("Game bindings, keybind value vs Root method call", "keybind:GetValue(0)",
                       "Root.Text.Length('a')", "at most 1.3x");
  tavbench::PrintRatio("Game bindings, object position set vs Root field set", "Game object Position set",
                       "Root script node Position set", "at most 2x");
  PrintPerElement("Game bindings, children added per child 10,000 vs 100", "Children added 10,000",
                  "Children added 100", "at most 1.5x");
  if (Shared().physics->mPositions == 0) std::printf("The back-end was never told a position.\n");
  return 0;
}
