#pragma once
// Strong and weak pointers with a separate shared count block, so one object
// can be referred to through pointers of its own type and of any base type.
// Dereferencing an empty pointer through -> or * is a fatal stop naming the
// pointee's API class.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace Root {
class APINode;
}

namespace TAV {

template <class T> class StrongPtr;
template <class T> class WeakPtr;

// The shared count block: uses = strong pointers; weaks = weak pointers plus
// one while uses > 0.
class CountBlock {
 public:
  virtual ~CountBlock() = default;
  int32_t UseCount() const { return mUses.load(std::memory_order_acquire); }
  int32_t WeakCount() const { return mWeaks.load(std::memory_order_acquire); }

  void AddUse() { mUses.fetch_add(1, std::memory_order_relaxed); }
  // Raises the use count only while it is still above zero.
  bool TryAddUse() {
    int32_t n = mUses.load(std::memory_order_relaxed);
    while (n > 0) {
      if (mUses.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel)) return true;
    }
    return false;
  }
  void ReleaseUse() {
    if (mUses.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      DestroyObject();
      ReleaseWeak();
    }
  }
  void AddWeak() { mWeaks.fetch_add(1, std::memory_order_relaxed); }
  // A count of one is the caller's own reference, which nobody else can copy
  // any more (no strong pointer is left, or this is the last weak one), so
  // the block goes without the locked decrement.
  void ReleaseWeak() {
    if (mWeaks.load(std::memory_order_acquire) == 1 || mWeaks.fetch_sub(1, std::memory_order_acq_rel) == 1)
      delete this;
  }

  // Test hook: the next count-block allocation fails with std::bad_alloc,
  // as exhausted memory would.
  static inline bool sFailNextAllocation = false;
  static void* operator new(size_t size) {
    if (sFailNextAllocation) {
      sFailNextAllocation = false;
      throw std::bad_alloc();
    }
    return ::operator new(size);
  }
  static void operator delete(void* block) { ::operator delete(block); }

 protected:
  virtual void DestroyObject() noexcept = 0;

 private:
  std::atomic<int32_t> mUses{1};
  std::atomic<int32_t> mWeaks{1};
};

// Runs the object's (virtual) destructor and frees it.
template <class T> void DeletePtr(T* object) { delete object; }

template <class T> class CountBlockFor final : public CountBlock {
 public:
  explicit CountBlockFor(T* object) : mObject(object) {}

 protected:
  void DestroyObject() noexcept override { DeletePtr<T>(mObject); }

 private:
  T* mObject;
};

// The memory of an object and its count block made together (NewPtr): a
// class may keep its own, with static AllocateBlock(size) and
// FreeBlock(memory, size) (the API node, which start-up makes, clones and
// frees by the thousand); others take the plain allocation.
template <class T> void* AllocateBlockMemory(size_t size) {
  if constexpr (requires { T::AllocateBlock(size); }) {
    return T::AllocateBlock(size);
  } else {
    return ::operator new(size);
  }
}

// The object and its count block in one allocation (NewPtr): the object is
// destroyed when the last strong pointer goes, its storage freed with the
// block when the last weak one goes.
template <class T> class CountBlockWith final : public CountBlock {
 public:
  template <class... Args> explicit CountBlockWith(Args&&... args) {
    ::new (static_cast<void*>(mStorage)) T(std::forward<Args>(args)...);
  }
  T* Object() { return std::launder(reinterpret_cast<T*>(mStorage)); }
  static void operator delete(void* block, size_t size) {
    if constexpr (requires { T::FreeBlock(block, size); }) {
      T::FreeBlock(block, size);
    } else {
      ::operator delete(block);
    }
  }

 protected:
  void DestroyObject() noexcept override { Object()->~T(); }

 private:
  alignas(T) unsigned char mStorage[sizeof(T)];
};

// Fatal stop of a checked dereference of an empty pointer: "Unexpected null
// pointer of type: " + the class node's dotted name, or "... of unknown type."
// when the node is missing or expired.
[[noreturn]] void NullPointerStop(const WeakPtr<Root::APINode>* classNode);

