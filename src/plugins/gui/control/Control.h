#pragma once
// GUI.Control: the base of every control and window. It keeps what scripts
// see of a control (its place in the tree, geometry, look, state, events)
// and mirrors it onto one toolkit widget for as long as the widget exists:
// without one every property is only stored; a derived class's Func_Create
// makes the widget (native, or custom-drawn for CurrentTheme Custom) and the
// base's pushes the stored values to it; while it exists setters push and
// most getters read back. Func_Destroy hands the widget to the released-
// widget queue, which "GUI.Tick" empties, so no widget goes while one of its
// own notifications is being delivered.
//
// The tree: Children own their controls, Parent is weak. A child added to a
// control that has a widget (and RefreshChildren) gets one at once; removing
// a child only takes its widget out of the layout. No control is ever added
// below itself: every walk of the tree would then never end.
//
// A script decides how deep a tree goes, so no walk of it (adding, making
// the widgets, cloning, taking down, releasing) recurses: each keeps a stack
// of its own, and each costs time linear in the controls it visits. The
// widgets nest at most kWidgetNestingLimit deep (the toolkit and the window
// system walk their trees by recursion): deeper controls get no widget, and
// the walk that meets them says so once.
#include <cstdint>
#include <functional>

#include "base/Abstract.h"
#include "base/Array.h"
#include "base/Pointers.h"
#include "bind/ObjectFieldRule.h"
#include "model/MemberTable.h"
#include "model/image/Image.h"
#include "model/resource/Instance.h"
#include "model/value/Color.h"
#include "model/value/Rect.h"
#include "model/value/Vector.h"
#include "plugins/gui/control/ControlEditorData.h"
#include "plugins/gui/control/WidgetHandle.h"
#include "plugins/gui/enum/GUIEnums.h"
#include "plugins/gui/handles/GUIHandles.h"
#include "toolkit/Object.h"

class gui_font;
class gui_widget;

namespace GUI {

class RenderContext;
class Window;

// How deep widgets nest at most: a window and the controls nested in it.
inline constexpr int kWidgetNestingLimit = 1024;

// Queues a toolkit widget for deletion at the next "GUI.Tick" (defined with
// the lifecycle).
void ReleaseWidget(gui_widget* widget);

// The one listener that every control's widget carries, with the control's
// weak self pointer as its key: each notification raises the control's
// event with its named arguments (ControlEvents.cpp). Stateless.
class ControlListener : public gui_event_handler {
 public:
  void on_mouse_down(gui_mouse_event& event, std::intptr_t key) override { Mouse(2, event, key); }
  void on_mouse_up(gui_mouse_event& event, std::intptr_t key) override { Mouse(3, event, key); }
  void on_mouse_drag(gui_mouse_event& event, std::intptr_t key) override { Mouse(4, event, key); }
  void on_mouse_move(gui_mouse_event& event, std::intptr_t key) override { Mouse(5, event, key); }
  void on_mouse_enter(gui_mouse_event& event, std::intptr_t key) override { Mouse(6, event, key); }
  void on_mouse_leave(gui_mouse_event& event, std::intptr_t key) override { Mouse(7, event, key); }
  void on_click(gui_mouse_event& event, std::intptr_t key) override { Mouse(0, event, key); }
  void on_double_click(gui_mouse_event& event, std::intptr_t key) override { Mouse(1, event, key); }
  void on_resize(gui_size_event& event, std::intptr_t key) override;
  void on_key_down(gui_key_event& event, std::intptr_t key) override { Key(8, event, key); }
  void on_char(gui_char_event& event, std::intptr_t key) override;
  void on_key_up(gui_key_event& event, std::intptr_t key) override { Key(9, event, key); }
  void on_wheel(gui_wheel_event& event, std::intptr_t key) override;
  void on_focus(gui_event& event, std::intptr_t key) override;
  void on_blur(gui_event& event, std::intptr_t key) override;

