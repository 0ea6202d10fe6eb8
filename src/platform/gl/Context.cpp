// The one GL context and its drawables: GLX on X child windows when the x11
// backend runs (entry points through GLEW's start and GLX's lookup), EGL
// pbuffers on Mesa's surfaceless platform otherwise (glewInit fails without
// GLX, so the entry points come from EGL's lookup).
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/gl/Context.h"
#include "platform/gl/EntryPoints.h"
#include "platform/gl/Loader.h"
#include "platform/sys/LeakChecks.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Windows.h"
#include "platform/ui/x11/X11Backend.h"

// After the layer's headers, whose names Xlib's macros (None, Status, ...)
// would break; GLEW before any other GL header.
#include <GL/glew.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glx.h>

namespace platform::gl {

namespace {

enum class Kind { Unset, XChild, Pbuffer };

struct DrawableState {
  ui::WindowHandle window = ui::kNoWindow;
  Kind kind = Kind::Unset;
  ::Window child = 0;                   // X: made once the top-level has its X window
  ::Window parent = 0;                  // X: the top-level X window it was made in
  ui::Rect placed{};                    // X: where the child stands in the top-level
  bool mapped = false;                  // X: shown
  EGLSurface surface = EGL_NO_SURFACE;  // off-screen
  ui::Size size{};                      // off-screen: the pbuffer's size
};

using GlxCreateContextAttribs = GLXContext (*)(Display*, GLXFBConfig, GLXContext, Bool, const int*);

struct ContextState {
  Kind kind = Kind::Unset;
  // X
  Display* display = nullptr;
  GLXFBConfig config = nullptr;
  XVisualInfo* visual = nullptr;
  Colormap colormap = 0;
  GLXContext glx = nullptr;
  // Off-screen
  EGLDisplay egl = EGL_NO_DISPLAY;
  EGLConfig eglConfig = nullptr;
  EGLContext eglContext = EGL_NO_CONTEXT;

  std::unordered_map<std::uintptr_t, DrawableState> drawables;
  std::uintptr_t nextDrawable = 1;
  Drawable current = kNoDrawable;
  ContextInfo info;
  bool made = false;
};

ContextState& State() {
  static ContextState sState;
  return sState;
}

int gLoaderStarts = 0;
int gLoaderResult = 0;

DrawableState* Find(Drawable drawable) {
  auto found = State().drawables.find(static_cast<std::uintptr_t>(drawable));
  return found == State().drawables.end() ? nullptr : &found->second;
}

ui::WindowHandle TopLevelOf(ui::WindowHandle window) {
  for (ui::WindowHandle parent = ui::GetParent(window); parent != ui::kNoWindow; parent = ui::GetParent(window))
    window = parent;
  return window;
}

// X: the frame-buffer configuration of 8-bit red, green and blue with no
// alpha, a depth buffer and two buffers, whose visual has the screen's
// depth (the top-level windows' 24 bits). Chosen once per connection.
bool ChooseXConfig(Display* display) {
  ContextState& s = State();
  if (s.display == display && s.visual) return true;
  // A connection of a restarted window system: the context, if any, stays
  // with the connection it was made on.
  if (s.made) return false;
  if (s.visual) XFree(s.visual);
  s.visual = nullptr;
  // clang-format off
  static const int kAttributes[] = {
      GLX_X_RENDERABLE, True,
      GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT,
      GLX_RENDER_TYPE, GLX_RGBA_BIT,
      GLX_RED_SIZE, 8,
      GLX_GREEN_SIZE, 8,
      GLX_BLUE_SIZE, 8,
      GLX_DEPTH_SIZE, 16,
      GLX_DOUBLEBUFFER, True,
      None};
  // clang-format on
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), kAttributes, &count);
  for (int i = 0; i < count && !s.visual; ++i) {
    int alpha = 0;
    glXGetFBConfigAttrib(display, configs[i], GLX_ALPHA_SIZE, &alpha);
    XVisualInfo* visual = glXGetVisualFromFBConfig(display, configs[i]);
    if (visual && visual->depth == 24 && alpha == 0) {
      s.config = configs[i];
      s.visual = visual;
    } else if (visual) {
      XFree(visual);
    }
  }
  if (configs) XFree(configs);
  if (!s.visual) return false;
  s.display = display;
  s.colormap = XCreateColormap(display, RootWindow(display, s.visual->screen), s.visual->visual, AllocNone);
  return true;
}

