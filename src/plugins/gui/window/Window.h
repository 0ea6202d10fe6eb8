#pragma once
// GUI.Window: a top-level window of the application. Its children are its
// content; while it is created it owns one toolkit frame (a gui_window of the
// class "VELK Window") carrying its decorations and display state, and it
// lives in "GUI.Windows" until the frame goes. The decorations are read when
// the frame is made: changing a box or the border of a shown window shows
// only when it is created again.
//
// Branding (the Root plug-in's configuration of the application's project):
// WindowTitles_GameSplash appends " - " (for a caption that has text), the
// branding text and " Tavoria" to the frame's title, never to the caption
// the application reads; WindowLabels puts the content above a grey footer
// naming the product.
#include "model/image/Image.h"
#include "plugins/gui/control/Control.h"
#include "plugins/gui/control/UncopiedPointer.h"
#include "plugins/gui/handles/GUIHandles.h"

class gui_label;
class gui_sizer;

namespace TAV {
class Engine;
}

namespace GUI {

class Window;

// Every window that has a frame ("GUI.Windows"; the plug-in's statics).
extern TAV::Array<TAV::StrongPtr<Window>> g_Windows;
// One turn of the toolkit's pump: every pending message; then the idle
// listeners, unless four or more calls of this function are active (a tick
// that pumps would otherwise run itself again without end). Declared here,
// below the lifecycle that defines it, since the modal show and the splash
// pump with it.
void Func_DoEvents();
// One turn of the pump that also runs the frame (ticks, timers, waits,
// tweens): Func_DoEvents, then the per-frame step when that turn ran none
// (the loop does not listen to the pump's idle step yet, as during the
// project's start) unless the pump is too deeply nested to idle. False once
// the pump has taken the quit message. The modal show and the splash wait
// with it.
bool PumpFrame();

// The one listener of every window's frame: the close request raises Closed
// (which may keep the frame open), the frame's end raises Destroyed once and
// takes the window down. Stateless.
class WindowListener : public gui_event_handler {
 public:
  void on_close(gui_event& event, std::intptr_t key) override;
  void on_destroy(gui_event& event, std::intptr_t key) override;
};
extern WindowListener gWindowListener;

// The members in their declared order. The resource (whose instance the
// window is) is compared and never stored; the boxes and the border are plain
// data that the frame reads when it is made; the caption, the icon and the
// display state are stored through their accessors. The four control
// properties the class declares again store into the control's members
// without touching a live frame.
// clang-format off
#define GUI_WINDOW_MEMBERS(X, C)                                                             \
  X(C, FIELD, Resource, TAV::WeakPtr<Root::ObjectResource>, , state, field)                  \
  X(C, FIELD, Caption, String, , via, accessors)                                             \
  X(C, FIELD, MinimizeBox, bool, true, kept, field)                                          \
  X(C, FIELD, MaximizeBox, bool, true, kept, field)                                          \
  X(C, FIELD, CloseBox, bool, true, kept, field)                                             \
  X(C, FIELD, Resizable, bool, true, kept, field)                                            \
  X(C, FIELD, Taskbar, bool, false, kept, field)                                             \
  X(C, FIELD, Icon, TAV::WeakPtr<Root::Image>, , resource, accessors)                        \
  X(C, FIELD, Display, Enum_DisplayState, Enum_DisplayState::E_Normal, via, accessors)       \
  X(C, FIELD, API, TAV::StrongPtr<Root::APINode>, , node, field)                             \
  X(C, EVENT, Created, g_event_GUI_Window_Created)                                           \
  X(C, EVENT, Opened, g_event_GUI_Window_Opened)                                             \
  X(C, EVENT, Closed, g_event_GUI_Window_Closed)                                             \
  X(C, EVENT, Destroyed, g_event_GUI_Window_Destroyed)                                       \
  X(C, BIND, TooltipText, TAV::Field<&Window::m_TooltipText>)                                \
  X(C, BIND, Font, TAV::Field<&Window::m_Font>)                                              \
  X(C, BIND, BackgroundColor, TAV::Field<&Window::m_BackgroundColor>)                        \
  X(C, BIND, TextColor, TAV::Field<&Window::m_TextColor>)                                    \
  X(C, BIND, Show, (TAV::Function<&Window::Func_Show, nullptr, false>))                      \
  X(C, BIND, Hide, TAV::Function<&Window::Func_Hide>)                                        \
  GUI_CONTROL_CLASS_ROWS(X, C, Window)
// clang-format on

class Window : public TAV::ApiObject<Window, Control> {
 public:
  TAV_MEMBER_ENUM(DisplayState, GUI_DISPLAY_STATE_NAMES);

