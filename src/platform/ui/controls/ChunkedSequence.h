#pragma once
// A sequence kept in chunks of bounded size, so that inserting or erasing in
// the middle moves at most one chunk's elements and the chunks' starting
// indexes, never every later element. Indexing finds the chunk by binary
// search over the starts.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace platform::ui::controls {

template <class T>
class ChunkedSequence {
 public:
  static constexpr std::size_t kChunk = 256;

  ChunkedSequence() = default;
  ChunkedSequence& operator=(const std::vector<T>& values) {
    clear();
    for (const T& value : values) push_back(value);
    return *this;
  }

  std::size_t size() const { return mSize; }
  bool empty() const { return mSize == 0; }

  T& operator[](std::size_t index) {
    const std::size_t c = ChunkOf(index);
    return mChunks[c][index - mStarts[c]];
  }
  const T& operator[](std::size_t index) const {
    const std::size_t c = ChunkOf(index);
    return mChunks[c][index - mStarts[c]];
  }

  void push_back(T value) {
    if (mChunks.empty() || mChunks.back().size() >= kChunk) {
      mStarts.push_back(mSize);
      mChunks.emplace_back().reserve(kChunk);
    }
    mChunks.back().push_back(std::move(value));
    ++mSize;
  }

  // index <= size().
  void insert(std::size_t index, T value) {
    if (index == mSize) {
      push_back(std::move(value));
      return;
    }
    const std::size_t c = ChunkOf(index);
    std::vector<T>& chunk = mChunks[c];
    chunk.insert(chunk.begin() + static_cast<std::ptrdiff_t>(index - mStarts[c]), std::move(value));
    ++mSize;
    for (std::size_t k = c + 1; k < mStarts.size(); ++k) ++mStarts[k];
    if (chunk.size() > 2 * kChunk) Split(c);
  }

  // index < size().
  void erase(std::size_t index) {
    const std::size_t c = ChunkOf(index);
    std::vector<T>& chunk = mChunks[c];
    chunk.erase(chunk.begin() + static_cast<std::ptrdiff_t>(index - mStarts[c]));
    --mSize;
    for (std::size_t k = c + 1; k < mStarts.size(); ++k) --mStarts[k];
    if (chunk.empty()) {
      mChunks.erase(mChunks.begin() + static_cast<std::ptrdiff_t>(c));
      mStarts.erase(mStarts.begin() + static_cast<std::ptrdiff_t>(c));
    }
  }

  void clear() {
    mChunks.clear();
    mStarts.clear();
    mSize = 0;
  }

  // Grows with copies of the value or drops elements from the end.
  void resize(std::size_t size, const T& value) {
    while (mSize > size) erase(mSize - 1);
    while (mSize < size) push_back(value);
  }

  // The bisection of lower_bound over the indexes (the same probes, so the
  // same answer on a sequence `before` does not partition): the first index
  // of [lo, hi) left when every probed element `before` holds for is passed.
  // The probes' chunks are searched among the chunks still in range, so a
  // whole bisection looks through the starts about once.
  template <class Before>
  std::size_t Bisect(Before before) const {
    std::size_t lo = 0, hi = mSize;
    std::size_t first = 0, last = mStarts.empty() ? 0 : mStarts.size() - 1;  // chunks that may hold the range
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      const auto from = mStarts.begin() + static_cast<std::ptrdiff_t>(first);
      const auto to = mStarts.begin() + static_cast<std::ptrdiff_t>(last) + 1;
      const std::size_t c = static_cast<std::size_t>(std::upper_bound(from, to, mid) - mStarts.begin()) - 1;
      if (before(mChunks[c][mid - mStarts[c]])) {
        lo = mid + 1;
        first = c;
      } else {
        hi = mid;
        last = c;
      }
    }
    return lo;
  }

  std::vector<T> ToVector() const {
    std::vector<T> out;
    out.reserve(mSize);
    for (const std::vector<T>& chunk : mChunks) out.insert(out.end(), chunk.begin(), chunk.end());
    return out;
  }
  std::size_t Count(const T& value) const {
    std::size_t n = 0;
    for (const std::vector<T>& chunk : mChunks) n += static_cast<std::size_t>(std::count(chunk.begin(), chunk.end(), value));
    return n;
  }
  // The first index holding the value, or size().
  std::size_t Find(const T& value) const {
    for (std::size_t c = 0; c < mChunks.size(); ++c) {
      const auto at = std::find(mChunks[c].begin(), mChunks[c].end(), value);
      if (at != mChunks[c].end()) return mStarts[c] + static_cast<std::size_t>(at - mChunks[c].begin());
    }
    return mSize;
  }

 private:
  std::size_t ChunkOf(std::size_t index) const {
    return static_cast<std::size_t>(std::upper_bound(mStarts.begin(), mStarts.end(), index) - mStarts.begin()) - 1;
  }
  void Split(std::size_t c) {
    std::vector<T> tail(std::make_move_iterator(mChunks[c].begin() + kChunk),
                        std::make_move_iterator(mChunks[c].end()));
    mChunks[c].resize(kChunk);
    mChunks.insert(mChunks.begin() + static_cast<std::ptrdiff_t>(c) + 1, std::move(tail));
    mStarts.insert(mStarts.begin() + static_cast<std::ptrdiff_t>(c) + 1, mStarts[c] + kChunk);
  }

  std::vector<std::vector<T>> mChunks;
  std::vector<std::size_t> mStarts;  // each chunk's first index
  std::size_t mSize = 0;
};

}  // namespace platform::ui::controls
