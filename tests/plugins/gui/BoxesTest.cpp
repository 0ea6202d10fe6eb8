// The GUI namespace's message boxes, the box of the log callback and the
// input dialog on the headless window system: the boxes answered by the
// layer's answerer as a user would, the dialog driven by injected input
// while it waits.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "EventFixture.h"
#include "engine/lua/ScriptContext.h"
#include "engine/start/Main.h"
#include "kit/LogCapture.h"
#include "model/log/SystemLogOptions.h"
#include "plugins/root/stylesheet/StylesheetFormat.h"
#include "model/stylesheet/Stylesheet.h"
#include "platform/ui/Input.h"
#include "platform/ui/Key.h"
#include "platform/ui/Windows.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "plugins/gui/controls/Button.h"
#include "plugins/gui/controls/Container.h"
#include "plugins/gui/controls/Label.h"
#include "plugins/gui/controls/Textbox.h"
#include "plugins/gui/dialogs/Boxes.h"
#include "plugins/gui/window/Config.h"
#include "plugins/gui/window/Window.h"

namespace tavtest {
namespace {

namespace ui = platform::ui;
namespace BoxType = ui::MessageBoxType;
namespace Answer = ui::DialogAnswer;
using State = Root::Enum_SystemState;
namespace Level = TAV::Level;
using ControlPtr = TAV::StrongPtr<GUI::Control>;

// Runs one step at each idle turn of a wait, in order; once they are done
// and the wait goes on, it hides the waiting windows so that a test whose
// dialog did not end still ends.
class IdleSteps : public gui_event_handler {
 public:
  explicit IdleSteps(std::vector<std::function<void()>> steps) : mSteps(std::move(steps)) {
    gui_application::instance()->add_listener(this, 93, false, false);
  }
  ~IdleSteps() override { gui_application::instance()->remove_listener(this, 93); }
  void on_idle(gui_event&, std::intptr_t) override {
    if (done < mSteps.size()) {
      mSteps[done++]();
    } else if (++mSpare == kLimit) {
      for (const TAV::StrongPtr<GUI::Window>& window : GUI::g_Windows) window->Func_Hide();
    }
  }
  static constexpr int kLimit = 200;
  std::size_t done = 0;

 private:
  std::vector<std::function<void()>> mSteps;
  int mSpare = 0;
};

class GUIBoxes : public GUIEvents {
 protected:
  void SetUp() override {
    GUIEvents::SetUp();
    mState = Root::SystemInfo::Get_State();
    ui::SetDialogAnswerer({.messageBox = [this](const ui::MessageBoxRequest& request) {
      mRequests.push_back(request);
      return mAnswer;
    }});
  }
  void TearDown() override {
    ui::SetDialogAnswerer({});
    Root::SystemInfo::Set_State(mState);
    Root::SystemInfo::Set_ResetEventTimer(false);
    Root::gSystemLogOptions.m_LogForceMessageBox = false;
    Root::SystemInfo::Set_AppProject({});
    GUI::g_InputText.clear();
    GUI::s_InputDialogAccepted = false;
    delete TAV::gEngine;
    TAV::gEngine = nullptr;
    GUIEvents::TearDown();
  }

  // The application project with its GUI configuration (the input dialog
  // reads its stylesheet).
  TAV::StrongPtr<GUI::Config> AppProject() {
    TAV::StrongPtr<Root::Project> project = Root::Project::Func__New();
    Root::ProjectPlugin entry;
    entry.Set_Config(GUI::Config::Func__New());
    project->m_Plugins.push_back(entry);
    Root::SystemInfo::Set_AppProject(project);
    return TAV::StaticCast<GUI::Config>(project->Func_GetPluginConfig(GUI::Config::sType.lock()));
  }

