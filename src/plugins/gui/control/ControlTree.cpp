// The control tree: the children's array bodies, moving between parents,
// the walks (all descendants, the search), the neighbours and positions.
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

}  // namespace

bool Control::Admits(const ControlPtr& child) const {
  if (!child) return RefuseNull();
  if (IsSelfOrAncestor(child.Ptr())) return RefuseLoop();
  return true;
}

bool Control::IsSelfOrAncestor(const Control* candidate) const {
  for (ControlPtr at = GetThis(); at; at = at->LiveParent())
    if (at.Ptr() == candidate) return true;
  return candidate == this;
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

void Control::JoinChildren() {
  for (int i = 0; i < m_Children.size(); ++i) {
    const ControlPtr child = m_Children.at(i);
    if (!child) continue;
    if (!child->GetWidget()) child->Func_Create();
    JoinLayout(*child, false);
  }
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
  if (!child->m_Widget) child->Func_Create();
  JoinLayout(*child, m_RefreshChildren);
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

void Control::Func__Clear_Children() {
  if (m_Widget) {
    for (const ControlPtr& child : m_Children) {
      if (!child) continue;
      child->m_Parent.reset();
      LeaveLayout(*child);
    }
  }
  m_Children.clear();
}

void Control::Set_Children(const TAV::Array<ControlPtr>& children) {
  const TAV::Array<ControlPtr> given(children);  // the argument may be this array
  Func__Clear_Children();
  for (const ControlPtr& child : given) Func__Add_Children(child);
}

void Control::Set_RefreshChildren(const bool& refresh) {
  if (!m_RefreshChildren && refresh && IsContainer(m_Widget.get())) {
    for (const ControlPtr& child : m_Children) {
      if (!child || child->m_Widget) continue;
      child->Func_Create();
      JoinLayout(*child, false);
    }
    Func_UpdateSize();
  }
  m_RefreshChildren = refresh;
  for (const ControlPtr& child : m_Children)
    if (child) child->Set_RefreshChildren(refresh);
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

void Control::Func_DestroyChildren() {
  const TAV::Array<ControlPtr> children(m_Children);
  Func__Clear_Children();
  for (const ControlPtr& child : children)
    if (child) child->Func_Destroy();
  m_Children = children;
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

// The descendants depth first in pre-order (a child, then its subtree, then
// the next child), with a stack of our own so that a chain thousands deep
// does not grow the call stack; stops at the first one `stop` answers true
// for, and gives it (empty when none). The stack holds the unvisited rest of
// each open children array; a control without children opens none, so most
// controls of a tree cost one look at their array and nothing more.
template <class Stop> ControlPtr WalkDescendants(const Control& root, Stop stop) {
  struct Rest {
    const ControlPtr* next;
    const ControlPtr* end;
  };
  std::vector<Rest> stack;
  stack.reserve(32);
  if (!root.m_Children.empty()) stack.push_back({root.m_Children.begin(), root.m_Children.end()});
  while (!stack.empty()) {
    Rest& rest = stack.back();
    const ControlPtr& child = *rest.next;
    if (++rest.next == rest.end) stack.pop_back();
    if (stop(child)) return child;
    if (child && !child->m_Children.empty())
      stack.push_back({child->m_Children.begin(), child->m_Children.end()});
  }
  return {};
}

}  // namespace

TAV::Array<ControlPtr> Control::Func_GetAllChildren() const {
  TAV::Array<ControlPtr> all;
  WalkDescendants(*this, [&all](const ControlPtr& child) {
    all.push_back(child);
    return false;
  });
  return all;
}

ControlPtr Control::Func_Find(const TAV::StrongPtr<Root::APINode>& type, const String& name, int index) const {
  return WalkDescendants(*this, [&](const ControlPtr& child) {
    return child && (!type || child->IsA(type)) && (name.empty() || child->m_Name == name) &&
           (index == -1 || child->m_Index == index);
  });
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
