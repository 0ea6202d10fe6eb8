#pragma once
// The toolkit's object base with its process-wide listener table, the event
// records, the listener interface and the one dispatch routine.
#include <cstdint>
#include <string>

#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"
#include "toolkit/Geometry.h"

class gui_object;
class gui_tool;

// Every event begins with the handled flag and its sender. A handler that
// marks the event handled stops the dispatch and, for window messages,
// keeps the message from the window's own procedure.
struct gui_event {
  bool handled = false;
  gui_object* sender = nullptr;

  explicit gui_event(gui_object* from) : sender(from) {}
  void set_handled() { handled = true; }
  bool is_handled() const { return handled; }
};

// Client coordinates of the sender; button 0 none, 1 left, 2 middle, 3 right.
struct gui_mouse_event : gui_event {
  gui_point position;
  std::int32_t button = 0;
  gui_mouse_event(gui_object* from, gui_point at, std::int32_t which) : gui_event(from), position(at), button(which) {}
};

// Screen coordinates; a step is one notch (a delta of 120).
struct gui_wheel_event : gui_event {
  gui_point position;
  double horizontal = 0;
  double vertical = 0;
  gui_wheel_event(gui_object* from, gui_point at, double h, double v)
      : gui_event(from), position(at), horizontal(h), vertical(v) {}
};

// Modifiers: 1 Shift, 2 Control, 4 Alt, each while the key is held.
struct gui_key_event : gui_event {
  std::int32_t virtual_key = 0;
  std::int32_t code = 0;
  std::int32_t modifiers = 0;
  gui_key_event(gui_object* from, std::int32_t vk, std::int32_t toolkit_code, std::int32_t held)
      : gui_event(from), virtual_key(vk), code(toolkit_code), modifiers(held) {}
};

// A whole code point: a character beyond U+FFFF is one event.
struct gui_char_event : gui_event {
  std::int32_t character = 0;
  gui_char_event(gui_object* from, std::int32_t c) : gui_event(from), character(c) {}
};

// The new size without borders.
struct gui_size_event : gui_event {
  gui_size size;
  gui_size_event(gui_object* from, gui_size s) : gui_event(from), size(s) {}
};

// The context is taken on the first get_dc (painting begins then) or given
// from outside with set_dc; finish ends the painting this event began.
struct gui_paint_event : gui_event {
  platform::ui::DeviceContext* dc = nullptr;
  gui_rect area;
  bool began = false;

  gui_paint_event(gui_object* from, gui_rect update) : gui_event(from), area(update) {}
  void set_dc(platform::ui::DeviceContext* context) { dc = context; }
  platform::ui::DeviceContext* get_dc();
  void finish();
};

struct gui_value_event : gui_event {
  std::int32_t value = 0;
  gui_value_event(gui_object* from, std::int32_t v) : gui_event(from), value(v) {}
};

struct gui_tool_event : gui_event {
  gui_tool* tool = nullptr;
  std::int32_t identifier = 0;
  gui_tool_event(gui_object* from, gui_tool* t, std::int32_t id) : gui_event(from), tool(t), identifier(id) {}
};

// Exactly one of the two records is set.
struct gui_owner_draw_event : gui_event {
  platform::ui::MeasureItemInfo* measure = nullptr;
  platform::ui::DrawItemInfo* draw = nullptr;
  gui_owner_draw_event(gui_object* from, platform::ui::MeasureItemInfo* m, platform::ui::DrawItemInfo* d)
      : gui_event(from), measure(m), draw(d) {}
};

// The handlers in slot order: name, event record.
#define GUI_EVENT_HANDLERS(X)                 \
  X(on_mouse_down, gui_mouse_event)           \
  X(on_mouse_up, gui_mouse_event)             \
  X(on_mouse_drag, gui_mouse_event)           \
  X(on_mouse_move, gui_mouse_event)           \
  X(on_mouse_enter, gui_mouse_event)          \
  X(on_mouse_leave, gui_mouse_event)          \
  X(on_click, gui_mouse_event)                \
  X(on_double_click, gui_mouse_event)         \
  X(on_resize, gui_size_event)                \
  X(on_key_down, gui_key_event)               \
  X(on_char, gui_char_event)                  \
  X(on_key_up, gui_key_event)                 \
  X(on_modifier_key, gui_key_event)           \
  X(on_wheel, gui_wheel_event)                \
  X(on_paint, gui_paint_event)                \
  X(on_tab_close, gui_value_event)            \
  X(on_owner_draw, gui_owner_draw_event)      \
  X(on_focus, gui_event)                      \
  X(on_blur, gui_event)                       \
  X(on_close, gui_event)                      \
  X(on_destroy, gui_event)                    \
  X(on_create, gui_event)                     \
  X(on_show, gui_event)                       \
  X(on_hide, gui_event)                       \
  X(reserved_25, gui_event)                   \
  X(on_toggle, gui_event)                     \
  X(on_select, gui_event)                     \
  X(on_check_select, gui_event)               \
  X(on_change, gui_event)                     \
  X(reserved_30, gui_event)                   \
  X(on_idle, gui_event)                       \
  X(on_tool_click, gui_tool_event)            \
  X(on_move, gui_event)

