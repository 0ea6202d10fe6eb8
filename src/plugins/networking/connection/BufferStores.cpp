#include "plugins/networking/connection/BufferStores.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/Bytes.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Process.h"

namespace Networking {

namespace {

// A new store this large is asked to sit on large pages.
constexpr size_t kLargeStore = size_t{4} << 20;

struct KeptStore {
  String store;
  int64_t since = 0;
};

// Never destroyed: a connection held by another static object may give its
// stores back, or free them, while the process exits.
std::vector<KeptStore>& Kept() {
  static std::vector<KeptStore>& kept = *new std::vector<KeptStore>();
  return kept;
}

size_t KeptBytesNow() {
  size_t bytes = 0;
  for (const KeptStore& kept : Kept()) bytes += kept.store.capacity();
  return bytes;
}

void KeepStore(String&& store) {
  ExpireStores();
  if (store.capacity() <= kKeptCapacity || store.capacity() > kKeptBytes) return;
  store.clear();
  std::vector<KeptStore>& kept = Kept();
  kept.push_back({std::move(store), platform::sys::SteadyNanoseconds()});
  // The oldest go first.
  while (static_cast<int>(kept.size()) > kKeptStores || KeptBytesNow() > kKeptBytes) kept.erase(kept.begin());
}

// A kept store of `size` bytes at least, or a new one: the largest for a
// buffer that grows from a large store already (it is likely to grow on),
// else the smallest that is large enough, so that a buffer filling afresh
// with one frame never takes the store another buffer needs for a burst of
// megabytes (which would then touch new memory page by page).
String TakeStore(size_t size, bool largest) {
  ExpireStores();
  std::vector<KeptStore>& kept = Kept();
  auto best = kept.end();
  for (auto it = kept.begin(); it != kept.end(); ++it) {
    if (it->store.capacity() < size) continue;
    if (best == kept.end() || (largest ? it->store.capacity() > best->store.capacity()
                                       : it->store.capacity() < best->store.capacity()))
      best = it;
  }
  String store;
  if (best != kept.end()) {
    store = std::move(best->store);
    kept.erase(best);
  } else {
    store.reserve(size);
    // A burst of megabytes fills it at once: one fault per large page, not
    // one per 4 KiB (which on a virtual machine cost more than the copies).
    if (size >= kLargeStore) platform::sys::PreferLargePages(store.data(), store.capacity());
  }
  return store;
}

}  // namespace

void ReleaseStore(Root::StreamMemory& buffer) {
  buffer.Func_Clear();
  String store;
  buffer.ExchangeData(store);
  KeepStore(std::move(store));
}

void EnsureStore(Root::StreamMemory& buffer, int64_t total) {
  const size_t capacity = buffer.Get_Data().capacity();
  if (total <= 0 || static_cast<size_t>(total) <= capacity) return;
  // A store of many megabytes grows fourfold: each growth is new memory to
  // fault in and the bytes so far to copy, and the room not yet filled is
  // address space only.
  const size_t factor = capacity >= kLargeStore ? 4 : 2;
  String store = TakeStore(std::max(static_cast<size_t>(total), factor * capacity), capacity > kKeptCapacity);
  store.clear();
  TAV::AppendBytes(store, buffer.Get_Data().data(), buffer.Get_Data().size());
  // The store outgrown is freed, not kept: the next burst like this one
  // would take it first (the smallest that fits) and outgrow it again,
  // copying its bytes out each time.
  buffer.ExchangeData(store);
}

void ShrinkStore(Root::StreamMemory& buffer, int64_t offset, int64_t incoming) {
  const String& data = buffer.Get_Data();
  offset = std::clamp<int64_t>(offset, 0, static_cast<int64_t>(data.size()));
  const int64_t position = buffer.Get_Seek();
  String store =
      TakeStore(data.size() - static_cast<size_t>(offset) + static_cast<size_t>(std::max<int64_t>(incoming, 0)), false);
  store.clear();
  TAV::AppendBytes(store, data.data() + offset, data.size() - static_cast<size_t>(offset));
  buffer.ExchangeData(store);
  buffer.Set_Seek(std::max<int64_t>(position - offset, 0));
  KeepStore(std::move(store));
}

void ExpireStores() {
  std::vector<KeptStore>& kept = Kept();
  if (kept.empty()) return;
  const int64_t now = platform::sys::SteadyNanoseconds();
  std::erase_if(kept, [&](const KeptStore& store) { return now - store.since >= kKeptNanoseconds; });
}

void FreeStores() { Kept().clear(); }

int KeptStores() { return static_cast<int>(Kept().size()); }
size_t KeptStoreBytes() { return KeptBytesNow(); }

}  // namespace Networking
