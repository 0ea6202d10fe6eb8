// The tick registrations: registration order, removal by object that looks
// only at the object's own registrations, and the frame's pass over them.
#include <gtest/gtest.h>

#include <vector>

#include "model/system/TickList.h"

namespace {

using Root::Callback;
using Root::TickList;

// A registration for the object, told apart by its interval.
Callback Tick(const void* object, float interval) {
  Callback tick;
  tick.mThisAddress = object;
  tick.m_TickCallInterval = interval;
  return tick;
}

std::vector<float> Intervals(const TickList& list) {
  std::vector<float> intervals;
  for (const Callback& tick : list) intervals.push_back(tick.m_TickCallInterval);
  return intervals;
}

TEST(TickList, RemovingAnObjectsTicksAsksOnlyAboutThatObjectsRegistrations) {
  // Objects made and destroyed in turn, as a script's loop does: every
  // removal asks about one registration, however many others there are.
  constexpr int kObjects = 5000;
  std::vector<int> objects(kObjects);
  TickList list;
  for (int& object : objects) list.push_back(Tick(&object, 0));
  int asked = 0;
  for (int& object : objects) {
    EXPECT_EQ(list.RemoveOf(&object, [&](const Callback&) { return ++asked > 0; }), 1);
  }
  EXPECT_EQ(asked, kObjects);
  EXPECT_TRUE(list.empty());
}

TEST(TickList, RemovalKeepsTheOrderOfTheRestAndTheIndexFollowsEveryChange) {
  int a = 0;
  int b = 0;
  TickList list;
  list.push_back(Tick(&a, 1));
  list.push_back(Tick(&b, 2));
  list.push_back(Tick(&a, 3));
  list.push_back(Tick(nullptr, 4));
  list.push_back(Tick(&a, 5));
  // Only the matches go.
  EXPECT_EQ(list.RemoveOf(&a, [](const Callback& tick) { return tick.m_TickCallInterval != 3; }), 2);
  EXPECT_EQ(Intervals(list), (std::vector<float>{2, 3, 4}));
  EXPECT_TRUE(list.Contains(Tick(&a, 3)));
  EXPECT_FALSE(list.Contains(Tick(&a, 1)));
  // A registration removed by position leaves the index too.
  list.erase(list.begin());
  EXPECT_FALSE(list.Contains(Tick(&b, 2)));
  EXPECT_EQ(list.RemoveOf(&b, [](const Callback&) { return true; }), 0);
  list.push_back(Tick(&b, 6));
  EXPECT_EQ(Intervals(list), (std::vector<float>{3, 4, 6}));
  EXPECT_EQ(list.front().m_TickCallInterval, 3);
  list.clear();
  EXPECT_FALSE(list.Contains(Tick(nullptr, 4)));
  EXPECT_EQ(list.size(), 0);
}

// The pass calls the registrations where they are listed. What is removed
// during it (the registration being called included) stays readable until
// the pass ends and is not called; what is added waits for the next pass; a
// call that answers false removes its registration.
TEST(TickList, APassCallsTheDueRegistrationsNewestFirstWhileTheListChanges) {
  int a = 0, b = 0, c = 0, d = 0, e = 0;
  TickList list;
  list.push_back(Tick(&a, 1));
  list.push_back(Tick(&b, 2));
  list.push_back(Tick(&c, 3));
  list.push_back(Tick(&d, 4));
  std::vector<float> called;
  list.Pass([](const Callback& tick) { return tick.m_TickCallInterval != 2; },
            [&](Callback& tick) {
              if (tick.mThisAddress == &d) {
                list.RemoveOf(&a, [](const Callback&) { return true; });
                list.push_back(Tick(&e, 5));
              } else if (tick.mThisAddress == &c) {
                list.RemoveOf(&c, [](const Callback&) { return true; });
              }
              called.push_back(tick.m_TickCallInterval);
              return tick.mThisAddress != &c;
            });
  EXPECT_EQ(called, (std::vector<float>{4, 3}));
  EXPECT_EQ(Intervals(list), (std::vector<float>{2, 4, 5}));
  EXPECT_FALSE(list.Contains(Tick(&c, 3)));

  // A false answer removes; a list emptied during the pass stays empty.
  called.clear();
  list.Pass([](const Callback&) { return true; },
            [&](Callback& tick) {
              called.push_back(tick.m_TickCallInterval);
              return tick.m_TickCallInterval != 5;
            });
  EXPECT_EQ(called, (std::vector<float>{5, 4, 2}));
  EXPECT_EQ(Intervals(list), (std::vector<float>{2, 4}));
  list.Pass([](const Callback&) { return true; },
            [&](Callback& tick) {
              list.clear();
              return false;
            });
  EXPECT_TRUE(list.empty());
  list.push_back(Tick(&a, 6));
  EXPECT_EQ(Intervals(list), std::vector<float>{6});
}

}  // namespace
