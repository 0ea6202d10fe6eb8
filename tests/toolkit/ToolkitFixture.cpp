/*
 * Backs the toolkit tests with widgets over real windows, a listener that logs handler calls, and
 * per-test set-up of the application. Child windows are made under the message-only window with
 * the object's address as their id. The fixture resets global state before a test and detaches the
 * application's listeners after it.
 */
#include "ToolkitFixture.h"

#include <ostream>

#include "platform/ui/Input.h"
#include "platform/ui/Key.h"

namespace tavtest {

namespace ui = platform::ui;

TestWidget::TestWidget(std::int32_t type, const char* className, std::uint32_t style, const std::string& text)
    : mType(type) {
  adopt_window(ui::CreateWindow(0, className, text, ui::Style::Child | ui::Style::ClipSiblings | style, 0, 0, 1, 1,
                                gui_message_window, reinterpret_cast<std::uintptr_t>(this)),
               true);
}

TestBox::TestBox(std::int32_t type, bool topLevel, const ui::Rect& rect) : mType(type) {
  const ui::WindowHandle window =
      topLevel ? ui::CreateWindow(0, "Recorded", "", ui::Style::Popup, rect.left, rect.top, rect.Width(),
                                  rect.Height(), ui::kNoWindow, 0)
               : ui::CreateWindow(0, "Recorded", "", ui::Style::Child | ui::Style::ClipSiblings, 0, 0, 1, 1,
                                  gui_message_window, reinterpret_cast<std::uintptr_t>(this));
  adopt_window(window, true);
  // A top-level box has no parent to lay it out, so its size is recorded here.
  if (topLevel) set_current_size({rect.Width(), rect.Height()});
}

void TestBox::add_child(gui_widget* child, std::uint8_t alignment, std::int32_t proportion, bool) {
  // A child that already has a parent is left there silently; it must be removed from the old one
  // first.
  if (child->get_parent()) return;
  children().push_back(child);
  child->set_parent(this);
  child->set_alignment(alignment);
  child->set_proportion(proportion);
  attach_native_child(child);
}

void PrintTo(const HandlerCall& call, std::ostream* out) { *out << call.name << "(" << call.key << ")"; }

std::vector<std::string> RecordingListener::Names() const {
  std::vector<std::string> names;
  for (const HandlerCall& call : calls) names.push_back(call.name);
  return names;
}

std::vector<std::string> RecordingListener::Names(const gui_object* sender) const {
  std::vector<std::string> names;
  for (const HandlerCall& call : calls) {
    if (call.sender == sender) names.push_back(call.name);
  }
  return names;
}

// Empties the records but leaves the listener's behaviour, handles and also, as it was set.
void RecordingListener::Clear() {
  calls.clear();
  mice.clear();
  keys.clear();
  wheels.clear();
  sizes.clear();
}

void ToolkitFixture::SetUp() {
  ControlFixture::SetUp();
  // The flag is global, so a quit in an earlier test would otherwise carry over.
  gui_quit_flag = false;
  gui_application::instance()->initialize(0, nullptr);
}

void ToolkitFixture::TearDown() {
  // The application object outlives the test, while its listeners may be locals of the test body.
  gui_application::instance()->remove_all_listeners();
  ControlFixture::TearDown();
}

void ToolkitFixture::TypeTab(bool shift) {
  // Shift goes down before Tab and up after it, and the pump runs once all the keys are queued.
  if (shift) ui::InjectKey(ui::Key::Shift, true);
  ui::InjectKey(ui::Key::Tab, true);
  ui::InjectKey(ui::Key::Tab, false);
  if (shift) ui::InjectKey(ui::Key::Shift, false);
  Pump();
}

std::string ToolkitFixture::ErrorsOf(const std::function<void()>& run) {
  // One capture of standard error can be active at a time, so run must not call ErrorsOf itself.
  testing::internal::CaptureStderr();
  run();
  return testing::internal::GetCapturedStderr();
}

}  // namespace tavtest
