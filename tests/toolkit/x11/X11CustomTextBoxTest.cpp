// The custom-drawn text box's clipboard keys against another program on the
// display: copied text read from the CLIPBOARD selection, another program's
// text pasted, and a password box that leaves the selection alone.
#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "ToolkitX11Fixture.h"
#include "platform/kit/X11Fixture.h"
#include "platform/ui/Input.h"
#include "platform/ui/Key.h"
#include "platform/ui/Windows.h"
#include "platform/ui/clipboard/Clipboard.h"
#include "toolkit/Canvas.h"
#include "toolkit/TextBox.h"
#include "toolkit/Window.h"
#include "toolkit/custom/TextBox.h"

// Xlib last: its macros would rename the layer's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using namespace tavtest::window_test;

// Another program holding CLIPBOARD with a UTF-8 text, answering from a
// connection and thread of its own.
class OtherProgram {
 public:
  // When the constructor returns with a display, the selection is already owned and the thread is
  // serving it. Without a display it stops early, no thread is started and Ok() answers false, so
  // a test must ask Ok() first.
  explicit OtherProgram(std::string text) : mText(std::move(text)) {
    mDisplay = static_cast<Display*>(tavtest::OpenDisplay());
    if (!mDisplay) return;
    mWindow = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, 1, 1, 0, 0, 0);
    mClipboard = XInternAtom(mDisplay, "CLIPBOARD", False);
    mUtf8 = XInternAtom(mDisplay, "UTF8_STRING", False);
    mTargets = XInternAtom(mDisplay, "TARGETS", False);
    XSetSelectionOwner(mDisplay, mClipboard, mWindow, CurrentTime);
    // The round trip makes sure the server has handled the change of owner before the test goes
    // on. From the next line until the join, only the thread uses this connection.
    XSync(mDisplay, False);
    mThread = std::thread([this] { Serve(); });
  }
  // The thread must have ended before the display is closed, since Serve uses it until it sees
  // mStop. Closing the connection also destroys the window and so gives up the selection.
  ~OtherProgram() {
    mStop = true;
    if (mThread.joinable()) mThread.join();
    if (mDisplay) XCloseDisplay(mDisplay);
  }
  bool Ok() const { return mDisplay != nullptr; }
  unsigned long Window() const { return mWindow; }

 private:
  void Serve() {
    while (!mStop) {
      pollfd fd{ConnectionNumber(mDisplay), POLLIN, 0};
      // The timeout of 10 milliseconds bounds how long the thread takes to notice mStop when no
      // events come.
      poll(&fd, 1, 10);
      // XPending also counts events Xlib has already read into its queue, which poll on the socket
      // would not report.
      while (XPending(mDisplay) > 0) {
        XEvent event;
        XNextEvent(mDisplay, &event);
        if (event.type == SelectionRequest) Answer(event.xselectionrequest);
      }
    }
  }
  void Answer(const XSelectionRequestEvent& request) {
    XEvent reply{};
    // The reply repeats the request's fields, so the requestor can match it to what it asked for.
    reply.xselection = {SelectionNotify,   0, True, mDisplay, request.requestor, request.selection, request.target,
                        request.property, request.time};
    // A requestor may first ask which formats are on offer. Xlib takes format 32 data as an array
    // of longs, which is what Atom is.
    if (request.target == mTargets) {
      const Atom targets[] = {mTargets, mUtf8};
      XChangeProperty(mDisplay, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(targets), 2);
    } else if (request.target == mUtf8) {
      XChangeProperty(mDisplay, request.requestor, request.property, mUtf8, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(mText.data()), static_cast<int>(mText.size()));
    } else {
      // A reply without a property is how a selection owner refuses a target it cannot supply.
      reply.xselection.property = 0;
    }
    XSendEvent(mDisplay, request.requestor, False, NoEventMask, &reply);
    // Sends the reply out now and does not leave it in Xlib's buffer while the thread waits in
    // poll.
    XFlush(mDisplay);
  }

  std::string mText;
  Display* mDisplay = nullptr;
  ::Window mWindow = 0;
  Atom mClipboard = 0, mUtf8 = 0, mTargets = 0;
  // Atomic because the destructor sets it on one thread while Serve reads it on another.
  std::atomic<bool> mStop{false};
  std::thread mThread;
};

class ToolkitX11CustomTextBox : public tavtest::ToolkitX11Fixture {
 protected:
  // The box goes before the window it was parented to, and both go before the fixture's own
  // teardown.
  void TearDown() override {
    box.reset();
    window.reset();
    ui::ResetClipboard();
    ToolkitX11Fixture::TearDown();
  }
  Display* D() const { return static_cast<Display*>(Peer()); }

