#include "model/system/TickList.h"

#include <iterator>

namespace Root {

void TickList::push_back(const Callback& tick) {
  mTicks.push_back(tick);
  mByObject.emplace(tick.mThisAddress, std::prev(mTicks.end()));
}

void TickList::clear() {
  mByObject.clear();
  mTicks.clear();
}

TickList::iterator TickList::erase(iterator at) {
  auto [entry, last] = mByObject.equal_range(at->mThisAddress);
  for (; entry != last; ++entry) {
    if (entry->second == at) {
      mByObject.erase(entry);
      break;
    }
  }
  return mTicks.erase(at);
}

bool TickList::Contains(const Callback& tick) const {
  auto [entry, last] = mByObject.equal_range(tick.mThisAddress);
  for (; entry != last; ++entry) {
    if (*entry->second == tick) return true;
  }
  return false;
}

}  // namespace Root
