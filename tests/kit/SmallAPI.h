#pragma once
// A fresh, small API registry built in code for one test: the intrinsic types
// and a few classes of a "Root" plug-in, a "Game" plug-in with classes,
// structures, properties, functions, an enumeration and a flags set, and an
// "App" namespace. It becomes gAPI for the test and goes with it.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "base/Abstract.h"
#include "engine/API.h"
#include "model/api/APINode.h"
#include "model/registration/RootHandles.h"
#include "model/system/SystemInfo.h"

namespace tavtest {

using NodePtr = TAV::StrongPtr<Root::APINode>;
using Kind = Root::Enum_APINodeType;
using Flag = Root::Enum_APINodeFlags;
using Generated = Root::Enum_APINodeGeneratedFlags;

// A new node of that kind and name, not yet placed.
NodePtr MakeNode(Kind kind, const String& name, Flag flags = Flag{}, Generated generated = Generated{});
// A new node placed as the last child of `parent`; `typeName` (when given)
// is its type link, looked up by name.
NodePtr AddNode(const NodePtr& parent, Kind kind, const String& name, const String& typeName = "", Flag flags = Flag{},
                Generated generated = Generated{});

// Adds under `root` (the Root plug-in namespace) the variant's class and the
// classes of scripts and their graphs, and registers them.
void AddScriptClasses(TAV::API& api, const NodePtr& root);

class SmallAPI : public testing::Test {
 protected:
  // Out of line, so that the many fixtures of this class do not compile the
  // members' code again.
  SmallAPI();
  ~SmallAPI() override;
  void SetUp() override;
  void TearDown() override;

  // A node by dotted name; the test fails when it is missing.
  NodePtr Node(const String& name);

  // The launch mode while the registry is built (its first lookup decides
  // whether lookups are cached).
  Root::Enum_SystemLaunchMode mLaunchMode = Root::Enum_SystemLaunchMode::E_Client;
  TAV::API* mAPI = nullptr;
  NodePtr mRoot;    // the "Root" plug-in namespace
  NodePtr mGame;    // the "Game" plug-in namespace
  NodePtr mApp;     // the application's namespace "App"
  NodePtr mActor;   // class Game.Actor : Root.Abstract (properties Health, Name; function Jump(height, loud))
  NodePtr mPlayer;  // class Game.Player : Game.Actor (property Score)
  NodePtr mPoint;   // structure Game.Point (properties X, Y)
  NodePtr mMood;    // enum Game.Mood: Calm, Angry, Sleepy
  NodePtr mLayers;  // flags Game.Layers: Ground, Water, Air
};

}  // namespace tavtest
