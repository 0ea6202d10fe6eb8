/*
 * Checks the order in which the window message queue hands out posted, timer, paint and quit
 * messages, and how modal loops and direct sends run on top of it. Time is the fixture's mNow,
 * counted in nanoseconds while timer intervals are in milliseconds, so tests step the clock by
 * hand. What the queue hands out is compared through PeekAll, and what reached a window procedure
 * through the fixture's log or a hook.
 */
#include <gtest/gtest.h>

#include "platform/kit/WindowFixture.h"

namespace {

using namespace tavtest::window_test;

class Queue : public tavtest::WindowFixture {};

// Takes messages until the queue is empty and returns them in order. Each is recorded before it is
// dispatched, so messages without a window, such as Quit, appear here although no procedure logs
// them. The limit of 100 ends the loop if a queue never runs dry.
std::vector<LoggedMessage> PeekAll() {
  std::vector<LoggedMessage> got;
  ui::QueuedMessage message;
  while (got.size() < 100 && ui::PeekMessage(message)) {
    got.push_back({message.window, message.message, message.wParam, message.lParam});
    ui::DispatchMessage(message);
  }
  return got;
}

TEST_F(Queue, PostedMessagesComeInPostingOrderWithTheQuitMessageAmongThem) {
  WindowHandle window = MakeWindow(0, {0, 0, 10, 10});
  ui::PostMessage(window, Message::Command, 1, 0);
  ui::PostMessage(ui::kNoWindow, Message::Command, 2, 0);
  ui::PostMessage(window, Message::Command, 3, 0);
  ui::PostQuitMessage(7);
  ui::PostMessage(window, Message::Command, 4, 0);
  EXPECT_EQ(PeekAll(), (std::vector<LoggedMessage>{{window, Message::Command, 1, 0},
                                                   {ui::kNoWindow, Message::Command, 2, 0},
                                                   {window, Message::Command, 3, 0},
                                                   {ui::kNoWindow, Message::Quit, 7, 0},
                                                   {window, Message::Command, 4, 0}}));
  // Messages behind the quit message were still delivered; the others reached nobody.
  EXPECT_EQ(Only(Message::Command).size(), 3u);
  // A post to a handle that names no window is refused at once.
  EXPECT_FALSE(ui::PostMessage(WindowHandle{4242}, Message::Command, 0, 0));
}

TEST_F(Queue, TimersFireOnTheClockAfterPostedMessagesAndBeforePaint) {
  WindowHandle window = MakeWindow(ui::Style::Visible, {0, 0, 10, 10});
  Drain();  // the first paint
  ASSERT_TRUE(ui::StartTimer(window, 5, 100));
  ASSERT_TRUE(ui::StartTimer(window, 6, 250));
  EXPECT_TRUE(PeekAll().empty());
  // 99 ms is one short of timer 5's interval, so nothing is due yet; the next step reaches exactly
  // 100 ms, which already counts as due.
  mNow += 99 * 1000000;
  EXPECT_TRUE(PeekAll().empty());
  mNow += 1000000;
  ui::InvalidateRect(window, nullptr, false);
  ui::PostMessage(window, Message::Command, 1, 0);
  // Command was posted last and still comes first. Timer 6 is missing because only 100 of its 250
  // ms have passed.
  EXPECT_EQ(PeekAll(),
            (std::vector<LoggedMessage>{
                {window, Message::Command, 1, 0}, {window, Message::Timer, 5, 0}, {window, Message::Paint, 0, 0}}));
  // Each timer again after its interval; a late look delivers one message per timer.
  mNow += 1000 * 1000000;
  // The clock stands at 1100 ms: timer 5 has passed ten more intervals and timer 6 four, yet each
  // gives a single message.
  EXPECT_EQ(PeekAll(), (std::vector<LoggedMessage>{{window, Message::Timer, 5, 0}, {window, Message::Timer, 6, 0}}));
  EXPECT_TRUE(ui::StopTimer(window, 5));
  EXPECT_FALSE(ui::StopTimer(window, 5));
  mNow += 1000 * 1000000;
  EXPECT_EQ(PeekAll(), (std::vector<LoggedMessage>{{window, Message::Timer, 6, 0}}));
  // A destroyed window's timers are gone.
  ui::DestroyWindow(window);
  mNow += 1000 * 1000000;
  EXPECT_TRUE(PeekAll().empty());
  EXPECT_FALSE(ui::StartTimer(window, 1, 10));
}

TEST_F(Queue, ATimerSlowerThanItsIntervalFiresOncePerPassSoTheQueueEmpties) {
  WindowHandle window = MakeWindow(ui::Style::Visible, {0, 0, 10, 10});
  Drain();
  ASSERT_TRUE(ui::StartTimer(window, 3, 10));
  ASSERT_TRUE(ui::StartTimer(window, 4, 0));
  int fired = 0;
  // The hook makes each tick cost 50 ms, so timer 3, with its interval of 10 ms, is due again
  // before the pass is over. Without the rule of one message per timer and pass, Drain would go on
  // finding work.
  TheHook() = [&](WindowHandle, Message message, ui::WParam, ui::LParam) -> std::optional<ui::LResult> {
    if (message != Message::Timer) return std::nullopt;
    ++fired;
    mNow += 50 * 1000000;  // each tick takes longer than the interval
    return 0;
  };
  mNow += 10 * 1000000;
  EXPECT_EQ(Drain(1000), 2) << "each timer once; the pass ends";
  EXPECT_EQ(fired, 2);
  EXPECT_EQ(Drain(1000), 2) << "the next pass takes them again";
}

TEST_F(Queue, PaintComesOnlyForVisibleWindows) {
  WindowHandle window = MakeWindow(0, {0, 0, 10, 10});
  ui::InvalidateRect(window, nullptr, true);
  // The invalidated area alone brings no Paint while the window is hidden.
  EXPECT_TRUE(PeekAll().empty());
  ui::ShowWindow(window, ui::ShowCommand::Show);
  EXPECT_EQ(PeekAll(), (std::vector<LoggedMessage>{{window, Message::Paint, 0, 0}}));
}

TEST_F(Queue, AModalLoopEndsOnItsConditionAndRunsNoIdleStep) {
  WindowHandle window = MakeWindow(0, {0, 0, 10, 10});
  for (ui::WParam i = 1; i <= 3; ++i) ui::PostMessage(window, Message::Command, i, 0);
  // The sum counts one logged entry that is no Command plus two Commands, so the condition turns
  // true after the second Command and the loop leaves the third in the queue.
  EXPECT_EQ(ui::RunModalLoop([] { return tavtest::WindowFixture::Log().size() >= 1u + 2; }), ui::ModalEnd::Done);
  EXPECT_EQ(Only(Message::Command).size(), 2u);
  // The third message stays for whoever runs the queue next.
  EXPECT_EQ(PeekAll().size(), 1u);
  // Nothing pending and nothing can arrive: the loop says so instead of waiting forever.
  EXPECT_EQ(ui::RunModalLoop([] { return false; }), ui::ModalEnd::Starved);
  // A starved loop returns without having slept at all.
  EXPECT_TRUE(mSlept.empty());
}

TEST_F(Queue, AModalLoopWaitsForTheNextTimerOnTheClock) {
  WindowHandle window = MakeWindow(0, {0, 0, 10, 10});
  ui::StartTimer(window, 9, 40);
  mNow += 15 * 1000000;
  bool fired = false;
  TheHook() = [&](WindowHandle, Message message, ui::WParam, ui::LParam) -> std::optional<ui::LResult> {
    if (message == Message::Timer) fired = true;
    return std::nullopt;
  };
  EXPECT_EQ(ui::RunModalLoop([&] { return fired; }), ui::ModalEnd::Done);
  // The timer was set for 40 ms and 15 had passed, so the loop sleeps once, for the remaining 25
  // ms, rather than polling in short steps.
  EXPECT_EQ(mSlept, (std::vector<std::int64_t>{25 * 1000000}));
}

TEST_F(Queue, AQuitInsideAModalLoopEndsItAndIsHandedOn) {
  WindowHandle window = MakeWindow(0, {0, 0, 10, 10});
  ui::PostMessage(window, Message::Command, 1, 0);
  ui::PostQuitMessage(3);
  ui::PostMessage(window, Message::Command, 2, 0);
  EXPECT_EQ(ui::RunModalLoop([] { return false; }), ui::ModalEnd::Quit);
  EXPECT_EQ(Only(Message::Command), (std::vector<LoggedMessage>{{window, Message::Command, 1, 0}}));
  // The loop stops at Quit before it reaches Command 2, then queues Quit again with its code 3. It
  // now comes behind Command 2, where the outer loop can still find it.
  EXPECT_EQ(PeekAll(),
            (std::vector<LoggedMessage>{{window, Message::Command, 2, 0}, {ui::kNoWindow, Message::Quit, 3, 0}}));
}

TEST_F(Queue, SendingRunsTheProcedureAtOnceAndNested) {
  WindowHandle a = MakeWindow(0, {0, 0, 10, 10});
  WindowHandle b = MakeWindow(0, {0, 0, 10, 10});
  std::vector<std::string> trace;
  TheHook() = [&](WindowHandle w, Message message, ui::WParam wParam, ui::LParam) -> std::optional<ui::LResult> {
    if (message != Message::Command) return std::nullopt;
    trace.push_back("enter " + std::to_string(wParam));
    // Window a passes the message on to b with wParam 2. There inner is 10 and the result 11; back
    // in a, inner is 11 and the result 12.
    ui::LResult inner = w == a ? ui::SendMessage(b, Message::Command, wParam + 1, 0) : 10;
    trace.push_back("leave " + std::to_string(wParam));
    return inner + 1;
  };
  EXPECT_EQ(ui::SendMessage(a, Message::Command, 1, 0), 12);
  EXPECT_EQ(trace, (std::vector<std::string>{"enter 1", "enter 2", "leave 2", "leave 1"}));
}

}  // namespace
