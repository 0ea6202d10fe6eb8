// The layer's clipboard against another X client: the layer's text read by a
// second connection, another client's text pasted by the layer (from a
// thread of its own that answers as a program would), large texts in
// chunks both ways, owners that never answer, answer late, end a transfer
// short or flood it, and what stays in process.
#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/kit/ClipboardText.h"
#include "platform/kit/X11Fixture.h"
#include "platform/sys/Clock.h"
#include "platform/ui/clipboard/Clipboard.h"
#include "platform/ui/x11/X11Backend.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using namespace tavtest::window_test;

const std::string kNonAscii =
    "Gr\xC3\xBC\xC3\x9F"
    "e \xE2\x9C\x93";  // "Grüße ✓"

// A text of `size` bytes that shows where a chunk went missing or doubled.
std::string Large(std::size_t size) {
  std::string text;
  for (std::size_t i = 0; text.size() < size; ++i) text += std::to_string(i) + ' ';
  text.resize(size);
  return text;
}

// Another program holding CLIPBOARD on a connection and thread of its own.
// It offers UTF-8 text, in chunks when the text is larger than one request.
enum class Owner {
  Answers,
  Silent,     // takes the selection and never answers
  EndsShort,  // announces its whole text in chunks, then ends the transfer after half of it
  // Only offers Latin-1 (refuses UTF-8 at once) and is slow with it: it
  // answers a request when the next one comes, before that one.
  Latin1Late,
  // After announcing chunks it writes a burst of them without waiting for
  // each to be taken, then a chunk for each one taken, and ends the
  // transfer after twenty.
  Floods,
};