 private:
  // The mouse events by kind: 0 Clicked, 1 DoubleClicked, 2 MousePressed,
  // 3 MouseReleased, 4 and 5 MouseMoved, 6 MouseEntered, 7 MouseLeft.
  static void Mouse(int kind, gui_mouse_event& event, std::intptr_t key);
  // 8 KeyPressed, 9 KeyReleased.
  static void Key(int kind, gui_key_event& event, std::intptr_t key);
};
extern ControlListener gControlListener;

// clang-format off
#define GUI_CONTROL_EVENTS(X, C)                                                 \
  X(C, EVENT, Clicked, g_event_GUI_Control_Clicked)                              \
  X(C, EVENT, Resized, g_event_GUI_Control_Resized)                              \
  X(C, EVENT, DoubleClicked, g_event_GUI_Control_DoubleClicked)                  \
  X(C, EVENT, GotFocus, g_event_GUI_Control_GotFocus)                            \
  X(C, EVENT, LostFocus, g_event_GUI_Control_LostFocus)                          \
  X(C, EVENT, MousePressed, g_event_GUI_Control_MousePressed)                    \
  X(C, EVENT, MouseEntered, g_event_GUI_Control_MouseEntered)                    \
  X(C, EVENT, MouseMoved, g_event_GUI_Control_MouseMoved)                        \
  X(C, EVENT, MouseLeft, g_event_GUI_Control_MouseLeft)                          \
  X(C, EVENT, MouseReleased, g_event_GUI_Control_MouseReleased)                  \
  X(C, EVENT, MouseScrolled, g_event_GUI_Control_MouseScrolled)                  \
  X(C, EVENT, Gestured, g_event_GUI_Control_Gestured)                            \
  X(C, EVENT, KeyPressed, g_event_GUI_Control_KeyPressed)                        \
  X(C, EVENT, CharacterTyped, g_event_GUI_Control_CharacterTyped)                \
  X(C, EVENT, KeyReleased, g_event_GUI_Control_KeyReleased)                      \
  X(C, FIELD, EditorMousePressed, TAV::StrongPtr<Root::Script>, , state, none)   \
  X(C, FIELD, EditorMouseMoved, TAV::StrongPtr<Root::Script>, , state, none)     \
  X(C, FIELD, EditorMouseReleased, TAV::StrongPtr<Root::Script>, , state, none)  \
  X(C, FIELD, EditorKeyPressed, TAV::StrongPtr<Root::Script>, , state, none)     \
  X(C, FIELD, EditorKeyReleased, TAV::StrongPtr<Root::Script>, , state, none)    \
  X(C, FIELD, EditorCharacterTyped, TAV::StrongPtr<Root::Script>, , state, none) \
  X(C, FIELD, EditorDoubleClicked, TAV::StrongPtr<Root::Script>, , state, none)

// The members in their declared order. The children are the class's own
// array bodies (replaced); Visible ... TextColor are stored through their
// accessors, which push to a live widget; the theme, font and colours are
// style properties with override flags. The render context (the one a
// custom-drawn control draws its items or its content with) is compared by
// object and never stored.
#define GUI_CONTROL_MEMBERS(X, C)                                                                   \
  X(C, FIELD, Index, int32_t, 0, kept, field)                                                       \
  X(C, FIELD, Parent, TAV::WeakPtr<Control>, , parent, field)                                       \
  X(C, FIELD, Children, TAV::Array<TAV::StrongPtr<Control>>, , children, fieldset)                  \
  X(C, ARRAY, Children, TAV::StrongPtr<Control>, replaced, TAV::kUnlinked)                          \
  X(C, FIELD, CloneSource, TAV::WeakPtr<Control>, , state, field)                                   \
  X(C, FIELD, CloneVisual, TAV::WeakPtr<Control>, , state, field)                                   \
  X(C, FIELD, RefreshChildren, bool, true, state, fieldset)                                         \
  X(C, FIELD, Visible, bool, true, via, accessors)                                                  \
  X(C, FIELD, Enabled, bool, true, via, accessors)                                                  \
  X(C, FIELD, Focused, bool, false, state, accessors)                                               \
  X(C, FIELD, TooltipText, String, , via, accessors)                                                \
  X(C, FIELD, Cached, bool, false, state, field)                                                    \
  X(C, FIELD, Position, Root::Vector2, , via, accessors)                                            \
  X(C, FIELD, CachedPosition, Root::Vector2, , state, field)                                        \
  X(C, FIELD, Size, Root::Vector2, , via, accessors)                                                \
  X(C, FIELD, CachedSize, Root::Vector2, , state, field)                                            \
  X(C, FIELD, Border, int32_t, 0, via, accessors)                                                   \
  X(C, FIELD, Alignment, Enum_ControlAlignment, , via, accessors)                                   \
  X(C, FIELD, Weight, int32_t, 1, via, accessors)                                                   \
  X(C, FIELD, Theme, Enum_ControlTheme, Enum_ControlTheme::E_Default, stylevia, fieldset)           \
  X(C, FIELD, CurrentTheme, Enum_ControlTheme, Enum_ControlTheme::E_System, state, field)           \
  X(C, FIELD, Font, Root::FontParameters, , stylevia, fieldset)                                     \
  X(C, FIELD, BackgroundColor, Root::Color, (0, 0, 0, 0), stylevia, accessors)                      \
  X(C, FIELD, TextColor, Root::Color, (0, 0, 0, 0), stylevia, accessors)                            \
  X(C, FIELD, Widget, WidgetHandle, , state, none)                                                  \
  X(C, FIELD, RenderContext, TAV::StrongPtr<RenderContext>, , state, field)                         \
  X(C, FIELD, EditorData, ControlEditorData, , state, field)                                        \
  X(C, FIELD, Frozen, bool, false, state, field)                                                    \
  GUI_CONTROL_EVENTS(X, C)                                                                          \
  X(C, BIND, OwnerResource, TAV::Getter<&Control::Get_OwnerResource>)                               \
  X(C, BIND, Next, TAV::Getter<&Control::Get_Next>)                                                 \
  X(C, BIND, Previous, TAV::Getter<&Control::Get_Previous>)                                         \
  X(C, BIND, Window, TAV::Getter<&Control::Get_Window>)                                             \
  X(C, BIND, DestroyChildren, TAV::Function<&Control::Func_DestroyChildren>)                        \
  X(C, BIND, ChangeParent, TAV::Function<&Control::Func_ChangeParent>)                              \
  X(C, BIND, GetAllChildren, TAV::Function<&Control::Func_GetAllChildren>)                          \
  X(C, BIND, Find, (TAV::Function<&Control::Func_Find, -1>))                                        \
  X(C, BIND, TotalSize, TAV::Getter<&Control::Get_TotalSize>)                                       \
  X(C, BIND, EditorBorder, TAV::Getter<&Control::Get_EditorBorder>)                                 \
  X(C, BIND, ConcreteTheme, TAV::Getter<&Control::Get_ConcreteTheme>)                               \
  X(C, BIND, Create, TAV::Function<&Control::CreateWidget>)                                         \
  X(C, BIND, Destroy, TAV::Function<&Control::Func_Destroy>)                                        \
  X(C, BIND, Recreate, TAV::Function<&Control::Func_Recreate>)                                      \
  X(C, BIND, Refresh, (TAV::Function<&Control::Func_Refresh, &Control::NoArea>))                     \
  X(C, BIND, UpdateSize, TAV::Function<&Control::Func_UpdateSize>)                                  \
  X(C, BIND, GetAbsolutePosition, (TAV::Function<&Control::Func_GetAbsolutePosition, nullptr, false>)) \
  X(C, BIND, UnprojectCursor, TAV::Getter<&Control::Get_UnprojectCursor>)                           \
  X(C, BIND, _New, TAV::Constructor<&Control::Func__New>)                                           \
  X(C, BIND, _Clone, TAV::Clone<Control>)
// clang-format on

// The rows every class derived from the control binds for itself, after its
// own: its concrete theme, the making and taking down of its widget, its
// factory and its clone. Create is the control's one entry for every class.
// clang-format off
#define GUI_CONTROL_CLASS_ROWS(X, C, K)                          \
  X(C, BIND, ConcreteTheme, TAV::Getter<&K::Get_ConcreteTheme>)  \
  X(C, BIND, Create, TAV::Function<&Control::CreateWidget>)      \
  X(C, BIND, Destroy, TAV::Function<&K::Func_Destroy>)           \
  X(C, BIND, _New, TAV::Constructor<&K::Func__New>)              \
  X(C, BIND, _Clone, TAV::Clone<K>)
// clang-format on

class Control : public TAV::ApiObject<Control, Root::Instance> {
 public:
  TAV_MEMBER_FLAGS(ControlAlignment, GUI_CONTROL_ALIGNMENT_NAMES);
  TAV_MEMBER_ENUM(ControlTheme, GUI_CONTROL_THEME_NAMES);

