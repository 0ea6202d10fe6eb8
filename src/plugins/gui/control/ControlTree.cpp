// The control tree: the children's array bodies, moving between parents,
// the walks (all descendants, the search), the neighbours and positions.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/Log.h"
#include "model/api/APINode.h"
#include "model/system/SystemInfo.h"
#include "plugins/gui/control/Alignment.h"
#include "plugins/gui/control/Control.h"
#include "plugins/gui/control/Geometry.h"
#include "plugins/root/system/Cursor.h"
#include "toolkit/Container.h"
#include "toolkit/Panel.h"
#include "toolkit/Widget.h"

namespace GUI {

namespace {

using ControlPtr = TAV::StrongPtr<Control>;

bool IsContainer(const gui_widget* widget) { return widget && widget->is_container(); }

bool IsPanelWidget(const gui_widget* widget) { return widget && widget->get_type_id() == gui_type::panel; }

// Reported and refused: a control added below itself would make every walk
// of the tree (and its destruction) go on without end.
bool RefuseLoop() {
  TAV::Log(0, TAV::Level::Error, "Cannot add a control to its own subtree.");
  return false;
}

bool RefuseNull() {
  TAV::Log(0, TAV::Level::Error, "Cannot add a null control as a child.");
  return false;
}

void RefuseNesting() {
  TAV::Log(0, TAV::Level::Error,
           "Controls nested more than " + std::to_string(kWidgetNestingLimit) + " deep get no widget.");
}

// How many levels of widgets the widget and those below it make, counted no
// further than past the nesting limit (an explicit stack: a widget tree
// joined from elsewhere may already be deep).
int WidgetHeight(gui_widget* widget) {
  int height = 0;
  std::vector<std::pair<gui_widget*, int>> stack{{widget, 1}};
  while (!stack.empty()) {
    const auto [at, level] = stack.back();
    stack.pop_back();
    height = std::max(height, level);
    if (!IsContainer(at) || level > kWidgetNestingLimit) continue;
    for (gui_widget* child : static_cast<gui_container*>(at)->get_children()) stack.push_back({child, level + 1});
  }
  return height;
}

// The descendants of a control depth first in pre-order (a child, then its
// subtree, then the next child), one at a time, with a stack of our own so
// that a chain thousands deep does not grow the call stack. The stack holds
// the unvisited rest of each open children array; a control without
// children opens none. The arrays must not change while it walks.
class DescendantCursor {
 public:
  explicit DescendantCursor(const Control& root) { Open(root); }
  // The next descendant (an empty entry included); null at the end.
  const ControlPtr* Next() {
    if (mStack.empty()) return nullptr;
    Rest& rest = mStack.back();
    const ControlPtr* child = rest.next;
    if (++rest.next == rest.end) mStack.pop_back();
    if (*child) Open(**child);
    return child;
  }

