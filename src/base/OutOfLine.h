#pragma once
// TAV::OutOfLine<T>: a member that most objects leave at its default, kept
// out of the object: one pointer in it, the value in a block of its own made
// on the first write. Until then it reads as T{} (a read never allocates),
// and making, copying and freeing the object touch that one pointer. Copies
// share the block until either side writes: a shared value is never
// changed in place.
#include <atomic>
#include <type_traits>
#include <utility>

namespace TAV {

template <class T> class OutOfLine {
 public:
  using Value = T;

  OutOfLine() = default;
  OutOfLine(const OutOfLine& other) noexcept : mBlock(other.mBlock) {
    if (mBlock) mBlock->holders.fetch_add(1, std::memory_order_relaxed);
  }
  OutOfLine& operator=(const OutOfLine& other) noexcept {
    OutOfLine copy(other);
    std::swap(mBlock, copy.mBlock);
    return *this;
  }
  ~OutOfLine() { Release(); }

  OutOfLine& operator=(const T& value) {
    if (mBlock && mBlock->holders.load(std::memory_order_acquire) == 1) {
      mBlock->value = value;
    } else {
      Block* made = new Block{{1}, value};
      Release();
      mBlock = made;
    }
    return *this;
  }

  const T& Get() const { return mBlock ? mBlock->value : Default(); }
  operator const T&() const { return Get(); }
  const T* operator->() const { return &Get(); }
  // True once a value was written (it may be the default again): false
  // tells that the member reads as T{} without reading it.
  bool Made() const { return mBlock != nullptr; }
  // Unset again: reads as T{}.
  void Reset() {
    Release();
    mBlock = nullptr;
  }
  // The value of this holder alone, made or unshared first, to change in place.
  T& Edit() {
    if (!mBlock) {
      mBlock = new Block{{1}, T{}};
    } else if (mBlock->holders.load(std::memory_order_acquire) != 1) {
      Block* own = new Block{{1}, mBlock->value};
      Release();
      mBlock = own;
    }
    return mBlock->value;
  }

  bool operator==(const OutOfLine& other) const { return mBlock == other.mBlock || Get() == other.Get(); }
  template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, OutOfLine>)
  friend bool operator==(const OutOfLine& box, const U& value) {
    return box.Get() == value;
  }

 private:
  struct Block {
    std::atomic<int> holders;
    T value;
  };
  // Never destroyed: objects freed while the process exits may still read it.
  static const T& Default() {
    static const T* const value = new T{};
    return *value;
  }
  // The test inline, the rest where it is seldom reached: most members are
  // never written.
  void Release() {
    if (mBlock) ReleaseMade();
  }
  [[gnu::noinline]] void ReleaseMade() {
    if (mBlock->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete mBlock;
  }
  Block* mBlock = nullptr;
};

}  // namespace TAV