  Control() = default;
  // Member by member: strong pointers (the children, the events) shared,
  // weak ones copied (one whose object has gone reads empty), the widget
  // reference not copied (WidgetHandle).
  Control(const Control&) = default;
  Control& operator=(const Control&) = default;
  // Takes the widget down first when there is one; the children are
  // released one after another, never from within one another's destructor
  // (a chain thousands deep would otherwise exhaust the call stack).
  ~Control() override;

  TAV_DECLARE_MEMBERS(GUI_CONTROL_MEMBERS)
  TAV_OBJECT_SCHEME(Control, Root::Instance, GUI_CONTROL_MEMBERS)
  // Member-wise; the target keeps its own widget (or none).
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
  // The clone's step after the member-wise copy: no children of the
  // source, no parent, no widget, not cached, the source as CloneSource,
  // clones of the source's children added, then the object's own step.
  void CopyConstructor(const Control& source);

  // The owner window's resource and script host; none while the owner
  // instance is not a live window.
  TAV::StrongPtr<Root::ObjectResource> Get_OwnerResource() const override;
  TAV::Engine* GetEngine() const override;
  bool IsFrozen() const override { return m_Frozen; }
  // The theme, System for Default. An override never answers Default.
  virtual Enum_ControlTheme Get_ConcreteTheme() const;
  // Configures the widget a derived class has just made; a plain control
  // makes none, and then nothing happens.
  virtual void Func_Create();
  // What scripts call as Create: Func_Create for a control without a
  // widget, nothing for one that has one (a second widget would leak the
  // first and leave it on screen carrying this control's listener).
  void CreateWidget();
  // Hides the widget, takes the children's down, leaves the parent (windows
  // excepted) and hands the widget to the released-widget queue. A destroy
  // asked for while one runs (from an event the tear-down raises) does
  // nothing more.
  virtual void Func_Destroy();
  // While Func_Destroy runs: the control raises no event.
  bool IsTearingDown() const { return mTearingDown; }
  // The border units a design tool's frame adds around the control's widget
  // (a frozen container's); none for other controls.
  virtual int32_t DesignerFrame() const { return 0; }
  // The widget made again in its place among the siblings; once, when the
  // new widget's events ask for it again, and not during a destroy.
  void Func_Recreate();
  // Repaints the rectangle (API units), the whole widget when it is empty.
  void Func_Refresh(const Root::Rect& area);
  // Refresh's default: the whole widget.
  static Root::Rect NoArea() { return {}; }
  // Asks the parent container for a layout pass.
  void Func_UpdateSize();

