#pragma once
// A pointer to an object that belongs to the one holder that took it (a
// control's widget, a render context's painter of the paint cycle), so it is
// never shared by copying: a copy of the holder (a clone, a structure copy,
// a construction from a source object) starts without it, and assigning one
// holder to another leaves the target with what it had. Either copy can then
// go without touching the other's object. Compared by object.
namespace GUI {

template <class T> class UncopiedPointer {
 public:
  UncopiedPointer() = default;
  UncopiedPointer(const UncopiedPointer&) {}
  UncopiedPointer& operator=(const UncopiedPointer&) { return *this; }

  T* get() const { return mObject; }
  T* operator->() const { return mObject; }
  explicit operator bool() const { return mObject != nullptr; }
  void reset(T* object = nullptr) { mObject = object; }
  // The object, which this pointer no longer names.
  T* release() {
    T* object = mObject;
    mObject = nullptr;
    return object;
  }
  bool operator==(const UncopiedPointer& other) const { return mObject == other.mObject; }

 private:
  T* mObject = nullptr;
};

}  // namespace GUI
