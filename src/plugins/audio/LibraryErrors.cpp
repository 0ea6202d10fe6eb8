#include "plugins/audio/LibraryErrors.h"

#include <atomic>
#include <mutex>
#include <streambuf>
#include <utility>

#include <SFML/System/Err.hpp>

#include "base/Log.h"

namespace Audio {

namespace {

// A longer message is cut; more messages waiting from other threads are
// dropped (a stream that keeps failing writes one for every buffer it fills).
constexpr size_t kMaxMessage = 4096;
constexpr size_t kMaxWaiting = 256;

// A message as one line: its lines trimmed and joined by a space.
std::string OneLine(const std::string& text) {
  std::string line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const size_t first = text.find_first_not_of(" \t\r", start);
    if (first < end) {
      const size_t last = text.find_last_not_of(" \t\r", end - 1);
      if (!line.empty()) line += ' ';
      line.append(text, first, last + 1 - first);
    }
    start = end + 1;
  }
  return line;
}

thread_local std::string tText;
thread_local LibraryErrorGathering* tGathering = nullptr;
// Set on the thread that routed the stream: the GUI thread, which logs.
thread_local bool tGuiThread = false;

}  // namespace

// SFML ends every message with std::endl, some of them after several lines
// ("An internal OpenAL call failed in ...", the expression, the error): the
// text up to a flush is one message. Unbuffered: every character reaches
// overflow or xsputn, so that each thread builds its own message and none
// writes into another's.
class LibraryErrorBuffer : public std::streambuf {
 public:
  LibraryErrorBuffer() { tGuiThread = true; }

  void Deliver() {
    if (!mAnyWaiting.load(std::memory_order_acquire)) return;
    std::vector<std::string> messages;
    size_t dropped = 0;
    {
      std::lock_guard<std::mutex> guard(mLock);
      messages.swap(mWaiting);
      std::swap(dropped, mDropped);
      mAnyWaiting.store(false, std::memory_order_release);
    }
    for (const std::string& message : messages) TAV::Log(0, TAV::Level::Warning, message);
    if (dropped > 0)
      TAV::Log(0, TAV::Level::Warning,
               "The audio library wrote " + std::to_string(dropped) + " more messages that were not kept.");
  }

 protected:
  int_type overflow(int_type character) override {
    if (traits_type::eq_int_type(character, traits_type::eof())) return traits_type::not_eof(character);
    Put(traits_type::to_char_type(character));
    return character;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    for (std::streamsize i = 0; i < count; ++i) Put(text[i]);
    return count;
  }
  int sync() override {
    std::string line = OneLine(tText);
    tText.clear();
    if (!line.empty()) Emit(std::move(line));
    return 0;
  }

 private:
  static void Put(char character) {
    if (tText.size() < kMaxMessage) tText += character;
  }

  void Emit(std::string line) {
    if (!tGuiThread) {
      std::lock_guard<std::mutex> guard(mLock);
      if (mWaiting.size() < kMaxWaiting)
        mWaiting.push_back(std::move(line));
      else
        ++mDropped;
      mAnyWaiting.store(true, std::memory_order_release);
      return;
    }
    // What other threads wrote before comes first.
    Deliver();
    if (tGathering)
      tGathering->mMessages.push_back(std::move(line));
    else
      TAV::Log(0, TAV::Level::Warning, line);
  }

  std::mutex mLock;
  std::vector<std::string> mWaiting;
  size_t mDropped = 0;
  std::atomic<bool> mAnyWaiting{false};
};

namespace {

// Never destroyed: SFML may write to its stream until the process ends.
LibraryErrorBuffer& Buffer() {
  static LibraryErrorBuffer* buffer = [] {
    auto* made = new LibraryErrorBuffer();
    sf::err().rdbuf(made);
    return made;
  }();
  return *buffer;
}

}  // namespace

void RouteLibraryErrors() { Buffer(); }

void DeliverLibraryErrors() { Buffer().Deliver(); }

LibraryErrorGathering::LibraryErrorGathering() : mOuter(tGathering) { tGathering = this; }

LibraryErrorGathering::~LibraryErrorGathering() { Release(TAV::Level::Warning); }

void LibraryErrorGathering::Release(int level) {
  if (mReleased) return;
  mReleased = true;
  if (tGathering == this) tGathering = mOuter;
  for (const std::string& message : mMessages) TAV::Log(0, level, message);
  mMessages.clear();
}

}  // namespace Audio
