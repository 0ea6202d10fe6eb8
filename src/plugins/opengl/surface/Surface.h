#pragma once
// OpenGL.Surface: an off-screen render target: one GL frame buffer with a
// colour attachment (a render buffer of its own, or an image's texture) and,
// unless that texture is a depth texture, a depth render buffer. It makes
// its GL objects once, in Constructor (a size means a new surface), and
// deletes them when it goes, while a render window (so a context) exists.
//
// Copies, clones, Overwrite, the setters and a stored form read back all
// carry GL names that another surface made (or another run). Only the
// surface whose Constructor made the objects deletes them: it keeps what it
// made in a mark that is neither copied nor stored, and its teardown skips
// a name that no longer names a live object.
#include <cstdint>

#include "base/Abstract.h"
#include "base/Pointers.h"
#include "bind/ObjectFieldRule.h"
#include "model/MemberTable.h"
#include "model/image/Image.h"
#include "plugins/gui/control/UncopiedPointer.h"
#include "plugins/opengl/texture/RFTexture.h"

namespace OpenGL {

// The five integers are stored; RFTexture only observes the texture and is
// not stored. Every field is compared.
// clang-format off
#define OPENGL_SURFACE_MEMBERS(X, C)                                         \
  X(C, FIELD, Framebuffer, int32_t, 0, kept, field)                          \
  X(C, FIELD, RenderbufferColor, int32_t, 0, kept, field)                    \
  X(C, FIELD, RenderbufferDepth, int32_t, 0, kept, field)                    \
  X(C, FIELD, Width, int32_t, 0, kept, field)                                \
  X(C, FIELD, Height, int32_t, 0, kept, field)                               \
  X(C, FIELD, RFTexture, TAV::WeakPtr<RFTexture>, , state, field)            \
  X(C, BIND, _New, TAV::Constructor<&Surface::Func__New>)                    \
  X(C, BIND, _Clone, TAV::Clone<Surface>)                                    \
  X(C, BIND, _New2, (TAV::Constructor<&Surface::Func__New2, nullptr>))
// clang-format on

class Surface : public TAV::ApiObject<Surface> {
 public:
  Surface() = default;
  Surface(const Surface&) = default;
  Surface& operator=(const Surface&) = default;
  // Destructor() first, then the members.
  ~Surface() override;

  TAV_DECLARE_MEMBERS(OPENGL_SURFACE_MEMBERS)
  TAV_OBJECT_SCHEME(Surface, TAV::Abstract, OPENGL_SURFACE_MEMBERS)
  bool operator!=(const Surface& other) const { return !(*this == other); }
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  using TAV::Abstract::Constructor;
  // Makes the frame buffer: with an image, its texture attached (Width and
  // Height the image's; a depth texture as the depth attachment, with no
  // draw buffer and no render buffer), else an RGBA8 colour render buffer
  // of the size given; then a depth render buffer of the size given. The
  // bindings of before are restored. A size below 1 or beyond GL's largest
  // render buffer, an image without a
  // texture ("Could not create surface: the image has no texture.") or an
  // incomplete frame buffer is refused at Error: whatever was made is
  // deleted and every name stays 0.
  void Constructor(int32_t width, int32_t height, const TAV::StrongPtr<Root::Image>& image);
  // Deletes what Constructor made, while the active renderer has a render
  // window; the frame-buffer binding of before stays (0 when it was this
  // surface's).
  void Destructor();
  // "OpenGL.Surface._New2": a surface of that size (on that image).
  static TAV::StrongPtr<Surface> Func__New2(int32_t width, int32_t height, const TAV::StrongPtr<Root::Image>& image);

 private:
  // The GL objects this surface's Constructor made and still owes a delete.
  struct OwnedNames {
    uint32_t framebuffer = 0;
    uint32_t color = 0;
    uint32_t depth = 0;
  };
  GUI::Uncopied<OwnedNames> mOwned;
};

}  // namespace OpenGL
