/*
 * Checks the registry that finds API nodes by dotted name, caches the results, walks the tree and
 * binds C++ types to class nodes. The tests change the SmallAPI fixture's tree directly to provoke
 * stale cache entries and walks over a moving tree. For NodeWalk, GetNextNode is the reference:
 * both run over trees built and changed alike, and their visits must agree. Registration writes to
 * two places, the static sType of the C++ type and the callbacks on the node, so tests that bind a
 * type reset sType at their end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "base/Log.h"
#include "engine/NodeWalk.h"
#include "engine/lua/Engine.h"
#include "engine/lua/ScriptContext.h"
#include "kit/LogCapture.h"
#include "kit/SmallAPI.h"
#include "model/project/Project.h"

namespace tavtest {
namespace {

using Mode = Root::Enum_SystemLaunchMode;

// A class and a structure bound to class nodes by the registration templates.
class Widget : public TAV::ApiObject<Widget> {
 public:
  // Ignores domain and type and hands the text back inside a new widget, so the registration test
  // can see that its URI arrived here.
  static TAV::StrongPtr<TAV::Abstract> Func_FindURI(const String& uri, TAV::StrongPtr<TAV::Abstract> domain,
                                                    TAV::StrongPtr<Root::APINode> type) {
    TAV::StrongPtr<Widget> widget = Func__New();
    widget->uri = uri;
    return widget;
  }
  String uri;
};

struct Size {
  // A plain structure has to declare this handle itself, while Widget gets it from its base. It is
  // weak, so a binding does not keep the node alive.
  static inline TAV::WeakPtr<Root::APINode> sType;
  // Differs from the 5 used in the registration test, so a default-constructed object would not
  // pass for a copy.
  int width = 1;
  bool operator==(const Size&) const = default;
  void Serialize(TAV::Serial* serial) {}
};

using Registry = SmallAPI;

TEST_F(Registry, FindTriesTheNameAsWrittenThenBelowAppThenBelowRoot) {
  tavtest::LogCapture log;
  NodePtr hero = AddNode(mApp, Kind::E_class, "Hero");
  EXPECT_FALSE(mAPI->Find(""));
  EXPECT_EQ(mAPI->Find("Root.APINode"), mAPI->Find("APINode"));
  EXPECT_EQ(mAPI->Find("Game.Actor"), mActor);
  EXPECT_EQ(mAPI->Find("Hero"), hero);
  // A path may go on below a class, through a function to its argument.
  EXPECT_EQ(mAPI->Find("Game.Actor.Jump.loud")->m_Name, "loud");
  EXPECT_FALSE(mAPI->Find("Game.Nobody"));
  // An empty part between two dots makes the lookup fail; it is not skipped.
  EXPECT_FALSE(mAPI->Find("Game..Actor"));
  EXPECT_EQ(log.Count(), 0u);  // a failed lookup logs nothing
}

TEST_F(Registry, WhileAProjectsCodeRunsAppNamesItsApplication) {
  NodePtr myGame = AddNode(mAPI->GetRootNode(), Kind::E_namespace, "MyGame");
  NodePtr hero = AddNode(myGame, Kind::E_class, "Hero");
  // With no project running, "App" means the namespace of that name, which has no Hero.
  EXPECT_FALSE(mAPI->Find("App.Hero"));
  EXPECT_FALSE(mAPI->Find("Hero"));

  TAV::StrongPtr<Root::Project> project = Root::Project::Func__New();
  project->m_AppNode = myGame;
  TAV::gEngine = new TAV::Engine();
  TAV::ScriptContext context(TAV::gEngine);
  context.mPluginProject = project;
  TAV::gEngine->mContext = &context;
  // Both names failed above and must succeed now without clearing the caches, so an earlier miss
  // must not be remembered.
  EXPECT_EQ(mAPI->Find("App.Hero"), hero);  // "App" replaced
  EXPECT_EQ(mAPI->Find("Hero"), hero);      // retried below the application
  EXPECT_EQ(mAPI->Find("Game.Actor"), mActor);
  // The context is a local object, so the engine must let go of it before the scope ends.
  TAV::gEngine->mContext = nullptr;
}

struct CacheCase {
  Mode mode;
  bool cached;
};

class RegistryCache : public SmallAPI, public testing::WithParamInterface<CacheCase> {
 protected:
  // Set in the constructor because GoogleTest calls SetUp after it, so the fixture is set up with
  // the mode already chosen.
  RegistryCache() { mLaunchMode = GetParam().mode; }
};

TEST_P(RegistryCache, ADestroyedNodeStaysCachedUntilTheCachesAreCleared) {
  TAV::WeakPtr<Root::APINode> oldPoint = mPoint;
  EXPECT_EQ(mAPI->Find("Game.Point"), mPoint);
  // The parent's child list and the fixture's handle both own the node, so both must go. The
  // assertion below then shows that the cache entry made by Find does not keep it alive.
  mGame->Func__Remove_Children(mPoint);
  mPoint.reset();
  ASSERT_TRUE(oldPoint.expired());
  NodePtr newPoint = AddNode(mGame, Kind::E_class, "Point");

  if (GetParam().cached) {
    // The entry still names the destroyed node, so the lookup comes back empty and does not search
    // for the new node of the same name.
    EXPECT_FALSE(mAPI->Find("Game.Point"));
    EXPECT_EQ(mAPI->mURICache.count("Game.Point"), 1u);
  } else {
    // Without a cache each lookup searches the tree and finds the replacement at once.
    EXPECT_EQ(mAPI->Find("Game.Point"), newPoint);
    EXPECT_TRUE(mAPI->mURICache.empty());
  }
  // Whoever replaces a node has to clear the caches before the new one can be found in the caching
  // modes.
  mAPI->ClearCaches();
  EXPECT_EQ(mAPI->Find("Game.Point"), newPoint);
}

INSTANTIATE_TEST_SUITE_P(LaunchModes, RegistryCache,
                         testing::Values(CacheCase{Mode::E_Client, true}, CacheCase{Mode::E_Server, false},
                                         CacheCase{Mode::E_Master, false}, CacheCase{Mode::E_Slave, true},
                                         CacheCase{Mode::E_Process, true}));

TEST_F(Registry, ClearCachesEmptiesTheCacheAndEveryChildMap) {
  // A class wider than the registry looks ahead, whose members have
  // children of their own: maps filled at every depth.
  for (int i = 0; i < 40; ++i) {
    NodePtr member = AddNode(mActor, Kind::E_function, "Member" + std::to_string(i));
    AddNode(member, Kind::E_arg, "first");
    AddNode(member, Kind::E_arg, "second");
    // The lookup by name makes sure this member's child map is in use, so that clearing has
    // something to empty at this depth.
    EXPECT_TRUE(member->Func_FindChild({"second"}, false));
  }
  mAPI->Find("Game.Actor.Health");
  mAPI->Find("Game.Actor.Jump.loud");
  EXPECT_FALSE(mAPI->mURICache.empty());
  auto filled = [&] {
    std::vector<String> names;
    for (NodePtr node = mAPI->GetRootNode(); node; node = mAPI->GetNextNode(node, {}))
      if (node->m_ChildMap->Get_Size() != 0) names.push_back(node->Func_GetURI());
    return names;
  };
  // More than the 40 members alone, so maps elsewhere in the tree are filled as well.
  EXPECT_GT(filled().size(), 40u);
  mAPI->ClearCaches();
  EXPECT_TRUE(mAPI->mURICache.empty());
  EXPECT_EQ(filled(), std::vector<String>{});
}

TEST_F(Registry, TypeHandlesAreTheIntrinsicNodes) {
  EXPECT_EQ(mAPI->mTypeInt, mAPI->Find("Root.int"));
  EXPECT_EQ(mAPI->mTypeLong->m_Name, "Long");
  EXPECT_EQ(mAPI->mTypeAbstract, mAPI->Find("Root.Abstract"));
  EXPECT_EQ(mAPI->mTypeResource, mAPI->Find("Root.Resource"));
  EXPECT_FALSE(mAPI->mTypeStream);  // not in this small API
}

// The whole tree's walk gives GetNextNode's order, also where the tree
// changes under it: a node taken out before the walk reaches it, one put in
// before the node it stands on, a node that leaves its parent, one whose
// parent link names a node other than the one holding it.
TEST_F(Registry, NodeWalkFollowsGetNextNodeAsTheTreeChanges) {
  // Gives the reference order. The change runs after a node is recorded and before the next step,
  // so the step starts from a tree that has just been altered.
  auto expected = [&](NodePtr node, const std::function<void(const NodePtr&)>& change) {
    std::vector<NodePtr> nodes;
    for (; node; node = mAPI->GetNextNode(node, {})) {
      nodes.push_back(node);
      change(node);
    }
    return nodes;
  };
  auto walked = [&](NodePtr node, const std::function<void(const NodePtr&)>& change) {
    std::vector<NodePtr> nodes;
    for (TAV::NodeWalk walk(node); walk.Node(); walk.Next()) {
      nodes.push_back(walk.Node());
      change(walk.Node());
    }
    return nodes;
  };
  // The same walk, stopping only at names that begin with a capital.
  auto capital = [](const Root::APINode& node) { return !node.m_Name.empty() && std::isupper(node.m_Name[0]); };
  // The filter goes to the constructor as well as to NextWhere, so the first stop is also chosen
  // by it.
  auto walkedWhere = [&](NodePtr node, const std::function<void(const NodePtr&)>& change) {
    std::vector<NodePtr> nodes;
    for (TAV::NodeWalk walk(node, capital); walk.Node(); walk.NextWhere(capital)) {
      nodes.push_back(walk.Node());
      change(walk.Node());
    }
    return nodes;
  };
  auto capitalOnly = [&](std::vector<NodePtr> nodes) {
    std::erase_if(nodes, [&](const NodePtr& node) { return !capital(*node); });
    return nodes;
  };
  auto nothing = [](const NodePtr&) {};
  EXPECT_EQ(walked(mAPI->GetRootNode(), nothing), expected(mAPI->GetRootNode(), nothing));
  // Starting at a leaf does not confine the walk to it: it goes on to the end of the tree.
  EXPECT_EQ(walked(Node("Game.Actor.Health"), nothing), expected(Node("Game.Actor.Health"), nothing));
  EXPECT_EQ(walkedWhere(mAPI->GetRootNode(), nothing), capitalOnly(expected(mAPI->GetRootNode(), nothing)));

  // The changes look up their nodes when they run and reach the fixture's members by reference, so
  // a row works on each rebuilt tree.
  const struct {
    const char* what;
    std::function<void(const NodePtr&)> change;  // run once, at Health
  } cases[] = {
      {"a later sibling taken out", [&](const NodePtr&) { mActor->Func__Remove_Children(Node("Game.Actor.Name")); }},
      {"a sibling put in before", [&](const NodePtr&) { mActor->Func__InsertAt_Children(0, MakeNode(Kind::E_property, "Before")); }},
      {"the node itself taken out", [&](const NodePtr& at) { mActor->Func__Remove_Children(at); }},
      {"a later node linked to another parent", [&](const NodePtr&) { Node("Game.Actor.Jump.height")->m_Parent = mPoint; }},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    std::vector<NodePtr> runs[3];
    // Run 0 is the reference, run 1 the plain walk and run 2 the filtered one. Each needs a fresh
    // tree because the change alters it for good.
    for (int run = 0; run < 3; ++run) {
      TearDown();
      SetUp();
      bool done = false;
      auto once = [&](const NodePtr& node) {
        // Health begins with a capital, so the filtered walk stops there too and the change
        // happens at the same point in the three runs.
        if (done || node->m_Name != "Health") return;
        done = true;
        row.change(node);
      };
      runs[run] = run == 0   ? expected(mAPI->GetRootNode(), once)
                  : run == 1 ? walked(mAPI->GetRootNode(), once)
                             : walkedWhere(mAPI->GetRootNode(), once);
      ASSERT_TRUE(done);
    }
    const std::vector<NodePtr> capitals = capitalOnly(runs[0]);
    // Pairs each walk with its reference: the plain one with the full order, the filtered one with
    // that order reduced to capitalized names.
    const std::pair<int, const std::vector<NodePtr>*> checks[] = {{1, &runs[0]}, {2, &capitals}};
    for (const auto& [run, reference] : checks) {
      // Sizes are asserted first so that the index below stays in range. URIs are compared because
      // the runs visited different node objects.
      ASSERT_EQ(reference->size(), runs[run].size());
      for (size_t i = 0; i < runs[run].size(); ++i) EXPECT_EQ((*reference)[i]->Func_GetURI(), runs[run][i]->Func_GetURI());
    }
  }
}

// Nodes with more children than the walk looks ahead, each with children of
// its own, some taken out and put in while the walk runs.
TEST_F(Registry, NodeWalkFollowsGetNextNodeAcrossWideNodes) {
  // Returns texts, not nodes, since each call rebuilds the tree. A URI is taken before the change
  // runs.
  auto uris = [&](bool walk) {
    TearDown();
    SetUp();
    for (int i = 0; i < 30; ++i) {
      NodePtr member = AddNode(mActor, Kind::E_function, "Member" + std::to_string(i));
      // Gives the members 0, 1 or 2 arguments in turn, so leaves and nodes with children
      // alternate.
      for (int j = 0; j < i % 3; ++j) AddNode(member, Kind::E_arg, "argument" + std::to_string(j));
    }
    // At Member5: Member9 goes and a new member comes before Member20.
    auto change = [&](const NodePtr& node) {
      if (node->m_Name != "Member5") return;
      mActor->Func__Remove_Children(Node("Game.Actor.Member9"));
      // Member20 to Member29 are the last ten children. With three older members and 29 left of
      // the new ones, the position is 32 - 10 = 22, just before Member20 and still ahead of the
      // walk.
      mActor->Func__InsertAt_Children(mActor->m_Children.size() - 10, MakeNode(Kind::E_function, "Added"));
    };
    std::vector<String> names;
    if (walk) {
      for (TAV::NodeWalk at(mAPI->GetRootNode()); at.Node(); at.Next()) {
        names.push_back(at.Node()->Func_GetURI());
        change(at.Node());
      }
    } else {
      for (NodePtr node = mAPI->GetRootNode(); node; node = mAPI->GetNextNode(node, {})) {
        names.push_back(node->Func_GetURI());
        change(node);
      }
    }
    return names;
  };
  const std::vector<String> expected = uris(false);
  EXPECT_EQ(uris(true), expected);
  // Two equal lists could both have missed the new node, so this makes sure the reference visited
  // it.
  EXPECT_NE(std::find(expected.begin(), expected.end(), "Game.Actor.Added"), expected.end());
}

TEST_F(Registry, GetNextNodeWalksInPreOrderInsideTheStopNode) {
  NodePtr health = Node("Game.Actor.Health");
  NodePtr name = Node("Game.Actor.Name");
  NodePtr jump = Node("Game.Actor.Jump");
  NodePtr loud = Node("Game.Actor.Jump.loud");
  EXPECT_EQ(mAPI->GetNextNode(mActor, {}), health);
  EXPECT_EQ(mAPI->GetNextNode(health, {}), name);
  EXPECT_EQ(mAPI->GetNextNode(loud, {}), mPlayer);  // up two levels, then on
  EXPECT_FALSE(mAPI->GetNextNode(loud, jump));      // the stop node's last descendant
  EXPECT_FALSE(mAPI->GetNextNode(health, health));  // a leaf that is the stop node
  EXPECT_FALSE(mAPI->GetNextNode(mApp, {}));        // the last leaf of the tree

  std::vector<String> walked;
  // With the start node also as the stop node, the walk covers exactly that subtree, beginning
  // with the node itself.
  for (NodePtr node = mActor; node; node = mAPI->GetNextNode(node, mActor)) walked.push_back(node->m_Name);
  EXPECT_EQ(walked, (std::vector<String>{"Actor", "Health", "Name", "Jump", "height", "loud"}));

  NodePtr detached = MakeNode(Kind::E_property, "Detached");
  mActor->Func__Add_Children(detached);
  mActor->Func__Remove_Children(detached);  // keeps its parent link
  // The link still names mActor, but the node is no longer among its children, so there is no
  // place to go on from and the walk ends.
  EXPECT_FALSE(mAPI->GetNextNode(detached, {}));
}

TEST_F(Registry, FindDerivedClassesListsKindsOfTheClassButNotTheClass) {
  EXPECT_EQ(mAPI->FindDerivedClasses(mActor), (TAV::Array<NodePtr>{mPlayer}));
  EXPECT_TRUE(mAPI->FindDerivedClasses(mPlayer).empty());
  TAV::Array<NodePtr> classes = mAPI->FindDerivedClasses(Node("Root.Abstract"));
  // Player is listed although its direct base is Actor, so derivation is followed through several
  // levels.
  EXPECT_EQ(classes, (TAV::Array<NodePtr>{Node("Root.APINode"), Node("Root.Resource"), mActor, mPlayer}));
}

TEST_F(Registry, RegistrationBindsClassesToTheirNodes) {
  mAPI->RegisterType<Widget>("Game.Actor");
  mAPI->RegisterStruct<Size>("Game.Point");
  // Must come after RegisterType, because the resolver is stored on the node that the class is
  // already bound to.
  mAPI->RegisterURI<Widget>();
  ASSERT_EQ(Widget::sType.lock(), mActor);
  ASSERT_EQ(Size::sType.lock(), mPoint);

  TAV::StrongPtr<TAV::Abstract> made = mActor->m_TypeNew();
  EXPECT_EQ(made->GetType(false).lock(), mActor);
  EXPECT_FALSE(mPoint->m_TypeNew);  // structures get no new-instance callback
  Size wide{5};
  // Constructing from an existing object copies it: the copy has width 5, not the default 1. It is
  // a heap object that the caller deletes.
  auto* copy = static_cast<Size*>(mPoint->m_TypeConstruct(&wide));
  EXPECT_TRUE(mPoint->m_TypeEqual(copy, &wide));
  EXPECT_TRUE(mPoint->m_TypeSerialize);
  delete copy;
  TAV::StrongPtr<TAV::Abstract> found = mActor->Func_CallFindURI("hero.png", {}, mActor);
  EXPECT_EQ(static_cast<Widget*>(found.Ptr())->uri, "hero.png");
  // The handles are static and shared by the tests in this process, so they are emptied for the
  // next one.
  Widget::sType.reset();
  Size::sType.reset();
}

struct MissingCase {
  Mode mode;
  const char* name;
  bool reported;
};

class RegistryMissingType : public SmallAPI, public testing::WithParamInterface<MissingCase> {};

TEST_P(RegistryMissingType, AMissingClassNodeIsReportedExceptEditorNamesInClient) {
  // Set just before registering, since the mode matters at that moment; the fixture's tree already
  // exists.
  Root::SystemInfo::Set_LaunchMode(GetParam().mode);
  tavtest::LogCapture log;
  mAPI->RegisterType<Widget>(GetParam().name);
  EXPECT_TRUE(Widget::sType.expired());
  EXPECT_EQ(log.Has(TAV::Level::Error, "Could not register type."), GetParam().reported);
  // Exactly one message for a reported name and none for an exempt one, so an extra log line fails
  // too.
  EXPECT_EQ(log.Count(), GetParam().reported ? 1u : 0u);
}

// The exemption needs both client mode and the exact prefix "Editor.": a missing dot or a small
// "e" still gives an error.
INSTANTIATE_TEST_SUITE_P(
    Names, RegistryMissingType,
    testing::Values(MissingCase{Mode::E_Client, "Editor.Gizmo", false},
                    MissingCase{Mode::E_Server, "Editor.Gizmo", true},
                    MissingCase{Mode::E_Process, "Editor.Gizmo", true}, MissingCase{Mode::E_Client, "Game.Gizmo", true},
                    MissingCase{Mode::E_Client, "EditorGizmo", true}, MissingCase{Mode::E_Client, "editor.Gizmo", true},
                    MissingCase{Mode::E_Client, "Root.Gizmo", true}, MissingCase{Mode::E_Server, "Root.Gizmo", true}));

TEST_F(Registry, RegisteringAgainRebindsSilently) {
  tavtest::LogCapture log;
  mAPI->RegisterType<Widget>("Game.Actor");
  // Clearing one callback shows that a second registration writes it again and does not skip a
  // class already bound.
  mActor->m_TypeConstruct = nullptr;
  mAPI->RegisterType<Widget>("Game.Actor");
  EXPECT_TRUE(mActor->m_TypeConstruct);  // the same entry points written again
  // Binding to another node moves sType there and fills that node's callbacks, again without a
  // message.
  mAPI->RegisterType<Widget>("Game.Player");
  EXPECT_EQ(Widget::sType.lock(), mPlayer);
  EXPECT_TRUE(mPlayer->m_TypeNew && mPlayer->m_TypeConstruct && mPlayer->m_TypeEqual && mPlayer->m_TypeSerialize);
  EXPECT_EQ(log.Count(), 0u);
  Widget::sType.reset();
}

TEST_F(Registry, AURIResolverNeedsARegisteredClass) {
  tavtest::LogCapture log;
  // No RegisterType came first, so there is no node to hold the resolver: an error is logged and
  // mActor stays untouched.
  mAPI->RegisterURI<Widget>();
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Type is not registered."));
  EXPECT_FALSE(mActor->m_TypeFindURI);
}

TEST_F(Registry, TheTreeGoesWithTheRegistry) {
  TAV::WeakPtr<Root::APINode> health = Node("Game.Actor.Health");
  // The fixture's handles own their nodes, so they must be dropped before the test can show that
  // the registry was the last owner.
  mActor = mPlayer = mPoint = mMood = mLayers = mRoot = mGame = mApp = nullptr;
  // The global pointer is cleared before the delete, and the member after it, so neither is left
  // naming a destroyed registry.
  TAV::gAPI = nullptr;
  delete mAPI;
  mAPI = nullptr;
  EXPECT_TRUE(health.expired());
}

}  // namespace
}  // namespace tavtest
