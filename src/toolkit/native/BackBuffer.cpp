/*
 * Keeps an off-screen bitmap as large as the owning widget, selected into a memory context of its
 * own. attach makes the buffer a listener of the widget, so a resize reaches rebuild, which
 * releases the old objects before making new ones; detach undoes both. Failures are reported and
 * the work goes on.
 */
#include "toolkit/BackBuffer.h"

#include "toolkit/Application.h"
#include "toolkit/Widget.h"

namespace gdi = platform::gdi;
namespace ui = platform::ui;

void gui_back_buffer::attach() {
  mOwner->add_listener(this, reinterpret_cast<std::intptr_t>(mOwner), false, false);
  mOwner->native().back_buffer = this;
}

void gui_back_buffer::detach() {
  mOwner->remove_listener(this, reinterpret_cast<std::intptr_t>(mOwner));
  // Leaves the entry alone if another buffer has taken it over.
  if (mOwner->native().back_buffer == this) mOwner->native().back_buffer = nullptr;
  release("Could not delete bitmap.");
}

void gui_back_buffer::on_resize(gui_size_event& event, std::intptr_t) {
  rebuild(event.size);
  mOwner->refresh(0, nullptr);
}

void gui_back_buffer::release(const char* bitmap_failure) {
  // GDI does not delete a bitmap still selected into a context, so the old one goes back first.
  if (mReplaced != gdi::kNoObject && gdi::SelectObject(mDc, mReplaced) == gdi::kSelectFailed) {
    gui_application::report_error("Could not select old bitmap.");
  }
  if (mBitmap != gdi::kNoObject && !gdi::DeleteObject(mBitmap)) gui_application::report_error(bitmap_failure);
  if (mDc && !gdi::DeleteDC(mDc)) gui_application::report_error("Could not delete back buffer.");
  mReplaced = gdi::kNoObject;
  mBitmap = gdi::kNoObject;
  mDc = nullptr;
}

void gui_back_buffer::rebuild(gui_size size) {
  // A resize is told twice (the window's size message, then the widget's
  // own notice): the second finds the buffer made already.
  if (mReplaced != gdi::kNoObject && size == mSize) return;
  release("Could not delete old bitmap.");
  // An empty widget is left without a buffer.
  if (size.x <= 0 || size.y <= 0) return;
  gdi::DeviceContext* screen = gdi::GetDC(ui::kNoWindow);
  mDc = gdi::CreateCompatibleDC(screen);
  mBitmap = gdi::CreateCompatibleBitmap(screen, size.x, size.y);
  gdi::ReleaseDC(ui::kNoWindow, screen);
  const gdi::ObjectHandle replaced = gdi::SelectObject(mDc, mBitmap);
  if (replaced == gdi::kSelectFailed) {
    gui_application::report_error("Could not select bitmap.");
  } else {
    // Set only on success, so a failed selection is retried even at the same size.
    mReplaced = replaced;
    mSize = size;
  }
}