// Off-screen: the surfaceless platform's display and its pbuffer
// configuration, opened once.
bool OpenOffscreen() {
  ContextState& s = State();
  if (s.egl != EGL_NO_DISPLAY) return true;
  auto platformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!platformDisplay) return false;
  EGLDisplay display = platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) return false;
  // clang-format off
  static const EGLint kAttributes[] = {
      EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
      EGL_RED_SIZE, 8,
      EGL_GREEN_SIZE, 8,
      EGL_BLUE_SIZE, 8,
      EGL_ALPHA_SIZE, 0,
      EGL_DEPTH_SIZE, 16,
      EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
      EGL_NONE};
  // clang-format on
  EGLint count = 0;
  if (!eglChooseConfig(display, kAttributes, &s.eglConfig, 1, &count) || count < 1) {
    eglTerminate(display);
    return false;
  }
  s.egl = display;
  return true;
}

ui::Size ClientSize(ui::WindowHandle window) {
  const ui::Rect client = ui::GetClientRect(window);
  return {std::max(1, client.Width()), std::max(1, client.Height())};
}

// Brings an X child over its window's client rectangle, making it once the
// top-level window has its X window.
void FollowX(DrawableState& d) {
  ContextState& s = State();
  const ui::WindowHandle top = TopLevelOf(d.window);
  const auto topX = static_cast<::Window>(ui::X11WindowOf(top));
  if (!s.visual) return;
  if (topX != d.parent) {
    // The top-level's X window went (the child went with it) or is another.
    if (d.child && topX) XDestroyWindow(s.display, d.child);
    d.child = 0;
    d.parent = topX;
    d.mapped = false;
  }
  if (!topX) return;
  const ui::Point origin = ui::ClientToScreen(d.window, {0, 0});
  const ui::Point picture = ui::PictureRect(top).Origin();
  const ui::Size size = ClientSize(d.window);
  const ui::Rect place{origin.x - picture.x, origin.y - picture.y, origin.x - picture.x + size.width,
                       origin.y - picture.y + size.height};
  if (!d.child) {
    XSetWindowAttributes attributes{};
    attributes.colormap = s.colormap;
    attributes.border_pixel = 0;
    // No event of its own: pointer input goes on to the top-level window,
    // whose events the backend injects.
    attributes.event_mask = 0;
    d.child = XCreateWindow(s.display, topX, place.left, place.top, static_cast<unsigned>(size.width),
                            static_cast<unsigned>(size.height), 0, s.visual->depth, InputOutput, s.visual->visual,
                            CWColormap | CWBorderPixel | CWEventMask, &attributes);
    d.placed = place;
  } else if (place != d.placed) {
    XMoveResizeWindow(s.display, d.child, place.left, place.top, static_cast<unsigned>(size.width),
                      static_cast<unsigned>(size.height));
    d.placed = place;
  }
  const bool shown = ui::IsWindowVisible(d.window);
  if (shown != d.mapped) {
    if (shown)
      XMapWindow(s.display, d.child);
    else
      XUnmapWindow(s.display, d.child);
    d.mapped = shown;
  }
}

// Makes the pbuffer anew when the window's client size changed.
void FollowOffscreen(DrawableState& d) {
  ContextState& s = State();
  const ui::Size size = ClientSize(d.window);
  if (d.surface != EGL_NO_SURFACE && size == d.size) return;
  if (d.surface != EGL_NO_SURFACE) {
    if (s.current != kNoDrawable && Find(s.current) == &d)
      eglMakeCurrent(s.egl, EGL_NO_SURFACE, EGL_NO_SURFACE, s.eglContext);
    eglDestroySurface(s.egl, d.surface);
  }
  // clang-format off
  const EGLint attributes[] = {
      EGL_WIDTH, size.width,
      EGL_HEIGHT, size.height,
      EGL_NONE};
  // clang-format on
  d.surface = eglCreatePbufferSurface(s.egl, s.eglConfig, attributes);
  d.size = size;
}

void Follow(DrawableState& d) {
  if (d.kind == Kind::XChild)
    FollowX(d);
  else
    FollowOffscreen(d);
}

bool Bind(DrawableState* d) {
  ContextState& s = State();
  if (s.kind == Kind::XChild) return glXMakeCurrent(s.display, d && d->child ? d->child : None, d ? s.glx : nullptr);
  if (s.kind == Kind::Pbuffer) {
    const EGLSurface surface = d ? d->surface : EGL_NO_SURFACE;
    return eglMakeCurrent(s.egl, surface, surface, d ? s.eglContext : EGL_NO_CONTEXT);
  }
  return false;
}

