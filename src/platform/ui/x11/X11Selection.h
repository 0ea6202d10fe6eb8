#pragma once
// The CLIPBOARD selection of the X backend: the layer's plain text offered to
// other programs (as UTF-8 or Latin-1 text, incrementally when it is larger
// than a request may be), and another program's text fetched for a paste
// within a bounded wait and size. Internal to the x11 backend.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/ui/clipboard/Clipboard.h"

// Xlib last: it defines macros (None, Bool, Status ...) that our names would meet.
#include <X11/Xlib.h>

namespace platform::ui::x11 {

class Selection final : public ClipboardMirror {
 public:
  explicit Selection(Display* display);
  ~Selection() override;
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;

  void TextChanged(const std::optional<std::string>& text) override;
  Foreign Fetch() override;
  // Takes the events that concern the selection (requests, the loss of it,
  // transfers under way); false for any other event.
  bool Handle(const XEvent& event);

 private:
  enum class Converted { Got, Refused, Failed };
  struct Outgoing {
    std::string bytes;
    std::size_t sent = 0;
    Atom type = 0;
    bool finished = false;  // the closing empty chunk was written
  };
  // A property as read: its type (0: absent), format and items; `whole`
  // when it was read entirely within the size bound.
  struct Property {
    Atom type = 0;
    int format = 0;
    std::string items;
    bool whole = false;
  };

  void Answer(const XSelectionRequestEvent& request);
  bool PutAnswer(const XSelectionRequestEvent& request, Atom property);
  void Continue(::Window requestor, Atom property);
  // One request of a paste through its window, answered within the deadline.
  Converted Convert(::Window requestor, Atom target, std::int64_t deadline, std::string& text);
  // Reads and deletes the requestor's property.
  Property TakeProperty(::Window requestor);
  // Waits for the event the caller set up (tAwaited), until the deadline of the steady clock.
  bool WaitFor(std::int64_t deadline, XEvent& event);
  Time ServerTime();

  Display* mDisplay;
  ::Window mWindow = 0;
  Atom mClipboard, mTargets, mTimestamp, mUtf8, mIncr, mProperty, mClock;
  std::optional<std::string> mText;  // the layer's own text while it holds the selection
  Time mOwnedSince = 0;
  std::size_t mChunk = 0;  // the largest property written at once
  std::map<std::pair<::Window, Atom>, Outgoing> mOutgoing;
};

}  // namespace platform::ui::x11
