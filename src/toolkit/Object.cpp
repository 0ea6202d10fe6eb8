#include "toolkit/Object.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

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

// The nodes unlinked while a delivery was under way (freed when the
// outermost one ends) and the sources whose lists hold nodes marked removed
// (swept then). Never destroyed, as the table.
struct ListenerLeftovers {
  std::vector<gui_listener_node*> unlinked;
  std::set<const gui_object*> marked;
  bool sweeping = false;
};

ListenerLeftovers& LeftoverListeners() {
  static auto* const leftovers = new ListenerLeftovers();
  return *leftovers;
}

// A node that has left its list: freed at once when nothing is delivered,
// else when the outermost delivery ends. Its `next` stays as it was, so a
// walk standing on it goes on along its former list.
void ReleaseListenerNode(gui_listener_node* node) {
  node->removed = true;
  if (!gui_delivery::under_way()) {
    Free(node);
    return;
  }
  LeftoverListeners().unlinked.push_back(node);
  gui_delivery::note_pending();
}

// Takes the source's marked nodes out of its list (into `out`); a list left
// empty loses its entry.
void UnlinkMarkedListeners(const gui_object* source, std::vector<gui_listener_node*>& out) {
  auto& table = Table();
  auto found = table.find(source);
  if (found == table.end()) return;
  gui_listener_node** link = &found->second;
  while (gui_listener_node* node = *link) {
    if (node->removed) {
      *link = node->next;
      out.push_back(node);
    } else {
      link = &node->next;
    }
  }
  if (!found->second) table.erase(found);
}

}  // namespace

void gui_delivery::grow() {
  // Never freed while the process runs: deliveries may be under way at exit.
  const int capacity = sCapacity == 0 ? 16 : sCapacity * 2;
  auto* targets = new const gui_object*[static_cast<std::size_t>(capacity)];
  std::copy(sTargets, sTargets + sDepth, targets);
  delete[] sTargets;
  sTargets = targets;
  sCapacity = capacity;
}

// Freeing an owned handler may remove or release further nodes (or deliver
// again): they are taken in the same sweep.
void gui_delivery::sweep() {
  ListenerLeftovers& leftovers = LeftoverListeners();
  if (leftovers.sweeping) return;
  leftovers.sweeping = true;
  while (!leftovers.marked.empty() || !leftovers.unlinked.empty()) {
    std::vector<gui_listener_node*> doomed;
    doomed.swap(leftovers.unlinked);
    std::set<const gui_object*> marked;
    marked.swap(leftovers.marked);
    for (const gui_object* source : marked) UnlinkMarkedListeners(source, doomed);
    for (gui_listener_node* node : doomed) Free(node);
  }
  sPending = false;
  leftovers.sweeping = false;
}

bool gui_delivery::reaches(const gui_object* target) {
  return std::find(sTargets, sTargets + sDepth, target) != sTargets + sDepth;
}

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
      ReleaseListenerNode(head);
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
    if (node->removed || node->key != key || (handler && node->handler != handler)) continue;
    node->removed = true;
    LeftoverListeners().marked.insert(this);
    gui_delivery::note_pending();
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
  ReleaseListenerNode(node);
  return next;
}

void gui_object::remove_all_listeners() {
  auto& table = Table();
  auto found = table.find(this);
  if (found == table.end()) return;
  gui_listener_node* node = found->second;
  table.erase(found);
  LeftoverListeners().marked.erase(this);
  while (node) {
    gui_listener_node* next = node->next;
    ReleaseListenerNode(node);
    node = next;
  }
}
