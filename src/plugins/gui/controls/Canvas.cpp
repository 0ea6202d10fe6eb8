/*
 * Creates a canvas widget with its render context and turns the widget's paint notifications into
 * script draw events. Func_Create registers the shared listener with a key for the control;
 * on_paint turns that key back into the canvas and hands its script and context to RaiseDrawEvent.
 * The context lasts from one creation to the next tear-down, which empties it so that a changed
 * Renderer can take effect.
 */
#include "plugins/gui/controls/Canvas.h"

#include <typeinfo>

#include "base/SerialMembers.h"
#include "engine/API.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"
#include "model/script/Script.h"
#include "platform/ui/SystemValues.h"
#include "plugins/gui/controls/DrawEvent.h"
#include "plugins/gui/render/RenderContext.h"
#include "toolkit/Canvas.h"

namespace GUI {

CanvasListener gCanvasListener;

TAV_MEMBER_ENUM_NAMES(Canvas, CanvasRenderer, GUI_CANVAS_RENDERER_NAMES);
TAV_DEFINE_MEMBERS(Canvas, GUI_CANVAS_MEMBERS)
TAV_DEFINE_SERIALIZE_OBJECT(Canvas, Control, GUI_CANVAS_MEMBERS)

void Canvas::CopyEvents() {
  Control::CopyEvents();
  TAV_COPY_EVENTS(GUI_CANVAS_MEMBERS)
  TAV::CloneEventScript(m_EditorDraw);
}

void Canvas::CopyConstructor(const Canvas& source) {
  Control::CopyConstructor(source);
  if (m_RenderContext) m_RenderContext = m_RenderContext->Func__Clone();
}

namespace {

// The OpenGL plug-in's context when its class is registered; the GDI context
// for every other renderer (a value outside the enumeration included) and
// while that class is not.
TAV::StrongPtr<RenderContext> CanvasNewContext(Canvas::Enum_CanvasRenderer renderer) {
  if (renderer == Canvas::Enum_CanvasRenderer::E_OpenGL && TAV::gAPI) {
    const TAV::StrongPtr<Root::APINode> node = TAV::gAPI->Find("OpenGL.RenderContext");
    // A product of some other type fails the cast and falls through to the GDI context, as a
    // missing constructor does.
    if (node && node->m_TypeNew)
      if (TAV::StrongPtr<RenderContext> context = TAV::DynamicCast<RenderContext>(node->m_TypeNew())) return context;
  }
  return RenderContext::Func__New();
}

}  // namespace

void Canvas::Func_Create() {
  m_Widget.reset(new gui_canvas());
  const platform::ui::Rgb face = platform::ui::GetSystemColor(platform::ui::SystemColor::ButtonFace);
  m_Widget->set_background(gui_color(face.red, face.green, face.blue));
  m_Widget->add_listener(&gCanvasListener, ListenerKey(), false, true);
  Control::Func_Create();
  if (!m_RenderContext) m_RenderContext = CanvasNewContext(m_Renderer);
  m_RenderContext->Set_Parent(GetThis());
  m_RenderContext->Func_Create();
}

void Canvas::BeforeTearDown() {
  if (!m_RenderContext) return;
  // A canvas that has no widget, such as one never created, just releases its context without the
  // destroy call.
  if (m_Widget) m_RenderContext->Func_Destroy();
  m_RenderContext = {};
}

void CanvasListener::on_paint(gui_paint_event& event, std::intptr_t key) {
  TAV::StrongPtr<Canvas> canvas = TAV::DynamicCast<Canvas>(Control::FromListenerKey(key));
  if (!canvas) return;
  // An OpenGL context is drawn by its renderer, not by painting.
  TAV::StrongPtr<RenderContext> context = canvas->m_RenderContext;
  // The exact type is compared, so a context of any derived class skips both events, while a null
  // context goes on.
  if (context && typeid(*context) != typeid(RenderContext)) return;
  if (canvas->m_EditorDraw && canvas->m_EditorDraw->Func_Valid()) {
    // A strong copy, because the canvas reference is moved away and the handler may replace the
    // member or destroy the canvas while the script runs.
    TAV::StrongPtr<Root::Script> script = canvas->m_EditorDraw;
    RaiseDrawEvent(std::move(canvas), script, g_event_GUI_Canvas_EditorDraw, event, context, DrawEventKind::Editor);
  } else if (canvas->evt_Draw && canvas->evt_Draw->Func_Valid() && !canvas->IsFrozen()) {
    // A valid EditorDraw has already taken precedence here, so one paint never raises both events.
    TAV::StrongPtr<Root::Script> script = canvas->evt_Draw;
    RaiseDrawEvent(std::move(canvas), script, g_event_GUI_Canvas_Draw, event, context, DrawEventKind::Application);
  }
}

}  // namespace GUI
