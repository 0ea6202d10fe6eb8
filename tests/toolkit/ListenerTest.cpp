#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ToolkitFixture.h"
#include "toolkit/Object.h"

namespace {

using tavtest::RecordingListener;

// Counts its own deletion and the clicks it gets.
class Counted : public gui_event_handler {
 public:
  Counted(int* deleted, std::vector<std::intptr_t>* order) : mDeleted(deleted), mOrder(order) {}
  ~Counted() override { ++*mDeleted; }
  void on_click(gui_mouse_event&, std::intptr_t key) override { mOrder->push_back(key); }

 private:
  int* mDeleted;
  std::vector<std::intptr_t>* mOrder;
};

bool Click(gui_object& source) {
  gui_mouse_event event(&source, {0, 0}, 1);
  return gui_dispatch(event, &gui_event_handler::on_click);
}

TEST(Listeners, FrontAndEndRegistrationsAndAHandledEventStopsTheDispatch) {
  gui_object source;
  int deleted = 0;
  std::vector<std::intptr_t> order;
  Counted first(&deleted, &order), second(&deleted, &order), third(&deleted, &order);
  source.add_listener(&first, 1, false, false);
  source.add_listener(&second, 2, false, false);  // in front
  source.add_listener(&third, 3, false, true);    // at the end
  EXPECT_FALSE(Click(source));
  EXPECT_EQ(order, (std::vector<std::intptr_t>{2, 1, 3}));

  RecordingListener stopper;
  stopper.handles = {"on_click"};
  source.add_listener(&stopper, 9, false, false);
  order.clear();
  EXPECT_TRUE(Click(source));
  EXPECT_TRUE(order.empty());
  ASSERT_EQ(stopper.calls.size(), 1u);
  EXPECT_EQ(stopper.calls[0].key, 9);
  source.remove_all_listeners();
}

TEST(Listeners, RemovingByKeyMarksEveryNodeAndTheNextDispatchFreesThem) {
  gui_object source;
  int deleted = 0;
  std::vector<std::intptr_t> order;
  const std::size_t before = gui_listener_sources();
  source.add_listener(new Counted(&deleted, &order), 5, true, true);
  source.add_listener(new Counted(&deleted, &order), 5, true, true);
  Counted kept(&deleted, &order);
  source.add_listener(&kept, 6, false, true);
  source.remove_listener(nullptr, 5);
  EXPECT_EQ(deleted, 0);  // nothing is freed by the removal itself
  Click(source);
  EXPECT_EQ(order, std::vector<std::intptr_t>{6});
  EXPECT_EQ(deleted, 2);  // the owned handlers went with their nodes

  // A not-owned handler survives its node; the emptied source loses its entry.
  source.remove_listener(&kept, 6);
  EXPECT_EQ(gui_listener_sources(), before + 1);
  Click(source);
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(gui_listener_sources(), before);
  EXPECT_EQ(source.first_listener(), nullptr);

  // A later registration starts a new list.
  order.clear();
  source.add_listener(&kept, 7, false, false);
  Click(source);
  EXPECT_EQ(order, std::vector<std::intptr_t>{7});
  source.remove_all_listeners();
  EXPECT_EQ(deleted, 2);
}

TEST(Listeners, AHandlerMayRemoveItselfDuringADispatch) {
  gui_object source;
  RecordingListener self, after;
  self.also = [&](const std::string&) { source.remove_listener(&self, 1); };
  source.add_listener(&self, 1, false, true);
  source.add_listener(&after, 2, false, true);
  Click(source);
  Click(source);
  EXPECT_EQ(self.calls.size(), 1u);
  EXPECT_EQ(after.calls.size(), 2u);
  source.remove_all_listeners();
}

// The handler removes itself (an owned listener goes with it) and
// dispatches to the same source again, as a control that lets its widget
// go in its own event and pumps: the nested walk passes over the removed
// node, which is freed only when the outer walk, standing on it, has ended.
TEST(Listeners, ANodeRemovedDuringADispatchIsFreedWhenTheOutermostEnds) {
  gui_object source;
  int deleted = 0;
  std::vector<std::intptr_t> order;
  RecordingListener self, after;
  source.add_listener(&self, 1, false, true);
  source.add_listener(new Counted(&deleted, &order), 2, true, true);
  source.add_listener(&after, 3, false, true);
  self.also = [&](const std::string&) {
    if (self.calls.size() > 1) return;
    source.remove_listener(nullptr, 1);
    source.remove_listener(nullptr, 2);
    Click(source);
    EXPECT_EQ(deleted, 0);
  };
  Click(source);
  EXPECT_EQ(self.calls.size(), 1u);
  EXPECT_EQ(after.calls.size(), 2u);  // the nested dispatch, then the outer
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(source.first_listener()->key, 3);
  EXPECT_EQ(source.first_listener()->next, nullptr);
  source.remove_all_listeners();
}

// A handler destroys the source of its own dispatch: the walk ends after it,
// and the nodes are freed once it has.
TEST(Listeners, ASourceDestroyedDuringItsDispatchEndsTheWalk) {
  auto* source = new gui_object;
  int deleted = 0;
  std::vector<std::intptr_t> order;
  RecordingListener killer, after;
  killer.also = [&](const std::string&) {
    delete source;
    EXPECT_EQ(deleted, 0);
  };
  source->add_listener(&killer, 1, false, true);
  source->add_listener(new Counted(&deleted, &order), 2, true, true);
  source->add_listener(&after, 3, false, true);
  const std::size_t sources = gui_listener_sources();
  Click(*source);
  EXPECT_EQ(killer.calls.size(), 1u);
  EXPECT_TRUE(order.empty());
  EXPECT_TRUE(after.calls.empty());
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(gui_listener_sources(), sources - 1);
}

TEST(Listeners, ARegistrationFreesRemovedNodesAtTheHead) {
  gui_object source;
  int deleted = 0;
  std::vector<std::intptr_t> order;
  source.add_listener(new Counted(&deleted, &order), 1, true, false);
  source.remove_listener(nullptr, 1);
  source.add_listener(new Counted(&deleted, &order), 2, true, false);
  EXPECT_EQ(deleted, 1);
  Click(source);
  EXPECT_EQ(order, std::vector<std::intptr_t>{2});
  source.remove_all_listeners();
  EXPECT_EQ(deleted, 2);
}

TEST(Listeners, ErasingANodeOfAnotherSourceIsReported) {
  gui_object source, other;
  RecordingListener listener;
  other.add_listener(&listener, 1, false, false);
  testing::internal::CaptureStderr();
  EXPECT_EQ(source.erase_listener(other.first_listener()), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Could not destroy event\n");
  ASSERT_NE(other.first_listener(), nullptr);
  EXPECT_EQ(other.erase_listener(other.first_listener()), nullptr);
  EXPECT_EQ(other.first_listener(), nullptr);
}

}  // namespace