void* GlxLookup(const char* name) {
  return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}
void* EglLookup(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

// The loader's start, once per process: GLEW on X; off-screen, EGL's lookup
// must find GL's own entry points. 0 on success, else GLEW's error code (or
// GLEW's "no GL version" when EGL finds no GL).
int StartLoader(Kind kind) {
  if (gLoaderStarts > 0) return gLoaderResult;
  ++gLoaderStarts;
  if (kind == Kind::XChild) {
    glewExperimental = GL_TRUE;
    gLoaderResult = static_cast<int>(glewInit());
  } else {
    gLoaderResult = EglLookup("glGetString") ? 0 : static_cast<int>(GLEW_ERROR_NO_GL_VERSION);
  }
  return gLoaderResult;
}

// Mesa's driver modules stay mapped for the rest of the process: the GL
// dispatch unloads them when the display or the context goes, and the leak
// check could then no longer tell that the blocks the driver kept are its
// own (a frame in an unloaded module has no name to match).
void PinDriverModules() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        static const char* const kModules[] = {"_dri.so", "libGLX_mesa.so", "libEGL_mesa.so", "libglapi.so", "libLLVM"};
        const char* name = info->dlpi_name;
        for (const char* module : kModules)
          if (name && std::strstr(name, module)) dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

std::string Text(Enum name) {
  const std::uint8_t* text = gGL.GetString(name);
  return text ? reinterpret_cast<const char*>(text) : "";
}

void DestroyDrawable(DrawableState& d) {
  ContextState& s = State();
  if (d.child) XDestroyWindow(s.display, d.child);
  if (d.surface != EGL_NO_SURFACE) eglDestroySurface(s.egl, d.surface);
  d.child = 0;
  d.surface = EGL_NO_SURFACE;
}

}  // namespace

Drawable MakeDrawable(ui::WindowHandle window) {
  sys::UseLeakSuppressions();  // Mesa's, the dispatch's and the X libraries' own blocks
  if (!ui::IsWindow(window)) return kNoDrawable;
  ContextState& s = State();
  DrawableState d;
  d.window = window;
  auto* display = static_cast<Display*>(ui::X11Connection());
  if (display) {
    if (!ChooseXConfig(display)) return kNoDrawable;
    d.kind = Kind::XChild;
  } else {
    if (!OpenOffscreen()) return kNoDrawable;
    d.kind = Kind::Pbuffer;
  }
  // One context, one kind of drawable.
  if (s.kind != Kind::Unset && s.kind != d.kind) return kNoDrawable;
  Follow(d);
  const auto id = s.nextDrawable++;
  s.drawables.emplace(id, d);
  return Drawable{id};
}

int CreateContext(Drawable drawable, bool debug) {
  ContextState& s = State();
  DrawableState* d = Find(drawable);
  if (!d) return static_cast<int>(GLEW_ERROR_NO_GL_VERSION);
  if (s.made) {
    MakeCurrent(drawable);
    return 0;
  }
  const int flags = debug ? 1 : 0;  // the debug bit, GLX's and EGL's alike
  if (d->kind == Kind::XChild) {
    auto create = reinterpret_cast<GlxCreateContextAttribs>(GlxLookup("glXCreateContextAttribsARB"));
    // clang-format off
    const int attributes[] = {
        GLX_CONTEXT_MAJOR_VERSION_ARB, 3,
        GLX_CONTEXT_MINOR_VERSION_ARB, 2,
        GLX_CONTEXT_FLAGS_ARB, debug ? GLX_CONTEXT_DEBUG_BIT_ARB : 0,
        GLX_CONTEXT_PROFILE_MASK_ARB, GLX_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB,
        None};
    // clang-format on
    s.glx = create ? create(s.display, s.config, nullptr, True, attributes) : nullptr;
    if (!s.glx) return static_cast<int>(GLEW_ERROR_NO_GL_VERSION);
  } else {
    eglBindAPI(EGL_OPENGL_API);
    // clang-format off
    const EGLint attributes[] = {
        EGL_CONTEXT_MAJOR_VERSION, 3,
        EGL_CONTEXT_MINOR_VERSION, 2,
        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
        EGL_CONTEXT_OPENGL_DEBUG, flags,
        EGL_NONE};
    // clang-format on
    s.eglContext = eglCreateContext(s.egl, s.eglConfig, EGL_NO_CONTEXT, attributes);
    if (s.eglContext == EGL_NO_CONTEXT) return static_cast<int>(GLEW_ERROR_NO_GL_VERSION);
  }
  s.kind = d->kind;
  Follow(*d);
  Bind(d);
  s.current = drawable;
  if (const int error = StartLoader(s.kind); error != 0) {
    DeleteContext();
    return error;
  }
  LoadEntryPoints(s.kind == Kind::XChild ? &GlxLookup : &EglLookup);
  PinDriverModules();
  s.made = true;
  // Rows of any width arrive and leave tightly packed.
  gGL.PixelStorei(constant::UNPACK_ALIGNMENT, 1);
  gGL.PixelStorei(constant::PACK_ALIGNMENT, 1);
  s.info.vendor = Text(constant::VENDOR);
  s.info.renderer = Text(constant::RENDERER);
  s.info.version = Text(constant::VERSION);
  s.info.shadingLanguage = Text(constant::SHADING_LANGUAGE_VERSION);
  Int contextFlags = 0;
  gGL.GetIntegerv(constant::CONTEXT_FLAGS, &contextFlags);
  s.info.flags = contextFlags;
  return 0;
}