  bool Get_Visible();
  void Set_Visible(const bool& visible);
  bool Get_Enabled();
  // Also on every descendant.
  void Set_Enabled(const bool& enabled);
  bool Get_Focused();
  void Set_Focused(const bool& focused);
  String Get_TooltipText();
  void Set_TooltipText(const String& text);
  // The structure getters bring the member up to date from a live widget and
  // lend it: a script that writes a field of the value changes the member
  // (no setter runs: nothing is resized or repainted).
  const Root::Vector2& Get_Position();
  void Set_Position(const Root::Vector2& position);
  const Root::Vector2& Get_Size();
  // A width or height that becomes 0 sets the expansion flag of its axis,
  // one that stops being 0 clears it.
  void Set_Size(const Root::Vector2& size);
  int32_t Get_Border();
  void Set_Border(const int32_t& border);
  Enum_ControlAlignment Get_Alignment();
  void Set_Alignment(const Enum_ControlAlignment& alignment);
  int32_t Get_Weight();
  void Set_Weight(const int32_t& weight);
  const Enum_ControlTheme& Get_Theme() const { return m_Theme; }
  void Set_Theme(const Enum_ControlTheme& theme);
  const Root::FontParameters& Get_Font() const { return m_Font; }
  void Set_Font(const Root::FontParameters& font);
  const Root::Color& Get_BackgroundColor();
  void Set_BackgroundColor(const Root::Color& color);
  const Root::Color& Get_TextColor();
  void Set_TextColor(const Root::Color& color);

  // The tree (the children's array members are declared by the table).
  void Set_Children(const TAV::Array<TAV::StrongPtr<Control>>& children);
  void Set_RefreshChildren(const bool& refresh);
  TAV::StrongPtr<Control> Get_Next() const;
  TAV::StrongPtr<Control> Get_Previous() const;
  // The nearest of the control and its ancestors that is a window; a control
  // made without a weak self pointer answers its owner when that is one.
  // Windows are the controls whose class is, or derives from, "GUI.Window".
  // The window object (window/Window.cpp): the nearest window that is a
  // GUI::Window; a control standing in for one by its type answers none.
  TAV::StrongPtr<Window> Get_Window() const;
  // The nearest window as a control, stand-ins included.
  TAV::StrongPtr<Control> WindowControl() const;
  // Takes the children's widgets down (and their descendants'); they stay
  // this control's children.
  void Func_DestroyChildren();
  void Func_ChangeParent(const TAV::StrongPtr<Control>& parent, int index);
  TAV::Array<TAV::StrongPtr<Control>> Func_GetAllChildren() const;
  TAV::StrongPtr<Control> Func_Find(const TAV::StrongPtr<Root::APINode>& type, const String& name, int index) const;
  Root::Vector2 Func_GetAbsolutePosition(const TAV::StrongPtr<Control>& reference, bool withoutBorder);
  Root::Vector2 Get_UnprojectCursor();
  Root::Vector2 Get_TotalSize();
  int32_t Get_EditorBorder();

