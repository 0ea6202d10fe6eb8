#include "toolkit/Object.h"

#include <map>

#include "toolkit/Application.h"

namespace {

// Every source with listeners, by address, to the first node of its list.
// Never destroyed: objects that live until the process ends (the
// application) keep their nodes to the end, and no destructor that runs at
// exit may meet a destroyed table.
std::map<const gui_object*, gui_listener_node*>& Table() {
  static auto* const table = new std::map<const gui_object*, gui_listener_node*>();
  return *table;
}

void Free(gui_listener_node* node) {
  if (node->owned) delete node->handler;
  delete node;
}

}  // namespace

gui_object::~gui_object() { remove_all_listeners(); }

std::size_t gui_listener_sources() { return Table().size(); }

gui_listener_node* gui_object::first_listener() const {
  auto found = Table().find(this);
  return found == Table().end() ? nullptr : found->second;
}

void gui_object::add_listener(gui_event_handler* handler, std::intptr_t key, bool owned, bool at_end) {
  auto* node = new gui_listener_node{handler, key, nullptr, owned, false};
  auto& table = Table();
  auto found = table.find(this);
  if (found != table.end()) {
    gui_listener_node* head = found->second;
    while (head && head->removed) {
      gui_listener_node* next = head->next;
      Free(head);
      head = next;
    }
    if (!head) {
      table.erase(found);
      found = table.end();
    } else {
      found->second = head;
    }
  }
  if (found == table.end()) {
    table.emplace(this, node);
    return;
  }
  if (at_end) {
    gui_listener_node* last = found->second;
    while (last->next) last = last->next;
    last->next = node;
  } else {
    node->next = found->second;
    found->second = node;
  }
}

void gui_object::remove_listener(gui_event_handler* handler, std::intptr_t key) {
  for (gui_listener_node* node = first_listener(); node; node = node->next) {
    if (node->key == key && (!handler || node->handler == handler)) node->removed = true;
  }
}

gui_listener_node* gui_object::erase_listener(gui_listener_node* node) {
  auto& table = Table();
  auto found = table.find(this);
  gui_listener_node* previous = nullptr;
  gui_listener_node* at = found == table.end() ? nullptr : found->second;
  while (at && at != node) {
    previous = at;
    at = at->next;
  }
  if (!at) {
    gui_application::report_error("Could not destroy event");
    return nullptr;
  }
  gui_listener_node* next = node->next;
  if (previous) {
    previous->next = next;
  } else if (next) {
    found->second = next;
  } else {
    table.erase(found);
  }
  Free(node);
  return next;
}

void gui_object::remove_all_listeners() {
  auto& table = Table();
  auto found = table.find(this);
  if (found == table.end()) return;
  gui_listener_node* node = found->second;
  table.erase(found);
  while (node) {
    gui_listener_node* next = node->next;
    Free(node);
    node = next;
  }
}
