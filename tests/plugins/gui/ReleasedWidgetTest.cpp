// A toolkit widget let go of from inside its own event (as a control
// destroyed in its click handler lets go of its widget): queued, it stays
// alive while the event ends and the queue runs, and the next GUI tick
// deletes it.
#include <gtest/gtest.h>

#include <memory>

#include "PlacedWidgets.h"
#include "platform/ui/Windows.h"
#include "plugins/gui/lifecycle/Lifecycle.h"
#include "toolkit/Button.h"

namespace tavtest {
namespace {

class ReleasedWidgets : public PlacedWidgets {};

// A push button that tells when it is deleted.
class WatchedButton : public gui_button {
 public:
  explicit WatchedButton(bool* deleted) : gui_button("Close", 0), mDeleted(deleted) {}
  ~WatchedButton() override { *mDeleted = true; }

 private:
  bool* mDeleted;
};

// Its click takes the button out of its window and lets go of it.
class ReleaseOnClick : public gui_event_handler {
 public:
  ReleaseOnClick(gui_container* parent, gui_widget* widget) : mParent(parent), mWidget(widget) {}
  void on_click(gui_mouse_event&, std::intptr_t) override {
    mWidget->remove_listener(this, 9);
    mParent->remove_child(mWidget);
    GUI::ReleaseWidget(mWidget);
    ++clicks;
  }
  int clicks = 0;

 private:
  gui_container* mParent;
  gui_widget* mWidget;
};

TEST_F(ReleasedWidgets, AWidgetReleasedInItsOwnClickLivesUntilTheNextTick) {
  bool deleted = false;
  auto* button = new WatchedButton(&deleted);
  root->add(button);
  button->move({10, 10});
  button->set_inner_size({80, 24});
  ReleaseOnClick release(root.get(), button);
  button->add_listener(&release, 9, false, false);
  Drain();
  const platform::ui::WindowHandle window = button->get_handle();
  Click(window, {5, 5});
  Drain();
  EXPECT_EQ(release.clicks, 1);
  EXPECT_FALSE(deleted);
  EXPECT_TRUE(platform::ui::IsWindow(window));
  EXPECT_EQ(GUI::s_ReleasedWidgets, std::vector<gui_widget*>{button});
  GUI::Func_Tick();
  EXPECT_TRUE(deleted);
  EXPECT_TRUE(GUI::s_ReleasedWidgets.empty());
  EXPECT_FALSE(platform::ui::IsWindow(window));
}

}  // namespace
}  // namespace tavtest
