#pragma once
// The GUI namespace's own members: the plug-in's lifecycle nodes
// ("GUI.PluginInit" to "GUI.PluginTerminate"), the message pump
// ("GUI.DoEvents"), the image factory ("GUI.CreateImage", image/), the log
// callback, the per-frame tick with the queue of released toolkit widgets,
// the callback makers of the callback and tick functions, and the array
// "GUI.Windows".
#include <vector>

#include "base/Array.h"
#include "base/Pointers.h"
#include "model/MemberTable.h"
#include "model/callback/Callback.h"
#include "model/log/Log.h"
#include "plugins/gui/window/Config.h"
#include "plugins/gui/window/Window.h"
#include "plugins/gui/image/CreateImage.h"
#include "plugins/gui/render/Renderer.h"

class gui_widget;

namespace GUI {

// The namespace's member table: the (n) and (c) nodes with their native
// invokers, the callback makers stored over their functions for scripts,
// and the windows.
// clang-format off
#define GUI_NAMESPACE_MEMBERS(X, C)                                                \
  X(C, BIND, PluginInit, TAV::Invoked<&Func_PluginInit>)                           \
  X(C, BIND, PluginValidate, TAV::Invoked<&Func_PluginValidate>)                   \
  X(C, BIND, PluginStart, TAV::Invoked<&Func_PluginStart>)                         \
  X(C, BIND, PluginStop, TAV::Invoked<&Func_PluginStop>)                           \
  X(C, BIND, PluginDone, TAV::Invoked<&Func_PluginDone>)                           \
  X(C, BIND, PluginTerminate, TAV::Invoked<&Func_PluginTerminate>)                 \
  X(C, BIND, DoEvents, TAV::Function<&Func_DoEvents>)                              \
  X(C, BIND, CreateImage, TAV::Function<&Func_CreateImage>)                        \
  X(C, BIND, LogCallback, TAV::Invoked<&Func_LogCallback>)                         \
  X(C, BIND, Tick, TAV::Invoked<&Func_Tick>)                                       \
  X(C, BIND, _Callback_PluginValidate, TAV::CallbackMaker<&Func_PluginValidate>)   \
  X(C, BIND, _Callback_PluginStart, TAV::CallbackMaker<&Func_PluginStart>)         \
  X(C, BIND, _Callback_LogCallback, TAV::CallbackMaker<&Func_LogCallback>)         \
  X(C, BIND, _Callback_Tick, TAV::CallbackMaker<&Func_Tick>)                       \
  X(C, ARRAY, Windows, TAV::StrongPtr<Window>, global, TAV::kUnlinked)             \
  X(C, BIND, Windows, TAV::Field<&g_Windows>)                                      \
  X(C, BIND, ActiveRenderer, TAV::Field<&g_ActiveRenderer>)
// clang-format on

TAV_DECLARE_MEMBERS(GUI_NAMESPACE_MEMBERS)

// The toolkit widgets that controls have let go of, in the order they came:
// each stays alive, detached from its control, until the next tick deletes
// it (also when the control went from inside one of the widget's own
// events). The queue owns them.
extern std::vector<gui_widget*> s_ReleasedWidgets;

// Starts the toolkit with the program's command line, stores the screen's
// DPI in Root.SystemInfo.Dpi, appends one log callback on "GUI.LogCallback"
// to the log's callbacks (each call one more), makes the message pump the
// one that paused accessor scripts are waited for with and hands Root's
// object resources the GUI's stylesheets to wait for, installs the
// branding splash that the application's start shows and adds the GUI's
// entries of Root.TestSerial (SerialChecks.h).
void Func_PluginInit();
// Whether the application has a way to start: a starting window that was
// resolved, or none and a function "App.Start". An empty configuration is
// reported ("Unexpected null pointer of type: GUI.Config", Error) and
// answers false.
bool Func_PluginValidate(const TAV::StrongPtr<Config>& config);
// Withdraws the paths granted by file dialogs and starts every window resource of the
// project's resources (a copy of the list, walked in order) that loads
// automatically or is the configuration's starting window. An empty
// configuration, met at a resource that does not load automatically, is
// reported once per call and starts nothing but the automatic ones.
void Func_PluginStart(const TAV::StrongPtr<Config>& config);
void Func_PluginStop();
// False while a window resource has not finished or a visible window of the
// current script host exists.
bool Func_PluginDone();
// Posts the quit message that ends the toolkit's loop and removes the pump
// that paused accessor scripts are waited for with, and the splash.
void Func_PluginTerminate();
// The log's callback: the box of the entry (dialogs/Boxes.h), whose answer
// false stops the application.
bool Func_LogCallback(const Root::LogEntry& entry);
// Deletes the widgets queued until now (those queued meanwhile wait for the
// next tick) and forgets the clipboard's cached data.
void Func_Tick();

// Queues a toolkit widget for the next tick (null is ignored).
void ReleaseWidget(gui_widget* widget);

// The callback makers: a callback of the function's node (its handle; an
// empty node before the registration table has filled it) with the
// arguments written into its parameter stream, and no object.
Root::Callback Func__Callback_PluginValidate(const TAV::StrongPtr<Config>& config);
Root::Callback Func__Callback_PluginStart(const TAV::StrongPtr<Config>& config);
Root::Callback Func__Callback_LogCallback(const Root::LogEntry& entry);
Root::Callback Func__Callback_Tick();

}  // namespace GUI
