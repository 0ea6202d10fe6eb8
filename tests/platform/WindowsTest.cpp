/*
 * Checks the window layer on its headless backend: creation, destruction, ownership, order,
 * visibility, activation, geometry and the messages each of them sends. Most tests make windows of
 * the class "Recorded", whose procedure writes the messages it gets to Log(), and then compare the
 * log or query the layer. TheHook() lets a test look at a message or answer it while the call that
 * sent it is still running; returning nullopt leaves the message to the usual handling. The window
 * system, the log, the screen size and the DPI are shared state, so tests clear the log before the
 * part they measure and put a changed screen size or DPI back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "platform/kit/WindowFixture.h"
#include "platform/ui/SystemValues.h"

namespace {

using namespace tavtest::window_test;

class Windows : public tavtest::WindowFixture {};

TEST_F(Windows, CreatingUnderTheMessageOnlyParentSendsCreateInsideTheCallAndNeverShows) {
  bool createdInside = false;
  // Runs inside MakeWindow, before the caller has the new handle, which is why the result goes out
  // through a captured flag. The CreateInfo behind lParam is read during the message and not kept.
  TheHook() = [&](WindowHandle, Message message, ui::WParam, ui::LParam lParam) -> std::optional<ui::LResult> {
    if (message == Message::Create) {
      auto* info = reinterpret_cast<const ui::CreateInfo*>(lParam);
      createdInside = info->className == "Recorded" && info->parent == ui::kMessageOnlyParent;
    }
    return std::nullopt;
  };
  WindowHandle messages = MakeWindow(0, {0, 0, 0, 0}, ui::kMessageOnlyParent);
  ASSERT_NE(messages, ui::kNoWindow);
  EXPECT_TRUE(createdInside);
  // Create is the only message: a message-only window gets no Move, Size or ShowWindow on being
  // made.
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0].message, Message::Create);
  // Controls made under it: hidden whatever their own flag says, yet they know where to notify.
  WindowHandle control = MakeWindow(kChild, {0, 0, 1, 1}, messages);
  // The parent is shown on purpose: even then neither it nor the control counts as visible.
  ui::ShowWindow(messages, ui::ShowCommand::Show);
  EXPECT_FALSE(ui::IsWindowVisible(messages));
  EXPECT_FALSE(ui::IsWindowVisible(control));
  EXPECT_TRUE(ui::IsMessageOnly(messages));
  EXPECT_EQ(ui::GetNotificationTarget(control), messages);
  EXPECT_EQ(ui::GetParent(control), messages);
  // MakeCommandParam takes the high word first and MakeWords the low word first, so (1, 7) here
  // and (7, 1) in the expected entry are the same value.
  EXPECT_EQ(ui::SendMessage(messages, Message::Command, ui::MakeCommandParam(1, 7), static_cast<ui::LParam>(control)),
            0);
  EXPECT_EQ(Log().back(),
            (LoggedMessage{messages, Message::Command, ui::MakeWords(7, 1), static_cast<ui::LParam>(control)}));
  EXPECT_TRUE(ui::GetTopLevelWindows().empty());
}

TEST_F(Windows, CreationFailsForUnknownClassesParentsAndRefusals) {
  // Three refusals before any message: an unregistered class, a parent handle that names no
  // window, and the Child style without a parent.
  EXPECT_EQ(ui::CreateWindow(0, "NoSuchClass", "", 0, 0, 0, 10, 10, ui::kNoWindow, 0), ui::kNoWindow);
  EXPECT_EQ(ui::CreateWindow(0, "Recorded", "", 0, 0, 0, 10, 10, WindowHandle{12345}, 0), ui::kNoWindow);
  EXPECT_EQ(ui::CreateWindow(0, "Recorded", "", ui::Style::Child, 0, 0, 10, 10, ui::kNoWindow, 0), ui::kNoWindow);
  TheHook() = [](WindowHandle, Message message, ui::WParam, ui::LParam) -> std::optional<ui::LResult> {
    // An answer of -1 to Create refuses the window. It already exists at that point, so it is torn
    // down again and receives one Destroy, and the caller gets kNoWindow.
    if (message == Message::Create) return -1;
    return std::nullopt;
  };
  EXPECT_EQ(MakeWindow(0, {0, 0, 10, 10}), ui::kNoWindow);
  EXPECT_EQ(Only(Message::Destroy).size(), 1u);
  EXPECT_TRUE(ui::GetTopLevelWindows().empty());
}

TEST_F(Windows, ASecondRegistrationKeepsTheFirst) {
  EXPECT_FALSE(ui::RegisterWindowClass({"Recorded", 0, &ui::DefaultWindowProcedure}));
  WindowHandle window = MakeWindow(0, {0, 0, 10, 10});
  // The refused registration named DefaultWindowProcedure; a window made afterwards still runs the
  // procedure registered first.
  EXPECT_EQ(ui::GetWindowProcedure(window), &RecordingProcedure);
  EXPECT_EQ(ui::LoadModuleIcon(ui::ProgramModule(), 32512), ui::IconHandle{});
}

TEST_F(Windows, DestroyingTakesOwnedWindowsFirstThenTheWindowThenItsChildren) {
  WindowHandle main = MakeWindow(0, {0, 0, 100, 100});
  WindowHandle child = MakeWindow(kChild, {0, 0, 10, 10}, main);
  WindowHandle grandchild = MakeWindow(kChild, {0, 0, 5, 5}, child);
  // With the Popup style the parent argument names the owner. The window stays top-level and is
  // not among the children of main.
  WindowHandle owned = MakeWindow(ui::Style::Popup, {0, 0, 10, 10}, main);
  WindowHandle other = MakeWindow(0, {0, 0, 10, 10});
  EXPECT_EQ(ui::GetOwner(owned), main);
  ui::SetWindowProperty(main, "velk", &Log());
  // Posted while main is alive, so that the end of the test can see what becomes of a queued
  // message whose window is gone.
  ASSERT_TRUE(ui::PostMessage(main, Message::Command, 1, 2));
  Log().clear();

  EXPECT_TRUE(ui::DestroyWindow(main));
  // The owned window goes first while its owner is still whole. In the tree the parent hears
  // Destroy before its children, so a handler may still reach them.
  EXPECT_EQ(Log(), (std::vector<LoggedMessage>{{owned, Message::Destroy},
                                               {main, Message::Destroy},
                                               {child, Message::Destroy},
                                               {grandchild, Message::Destroy}}));
  EXPECT_EQ(ui::GetTopLevelWindows(), std::vector<WindowHandle>{other});
  // Every query on a dead handle answers the empty value, every command does nothing.
  for (WindowHandle dead : {main, child, grandchild, owned}) {
    EXPECT_FALSE(ui::IsWindow(dead));
    EXPECT_EQ(ui::GetWindowProperty(dead, "velk"), nullptr);
    EXPECT_FALSE(ui::SetWindowProperty(dead, "velk", nullptr));
    EXPECT_EQ(ui::GetWindowRect(dead), Rect{});
    EXPECT_EQ(ui::GetClientRect(dead), Rect{});
    EXPECT_FALSE(ui::IsWindowVisible(dead));
    EXPECT_EQ(ui::GetWindowText(dead), "");
    EXPECT_EQ(ui::GetParent(dead), ui::kNoWindow);
    EXPECT_EQ(ui::GetWindowProcedure(dead), nullptr);
    EXPECT_FALSE(ui::SetWindowPosition(dead, ui::kNoWindow, 1, 1, 1, 1, 0));
    EXPECT_FALSE(ui::ShowWindow(dead, ui::ShowCommand::Show));
    EXPECT_FALSE(ui::PostMessage(dead, Message::Command, 0, 0));
    EXPECT_EQ(ui::SendMessage(dead, Message::Command, 0, 0), 0);
    EXPECT_FALSE(ui::DestroyWindow(dead));
    EXPECT_EQ(ui::GetWindowSurface(dead), nullptr);
  }
  // The message posted before is taken from the queue and dropped.
  Log().clear();
  ui::QueuedMessage message;
  ASSERT_TRUE(ui::PeekMessage(message));
  // The queue hands the message out with the dead handle still in it; dropping it is left to
  // DispatchMessage, which answers 0 and calls no procedure.
  EXPECT_EQ(message.window, main);
  EXPECT_EQ(ui::DispatchMessage(message), 0);
  EXPECT_TRUE(Log().empty());
}

// Owned windows are found among the top-level ones: an owner that has since
// become a child still takes them along, a window sent under the message-only
// parent drops its owner, and siblings keep their order when one goes.
TEST_F(Windows, OwnershipAndSiblingOrderSurviveReparenting) {
  WindowHandle main = MakeWindow(0, {0, 0, 100, 100});
  WindowHandle owner = MakeWindow(0, {0, 0, 50, 50});
  WindowHandle owned = MakeWindow(ui::Style::Popup, {0, 0, 10, 10}, owner);
  WindowHandle hidden = MakeWindow(ui::Style::Popup, {0, 0, 10, 10}, owner);
  ASSERT_EQ(ui::GetOwner(owned), owner);
  ui::SetParent(hidden, ui::kMessageOnlyParent);
  EXPECT_EQ(ui::GetOwner(hidden), ui::kNoWindow);
  // SetParent returns the previous parent, and owner was top-level until now, so kNoWindow is the
  // answer of a successful call here.
  ASSERT_EQ(ui::SetParent(owner, main), ui::kNoWindow);
  // This list mirrors the expected children of main: the re-parented window first, then four new
  // ones. What is destroyed is erased at the same index, so comparing the two also checks the
  // order.
  std::vector<WindowHandle> siblings{owner};
  for (int i = 0; i < 4; ++i) siblings.push_back(MakeWindow(kChild, {0, 0, 5, 5}, main));
  ASSERT_TRUE(ui::DestroyWindow(siblings[2]));
  siblings.erase(siblings.begin() + 2);
  EXPECT_EQ(ui::GetChildren(main), siblings);

  // Although owner is now a child, owned still goes with it. The window hidden lost its owner on
  // moving under the message-only parent and survives.
  EXPECT_TRUE(ui::DestroyWindow(owner));
  EXPECT_FALSE(ui::IsWindow(owned));
  EXPECT_TRUE(ui::IsWindow(hidden));
  siblings.erase(siblings.begin());
  EXPECT_EQ(ui::GetChildren(main), siblings);
}

TEST_F(Windows, NoChildCanBeAddedToAWindowBeingDestroyed) {
  WindowHandle main = MakeWindow(0, {0, 0, 100, 100});
  WindowHandle child = MakeWindow(kChild, {0, 0, 10, 10}, main);
  WindowHandle other = MakeWindow(0, {0, 0, 100, 100});
  std::vector<WindowHandle> made;
  // When main gets its Destroy, child still exists, as the tree is torn down from the top. Both
  // attempts aim at child to show that the refusal covers the whole subtree and not just the
  // window named in DestroyWindow.
  TheHook() = [&](WindowHandle w, Message message, ui::WParam, ui::LParam) -> std::optional<ui::LResult> {
    if (message == Message::Destroy && w == main) {
      made.push_back(MakeWindow(kChild, {0, 0, 1, 1}, child));
      made.push_back(ui::SetParent(other, child));
    }
    return std::nullopt;
  };
  ui::DestroyWindow(main);
  // For the SetParent call kNoWindow alone proves little, since a top-level window has no previous
  // parent to report. The check below, that other is still top-level, shows that it was not moved.
  EXPECT_EQ(made, (std::vector<WindowHandle>{ui::kNoWindow, ui::kNoWindow}));
  EXPECT_EQ(ui::GetTopLevelWindows(), std::vector<WindowHandle>{other});
}

TEST_F(Windows, HandlesAreNeverReused) {
  WindowHandle first = MakeWindow(0, {0, 0, 1, 1});
  ui::DestroyWindow(first);
  // Starting the system again must not restart the handle numbering, or an old handle kept by a
  // caller would suddenly name a new window. The class is registered again so that the next window
  // can be made.
  ui::StartWindowSystem(ui::BackendKind::Headless);
  ui::RegisterWindowClass({"Recorded", 0, &RecordingProcedure});
  WindowHandle second = MakeWindow(0, {0, 0, 1, 1});
  EXPECT_NE(second, first);
  EXPECT_FALSE(ui::IsWindow(first));
}

ui::LResult Subclass(WindowHandle window, Message message, ui::WParam wParam, ui::LParam lParam);
// The procedure that Subclass passes messages on to. It has to be set before a message reaches
// Subclass, because the call there goes straight through it.
ui::WindowProcedure gKept = nullptr;

// Logs under Message::None so that its entries stand apart from those of RecordingProcedure, which
// carry the real message. Whatever it does not answer itself goes on to the procedure kept in
// gKept.
ui::LResult Subclass(WindowHandle window, Message message, ui::WParam wParam, ui::LParam lParam) {
  tavtest::WindowFixture::Log().push_back({window, Message::None, wParam, lParam});
  if (message == Message::Command && wParam == 1) return 99;  // consumed here
  return ui::CallWindowProcedure(gKept, window, message, wParam, lParam);
}

TEST_F(Windows, SubclassingSeesMessagesFirstAndCallsThePreviousProcedure) {
  WindowHandle window = MakeWindow(0, {0, 0, 10, 10});
  // The swap happens before gKept receives the old procedure, so no message may be sent to the
  // window between the two.
  gKept = ui::SetWindowProcedure(window, &Subclass);
  EXPECT_EQ(gKept, &RecordingProcedure);
  Log().clear();
  EXPECT_EQ(ui::SendMessage(window, Message::Command, 1, 0), 99);
  EXPECT_EQ(ui::SendMessage(window, Message::Command, 2, 0), 0);
  // The command with 1 leaves one entry, as Subclass answers it. The command with 2 leaves two,
  // first from Subclass and then from the recording procedure.
  EXPECT_EQ(Log(),
            (std::vector<LoggedMessage>{
                {window, Message::None, 1, 0}, {window, Message::None, 2, 0}, {window, Message::Command, 2, 0}}));
  EXPECT_EQ(ui::SetWindowProcedure(window, gKept), &Subclass);
}

TEST_F(Windows, PropertiesStylesAndTheFirstChildOfAClass) {
  ui::RegisterWindowClass({"Edit", 0, &RecordingProcedure});
  WindowHandle combo = MakeWindow(0, {0, 0, 10, 10});
  int value = 0;
  // The property holds a bare pointer. The value here is a local variable, so ownership stays with
  // the caller, and removing the property just hands the pointer back.
  EXPECT_TRUE(ui::SetWindowProperty(combo, "velk", &value));
  EXPECT_EQ(ui::GetWindowProperty(combo, "velk"), &value);
  EXPECT_EQ(ui::GetWindowProperty(combo, "other"), nullptr);
  EXPECT_EQ(ui::RemoveWindowProperty(combo, "velk"), &value);
  EXPECT_EQ(ui::GetWindowProperty(combo, "velk"), nullptr);
  EXPECT_EQ(ui::GetWindowProperty(WindowHandle{777}, "velk"), nullptr);

  // The setters return the previous bits, 0 for this window, and the new bits are stored exactly
  // as given.
  EXPECT_EQ(ui::SetWindowStyle(combo, ui::Style::Popup | 0x10000), 0u);
  EXPECT_EQ(ui::GetWindowStyle(combo), ui::Style::Popup | 0x10000);
  EXPECT_EQ(ui::SetWindowExStyle(combo, ui::ExStyle::AppWindow), 0u);
  EXPECT_EQ(ui::GetWindowExStyle(combo), ui::ExStyle::AppWindow);

  EXPECT_EQ(ui::FindChildOfClass(combo, "Edit"), ui::kNoWindow);
  // This child has another class and comes first, so the search must step over it to find the
  // field.
  MakeWindow(kChild, {0, 0, 5, 5}, combo);
  // The last argument, 42, is the control id that GetControlId returns below.
  WindowHandle field = ui::CreateWindow(0, "Edit", "", kChild, 0, 0, 5, 5, combo, 42);
  EXPECT_EQ(ui::FindChildOfClass(combo, "Edit"), field);
  EXPECT_EQ(ui::GetControlId(field), 42u);
  EXPECT_EQ(ui::GetClassName(field), "Edit");
}

TEST_F(Windows, ReparentingKeepsTheNotificationTarget) {
  WindowHandle messages = MakeWindow(0, {0, 0, 0, 0}, ui::kMessageOnlyParent);
  WindowHandle window = MakeWindow(ui::Style::Visible, {0, 0, 100, 100});
  WindowHandle control = MakeWindow(kChild, {0, 0, 1, 1}, messages);
  EXPECT_FALSE(ui::IsWindowVisible(control));
  // SetParent returns the old parent. The control's own visible flag was set all along, so leaving
  // the message-only parent is enough to make it visible. Notifications still go to the parent it
  // was created under.
  EXPECT_EQ(ui::SetParent(control, window), messages);
  EXPECT_EQ(ui::GetParent(control), window);
  EXPECT_TRUE(ui::IsWindowVisible(control));
  EXPECT_EQ(ui::GetNotificationTarget(control), messages);
  EXPECT_EQ(ui::GetChildren(window), std::vector<WindowHandle>{control});
  EXPECT_TRUE(ui::GetChildren(messages).empty());
  // No window goes below itself.
  EXPECT_EQ(ui::SetParent(window, control), ui::kNoWindow);
  // kNoWindow from SetParent would also be the answer for a move that worked, so the parent is
  // asked for separately to show that window stayed where it was.
  EXPECT_EQ(ui::GetParent(window), ui::kNoWindow);
}

TEST_F(Windows, VisibilityNeedsEveryAncestor) {
  WindowHandle window = MakeWindow(0, {0, 0, 100, 100});
  WindowHandle panel = MakeWindow(kChild, {0, 0, 50, 50}, window);
  WindowHandle button = MakeWindow(kChild, {0, 0, 10, 10}, panel);
  EXPECT_FALSE(ui::IsWindowVisible(button));
  ui::ShowWindow(window, ui::ShowCommand::Show);
  EXPECT_TRUE(ui::IsWindowVisible(button));
  ui::ShowWindow(panel, ui::ShowCommand::Hide);
  EXPECT_FALSE(ui::IsWindowVisible(button));
  // Hiding the panel leaves the button's own flag alone, so showing the panel again would bring
  // the button back without touching it.
  EXPECT_TRUE(ui::GetWindowStyle(button) & ui::Style::Visible);
  EXPECT_TRUE(ui::IsWindowVisible(window));
}

TEST_F(Windows, ShowSendsTheShowMessageBeforeTheChangeOnlyWhenTheFlagChanges) {
  WindowHandle window = MakeWindow(0, {0, 0, 100, 100});
  // Starts as true so that the false expected below can only come from the hook, which runs while
  // the window still has its old state.
  bool visibleInside = true;
  TheHook() = [&](WindowHandle w, Message message, ui::WParam, ui::LParam) -> std::optional<ui::LResult> {
    if (message == Message::ShowWindow) visibleInside = ui::IsWindowVisible(w);
    return std::nullopt;
  };
  // ShowWindow answers whether the window was visible before the call: false, then true, then
  // true. The second show changes nothing and therefore sends no message, leaving one entry with
  // wParam 1 for showing and one with 0 for hiding.
  EXPECT_FALSE(ui::ShowWindow(window, ui::ShowCommand::ShowNormal));
  EXPECT_FALSE(visibleInside);
  EXPECT_TRUE(ui::ShowWindow(window, ui::ShowCommand::Show));
  EXPECT_TRUE(ui::ShowWindow(window, ui::ShowCommand::Hide));
  EXPECT_EQ(Only(Message::ShowWindow),
            (std::vector<LoggedMessage>{{window, Message::ShowWindow, 1, 0}, {window, Message::ShowWindow, 0, 0}}));
}

TEST_F(Windows, MaximiseMinimiseRestoreAndPlacement) {
  WindowHandle window = MakeWindow(ui::Style::Caption, {10, 20, 210, 170});
  const Rect normal = ui::GetWindowRect(window);
  EXPECT_EQ(ui::GetPlacement(window).state, ui::ShowState::Hidden);
  ui::ShowWindow(window, ui::ShowCommand::ShowMaximized);
  EXPECT_TRUE(ui::IsMaximized(window));
  // Maximised, the window takes the whole headless screen. The placement keeps the earlier
  // rectangle, which is what Restore goes back to.
  EXPECT_EQ(ui::GetWindowRect(window), (Rect{0, 0, 1920, 1080}));
  const auto sizes = Only(Message::Size);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back().wParam, static_cast<ui::WParam>(ui::SizeKind::Maximized));
  EXPECT_EQ(ui::GetPlacement(window).state, ui::ShowState::Maximized);
  EXPECT_EQ(ui::GetPlacement(window).normalRect, normal);
  // Minimising replaces the maximised state, and a minimised window still counts as visible.
  ui::ShowWindow(window, ui::ShowCommand::ShowMinimized);
  EXPECT_TRUE(ui::IsMinimized(window));
  EXPECT_FALSE(ui::IsMaximized(window));
  EXPECT_EQ(ui::GetPlacement(window).state, ui::ShowState::Minimized);
  EXPECT_TRUE(ui::IsWindowVisible(window));
  // One Restore leads from minimised straight to the normal rectangle, not back to the maximised
  // state the window had before.
  ui::ShowWindow(window, ui::ShowCommand::Restore);
  EXPECT_FALSE(ui::IsMinimized(window));
  EXPECT_EQ(ui::GetWindowRect(window), normal);
  EXPECT_EQ(ui::GetPlacement(window).state, ui::ShowState::Normal);
}

TEST_F(Windows, EnablingAndTheActiveWindow) {
  WindowHandle window = MakeWindow(0, {0, 0, 10, 10});
  // EnableWindow answers whether the window was disabled before the call: false at first, true on
  // the way back.
  EXPECT_FALSE(ui::EnableWindow(window, false));
  EXPECT_FALSE(ui::IsWindowEnabled(window));
  EXPECT_TRUE(ui::EnableWindow(window, true));
  EXPECT_TRUE(ui::IsWindowEnabled(window));

  // Two ways to show a window without activating it: the NoActivate style on the window itself,
  // and the ShowNoActivate command further down for a window without that style.
  WindowHandle popup = MakeWindow(ui::Style::Popup, {0, 0, 10, 10}, ui::kNoWindow, ui::ExStyle::NoActivate);
  ui::ShowWindow(window, ui::ShowCommand::Show);
  EXPECT_EQ(ui::GetActiveWindow(), window);
  ui::ShowWindow(popup, ui::ShowCommand::Show);
  EXPECT_EQ(ui::GetActiveWindow(), window);
  WindowHandle second = MakeWindow(0, {0, 0, 10, 10});
  ui::ShowWindow(second, ui::ShowCommand::ShowNoActivate);
  EXPECT_EQ(ui::GetActiveWindow(), window);
  // Hiding the active window activates its owner, else none (not another window).
  ui::ShowWindow(window, ui::ShowCommand::Hide);
  EXPECT_EQ(ui::GetActiveWindow(), ui::kNoWindow);
  ui::ShowWindow(second, ui::ShowCommand::Show);
  EXPECT_EQ(ui::GetActiveWindow(), second);
  // The popup is still visible at this point, yet destroying the active window leaves none active.
  ui::DestroyWindow(second);
  EXPECT_EQ(ui::GetActiveWindow(), ui::kNoWindow);
}

// Each change that an answer about a window's place or the activation
// rests on moves the tree's number on; moves, styles and the z-order do not.
TEST_F(Windows, TheTreeGenerationMovesWithWindowsParentsAndTheActivation) {
  WindowHandle window = MakeWindow(0, {0, 0, 10, 10});
  WindowHandle second = MakeWindow(0, {0, 0, 10, 10});
  WindowHandle child = MakeWindow(kChild, {0, 0, 5, 5}, window);
  ui::ShowWindow(window, ui::ShowCommand::Show);
  // The first window must be active here, or the later step that shows second would not be a
  // change of activation.
  ASSERT_EQ(ui::GetActiveWindow(), window);
  struct Step {
    const char* what;
    std::function<void()> change;
    bool moves;
  };
  WindowHandle made = ui::kNoWindow;
  // The steps share their windows and depend on this order: the second destroys what the first
  // made, and second has to serve as parent and become active before it is destroyed.
  const Step steps[] = {
      {"a window made", [&] { made = MakeWindow(0, {0, 0, 10, 10}); }, true},
      {"a window destroyed", [&] { ui::DestroyWindow(made); }, true},
      {"a child re-parented", [&] { ui::SetParent(child, second); }, true},
      {"a child made message-only", [&] { ui::SetParent(child, ui::kMessageOnlyParent); }, true},
      {"another window activated", [&] { ui::ShowWindow(second, ui::ShowCommand::Show); }, true},
      {"the active window destroyed", [&] { ui::DestroyWindow(second); }, true},
      {"a window moved", [&] { ui::SetWindowPosition(window, ui::kNoWindow, 5, 5, 20, 20, ui::PositionFlag::NoZOrder | ui::PositionFlag::NoActivate); }, false},
      {"a style changed", [&] { ui::SetWindowStyle(window, ui::GetWindowStyle(window) | ui::Style::Disabled); }, false},
  };
  for (const Step& step : steps) {
    const std::uint64_t before = ui::WindowTreeGeneration();
    step.change();
    // Only a difference counts, not its size, so one change may move the number on by more than
    // one.
    EXPECT_EQ(ui::WindowTreeGeneration() != before, step.moves) << step.what;
  }
}

TEST_F(Windows, OwnedWindowsStayAboveTheirOwnerAndTopmostAboveTheRest) {
  WindowHandle a = MakeWindow(ui::Style::Visible, {0, 0, 10, 10});
  WindowHandle b = MakeWindow(ui::Style::Visible, {0, 0, 10, 10});
  WindowHandle owned = MakeWindow(ui::Style::Popup | ui::Style::Visible, {0, 0, 10, 10}, a);
  // The list runs from the bottom to the top. Making owned visible lifted its owner a as well, so
  // b ends up below both although it was made after a.
  EXPECT_EQ(ui::GetTopLevelWindows(), (std::vector<WindowHandle>{b, a, owned}));
  // Raising a window without activating it brings the ones it owns along.
  ui::SetWindowPosition(b, ui::InsertAfter::Top, 0, 0, 0, 0,
                        ui::PositionFlag::NoMove | ui::PositionFlag::NoSize | ui::PositionFlag::NoActivate);
  EXPECT_EQ(ui::GetTopLevelWindows(), (std::vector<WindowHandle>{a, owned, b}));
  // NoActivate kept the activation where it was, on the window shown last.
  EXPECT_EQ(ui::GetActiveWindow(), owned);
  WindowHandle topmost = MakeWindow(ui::Style::Visible, {0, 0, 10, 10}, ui::kNoWindow, ui::ExStyle::Topmost);
  ui::SetWindowPosition(a, ui::InsertAfter::Top, 0, 0, 0, 0, ui::PositionFlag::NoMove | ui::PositionFlag::NoSize);
  // Top means the top of the ordinary windows: a and the window it owns rise above b but stay
  // below the topmost one.
  EXPECT_EQ(ui::GetTopLevelWindows(), (std::vector<WindowHandle>{b, a, owned, topmost}));
  ui::SetWindowPosition(topmost, ui::InsertAfter::NotTopmost, 0, 0, 0, 0,
                        ui::PositionFlag::NoMove | ui::PositionFlag::NoSize);
  ui::SetWindowPosition(b, ui::InsertAfter::Topmost, 0, 0, 0, 0, ui::PositionFlag::NoMove | ui::PositionFlag::NoSize);
  // The two have traded places: the window named topmost has lost the flag and is an ordinary
  // window, while b has gained it and stands above the rest.
  EXPECT_EQ(ui::GetTopLevelWindows(), (std::vector<WindowHandle>{a, owned, topmost, b}));
  EXPECT_TRUE(ui::GetWindowExStyle(b) & ui::ExStyle::Topmost);
  // Owner links are written like a style.
  EXPECT_EQ(ui::SetOwner(topmost, b), ui::kNoWindow);
  // Its new owner b is topmost, so the owned window moves up to stand above it.
  EXPECT_EQ(ui::GetTopLevelWindows(), (std::vector<WindowHandle>{a, owned, b, topmost}));
  EXPECT_EQ(ui::SetOwner(b, topmost), ui::kNoWindow);  // no cycles
}

TEST_F(Windows, SiblingOrder) {
  WindowHandle parent = MakeWindow(0, {0, 0, 100, 100});
  WindowHandle first = MakeWindow(kChild, {0, 0, 10, 10}, parent);
  WindowHandle second = MakeWindow(kChild, {0, 0, 10, 10}, parent);
  EXPECT_EQ(ui::GetChildren(parent), (std::vector<WindowHandle>{first, second}));
  // Bottom moves second to the front of the list, since children too are listed from the bottom to
  // the top.
  ui::SetWindowPosition(second, ui::InsertAfter::Bottom, 0, 0, 0, 0,
                        ui::PositionFlag::NoMove | ui::PositionFlag::NoSize);
  EXPECT_EQ(ui::GetChildren(parent), (std::vector<WindowHandle>{second, first}));
  // Placing a window after first puts it directly beneath first. It is there already, so the order
  // stays.
  ui::SetWindowPosition(second, first, 0, 0, 0, 0, ui::PositionFlag::NoMove | ui::PositionFlag::NoSize);
  EXPECT_EQ(ui::GetChildren(parent), (std::vector<WindowHandle>{second, first}));
  // kNoWindow as the insert-after argument means the top. A caller that wants to keep the order
  // has to pass NoZOrder.
  ui::SetWindowPosition(second, ui::kNoWindow, 0, 0, 0, 0, ui::PositionFlag::NoMove | ui::PositionFlag::NoSize);
  EXPECT_EQ(ui::GetChildren(parent), (std::vector<WindowHandle>{first, second}));
}

// One call on a child that starts as {0, 0, 20, 20}. The call takes left and top from rect and the
// size from its width and height; messages holds the expected messages in order, and after the
// rectangle they must lead to.
struct PositionCase {
  const char* what;
  Rect rect;
  std::uint32_t flags;
  std::vector<Message> messages;
  Rect after;
};

TEST_F(Windows, SetPositionSendsMoveThenSizeEachOnlyWhenItChanged) {
  using namespace ui::PositionFlag;
  // With NoSize the old 20 x 20 moves to 5, 6 and ends at 25, 26. The width of -7 from -3 to -10
  // is held at 0. In the last case the position is held at -32767 and 32767 and the width of
  // 100000 at 32767, so the right edge comes to 0.
  const PositionCase cases[] = {
      {"move and size", {5, 6, 35, 46}, 0, {Message::Move, Message::Size}, {5, 6, 35, 46}},
      {"no size", {5, 6, 35, 46}, NoSize, {Message::Move}, {5, 6, 25, 26}},
      {"no move", {5, 6, 35, 46}, NoMove, {Message::Size}, {0, 0, 30, 40}},
      {"neither", {5, 6, 35, 46}, NoMove | NoSize, {}, {0, 0, 20, 20}},
      {"same place", {0, 0, 20, 20}, NoZOrder | NoActivate | NoRedraw | NoCopyBits | DeferErase, {}, {0, 0, 20, 20}},
      {"negative size", {-3, -4, -10, -10}, NoZOrder, {Message::Move, Message::Size}, {-3, -4, -3, -4}},
      // Beyond the message words: held within them.
      {"far and huge", {-100000, 100000, 0, 100001}, 0, {Message::Move, Message::Size}, {-32767, 32767, 0, 32768}},
  };
  for (const PositionCase& c : cases) {
    WindowHandle parent = MakeWindow(0, {0, 0, 100, 100});
    WindowHandle child = MakeWindow(kChild, {0, 0, 20, 20}, parent);
    // Making the two windows sends messages of its own, which must not count.
    Log().clear();
    EXPECT_TRUE(
        ui::SetWindowPosition(child, ui::kNoWindow, c.rect.left, c.rect.top, c.rect.Width(), c.rect.Height(), c.flags));
    std::vector<Message> got;
    for (const LoggedMessage& m : Log()) got.push_back(m.message);
    EXPECT_EQ(got, c.messages) << c.what;
    // The parent lies at 0, 0 without a frame, so the screen rectangle equals the child's place in
    // its parent and can be compared with the Move message directly.
    const Rect after = ui::GetWindowRect(child);
    EXPECT_EQ(after, c.after) << c.what;
    for (const LoggedMessage& m : Log()) {
      // A size is read as unsigned words and a position as signed ones, because a child may lie
      // left of or above its parent. Both messages must already carry the limited values.
      if (m.message == Message::Size) {
        EXPECT_EQ(ui::LowWord(m.lParam), after.Width()) << c.what;
        EXPECT_EQ(ui::HighWord(m.lParam), after.Height()) << c.what;
      } else {
        EXPECT_EQ(ui::SignedLowWord(m.lParam), after.left) << c.what;
        EXPECT_EQ(ui::SignedHighWord(m.lParam), after.top) << c.what;
      }
    }
    ui::DestroyWindow(parent);
  }
  // The extremes of int neither overflow nor make a store of that size.
  WindowHandle parent = MakeWindow(0, {0, 0, 100, 100});
  WindowHandle wide = MakeWindow(kChild, {0, 0, 100000, 2}, parent);
  EXPECT_EQ(ui::GetWindowRect(wide), (Rect{0, 0, ui::kMaxExtent, 2}));
  ASSERT_TRUE(ui::SetWindowPosition(wide, ui::kNoWindow, INT_MAX, INT_MIN + 1, INT_MAX, 1, 0));
  // Position and width are each held at 32767, so the right edge is 65534: the limit applies to
  // the extent and not to the edge. The top is held at -32767, and the height of 1 gives -32766.
  EXPECT_EQ(ui::GetWindowRect(wide), (Rect{32767, -32767, 65534, -32766}));
  // Nothing of it shows inside its parent: its surface is empty.
  EXPECT_EQ(ui::GetWindowSurface(wide)->Covered(), Rect{});
}

TEST_F(Windows, ASizeHandlerThatResizesAgainSeesANestedSizeMessage) {
  // The parent is larger than either size used below. The window is a child without frame styles,
  // so window size and client size are the same.
  WindowHandle window = MakeWindow(ui::Style::Child, {0, 0, 10, 10}, MakeWindow(0, {0, 0, 500, 500}));
  std::vector<std::string> trace;
  TheHook() = [&](WindowHandle w, Message message, ui::WParam, ui::LParam lParam) -> std::optional<ui::LResult> {
    if (message != Message::Size) return std::nullopt;
    const int width = ui::LowWord(lParam);
    trace.push_back("enter " + std::to_string(width));
    // The nested call sends its Size before it returns. Only a width of 100 resizes again, so the
    // recursion ends after one level.
    if (width == 100) ui::SetWindowPosition(w, ui::kNoWindow, 0, 0, 50, 50, ui::PositionFlag::NoMove);
    trace.push_back("leave " + std::to_string(width));
    return 0;
  };
  ui::SetWindowPosition(window, ui::kNoWindow, 0, 0, 100, 100, ui::PositionFlag::NoMove);
  // The outer handler finishes last with the older size, so code that stores the size after such a
  // call would overwrite 50 with 100. The window itself keeps 50 x 50.
  EXPECT_EQ(trace, (std::vector<std::string>{"enter 100", "enter 50", "leave 50", "leave 100"}));
  EXPECT_EQ(ui::GetClientRect(window), (Rect{0, 0, 50, 50}));
}

TEST_F(Windows, ChildrenHaveNoNonClientArea) {
  WindowHandle parent = MakeWindow(ui::Style::Caption | ui::Style::SizingFrame, {100, 100, 300, 300});
  WindowHandle child = MakeWindow(kChild | ui::Style::Border | ui::Style::Caption, {7, 8, 47, 38}, parent);
  // Border and Caption are set on the child, yet its client area is the full 40 x 30 that it was
  // created with.
  EXPECT_EQ(ui::GetClientRect(child), (Rect{0, 0, 40, 30}));
  const ui::FrameInsets frame = ui::FrameOf(ui::Style::Caption | ui::Style::SizingFrame, 0);
  const ui::Point origin = ui::ClientToScreen(parent, {0, 0});
  EXPECT_EQ(origin, (ui::Point{100 + frame.left, 100 + frame.top}));
  // A child's place counts from its parent's client origin, so the point 1, 2 in a child at 7, 8
  // lies 8 and 10 from it.
  EXPECT_EQ(ui::ClientToScreen(child, {1, 2}), (ui::Point{origin.x + 8, origin.y + 10}));
  EXPECT_EQ(ui::GetWindowRect(child), (Rect{origin.x + 7, origin.y + 8, origin.x + 47, origin.y + 38}));
  EXPECT_EQ(ui::GetClientRect(ui::GetDesktopWindow()), (Rect{0, 0, 1920, 1080}));
  // The desktop rectangle and the metric must both follow the new size at once. The old size is
  // put back below, because it would otherwise reach later tests.
  ui::SetHeadlessScreenSize({800, 600});
  EXPECT_EQ(ui::GetWindowRect(ui::GetDesktopWindow()), (Rect{0, 0, 800, 600}));
  EXPECT_EQ(ui::GetMetric(ui::Metric::ScreenWidth), 800);
  ui::SetHeadlessScreenSize({1920, 1080});
}

// A top-level window's styles as the toolkit derives them from its own style bits.
struct ToolkitStyles {
  std::uint32_t style;
  std::uint32_t exStyle;
};
// The kind of frame is chosen in order: maxbox or resizable gives a sizing frame, minbox alone
// just the window edge, and only a window with none of them can get the thin border. So 0x022,
// minbox with border, ends up without Border, and 0x117 and 0x11F give the same styles.
ToolkitStyles FromToolkitBits(unsigned bits) {
  const bool sysmenu = bits & 0x1, minbox = bits & 0x2, maxbox = bits & 0x4, resizable = bits & 0x8,
             caption = bits & 0x10, border = bits & 0x20, topmost = bits & 0x40, closebox = bits & 0x100,
             appwindow = bits & 0x200;
  std::uint32_t style = ui::Style::Popup | ui::Style::ClipChildren;
  std::uint32_t ex = 0;
  // Takes both bits: 0x001 or 0x100 alone gives no system menu.
  if (sysmenu && closebox) style |= ui::Style::SystemMenu;
  if (minbox) style |= ui::Style::MinimizeBox;
  if (maxbox) style |= ui::Style::MaximizeBox;
  if (maxbox || resizable) {
    style |= ui::Style::SizingFrame;
    ex = ui::ExStyle::WindowEdge;
  } else if (minbox) {
    ex = ui::ExStyle::WindowEdge;
  } else {
    ex = appwindow ? 0 : ui::ExStyle::ToolWindow;
    if (border) style |= ui::Style::Border;
  }
  if (caption) style |= ui::Style::Caption;
  // Added after the branches, which assign ex as a whole and would wipe out a flag set earlier.
  if (topmost) ex |= ui::ExStyle::Topmost;
  if (appwindow) ex |= ui::ExStyle::AppWindow;
  return {style, ex};
}

// A window's place on the screen follows every change of its own place,
// of its top-level window's place, frame or state, of the screen's DPI and
// of its parent, however often it was asked before; a destroyed window is
// none.
TEST_F(Windows, AWindowsPlaceOnTheScreenFollowsEveryChangeOfItsChain) {
  WindowHandle first = MakeWindow(ui::Style::Caption | ui::Style::SizingFrame, {100, 100, 300, 300});
  WindowHandle second = MakeWindow(ui::Style::Caption, {400, 50, 600, 250});
  WindowHandle child = MakeWindow(kChild, {7, 8, 47, 38}, first);
  // The client origin of a top-level window, worked out without the layer's
  // own sum: its rectangle and its frame.
  const auto clientOrigin = [](WindowHandle top) {
    const Rect rect = ui::GetWindowRect(top);
    const ui::FrameInsets frame = ui::FrameOf(ui::GetWindowStyle(top), ui::GetWindowExStyle(top));
    return ui::Point{rect.left + frame.left, rect.top + frame.top};
  };
  // The steps build on each other, each starting from the state the previous one left. top is the
  // window the child then belongs to, and offset the child's place in that window's client area;
  // re-parenting keeps this offset.
  const struct {
    const char* what;
    std::function<void()> change;
    WindowHandle top;
    ui::Point offset;
  } steps[] = {
      {"as made", [] {}, first, {7, 8}},
      {"the top-level window moved",
       [&] { ui::SetWindowPosition(first, ui::kNoWindow, 150, 120, 200, 200, ui::PositionFlag::NoZOrder | ui::PositionFlag::NoActivate); },
       first, {7, 8}},
      {"its frame changed", [&] { ui::SetWindowStyle(first, ui::Style::Caption); }, first, {7, 8}},
      {"the screen's DPI changed", [] { ui::SetScreenDpi(192); }, first, {7, 8}},
      {"the top-level window maximised", [&] { ui::ShowWindow(first, ui::ShowCommand::ShowMaximized); }, first, {7, 8}},
      {"the child re-parented", [&] { ui::SetParent(child, second); }, second, {7, 8}},
      {"the child moved",
       [&] { ui::SetWindowPosition(child, ui::kNoWindow, 20, 30, 40, 30, ui::PositionFlag::NoZOrder | ui::PositionFlag::NoActivate); },
       second, {20, 30}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    // Worked out anew after each change, since moving, restyling, a new DPI and maximising can all
    // shift the client origin while the offset stays the same.
    const ui::Point origin = clientOrigin(step.top);
    // Asked twice so that the repeated answer is checked as well as the first one after the
    // change.
    for (int ask = 0; ask < 2; ++ask) {
      EXPECT_TRUE(ui::IsWindow(child));
      EXPECT_EQ(ui::ClientToScreen(child, {1, 2}), (ui::Point{origin.x + step.offset.x + 1, origin.y + step.offset.y + 2}));
    }
  }
  // 0 puts the default DPI back for the tests that follow.
  ui::SetScreenDpi(0);
  ui::DestroyWindow(child);
  EXPECT_FALSE(ui::IsWindow(child));
  // A dead handle has no origin to add, so the point comes back unchanged.
  EXPECT_EQ(ui::ClientToScreen(child, {1, 2}), (ui::Point{1, 2}));
}

TEST_F(Windows, TheFrameModelGivesTheAskedClientSizeForEveryWindowStyle) {
  const unsigned combinations[] = {0x000, 0x010, 0x020, 0x030, 0x111, 0x113, 0x117, 0x11F, 0x008, 0x018,
                                   0x004, 0x002, 0x012, 0x022, 0x220, 0x230, 0x040, 0x101, 0x001, 0x31F};
  for (unsigned bits : combinations) {
    const ToolkitStyles s = FromToolkitBits(bits);
    // Grows a client area into the window rectangle around it, so left and top come out as zero or
    // negative. Creating a window of that size must give exactly 200 x 100 back.
    const Rect adjusted = ui::AdjustWindowRect({0, 0, 200, 100}, s.style, s.exStyle);
    WindowHandle window = ui::CreateWindow(s.exStyle, "Recorded", "", s.style, 50, 60, adjusted.Width(),
                                           adjusted.Height(), ui::kNoWindow, 0);
    EXPECT_EQ(ui::GetClientRect(window), (Rect{0, 0, 200, 100})) << std::hex << bits;
    const Rect rect = ui::GetWindowRect(window);
    EXPECT_EQ(rect.Width(), adjusted.Width()) << std::hex << bits;
    EXPECT_EQ(rect.Height(), adjusted.Height()) << std::hex << bits;
    const ui::Point client = ui::ClientToScreen(window, {0, 0});
    // Subtracting the negative edges moves the client origin inwards: with an adjusted rectangle
    // that starts at -3, -18, a window at 50, 60 has its client origin at 53, 78.
    EXPECT_EQ(client, (ui::Point{50 - adjusted.left, 60 - adjusted.top})) << std::hex << bits;
    ui::DestroyWindow(window);
  }
  // The frame parts: caption or tool caption, sizing frame, dialog frame, thin border.
  using ui::Style::Border, ui::Style::Caption, ui::Style::SizingFrame;
  // A caption alone brings a frame of 3 on each side and 19 more at the top, 22 in total; the tool
  // caption adds 15 instead, giving 18. With the sizing frame it is 4 on each side and 23 at the
  // top. A child gets nothing, whatever else its style says.
  EXPECT_EQ(ui::AdjustWindowRect({0, 0, 200, 100}, 0, 0), (Rect{0, 0, 200, 100}));
  EXPECT_EQ(ui::AdjustWindowRect({0, 0, 200, 100}, Border, 0), (Rect{-1, -1, 201, 101}));
  EXPECT_EQ(ui::AdjustWindowRect({0, 0, 200, 100}, Caption, 0), (Rect{-3, -22, 203, 103}));
  EXPECT_EQ(ui::AdjustWindowRect({0, 0, 200, 100}, Caption, ui::ExStyle::ToolWindow), (Rect{-3, -18, 203, 103}));
  EXPECT_EQ(ui::AdjustWindowRect({0, 0, 200, 100}, Caption | SizingFrame, 0), (Rect{-4, -23, 204, 104}));
  EXPECT_EQ(ui::AdjustWindowRect({0, 0, 200, 100}, ui::Style::Child | Caption, 0), (Rect{0, 0, 200, 100}));
}

TEST_F(Windows, TheMinimumSizeMessageClampsSizesFromOutsideOnly) {
  const ToolkitStyles s = FromToolkitBits(0x11F);
  const Rect adjusted = ui::AdjustWindowRect({0, 0, 200, 100}, s.style, s.exStyle);
  WindowHandle window =
      ui::CreateWindow(s.exStyle, "Recorded", "", s.style, 0, 0, adjusted.Width(), adjusted.Height(), ui::kNoWindow, 0);
  // The toolkit's answer: a 150 x 80 client area measured with the overlapped frame.
  TheHook() = [](WindowHandle, Message message, ui::WParam, ui::LParam lParam) -> std::optional<ui::LResult> {
    if (message != Message::GetMinMaxInfo) return std::nullopt;
    Rect least = ui::AdjustWindowRect({0, 0, 150, 80}, ui::Style::OverlappedWindow | ui::Style::ClipChildren,
                                      ui::ExStyle::WindowEdge);
    // The answer is written through lParam into the caller's struct and means the whole window,
    // frame included, which is why the client size is converted first.
    reinterpret_cast<ui::MinMaxInfo*>(lParam)->minTrackSize = {least.Width(), least.Height()};
    return 0;
  };
  Log().clear();
  // The rectangle describes the client area: 100 x 50 at 300, 200. Both extents lie below the
  // minimum, so the size becomes 150 x 80 while the client origin stays where it was asked for.
  ui::MoveSizeFromOutside(window, {300, 200, 400, 250}, true);
  const auto sizes = Only(Message::Size);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(ui::LowWord(sizes[0].lParam), 150);
  EXPECT_EQ(ui::HighWord(sizes[0].lParam), 80);
  // The minimum has to be asked for before anything is applied; otherwise the window would first
  // take the small size and send a second Size message.
  EXPECT_EQ(Log().front().message, Message::GetMinMaxInfo);
  EXPECT_EQ(ui::ClientToScreen(window, {0, 0}), (ui::Point{300, 200}));
  // Larger sizes pass as they are; the program's own sizes are never clamped.
  ui::MoveSizeFromOutside(window, {0, 0, 500, 400}, false);
  EXPECT_EQ(ui::GetClientRect(window), (Rect{0, 0, 500, 400}));
  ui::SetWindowPosition(window, ui::kNoWindow, 0, 0, 20, 20, ui::PositionFlag::NoMove);
  EXPECT_EQ(ui::GetWindowRect(window).Width(), 20);
  // One question for each of the two moves from outside. SetWindowPosition asked none, which is
  // how the window could become 20 wide.
  EXPECT_EQ(Only(Message::GetMinMaxInfo).size(), 2u);
}

TEST_F(Windows, AGreyedCloseCommandDoesNothingWhileTheCloseMessageStillCloses) {
  WindowHandle window = MakeWindow(ui::Style::Visible, {0, 0, 10, 10});
  EXPECT_TRUE(ui::EnableCloseCommand(window, false));
  EXPECT_FALSE(ui::IsCloseCommandEnabled(window));
  // The command is stopped before it turns into a Close message, as the empty list below shows.
  // The same command closes the window once it is enabled again.
  ui::SendMessage(window, Message::SystemCommand, static_cast<ui::WParam>(ui::SystemCommand::Close), 0);
  EXPECT_TRUE(ui::IsWindow(window));
  EXPECT_TRUE(Only(Message::Close).empty());
  ui::EnableCloseCommand(window, true);
  ui::SendMessage(window, Message::SystemCommand, static_cast<ui::WParam>(ui::SystemCommand::Close), 0);
  EXPECT_FALSE(ui::IsWindow(window));
  WindowHandle greyed = MakeWindow(ui::Style::Visible, {0, 0, 10, 10});
  ui::EnableCloseCommand(greyed, false);
  // Sent directly, Close skips the system command and its greyed state, so a program can still
  // close a window that the user cannot close through the command.
  ui::SendMessage(greyed, Message::Close, 0, 0);
  EXPECT_FALSE(ui::IsWindow(greyed));
}

TEST_F(Windows, TextAndIcons) {
  WindowHandle window = ui::CreateWindow(0, "Recorded", "Grüße", 0, 0, 0, 10, 10, ui::kNoWindow, 0);
  EXPECT_EQ(ui::GetWindowText(window), "Grüße");
  EXPECT_TRUE(ui::SetWindowText(window, "Line\nTwo"));
  EXPECT_EQ(ui::GetWindowText(window), "Line\nTwo");
  // Each size has its own slot, and SetIcon answers with the icon that was in it. Setting the big
  // one to 21 returns 11 and leaves 12 in the small slot, which the last call clears by passing 0.
  const auto big = static_cast<ui::WParam>(ui::IconSize::Big);
  const auto small = static_cast<ui::WParam>(ui::IconSize::Small);
  EXPECT_EQ(ui::SendMessage(window, Message::SetIcon, big, 11), 0);
  EXPECT_EQ(ui::SendMessage(window, Message::SetIcon, small, 12), 0);
  EXPECT_EQ(ui::SendMessage(window, Message::SetIcon, big, 21), 11);
  EXPECT_EQ(ui::SendMessage(window, Message::SetIcon, small, 0), 12);
}

TEST_F(Windows, SystemValues) {
  struct ColorCase {
    int index;
    ui::Rgb rgb;
  };
  // The last index, 99, shows that one without a colour of its own is answered with black instead
  // of failing.
  const ColorCase colors[] = {
      {0, {192, 192, 192}}, {4, {192, 192, 192}},  {5, {255, 255, 255}},  {7, {0, 0, 0}},        {8, {0, 0, 0}},
      {13, {0, 0, 128}},    {14, {255, 255, 255}}, {15, {192, 192, 192}}, {16, {128, 128, 128}}, {17, {128, 128, 128}},
      {18, {0, 0, 0}},      {20, {255, 255, 255}}, {21, {0, 0, 0}},       {99, {0, 0, 0}}};
  for (const ColorCase& c : colors) EXPECT_EQ(ui::GetSystemColor(c.index), c.rgb) << c.index;
  EXPECT_EQ(ui::GetMetric(ui::Metric::EdgeWidth), 2);
  EXPECT_EQ(ui::GetMetric(ui::Metric::MenuCheckWidth), 13);
  EXPECT_EQ(ui::GetMetric(ui::Metric::VerticalScrollWidth), 17);
  EXPECT_EQ(ui::GetMetric(ui::Metric::HorizontalThumbWidth), 17);
  EXPECT_EQ(ui::GetMetric(ui::Metric::DialogFrameWidth), 3);
  EXPECT_EQ(ui::WheelScrollLines(), 3);
  EXPECT_EQ(ui::ScreenDpi(), 96);
  ui::SetScreenDpi(144);
  EXPECT_EQ(ui::ScreenDpi(), 144);
  // 0 is no DPI of its own but drops the override, so the default of 96 returns.
  ui::SetScreenDpi(0);
  EXPECT_EQ(ui::ScreenDpi(), 96);
}

TEST_F(Windows, TheGuiThreadIsTheOneThatStartedTheLayer) {
  EXPECT_TRUE(ui::IsGuiThread());
  // Starts as true so that only the thread can make it false. The join comes before the read, so
  // the flag is not shared while it is being written.
  bool other = true;
  std::thread([&] { other = ui::IsGuiThread(); }).join();
  EXPECT_FALSE(other);
  EXPECT_EQ(ui::CurrentBackend(), ui::BackendKind::Headless);
}

TEST(WindowParameters, WordsAndSignedCoordinates) {
  // The first argument goes into the high word and the second into the low one.
  EXPECT_EQ(ui::LowWord(ui::MakeCommandParam(0x300, 0x1234)), 0x1234);
  EXPECT_EQ(ui::HighWord(ui::MakeCommandParam(0x300, 0x1234)), 0x300);
  // Negative coordinates survive only through the signed readers. Sizes use the unsigned ones:
  // 40000 read as a signed word would be -25536.
  const ui::LParam point = ui::MakePointParam(-5, -32768);
  EXPECT_EQ(ui::SignedLowWord(point), -5);
  EXPECT_EQ(ui::SignedHighWord(point), -32768);
  const ui::LParam size = ui::MakeSizeParam(1920, 40000);
  EXPECT_EQ(ui::LowWord(size), 1920);
  EXPECT_EQ(ui::HighWord(size), 40000);
}

}  // namespace