class OtherOwner {
 public:
  OtherOwner(std::string text, Owner behaviour) : mText(std::move(text)), mBehaviour(behaviour) {
    mDisplay = static_cast<Display*>(tavtest::OpenDisplay());
    if (!mDisplay) return;
    mWindow = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, 1, 1, 0, 0, 0);
    mClipboard = XInternAtom(mDisplay, "CLIPBOARD", False);
    mUtf8 = XInternAtom(mDisplay, "UTF8_STRING", False);
    mTargets = XInternAtom(mDisplay, "TARGETS", False);
    mIncr = XInternAtom(mDisplay, "INCR", False);
    XSetSelectionOwner(mDisplay, mClipboard, mWindow, CurrentTime);
    XSync(mDisplay, False);
    if (behaviour != Owner::Silent) mThread = std::thread([this] { Serve(); });
  }
  ~OtherOwner() {
    mStop = true;
    if (mThread.joinable()) mThread.join();
    if (mDisplay) XCloseDisplay(mDisplay);
  }
  bool Ok() const { return mDisplay != nullptr; }
  // Whether a flooding owner has begun its burst.
  bool BurstSent() const { return mBurstSent; }

 private:
  static constexpr std::size_t kChunk = 64 * 1024;
  static constexpr int kBurst = 500;
  static constexpr std::size_t kFloodChunks = 20;

  void Serve() {
    while (!mStop) {
      pollfd fd{ConnectionNumber(mDisplay), POLLIN, 0};
      poll(&fd, 1, 10);
      while (XPending(mDisplay) > 0) {
        XEvent event;
        XNextEvent(mDisplay, &event);
        if (event.type == SelectionRequest) Request(event.xselectionrequest);
        if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete) {
          Continue(event.xproperty.window, event.xproperty.atom);
        }
      }
    }
  }
  void Request(const XSelectionRequestEvent& request) {
    if (mBehaviour != Owner::Latin1Late) return Answer(request);
    if (mHeld) Answer(*std::exchange(mHeld, std::nullopt));
    if (request.target == XA_STRING) {
      mHeld = request;
    } else {
      Answer(request);
    }
  }
  void Answer(const XSelectionRequestEvent& request) {
    XEvent reply{};
    reply.xselection = {
        SelectionNotify,  0,           True, mDisplay, request.requestor, request.selection, request.target,
        request.property, request.time};
    const bool latin1 = mBehaviour == Owner::Latin1Late;
    if (request.target == mTargets) {
      const Atom targets[] = {mTargets, latin1 ? XA_STRING : mUtf8};
      XChangeProperty(mDisplay, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(targets), 2);
    } else if (latin1 && request.target == XA_STRING) {
      // The text is plain ASCII but for its Latin-1 letters.
      Put(request.requestor, request.property, XA_STRING, mText.data(), mText.size());
    } else if (request.target == mUtf8 && !latin1 && mText.size() <= kChunk && mBehaviour != Owner::Floods) {
      Put(request.requestor, request.property, mUtf8, mText.data(), mText.size());
    } else if (request.target == mUtf8 && !latin1) {
      XSelectInput(mDisplay, request.requestor, PropertyChangeMask);
      mSent[{request.requestor, request.property}] = 0;
      const long size = static_cast<long>(mText.size());
      XChangeProperty(mDisplay, request.requestor, request.property, mIncr, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&size), 1);
    } else {
      reply.xselection.property = 0;
    }
    XSendEvent(mDisplay, request.requestor, False, NoEventMask, &reply);
    XFlush(mDisplay);
  }
  void Continue(::Window requestor, Atom property) {
    auto sent = mSent.find({requestor, property});
    if (sent == mSent.end()) return;
    if (mBehaviour == Owner::Floods && !mBurstSent) {
      mBurstSent = true;
      for (int i = 0; i < kBurst; ++i) Put(requestor, property, mUtf8, "x", 1);
      XFlush(mDisplay);
      return;
    }
    if (mBehaviour == Owner::Floods) {
      // One more chunk for each taken, until the end after kFloodChunks.
      const bool end = ++sent->second >= kFloodChunks;
      Put(requestor, property, mUtf8, "x", end ? 0 : 1);
      if (end) mSent.erase(sent);
      XFlush(mDisplay);
      return;
    }
    const std::size_t end = mBehaviour == Owner::EndsShort ? mText.size() / 2 : mText.size();
    const std::size_t length = sent->second >= end ? 0 : std::min(kChunk, end - sent->second);
    Put(requestor, property, mUtf8, mText.data() + sent->second, length);
    if (length == 0)
      mSent.erase(sent);
    else
      sent->second += length;
    XFlush(mDisplay);
  }
  void Put(::Window requestor, Atom property, Atom type, const char* bytes, std::size_t length) {
    XChangeProperty(mDisplay, requestor, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes), static_cast<int>(length));
  }

  std::string mText;
  Owner mBehaviour;
  Display* mDisplay = nullptr;
  ::Window mWindow = 0;
  Atom mClipboard = 0, mUtf8 = 0, mTargets = 0, mIncr = 0;
  std::map<std::pair<::Window, Atom>, std::size_t> mSent;
  std::optional<XSelectionRequestEvent> mHeld;
  std::atomic<bool> mBurstSent = false;
  std::atomic<bool> mStop = false;
  std::thread mThread;
};

class X11Clipboard : public tavtest::X11Fixture {
 protected:
  void SetUp() override {
    X11Fixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    mWindow = XCreateWindow(D(), DefaultRootWindow(D()), 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask,
                            &attributes);
  }
  void TearDown() override {
    platform::sys::SetSteadyClock([this] { return mNow; });
    ui::SetX11ClipboardLimits(0, 0);
    X11Fixture::TearDown();
  }
  Display* D() const { return static_cast<Display*>(Peer()); }
  Atom A(const char* name) const { return XInternAtom(D(), name, False); }