  gui_widget* GetWidget() const { return m_Widget.get(); }

  // The control a listener key names (the weak self pointer it was
  // registered with); empty once the control has gone.
  static TAV::StrongPtr<Control> FromListenerKey(std::intptr_t key);

  // Whether the control's class is, or derives from, the class node.
  bool IsA(const TAV::StrongPtr<Root::APINode>& type) const;

 protected:
  // The live parent; empty when it has gone.
  TAV::StrongPtr<Control> LiveParent() const { return m_Parent.lock(); }
  // A caption kept in `stored` and shown by the widget: read back from a
  // live widget; a new one goes to the widget and its layout, an unchanged
  // one calls nothing.
  String ReadText(String& stored);
  void WriteText(String& stored, const String& text);
  // The toolkit style of the widget a derived class makes: the custom-drawn
  // implementation for CurrentTheme Custom, else the native one.
  std::int32_t ImplementationStyle() const;
  // The toolkit font of the control's Font (its font resource's GUI.RFFont,
  // converted when the resource has none yet); none without a font.
  gui_font* ToolkitFont();
  // The window's Destroyed event (its node and its script), which
  // Func_Destroy raises for a control that is a window. None here: the
  // window class answers its own.
  struct WindowEvent {
    TAV::StrongPtr<Root::APINode> node;
    TAV::StrongPtr<Root::Script> script;
  };
  virtual WindowEvent DestroyedEvent() const { return {}; }
  // What a window gives the controls it owns: its script host and its
  // object resource. None for other controls.
  virtual TAV::Engine* HostEngine() const { return nullptr; }
  virtual TAV::StrongPtr<Root::ObjectResource> HostResource() const { return {}; }
  // The widget the children's widgets are laid out in: the control's own
  // widget, unless a class holds its children in a box of its own.
  virtual gui_widget* ChildHost() const { return m_Widget.get(); }
  // The toolkit alignment a child's widget takes in the child host: the
  // child's own.
  virtual std::uint8_t ChildAlignment(Control& child) const;
  // Adds the child's widget to this control's child host, or takes it out
  // (true when the host is a container and the child has a widget).
  void JoinLayout(Control& child, bool relayout);
  // Every child's widget joined in the children's order, without a layout
  // pass: made when the child has none, kept when it has one (a second
  // would leak the first); then `finish`, the rest of the caller's
  // Func_Create. A container's Func_Create runs it, so every level of a tree
  // goes through here: the walk keeps the open levels on a stack of its own,
  // and a control it makes finishes once its own children have joined it.
  void JoinChildren(std::function<void()> finish);
  // The steps a class adds to the tear-down of Func_Destroy: before the
  // children's widgets go down, and after its own has gone.
  virtual void BeforeTearDown() {}
  virtual void AfterTearDown() {}
  // The key of this control's registrations on its widget.
  std::intptr_t ListenerKey() const { return reinterpret_cast<std::intptr_t>(&mWeakThis); }
  bool LeaveLayout(Control& child);

  // A flag of the running object that copies never take.
  using ReentryFlag = Uncopied<bool>;

 private:
  // Set while the window's Destroyed event runs: a handler that destroys
  // the window again does not raise it again.
  ReentryFlag mRaisingDestroyed;
  // Set while Func_Destroy, or Func_Recreate, runs on this control.
  ReentryFlag mTearingDown;
  ReentryFlag mRecreating;

  // Whether the control is the candidate or one of its ancestors (adding
  // the candidate below this control would close a loop).
  bool IsSelfOrAncestor(const Control* candidate) const;
  // Func_Destroy (whole) or Func_DestroyChildren, one walk for the subtree.
  void TearDown(bool whole);
  // A whole tear-down's own steps around its children's.
  void TearDownBegin();
  void TearDownEnd();
  // The levels of widgets from this control up, the control's own included
  // (0 without one), counted no further than past the limit.
  int WidgetLevels() const;
  // Makes a child's widget below this control's (or takes the one it has),
  // within the nesting limit; false, said, when it would pass it.
  bool MakeChildWidget(Control& child);
  // Whether the control may become a child here: not empty, not this
  // control or one of its ancestors. A refusal is logged.
  bool Admits(const TAV::StrongPtr<Control>& child) const;
};

}  // namespace GUI
