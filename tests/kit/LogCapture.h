#pragma once
// Reads the log entries added since the capture was made.
#include <cstdint>
#include <string>
#include <vector>

#include "model/log/Log.h"

namespace tavtest {

class LogCapture {
 public:
  LogCapture();
  std::vector<Root::LogEntry> Entries() const;
  std::vector<std::string> Messages() const;
  // True when an entry of that level has exactly that message.
  bool Has(int level, const std::string& message) const;
  // True when an entry's message contains the text.
  bool Contains(const std::string& text) const;
  size_t Count() const;
  void Reset();

 private:
  // The number of the first entry, counted as the log counts them (the
  // list's oldest entries go past its limit).
  int64_t mStart;
  // Where the entries since the capture begin in the log's list.
  int FirstIndex() const;
};

}  // namespace tavtest
