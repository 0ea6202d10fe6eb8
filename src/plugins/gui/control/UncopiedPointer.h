#pragma once
// Holders whose copies never take what they hold.
#include <memory>
#include <utility>

namespace GUI {

// A value that belongs to the running object holding it (a flag raised
// while it runs, a walk in progress, a resource kept alive for its widget):
// a copy of the holder starts with a default value, and assigning one
// holder to another leaves the target with its own.
template <class T> class Uncopied {
 public:
  Uncopied() = default;
  Uncopied(const Uncopied&) {}
  Uncopied& operator=(const Uncopied&) { return *this; }
  Uncopied& operator=(T value) {
    mValue = std::move(value);
    return *this;
  }

  T& get() { return mValue; }
  const T& get() const { return mValue; }
  operator const T&() const { return mValue; }

 private:
  T mValue{};
};

// Raises a flag of the running object for the scope's duration.
class RaisedFlag {
 public:
  explicit RaisedFlag(Uncopied<bool>& flag) : mFlag(flag) { mFlag = true; }
  ~RaisedFlag() { mFlag = false; }
  RaisedFlag(const RaisedFlag&) = delete;
  RaisedFlag& operator=(const RaisedFlag&) = delete;

 private:
  Uncopied<bool>& mFlag;
};

// A pointer to an object that belongs to the one holder that took it (a
// control's widget, a render context's painter of the paint cycle), so it is
// never shared by copying: a copy of the holder (a clone, a structure copy,
// a construction from a source object) starts without it, and assigning one
// holder to another leaves the target with what it had. Either copy can then
// go without touching the other's object. Compared by object.
template <class T> class UncopiedPointer {
 public:
  T* get() const { return mObject; }
  T* operator->() const { return mObject; }
  explicit operator bool() const { return mObject.get() != nullptr; }
  void reset(T* object = nullptr) { mObject = object; }
  // The object, which this pointer no longer names.
  T* release() {
    T* object = mObject;
    mObject = nullptr;
    return object;
  }
  bool operator==(const UncopiedPointer& other) const { return mObject.get() == other.mObject.get(); }

 private:
  Uncopied<T*> mObject;
};

// The same for an object the holder owns (a render window's GL context): a
// copy starts without it, so only the holder that took it deletes it, once.
template <class T> class UncopiedOwner {
 public:
  UncopiedOwner() = default;
  UncopiedOwner(const UncopiedOwner&) {}
  UncopiedOwner& operator=(const UncopiedOwner&) { return *this; }

  T* get() const { return mObject.get(); }
  T* operator->() const { return mObject.get(); }
  explicit operator bool() const { return mObject != nullptr; }
  // Takes the object; what it held before is deleted.
  void reset(std::unique_ptr<T> object = nullptr) { mObject = std::move(object); }
  bool operator==(const UncopiedOwner& other) const { return mObject == other.mObject; }

 private:
  std::unique_ptr<T> mObject;
};

}  // namespace GUI
