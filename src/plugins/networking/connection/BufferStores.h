#pragma once
// The stores of the connections' large buffers (send, receive, received
// message), kept a short while after a buffer empties so that the next one
// to fill takes memory already touched: new memory costs a page fault for
// every 4 KiB, which for a burst of megabytes costs more than the copies
// and the sockets together. Kept at most kKeptStores stores, kKeptBytes
// together, each for kKeptNanoseconds; a store of kKeptCapacity or less is
// never kept (a buffer keeps such a store itself).
#include <cstddef>
#include <cstdint>

#include "base/Types.h"
#include "model/stream/StreamMemory.h"

namespace Networking {

// A buffer whose store grew past this gives it back as it empties.
inline constexpr size_t kKeptCapacity = 256 * 1024;
inline constexpr int kKeptStores = 4;
inline constexpr size_t kKeptBytes = size_t{512} << 20;
inline constexpr int64_t kKeptNanoseconds = 1'000'000'000;

// Empties the buffer; its store, when large, joins the kept ones.
void ReleaseStore(Root::StreamMemory& buffer);
// Gives the buffer a store of `total` bytes at least, its bytes kept: a kept
// store that is large enough (the largest when the buffer's own store is
// large already, as a buffer that grows is likely to grow on; else the
// smallest, so that one frame does not take the store of a burst), else a
// new one at least twice as large as the last, four times from 4 MiB on
// (so that a growing buffer moves its bytes a bounded number of times); the
// store it outgrew is freed.
void EnsureStore(Root::StreamMemory& buffer, int64_t total);
// Replaces the buffer's bytes by those from `offset` on, in a store just
// large enough for them and `incoming` more (the smallest kept one that is,
// when there is one); the large store joins the kept ones.
void ShrinkStore(Root::StreamMemory& buffer, int64_t offset, int64_t incoming);
// Frees the stores kept longer than their time.
void ExpireStores();
// Frees every kept store.
void FreeStores();
// The kept stores' count and bytes (for tests).
int KeptStores();
size_t KeptStoreBytes();

}  // namespace Networking
