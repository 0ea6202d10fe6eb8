/*
 * Builds and tears down an off-screen frame buffer with its attachments. Constructor collects the
 * new GL names in a local record and copies them to the members and to mOwned only once GL reports
 * the frame buffer complete; until then a single lambda can undo everything. Destructor works from
 * mOwned, not from the public members, so a surface that merely carries names deletes nothing.
 * Both change global GL bindings, so they read the old ones first and put them back at the end.
 */
#include "plugins/opengl/surface/Surface.h"

#include <string>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "platform/gl/EntryPoints.h"
#include "plugins/opengl/gl/Functions.h"
#include "plugins/root/resource/ResolveResource.h"

namespace OpenGL {

TAV_DEFINE_OBJECT_SCHEME(Surface, TAV::Abstract, OPENGL_SURFACE_MEMBERS)

namespace {

namespace k = platform::gl::constant;
using platform::gl::gGL;

// Also logged for a refused size, where no status was asked of GL.
constexpr char kSurfaceIncomplete[] = "Failed assertion: glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE";

uint32_t SurfaceBinding(platform::gl::Enum binding, const char* text) {
  platform::gl::Int name = 0;
  Checked(text, [&] { gGL.GetIntegerv(binding, &name); });
  return static_cast<uint32_t>(name);
}
uint32_t SurfaceFramebufferBinding() {
  return SurfaceBinding(k::FRAMEBUFFER_BINDING, ": glGetIntegerv(GL_FRAMEBUFFER_BINDING, (GLint*)&oldFramebuffer)");
}

// GL_FRAMEBUFFER sets the draw and the read binding together.
void SurfaceBindFramebuffer(uint32_t name, const char* text) {
  Checked(text, [&] { gGL.BindFramebuffer(k::FRAMEBUFFER, name); });
}

// The call texts of making one of the two render buffers.
struct SurfaceRenderbufferTexts {
  const char* generate;
  const char* bind;
  const char* storage;
  const char* attach;
};
constexpr SurfaceRenderbufferTexts kSurfaceColor = {
    ": glGenRenderbuffers(1, (GLuint*)&m_RenderbufferColor)",
    ": glBindRenderbuffer(GL_RENDERBUFFER, m_RenderbufferColor)",
    ": glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, Width, Height)",
    ": glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_RenderbufferColor)"};
constexpr SurfaceRenderbufferTexts kSurfaceDepth = {
    ": glGenRenderbuffers(1, (GLuint*)&m_RenderbufferDepth)",
    ": glBindRenderbuffer(GL_RENDERBUFFER, m_RenderbufferDepth)",
    ": glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, Width, Height)",
    ": glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_RenderbufferDepth)"};

// A render buffer of that storage and size, attached to the bound frame
// buffer.
uint32_t SurfaceRenderbuffer(const SurfaceRenderbufferTexts& texts, platform::gl::Enum storage,
                             platform::gl::Enum attachment, int32_t width, int32_t height) {
  // Storage applies to whichever render buffer is bound, so the bind must come first. The new
  // buffer is left bound; Constructor restores the old binding once both buffers are done.
  uint32_t name = 0;
  Checked(texts.generate, [&] { gGL.GenRenderbuffers(1, &name); });
  Checked(texts.bind, [&] { gGL.BindRenderbuffer(k::RENDERBUFFER, name); });
  Checked(texts.storage, [&] { gGL.RenderbufferStorage(k::RENDERBUFFER, storage, width, height); });
  Checked(texts.attach, [&] { gGL.FramebufferRenderbuffer(k::FRAMEBUFFER, attachment, k::RENDERBUFFER, name); });
  return name;
}

}  // namespace

Surface::~Surface() { Destructor(); }

TAV::StrongPtr<Surface> Surface::Func__New2(int32_t width, int32_t height, const TAV::StrongPtr<Root::Image>& image) {
  TAV::StrongPtr<Surface> surface = TAV::NewPtr<Surface>();
  // Constructor reports a refusal only in the log, so the caller gets a surface object either way;
  // a refused one has Framebuffer 0.
  surface->Constructor(width, height, image);
  surface->PostInit();
  return surface;
}

void Surface::Constructor(int32_t width, int32_t height, const TAV::StrongPtr<Root::Image>& image) {
  // A frame buffer of no pixels is never complete, and storage beyond GL's
  // largest render buffer is an error that would stop the program: both
  // refused before GL sees them.
  platform::gl::Int largest = 0;
  // If the query writes nothing, the limit stays 0 and every size is refused. With a limit of
  // 16384, a width of 16384 passes and 16385 does not. The test applies with an image too, since
  // the depth buffer may use the size given.
  gGL.GetIntegerv(k::MAX_RENDERBUFFER_SIZE, &largest);
  if (width <= 0 || height <= 0 || width > largest || height > largest) {
    TAV::Log(0, TAV::Level::Error, kSurfaceIncomplete);
    return;
  }
  const uint32_t oldFramebuffer = SurfaceFramebufferBinding();
  const uint32_t oldRenderbuffer =
      SurfaceBinding(k::RENDERBUFFER_BINDING, ": glGetIntegerv(GL_RENDERBUFFER_BINDING, (GLint*)&oldRenderbuffer)");
  // Kept apart from the members until the end, so a refusal knows exactly which names exist. A
  // name of 0 means not made.
  OwnedNames made;
  Checked(": glGenFramebuffers(1, (GLuint*)&m_Framebuffer)", [&] { gGL.GenFramebuffers(1, &made.framebuffer); });
  SurfaceBindFramebuffer(made.framebuffer, ": glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer)");

  // Undoes the set-up: what was made deleted, the bindings restored.
  const auto refuse = [&](const char* message) {
    // The lambda captures by reference and therefore sees names made after this point.
    TAV::Log(0, TAV::Level::Error, message);
    for (uint32_t* name : {&made.color, &made.depth})
      if (*name != 0)
        Checked(": glDeleteRenderbuffers(1, (const GLuint*)&m_RenderbufferColor)",
                [&] { gGL.DeleteRenderbuffers(1, name); });
    // The old frame buffer is bound before the new one is deleted, and the old render buffer after
    // the deletes, because GL resets a binding to 0 when the bound object is deleted.
    SurfaceBindFramebuffer(oldFramebuffer, ": glBindFramebuffer(GL_FRAMEBUFFER, oldFramebuffer)");
    Checked(": glDeleteFramebuffers(1, (const GLuint*)&m_Framebuffer)",
            [&] { gGL.DeleteFramebuffers(1, &made.framebuffer); });
    Checked(": glBindRenderbuffer(GL_RENDERBUFFER, oldRenderbuffer)",
            [&] { gGL.BindRenderbuffer(k::RENDERBUFFER, oldRenderbuffer); });
    m_Framebuffer = m_RenderbufferColor = m_RenderbufferDepth = 0;
    m_RFTexture.reset();
  };

  bool depthOnly = false;
  if (image) {
    // The caller asked to draw into the image: without its texture there
    // is nothing to draw into.
    // A placeholder stands for the image it names: its size is that one's.
    TAV::StrongPtr<Root::Image> resolved = image;
    // Resolving may replace the pointer, hence the local copy of the caller's image.
    TAV::ResolveResource(resolved);
    const TAV::StrongPtr<RFTexture> texture = RFTexture::Of(resolved);
    if (!texture || texture->m_Handle == 0) {
      refuse("Could not create surface: the image has no texture.");
      return;
    }
    m_Width = resolved->m_Width;
    m_Height = resolved->m_Height;
    // Only a weak reference: the texture stays the property of its format. made.color remains 0 on
    // this path, so neither a refusal nor Destructor deletes the texture.
    m_RFTexture = texture;
    const auto handle = static_cast<uint32_t>(texture->m_Handle);
    // Decides the attachment point here and, further down, whether there is a draw buffer and a
    // separate depth buffer.
    depthOnly = texture->m_Format == Enum_Format::E_DEPTH_COMPONENT || texture->m_Format == Enum_Format::E_DEPTH_STENCIL;
    if (depthOnly) {
      Checked(": glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, rfTexture->Get_Handle(), 0)",
              [&] { gGL.FramebufferTexture2D(k::FRAMEBUFFER, k::DEPTH_ATTACHMENT, k::TEXTURE_2D, handle, 0); });
    } else {
      Checked(": glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, rfTexture->Get_Handle(), 0)",
              [&] { gGL.FramebufferTexture2D(k::FRAMEBUFFER, k::COLOR_ATTACHMENT0, k::TEXTURE_2D, handle, 0); });
    }
  } else {
    made.color = SurfaceRenderbuffer(kSurfaceColor, k::RGBA8, k::COLOR_ATTACHMENT0, width, height);
    m_Width = width;
    m_Height = height;
  }
  if (depthOnly) {
    // With no colour attachment, a draw buffer that names one can make the frame buffer
    // incomplete, so this must precede the status check. The setting belongs to the bound frame
    // buffer and leaves the old one as it was.
    Checked(": glDrawBuffers(0, NULL)", [&] { gGL.DrawBuffers(0, nullptr); });
  } else {
    const platform::gl::Enum drawBuffers[] = {k::COLOR_ATTACHMENT0};
    Checked(": glDrawBuffers(1, drawBuffers)", [&] { gGL.DrawBuffers(1, drawBuffers); });
    // Takes the size passed in, not the image's. GL confines drawing to the area all attachments
    // share: a 256 x 256 texture with a given size of 128 x 128 is drawn only in 128 x 128.
    made.depth = SurfaceRenderbuffer(kSurfaceDepth, k::DEPTH_COMPONENT, k::DEPTH_ATTACHMENT, width, height);
  }
  if (gGL.CheckFramebufferStatus(k::FRAMEBUFFER) != k::FRAMEBUFFER_COMPLETE) {
    refuse(kSurfaceIncomplete);
    return;
  }
  SurfaceBindFramebuffer(oldFramebuffer, ": glBindFramebuffer(GL_FRAMEBUFFER, oldFramebuffer)");
  Checked(": glBindRenderbuffer(GL_RENDERBUFFER, oldRenderbuffer)",
          [&] { gGL.BindRenderbuffer(k::RENDERBUFFER, oldRenderbuffer); });
  m_Framebuffer = static_cast<int32_t>(made.framebuffer);
  m_RenderbufferColor = static_cast<int32_t>(made.color);
  m_RenderbufferDepth = static_cast<int32_t>(made.depth);
  // From here on this surface owes the deletes. The assignment replaces the mark without deleting
  // names it held before, so Constructor is to run once per surface.
  mOwned = made;
}

void Surface::Destructor() {
  // A reference, so that clearing it at the end makes a second call, such as the one from ~Surface
  // after an explicit Destructor, return at the test below.
  OwnedNames& owned = mOwned.get();
  // Nothing of this surface's own (a copy, a stored form, a refused one):
  // the names it carries are another's to delete.
  if (owned.framebuffer == 0 && owned.color == 0 && owned.depth == 0) return;
  // Without a render window no context can be current.
  if (!gRendererLink.hasRenderWindow || !gRendererLink.hasRenderWindow()) return;
  uint32_t oldFramebuffer = SurfaceFramebufferBinding();
  // A deleted name must not be bound again. If this surface is frame buffer 5 and 5 is bound, 0 is
  // bound afterwards; if 3 was bound, 3 comes back.
  if (oldFramebuffer == owned.framebuffer) oldFramebuffer = 0;
  // A name that no longer names a live object (its context went) is skipped.
  const bool framebuffer = owned.framebuffer != 0 && gGL.IsFramebuffer(owned.framebuffer);
  // GL detaches a deleted render buffer only from the bound frame buffer, so binding this one
  // first releases its attachments.
  if (framebuffer) SurfaceBindFramebuffer(owned.framebuffer, ": glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer)");
  if (owned.color != 0 && gGL.IsRenderbuffer(owned.color)) {
    TAV::Log(0, TAV::Level::Debug, "Deleting color renderbuffer " + std::to_string(owned.color));
    Checked(": glDeleteRenderbuffers(1, (const GLuint*)&m_RenderbufferColor)",
            [&] { gGL.DeleteRenderbuffers(1, &owned.color); });
  }
  if (owned.depth != 0 && gGL.IsRenderbuffer(owned.depth)) {
    TAV::Log(0, TAV::Level::Debug, "Deleting depth renderbuffer " + std::to_string(owned.depth));
    Checked(": glDeleteRenderbuffers(1, (const GLuint*)&m_RenderbufferDepth)",
            [&] { gGL.DeleteRenderbuffers(1, &owned.depth); });
  }
  if (framebuffer) {
    TAV::Log(0, TAV::Level::Debug, "Deleting framebuffer " + std::to_string(owned.framebuffer));
    Checked(": glDeleteFramebuffers(1, (const GLuint*)&m_Framebuffer)",
            [&] { gGL.DeleteFramebuffers(1, &owned.framebuffer); });
  }
  // Needed even after the delete, which leaves binding 0 rather than the earlier frame buffer.
  SurfaceBindFramebuffer(oldFramebuffer, ": glBindFramebuffer(GL_FRAMEBUFFER, oldFramebuffer)");
  owned = {};
}

}  // namespace OpenGL
