/*
 * Remembers how many entries the log had ever been given and treats those added later as the
 * captured ones. The readers go through FirstIndex, which turns that running number into a
 * position in the log's current list.
 */
#include "kit/LogCapture.h"

#include <algorithm>

namespace tavtest {

LogCapture::LogCapture() : mStart(Root::Log::AddedCount()) {}

void LogCapture::Reset() { mStart = Root::Log::AddedCount(); }

int LogCapture::FirstIndex() const {
  // The number of the oldest entry still held. With 120 added and 100 held it is 20, so a start of
  // 110 gives index 90; a start of 5 has dropped out and clamps to 0.
  const int64_t first = Root::Log::AddedCount() - Root::Log::s_Entries.size();
  return static_cast<int>(std::clamp<int64_t>(mStart - first, 0, Root::Log::s_Entries.size()));
}

std::vector<Root::LogEntry> LogCapture::Entries() const {
  std::vector<Root::LogEntry> result;
  for (int i = FirstIndex(); i < Root::Log::s_Entries.size(); ++i) result.push_back(Root::Log::s_Entries[i]);
  return result;
}

std::vector<std::string> LogCapture::Messages() const {
  std::vector<std::string> result;
  for (const Root::LogEntry& e : Entries()) result.push_back(e.Message);
  return result;
}

bool LogCapture::Has(int level, const std::string& message) const {
  for (const Root::LogEntry& e : Entries())
    if (e.Level == level && e.Message == message) return true;
  return false;
}

bool LogCapture::Contains(const std::string& text) const {
  for (const Root::LogEntry& e : Entries())
    if (e.Message.find(text) != std::string::npos) return true;
  return false;
}

size_t LogCapture::Count() const { return static_cast<size_t>(Root::Log::s_Entries.size() - FirstIndex()); }

}  // namespace tavtest
