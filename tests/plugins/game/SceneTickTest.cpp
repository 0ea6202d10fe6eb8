// The scene tick on the fake frame pump with the recording back-end: the
// frozen, unviewed and always-processed scenes, the physics step, the
// collision events in their order on both objects with the actors' class
// standing in, known and one-sided pairs, pairs that handlers append, a
// cancelled collision event's linked script, the incomplete and the dead
// pair, and the matrices of the bodies that physics moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TickFixture.h"

namespace tavtest {
namespace {

using Game::Enum_PhysicsType;
using Game::Object;
using Game::Scene;
using TAV::StrongPtr;

using GameSceneTick = GameTick;

// These are named arrays and not literals because TickNote takes its text as a template argument,
// and C++ accepts the address of a static array there but not a string literal.
constexpr char kStarted[] = "CollisionStarted";
constexpr char kActorStarted[] = "CollisionActorStarted";
constexpr char kEnded[] = "CollisionEnded";
constexpr char kActorEnded[] = "CollisionActorEnded";

// An object of that class whose four collision events and Ticked note
// themselves.
template <class T = Object> StrongPtr<T> Colliding(const char* name) {
  StrongPtr<T> object = TickNamed<T>(name);
  object->evt_CollisionStarted = TickScript(&TickNote<kStarted>);
  object->evt_CollisionActorStarted = TickScript(&TickNote<kActorStarted>);
  object->evt_CollisionEnded = TickScript(&TickNote<kEnded>);
  object->evt_CollisionActorEnded = TickScript(&TickNote<kActorEnded>);
  object->evt_Ticked = TickScript(&TickNote<kTicked>);
  return object;
}

// The names come in list order with repeats kept, so comparing against {"B"} also fails when a
// link was stored twice. The entries are weak and are locked to read the name.
std::vector<std::string> Touching(const Object& object) {
  std::vector<std::string> names;
  for (const auto& touched : object.m_CollisionObjects) names.push_back(TickNameOf(touched.lock()));
  return names;
}

// The collision queues are flat: two neighbouring entries make one pair, so {a, b} queues one
// contact and {a} leaves half a pair. The entries are weak, so queuing an object does not keep it
// alive.
void Queue(TAV::Array<TAV::WeakPtr<Object>>& queue, std::initializer_list<StrongPtr<Object>> objects) {
  for (const auto& object : objects) queue.push_back(object);
}

TEST_F(GameSceneTick, OnlyAnUnfrozenSceneThatIsShownOrAlwaysProcessedTicks) {
  struct Case {
    const char* what;
    bool frozen;
    bool shown;
    bool always;
    bool ticks;
  };
  // The frozen row also has a viewed scene, so it shows that freezing outweighs both reasons to
  // tick. The last two rows show that either reason is enough without the other.
  const Case cases[] = {
      {"frozen, always processed", true, true, true, false},
      {"neither shown nor always processed", false, false, false, false},
      {"always processed", false, false, true, true},
      {"shown", false, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TickLines().clear();
    StrongPtr<Scene> scene = TickingScene();
    scene->m_Frozen = c.frozen;
    scene->m_AlwaysProcess = c.always;
    const StrongPtr<Game::View> view = Game::View::Func__New();
    if (c.shown) scene->m_FocusedViews.push_back(view);
    StrongPtr<Object> object = Colliding("A");
    scene->Func__Add_Children(object);
    // The first frame starts the clock (and ticks for no time).
    StartFrames();
    // Both records are emptied after the starting frame, so what follows counts the 0.02 second
    // frame alone: one physics step and one Ticked, or nothing.
    mPhysics->mCalls.clear();
    TickLines().clear();
    RunFrame(0.02);
    EXPECT_EQ(mPhysics->mCalls, c.ticks ? std::vector<std::string>{"step"} : std::vector<std::string>{});
    EXPECT_EQ(TickLines(), c.ticks ? std::vector<std::string>{"A Ticked"} : std::vector<std::string>{});
    // The starting frame added no time, so after two frames a ticking object stands at 0.02 and
    // not at some larger sum. The tolerance covers the rounding to float.
    EXPECT_NEAR(object->m_Time, c.ticks ? 0.02f : 0.f, 1e-6f);
    ResetStep();
  }
}

TEST_F(GameSceneTick, AContactRaisesBothSidesInOrderWithTheActorEventsForActors) {
  struct Case {
    const char* what;
    // The kind of one object decides which events the other one raises: with B an actor, it is A
    // that raises CollisionActorStarted, right after its own CollisionStarted. The derived kind is
    // there to show that the check accepts subclasses and not just the exact class.
    int aKind;  // 0 an object, 1 an actor, 2 a kind of actor
    int bKind;
    std::vector<std::string> started;
  };
  const Case cases[] = {
      {"two objects", 0, 0, {"A CollisionStarted B", "B CollisionStarted A"}},
      {"B an actor", 0, 1, {"A CollisionStarted B", "A CollisionActorStarted B", "B CollisionStarted A"}},
      {"A a kind of actor", 2, 0, {"A CollisionStarted B", "B CollisionStarted A", "B CollisionActorStarted A"}},
      {"two actors",
       1,
       2,
       {"A CollisionStarted B", "A CollisionActorStarted B", "B CollisionStarted A", "B CollisionActorStarted A"}},
  };
  // The return type is spelled out because the branches build pointers to three different classes,
  // which a lambda with a deduced return type would refuse.
  const auto make = [](int kind, const char* name) -> StrongPtr<Object> {
    if (kind == 1) return Colliding<ActorStandIn>(name);
    if (kind == 2) return Colliding<HeroStandIn>(name);
    return Colliding(name);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StrongPtr<Scene> scene = TickingScene();
    StrongPtr<Object> a = make(c.aKind, "A");
    StrongPtr<Object> b = make(c.bKind, "B");
    // Func_SceneTick runs the object step as well, so a Ticked script left in place would mix its
    // lines with the collision lines compared below.
    a->evt_Ticked = b->evt_Ticked = {};
    scene->Func__Add_Children(a);
    scene->Func__Add_Children(b);

    TickLines().clear();
    Queue(scene->m_PhysicsQueuedCollisionStarts, {a, b});
    scene->Func_SceneTick();
    EXPECT_EQ(TickLines(), c.started);
    EXPECT_EQ(Touching(*a), std::vector<std::string>{"B"});
    EXPECT_EQ(Touching(*b), std::vector<std::string>{"A"});
    EXPECT_TRUE(scene->m_PhysicsQueuedCollisionStarts.empty());

    // The end: the same order with the end events, both links dropped.
    std::vector<std::string> ended;
    // The line is copied because it is edited here while c.started stays as it was. Seven is the
    // length of "Started", so "A CollisionActorStarted B" becomes "A CollisionActorEnded B".
    for (std::string line : c.started) {
      line.replace(line.find("Started"), 7, "Ended");
      ended.push_back(line);
    }
    TickLines().clear();
    // This second tick builds on the links the first one left in both objects. An end for a pair
    // that neither side lists raises nothing, so the two ticks cannot be swapped or split.
    Queue(scene->m_PhysicsQueuedCollisionEnds, {a, b});
    scene->Func_SceneTick();
    EXPECT_EQ(TickLines(), ended);
    EXPECT_TRUE(a->m_CollisionObjects.empty());
    EXPECT_TRUE(b->m_CollisionObjects.empty());
    EXPECT_TRUE(scene->m_PhysicsQueuedCollisionEnds.empty());
  }
}

TEST_F(GameSceneTick, KnownContactsRaiseNothingAndOneSidedOnesAreCompleted) {
  struct Case {
    const char* what;
    bool ends;  // an end pair, else a start pair
    bool aListsB;
    bool bListsA;
    bool raises;
    std::vector<std::string> aAfter;
  };
  // A start is quiet only when both sides already list each other; with one link missing, both
  // sides still raise and the list is completed without a second entry. An end works the other way
  // round: one remaining link is enough for both sides to raise, and no link at all means silence.
  const Case cases[] = {
      {"a start both sides know", false, true, true, false, {"B"}},
      {"a start only A knows", false, true, false, true, {"B"}},
      {"a start only B knows", false, false, true, true, {"B"}},
      {"an end neither side knows", true, false, false, false, {}},
      {"an end only B knows", true, false, true, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StrongPtr<Scene> scene = TickingScene();
    StrongPtr<Object> a = Colliding("A");
    StrongPtr<Object> b = Colliding("B");
    a->evt_Ticked = b->evt_Ticked = {};
    scene->Func__Add_Children(a);
    scene->Func__Add_Children(b);
    // The links are written straight into the lists, because a contact that goes through the tick
    // sets both sides and could not produce the one-sided rows.
    if (c.aListsB) a->m_CollisionObjects.push_back(b);
    if (c.bListsA) b->m_CollisionObjects.push_back(a);
    TickLines().clear();
    Queue(c.ends ? scene->m_PhysicsQueuedCollisionEnds : scene->m_PhysicsQueuedCollisionStarts, {a, b});
    scene->Func_SceneTick();
    // Both are plain objects, so a raised contact gives exactly two lines, one from each side, and
    // no actor events.
    EXPECT_EQ(TickLines().size(), c.raises ? 2u : 0u) << testing::PrintToString(TickLines());
    EXPECT_EQ(Touching(*a), c.aAfter);
    // B's list would hold A where aAfter names B, so the sizes are compared and not the names.
    EXPECT_EQ(Touching(*b).size(), c.aAfter.size());
  }
}

TEST_F(GameSceneTick, PairsThatHandlersAppendWaitOnlyWhenTheStartLoopIsOver) {
  StrongPtr<Scene> scene = TickingScene();
  StrongPtr<Object> a = Colliding("A");
  StrongPtr<Object> b = Colliding("B");
  StrongPtr<Object> c = Colliding("C");
  StrongPtr<Object> d = Colliding("D");
  for (const auto& object : {a, b, c, d}) {
    object->evt_Ticked = {};
    scene->Func__Add_Children(object);
  }
  // A's start queues the start of C and D and the end of A and B; the end
  // of A and B queues the start of A and B again.
  a->evt_CollisionStarted = TickScript(&TickAct);
  a->evt_CollisionEnded = TickScript(&TickAct);
  const StrongPtr<Root::Script> startNote = TickScript(&TickNote<kStarted>);
  const StrongPtr<Root::Script> endNote = TickScript(&TickNote<kEnded>);
  // The main script runs the action and the linked one writes the usual line, so A both changes
  // the queues and still shows up in the expected order.
  a->evt_CollisionStarted->m_LinkedScript = startNote;
  a->evt_CollisionEnded->m_LinkedScript = endNote;
  int starts = 0;
  int ends = 0;
  // The first call is A's start: the end queue is empty, so the first branch queues C with D and
  // the end of A with B. The second call is A's end, made while the end queue still holds its
  // pair, so the second branch queues A with B again. In the next tick ends is 1 and the end queue
  // is empty, so neither branch acts and the chain stops.
  TickAction() = [&](Object&) {
    if (scene->m_PhysicsQueuedCollisionEnds.empty() && ends == 0 && starts++ == 0) {
      Queue(scene->m_PhysicsQueuedCollisionStarts, {c, d});
      Queue(scene->m_PhysicsQueuedCollisionEnds, {a, b});
    } else if (!scene->m_PhysicsQueuedCollisionEnds.empty() && ends++ == 0) {
      Queue(scene->m_PhysicsQueuedCollisionStarts, {a, b});
    }
  };
  Queue(scene->m_PhysicsQueuedCollisionStarts, {a, b});
  TickLines().clear();
  scene->Func_SceneTick();
  EXPECT_EQ(TickLines(),
            (std::vector<std::string>{"A CollisionStarted B", "B CollisionStarted A", "C CollisionStarted D",
                                      "D CollisionStarted C", "A CollisionEnded B", "B CollisionEnded A"}));
  // The start that the end queued waits for the next tick.
  EXPECT_EQ(scene->m_PhysicsQueuedCollisionStarts.size(), 2);
  EXPECT_TRUE(scene->m_PhysicsQueuedCollisionEnds.empty());
  TickLines().clear();
  scene->Func_SceneTick();
  // The start is raised anew although A and B touched before, because the end in the previous tick
  // dropped both links.
  EXPECT_EQ(TickLines(), (std::vector<std::string>{"A CollisionStarted B", "B CollisionStarted A"}));
}

void CancelCollision(StrongPtr<TAV::Abstract> object, StrongPtr<TAV::Abstract> owner,
                     const TAV::Array<Root::Variant>& arguments) {
  // The note comes before the cancel, so the line shows that this script ran at all. The cancel
  // flag is set through a static member and belongs to no particular event or object.
  TickNote<kStarted>(object, owner, arguments);
  Root::SystemInfo::Set_CancelEvent(true);
}

TEST_F(GameSceneTick, ACancelledCollisionEventStillRunsItsLinkedScript) {
  StrongPtr<Scene> scene = TickingScene();
  // TickNamed leaves the other events without noting scripts, so the two lines expected at the end
  // come from A's event and its linked script alone.
  StrongPtr<Object> a = TickNamed("A");
  StrongPtr<Object> b = TickNamed("B");
  scene->Func__Add_Children(a);
  scene->Func__Add_Children(b);
  a->evt_CollisionStarted = TickScript(&CancelCollision);
  const StrongPtr<Root::Script> linked = TickScript(&TickNote<kLinked>);
  a->evt_CollisionStarted->m_LinkedScript = linked;
  Queue(scene->m_PhysicsQueuedCollisionStarts, {a, b});
  TickLines().clear();
  scene->Func_SceneTick();
  EXPECT_EQ(TickLines(), (std::vector<std::string>{"A CollisionStarted B", "A Linked B"}));
}

TEST_F(GameSceneTick, AnIncompletePairAndAPairWhoseObjectWentAreSkipped) {
  StrongPtr<Scene> scene = TickingScene();
  StrongPtr<Object> a = Colliding("A");
  StrongPtr<Object> b = Colliding("B");
  StrongPtr<Object> c = Colliding("C");
  TAV::WeakPtr<Object> gone;
  {
    StrongPtr<Object> d = Colliding("D");
    // D joins the scene first and so sits at index 0, which is the index A's handler removes.
    // Adding another object before it would take the wrong one out.
    scene->Func__Add_Children(d);
    gone = d;
  }
  for (const auto& object : {a, b, c}) scene->Func__Add_Children(object);
  for (const auto& object : scene->m_Children) object->evt_Ticked = {};
  // A's start takes D out of the scene, its last owner, before the pair of
  // C and D comes; the queue's last entry has no partner.
  a->evt_CollisionStarted = TickScript(&TickAct);
  TickAction() = [&](Object&) {
    TickLines().push_back("D leaves");
    scene->Func__RemoveAt_Children(0);
  };
  // The five entries read as A with B, C with the vanished D, and a lone B. All of D's references
  // besides the weak ones must be gone by the second pair, which is why D was made in an inner
  // scope.
  TAV::Array<TAV::WeakPtr<Object>>& starts = scene->m_PhysicsQueuedCollisionStarts;
  Queue(starts, {a, b});
  starts.push_back(c);
  starts.push_back(gone);
  starts.push_back(b);
  TickLines().clear();
  scene->Func_SceneTick();
  EXPECT_TRUE(gone.expired());
  // A's own script was replaced by the action, so "D leaves" stands where A's line would be. C
  // raises nothing and gains no link, and the lone B adds no second line.
  EXPECT_EQ(TickLines(), (std::vector<std::string>{"D leaves", "B CollisionStarted A"}));
  EXPECT_TRUE(c->m_CollisionObjects.empty());
  EXPECT_EQ(Touching(*b), std::vector<std::string>{"A"});
  EXPECT_TRUE(starts.empty());

  // Half an end pair is thrown away with the queue and must not cut the link that A still has to
  // B.
  Queue(scene->m_PhysicsQueuedCollisionEnds, {a});
  scene->Func_SceneTick();
  EXPECT_TRUE(scene->m_PhysicsQueuedCollisionEnds.empty());
  EXPECT_EQ(Touching(*a), std::vector<std::string>{"B"});
}

void NotePrepared(StrongPtr<TAV::Abstract> object, StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>&) {
  // The scene arrives as the script's object. The walk goes below the direct children, so the
  // bodies under the holder are listed after it.
  for (const auto& child : TAV::StaticCast<Scene>(object)->Func_GetAllChildren()) {
    TickLines().push_back(std::string(child->m_Name) + (child->m_MatrixPrepared ? " prepared" : " unprepared"));
  }
}

TEST_F(GameSceneTick, BodiesThatPhysicsMovesHaveTheirMatricesUnpreparedBeforeTheObjectStep) {
  for (const bool withPhysics : {true, false}) {
    SCOPED_TRACE(withPhysics);
    StrongPtr<Scene> scene = TickingScene(withPhysics);
    StrongPtr<Object> holder = TickNamed("Static");
    // The moving bodies hang under a static parent, so a pass over the scene's direct children
    // alone would miss them.
    holder->m_PhysicsType = Enum_PhysicsType::E_Static;
    scene->Func__Add_Children(holder);
    struct Kind {
      const char* name;
      Enum_PhysicsType type;
    };
    for (const Kind kind :
         {Kind{"Disabled", Enum_PhysicsType::E_Disabled}, Kind{"Controlled", Enum_PhysicsType::E_Controlled},
          Kind{"Dynamic", Enum_PhysicsType::E_Dynamic}}) {
      StrongPtr<Object> object = TickNamed(kind.name);
      object->m_PhysicsType = kind.type;
      holder->Func__Add_Children(object);
    }
    // Every matrix is prepared first; without this, an unprepared flag in the note could simply
    // mean that nobody had prepared it yet.
    for (const auto& object : scene->Func_GetAllChildren()) object->Func_MatrixPrepare();
    scene->evt_Ticked = TickScript(&NotePrepared);
    TickLines().clear();
    // The scene tick is called without the frame pump here, so the interval has to be set by hand.
    Root::SystemInfo::Set_TickInterval(0.02);
    scene->Func_SceneTick();
    // Static and disabled bodies keep their matrices because the step does not move them. In a
    // scene without physics even the controlled and dynamic ones keep theirs.
    const std::vector<std::string> with{"Static prepared", "Disabled prepared", "Controlled unprepared",
                                        "Dynamic unprepared"};
    const std::vector<std::string> without{"Static prepared", "Disabled prepared", "Controlled prepared",
                                           "Dynamic prepared"};
    EXPECT_EQ(TickLines(), withPhysics ? with : without);
  }
}

}  // namespace
}  // namespace tavtest
