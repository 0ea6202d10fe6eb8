#include "plugins/gui/control/Control.h"

#include <utility>
#include <vector>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "engine/API.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"
#include "model/resource/ObjectResource.h"
#include "model/script/EventCall.h"
#include "model/script/Script.h"
#include "plugins/gui/control/Alignment.h"
#include "plugins/gui/control/FlatTreeWalks.h"
#include "plugins/gui/control/Geometry.h"
#include "plugins/gui/font/RFFont.h"
#include "plugins/root/resource/ResolveResource.h"
#include "plugins/root/system/Cursor.h"
#include "toolkit/Container.h"
#include "toolkit/Panel.h"
#include "toolkit/Widget.h"

namespace GUI {

ControlListener gControlListener;

TAV_MEMBER_ENUM_NAMES(Control, ControlAlignment, GUI_CONTROL_ALIGNMENT_NAMES);
TAV_MEMBER_ENUM_NAMES(Control, ControlTheme, GUI_CONTROL_THEME_NAMES);

TAV_DEFINE_SERIALIZE_OBJECT(Control, Root::Instance, GUI_CONTROL_MEMBERS)
TAV_DEFINE_MEMBERS(Control, GUI_CONTROL_MEMBERS)

// The fifteen script events by the rule; the seven editor events are held
// but never stored, and cloned alike.
void Control::CopyEvents() {
  Root::Instance::CopyEvents();
  TAV_COPY_EVENTS(GUI_CONTROL_MEMBERS)
  for (TAV::StrongPtr<Root::Script>* script : {&m_EditorMousePressed, &m_EditorMouseMoved, &m_EditorMouseReleased,
                                               &m_EditorKeyPressed, &m_EditorKeyReleased, &m_EditorCharacterTyped,
                                               &m_EditorDoubleClicked})
    TAV::CloneEventScript(*script);
}

namespace {

gui_color ToToolkit(const Root::Color& color) { return gui_color::from_packed(color.Get_ABGR()); }

Root::Color FromToolkit(const gui_color& color) {
  return Root::Color(color.get_red(), color.get_green(), color.get_blue(), color.get_alpha());
}

bool IsContainer(const gui_widget* widget) { return widget && widget->is_container(); }

gui_container* ParentContainer(const gui_widget* widget) {
  gui_widget* parent = widget ? widget->get_parent() : nullptr;
  return IsContainer(parent) ? static_cast<gui_container*>(parent) : nullptr;
}

}  // namespace

Control::~Control() {
  if (m_Widget) Func_Destroy();
  ReleaseChildrenFlat(m_Children);
}

// The window class's node, read through its class handle: the window's own
// code lies above the control's, so the class is only declared here.
namespace {
TAV::StrongPtr<Root::APINode> WindowClass() { return TAV::ApiObject<Window, Control>::sType.lock(); }
}  // namespace

bool Control::IsA(const TAV::StrongPtr<Root::APINode>& type) const {
  // The own class node read while it lives, without a reference: the test
  // runs nothing that could let it go (many calls a frame, as a control's
  // window is looked up).
  const TAV::WeakPtr<Root::APINode>& own = GetType(false);
  return !own.expired() && type && own.RawPtr()->Func_IsA(type);
}

namespace {

// The owner instance when it is a live window: its class is, or derives
// from, "GUI.Window". A plain instance (or any other class) set as owner
// counts as none (OwnerInstance is a writable property).
TAV::StrongPtr<Root::Instance> OwnerWindow(const Root::Instance& instance) {
  TAV::StrongPtr<Root::Instance> owner = instance.m_OwnerInstance.lock();
  if (!owner) return {};
  const TAV::StrongPtr<Root::APINode> type = owner->GetType(false).lock();
  const TAV::StrongPtr<Root::APINode> window = WindowClass();
  return type && window && type->Func_IsA(window) ? owner : TAV::StrongPtr<Root::Instance>();
}

}  // namespace

TAV::StrongPtr<Root::ObjectResource> Control::Get_OwnerResource() const {
  const TAV::StrongPtr<Root::Instance> owner = OwnerWindow(*this);
  const auto* window = dynamic_cast<const Control*>(owner.Ptr());
  return window ? window->HostResource() : TAV::StrongPtr<Root::ObjectResource>();
}

TAV::Engine* Control::GetEngine() const {
  const TAV::StrongPtr<Root::Instance> owner = OwnerWindow(*this);
  const auto* window = dynamic_cast<const Control*>(owner.Ptr());
  return window ? window->HostEngine() : nullptr;
}

TAV::StrongPtr<Control> Control::WindowControl() const {
  const TAV::StrongPtr<Root::APINode> window = WindowClass();
  TAV::StrongPtr<Control> self = GetThis();
  if (!self) {
    TAV::StrongPtr<Root::Instance> owner = OwnerWindow(*this);
    return TAV::DynamicCast<Control>(owner);
  }
  if (self->IsA(window)) return self;
  // Up the live parents in place (the test runs nothing that could let one
  // go); only the window found is held.
  for (const Control* child = self.Ptr(); !child->m_Parent.expired();) {
    const Control* parent = child->m_Parent.RawPtr();
    if (parent->IsA(window)) return child->LiveParent();
    child = parent;
  }
  return {};
}

Control::Enum_ControlTheme Control::Get_ConcreteTheme() const {
  return m_Theme == Enum_ControlTheme::E_Default ? Enum_ControlTheme::E_System : m_Theme;
}

void Control::Func_Create() {
  gui_widget* widget = m_Widget.get();
  if (!widget) return;
  TAV::StrongPtr<Root::ObjectResource> resource = Get_OwnerResource();
  widget->set_name((resource ? resource->Func_GetURI() : String()) + ":" + m_Name);
  Set_Font(m_Font);
  Set_Border(m_Border);
  widget->set_alignment(ToolkitAlignment(static_cast<std::uint32_t>(m_Alignment)));
  widget->set_proportion(m_Weight);
  widget->enable(IsFrozen() || m_Enabled);
  widget->set_tooltip(m_TooltipText);
  if (m_BackgroundColor.m_Alpha != 0) widget->set_background(ToToolkit(m_BackgroundColor));
  if (m_TextColor.m_Alpha != 0) widget->set_foreground(ToToolkit(m_TextColor));
  if (m_Cached) {
    m_Position = m_CachedPosition;
    m_Size = m_CachedSize;
  } else {
    m_CachedPosition = m_Position;
    m_CachedSize = m_Size;
    m_Cached = true;
  }
  if (!IsA(WindowClass()) && (m_Size.m_X > 0.f || m_Size.m_Y > 0.f)) widget->set_size(ToPixelSize(m_Size));
  TAV::StrongPtr<Control> parent = LiveParent();
  if ((!parent || !parent->IsA(WindowClass())) && (m_Position.m_X != 0.f || m_Position.m_Y != 0.f))
    widget->set_position(ToPixelPoint(m_Position));
  if (IsFrozen()) widget->set_cursor(1);
  if (!m_Visible && !IsFrozen()) widget->show(false);
  widget->add_listener(&gControlListener, ListenerKey(), false, false);
}

void Control::CreateWidget() {
  if (!m_Widget) Func_Create();
}

// A destroy asked for while one runs (from an event the tear-down raises)
// does nothing more.
void Control::Func_Destroy() {
  if (!mTearingDown) TearDown(true);
}

void Control::TearDownBegin() {
  mTearingDown = true;
  BeforeTearDown();
  if (m_Widget) m_Widget->show(false);
}

// After the children's tear-downs (ControlTree.cpp), which leave every child
// without its parent.
void Control::TearDownEnd() {
  TAV::StrongPtr<Control> self = GetThis();
  if (TAV::StrongPtr<Control> parent = LiveParent(); parent && TAV::gAPI && !IsA(WindowClass()) && self)
    parent->Func__Remove_Children(self);
  for (const TAV::StrongPtr<Control>& child : m_Children)
    if (child) child->m_Parent = self;
  // A window tells its scripts, frozen or not (the event call without the
  // frozen test); nothing runs for an empty or invalid script. Once per
  // destroy: a handler that destroys the window again finishes the tear-down
  // without raising it again.
  if (TAV::gAPI && !mRaisingDestroyed && IsA(WindowClass())) {
    const WindowEvent destroyed = DestroyedEvent();
    mRaisingDestroyed = true;
    Root::CallEvent(Root::EventSourceOf(*this), destroyed.node, destroyed.script, {}, {});
    mRaisingDestroyed = false;
  }
  if (gui_widget* widget = m_Widget.release()) {
    widget->remove_listener(nullptr, ListenerKey());
    // A widget still in a layout (its control was replaced in or taken out
    // of its parent's children without its widget) leaves it before it is
    // released: the container would otherwise keep it after its deletion.
    if (gui_container* container = ParentContainer(widget)) container->remove_child(widget);
    ReleaseWidget(widget);
  }
  AfterTearDown();
  mTearingDown = false;
}

void Control::Func_Recreate() {
  if (!m_Widget || mRecreating || mTearingDown) return;
  const TAV::StrongPtr<Control> self = GetThis();
  const RaisedFlag recreating(mRecreating);
  TAV::Array<TAV::StrongPtr<Control>> later;
  TAV::StrongPtr<Control> parent = LiveParent();
  if (parent) {
    bool reached = false;
    for (int i = 0; i < parent->m_Children.size();) {
      const TAV::StrongPtr<Control> child = parent->m_Children.at(i);
      if (child.Ptr() == this) reached = true;
      if (!reached) {
        ++i;
        continue;
      }
      // A later sibling has no widget under a parent that makes none.
      if (child && child->m_Widget) child->m_Widget->show(false);
      later.push_back(child);
      parent->Func__RemoveAt_Children(i);
    }
  }
  Func_Destroy();
  if (!parent) return;
  for (const TAV::StrongPtr<Control>& control : later) {
    if (!control) continue;
    control->m_Cached = false;
    parent->Func__Add_Children(control);
    if (control->m_Widget) control->m_Widget->show(true);
  }
}

void Control::Func_Refresh(const Root::Rect& area) {
  if (!m_Widget) return;
  if (area.m_Width != 0.f && area.m_Height != 0.f) {
    const gui_rect pixels = ToPixelRect(area);
    m_Widget->refresh(0, &pixels);
  } else {
    m_Widget->refresh(0, nullptr);
  }
}

void Control::Func_UpdateSize() {
  if (gui_container* parent = ParentContainer(m_Widget.get())) parent->fit(false);
}

std::int32_t Control::ImplementationStyle() const {
  return m_CurrentTheme == Enum_ControlTheme::E_Custom ? gui_style::custom : 0;
}

String Control::ReadText(String& stored) {
  if (m_Widget) stored = m_Widget->get_text();
  return stored;
}

void Control::WriteText(String& stored, const String& text) {
  if (text == stored) return;
  stored = text;
  if (!m_Widget) return;
  m_Widget->set_text(text);
  Func_UpdateSize();
}

bool Control::Get_Visible() {
  if (m_Widget && !IsFrozen()) m_Visible = m_Widget->is_visible();
  return m_Visible;
}

void Control::Set_Visible(const bool& visible) {
  m_Visible = visible;
  if (m_Widget) m_Widget->show(IsFrozen() || visible);
}

bool Control::Get_Enabled() {
  if (m_Widget && !IsFrozen()) m_Enabled = m_Widget->is_enabled();
  return m_Enabled;
}

// The control, then each descendant in pre-order.
void Control::Set_Enabled(const bool& enabled) {
  const auto apply = [enabled](Control& control) {
    control.m_Enabled = enabled;
    if (control.m_Widget) control.m_Widget->enable(control.IsFrozen() || enabled);
  };
  apply(*this);
  for (const TAV::StrongPtr<Control>& descendant : Func_GetAllChildren())
    if (descendant) apply(*descendant);
}

bool Control::Get_Focused() {
  m_Focused = m_Widget && m_Widget->has_focus();
  return m_Focused;
}

void Control::Set_Focused(const bool& focused) {
  m_Focused = focused;
  if (m_Widget && focused) m_Widget->set_focus();
}

String Control::Get_TooltipText() {
  if (m_Widget) m_TooltipText = m_Widget->get_tooltip();
  return m_TooltipText;
}

void Control::Set_TooltipText(const String& text) {
  m_TooltipText = text;
  if (m_Widget) m_Widget->set_tooltip(text);
}

const Root::Vector2& Control::Get_Position() {
  if (m_Widget) m_Position = FromPixels(m_Widget->get_position());
  return m_Position;
}

void Control::Set_Position(const Root::Vector2& position) {
  m_Position = position;
  if (m_Widget) {
    TAV::StrongPtr<Control> parent = LiveParent();
    // A window lays out its direct children itself.
    if (!parent || !parent->IsA(WindowClass())) {
      m_Widget->set_position(ToPixelPoint(position));
      if (IsFrozen() && m_Widget->is_container() && parent) parent->Func_Refresh({});
    }
  }
  m_CachedPosition = m_Position;
}

const Root::Vector2& Control::Get_Size() {
  if (m_Widget) m_Size = FromPixels(m_Widget->get_size());
  return m_Size;
}

void Control::Set_Size(const Root::Vector2& size) {
  m_Size = size;
  if (m_Widget) m_Widget->resize(ToPixelSize(size), true);
  bool relaid = false;
  const auto follow = [&](float before, float after, Enum_ControlAlignment flag) {
    Enum_ControlAlignment alignment = Get_Alignment();
    const bool set = (alignment & flag) == flag;
    if (before == 0.f && after != 0.f && set) {
      Set_Alignment(alignment & ~flag);
      relaid = true;
    } else if (before != 0.f && after == 0.f && !set) {
      Set_Alignment(alignment | flag);
      relaid = true;
    }
  };
  follow(m_CachedSize.m_X, size.m_X, Enum_ControlAlignment::E_ExpandH);
  follow(m_CachedSize.m_Y, size.m_Y, Enum_ControlAlignment::E_ExpandV);
  if (m_Widget) {
    if (!relaid) Func_UpdateSize();
    if (TAV::StrongPtr<Control> parent = LiveParent(); IsFrozen() && parent) parent->Func_Refresh({});
  }
  m_CachedSize = m_Size;
}

int32_t Control::Get_Border() {
  if (m_Widget) {
    // Held to the 32-bit range: the border is a script's number.
    const int32_t pixels = WholePixels(FromPixels(m_Widget->get_border()));
    m_Border = WholePixels(static_cast<double>(pixels) - DesignerFrame());
  }
  return m_Border;
}

void Control::Set_Border(const int32_t& border) {
  m_Border = border;
  if (m_Widget) {
    m_Widget->set_border(ToPixels(static_cast<float>(border) + static_cast<float>(DesignerFrame())));
  }
  if (m_Cached) Func_UpdateSize();
}

Control::Enum_ControlAlignment Control::Get_Alignment() {
  if (m_Widget) m_Alignment = static_cast<Enum_ControlAlignment>(AlignmentFlags(m_Widget->get_alignment()));
  return m_Alignment;
}

void Control::Set_Alignment(const Enum_ControlAlignment& alignment) {
  m_Alignment = alignment;
  if (m_Widget) {
    m_Widget->set_alignment(ToolkitAlignment(static_cast<std::uint32_t>(alignment)));
    Func_UpdateSize();
  }
}

int32_t Control::Get_Weight() {
  if (m_Widget) m_Weight = m_Widget->get_proportion();
  return m_Weight;
}

void Control::Set_Weight(const int32_t& weight) {
  m_Weight = weight;
  if (!m_Widget) return;
  m_Widget->set_proportion(weight);
  if (gui_container* parent = ParentContainer(m_Widget.get())) parent->layout();
}

void Control::Set_Theme(const Enum_ControlTheme& theme) {
  m_Theme = theme;
  const Enum_ControlTheme concrete = Get_ConcreteTheme();
  TAV_ASSERT(concrete != Enum_ControlTheme::E_Default);
  if (concrete != m_CurrentTheme) {
    m_CurrentTheme = concrete;
    if (m_Widget) Func_Recreate();
  } else if (m_Widget) {
    m_Widget->refresh(0, nullptr);
  }
}

gui_font* Control::ToolkitFont() {
  TAV::StrongPtr<Root::Font> resource = m_Font.Get_Font();
  TAV::StrongPtr<Root::ResourceFormat> format;
  if (resource && resource->IsPlaceholder())
    format = TAV::ResolveResourceFormat<Root::Font>(RFFont::sType.lock(), resource, true);
  else if (resource)
    format = resource->Get_RFFont().lock();
  const auto* rfFont = dynamic_cast<const RFFont*>(format.Ptr());
  return rfFont ? rfFont->GetFont() : nullptr;
}

void Control::Set_Font(const Root::FontParameters& font) {
  m_Font = font;
  if (!m_Widget) return;
  m_Widget->set_font(ToolkitFont());
  if (!m_Cached) return;
  if (m_Widget->get_type_id() == gui_type::check_listbox && Get_ConcreteTheme() == Enum_ControlTheme::E_System)
    Func_Recreate();
  else if (m_CurrentTheme == Enum_ControlTheme::E_Custom)
    Func_Refresh({});
}

namespace {

// A colour getter: the widget's colour while its style says it has one set.
const Root::Color& ReadColor(gui_widget* widget, Root::Color& stored, std::int32_t setBit,
                             gui_color (gui_widget::*read)() const) {
  if (widget && (widget->get_style() & setBit)) stored = FromToolkit((widget->*read)());
  return stored;
}

// A colour setter's push: the colour when it is set (alpha not 0), else the
// widget's own again.
void PushColor(gui_widget* widget, const Root::Color& color, void (gui_widget::*set)(gui_color),
               void (gui_widget::*clear)()) {
  if (!widget) return;
  if (color.m_Alpha != 0)
    (widget->*set)(ToToolkit(color));
  else
    (widget->*clear)();
}

}  // namespace

const Root::Color& Control::Get_BackgroundColor() {
  return ReadColor(m_Widget.get(), m_BackgroundColor, gui_style::background_set, &gui_widget::get_background);
}

void Control::Set_BackgroundColor(const Root::Color& color) {
  m_BackgroundColor = color;
  PushColor(m_Widget.get(), color, &gui_widget::set_background, &gui_widget::clear_background);
  if (m_Widget) {
    if (IsA(TAV::FindRegisteredClass("GUI.Canvas")))
      m_Widget->refresh(2, nullptr);
    else
      Func_Refresh({});
  }
  Set_Theme(m_Theme);
}

const Root::Color& Control::Get_TextColor() {
  return ReadColor(m_Widget.get(), m_TextColor, gui_style::foreground_set, &gui_widget::get_foreground);
}

void Control::Set_TextColor(const Root::Color& color) {
  m_TextColor = color;
  PushColor(m_Widget.get(), color, &gui_widget::set_foreground, &gui_widget::clear_foreground);
  Set_Theme(m_Theme);
}

// The clones of the children are made by one walk with a stack of its own
// (a chain thousands deep would otherwise nest as many copy steps), depth
// first in the children's order as the nested copy steps did. Each child's
// clone is added before its own children's are: what adding hands down
// (the owner, a disabled state) then reaches one control, not a subtree.
void Control::CopyConstructor(const Control& source) {
  m_Children.clear();
  m_Parent.reset();
  m_Widget.reset();
  m_Cached = false;
  m_CloneSource = source.GetThis();
  CloneChildrenFlat(*this, source, &Control::m_Children, [](Control& into, const TAV::StrongPtr<Control>& copy) {
    if (copy) into.Func__Add_Children(copy);
  });
  TAV::Abstract::CopyConstructor(source);
}

}  // namespace GUI
