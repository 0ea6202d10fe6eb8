// What the Game bindings cost a script beside Root's, headless: from
// Lua, a Game object's Position.X (its getter, the stored vector lent with
// the object kept alive, then the field) beside a Root script node's
// Position.X (a stored Root structure lent the same way; no Root object
// class stores a Root.Vector3), each a script's own loop of 1,000,000
// reads; and a scene's GetAllChildren() on 10,000 children beside 100,
// per child (the array result is a new table of object values); a
// keybind's GetValue(0) beside Root's Text.Length of a one-letter text,
// each called as a script writes it in a loop of 1,000,000 calls; and a
// sprite track's GetKeyframe(key, t) on a track of 4 position keys in a
// whole chain (sequence, pose, tile, sprite data; t between two keys)
// beside reading the four fields of a borrowed Root.Vector4, each 1,000,000
// times. Prints "Game bindings, borrowed field read vs Root's: N.Nx" (goal:
// at most 1.2x), "Game bindings, array result per element 10,000 vs 100:
// N.Nx" (goal: at most 1.3x), "Game bindings, keybind value vs Root method
// call: N.Nx" (goal: at most 1.3x) and "Game bindings, GetKeyframe vs four
// field reads: N.Nx" (goal: at most 3x).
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
#include "plugins/game/registration/Registration.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/game/sprite/Sprite.h"

namespace {

using tavbench::Measure;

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
#undef GAME_BIND_BENCH

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tavbench::PrintRatio("Game bindings, borrowed field read vs Root's", "Game object Position.X",
                       "Root script node Position.X", "at most 1.2x");
  auto& t = tavbench::Timings();
  if (t.count("GetAllChildren 100") && t.count("GetAllChildren 10,000") && t["GetAllChildren 100"].seconds > 0) {
    std::printf("Game bindings, array result per element 10,000 vs 100: %.1fx (goal: at most 1.3x)\n",
                (t["GetAllChildren 10,000"].seconds / kManyChildren) / (t["GetAllChildren 100"].seconds / kFewChildren));
  }
  tavbench::PrintRatio("Game bindings, GetKeyframe vs four field reads", "track GetKeyframe",
                       "borrowed Vector4 four fields", "at most 3x");
  tavbench::PrintRatio("Game bindings, keybind value vs Root method call", "keybind:GetValue(0)",
                       "Root.Text.Length('a')", "at most 1.3x");
  return 0;
}
