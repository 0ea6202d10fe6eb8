// The tick registrations: registration order, and removal by object that
// looks only at the object's own registrations.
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

}  // namespace
