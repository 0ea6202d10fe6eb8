#pragma once
// One GL context for the whole process, made current on one drawable at a
// time. A drawable belongs to a window of the window system (a widget's
// handle): on the x11 backend an X child window of the top-level X window,
// with the context's visual, kept over the window's client rectangle (its
// input reaches the window through the backend's injection, as the
// top-level's does); otherwise an off-screen buffer of the window's client
// size (EGL on Mesa's surfaceless platform), made anew when that size
// changes. Both have a readable default frame buffer with 8-bit red, green
// and blue, no alpha, and a depth buffer.
//
// The context asks for GL 3.2 with the compatibility profile (client-side
// vertex arrays), with the debug flag on request; once made, unpack and pack
// alignment are 1 (tightly packed rows). GL calls go through the entry-point
// table (EntryPoints.h), which the context's loader fills once per process.
#include <cstdint>
#include <string>

#include "platform/ui/Types.h"

namespace platform::gl {

enum class Drawable : std::uintptr_t {};
inline constexpr Drawable kNoDrawable{};

// The drawable of a window of the window system; none for no such window.
Drawable MakeDrawable(ui::WindowHandle window);
// Makes the one context on the first drawable when none exists and makes it
// current there. Answers 0 on success, else the loader's error code (the
// context then stays unusable and is deleted); a later call while the
// context exists only makes it current on the drawable.
int CreateContext(Drawable drawable, bool debug);
bool HasContext();
// Makes the context current on the drawable (none: on no drawable). The
// drawable first follows its window: position, size, shown or hidden.
bool MakeCurrent(Drawable drawable);
Drawable CurrentDrawable();
// Shows what was drawn (the back buffer of an X child window).
void Swap(Drawable drawable);
// Brings the drawable over its window's client rectangle now.
void FollowWindow(Drawable drawable);
// The drawable goes away (not current any more if it was).
void ReleaseDrawable(Drawable drawable);
// Releases the context: every entry point is a stand-in again. Drawables
// that remain are released with it.
void DeleteContext();

// What the context reports, read when it was made.
struct ContextInfo {
  std::string vendor, renderer, version, shadingLanguage;
  int flags = 0;
};
const ContextInfo& Info();
// How many times the loader ran in this process (it runs once).
int LoaderStarts();
// How a VR runtime reaches the context on a drawable, laid out as its Xlib
// binding: `type` is that binding's structure type on an X child drawable
// (the display, the visual id and frame-buffer configuration of the
// context, the X window and the GLX context), 0 where the window system
// offers no binding (off-screen, or no such drawable).
struct GraphicsBinding {
  std::int32_t type = 0;
  const void* next = nullptr;
  void* display = nullptr;
  std::uint32_t visualId = 0;
  void* frameBufferConfig = nullptr;
  std::uint64_t drawable = 0;
  void* glContext = nullptr;
};
GraphicsBinding GraphicsBindingOf(Drawable drawable);
// The X window of an X child drawable (0 off-screen), for tests.
std::uint64_t XWindowOf(Drawable drawable);

}  // namespace platform::gl
