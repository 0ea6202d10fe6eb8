/*
 * Checks how events raised on an inner canvas reach the widget in front of it when both share one
 * window. A FrontWidget joins such a canvas to the shared forwarder, and the Forwarder fixture
 * places it below a root widget with a recording listener on it. The tests inject input, or call
 * the front directly, and then compare which sender each event was heard from, so a missing,
 * doubled or wrongly sent event shows up. Keys are also followed past the front to the root, and
 * wheel and paint events must stay on the canvas. Handling a key on the front has to stop it for
 * the canvas's later listeners and the parents as well.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "PlacedWidgets.h"
#include "platform/ui/Key.h"
#include "toolkit/Button.h"
#include "toolkit/Canvas.h"
#include "toolkit/Container.h"
#include "toolkit/Label.h"
#include "toolkit/custom/EventForwarder.h"

namespace {

using namespace tavtest::window_test;
using tavtest::HandlerCall;
using tavtest::RecordingListener;

// One forwarder serves every FrontWidget; the key given with each canvas, the front's address,
// tells it where to raise an event. At namespace scope it outlives the canvases that point to it.
gui_event_forwarder gForwarder;

// A front widget over a canvas as every custom-drawn implementation makes
// it: the forwarder and an own listener on the canvas, the canvas's window
// adopted without being subclassed.
class FrontWidget : public gui_widget {
 public:
  FrontWidget() : canvas(new gui_canvas()) {
    // Puts own ahead of the forwarder in the canvas's listener list and makes the front the
    // canvas's parent. The handle is adopted afterwards, and from then on both objects answer with
    // the same window.
    gForwarder.listen(*canvas, this, &own, this);
    adopt_window(canvas->get_handle(), false);
  }
  ~FrontWidget() override {
    // The canvas is detached first, so that deleting it does not reach back into a front that is
    // being destroyed. The handle is cleared last, so the base destructor does not act on the
    // window that belonged to the canvas. The member own is still alive all this time, because
    // members go after the destructor's body.
    canvas->set_parent(nullptr);
    delete canvas;
    set_handle({});
  }
  gui_canvas* canvas;
  RecordingListener own;
};

class Forwarder : public tavtest::PlacedWidgets {
 protected:
  // The fixture takes ownership through Add and the test gets a reference. Events from creating
  // and placing the widget are cleared from own, so a test sees what it causes itself.
  FrontWidget& Front() {
    FrontWidget& front = Add(std::make_unique<FrontWidget>(), {10, 10, 110, 60});
    front.own.Clear();
    return front;
  }
};

TEST_F(Forwarder, TheImplementationsListenerHearsFirstAndTheCanvasBelongsToTheFront) {
  FrontWidget& front = Front();
  EXPECT_EQ(front.canvas->get_parent(), &front);
  EXPECT_EQ(front.get_handle(), front.canvas->get_handle());
  gui_listener_node* first = front.canvas->first_listener();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->handler, &front.own);
  // The key is the front's address as an integer, the same for both entries, so a handler shared
  // by many canvases can tell the fronts apart.
  EXPECT_EQ(first->key, reinterpret_cast<std::intptr_t>(&front));
  ASSERT_NE(first->next, nullptr);
  EXPECT_EQ(first->next->handler, &gForwarder);
  EXPECT_EQ(first->next->key, reinterpret_cast<std::intptr_t>(&front));
}

TEST_F(Forwarder, PointerSizeFocusAndShowEventsArriveOnceOnTheFront) {
  FrontWidget& front = Front();
  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> heard;  // by the front's listener, each once
  };
  // The order matters, because each case starts where the one before ended. Only the first click
  // hears on_mouse_enter and on_focus: afterwards the pointer is already inside and the focus
  // already there. In the double click the second press arrives as on_double_click in place of
  // on_mouse_down, and its release brings no second on_click.
  const Case cases[] = {
      {"size", [&] { front.set_inner_size({120, 40}); Drain(); }, {"on_resize"}},
      {"focus", [&] { front.set_focus(); Drain(); }, {"on_focus"}},
      {"blur", [&] { ui::SetFocus(root->get_handle()); Drain(); }, {"on_blur"}},
      {"hide", [&] { front.show(false); Drain(); }, {"on_hide"}},
      {"show", [&] { front.show(true); Drain(); }, {"on_show"}},
      {"click", [&] { Click(front.get_handle(), {20, 20}); },
       {"on_mouse_enter", "on_mouse_move", "on_focus", "on_mouse_down", "on_mouse_up", "on_click"}},
      {"drag", [&] { Press(front.get_handle(), {20, 20}); MoveTo(front.get_handle(), {30, 25}); Release(); },
       {"on_mouse_move", "on_mouse_down", "on_mouse_drag", "on_mouse_up", "on_click"}},
      {"double click", [&] { Click(front.get_handle(), {20, 20}); Click(front.get_handle(), {20, 20}); },
       {"on_mouse_move", "on_mouse_down", "on_mouse_up", "on_click", "on_mouse_move", "on_double_click",
        "on_mouse_up"}},
  };
  for (const Case& c : cases) {
    Advance(1000);  // no double click from the case before
    listener.Clear();
    c.act();
    EXPECT_EQ(listener.Names(&front), c.heard) << c.what;
    EXPECT_EQ(listener.Names(front.canvas), std::vector<std::string>{}) << c.what;
    // Key 2 is the one the fixture's listener is registered with, so no call came in through
    // another registration.
    for (const HandlerCall& call : listener.calls) EXPECT_EQ(call.key, 2) << c.what;
  }
  listener.Clear();
  MoveTo(front.get_handle(), {40, 30});
  ASSERT_EQ(listener.mice.size(), 1u);
  EXPECT_EQ(listener.mice[0].sender, &front);
  // The position needs no conversion, since the front and its canvas are the same window.
  EXPECT_EQ(listener.mice[0].position, gui_point(40, 30));
  EXPECT_EQ(listener.Names(&front), std::vector<std::string>{"on_mouse_move"});
  front.set_inner_size({90, 30});
  Drain();
  ASSERT_FALSE(listener.sizes.empty());
  EXPECT_EQ(listener.sizes.back().size, gui_size(90, 30));
}

TEST_F(Forwarder, KeysReachTheFrontAndAHandledOneIsHandledOnTheCanvas) {
  FrontWidget& front = Front();
  front.set_focus();
  Drain();
  RecordingListener parent;
  root->add_listener(&parent, 3, false, false);
  listener.Clear();
  Key('A', true);
  Key('A', false);
  // Once each: the forwarder raises it on the front, and the canvas's
  // bubbling passes over the front, which shares the canvas's window.
  EXPECT_EQ(Count(listener.Names(&front), "on_key_down"), 1u);
  EXPECT_EQ(Count(listener.Names(&front), "on_key_up"), 1u);
  EXPECT_EQ(Count(parent.Names(root.get()), "on_key_down"), 1u);  // and bubbles on past it
  root->remove_listener(&parent, 3);
  ASSERT_FALSE(listener.keys.empty());
  EXPECT_EQ(listener.keys.back().virtual_key, 'A');
  EXPECT_EQ(listener.keys.back().code, 1);
  // Shift and Control raise on_modifier_key for both press and release, hence two, and no
  // on_key_down. Comparing with the count over all senders shows that nobody but the front raised
  // it.
  for (const auto& [key, code] : {std::pair{ui::Key::Shift, 75}, std::pair{ui::Key::Control, 78}}) {
    listener.Clear();
    Key(key, true);
    Key(key, false);
    EXPECT_EQ(Count(listener.Names(&front), "on_modifier_key"), Count(listener.Names(), "on_modifier_key")) << key;
    EXPECT_EQ(Count(listener.Names(&front), "on_modifier_key"), 2u) << key;
    EXPECT_FALSE(Has(listener.Names(&front), "on_key_down")) << key;
    ASSERT_FALSE(listener.keys.empty()) << key;
    EXPECT_EQ(listener.keys.back().code, code) << key;
  }
  // Handled by the front's listener: the canvas's listeners after the
  // forwarder and the parents never see it.
  RecordingListener after;
  // Added last, so on the canvas the order is own, the forwarder, then this one.
  front.canvas->add_listener(&after, 5, false, true);
  // The listener now reports on_key_down as handled. The forwarder has to pass that answer back to
  // the canvas, or the key would go on to the listeners behind it and to the root.
  listener.handles = {"on_key_down"};
  listener.Clear();
  Key('B', true);
  EXPECT_EQ(Count(listener.Names(&front), "on_key_down"), 1u);
  EXPECT_EQ(Count(listener.Names(root.get()), "on_key_down"), 0u);
  EXPECT_EQ(Count(after.Names(), "on_key_down"), 0u);
  // The release is not in the handled set and does arrive, which proves that the late listener is
  // connected and that its zero above means something.
  Key('B', false);
  EXPECT_EQ(Count(after.Names(), "on_key_up"), 1u);
  // The listener is a local, so it must leave the list before it goes out of scope while the
  // canvas lives on.
  front.canvas->remove_listener(&after, 5);
}

// Typed on the native and the custom-drawn forms of the widgets the GUI's
// controls stand on, each key and each character reaches the front widget
// once: the forwarder raises it there, and the canvas's bubbling passes over
// the front, which shares the canvas's window, on to the parent.
TEST_F(Forwarder, EachTypedKeyAndCharacterReachesTheFrontOnce) {
  const struct {
    const char* what;
    // A function and not a finished widget, so each one is created only when its turn comes.
    std::function<std::unique_ptr<gui_widget>()> make;
  } widgets[] = {
      {"native button", [] { return std::make_unique<gui_button>("Go", 0); }},
      {"custom button", [] { return std::make_unique<gui_button>("Go", gui_style::custom); }},
      {"native label", [] { return std::make_unique<gui_label>("Text", 0); }},
      {"custom label", [] { return std::make_unique<gui_label>("Text", gui_style::custom); }},
      {"frame", [] { return std::make_unique<gui_frame>("Group", 0); }},
  };
  RecordingListener parent;
  root->add_listener(&parent, 3, false, false);
  for (const auto& w : widgets) {
    gui_widget& front = Add(w.make(), {10, 10, 110, 60});
    front.set_focus();
    Drain();
    // Placing and focusing raise events of their own, so both listeners start empty before the
    // three keys.
    listener.Clear();
    parent.Clear();
    for (const int key : {'X', 'Y', 'Z'}) {
      Key(key, true);
      Key(key, false);
    }
    EXPECT_EQ(Count(listener.Names(&front), "on_key_down"), 3u) << w.what;
    EXPECT_EQ(Count(listener.Names(&front), "on_char"), 3u) << w.what;
    EXPECT_EQ(Count(parent.Names(root.get()), "on_char"), 3u) << w.what;
    // Taken out so that the next widget, placed in the same rectangle, is not covered by this one
    // and does not share the root with it.
    static_cast<gui_container*>(front.get_parent())->remove_child(&front);
  }
  root->remove_listener(&parent, 3);
}

TEST_F(Forwarder, TheWheelAndPaintsAreNotForwarded) {
  FrontWidget& front = Front();
  // The pointer is put over the front and the focus given to it, so that the wheel goes there
  // whichever of the two decides.
  MoveTo(front.get_handle(), {20, 20});
  front.set_focus();
  Drain();
  listener.Clear();
  ui::InjectWheel(-120, false);
  Drain();
  front.canvas->refresh(0, nullptr);
  // The canvas's own listener did hear both, so their absence on the front comes from the
  // forwarder and not from events that never arrived.
  EXPECT_TRUE(Has(front.own.Names(), "on_wheel"));
  EXPECT_TRUE(Has(front.own.Names(), "on_paint"));
  EXPECT_FALSE(Has(listener.Names(), "on_wheel"));
  EXPECT_FALSE(Has(listener.Names(), "on_paint"));
}

}  // namespace
