#pragma once
// The window system on the headless backend, on a fake steady clock whose
// sleeps advance it, with a recording window class: every message its
// windows get is logged, a test's hook may answer it first, and what is not
// answered goes to the default procedure. Windows of the class "Filled" fill
// their update area with the pixel kept in their property "fill" when they
// paint.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Backend.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Queue.h"
#include "platform/ui/Windows.h"

namespace tavtest {

struct LoggedMessage {
  platform::ui::WindowHandle window;
  platform::ui::Message message;
  platform::ui::WParam wParam = 0;
  platform::ui::LParam lParam = 0;
  friend bool operator==(const LoggedMessage&, const LoggedMessage&) = default;
};

std::string Describe(const LoggedMessage& entry);
void PrintTo(const LoggedMessage& entry, std::ostream* out);

class WindowFixture : public ::testing::Test {
 public:
  using Hook = std::function<std::optional<platform::ui::LResult>(platform::ui::WindowHandle, platform::ui::Message,
                                                                  platform::ui::WParam, platform::ui::LParam)>;

  // The log and the hook of the running test.
  static std::vector<LoggedMessage>& Log();
  static Hook& TheHook();
  static platform::ui::LResult RecordingProcedure(platform::ui::WindowHandle window, platform::ui::Message message,
                                                  platform::ui::WParam wParam, platform::ui::LParam lParam);

 protected:
  virtual platform::ui::BackendKind Backend() const { return platform::ui::BackendKind::Headless; }
  void SetUp() override;
  void TearDown() override;

  // A window of the class "Recorded" (or "Filled" with a fill pixel).
  platform::ui::WindowHandle MakeWindow(std::uint32_t style, const platform::ui::Rect& rect,
                                        platform::ui::WindowHandle parent = platform::ui::kNoWindow,
                                        std::uint32_t exStyle = 0, const char* className = "Recorded");
  platform::ui::WindowHandle MakeFilled(platform::ui::Pixel fill, std::uint32_t style, const platform::ui::Rect& rect,
                                        platform::ui::WindowHandle parent = platform::ui::kNoWindow,
                                        std::uint32_t exStyle = 0);
  // Subclasses a window of another class (a standard control) so that its
  // messages are logged too before its own procedure gets them.
  void RecordAlso(platform::ui::WindowHandle window);
  // Dispatches until the queue is empty (at most `limit` messages); answers how many.
  int Drain(int limit = 1000);
  // The logged messages of one kind (at one window).
  std::vector<LoggedMessage> Only(platform::ui::Message message) const;
  std::vector<LoggedMessage> Only(platform::ui::Message message, platform::ui::WindowHandle window) const;

  std::int64_t mNow = 1000000000;
  std::vector<std::int64_t> mSlept;
};

// What the window-system tests write `using namespace tavtest::window_test;` for.
namespace window_test {
namespace ui = platform::ui;
using tavtest::LoggedMessage;
using ui::Message;
using ui::Rect;
using ui::WindowHandle;
inline constexpr ui::Pixel kRed = ui::MakePixel(255, 0, 0);
inline constexpr ui::Pixel kGreen = ui::MakePixel(0, 255, 0);
inline constexpr ui::Pixel kBlue = ui::MakePixel(0, 0, 255);
inline constexpr ui::Pixel kWhite = ui::MakePixel(255, 255, 255);
// A child window shown within its parent.
inline constexpr std::uint32_t kChild = ui::Style::Child | ui::Style::Visible;
}  // namespace window_test

}  // namespace tavtest