bool HasContext() { return State().made; }

bool MakeCurrent(Drawable drawable) {
  ContextState& s = State();
  if (!s.made) return false;
  DrawableState* d = Find(drawable);
  if (drawable != kNoDrawable && !d) return false;
  if (d) Follow(*d);
  if (!Bind(d)) return false;
  s.current = d ? drawable : kNoDrawable;
  return true;
}

Drawable CurrentDrawable() { return State().current; }

void Swap(Drawable drawable) {
  ContextState& s = State();
  DrawableState* d = Find(drawable);
  if (!s.made || !d) return;
  if (d->kind == Kind::XChild && d->child)
    glXSwapBuffers(s.display, d->child);
  else if (d->surface != EGL_NO_SURFACE)
    eglSwapBuffers(s.egl, d->surface);
}

void FollowWindow(Drawable drawable) {
  ContextState& s = State();
  DrawableState* d = Find(drawable);
  if (!d) return;
  const EGLSurface before = d->surface;
  const ::Window child = d->child;
  Follow(*d);
  // A current drawable that was made anew is bound again.
  if (s.made && s.current == drawable && (d->surface != before || d->child != child)) Bind(d);
}

void ReleaseDrawable(Drawable drawable) {
  ContextState& s = State();
  DrawableState* d = Find(drawable);
  if (!d) return;
  if (s.current == drawable) {
    Bind(nullptr);
    s.current = kNoDrawable;
  }
  DestroyDrawable(*d);
  s.drawables.erase(static_cast<std::uintptr_t>(drawable));
}

void DeleteContext() {
  ContextState& s = State();
  Bind(nullptr);
  s.current = kNoDrawable;
  for (auto& [id, d] : s.drawables) DestroyDrawable(d);
  s.drawables.clear();
  if (s.glx) glXDestroyContext(s.display, s.glx);
  if (s.eglContext != EGL_NO_CONTEXT) eglDestroyContext(s.egl, s.eglContext);
  s.glx = nullptr;
  s.eglContext = EGL_NO_CONTEXT;
  s.kind = Kind::Unset;
  s.made = false;
  s.info = {};
  UseStandIns();
}

const ContextInfo& Info() { return State().info; }
int LoaderStarts() { return gLoaderStarts; }

std::uint64_t XWindowOf(Drawable drawable) {
  const DrawableState* d = Find(drawable);
  return d ? d->child : 0;
}

GraphicsBinding GraphicsBindingOf(Drawable drawable) {
  // OpenXR's XR_TYPE_GRAPHICS_BINDING_OPENGL_XLIB_KHR.
  constexpr std::int32_t kXlibBinding = 1000023001;
  GraphicsBinding binding;
  const ContextState& s = State();
  const DrawableState* d = Find(drawable);
  if (!d || s.kind != Kind::XChild || !s.made) return binding;
  binding.type = kXlibBinding;
  binding.display = s.display;
  binding.visualId = s.visual ? static_cast<std::uint32_t>(s.visual->visualid) : 0;
  binding.frameBufferConfig = s.config;
  binding.drawable = d->child;
  binding.glContext = s.glx;
  return binding;
}

}  // namespace platform::gl
