#pragma once
// The tick registrations of the per-frame step, in registration order, with
// an index by the address of the object each was made for. Objects register
// a tick when they are made and unregister it when they go, thousands at a
// time when a script makes them in a loop: removing an object's ticks looks
// only at that object's registrations and takes constant time for each, so
// the cost does not grow with the number of other registrations. The address
// of a registration (Callback::mThisAddress) is its key and must not change
// while it is listed.
//
// The frame's pass calls the due registrations where they are listed, not
// copies of them: copying ten thousand registrations every frame cost more
// than calling them. A registration removed while a pass runs (the one
// being called may remove itself, or a frame run inside the call may) is
// moved aside and kept until the outermost pass ends, and is not called in
// that pass any more.
#include <cstdint>
#include <deque>
#include <list>
#include <unordered_map>
#include <vector>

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
        const iterator at = entry->second;
        entry = mByObject.erase(entry);
        Drop(at);
        ++removed;
      } else {
        ++entry;
      }
    }
    return removed;
  }

  // One pass: `due` is asked about every registration in order, then
  // `call` is called with each one it picked, newest first. Registrations
  // added meanwhile wait for the next pass; one removed before its turn is
  // not called; one for which `call` answers false is removed. A pass may
  // run inside another (a call that runs frames of its own).
  template <class Due, class Call> void Pass(Due due, Call call) {
    PassScope scope(*this);
    std::vector<iterator>& picked = scope.mPicked;
    for (iterator at = mTicks.begin(); at != mTicks.end(); ++at)
      if (due(*at)) picked.push_back(at);
    const uint64_t removals = mRemovals;
    for (size_t i = picked.size(); i-- > 0;) {
      const iterator at = picked[i];
      if (mRemovals != removals && !Listed(*at)) continue;
      if (!call(*at) && (mRemovals == removals || Listed(*at))) erase(at);
    }
  }

 private:
  // A pass's picked registrations (one buffer per nesting depth, kept
  // between frames), and the end of the outermost pass, which lets go of
  // the registrations removed meanwhile.
  struct PassScope {
    explicit PassScope(TickList& list);
    ~PassScope();
    TickList& mList;
    std::vector<iterator>& mPicked;
  };

  // True when that registration is still listed.
  bool Listed(const Callback& tick) const;
  // Takes the registration out of the list (already out of the index):
  // destroyed at once, or kept aside while a pass runs.
  void Drop(iterator at);

  std::list<Callback> mTicks;
  std::unordered_multimap<const void*, iterator> mByObject;
  // Removed while a pass ran; emptied when the outermost pass ends.
  std::list<Callback> mRemoved;
  std::deque<std::vector<iterator>> mPicked;
  int mPasses = 0;
  uint64_t mRemovals = 0;
};

}  // namespace Root