  // What the peer gets when it asks for the layer's selection in that
  // target, following chunks; none when refused or never answered.
  std::optional<std::string> PeerPaste(const char* target, Atom* type = nullptr) {
    const Atom property = A("PEER_PASTE");
    XConvertSelection(D(), A("CLIPBOARD"), A(target), property, mWindow, CurrentTime);
    XEvent event;
    if (!RunUntil([&] { return XCheckTypedWindowEvent(D(), mWindow, SelectionNotify, &event); })) return std::nullopt;
    if (event.xselection.property == 0) return std::nullopt;
    Atom got = 0;
    std::string bytes = Take(property, got);
    if (type) *type = got;
    if (got != A("INCR")) return bytes;
    std::string text;
    for (;;) {
      if (!RunUntil([&] {
            return XCheckIfEvent(
                D(), &event,
                [](Display*, XEvent* e, XPointer) -> Bool {
                  return e->type == PropertyNotify && e->xproperty.state == PropertyNewValue;
                },
                nullptr);
          })) {
        return std::nullopt;
      }
      std::string chunk = Take(property, got);
      if (got == 0) continue;
      if (chunk.empty()) break;
      text += chunk;
    }
    if (type) *type = got;
    return text;
  }
  // Reads and deletes the peer window's property: its bytes (format 8) or atoms' names (format 32).
  std::string Take(Atom property, Atom& type) {
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string bytes;
    if (XGetWindowProperty(D(), mWindow, property, 0, 1 << 22, True, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
      if (format == 8) bytes.assign(reinterpret_cast<char*>(data), count);
      for (unsigned long i = 0; format == 32 && type == XA_ATOM && i < count; ++i) {
        char* name = XGetAtomName(D(), reinterpret_cast<Atom*>(data)[i]);
        bytes += std::string(name ? name : "?") + " ";
        if (name) XFree(name);
      }
    }
    if (data) XFree(data);
    return bytes;
  }
  ui::MemoryHandle TextHandle() {
    if (!ui::OpenClipboard(ui::kNoWindow)) return ui::kNoMemory;
    const ui::MemoryHandle block = ui::GetClipboardData(ui::ClipboardFormat::Text);
    ui::CloseClipboard();
    return block;
  }

  ::Window mWindow = 0;
};

TEST_F(X11Clipboard, TheLayersTextIsReadByAnotherClientWithItsTargets) {
  ASSERT_TRUE(tavtest::PutClipboardText(kNonAscii));
  EXPECT_EQ(PeerPaste("TARGETS"), "TARGETS TIMESTAMP UTF8_STRING STRING ");
  Atom type = 0;
  EXPECT_EQ(PeerPaste("UTF8_STRING", &type), kNonAscii);
  EXPECT_EQ(type, A("UTF8_STRING"));
  EXPECT_EQ(PeerPaste("STRING", &type),
            "Gr\xFC\xDF"
            "e ?")
      << "Latin-1 where it can";
  EXPECT_EQ(type, XA_STRING);
  EXPECT_EQ(PeerPaste("image/png"), std::nullopt) << "no other target";
  // Emptied, the layer offers nothing any more.
  ASSERT_TRUE(ui::OpenClipboard(ui::kNoWindow));
  ASSERT_TRUE(ui::EmptyClipboard());
  ASSERT_TRUE(ui::CloseClipboard());
  EXPECT_EQ(XGetSelectionOwner(D(), A("CLIPBOARD")), 0u) << "given up by the time the call returned";
}

TEST_F(X11Clipboard, AMebibyteGoesOutInChunks) {
  const std::string text = Large(1 << 20);
  ASSERT_TRUE(tavtest::PutClipboardText(text));
  Atom type = 0;
  const std::optional<std::string> got = PeerPaste("UTF8_STRING", &type);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->size(), text.size());
  EXPECT_TRUE(*got == text);
}

TEST_F(X11Clipboard, AnotherClientsTextIsPastedAndEachNewOwnerIsANewHandle) {
  OtherOwner owner(kNonAscii, Owner::Answers);
  ASSERT_TRUE(owner.Ok());
  EXPECT_EQ(tavtest::ClipboardText(), kNonAscii);
  const ui::MemoryHandle first = TextHandle();
  EXPECT_NE(first, ui::kNoMemory);
  EXPECT_EQ(TextHandle(), first) << "the same owner and text: the same handle";
  // A second program takes the selection from the first, with the same text.
  OtherOwner next(kNonAscii, Owner::Answers);
  ASSERT_TRUE(next.Ok());
  const ui::MemoryHandle second = TextHandle();
  EXPECT_NE(second, ui::kNoMemory);
  EXPECT_NE(second, first) << "another owner: a new handle";
}

TEST_F(X11Clipboard, AMebibyteComesInInChunks) {
  const std::string text = Large(1 << 20);
  OtherOwner owner(text, Owner::Answers);
  ASSERT_TRUE(owner.Ok());
  const std::optional<std::string> got = tavtest::ClipboardText();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->size(), text.size());
  EXPECT_TRUE(*got == text);
}

