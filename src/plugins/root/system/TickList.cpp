/*
 * Keeps ticks in registration order in a linked list, with an index from object address to list
 * node for lookups by owner. While a pass runs, removed nodes move to a side list instead of being
 * destroyed, so a tick can unregister itself during its own call. The outermost pass frees them as
 * it ends.
 */
#include "model/system/TickList.h"

#include <iterator>

namespace Root {

void TickList::push_back(const Callback& tick) {
  mTicks.push_back(tick);
  mByObject.emplace(tick.mThisAddress, std::prev(mTicks.end()));
}

void TickList::clear() {
  mByObject.clear();
  if (mPasses > 0) {
    mRemoved.splice(mRemoved.end(), mTicks);
    ++mRemovals;
  } else {
    mTicks.clear();
  }
}

TickList::iterator TickList::erase(iterator at) {
  auto [entry, last] = mByObject.equal_range(at->mThisAddress);
  for (; entry != last; ++entry) {
    if (entry->second == at) {
      mByObject.erase(entry);
      break;
    }
  }
  // Taken before Drop, which during a pass splices the node into mRemoved, where its successor is
  // no longer the next tick.
  const iterator next = std::next(at);
  Drop(at);
  return next;
}

void TickList::Drop(iterator at) {
  ++mRemovals;
  if (mPasses > 0)
    mRemoved.splice(mRemoved.end(), mTicks, at);
  else
    mTicks.erase(at);
}

bool TickList::Listed(const Callback& tick) const {
  auto [entry, last] = mByObject.equal_range(tick.mThisAddress);
  for (; entry != last; ++entry) {
    // Compares addresses, so an equal copy does not count as listed.
    if (&*entry->second == &tick) return true;
  }
  return false;
}

// Passes can nest: the outermost picks into mPicked[0], one started inside it into mPicked[1].
TickList::PassScope::PassScope(TickList& list)
    : mList(list),
      mPicked(list.mPicked.size() > static_cast<size_t>(list.mPasses) ? list.mPicked[list.mPasses]
                                                                      : list.mPicked.emplace_back()) {
  ++mList.mPasses;
}

TickList::PassScope::~PassScope() {
  mPicked.clear();
  if (--mList.mPasses > 0) return;
  // Out of the list before they go: a registration's last reference to an
  // object may unregister that object's ticks on the way.
  std::list<Callback> removed;
  removed.swap(mList.mRemoved);
}

bool TickList::Contains(const Callback& tick) const {
  auto [entry, last] = mByObject.equal_range(tick.mThisAddress);
  for (; entry != last; ++entry) {
    if (*entry->second == tick) return true;
  }
  return false;
}

}  // namespace Root
