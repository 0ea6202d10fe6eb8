#pragma once
// The tick registrations of the per-frame step, in registration order, with
// an index by the address of the object each was made for. Objects register
// a tick when they are made and unregister it when they go, thousands at a
// time when a script makes them in a loop: removing an object's ticks looks
// only at that object's registrations and takes constant time for each, so
// the cost does not grow with the number of other registrations. The address
// of a registration (Callback::mThisAddress) is its key and must not change
// while it is listed.
#include <list>
#include <unordered_map>

#include "model/callback/Callback.h"

namespace Root {

class TickList {
 public:
  using iterator = std::list<Callback>::iterator;
  using const_iterator = std::list<Callback>::const_iterator;

  TickList() = default;
  // The index points into the list: a copy would point into the original.
  TickList(const TickList&) = delete;
  TickList& operator=(const TickList&) = delete;

  void push_back(const Callback& tick);
  void clear();
  int size() const { return static_cast<int>(mTicks.size()); }
  bool empty() const { return mTicks.empty(); }
  Callback& front() { return mTicks.front(); }
  iterator begin() { return mTicks.begin(); }
  iterator end() { return mTicks.end(); }
  const_iterator begin() const { return mTicks.begin(); }
  const_iterator end() const { return mTicks.end(); }

  // Removes that registration; gives the one after it.
  iterator erase(iterator at);
  // True when a registration equal to the tick is listed.
  bool Contains(const Callback& tick) const;
  // Calls `visit` with each registration made for the object.
  template <class Visit> void ForEachOf(const void* object, Visit visit) {
    auto [entry, last] = mByObject.equal_range(object);
    for (; entry != last; ++entry) visit(*entry->second);
  }
  // Removes every registration made for the object that `match` accepts;
  // `match` is asked about that object's registrations only. The others
  // keep their order. Gives the number removed.
  template <class Match> int RemoveOf(const void* object, Match match) {
    int removed = 0;
    auto [entry, last] = mByObject.equal_range(object);
    while (entry != last) {
      if (match(*entry->second)) {
        mTicks.erase(entry->second);
        entry = mByObject.erase(entry);
        ++removed;
      } else {
        ++entry;
      }
    }
    return removed;
  }

 private:
  std::list<Callback> mTicks;
  std::unordered_multimap<const void*, iterator> mByObject;
};

}  // namespace Root