 private:
  struct Rest {
    const ControlPtr* next;
    const ControlPtr* end;
  };
  void Open(const Control& control) {
    if (!control.m_Children.empty()) mStack.push_back({control.m_Children.begin(), control.m_Children.end()});
  }
  std::vector<Rest> mStack;
};

}  // namespace

bool Control::Admits(const ControlPtr& child) const {
  if (!child) return RefuseNull();
  if (IsSelfOrAncestor(child.Ptr())) return RefuseLoop();
  return true;
}

// Two walks in step, the first to end settling it: up through this
// control's parents, and down through the candidate's subtree (where this
// control would be found if the candidate were an ancestor: a parent is
// always one of the controls holding it as a child). A new leaf added deep
// in a chain, or a deep chain added near the top, costs a step or two.
bool Control::IsSelfOrAncestor(const Control* candidate) const {
  if (!candidate || candidate == this) return candidate == this;
  DescendantCursor down(*candidate);
  for (ControlPtr up = LiveParent();; up = up->LiveParent()) {
    if (!up) return false;
    if (up.Ptr() == candidate) return true;
    const ControlPtr* below = down.Next();
    if (!below) return false;
    if (below->Ptr() == this) return true;
  }
}

std::uint8_t Control::ChildAlignment(Control& child) const {
  return ToolkitAlignment(static_cast<std::uint32_t>(child.Get_Alignment()));
}

void Control::JoinLayout(Control& child, bool relayout) {
  gui_widget* widget = ChildHost();
  if (!widget || !child.m_Widget || !widget->is_container()) return;
  const std::uint8_t alignment = ChildAlignment(child);
  if (IsPanelWidget(widget)) {
    static_cast<gui_panel*>(widget)->set_content(child.m_Widget.get(), alignment);
    return;
  }
  static_cast<gui_container*>(widget)->add_child(child.m_Widget.get(), alignment, child.Get_Weight(), relayout);
}

namespace {

// A level of the walk that makes widgets: the control, the next of its
// children to look at, how deep its widget lies, and the rest of its
// Func_Create.
struct CreationLevel {
  ControlPtr keep;  // empty for a control made without its weak self pointer
  Control* control;
  int next;
  int depth;
  std::function<void()> finish;
  const gui_widget* widget;  // the widget its Func_Create made
};

// The walk running now, and the child whose Func_Create it called: that
// child's JoinChildren hands its level to the walk instead of walking.
struct CreationWalk {
  std::vector<CreationLevel> levels;
  const Control* making = nullptr;
  int makingDepth = 0;
  bool refused = false;
};
CreationWalk* gCreationWalk = nullptr;

}  // namespace

int Control::WidgetLevels() const {
  if (!m_Widget) return 0;
  int levels = 1;
  for (ControlPtr at = LiveParent(); at && at->m_Widget && levels <= kWidgetNestingLimit; at = at->LiveParent())
    ++levels;
  return levels;
}

bool Control::MakeChildWidget(Control& child) {
  const int height = child.m_Widget ? WidgetHeight(child.m_Widget.get()) : 1;
  if (WidgetLevels() + height > kWidgetNestingLimit) {
    RefuseNesting();
    return false;
  }
  if (!child.m_Widget) child.Func_Create();
  return true;
}

void Control::JoinChildren(std::function<void()> finish) {
  if (CreationWalk* active = gCreationWalk; active && active->making == this) {
    active->making = nullptr;
    active->levels.push_back({GetThis(), this, 0, active->makingDepth, std::move(finish), m_Widget.get()});
    return;
  }
  CreationWalk walk;
  CreationWalk* const outer = std::exchange(gCreationWalk, &walk);
  const ControlPtr parent = LiveParent();
  walk.levels.push_back(
      {GetThis(), this, 0, 1 + (parent ? parent->WidgetLevels() : 0), std::move(finish), m_Widget.get()});
  while (!walk.levels.empty()) {
    CreationLevel& level = walk.levels.back();
    Control& control = *level.control;
    // Destroyed or made again by an event raised while its children's
    // widgets were made: nothing more is made or joined for that widget.
    if (control.m_Widget.get() != level.widget || control.IsTearingDown()) {
      walk.levels.pop_back();
      continue;
    }
    if (level.next < control.m_Children.size()) {
      const ControlPtr child = control.m_Children.at(level.next++);
      if (!child) continue;
      if (!child->m_Widget) {
        if (level.depth >= kWidgetNestingLimit) {
          walk.refused = true;
          continue;
        }
        const std::size_t open = walk.levels.size();
        walk.making = child.Ptr();
        walk.makingDepth = level.depth + 1;
        child->Func_Create();
        walk.making = nullptr;
        if (walk.levels.size() > open) continue;  // it joins once its children have joined it
      } else if (level.depth + WidgetHeight(child->m_Widget.get()) > kWidgetNestingLimit) {
        walk.refused = true;  // made elsewhere, and too deep to join here
        continue;
      }
      control.JoinLayout(*child, false);
      continue;
    }
    CreationLevel done = std::move(level);
    walk.levels.pop_back();
    if (done.finish) done.finish();
    if (!walk.levels.empty()) walk.levels.back().control->JoinLayout(*done.control, false);
  }
  gCreationWalk = outer;
  if (walk.refused) RefuseNesting();
}

ControlPtr Control::Func__GetAt_Children(int index) const { return m_Children.at(index); }

void Control::Func__Add_Children(const ControlPtr& child) {
  if (!Admits(child)) return;
  m_Children.push_back(child);
  if (child->m_OwnerInstance.expired()) {
    child->m_OwnerInstance = m_OwnerInstance;
    for (const ControlPtr& descendant : child->Func_GetAllChildren())
      if (descendant) descendant->m_OwnerInstance = m_OwnerInstance;
  }
  child->m_Parent = GetThis();
  if (!m_Enabled) child->Set_Enabled(false);
  if (!m_RefreshChildren) child->Set_RefreshChildren(false);
  if (!m_Widget || !m_RefreshChildren) return;
  if (MakeChildWidget(*child)) JoinLayout(*child, m_RefreshChildren);
}

void Control::Func__InsertAt_Children(int index, const ControlPtr& child) {
  if (!Admits(child)) return;
  m_Children.insertat(index, child);
  child->m_Parent = GetThis();
}

void Control::Func__SetAt_Children(int index, const ControlPtr& child) {
  if (static_cast<unsigned>(index) >= static_cast<unsigned>(m_Children.size())) {
    m_Children.at(index);  // the array's message
    return;
  }
  if (!Admits(child)) return;
  child->m_Parent = GetThis();
  // The replaced control leaves as a removed one does: its widget would
  // otherwise stay in this layout after it has gone.
  const ControlPtr replaced = m_Children.at(index);
  if (replaced && replaced != child) {
    replaced->m_Parent.reset();
    LeaveLayout(*replaced);
  }
  m_Children.at(index) = child;
}

void Control::Func__RemoveAt_Children(int index) {
  if (static_cast<unsigned>(index) >= static_cast<unsigned>(m_Children.size())) {
    m_Children.remove(index);  // the array's message; nothing removed
    return;
  }
  const ControlPtr child = m_Children.at(index);
  if (child) {
    child->m_Parent.reset();
    if (LeaveLayout(*child) && m_RefreshChildren) static_cast<gui_container*>(m_Widget.get())->fit(true);
  }
  m_Children.remove(index);
}

bool Control::LeaveLayout(Control& child) {
  gui_widget* widget = ChildHost();
  if (!widget || !child.m_Widget || !widget->is_container()) return false;
  if (IsPanelWidget(widget))
    static_cast<gui_panel*>(widget)->set_content(nullptr, 2);
  else
    static_cast<gui_container*>(widget)->remove_child(child.m_Widget.get());
  return true;
}

// Every child's parent is cleared, with or without a widget: a parent is
// always one of the controls holding the child (the loop test relies on it).
void Control::Func__Clear_Children() {
  for (const ControlPtr& child : m_Children) {
    if (!child) continue;
    child->m_Parent.reset();
    if (m_Widget) LeaveLayout(*child);
  }
  m_Children.clear();
}

void Control::Set_Children(const TAV::Array<ControlPtr>& children) {
  const TAV::Array<ControlPtr> given(children);  // the argument may be this array
  Func__Clear_Children();
  for (const ControlPtr& child : given) Func__Add_Children(child);
}

// The control, then each descendant in pre-order (a snapshot: making a
// widget may run scripts).
void Control::Set_RefreshChildren(const bool& refresh) {
  const auto apply = [refresh](Control& control) {
    if (!control.m_RefreshChildren && refresh && IsContainer(control.m_Widget.get())) {
      for (const ControlPtr& child : TAV::Array<ControlPtr>(control.m_Children)) {
        if (!child || child->m_Widget) continue;
        if (control.MakeChildWidget(*child)) control.JoinLayout(*child, false);
      }
      control.Func_UpdateSize();
    }
    control.m_RefreshChildren = refresh;
  };
  apply(*this);
  for (const ControlPtr& descendant : Func_GetAllChildren())
    if (descendant) apply(*descendant);
}

ControlPtr Control::Get_Next() const {
  ControlPtr parent = LiveParent();
  if (!parent) return {};
  const TAV::Array<ControlPtr>& siblings = parent->m_Children;
  for (int i = 0; i + 1 < siblings.size(); ++i)
    if (siblings.at(i).Ptr() == this) return siblings.at(i + 1);
  return {};
}

ControlPtr Control::Get_Previous() const {
  ControlPtr parent = LiveParent();
  if (!parent) return {};
  const TAV::Array<ControlPtr>& siblings = parent->m_Children;
  for (int i = 1; i < siblings.size(); ++i)
    if (siblings.at(i).Ptr() == this) return siblings.at(i - 1);
  return {};
}

void Control::Func_DestroyChildren() { TearDown(false); }

namespace {

// A level of a tear-down: the control, its children as they were (its
// array is empty meanwhile, as their tear-downs expect), the next of them,
// and whether the control itself goes down too.
struct TearDownLevel {
  Control* control;
  ControlPtr keep;
  TAV::Array<ControlPtr> children;
  int next = 0;
  bool whole = true;
};

}  // namespace

// Each control as its own Func_Destroy did it, in the same order: its
// first steps, its children's whole tear-downs one after another, its last
// steps; the open levels on a stack of our own.
void Control::TearDown(bool whole) {
  std::vector<TearDownLevel> levels;
  const auto open = [&levels](Control& control, ControlPtr keep, bool all) {
    if (all) control.TearDownBegin();
    levels.push_back({&control, std::move(keep), control.m_Children, 0, all});
    control.Func__Clear_Children();
  };
  open(*this, GetThis(), whole);
  while (!levels.empty()) {
    TearDownLevel& level = levels.back();
    if (level.next < level.children.size()) {
      ControlPtr child = level.children.at(level.next++);
      // A child already going down (its own event took its parent down)
      // finishes its own tear-down.
      if (child && !child->IsTearingDown()) open(*child, child, true);
      continue;
    }
    TearDownLevel done = std::move(level);
    levels.pop_back();
    done.control->m_Children = done.children;
    if (done.whole) {
      done.control->TearDownEnd();
    } else {
      // Only the children went down: they stay this control's.
      for (const ControlPtr& child : done.children)
        if (child) child->m_Parent = done.keep;
    }
  }
}

void Control::Func_ChangeParent(const ControlPtr& parent, int index) {
  if (!parent) {
    RefuseNull();
    return;
  }
  // Checked before anything moves: the new parent must not lie below.
  if (parent->IsSelfOrAncestor(this)) {
    RefuseLoop();
    return;
  }
  ControlPtr self = GetThis();
  if (!self) return;
  TAV::Array<ControlPtr> setAside;
  if (index < parent->m_Children.size()) {
    for (int i = index < 0 ? 0 : index; i < parent->m_Children.size(); ++i) {
      const ControlPtr child = parent->m_Children.at(i);
      if (child.Ptr() != this) setAside.push_back(child);
    }
    for (const ControlPtr& child : setAside) parent->Func__Remove_Children(child);
  }
  if (ControlPtr current = LiveParent()) {
    current->Func__Remove_Children(self);
    if (gui_container* container = IsContainer(current->m_Widget.get())
                                       ? static_cast<gui_container*>(current->m_Widget.get())
                                       : nullptr)
      container->fit(false);
  }
  parent->Func__Add_Children(self);
  for (const ControlPtr& child : setAside) parent->Func__Add_Children(child);
}

namespace {

// How deep the walks below recurse before they go on with a stack of their
// own: a recursive walk lets the processor fetch the next siblings while a
// control far off in memory is still being read (a tree of 100,000 controls
// walks at the speed of a plain recursive loop), and a chain deeper than
// this still costs no call stack.
constexpr int kRecursiveWalkDepth = 200;

// The first descendant in pre-order that `stop` answers true for (null
// when none).
template <class Stop> const ControlPtr* WalkDescendants(const Control& root, Stop& stop, int depth = 0) {
  if (depth >= kRecursiveWalkDepth) {
    DescendantCursor cursor(root);
    while (const ControlPtr* child = cursor.Next())
      if (stop(*child)) return child;
    return nullptr;
  }
  for (const ControlPtr& child : root.m_Children) {
    if (stop(child)) return &child;
    if (child && !child->m_Children.empty())
      if (const ControlPtr* found = WalkDescendants(*child, stop, depth + 1)) return found;
  }
  return nullptr;
}

}  // namespace

TAV::Array<ControlPtr> Control::Func_GetAllChildren() const {
  TAV::Array<ControlPtr> all;
  auto collect = [&all](const ControlPtr& child) {
    all.push_back(child);
    return false;
  };
  WalkDescendants(*this, collect);
  return all;
}

ControlPtr Control::Func_Find(const TAV::StrongPtr<Root::APINode>& type, const String& name, int index) const {
  auto matches = [&](const ControlPtr& child) {
    return child && (!type || child->IsA(type)) && (name.empty() || child->m_Name == name) &&
           (index == -1 || child->m_Index == index);
  };
  const ControlPtr* found = WalkDescendants(*this, matches);
  return found ? *found : ControlPtr();
}

namespace {

// Set while the reference's position of a relative computation is taken: the
// reference then answers in the tree form, not on the screen.
bool gRelativePosition = false;

struct RelativePositionGuard {
  RelativePositionGuard() { gRelativePosition = true; }
  ~RelativePositionGuard() { gRelativePosition = false; }
  RelativePositionGuard(const RelativePositionGuard&) = delete;
  RelativePositionGuard& operator=(const RelativePositionGuard&) = delete;
};

}  // namespace

Root::Vector2 Control::Func_GetAbsolutePosition(const ControlPtr& reference, bool withoutBorder) {
  if (!reference && !gRelativePosition) {
    // Without a widget the control's client area has no place on the screen.
    if (!m_Widget) return {};
    return FromPixels(m_Widget->get_screen_position());
  }
  Root::Vector2 position = Get_Position();
  if (!withoutBorder) {
    const float border = static_cast<float>(Get_EditorBorder());
    position = Root::Vector2::Func_Add(position, Root::Vector2(border, border));
  }
  for (ControlPtr ancestor = LiveParent(); ancestor; ancestor = ancestor->LiveParent()) {
    const float border = static_cast<float>(ancestor->Get_EditorBorder());
    position = Root::Vector2::Func_Add(position, ancestor->Get_Position());
    position = Root::Vector2::Func_Add(position, Root::Vector2(border, border));
  }
  if (reference) {
    Root::Vector2 origin;
    {
      RelativePositionGuard guard;
      origin = reference->Func_GetAbsolutePosition({}, false);
    }
    position = Root::Vector2::Func_Subtract(position, origin);
  }
  return position;
}

Root::Vector2 Control::Get_UnprojectCursor() {
  Root::Vector2 cursor;
  if (Root::g_Cursors.size() > 0) {
    const Root::Vector3& at = Root::g_Cursors.at(0).Get_Position();
    cursor = Root::Vector2(Root::SystemInfo::Func_UnscaleDpi(at.m_X), Root::SystemInfo::Func_UnscaleDpi(at.m_Y));
  }
  return Root::Vector2::Func_Subtract(cursor, Func_GetAbsolutePosition({}, false));
}

int32_t Control::Get_EditorBorder() {
  if (m_Widget && IsFrozen()) return WholePixels(FromPixels(m_Widget->get_border()));
  return Get_Border();
}

Root::Vector2 Control::Get_TotalSize() {
  const float border = 2.f * static_cast<float>(Get_EditorBorder());
  return Root::Vector2::Func_Add(Get_Size(), Root::Vector2(border, border));
}

}  // namespace GUI