  // A custom-drawn box in a shown window, with the keyboard focus.
  gui_textbox& Show(const std::string& text, std::int32_t flags) {
    window = std::make_unique<gui_window>("custom text box", 100, 60, 240, 80,
                                          GUI_WINDOW_SYSMENU | GUI_WINDOW_CLOSEBOX | GUI_WINDOW_CAPTION, nullptr);
    box = std::make_unique<gui_textbox>(text, gui_style::custom | flags);
    // The box is attached through the window layer and not with add_child, so the fixture alone
    // looks after its lifetime.
    ui::SetParent(box->get_handle(), window->get_handle());
    ui::SetWindowPosition(box->get_handle(), ui::kNoWindow, 10, 10, 200, 24,
                          ui::PositionFlag::NoZOrder | ui::PositionFlag::NoActivate);
    ui::ShowWindow(box->get_handle(), ui::ShowCommand::Show);
    window->show(true, nullptr);
    EXPECT_NE(MappedXWindow("custom text box"), 0u);
    // The keyboard focus belongs on the canvas inside the custom box, not on the box's own window.
    ui::SetFocus(dynamic_cast<gui_custom_textbox*>(box->get_impl())->get_canvas()->get_handle());
    return *box;
  }
  // Control and the letter, through the layer's input.
  void ControlKey(char letter) {
    ui::InjectKey(ui::Key::Control, true);
    // The letter must be an upper case one: 'C' - 'A' is 2, which gives the key two after Key::A.
    ui::InjectKey(ui::Key::A + (letter - 'A'), true);
    ui::InjectKey(ui::Key::A + (letter - 'A'), false);
    ui::InjectKey(ui::Key::Control, false);
    // Some tests expect the keys to change nothing, so there is no result to wait for. The
    // condition becomes true on its fifth call, which gives the keys a few rounds to be handled.
    int rounds = 0;
    RunUntil([&] { return ++rounds == 5; });
  }
  // What the second connection reads from CLIPBOARD as UTF-8; none when nothing came.
  std::optional<std::string> PeerReads() {
    XSetWindowAttributes attributes{};
    const ::Window peer = XCreateWindow(D(), DefaultRootWindow(D()), 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, 0,
                                        &attributes);
    const Atom property = XInternAtom(D(), "PEER_PASTE", False);
    XConvertSelection(D(), XInternAtom(D(), "CLIPBOARD", False), XInternAtom(D(), "UTF8_STRING", False), property,
                      peer, CurrentTime);
    XEvent event;
    std::optional<std::string> got;
    // A refused request comes back without the property and leaves got empty, which differs from a
    // string of length zero.
    if (RunUntil([&] { return XCheckTypedWindowEvent(D(), peer, SelectionNotify, &event); }) &&
        event.xselection.property == property) {
      Atom type = 0;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(D(), peer, property, 0, 1024, True, AnyPropertyType, &type, &format, &count, &after,
                             &data) == Success) {
        got = data ? std::string(reinterpret_cast<char*>(data), count) : std::string();
      }
      if (data) XFree(data);
    }
    XDestroyWindow(D(), peer);
    return got;
  }

  std::unique_ptr<gui_window> window;
  std::unique_ptr<gui_textbox> box;
};

TEST_F(ToolkitX11CustomTextBox, ControlCPutsTheSelectionOnTheClipboardSelection) {
  gui_textbox& field = Show("un caf\xC3\xA9 noir", 0);
  // The offsets count bytes: the accented letter takes two, so 3 to 8 covers the five bytes of the
  // four-letter word.
  field.set_selection(3, 8);
  ControlKey('C');
  EXPECT_EQ(PeerReads(), "caf\xC3\xA9");
}

TEST_F(ToolkitX11CustomTextBox, ControlVPastesAnotherProgramsText) {
  OtherProgram other("d\xC3\xA9j\xC3\xA0 vu");
  ASSERT_TRUE(other.Ok());
  gui_textbox& field = Show("<>", 0);
  // An empty selection puts the caret between the two brackets, so the paste must keep both.
  field.set_selection(1, 1);
  ControlKey('V');
  EXPECT_TRUE(RunUntil([&] { return field.get_text() == "<d\xC3\xA9j\xC3\xA0 vu>"; })) << field.get_text();
}

TEST_F(ToolkitX11CustomTextBox, ControlCInAPasswordBoxLeavesTheSelectionsOwnerAndText) {
  OtherProgram other("theirs");
  ASSERT_TRUE(other.Ok());
  gui_textbox& field = Show("secret", GUI_TEXTBOX_PASSWORD);
  // The whole text is selected, so a copy or cut would have something to take.
  field.set_selection(0, 6);
  ControlKey('C');
  ControlKey('X');
  // The owner is checked as well as the text, since a box that took the selection over would show
  // up here first.
  EXPECT_EQ(XGetSelectionOwner(D(), XInternAtom(D(), "CLIPBOARD", False)), other.Window());
  EXPECT_EQ(PeerReads(), "theirs");
  EXPECT_EQ(field.get_text(), "secret");
}

}  // namespace
