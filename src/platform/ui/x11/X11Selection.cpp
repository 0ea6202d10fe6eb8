#include <poll.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/sys/Clock.h"
#include "platform/ui/x11/X11Backend.h"
#include "platform/ui/x11/X11Look.h"
// Xlib after the layer's headers: its macros (None ...) would meet their names.
#include "platform/ui/x11/X11Selection.h"

#include <X11/Xatom.h>

namespace platform::ui {

namespace {

constexpr std::int64_t kDefaultWait = 2'000'000'000;  // a paste gives up after 2 s
constexpr std::size_t kDefaultMaxBytes = 64u << 20;   // and on texts above 64 MiB
constexpr std::int64_t kSlice = 10'000'000;           // the clock is read at least this often

struct Limits {
  std::int64_t wait = kDefaultWait;
  std::size_t maxBytes = kDefaultMaxBytes;
};
Limits gLimits;

// What the waits look for: events of a kind for one of our windows.
struct Awaited {
  ::Window window;
  int type;
  Atom atom;    // the selection or the property
  Atom target;  // of a selection's answer
};
thread_local Awaited tAwaited{};

Bool Matches(Display*, XEvent* event, XPointer) {
  if (event->type != tAwaited.type) return False;
  if (event->type == SelectionNotify) {
    return event->xselection.requestor == tAwaited.window && event->xselection.selection == tAwaited.atom &&
           event->xselection.target == tAwaited.target;
  }
  return event->xproperty.window == tAwaited.window && event->xproperty.atom == tAwaited.atom &&
         event->xproperty.state == PropertyNewValue;
}

}  // namespace

void SetX11ClipboardLimits(std::int64_t waitNanoseconds, std::size_t maxBytes) {
  gLimits.wait = waitNanoseconds > 0 ? waitNanoseconds : kDefaultWait;
  gLimits.maxBytes = maxBytes > 0 ? maxBytes : kDefaultMaxBytes;
}

namespace x11 {

Selection::Selection(Display* display) : mDisplay(display) {
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  mWindow = XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent,
                          CWEventMask, &attributes);
  mClipboard = XInternAtom(display, "CLIPBOARD", False);
  mTargets = XInternAtom(display, "TARGETS", False);
  mTimestamp = XInternAtom(display, "TIMESTAMP", False);
  mUtf8 = XInternAtom(display, "UTF8_STRING", False);
  mIncr = XInternAtom(display, "INCR", False);
  mProperty = XInternAtom(display, "TAV_SELECTION", False);
  mClock = XInternAtom(display, "TAV_CLOCK", False);
  // A request may carry its maximum less its header; incremental chunks stay within it.
  const long units = XMaxRequestSize(display);
  mChunk = static_cast<std::size_t>(std::clamp<long>(units * 4 - 1024, 4096, 1 << 18));
  SetClipboardMirror(this);
}

Selection::~Selection() {
  SetClipboardMirror(nullptr);
  for (const auto& [key, outgoing] : mOutgoing) XSelectInput(mDisplay, key.first, NoEventMask);
  XDestroyWindow(mDisplay, mWindow);
}

Time Selection::ServerTime() {
  // A zero-length append changes nothing but tells the time of the server.
  XChangeProperty(mDisplay, mWindow, mClock, XA_INTEGER, 8, PropModeAppend, nullptr, 0);
  tAwaited = {mWindow, PropertyNotify, mClock, 0};
  XEvent event;
  XIfEvent(mDisplay, &event, &Matches, nullptr);
  return event.xproperty.time;
}

void Selection::TextChanged(const std::optional<std::string>& text) {
  if (text) {
    mText = *text;
    mOwnedSince = ServerTime();
    XSetSelectionOwner(mDisplay, mClipboard, mWindow, mOwnedSince);
  } else if (mText) {
    mText.reset();
    if (XGetSelectionOwner(mDisplay, mClipboard) == mWindow) XSetSelectionOwner(mDisplay, mClipboard, 0, ServerTime());
  }
  // Once the clipboard call returns, other programs see the change.
  XSync(mDisplay, False);
}

bool Selection::PutAnswer(const XSelectionRequestEvent& request, Atom property) {
  if (request.target == mTargets) {
    const Atom targets[] = {mTargets, mTimestamp, mUtf8, XA_STRING};
    XChangeProperty(mDisplay, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(targets), 4);
    return true;
  }
  if (request.target == mTimestamp) {
    const long time = static_cast<long>(mOwnedSince);
    XChangeProperty(mDisplay, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&time), 1);
    return true;
  }
  if (request.target != mUtf8 && request.target != XA_STRING) return false;
  std::string bytes = request.target == mUtf8 ? *mText : x11::Latin1OfUtf8(*mText);
  if (bytes.size() <= mChunk) {
    XChangeProperty(mDisplay, request.requestor, property, request.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    return true;
  }
  // Too large for one request: the requestor deletes the INCR property and
  // every chunk after it, each deletion asking for the next.
  XSelectInput(mDisplay, request.requestor, PropertyChangeMask | StructureNotifyMask);
  const long size = static_cast<long>(bytes.size());
  mOutgoing[{request.requestor, property}] = Outgoing{std::move(bytes), 0, request.target, false};
  XChangeProperty(mDisplay, request.requestor, property, mIncr, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&size), 1);
  return true;
}

