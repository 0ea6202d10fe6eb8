/*
 * Carries a window from its members to a live toolkit frame and back. Func_Create builds the
 * frame, hands the content to JoinChildren, and in the continuation lists the window, attaches the
 * shared listener and arranges for Opened. The accessors for caption, display state and icon work
 * on the members alone while there is no widget, and on the frame as well once there is one. The
 * end comes either from a call of the control's destroy or from the frame itself through
 * on_destroy, and mDestroyedRaised keeps the two routes from raising Destroyed twice.
 */
#include "plugins/gui/window/Window.h"

#include "base/SerialMembers.h"
#include "engine/lua/Defer.h"
#include "engine/lua/Engine.h"
#include "model/ArrayAccessors.h"
#include "model/enum/RootEnums.h"
#include "model/project/Project.h"
#include "model/script/EventCall.h"
#include "model/script/Script.h"
#include "platform/ui/Windows.h"
#include "plugins/gui/control/ControlEvents.h"
#include "plugins/gui/control/Geometry.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/root/config/Config.h"
#include "plugins/root/resource/WaitForFormat.h"
#include "model/system/SystemInfo.h"
#include "toolkit/Label.h"
#include "toolkit/Sizer.h"
#include "toolkit/Window.h"

namespace GUI {

// One object serves every frame: the key handed over in Func_Create tells the windows apart.
WindowListener gWindowListener;

TAV_MEMBER_ENUM_NAMES(Window, DisplayState, GUI_DISPLAY_STATE_NAMES);
TAV_DEFINE_SERIALIZE_OBJECT(Window, Control, GUI_WINDOW_MEMBERS)

void Window::CopyEvents() {
  Control::CopyEvents();
  TAV_COPY_EVENTS(GUI_WINDOW_MEMBERS)
}

namespace {

constexpr const char* kProduct = "Tavoria";
// The footer's colours: a dark grey band with light grey text.
constexpr gui_color kFooterBackground(45, 45, 45, 255);
constexpr gui_color kFooterText(200, 200, 200, 255);

// The branding the application's project asks for, read anew each time.
struct Branding {
  Root::Enum_BrandingType type = Root::Enum_BrandingType::E_NoBranding;
  String text;  // "Powered By" or "Made With"
};

// When the project or its configuration is missing, the result is the default, E_NoBranding with
// an empty text, so callers need no test of their own.
Branding CurrentBranding() {
  Branding branding;
  const TAV::StrongPtr<Root::Project> project = Root::SystemInfo::Get_AppProject();
  if (!project) return branding;
  const TAV::StrongPtr<TAV::Abstract> found = project->Func_GetPluginConfig(Root::RootConfig::sType.lock());
  const auto* config = dynamic_cast<const Root::RootConfig*>(found.Ptr());
  if (!config) return branding;
  branding.type = static_cast<Root::Enum_BrandingType>(config->m_BrandingType);
  branding.text = config->GetBrandingText();
  return branding;
}

bool Titled(const Branding& branding) { return branding.type == Root::Enum_BrandingType::E_WindowTitles_GameSplash; }

// The frame's title of a caption: with title branding, " - " (for a caption
// that has text), the branding text and the product.
String FrameTitle(const String& caption, const Branding& branding) {
  // With title branding and the text "Made With", the caption "Editor" becomes "Editor - Made With
  // Tavoria", and an empty caption becomes "Made With Tavoria".
  if (!Titled(branding)) return caption;
  return caption + (caption.empty() ? "" : " - ") + branding.text + " " + kProduct;
}

bool CutSuffix(String& text, const String& suffix) {
  // The sizes are compared first: for a text shorter than the suffix the unsigned subtraction
  // would wrap round to a huge position.
  if (text.size() < suffix.size() || text.compare(text.size() - suffix.size(), suffix.size(), suffix) != 0)
    return false;
  text.erase(text.size() - suffix.size());
  return true;
}

// An unchecked cast: it relies on Func_Create having put a gui_window, and nothing else, into
// m_Widget.
gui_window* FrameOf(gui_widget* widget) { return static_cast<gui_window*>(widget); }

}  // namespace

TAV::StrongPtr<Window> Control::Get_Window() const {
  const TAV::StrongPtr<Control> window = WindowControl();
  return TAV::DynamicCast<Window>(window);
}

// Each title-bar box brings the caption bit with it, so a window with an empty caption still gets
// a title bar when it has a box. With no box and no caption the bit stays off.
std::int32_t Window::FrameStyle() const {
  std::int32_t style = GUI_WINDOW_SYSMENU;
  if (m_CloseBox) style |= GUI_WINDOW_CLOSEBOX | GUI_WINDOW_CAPTION;
  if (m_MinimizeBox) style |= GUI_WINDOW_MINIMIZEBOX | GUI_WINDOW_CAPTION;
  if (m_MaximizeBox) style |= GUI_WINDOW_MAXIMIZEBOX | GUI_WINDOW_CAPTION;
  if (m_Resizable) style |= GUI_WINDOW_RESIZABLE;
  if (m_Taskbar) style |= GUI_WINDOW_APPWINDOW;
  if (!m_Caption.empty()) style |= GUI_WINDOW_CAPTION;
  if (m_Display == Enum_DisplayState::E_Maximized) style |= GUI_WINDOW_MAXIMIZED;
  if (m_Display == Enum_DisplayState::E_Minimized) style |= GUI_WINDOW_MINIMIZED;
  return style;
}

void Window::Func_Create() {
  const Branding branding = CurrentBranding();
  auto* frame = new gui_window(FrameTitle(m_Caption, branding), ToPixels(m_Position.m_X), ToPixels(m_Position.m_Y),
                               ToPixels(m_Size.m_X), ToPixels(m_Size.m_Y), FrameStyle(), nullptr);
  // The member owns the frame from here; the raw pointer is kept for the steps below.
  m_Widget.reset(frame);
  if (branding.type == Root::Enum_BrandingType::E_WindowLabels) {
    // The box has to be in mFooter before JoinChildren runs, because ChildHost answers it as the
    // place for the children's widgets. Made later, it would leave the content directly in the
    // frame.
    auto* footed = new gui_sizer(GUI_SIZER_VERTICAL, 1);
    footed->set_background(kFooterBackground);
    frame->add_child(footed, gui_align::left, 1, true);
    mFooter.reset(footed);
  }
  // The rest once the children's widgets have joined the frame (not run
  // when an event of a child destroyed the window meanwhile: the window is
  // then neither listed nor opened).
  JoinChildren([this, frame, branding] {
    // The label joins the box after the children did, which puts it below them.
    if (mFooter) {
      auto* footer = new gui_label(branding.text + " " + kProduct, 0);
      footer->set_background(kFooterBackground);
      footer->set_foreground(kFooterText);
      mFooter->add_child(footer, gui_align::center_x, 1, true);
      mFooterLabel.reset(footer);
    }
    frame->fit(false);
    const TAV::StrongPtr<Window> self = GetThis();
    // The list holds a strong reference, so a created window stays alive without any other owner
    // until AfterTearDown removes it.
    if (self) g_Windows.push_back(self);
    frame->add_listener(&gWindowListener, ListenerKey(), false, false);
    Control::Func_Create();
    // The member is set to itself on purpose: the new frame has no icon yet, and Set_Icon is what
    // hands it one.
    Set_Icon(m_Icon);
    // Opened once the script host has started (at once when it has, or when
    // there is none); a window taken down meanwhile is skipped.
    const TAV::WeakPtr<Window> weak = self;
    // Only a weak reference waits, so the wait does not prolong the window's life. An expired one
    // also ends the condition, and the action then finds nothing to do.
    TAV::WaitUntil(
        "code/api/gui/gui/window/method_create", 134,
        [weak] { return weak.expired() || !TAV::gEngine || TAV::gEngine->mStarted; },
        [weak] {
          const TAV::StrongPtr<Window> window = weak.lock();
          if (!window || !window->m_Widget) return;
          RaiseEvent(window, window->evt_Opened, g_event_GUI_Window_Opened, nullptr, {}, {});
        });
  });
}

void Window::AfterTearDown() {
  // The children have left the footer's box: the label and the box, which
  // no control owns, go the way the control's widgets go.
  gui_sizer* box = mFooter.release();
  // The label is taken out of the box before the box is taken out of the frame, so neither is
  // released while a parent still lists it. Both members are already empty by then.
  if (gui_label* footer = mFooterLabel.release()) {
    if (box) box->remove_child(footer);
    ReleaseWidget(footer);
  }
  if (box) {
    if (gui_widget* frame = box->get_parent(); frame && frame->is_container())
      static_cast<gui_container*>(frame)->remove_child(box);
    ReleaseWidget(box);
  }
  // A window whose creation was cut short was never listed, and the search then finds nothing. The
  // loop stops at the match, since removing it shifts the later indices.
  for (int i = 0; i < g_Windows.size(); ++i) {
    if (g_Windows.at(i).Ptr() == this) {
      g_Windows.remove(i);
      break;
    }
  }
}

gui_widget* Window::ChildHost() const { return mFooter ? mFooter.get() : Control::ChildHost(); }

std::uint8_t Window::ChildAlignment(Control& child) const {
  return mFooter ? gui_align::fill_x | gui_align::fill_y : Control::ChildAlignment(child);
}

Control::WindowEvent Window::DestroyedEvent() const {
  // An empty event tells the tear-down that on_destroy has this one in hand.
  if (mDestroyedRaised) return {};
  return {g_event_GUI_Window_Destroyed, evt_Destroyed};
}

void Window::Func_Show(const TAV::StrongPtr<Window>& owner, bool modal) {
  // Holds the window for the whole call: handlers run during creation and the modal wait, and may
  // drop the last other reference.
  const TAV::StrongPtr<Control> self = GetThis();
  if (!m_Widget) Func_Create();
  // Creation can end without a widget, when a child's event destroyed the window.
  if (!m_Widget) return;
  gui_widget* ownerFrame = owner ? owner->GetWidget() : nullptr;
  FrameOf(m_Widget.get())->show(true, ownerFrame);
  if (modal) WaitWhileShown();
}

void Window::WaitWhileShown() {
  const TAV::StrongPtr<Control> self = GetThis();
  // The frame goes on while the window waits; a run that quits ends the wait.
  while (m_Widget && Get_Visible() && PumpFrame()) {
  }
}

void Window::Func_Hide() {
  if (m_Widget) FrameOf(m_Widget.get())->show(false, nullptr);
}

const String& Window::Get_Caption() {
  // The frame's text is the source while it exists; the branding is then cut off again in two
  // steps. "Editor - Made With Tavoria" becomes "Editor - " and then "Editor"; "Made With Tavoria"
  // becomes empty, and the second cut finds nothing.
  if (m_Widget) m_Caption = m_Widget->get_text();
  const Branding branding = CurrentBranding();
  if (Titled(branding)) {
    CutSuffix(m_Caption, branding.text + " " + kProduct);
    CutSuffix(m_Caption, " - ");
  }
  return m_Caption;
}

void Window::Set_Caption(const String& caption) {
  m_Caption = caption;
  if (m_Widget) m_Widget->set_text(FrameTitle(caption, CurrentBranding()));
}

const Window::Enum_DisplayState& Window::Get_Display() {
  if (m_Widget) {
    const platform::ui::WindowHandle handle = m_Widget->get_handle();
    // Minimized is asked first and wins over maximized.
    m_Display = platform::ui::IsMinimized(handle)   ? Enum_DisplayState::E_Minimized
                : platform::ui::IsMaximized(handle) ? Enum_DisplayState::E_Maximized
                                                    : Enum_DisplayState::E_Normal;
  }
  return m_Display;
}

void Window::Set_Display(const Enum_DisplayState& display) {
  m_Display = display;
  if (!m_Widget) return;
  namespace ui = platform::ui;
  const ui::WindowHandle handle = m_Widget->get_handle();
  const std::int32_t style = m_Widget->get_style();
  switch (display) {
    case Enum_DisplayState::E_Normal:
      ui::ShowWindow(handle, ui::ShowCommand::Restore);
      // The style bits are kept in step with the shown state; going back to normal clears both.
      m_Widget->set_style(style & ~(GUI_WINDOW_MAXIMIZED | GUI_WINDOW_MINIMIZED));
      break;
    case Enum_DisplayState::E_Minimized:
      ui::ShowWindow(handle, ui::ShowCommand::ShowMinimized);
      m_Widget->set_style(style | GUI_WINDOW_MINIMIZED);
      break;
    case Enum_DisplayState::E_Maximized:
      ui::ShowWindow(handle, ui::ShowCommand::ShowMaximized);
      m_Widget->set_style(style | GUI_WINDOW_MAXIMIZED);
      break;
    default:
      break;
  }
}

void Window::Set_Icon(const TAV::WeakPtr<Root::Image>& icon) {
  m_Icon = icon;
  // The old icon goes at once, so it does not stay on the frame while the new image loads.
  if (m_Widget) FrameOf(m_Widget.get())->set_icon(nullptr);
  const TAV::WeakPtr<Window> weak = GetThis();
  TAV::WaitForResourceFormat<RFImage>("code/api/gui/gui/window/property_icon", 15, m_Icon, [weak] {
    const TAV::StrongPtr<Window> window = weak.lock();
    if (!window || !window->m_Widget) return;
    // The icon is read from the window again, not captured: if it was set anew during the wait,
    // the latest image is the one shown.
    const TAV::StrongPtr<RFImage> raster = RFImage::Of(window->m_Icon.lock());
    FrameOf(window->m_Widget.get())->set_icon(raster ? raster->GetImage() : nullptr);
  });
}

namespace {

TAV::StrongPtr<Window> WindowOf(std::intptr_t key) {
  const TAV::StrongPtr<Control> control = Control::FromListenerKey(key);
  return TAV::DynamicCast<Window>(control);
}

}  // namespace

void WindowListener::on_close(gui_event& event, std::intptr_t key) {
  TAV::StrongPtr<Window> window = WindowOf(key);
  if (!window) return;
  // Copied out before the call below: the window is moved there, and the order in which arguments
  // are evaluated is not fixed.
  TAV::StrongPtr<Root::Script> script = window->evt_Closed;
  RaiseEvent(std::move(window), std::move(script), g_event_GUI_Window_Closed, &event, {}, {});
}

void WindowListener::on_destroy(gui_event& event, std::intptr_t key) {
  event.set_handled();
  // This strong reference keeps the window alive through the handler and the tear-down, even when
  // both drop the others.
  TAV::StrongPtr<Window> window = WindowOf(key);
  if (!window) return;
  // Raised here, frozen or not. The flag is up before the handler runs: the
  // tear-down below, or a handler's own Destroy, does not raise it again.
  const TAV::StrongPtr<Root::Script> script = window->evt_Destroyed;
  window->mDestroyedRaised = true;
  Root::CallEvent(Root::EventSourceOf(*window), g_event_GUI_Window_Destroyed, script, {}, {});
  // The handler may have destroyed the window already, and then there is no widget left to take
  // down.
  if (window->m_Widget) window->Func_Destroy();
  // Lowered again so that a window created anew raises Destroyed the next time.
  window->mDestroyedRaised = false;
}

}  // namespace GUI