template <class T> [[noreturn]] void NullPointerOf() {
  if constexpr (requires { T::sType; }) {
    NullPointerStop(&T::sType);
  } else {
    NullPointerStop(nullptr);
  }
}

template <class T> class StrongPtr {
 public:
  using element_type = T;

  StrongPtr() = default;
  StrongPtr(std::nullptr_t) {}
  StrongPtr(const StrongPtr& other) : mObject(other.mObject), mBlock(other.mBlock) { Acquire(); }
  StrongPtr(StrongPtr&& other) noexcept : mObject(other.mObject), mBlock(other.mBlock) {
    other.mObject = nullptr;
    other.mBlock = nullptr;
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  StrongPtr(const StrongPtr<U>& other) : mObject(other.mObject), mBlock(other.mBlock) {
    Acquire();
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  StrongPtr(StrongPtr<U>&& other) noexcept : mObject(other.mObject), mBlock(other.mBlock) {
    other.mObject = nullptr;
    other.mBlock = nullptr;
  }
  // Strong from weak: the object while it is alive, else empty.
  template <class U>
    requires std::is_convertible_v<U*, T*>
  explicit StrongPtr(const WeakPtr<U>& weak) {
    if (weak.mBlock && weak.mBlock->TryAddUse()) {
      mObject = weak.mObject;
      mBlock = weak.mBlock;
    }
  }
  ~StrongPtr() { Release(); }

  StrongPtr& operator=(const StrongPtr& other) { return Assign(other.mObject, other.mBlock); }
  // From a pointer of a related class (base or derived): the same block, the
  // object pointer converted statically.
  template <class U>
    requires(!std::is_same_v<U, T> && requires(U* u) { static_cast<T*>(u); })
  StrongPtr& operator=(const StrongPtr<U>& other) {
    return Assign(static_cast<T*>(other.mObject), other.mBlock);
  }
  StrongPtr& operator=(StrongPtr&& other) noexcept {
    if (this != &other) {
      StrongPtr old(std::move(*this));
      mObject = other.mObject;
      mBlock = other.mBlock;
      other.mObject = nullptr;
      other.mBlock = nullptr;
    }
    return *this;
  }
  template <class U>
    requires(!std::is_same_v<U, T> && requires(U* u) { static_cast<T*>(u); })
  StrongPtr& operator=(StrongPtr<U>&& other) noexcept {
    StrongPtr old(std::move(*this));
    mObject = static_cast<T*>(other.mObject);
    mBlock = other.mBlock;
    other.mObject = nullptr;
    other.mBlock = nullptr;
    return *this;
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  StrongPtr& operator=(const WeakPtr<U>& weak) {
    *this = StrongPtr(weak);
    return *this;
  }
  StrongPtr& operator=(std::nullptr_t) {
    reset();
    return *this;
  }

  T* operator->() const {
    if (!mObject) NullPointerOf<T>();
    return mObject;
  }
  T& operator*() const { return *operator->(); }
  // The raw pointer, unchecked.
  T* Ptr() const { return mObject; }
  T* get() const { return mObject; }
  explicit operator bool() const { return mObject != nullptr; }
  void reset() { StrongPtr old(std::move(*this)); }
  int32_t use_count() const { return mBlock ? mBlock->UseCount() : 0; }
  CountBlock* Block() const { return mBlock; }

  // Adopts a freshly made object and its block (used by NewPtr and StaticCast).
  static StrongPtr Adopt(T* object, CountBlock* block) {
    StrongPtr p;
    p.mObject = object;
    p.mBlock = block;
    return p;
  }
  // Empties a pointer made by Adopt without a count of its own (a reference
  // lent for a while, whose object someone else keeps alive): the count is
  // left as it is. Copies of a lent pointer are counted as any other.
  void Disown() {
    mObject = nullptr;
    mBlock = nullptr;
  }

 private:
  template <class U> friend class StrongPtr;
  template <class U> friend class WeakPtr;
  template <class V, class U> friend StrongPtr<V> StaticCast(StrongPtr<U> source);

  void Acquire() {
    if (mBlock) mBlock->AddUse();
  }
  // Empty before the release: an object that the last reference destroys may
  // read this very pointer from its destructor (a process-wide holder at
  // exit), and must find it empty rather than take a new reference to
  // itself and be destroyed again.
  void Release() {
    CountBlock* block = mBlock;
    mObject = nullptr;
    mBlock = nullptr;
    if (block) block->ReleaseUse();
  }
  StrongPtr& Assign(T* object, CountBlock* block) {
    if (block) block->AddUse();  // the new reference first, then the old one goes
    CountBlock* oldBlock = mBlock;
    mObject = object;
    mBlock = block;
    if (oldBlock) oldBlock->ReleaseUse();
    return *this;
  }

  T* mObject = nullptr;
  CountBlock* mBlock = nullptr;
};

template <class T> class WeakPtr {
 public:
  using element_type = T;

  WeakPtr() = default;
  WeakPtr(std::nullptr_t) {}
  // A copy observes the source's object while it lives; the copy of an
  // expired pointer is empty, and keeps no dead count block.
  WeakPtr(const WeakPtr& other) { Observe(other.mObject, other.mBlock); }
  WeakPtr(WeakPtr&& other) noexcept : mObject(other.mObject), mBlock(other.mBlock) {
    other.mObject = nullptr;
    other.mBlock = nullptr;
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  WeakPtr(const WeakPtr<U>& other) {
    Observe(other.mObject, other.mBlock);
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  WeakPtr(const StrongPtr<U>& strong) : mObject(strong.mObject), mBlock(strong.mBlock) {
    Acquire();
  }
  ~WeakPtr() { Release(); }

  WeakPtr& operator=(const WeakPtr& other) { return Assign(other.mObject, other.mBlock); }
  // From a pointer of a related class (base or derived), as the strong
  // assignment: the same block, the object pointer converted statically.
  template <class U>
    requires(!std::is_same_v<U, T> && requires(U* u) { static_cast<T*>(u); })
  WeakPtr& operator=(const WeakPtr<U>& other) {
    return Assign(static_cast<T*>(other.mObject), other.mBlock);
  }
  template <class U>
    requires requires(U* u) { static_cast<T*>(u); }
  WeakPtr& operator=(const StrongPtr<U>& strong) {
    return Assign(static_cast<T*>(strong.mObject), strong.mBlock);
  }
  WeakPtr& operator=(WeakPtr&& other) noexcept {
    if (this != &other) {
      CountBlock* oldBlock = mBlock;
      mObject = other.mObject;
      mBlock = other.mBlock;
      other.mObject = nullptr;
      other.mBlock = nullptr;
      if (oldBlock) oldBlock->ReleaseWeak();
    }
    return *this;
  }
  WeakPtr& operator=(std::nullptr_t) {
    reset();
    return *this;
  }

  void reset() { Release(); }
  bool expired() const { return !mBlock || mBlock->UseCount() == 0; }
  StrongPtr<T> lock() const { return StrongPtr<T>(*this); }
  // True when the object observed (none once expired) is not `object`.
  bool DiffersFrom(const T* object) const { return lock().Ptr() != object; }

  // Checked dereference: locks, drops the temporary reference, returns the raw pointer.
  T* operator->() const {
    StrongPtr<T> locked = lock();
    if (!locked) NullPointerOf<T>();
    return locked.Ptr();
  }
  T& operator*() const { return *operator->(); }
  // The raw pointer, unchecked and possibly dangling once expired.
  T* RawPtr() const { return mObject; }
  CountBlock* Block() const { return mBlock; }

 private:
  template <class U> friend class StrongPtr;
  template <class U> friend class WeakPtr;

  void Acquire() {
    if (mBlock) mBlock->AddWeak();
  }
  void Observe(T* object, CountBlock* block) {
    if (!block || block->UseCount() == 0) return;
    block->AddWeak();
    mObject = object;
    mBlock = block;
  }
  void Release() {
    if (mBlock) mBlock->ReleaseWeak();
    mObject = nullptr;
    mBlock = nullptr;
  }
  WeakPtr& Assign(T* object, CountBlock* block) {
    if (block) block->AddWeak();
    CountBlock* oldBlock = mBlock;
    mObject = object;
    mBlock = block;
    if (oldBlock) oldBlock->ReleaseWeak();
    return *this;
  }

  T* mObject = nullptr;
  CountBlock* mBlock = nullptr;
};

// Same count block, raw pointer converted with a static cast. The source is
// taken by value: a temporary hands its reference over, a named pointer is
// copied (one more strong reference). An empty source gives an empty result.
template <class T, class U> StrongPtr<T> StaticCast(StrongPtr<U> source) {
  StrongPtr<T> result = StrongPtr<T>::Adopt(static_cast<T*>(source.mObject), source.mBlock);
  source.mObject = nullptr;
  source.mBlock = nullptr;
  return result;
}
// The source as a strong pointer of T when its object is a T, else empty.
template <class T, class U> StrongPtr<T> DynamicCast(StrongPtr<U> source) {
  return dynamic_cast<T*>(source.Ptr()) ? StaticCast<T>(std::move(source)) : StrongPtr<T>();
}
// The object a weak pointer observes, as a strong pointer of T; empty once
// it has expired.
template <class T, class U> StrongPtr<T> StaticCast(const WeakPtr<U>& source) { return StaticCast<T>(source.lock()); }

// Takes ownership of a newly made object: its count block (strong 1, weak 1,
// the deleter DeletePtr<T>), then, for API objects, its weak self pointer on
// that block (weak 2). When the block cannot be allocated the object is
// destroyed before the failure goes on, so it never leaks.
template <class T> StrongPtr<T> TakeOwnership(T* object) {
  CountBlock* block = nullptr;
  try {
    block = new CountBlockFor<T>(object);
  } catch (...) {
    DeletePtr<T>(object);
    throw;
  }
  StrongPtr<T> result = StrongPtr<T>::Adopt(object, block);
  if constexpr (requires { object->mWeakThis = result; }) object->mWeakThis = result;
  return result;
}

// Makes an object and takes ownership of it: one allocation for the object
// and its block, as every object of a tree read from storage is made this
// way. A class whose destructor only DeletePtr may call, an over-aligned
// class, and every class while the test hook of a failing block is armed,
// get the object and then its block.
template <class T, class... Args> StrongPtr<T> NewPtr(Args&&... args) {
  using Block = CountBlockWith<T>;
  if constexpr (std::is_destructible_v<T> && alignof(Block) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
    if (!CountBlock::sFailNextAllocation) {
      // Placed in memory that the block's own operator delete gives back.
      void* memory = AllocateBlockMemory<T>(sizeof(Block));
      Block* block = nullptr;
      try {
        block = ::new (memory) Block(std::forward<Args>(args)...);
      } catch (...) {
        Block::operator delete(memory, sizeof(Block));
        throw;
      }
      T* object = block->Object();
      StrongPtr<T> result = StrongPtr<T>::Adopt(object, block);
      if constexpr (requires { object->mWeakThis = result; }) object->mWeakThis = result;
      return result;
    }
  }
  return TakeOwnership(new T(std::forward<Args>(args)...));
}

// Equality compares raw pointers; weak operands are locked first, so an
// expired weak pointer equals an empty one.
template <class T, class U> bool operator==(const StrongPtr<T>& a, const StrongPtr<U>& b) { return a.Ptr() == b.Ptr(); }
template <class T, class U> bool operator==(const StrongPtr<T>& a, const WeakPtr<U>& b) {
  return a.Ptr() == b.lock().Ptr();
}
template <class T, class U> bool operator==(const WeakPtr<T>& a, const StrongPtr<U>& b) {
  return a.lock().Ptr() == b.Ptr();
}
template <class T, class U> bool operator==(const WeakPtr<T>& a, const WeakPtr<U>& b) {
  return a.lock().Ptr() == b.lock().Ptr();
}
template <class T> bool operator==(const StrongPtr<T>& a, std::nullptr_t) { return !a; }
template <class T> bool operator==(const WeakPtr<T>& a, std::nullptr_t) { return a.expired(); }

}  // namespace TAV

template <class T> struct std::hash<TAV::StrongPtr<T>> {
  size_t operator()(const TAV::StrongPtr<T>& p) const { return std::hash<T*>()(p.Ptr()); }
};