void Selection::Answer(const XSelectionRequestEvent& request) {
  // Old clients name no property: the target serves as one.
  const Atom property = request.property ? request.property : request.target;
  const bool current =
      request.selection == mClipboard && mText && (request.time == CurrentTime || request.time >= mOwnedSince);
  const bool answered = current && PutAnswer(request, property);
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.property = answered ? property : 0;
  reply.xselection.time = request.time;
  XSendEvent(mDisplay, request.requestor, False, NoEventMask, &reply);
  XFlush(mDisplay);
}

void Selection::Continue(::Window requestor, Atom property) {
  auto found = mOutgoing.find({requestor, property});
  if (found == mOutgoing.end()) return;
  Outgoing& out = found->second;
  if (out.finished) {
    mOutgoing.erase(found);
    bool others = false;
    for (const auto& [key, rest] : mOutgoing) others = others || key.first == requestor;
    if (!others) XSelectInput(mDisplay, requestor, NoEventMask);
    XFlush(mDisplay);
    return;
  }
  const std::size_t length = std::min(mChunk, out.bytes.size() - out.sent);
  XChangeProperty(mDisplay, requestor, property, out.type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(out.bytes.data() + out.sent), static_cast<int>(length));
  out.sent += length;
  // The empty chunk after the last one ends the transfer.
  out.finished = length == 0;
  XFlush(mDisplay);
}

bool Selection::Handle(const XEvent& event) {
  switch (event.type) {
    case SelectionRequest:
      if (event.xselectionrequest.owner != mWindow) return false;
      Answer(event.xselectionrequest);
      return true;
    case SelectionClear:
      if (event.xselectionclear.window != mWindow) return false;
      // A clear of an ownership given up before the current one changes nothing.
      if (event.xselectionclear.selection == mClipboard && mText &&
          XGetSelectionOwner(mDisplay, mClipboard) != mWindow) {
        mText.reset();
        DropOwnClipboardText();
      }
      return true;
    case PropertyNotify:
      if (event.xproperty.window == mWindow) return true;  // our own property's leftovers
      if (event.xproperty.state != PropertyDelete) return false;
      for (const auto& [key, out] : mOutgoing) {
        if (key.first == event.xproperty.window) {
          Continue(event.xproperty.window, event.xproperty.atom);
          return true;
        }
      }
      return false;
    case DestroyNotify: {
      bool mine = false;
      std::erase_if(mOutgoing, [&](const auto& entry) {
        const bool gone = entry.first.first == event.xdestroywindow.window;
        mine = mine || gone;
        return gone;
      });
      return mine;
    }
    default:
      return false;
  }
}