  // The open input dialog (the last window with a frame) and its parts.
  static TAV::StrongPtr<GUI::Window> Dialog() {
    return GUI::g_Windows.size() > 0 ? GUI::g_Windows[GUI::g_Windows.size() - 1] : TAV::StrongPtr<GUI::Window>();
  }
  template <class K> static std::vector<K*> Parts() {
    std::vector<K*> parts;
    if (const TAV::StrongPtr<GUI::Window> dialog = Dialog()) {
      for (const ControlPtr& control : dialog->Func_GetAllChildren())
        if (auto* part = dynamic_cast<K*>(control.Ptr())) parts.push_back(part);
    }
    return parts;
  }
  static GUI::Button* DialogButton(const String& text) {
    for (GUI::Button* button : Parts<GUI::Button>())
      if (button->Get_Text() == text) return button;
    return nullptr;
  }
  // A click at the middle of a control, as the user gives it; the wait
  // delivers it.
  static void ClickOn(const GUI::Control* control) {
    if (!control || !control->GetWidget()) return;
    const gui_widget* widget = control->GetWidget();
    const gui_size size = widget->get_size();
    ui::InjectPointerMove(ui::ClientToScreen(widget->get_handle(), {size.x / 2, size.y / 2}));
    ui::InjectButton(ui::MouseButton::Left, true);
    ui::InjectButton(ui::MouseButton::Left, false);
  }
  // The dialog's steps: the first turn lets it lay out.
  bool ShowDialog(const std::optional<String>& defaultText, std::vector<std::function<void()>> steps) {
    steps.insert(steps.begin(), [] {});
    IdleSteps driver(std::move(steps));
    const bool accepted = defaultText ? GUI::Func_ShowInputDialog("Name", "Your name?", *defaultText)
                                      : GUI::Func_ShowInputDialog("Name", "Your name?");
    EXPECT_LT(driver.done + IdleSteps::kLimit, 1000u);
    return accepted;
  }