// A listener: every handler takes the event and the key given at
// registration, and does nothing unless overridden.
class gui_event_handler {
 public:
  virtual ~gui_event_handler() = default;
#define GUI_DECLARE_HANDLER(name, event) \
  virtual void name(event&, std::intptr_t) {}
  GUI_EVENT_HANDLERS(GUI_DECLARE_HANDLER)
#undef GUI_DECLARE_HANDLER
};

// One registration. A removed node is skipped from then on; it is unlinked
// and freed once no delivery is under way (see gui_delivery), so a walk that
// stands on it, or on one before it, never meets freed memory.
struct gui_listener_node {
  gui_event_handler* handler = nullptr;
  std::intptr_t key = 0;
  gui_listener_node* next = nullptr;
  bool owned = false;
  bool removed = false;
};

class gui_object {
 public:
  gui_object() = default;
  gui_object(const gui_object&) = delete;
  gui_object& operator=(const gui_object&) = delete;
  virtual ~gui_object();

  virtual void set_name(const std::string& name) { mName = name; }
  // In front of the list, or after its last node with `at_end`.
  virtual void add_listener(gui_event_handler* handler, std::intptr_t key, bool owned, bool at_end);
  // Marks every node of the key (and of the handler, when one is given) removed.
  virtual void remove_listener(gui_event_handler* handler, std::intptr_t key);

  // Unlinks one node and frees it (after the deliveries under way); answers
  // the node after it (null when it was the last, or when it is not in this
  // object's list).
  gui_listener_node* erase_listener(gui_listener_node* node);
  // Unlinks every node of this object, freed as erase_listener frees.
  void remove_all_listeners();
  // The first node of this object's list; null without listeners.
  gui_listener_node* first_listener() const;

  std::int32_t get_tag() const { return mTag; }
  void set_tag(std::int32_t tag) { mTag = tag; }
  const std::string& get_name() const { return mName; }

 private:
  std::int32_t mTag = 0;
  std::string mName;
};

// The number of sources with listeners (the process-wide table's entries).
std::size_t gui_listener_sources();

// A delivery under way to an object: a dispatch to its sender's listeners,
// or a widget's window procedure. While any is, listener nodes are only
// marked removed or unlinked, never freed; the end of the outermost one
// frees them. Handlers may therefore remove listeners (their own, their
// source's, every one of a source they destroy) and pump messages that
// reach the same source again. Whoever frees widgets later (a release
// queue) asks `reaches` and keeps one that a delivery still uses.
//
// Every dispatch is one: the stack of targets is a plain array (no
// destructor runs at exit), and the end of the outermost delivery calls out
// only when something waits to be freed.
class gui_delivery {
 public:
  explicit gui_delivery(const gui_object* target) {
    if (sDepth == sCapacity) grow();
    sTargets[sDepth++] = target;
  }
  ~gui_delivery() {
    if (--sDepth == 0 && sPending) sweep();
  }
  gui_delivery(const gui_delivery&) = delete;
  gui_delivery& operator=(const gui_delivery&) = delete;

  // Whether a delivery to the object is under way.
  static bool reaches(const gui_object* target);
  // Whether any delivery is under way.
  static bool under_way() { return sDepth > 0; }
  // Nodes wait to be freed when the outermost delivery ends.
  static void note_pending() { sPending = true; }

 private:
  static void grow();
  static void sweep();

  static inline const gui_object** sTargets = nullptr;
  static inline int sDepth = 0;
  static inline int sCapacity = 0;
  static inline bool sPending = false;
};

// Delivers the event to its sender's listeners in list order until one marks
// it handled; answers the handled flag. Removed nodes are passed over.
template <class Event>
bool gui_dispatch(Event& event, void (gui_event_handler::*slot)(Event&, std::intptr_t)) {
  gui_object* source = event.sender;
  const gui_delivery delivery(source);
  for (gui_listener_node* node = source ? source->first_listener() : nullptr; node; node = node->next) {
    if (node->removed) continue;
    (node->handler->*slot)(event, node->key);
    if (event.handled) break;
  }
  return event.handled;
}
