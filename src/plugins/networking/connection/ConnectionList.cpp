#include "plugins/networking/connection/ConnectionList.h"

#include <algorithm>
#include <unordered_set>

#include "plugins/networking/connection/Connection.h"

namespace Networking {

void ConnectionList::Join(Connection& connection) {
  connection.mListNumber = ++mLastNumber;
  mEntries.push_back({connection.GetWeakThis(), connection.mListNumber});
  if (mViewCurrent) mView.push_back(mEntries.back().connection);
}

void ConnectionList::Leave(const Connection& dying) {
  if (mOrdered) {
    // Numbers grow along the list; a connection that was not listed (a
    // clone), or whose entry is gone, finds none.
    const uint64_t number = dying.mListNumber;
    auto at = std::lower_bound(mEntries.begin(), mEntries.end(), number,
                               [](const Entry& entry, uint64_t n) { return entry.number < n; });
    if (number != 0 && at != mEntries.end() && at->number == number) Erase(at);
    return;
  }
  for (auto at = mEntries.begin(); at != mEntries.end(); ++at) {
    if (at->connection.expired()) {
      Erase(at);
      Renumber();
      return;
    }
  }
}

const ConnectionList::Entries& ConnectionList::View() {
  if (!mViewCurrent) {
    mView.clear();
    mView.Reserve(static_cast<int>(mEntries.size()));
    for (const Entry& entry : mEntries) mView.push_back(entry.connection);
    mViewCurrent = true;
  }
  return mView;
}

void ConnectionList::Assign(const Entries& entries) {
  if (&entries == &mView) return;
  mEntries.clear();
  for (const TAV::WeakPtr<Connection>& entry : entries) mEntries.push_back({entry, 0});
  mView = entries;
  mViewCurrent = true;
  Renumber();
}

void ConnectionList::Erase(std::deque<Entry>::iterator at) {
  if (mViewCurrent) {
    if (at + 1 == mEntries.end())
      mView.pop_back();
    else
      mViewCurrent = false;
  }
  mEntries.erase(at);
}

void ConnectionList::Renumber() {
  std::unordered_set<const Connection*> seen;
  for (const Entry& entry : mEntries) {
    TAV::StrongPtr<Connection> connection = entry.connection.lock();
    if (!connection || !seen.insert(connection.Ptr()).second) {
      mOrdered = false;
      return;
    }
  }
  // Fresh numbers, above every number handed out before: a connection that
  // left the list keeps its old number, which no entry has any more.
  for (Entry& entry : mEntries) {
    entry.number = ++mLastNumber;
    entry.connection.lock()->mListNumber = entry.number;
  }
  mOrdered = true;
}

}  // namespace Networking