  std::vector<ui::MessageBoxRequest> mRequests;
  int mAnswer = Answer::Ok;
  State mState = State::E_Editing;
};

// Each stock box: its caption and text as given, its icon and buttons, the
// active window as owner, not task-modal; the question is true for Yes only,
// the warning for OK only; each marks the event timer.
TEST_F(GUIBoxes, TheStockBoxesShowTheirIconAndButtonsAndAnswerForTheirButton) {
  const struct {
    const char* what;
    bool (*show)(const String&, const String&);
    std::uint32_t icon, buttons;
    int answer;
    bool result;
  } cases[] = {
      {"alert", [](const String& c, const String& t) { return GUI::Func_ShowAlertBox(c, t), false; },
       BoxType::IconInformation, BoxType::Ok, Answer::Ok, false},
      {"error", [](const String& c, const String& t) { return GUI::Func_ShowErrorBox(c, t), false; },
       BoxType::IconError, BoxType::Ok, Answer::Ok, false},
      {"question, yes", &GUI::Func_ShowQuestionBox, BoxType::IconQuestion, BoxType::YesNo, Answer::Yes, true},
      {"question, no", &GUI::Func_ShowQuestionBox, BoxType::IconQuestion, BoxType::YesNo, Answer::No, false},
      {"warning, OK", &GUI::Func_ShowWarningBox, BoxType::IconWarning, BoxType::OkCancel, Answer::Ok, true},
      {"warning, cancel", &GUI::Func_ShowWarningBox, BoxType::IconWarning, BoxType::OkCancel, Answer::Cancel,
       false},
  };
  const ui::WindowHandle active = ui::GetActiveWindow();
  ASSERT_NE(active, ui::kNoWindow);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mRequests.clear();
    mAnswer = c.answer;
    Root::SystemInfo::Set_ResetEventTimer(false);
    EXPECT_EQ(c.show(String("Caption of ") + c.what, "Line one\nline two"), c.result);
    ASSERT_EQ(mRequests.size(), 1u);
    EXPECT_EQ(mRequests[0].caption, String("Caption of ") + c.what);
    EXPECT_EQ(mRequests[0].text, "Line one\nline two");
    EXPECT_EQ(mRequests[0].icon, c.icon);
    EXPECT_EQ(mRequests[0].buttons, c.buttons);
    EXPECT_EQ(mRequests[0].owner, active);
    EXPECT_FALSE(mRequests[0].taskModal);
    EXPECT_TRUE(Root::SystemInfo::Get_ResetEventTimer());
  }
}

// With no one to answer, a box takes its first button: Yes and OK. A box
// that cannot be shown (off the GUI thread) answers false.
TEST_F(GUIBoxes, HeadlessTheQuestionAndTheWarningTakeTheirFirstButtonAndABoxNotShownIsFalse) {
  ui::SetDialogAnswerer({});
  EXPECT_TRUE(GUI::Func_ShowQuestionBox("Go on?", "Really"));
  EXPECT_TRUE(GUI::Func_ShowWarningBox("Careful", "Really"));
  bool question = true, warning = true;
  std::thread([&] {
    question = GUI::Func_ShowQuestionBox("Go on?", "Really");
    warning = GUI::Func_ShowWarningBox("Careful", "Really");
  }).join();
  EXPECT_FALSE(question);
  EXPECT_FALSE(warning);
}

// The log callback's decision: which entries get a box, its caption, icon
// and buttons, and what the callback answers. Task-modal, no owner.
TEST_F(GUIBoxes, TheLogCallbackBoxesErrorAndFatalEntriesAsTheStateAllows) {
  const struct {
    const char* what;
    int level;
    State state;
    bool force;
    int answer;
    int process;
    bool box;
    const char* caption;
    std::uint32_t icon, buttons;
    bool result;
  } cases[] = {
      {"debug", Level::Debug, State::E_Running, false, Answer::Ok, 0, false, "", 0, 0, true},
      {"info", Level::Info, State::E_Running, false, Answer::Ok, 2, false, "", 0, 0, true},
      {"warning", Level::Warning, State::E_Hybrid, true, Answer::Ok, 2, false, "", 0, 0, true},
      {"error, editing", Level::Error, State::E_Editing, false, Answer::Ok, 0, true, "Engine Error",
       BoxType::IconWarning, BoxType::Ok, true},
      {"error, paused", Level::Error, State::E_Paused, false, Answer::Ok, 1, true, "Plugin Error",
       BoxType::IconWarning, BoxType::Ok, true},
      {"error, running, OK", Level::Error, State::E_Running, false, Answer::Ok, 2, true, "App Error",
       BoxType::IconWarning, BoxType::OkCancel, true},
      {"error, running, cancel", Level::Error, State::E_Running, false, Answer::Cancel, 3, true, "Relay Error",
       BoxType::IconWarning, BoxType::OkCancel, false},
      {"error, hybrid", Level::Error, State::E_Hybrid, false, Answer::Ok, 0, false, "", 0, 0, false},
      {"error, hybrid, forced, OK", Level::Error, State::E_Hybrid, true, Answer::Ok, 0, true, "Engine Error",
       BoxType::IconWarning, BoxType::OkCancel, true},
      {"error, hybrid, forced, cancel", Level::Error, State::E_Hybrid, true, Answer::Cancel, 0, true,
       "Engine Error", BoxType::IconWarning, BoxType::OkCancel, false},
      {"error of an unknown process", Level::Error, State::E_Editing, false, Answer::Ok, 9, true, " Error",
       BoxType::IconWarning, BoxType::Ok, true},
      {"fatal, running", Level::Fatal, State::E_Running, false, Answer::Ok, 2, true, "App Error", BoxType::IconError,
       BoxType::Ok, true},
      {"fatal, hybrid", Level::Fatal, State::E_Hybrid, false, Answer::Ok, 0, true, "Engine Error",
       BoxType::IconError, BoxType::Ok, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mRequests.clear();
    mAnswer = c.answer;
    Root::SystemInfo::Set_State(c.state);
    Root::gSystemLogOptions.m_LogForceMessageBox = c.force;
    Root::SystemInfo::Set_ResetEventTimer(false);
    EXPECT_EQ(GUI::Func_LogCallback(Root::LogEntry(c.process, c.level, "Something broke.")), c.result);
    ASSERT_EQ(mRequests.size(), c.box ? 1u : 0u);
    EXPECT_EQ(Root::SystemInfo::Get_ResetEventTimer(), c.box);
    if (!c.box) continue;
    EXPECT_EQ(mRequests[0].caption, c.caption);
    EXPECT_EQ(mRequests[0].text, "Something broke.");
    EXPECT_EQ(mRequests[0].icon, c.icon);
    EXPECT_EQ(mRequests[0].buttons, c.buttons);
    EXPECT_EQ(mRequests[0].owner, ui::kNoWindow);
    EXPECT_TRUE(mRequests[0].taskModal);
  }
}

// Through the log: the callback that "GUI.LogCallback" makes gets each
// entry; a Cancel on an Error box while the application runs stops it, OK
// lets it go on.
TEST_F(GUIBoxes, ACancelOnAnErrorBoxOfARunningApplicationStopsIt) {
  Root::Log::s_LogCallbacks.push_back(GUI::Func__Callback_LogCallback(Root::LogEntry()));
  Root::SystemInfo::Set_State(State::E_Running);
  LogCapture log;
  for (const int answer : {Answer::Ok, Answer::Cancel}) {
    SCOPED_TRACE(answer);
    mRequests.clear();
    mAnswer = answer;
    TAV::Log(1, Level::Error, "Through the log.");
    ASSERT_EQ(mRequests.size(), 1u);
    EXPECT_EQ(mRequests[0].caption, "Plugin Error");
    EXPECT_EQ(mRequests[0].text, "Through the log.");
    EXPECT_EQ(TAV::MainLoop::QuitPosted(), answer == Answer::Cancel);
  }
  // The loop takes the quit.
  TAV::MainLoop::Run([] {});
}

// While the application runs, the box names where the running script is:
// its function or its property's path, and the current line, trimmed, when
// the index names one of its lines.
TEST_F(GUIBoxes, AnErrorBoxNamesTheRunningScriptsFunctionOrPropertyAndLine) {
  StartHost();
  TAV::ScriptContext context(TAV::gEngine);
  TAV::Array<String> lines;
  for (const char* line : {"local a = 1", " \t Root.Log.Add(entry)  \r\n", "return a"}) lines.push_back(line);
  TAV::Array<String> path;
  for (const char* name : {"App", "Badge", "Caption"}) path.push_back(name);
  const TAV::StrongPtr<Root::APINode> function = Node("GUI.ShowAlertBox");
  const struct {
    const char* what;
    State state;
    bool function, path, lines;
    int line;
    const char* position;
  } cases[] = {
      {"function, line 2", State::E_Running, true, true, true, 1, "\nFunction: GUI.ShowAlertBox\nLine 2: Root.Log.Add(entry)"},
      {"property, line 1", State::E_Hybrid, false, true, true, 0, "\nProperty: App.Badge.Caption\nLine 1: local a = 1"},
      {"function, line -1", State::E_Running, true, false, true, -1, "\nFunction: GUI.ShowAlertBox"},
      {"property, past the end", State::E_Running, false, true, true, 3, "\nProperty: App.Badge.Caption"},
      {"last line", State::E_Running, true, false, true, 2, "\nFunction: GUI.ShowAlertBox\nLine 3: return a"},
      {"neither", State::E_Running, false, false, true, 0, "\nLine 1: local a = 1"},
      {"no lines", State::E_Running, true, true, false, 0, ""},
      {"editing", State::E_Editing, true, true, true, 1, ""},
  };
  Root::gSystemLogOptions.m_LogForceMessageBox = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    context.mFunction = c.function ? function : TAV::StrongPtr<Root::APINode>();
    context.mNamePath = c.path ? &path : nullptr;
    context.mLines = c.lines ? &lines : nullptr;
    context.mLine = c.line;
    TAV::gEngine->mContext = &context;
    Root::SystemInfo::Set_State(c.state);
    mRequests.clear();
    EXPECT_TRUE(GUI::Func_LogCallback(Root::LogEntry(0, Level::Error, "Broke.")));
    TAV::gEngine->mContext = nullptr;
    ASSERT_EQ(mRequests.size(), 1u);
    EXPECT_EQ(mRequests[0].text, String("Broke.") + c.position);
  }
  // A Fatal box names it too.
  context.mFunction = function;
  context.mLine = 0;
  TAV::gEngine->mContext = &context;
  Root::SystemInfo::Set_State(State::E_Running);
  mRequests.clear();
  EXPECT_TRUE(GUI::Func_LogCallback(Root::LogEntry(0, Level::Fatal, "Stop.")));
  TAV::gEngine->mContext = nullptr;
  ASSERT_EQ(mRequests.size(), 1u);
  EXPECT_EQ(mRequests[0].text, "Stop.\nFunction: GUI.ShowAlertBox\nLine 1: local a = 1");
}

// With no display (the headless window system and no one to answer) the
// box of an entry that a running script logs goes to the terminal as the
// box shows it, after the entry's own line when no log file takes it. The
// terminal's level holds it back like the log's own lines; an entry logged
// outside a script, or one whose box someone sees, does not go there.
TEST_F(GUIBoxes, WithoutADisplayAScriptsErrorBoxGoesToTheTerminal) {
  StartHost();
  TAV::ScriptContext context(TAV::gEngine);
  TAV::Array<String> lines;
  for (const char* line : {"local a = 1", "  Root.Log.Add(entry)  "}) lines.push_back(line);
  context.mFunction = Node("GUI.ShowAlertBox");
  context.mLines = &lines;
  context.mLine = 1;
  Root::SystemInfo::Set_State(State::E_Running);
  const int32_t terminalLevel = Root::Log::s_TerminalLevel;
  const std::string box = "App Error: Broke.\nFunction: GUI.ShowAlertBox\nLine 2: Root.Log.Add(entry)\n";
  const struct {
    const char* what;
    int level;
    bool inScript, answerer;
    int32_t terminal;
    std::string shown;
  } cases[] = {
      {"error in a script", Level::Error, true, false, Level::Error, box},
      {"fatal in a script", Level::Fatal, true, false, Level::Error, box},
      {"warning in a script", Level::Warning, true, false, Level::Warning, ""},
      {"error outside a script", Level::Error, false, false, Level::Error, ""},
      {"error seen by someone", Level::Error, true, true, Level::Error, ""},
      {"terminal level above", Level::Error, true, false, Level::Fatal, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.answerer) ui::SetDialogAnswerer({});
    TAV::gEngine->mContext = c.inScript ? &context : nullptr;
    Root::Log::s_TerminalLevel = c.terminal;
    testing::internal::CaptureStderr();
    GUI::Func_LogCallback(Root::LogEntry(2, c.level, "Broke."));
    const std::string shown = testing::internal::GetCapturedStderr();
    Root::Log::s_TerminalLevel = terminalLevel;
    TAV::gEngine->mContext = nullptr;
    EXPECT_EQ(shown, c.shown);
    ui::SetDialogAnswerer({.messageBox = [](const ui::MessageBoxRequest&) { return Answer::Ok; }});
  }
  // Through the log with no log file: the entry's line, then its box.
  ui::SetDialogAnswerer({});
  Root::Log::s_LogCallbacks.push_back(GUI::Func__Callback_LogCallback(Root::LogEntry()));
  Root::Log::s_TerminalLevel = Level::Error;
  TAV::gEngine->mContext = &context;
  testing::internal::CaptureStderr();
  TAV::Log(2, Level::Error, "Broke.");
  const std::string shown = testing::internal::GetCapturedStderr();
  TAV::gEngine->mContext = nullptr;
  Root::Log::s_TerminalLevel = terminalLevel;
  // (The test kit echoes each entry to the terminal as well.)
  const size_t line = shown.find(" App [Error] Broke.\n");
  ASSERT_NE(line, std::string::npos) << shown;
  ASSERT_GE(shown.size(), box.size()) << shown;
  EXPECT_EQ(shown.substr(shown.size() - box.size()), box) << shown;
  EXPECT_LT(line, shown.size() - box.size()) << shown;
}

// The dialog as it waits: its caption and decorations, the prompt, the text
// box holding the default text, and OK and Cancel; typed into (over the
// default text, selected) and confirmed, it answers true with
// "GUI.InputText" the text box's content. Unlike a message box it leaves
// the event timer alone.
TEST_F(GUIBoxes, TheInputDialogTakesTheTypedTextWhenOKIsPressed) {
  AppProject();
  GUI::g_InputText = "before";
  Root::SystemInfo::Set_ResetEventTimer(false);
  bool checked = false;
  const bool accepted = ShowDialog("Ann", {[&] {
                                             const TAV::StrongPtr<GUI::Window> dialog = Dialog();
                                             ASSERT_TRUE(dialog);
                                             EXPECT_EQ(dialog->Get_Caption(), "Name");
                                             EXPECT_FALSE(dialog->m_MinimizeBox || dialog->m_MaximizeBox ||
                                                          dialog->m_Resizable);
                                             EXPECT_TRUE(dialog->m_CloseBox && dialog->m_Taskbar);
                                             ASSERT_EQ(Parts<GUI::Label>().size(), 1u);
                                             EXPECT_EQ(Parts<GUI::Label>()[0]->Get_Text(), "Your name?");
                                             ASSERT_EQ(Parts<GUI::Textbox>().size(), 1u);
                                             EXPECT_EQ(Parts<GUI::Textbox>()[0]->Get_Text(), "Ann");
                                             ASSERT_EQ(Parts<GUI::Button>().size(), 2u);
                                             EXPECT_EQ(Parts<GUI::Button>()[0]->Get_Text(), "OK");
                                             EXPECT_EQ(Parts<GUI::Button>()[1]->Get_Text(), "Cancel");
                                             EXPECT_EQ(Parts<GUI::Container>().size(), 2u);
                                             checked = true;
                                           },
                                           [] { ui::InjectText(U"Dr. "); }, [] { ClickOn(DialogButton("OK")); }});
  EXPECT_TRUE(checked);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(GUI::g_InputText, "Dr. ");
  EXPECT_FALSE(Root::SystemInfo::Get_ResetEventTimer());
  EXPECT_EQ(GUI::g_Windows.size(), 0);
}

// The dialog has the keys from the start: its text box the focus with the
// default text selected, Return pressing OK (or the focused button), Escape
// Cancel.
TEST_F(GUIBoxes, TheInputDialogTakesKeysAtOnceReturnIsOKAndEscapeCancel) {
  AppProject();
  const auto keys = [](std::vector<int> pressed) {
    return [pressed] {
      for (const int key : pressed) {
        ui::InjectKey(key, true);
        ui::InjectKey(key, false);
      }
    };
  };
  const struct {
    const char* what;
    std::function<void()> input;
    bool accepted;
    const char* text;
  } cases[] = {
      {"typed, then Return",
       [keys] {
         ui::InjectText(U"Bob");
         keys({ui::Key::Return})();
       },
       true, "Bob"},
      {"Return alone", keys({ui::Key::Return}), true, "Ann"},
      {"typed, then Escape",
       [keys] {
         ui::InjectText(U"Bob");
         keys({ui::Key::Escape})();
       },
       false, ""},
      {"Return on the focused Cancel", keys({ui::Key::Tab, ui::Key::Tab, ui::Key::Return}), false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GUI::g_InputText = "before";
    bool focused = false;
    int selected = -1;
    const bool accepted = ShowDialog("Ann", {[&] {
                                       if (Parts<GUI::Textbox>().empty()) return;
                                       GUI::Textbox* box = Parts<GUI::Textbox>()[0];
                                       focused = box->Get_Focused();
                                       selected = box->Get_SelectionLength();
                                       c.input();
                                     }});
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_TRUE(focused) << "the text box has the focus";
    EXPECT_EQ(selected, 3) << "the default text is selected";
    EXPECT_EQ(GUI::g_InputText, c.text);
    GUI::g_Windows.clear();
  }
}

// Cancel answers false and empties "GUI.InputText"; the close box answers
// false and leaves it; a quit taken while the dialog waits ends the wait
// with false and leaves it. Without a default the text box starts empty.
TEST_F(GUIBoxes, TheInputDialogAnswersFalseWhenCancelledClosedOrQuit) {
  AppProject();
  const struct {
    const char* what;
    std::function<void()> end;
    const char* text;
  } cases[] = {
      {"cancel", [] { ClickOn(DialogButton("Cancel")); }, ""},
      {"close box",
       [] {
         if (Dialog() && Dialog()->GetWidget()) ui::SendMessage(Dialog()->GetWidget()->get_handle(), ui::Message::Close, 0, 0);
       },
       "before"},
      {"quit", [] { gui_application::instance()->post_quit(); }, "before"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GUI::g_InputText = "before";
    std::string shown = "unread";
    gui_quit_flag = false;
    EXPECT_FALSE(ShowDialog(std::nullopt, {[&] {
                                             if (!Parts<GUI::Textbox>().empty())
                                               shown = Parts<GUI::Textbox>()[0]->Get_Text();
                                             if (!Parts<GUI::Textbox>().empty())
                                               Parts<GUI::Textbox>()[0]->Set_Focused(true);
                                           },
                                           [] { ui::InjectText(U"typed"); }, c.end}));
    EXPECT_EQ(shown, "");
    EXPECT_EQ(GUI::g_InputText, c.text);
    GUI::g_Windows.clear();
  }
  gui_quit_flag = false;
}

// With a default stylesheet configured every control in the dialog is
// styled, the window itself not: the rule as the CSS reader gives it.
TEST_F(GUIBoxes, TheDefaultStylesheetStylesTheDialogsControlsButNotItsWindow) {
  TAV::StrongPtr<Root::Stylesheet> sheet = Root::Stylesheet::Func__New();
  TAV::StrongPtr<Root::RFStylesheet> format = Root::RFStylesheet::Func__New();
  format->m_Resource = sheet;
  sheet->Func__Add_Formats(format);
  ASSERT_EQ(format->Func_Import(MemorySource({"GUI.Control { TextColor: #80ff0000 }"})),
            1);
  format->m_Status = Root::Enum_ResourceFormatStatus::E_Success;
  AppProject()->m_GlobalStylesheet = sheet;
  std::vector<Root::Color> colors;
  Root::Color windowColor(1, 2, 3, 4);
  EXPECT_FALSE(ShowDialog("", {[&] {
                                 windowColor = Dialog()->m_TextColor;
                                 for (const ControlPtr& control : Dialog()->Func_GetAllChildren())
                                   colors.push_back(control->m_TextColor);
                                 ClickOn(DialogButton("Cancel"));
                               }}));
  EXPECT_EQ(windowColor, Root::Color(0, 0, 0, 0));
  EXPECT_EQ(colors, std::vector<Root::Color>(6, Root::Color(255, 0, 0, 128)));
}

}  // namespace
}  // namespace tavtest
