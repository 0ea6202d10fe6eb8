#pragma once
// The boxes that stop a run and ask the user: the four stock message boxes
// of the GUI namespace, the box that a log entry of level Error or Fatal
// gets (the log callback's answer), and the input dialog, a small modal
// window built from the plug-in's own controls whose text lands in
// "GUI.InputText". Each blocks the GUI thread until it is answered; with no
// display a message box takes its first button at once (the layer's rule).
#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Types.h"
#include "base/Variant.h"
#include "model/MemberTable.h"
#include "model/log/Log.h"

namespace GUI {

// "GUI.InputText": the text box's content when an input dialog's OK was
// pressed, emptied by its Cancel; empty at start, written by scripts too.
extern String g_InputText;
// False while an input dialog is open, true once its OK was pressed. One
// flag serves every input dialog, also one opened inside another's wait.
extern bool s_InputDialogAccepted;

// The stock boxes, the caption first, owned by the thread's active window
// (none when no window of the thread is active). Each sets
// Root.SystemInfo.ResetEventTimer once answered. The alert shows the
// information icon and OK, the error box the error icon and OK; the question
// (Yes and No) is true for Yes only, the warning (OK and Cancel) for OK
// only: a box that could not be shown answers false.
void Func_ShowAlertBox(const String& caption, const String& text);
void Func_ShowErrorBox(const String& caption, const String& text);
bool Func_ShowQuestionBox(const String& caption, const String& text);
bool Func_ShowWarningBox(const String& caption, const String& text);

// The box of a log entry; false stops the application. Error: a task-modal
// box with the warning icon, captioned with the entry's process and
// " Error", its text the message and, while the application runs (Running
// or Hybrid), the position of the script running then; those two states
// also offer Cancel, which answers false. In Hybrid an Error shows no box
// unless the log options force one, and answers false. Fatal: the same box
// with the error icon and OK only, answering true (the fatal stop follows
// in the code that logged it). Other levels: no box, true.
bool ShowLogEntryBox(const Root::LogEntry& entry);

// A modal window of the caption holding the prompt, a text box starting
// with the default text, and OK and Cancel, styled by the default
// stylesheet when one is configured (the window itself not). True when OK
// was pressed; "GUI.InputText" then holds the text box's content. Closed
// any other way (its close box, a run that quits) it answers false and
// leaves "GUI.InputText" as it was.
bool Func_ShowInputDialog(const String& caption, const String& text, const String& defaultText = String());
// The Clicked handlers of the dialog's two buttons (the sender first): OK
// copies the first text box of the sender's window into "GUI.InputText" and
// marks the dialog accepted, Cancel empties "GUI.InputText"; both destroy
// the window, which ends its wait, and cancel the rest of the event.
void InputDialogOkClicked(TAV::StrongPtr<TAV::Abstract> sender, TAV::StrongPtr<TAV::Abstract> owner,
                          const TAV::Array<Root::Variant>& arguments);
void InputDialogCancelClicked(TAV::StrongPtr<TAV::Abstract> sender, TAV::StrongPtr<TAV::Abstract> owner,
                              const TAV::Array<Root::Variant>& arguments);

// clang-format off
#define GUI_BOX_MEMBERS(X, C)                                                                 \
  X(C, BIND, ShowAlertBox, TAV::Function<&Func_ShowAlertBox>)                                 \
  X(C, BIND, ShowWarningBox, TAV::Function<&Func_ShowWarningBox>)                             \
  X(C, BIND, ShowQuestionBox, TAV::Function<&Func_ShowQuestionBox>)                           \
  X(C, BIND, ShowErrorBox, TAV::Function<&Func_ShowErrorBox>)                                 \
  X(C, BIND, InputText, TAV::Field<&g_InputText>)                                             \
  X(C, BIND, ShowInputDialog, (TAV::Function<&Func_ShowInputDialog, TAV::Literal{""}>))
// clang-format on
TAV_DECLARE_MEMBERS(GUI_BOX_MEMBERS)

}  // namespace GUI