bool Selection::WaitFor(std::int64_t deadline, XEvent& event) {
  for (;;) {
    // The bound is the paste's whole time: an owner that keeps sending
    // chunks does not stretch it.
    const std::int64_t left = deadline - sys::SteadyNanoseconds();
    if (left <= 0) return false;
    if (XCheckIfEvent(mDisplay, &event, &Matches, nullptr)) return true;
    pollfd fd{ConnectionNumber(mDisplay), POLLIN, 0};
    poll(&fd, 1, static_cast<int>((std::min(left, kSlice) + 999'999) / 1'000'000));
  }
}

Selection::Property Selection::TakeProperty(::Window requestor) {
  Property property;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const long longs = static_cast<long>(gLimits.maxBytes / 4 + 1);
  const bool read = XGetWindowProperty(mDisplay, requestor, mProperty, 0, longs, True, AnyPropertyType, &property.type,
                                       &property.format, &count, &after, &data) == Success;
  if (read && property.type != 0 && after == 0) {
    // Format 32 items come as longs, format 16 as shorts.
    const std::size_t size = property.format == 8    ? count
                             : property.format == 16 ? count * sizeof(short)
                                                     : count * sizeof(long);
    property.items.assign(reinterpret_cast<const char*>(data), size);
    property.whole = true;
  }
  if (data) XFree(data);
  if (read && after != 0) XDeleteProperty(mDisplay, requestor, mProperty);
  if (!read) property.type = 0;
  return property;
}

Selection::Converted Selection::Convert(::Window requestor, Atom target, std::int64_t deadline, std::string& text) {
  XConvertSelection(mDisplay, mClipboard, target, mProperty, requestor, CurrentTime);
  tAwaited = {requestor, SelectionNotify, mClipboard, target};
  XEvent event;
  if (!WaitFor(deadline, event)) return Converted::Failed;
  if (event.xselection.property == 0) return Converted::Refused;
  const Property reply = TakeProperty(requestor);
  if (!reply.whole) return Converted::Failed;
  x11::PasteReading reading(gLimits.maxBytes);
  if (reply.type != mIncr) {
    reading.Reply(reply.format, reply.items);
  } else if (reply.format == 32 && reply.items.size() >= sizeof(long)) {
    // Reading deleted the announcement, which asks for the first chunk.
    long size = 0;
    std::memcpy(&size, reply.items.data(), sizeof size);
    reading.Announce(static_cast<std::uint32_t>(size));
  } else {
    return Converted::Failed;
  }
  tAwaited = {requestor, PropertyNotify, mProperty, 0};
  while (reading.Current() == x11::PasteReading::State::Chunks) {
    if (!WaitFor(deadline, event)) return Converted::Failed;
    const Property chunk = TakeProperty(requestor);
    if (chunk.type == 0) continue;  // the notice of a value already taken
    if (!chunk.whole) return Converted::Failed;
    reading.Chunk(chunk.format, chunk.items);
  }
  if (reading.Current() != x11::PasteReading::State::Done) return Converted::Failed;
  text = reading.Take();
  return Converted::Got;
}

ClipboardMirror::Foreign Selection::Fetch() {
  const ::Window owner = XGetSelectionOwner(mDisplay, mClipboard);
  if (owner == mWindow) return {Holder::Layer, 0, std::nullopt};
  if (owner == 0) return {Holder::Nobody, 0, std::nullopt};
  Foreign foreign{Holder::Other, owner, std::nullopt};
  const std::int64_t deadline = sys::SteadyNanoseconds() + gLimits.wait;
  // Each paste asks through a window of its own, gone afterwards: whatever
  // an owner sends late for an earlier paste (its answer, a chunk, the end
  // of a transfer) never reaches a later one.
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  const ::Window requestor = XCreateWindow(mDisplay, DefaultRootWindow(mDisplay), -10, -10, 1, 1, 0, 0, InputOnly,
                                           CopyFromParent, CWEventMask, &attributes);
  std::string text;
  Converted got = Convert(requestor, mUtf8, deadline, text);
  if (got == Converted::Refused) {
    got = Convert(requestor, XA_STRING, deadline, text);
    text = x11::Utf8OfLatin1(text);
  }
  XDestroyWindow(mDisplay, requestor);
  XFlush(mDisplay);
  if (got == Converted::Got) foreign.text = std::move(text);
  return foreign;
}

}  // namespace x11

}  // namespace platform::ui