TEST_F(X11Clipboard, AnOwnerThatNeverAnswersGivesAnEmptyPasteWithinTheBound) {
  // Each look at the clock is a tenth of a second later: the bound of one
  // second passes after a few looks, not after a second.
  platform::sys::SetSteadyClock([this] { return mNow += 100'000'000; });
  ui::SetX11ClipboardLimits(1'000'000'000, 0);
  OtherOwner silent("never", Owner::Silent);
  ASSERT_TRUE(silent.Ok());
  const std::int64_t start = mNow;
  EXPECT_FALSE(ui::IsClipboardFormatAvailable(ui::ClipboardFormat::Text));
  EXPECT_EQ(tavtest::ClipboardText(), std::nullopt) << "no text: the paste is empty";
  EXPECT_LT(mNow - start, 10'000'000'000) << "each paste gave up at the bound";
}

// Only a whole reply is a paste: a transfer that ends before the size it
// announced was cut short, and is no text.
TEST_F(X11Clipboard, ATransferEndedShortOfItsAnnouncedSizeIsNoPaste) {
  OtherOwner owner(Large(1 << 20), Owner::EndsShort);
  ASSERT_TRUE(owner.Ok());
  const std::optional<std::string> got = tavtest::ClipboardText();
  EXPECT_FALSE(got) << "a paste of " << got->size() << " bytes";
}

// A slow owner's answer to a paste that gave up arrives during the next
// one: it is not that paste's answer (here it would be Latin-1 read as
// UTF-8), and the next paste, unanswered in turn, is empty too.
TEST_F(X11Clipboard, ALateAnswerToAnEarlierPasteIsNotTakenForTheNext) {
  platform::sys::SetSteadyClock([this] { return mNow += 100'000'000; });
  ui::SetX11ClipboardLimits(1'000'000'000, 0);
  OtherOwner slow(
      "Gr\xFC\xDF"
      "e",
      Owner::Latin1Late);
  ASSERT_TRUE(slow.Ok());
  EXPECT_EQ(tavtest::ClipboardText(), std::nullopt) << "the first paste gave up";
  EXPECT_EQ(tavtest::ClipboardText(), std::nullopt) << "the second paste took an answer that was not its own";
}

// The bound of a paste is its whole time, however many chunks are waiting:
// the clock stands until the owner begins its burst, then each look at it is
// a tenth of a second later. The transfer ends after twenty chunks taken,
// more than the bound leaves time for.
TEST_F(X11Clipboard, APasteKeepsItsBoundWhileChunksKeepArriving) {
  OtherOwner flood("x", Owner::Floods);
  ASSERT_TRUE(flood.Ok());
  platform::sys::SetSteadyClock([this, &flood] { return mNow += flood.BurstSent() ? 100'000'000 : 0; });
  ui::SetX11ClipboardLimits(1'000'000'000, 0);
  const std::optional<std::string> got = tavtest::ClipboardText();
  platform::sys::SetSteadyClock([this] { return mNow; });
  EXPECT_FALSE(got) << "the paste went on past its bound";
}

TEST_F(X11Clipboard, AFileListStaysInProcessWhenAnotherClientTakesTheSelection) {
  platform::sys::SetSteadyClock([this] { return mNow += 100'000'000; });
  ui::SetX11ClipboardLimits(1'000'000'000, 0);
  ASSERT_TRUE(ui::OpenClipboard(ui::kNoWindow));
  const ui::MemoryHandle files = ui::SetClipboardData(ui::ClipboardFormat::FileList, ui::GlobalAlloc(0, 22));
  ASSERT_TRUE(ui::CloseClipboard());
  ASSERT_TRUE(tavtest::PutClipboardText("mine"));
  EXPECT_EQ(PeerPaste("TARGETS"), "TARGETS TIMESTAMP UTF8_STRING STRING ") << "only the text is offered";
  OtherOwner silent("theirs", Owner::Silent);
  ASSERT_TRUE(silent.Ok());
  Drain();
  EXPECT_FALSE(ui::IsClipboardFormatAvailable(ui::ClipboardFormat::Text)) << "the layer's own text went";
  EXPECT_TRUE(ui::IsClipboardFormatAvailable(ui::ClipboardFormat::FileList));
  ASSERT_TRUE(ui::OpenClipboard(ui::kNoWindow));
  EXPECT_EQ(ui::GetClipboardData(ui::ClipboardFormat::FileList), files);
  ASSERT_TRUE(ui::CloseClipboard());
}

}  // namespace
