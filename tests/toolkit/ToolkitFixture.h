#pragma once
// The toolkit on the headless window system: the application initialised
// anew for each test, test widgets that make a layer window or standard
// control under the message-only window and answer a chosen type id, a
// container that holds any number of children, and a listener that records
// the handlers called.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../platform/controls/ControlFixture.h"
#include "toolkit/Application.h"
#include "toolkit/Container.h"
#include "toolkit/Widget.h"

namespace tavtest {

// A widget over a window of the class (the recording class by default),
// subclassed and shown as the widget classes do.
class TestWidget : public gui_widget {
 public:
  explicit TestWidget(std::int32_t type = gui_type::widget, const char* className = "Recorded",
                      std::uint32_t style = 0, const std::string& text = "");
  std::int32_t get_type_id() const override { return mType; }

 private:
  std::int32_t mType;
};

// A window-less widget (its operations on the window do nothing).
class BareWidget : public gui_widget {
 public:
  explicit BareWidget(std::int32_t type = gui_type::widget) : mType(type) {}
  std::int32_t get_type_id() const override { return mType; }

 private:
  std::int32_t mType;
};

// A container with a window of the recording class that takes any number of
// children, as the sizers will; a top-level one stands for a window.
class TestBox : public gui_container {
 public:
  explicit TestBox(std::int32_t type = gui_type::container, bool topLevel = false,
                   const platform::ui::Rect& rect = {100, 100, 400, 300});
  std::int32_t get_type_id() const override { return mType; }
  void add_child(gui_widget* child, std::uint8_t alignment, std::int32_t proportion, bool relayout) override;
  void add(gui_widget* child) { add_child(child, 0, 0, false); }

 private:
  std::int32_t mType;
};

// One call of a handler: its name, the sender and the key.
struct HandlerCall {
  std::string name;
  gui_object* sender = nullptr;
  std::intptr_t key = 0;
  friend bool operator==(const HandlerCall&, const HandlerCall&) = default;
};
void PrintTo(const HandlerCall& call, std::ostream* out);

// Records every handler called; `handles` names the handlers that mark
// their event handled.
class RecordingListener : public gui_event_handler {
 public:
  std::vector<HandlerCall> calls;
  std::vector<std::string> handles;
  std::vector<gui_mouse_event> mice;
  std::vector<gui_key_event> keys;
  std::vector<gui_wheel_event> wheels;
  std::vector<gui_size_event> sizes;
  std::function<void(const std::string&)> also;

#define TAV_RECORD_HANDLER(name, event) \
  void name(event& e, std::intptr_t key) override { Record(#name, e, key); }
  GUI_EVENT_HANDLERS(TAV_RECORD_HANDLER)
#undef TAV_RECORD_HANDLER

  std::vector<std::string> Names() const;
  std::vector<std::string> Names(const gui_object* sender) const;
  void Clear();

 private:
  void Note(gui_event& e) {}
  void Note(gui_mouse_event& e) { mice.push_back(e); }
  void Note(gui_key_event& e) { keys.push_back(e); }
  void Note(gui_wheel_event& e) { wheels.push_back(e); }
  void Note(gui_size_event& e) { sizes.push_back(e); }
  template <class Event>
  void Record(const char* name, Event& e, std::intptr_t key) {
    calls.push_back({name, e.sender, key});
    Note(e);
    for (const std::string& h : handles) {
      if (h == name) e.set_handled();
    }
    if (also) also(name);
  }
};

class ToolkitFixture : public ControlFixture {
 protected:
  void SetUp() override;
  void TearDown() override;
  // One pass of the toolkit's pump.
  void Pump() { gui_application::instance()->do_events(); }
  // A Tab key typed (with Shift held when `shift`), then one pass.
  void TypeTab(bool shift = false);
  // What the toolkit wrote to standard error while `run` ran.
  static std::string ErrorsOf(const std::function<void()>& run);
};

}  // namespace tavtest
