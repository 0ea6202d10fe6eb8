#include "plugins/gui/dialogs/Boxes.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/Log.h"
#include "engine/lua/Engine.h"
#include "engine/lua/ScriptContext.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"
#include "model/enum/RootEnums.h"
#include "model/log/Log.h"
#include "model/log/SystemLogOptions.h"
#include "model/script/Script.h"
#include "model/stylesheet/Stylesheet.h"
#include "model/system/SystemInfo.h"
#include "model/text/Text.h"
#include "platform/ui/Windows.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "plugins/gui/controls/Button.h"
#include "plugins/gui/controls/Container.h"
#include "plugins/gui/controls/Label.h"
#include "plugins/gui/controls/Textbox.h"
#include "plugins/gui/namespace/Namespace.h"
#include "plugins/gui/window/Window.h"
#include "toolkit/Window.h"

namespace GUI {

TAV_DEFINE_NAMESPACE_MEMBERS(GUI_BOX_MEMBERS)

namespace {

namespace ui = platform::ui;
namespace BoxType = ui::MessageBoxType;
using Align = Control::Enum_ControlAlignment;
using State = Root::Enum_SystemState;

// A box, then the mark that the user was kept waiting.
int AskUser(ui::WindowHandle owner, const String& caption, const String& text, std::uint32_t type) {
  const int answer = ui::MessageBox(owner, text, caption, type);
  Root::SystemInfo::Set_ResetEventTimer(true);
  return answer;
}

int StockBox(const String& caption, const String& text, std::uint32_t type) {
  return AskUser(ui::GetActiveWindow(), caption, text, type);
}

// Where the running script is: its function's URI or its property's path,
// then the current line, trimmed, while the index names one of its lines.
// Nothing while no script's lines run.
String ScriptPosition() {
  const TAV::ScriptContext* context = TAV::gEngine ? TAV::gEngine->mContext : nullptr;
  if (!context || !context->mLines) return String();
  String position;
  if (context->mFunction) {
    position += "\nFunction: " + context->mFunction->Func_GetURI();
  } else if (context->mNamePath && context->mNamePath->size() > 0) {
    position += "\nProperty: " + Root::Text::Func_Join(*context->mNamePath, ".");
  }
  const TAV::Array<String>& lines = *context->mLines;
  if (context->mLine >= 0 && context->mLine < lines.size()) {
    position += "\nLine " + std::to_string(context->mLine + 1) + ": " +
                Root::Text::Func_TrimSides(lines[context->mLine], " \t\n\r\f\v");
  }
  return position;
}

// The process's name; a number outside the list (the log reported it when
// it wrote the entry) names none.
String ProcessName(int32_t process) {
  const TAV::StringArray& names = Root::EnumNames_LogProcess;
  return process >= 0 && process < names.size() ? names[process] : String();
}

// The text box of an input dialog's window (the first of its descendants
// that is one) and the window of a button's Clicked.
Textbox* FirstTextbox(const Window& window) {
  const TAV::StrongPtr<Root::APINode> textbox = Textbox::sType.lock();
  for (const TAV::StrongPtr<Control>& control : window.Func_GetAllChildren()) {
    if (control && control->IsA(textbox)) {
      if (auto* found = dynamic_cast<Textbox*>(control.Ptr())) return found;
    }
  }
  return nullptr;
}
TAV::StrongPtr<Window> DialogOf(const TAV::StrongPtr<TAV::Abstract>& sender) {
  const auto* control = dynamic_cast<const Control*>(sender.Ptr());
  return control ? control->Get_Window() : TAV::StrongPtr<Window>();
}
// Destroying the window ends the dialog's wait; the button's event stops here.
void CloseDialog(const TAV::StrongPtr<Window>& window) {
  if (window) window->Func_Destroy();
  Root::SystemInfo::Set_CancelEvent(true);
}

template <class K> TAV::StrongPtr<K> Placed(Align alignment, int32_t border) {
  TAV::StrongPtr<K> control = K::Func__New();
  control->Set_Alignment(alignment);
  control->Set_Border(border);
  return control;
}

TAV::StrongPtr<Button> DialogButton(const String& text, Root::Script::InternalFunction clicked) {
  TAV::StrongPtr<Button> button = Placed<Button>(Align::E_CenterH | Align::E_CenterV, 8);
  button->Set_Text(text);
  button->Set_Size(Root::Vector2(96.f, 32.f));
  button->evt_Clicked = Root::Script::NewScript(Root::Enum_ScriptLanguage::E_Internal, clicked, String());
  return button;
}

}  // namespace

void Func_ShowAlertBox(const String& caption, const String& text) {
  StockBox(caption, text, BoxType::IconInformation | BoxType::Ok);
}

void Func_ShowErrorBox(const String& caption, const String& text) {
  StockBox(caption, text, BoxType::IconError | BoxType::Ok);
}

bool Func_ShowQuestionBox(const String& caption, const String& text) {
  return StockBox(caption, text, BoxType::IconQuestion | BoxType::YesNo) == ui::DialogAnswer::Yes;
}

bool Func_ShowWarningBox(const String& caption, const String& text) {
  return StockBox(caption, text, BoxType::IconWarning | BoxType::OkCancel) == ui::DialogAnswer::Ok;
}

bool ShowLogEntryBox(const Root::LogEntry& entry) {
  const State state = Root::SystemInfo::Get_State();
  const bool running = state == State::E_Running || state == State::E_Hybrid;
  const bool error = entry.Level == TAV::Level::Error;
  if (!error && entry.Level != TAV::Level::Fatal) return true;
  if (error && state == State::E_Hybrid && !Root::gSystemLogOptions.m_LogForceMessageBox) return false;
  const String position = running ? ScriptPosition() : String();
  const String text = entry.Message + position;
  const String caption = ProcessName(entry.Process) + " Error";
  // With no display no one sees the box: an entry that a running script
  // logged goes to the terminal as the box shows it, naming the script and
  // its line there too, whether or not a log file takes the entry.
  if (!position.empty() && entry.Level >= Root::Log::s_TerminalLevel && ui::MessageBoxesGoUnseen()) {
    const String shown = caption + ": " + text + "\n";
    std::fwrite(shown.data(), 1, shown.size(), stderr);
    std::fflush(stderr);
  }
  if (!error) {
    AskUser(ui::kNoWindow, caption, text, BoxType::TaskModal | BoxType::IconError | BoxType::Ok);
    return true;
  }
  const std::uint32_t buttons = running ? BoxType::OkCancel : BoxType::Ok;
  const int answer = AskUser(ui::kNoWindow, caption, text, BoxType::TaskModal | BoxType::IconWarning | buttons);
  return !(running && answer == ui::DialogAnswer::Cancel);
}

bool Func_ShowInputDialog(const String& caption, const String& text, const String& defaultText) {
  TAV::StrongPtr<Window> window = Window::Func__New();
  window->Set_Caption(caption);
  window->Set_Alignment(Align::E_CenterH | Align::E_CenterV);
  window->Set_Size(Root::Vector2(300.f, 100.f));
  window->m_MaximizeBox = false;
  window->m_MinimizeBox = false;
  window->m_Resizable = false;
  window->m_Taskbar = true;

  TAV::StrongPtr<Container> body = Container::Func__New();
  body->Set_ContainerStyle(Container::Enum_Style::E_Vertical);
  body->Set_Alignment(Align::E_ExpandH | Align::E_ExpandV);
  TAV::StrongPtr<Label> label = Placed<Label>(Align::E_CenterH | Align::E_CenterV, 8);
  label->Set_Text(text);
  body->Func__Add_Children(label);
  TAV::StrongPtr<Textbox> textbox = Placed<Textbox>(Align::E_ExpandH | Align::E_CenterV, 16);
  textbox->Set_Text(defaultText);
  body->Func__Add_Children(textbox);

  TAV::StrongPtr<Container> row = Container::Func__New();
  row->Set_ContainerStyle(Container::Enum_Style::E_Horizontal);
  row->Set_Alignment(Align::E_CenterH | Align::E_CenterV);
  const TAV::StrongPtr<Button> ok = DialogButton("OK", &InputDialogOkClicked);
  const TAV::StrongPtr<Button> cancel = DialogButton("Cancel", &InputDialogCancelClicked);
  row->Func__Add_Children(ok);
  row->Func__Add_Children(cancel);
  body->Func__Add_Children(row);
  window->Func__Add_Children(body);

  if (const TAV::StrongPtr<Root::Stylesheet> stylesheet = Get_DefaultStylesheet()) {
    for (const TAV::StrongPtr<Control>& control : window->Func_GetAllChildren()) stylesheet->Func_Apply(control);
  }
  s_InputDialogAccepted = false;
  window->Func_Show(TAV::StrongPtr<Window>(), false);
  // As every desktop dialog: the text box has the keys, its text selected to
  // be typed over; Return presses OK and Escape Cancel.
  if (auto* frame = dynamic_cast<gui_window*>(window->GetWidget())) {
    frame->set_dialog_buttons(ok->GetWidget(), cancel->GetWidget());
  }
  textbox->Set_Focused(true);
  textbox->Set_SelectionStart(0);
  textbox->Set_SelectionEnd(-1);
  window->WaitWhileShown();
  return s_InputDialogAccepted;
}

void InputDialogOkClicked(TAV::StrongPtr<TAV::Abstract> sender, TAV::StrongPtr<TAV::Abstract>,
                          const TAV::Array<Root::Variant>&) {
  const TAV::StrongPtr<Window> window = DialogOf(sender);
  if (Textbox* textbox = window ? FirstTextbox(*window) : nullptr) g_InputText = textbox->Get_Text();
  s_InputDialogAccepted = true;
  CloseDialog(window);
}

void InputDialogCancelClicked(TAV::StrongPtr<TAV::Abstract> sender, TAV::StrongPtr<TAV::Abstract>,
                              const TAV::Array<Root::Variant>&) {
  const TAV::StrongPtr<Window> window = DialogOf(sender);
  g_InputText.clear();
  CloseDialog(window);
}

}  // namespace GUI
