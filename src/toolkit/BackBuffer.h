#pragma once
// The memory context and bitmap of a widget's size that canvases and
// buffered sizers paint into before one copy reaches the window.
#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "toolkit/Object.h"

class gui_widget;

// Listens to its widget's resizes: every change of size releases the buffer
// and makes one of the new size; every notice refreshes the widget. A size of 0 in either
// component keeps no buffer (the layer makes no bitmap of it) and says
// nothing.
class gui_back_buffer : public gui_event_handler {
 public:
  explicit gui_back_buffer(gui_widget* owner) : mOwner(owner) {}
  gui_back_buffer(const gui_back_buffer&) = delete;
  gui_back_buffer& operator=(const gui_back_buffer&) = delete;

  // Starts listening to the owner's resizes and makes itself the buffer its
  // paints draw into.
  void attach();
  // Stops both and releases the buffer, as the owner's destructor does.
  void detach();

  void on_resize(gui_size_event& event, std::intptr_t key) override;
  // Puts back the bitmap the context came with, deletes the buffer's bitmap
  // (a failure reported with `bitmap_failure`) and the context. Every
  // failure is reported and the next step still runs.
  void release(const char* bitmap_failure);
  void rebuild(gui_size size);

  // None until a size was given.
  platform::gdi::DeviceContext* get_dc() const { return mDc; }
  platform::gdi::ObjectHandle get_bitmap() const { return mBitmap; }

 private:
  gui_widget* mOwner;
  platform::gdi::DeviceContext* mDc = nullptr;
  platform::gdi::ObjectHandle mBitmap{};
  platform::gdi::ObjectHandle mReplaced{};
  gui_size mSize;
};
