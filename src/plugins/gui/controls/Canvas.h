#pragma once
// GUI.Canvas: a control whose content the application draws. It owns a
// render context and raises Draw whenever its widget must be painted,
// handing the script the context and the area to draw. Renderer chooses
// the back-end: every choice but OpenGL draws through the GDI render context
// on the toolkit's paint requests (GDIPlus and Direct2D exactly as System,
// and so does a value outside the enumeration that a script stored); OpenGL
// takes the context of the class "OpenGL.RenderContext" when that class is
// registered, and the OpenGL renderer then draws the canvas once per frame
// with the frame-rate members (which the canvas itself only stores,
// compares and copies). While that class is not registered an OpenGL canvas
// gets the GDI context and draws on paint as the others do.
#include "plugins/gui/control/Control.h"

namespace GUI {

// Every property is plain data: it takes effect at the next Func_Create.
// DrawInterval and FramerateCurrent are compared, never stored. The editor's
// draw event is held and cloned but neither stored nor compared.
// clang-format off
#define GUI_CANVAS_MEMBERS(X, C)                                                                          \
  X(C, FIELD, FramerateMaximum, float, 120.f, kept, field)                                                \
  X(C, FIELD, FramerateMaximumInactive, float, 6.f, kept, field)                                          \
  X(C, FIELD, Clearing, Enum_CanvasClearing, Enum_CanvasClearing::E_ColorDepth, kept, field)              \
  X(C, FIELD, VREnabled, bool, false, kept, field)                                                        \
  X(C, FIELD, DrawInterval, float, 0.f, state, field)                                                     \
  X(C, FIELD, FramerateCurrent, float, 0.f, state, field)                                                 \
  X(C, FIELD, FramerateCalculateTime, float, 0.f, kept, field)                                            \
  X(C, FIELD, FramerateCalculateFrames, int32_t, 0, kept, field)                                          \
  X(C, FIELD, FramerateCalculateBufferTime, TAV::Array<float>, , kept, field)                             \
  X(C, ARRAY, FramerateCalculateBufferTime, float, member, TAV::kUnlinked)                                \
  X(C, FIELD, FramerateCalculateBufferFrames, TAV::Array<int>, , kept, field)                             \
  X(C, ARRAY, FramerateCalculateBufferFrames, int, member, TAV::kUnlinked)                                \
  X(C, FIELD, Renderer, Enum_CanvasRenderer, Enum_CanvasRenderer::E_System, kept, field)                  \
  X(C, EVENT, Draw, g_event_GUI_Canvas_Draw)                                                              \
  X(C, FIELD, EditorDraw, TAV::StrongPtr<Root::Script>, , link, none)                                     \
  GUI_CONTROL_CLASS_ROWS(X, C, Canvas)
// clang-format on

// The one listener every canvas widget carries beside the control's: a
// paint raises EditorDraw, or Draw, with the canvas's render context.
// Stateless.
class CanvasListener : public gui_event_handler {
 public:
  void on_paint(gui_paint_event& event, std::intptr_t key) override;
};
extern CanvasListener gCanvasListener;

class Canvas : public TAV::ApiObject<Canvas, Control> {
 public:
  TAV_MEMBER_ENUM(CanvasRenderer, GUI_CANVAS_RENDERER_NAMES);

  TAV_DECLARE_MEMBERS(GUI_CANVAS_MEMBERS)
  TAV_OBJECT_SCHEME(Canvas, Control, GUI_CANVAS_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
  // The clone's step: the control's, then a clone of the render context the
  // copy holds, so that two canvases never share one.
  void CopyConstructor(const Canvas& source);

  // The toolkit canvas on the button face colour with the paint listener,
  // the control's set-up, then the render context: a new one for Renderer
  // when the canvas holds none (one a clone or a script gave stays), made
  // the canvas's and created.
  void Func_Create() override;

 protected:
  // The render context's own destroy while the widget is still there, then
  // the member emptied: the next Func_Create makes one for the Renderer of
  // that time.
  void BeforeTearDown() override;
};

}  // namespace GUI