  TAV_DECLARE_MEMBERS(GUI_WINDOW_MEMBERS)
  void Serialize(TAV::Serial* serial) override;
  void CopyEvents() override;
  // The control's part, the table's compared rows and the script host.
  bool operator==(const Window& other) const {
    return Control::operator==(other) && TAV_FIELDS_EQUAL(GUI_WINDOW_MEMBERS) && mEngine == other.mEngine;
  }
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  // Always System: the frame is the system's.
  Enum_ControlTheme Get_ConcreteTheme() const override { return Enum_ControlTheme::E_System; }
  // Makes the frame from the members (style, branded title, geometry), the
  // branding footer, the children's widgets; enters "GUI.Windows", listens
  // to the frame, configures it as every control, shows the icon, and raises
  // Opened once the script host has started.
  void Func_Create() override;
  // Creates the frame when there is none, then shows it (owned by the
  // owner's frame when the owner has one); a modal show pumps messages until
  // the window is hidden or has no frame.
  void Func_Show(const TAV::StrongPtr<Window>& owner, bool modal);
  void Func_Hide();
  // The modal show's wait: pumps messages until the window is hidden or has
  // no frame.
  void WaitWhileShown();

  // The caption the application set: the frame's title without a branding
  // suffix.
  const String& Get_Caption();
  void Set_Caption(const String& caption);
  const TAV::WeakPtr<Root::Image>& Get_Icon() const { return m_Icon; }
  // The frame shows the image's icon once the image has loaded.
  void Set_Icon(const TAV::WeakPtr<Root::Image>& icon);
  // The frame's state while it exists.
  const Enum_DisplayState& Get_Display();
  void Set_Display(const Enum_DisplayState& display);

  // The script host that was current when the window was finished by its
  // resource; its controls' events run on it.
  TAV::Engine* GetHostEngine() const { return mEngine; }
  void SetEngine(TAV::Engine* engine) { mEngine = engine; }

  // The toolkit style bits of a new frame of this window.
  std::int32_t FrameStyle() const;

 protected:
  WindowEvent DestroyedEvent() const override;
  // After the control's tear-down (which raises Destroyed): the footer goes,
  // and the window leaves "GUI.Windows".
  void AfterTearDown() override;
  // The box above the branding footer while there is one; the content
  // fills it, as it fills a frame without the footer.
  gui_widget* ChildHost() const override;
  std::uint8_t ChildAlignment(Control& child) const override;
  TAV::Engine* HostEngine() const override { return mEngine; }
  TAV::StrongPtr<Root::ObjectResource> HostResource() const override { return m_Resource.lock(); }

 private:
  friend class WindowListener;
  TAV::Engine* mEngine = nullptr;
  // Set while the frame's end has raised Destroyed itself: the tear-down
  // that follows does not raise it again.
  ReentryFlag mDestroyedRaised;
  // The box that holds the content above the branding footer (and the
  // footer's label), which no control owns; the children's widgets in it are
  // their controls'.
  UncopiedPointer<gui_sizer> mFooter;
  UncopiedPointer<gui_label> mFooterLabel;
};

}  // namespace GUI
