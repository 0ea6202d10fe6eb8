// Off-screen surfaces on Mesa: the frame buffer with its own render buffers
// or an image's texture, the bindings kept, the refusals, a teardown only by
// the surface that made the objects (copies, clones, stored forms and the
// factory's callers carry its names), and the render window's two surfaces.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "GLResourceFixture.h"
#include "kit/LogCapture.h"
#include "model/stream/StreamMemory.h"
#include "plugins/opengl/surface/Surface.h"

namespace tavtest {
namespace {

namespace gl = platform::gl;
namespace k = platform::gl::constant;
using gl::gGL;
using OpenGL::Surface;

// Notes the render-buffer storage given, the draw-buffer counts and the GL
// objects deleted, passing every call on to GL; for the scope of a test.
struct SurfaceSpy {
  SurfaceSpy() {
    sReal = gGL;
    sStorage.clear();
    sDrawBuffers.clear();
    sDeleted.clear();
    gGL.RenderbufferStorage = [](gl::Enum target, gl::Enum format, gl::Sizei w, gl::Sizei h) {
      sStorage.push_back({static_cast<int>(format), w, h});
      sReal.RenderbufferStorage(target, format, w, h);
    };
    gGL.DrawBuffers = [](gl::Sizei n, const gl::Enum* buffers) {
      sDrawBuffers.push_back(n);
      sReal.DrawBuffers(n, buffers);
    };
    gGL.DeleteRenderbuffers = [](gl::Sizei n, const gl::Uint* names) {
      for (int i = 0; i < n; ++i) sDeleted.push_back("renderbuffer " + std::to_string(names[i]));
      sReal.DeleteRenderbuffers(n, names);
    };
    gGL.DeleteFramebuffers = [](gl::Sizei n, const gl::Uint* names) {
      for (int i = 0; i < n; ++i) sDeleted.push_back("framebuffer " + std::to_string(names[i]));
      sReal.DeleteFramebuffers(n, names);
    };
  }
  ~SurfaceSpy() {
    gGL.RenderbufferStorage = sReal.RenderbufferStorage;
    gGL.DrawBuffers = sReal.DrawBuffers;
    gGL.DeleteRenderbuffers = sReal.DeleteRenderbuffers;
    gGL.DeleteFramebuffers = sReal.DeleteFramebuffers;
  }
  static std::vector<std::string> NamesOf(const Surface& s) {
    std::vector<std::string> names;
    if (s.m_RenderbufferColor) names.push_back("renderbuffer " + std::to_string(s.m_RenderbufferColor));
    if (s.m_RenderbufferDepth) names.push_back("renderbuffer " + std::to_string(s.m_RenderbufferDepth));
    if (s.m_Framebuffer) names.push_back("framebuffer " + std::to_string(s.m_Framebuffer));
    return names;
  }
  static inline gl::EntryPoints sReal;
  static inline std::vector<std::array<int, 3>> sStorage;
  static inline std::vector<int> sDrawBuffers;
  static inline std::vector<std::string> sDeleted;
};

gl::Int SurfaceTestBinding(gl::Enum binding) {
  gl::Int name = -1;
  gGL.GetIntegerv(binding, &name);
  return name;
}

class Surfaces : public GLResources {};

TEST_F(Surfaces, OwnBuffersOfTheSizeWithTheBindingsKeptAndDeletedOnceByTheirMaker) {
  SurfaceSpy spy;
  gl::Uint other = 0, buffer = 0;
  gGL.GenFramebuffers(1, &other);
  gGL.BindFramebuffer(k::FRAMEBUFFER, other);
  gGL.GenRenderbuffers(1, &buffer);
  gGL.BindRenderbuffer(k::RENDERBUFFER, buffer);
  TAV::StrongPtr<Surface> surface = Surface::Func__New2(256, 128, {});
  EXPECT_NE(surface->m_Framebuffer, 0);
  EXPECT_NE(surface->m_RenderbufferColor, 0);
  EXPECT_NE(surface->m_RenderbufferDepth, 0);
  EXPECT_EQ(surface->m_Width, 256);
  EXPECT_EQ(surface->m_Height, 128);
  EXPECT_TRUE(surface->m_RFTexture.expired());
  EXPECT_EQ(SurfaceSpy::sStorage, (std::vector<std::array<int, 3>>{{k::RGBA8, 256, 128}, {k::DEPTH_COMPONENT, 256, 128}}));
  EXPECT_EQ(SurfaceSpy::sDrawBuffers, std::vector<int>{1});
  EXPECT_EQ(SurfaceTestBinding(k::FRAMEBUFFER_BINDING), static_cast<gl::Int>(other));
  EXPECT_EQ(SurfaceTestBinding(k::RENDERBUFFER_BINDING), static_cast<gl::Int>(buffer));

  // Copies of every kind carry the names and delete none of them.
  const std::vector<std::string> names = SurfaceSpy::NamesOf(*surface);
  {
    const std::string text = StoredText(surface);
    for (const char* name : {"Framebuffer=", "RenderbufferColor=", "RenderbufferDepth=", "Width=\"256\"", "Height=\"128\""})
      EXPECT_NE(text.find(name), std::string::npos) << name << " in " << text;
    EXPECT_EQ(text.find("RFTexture"), std::string::npos) << text;
    const TAV::StrongPtr<Surface> stored = ReadStored<Surface>(text);
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, *surface);
    TAV::StrongPtr<Surface> copy = TAV::NewPtr<Surface>(*surface);
    TAV::StrongPtr<Surface> clone = surface->Func__Clone();
    TAV::StrongPtr<Surface> overwritten = Surface::Func__New();
    overwritten->Overwrite(surface);
    EXPECT_EQ(overwritten->m_Framebuffer, surface->m_Framebuffer);
  }
  EXPECT_TRUE(SurfaceSpy::sDeleted.empty());

  // Destroyed while another frame buffer is bound: that one stays bound.
  surface = {};
  EXPECT_EQ(SurfaceSpy::sDeleted, names);
  EXPECT_EQ(SurfaceTestBinding(k::FRAMEBUFFER_BINDING), static_cast<gl::Int>(other));
  // Destroyed while its own is bound: the default frame buffer is.
  TAV::StrongPtr<Surface> bound = Surface::Func__New2(8, 8, {});
  gGL.BindFramebuffer(k::FRAMEBUFFER, static_cast<gl::Uint>(bound->m_Framebuffer));
  bound = {};
  EXPECT_EQ(SurfaceTestBinding(k::FRAMEBUFFER_BINDING), 0);
  gGL.DeleteFramebuffers(1, &other);
  gGL.DeleteRenderbuffers(1, &buffer);
}

TEST_F(Surfaces, AnImagesTextureIsTheColourOrTheDepthAttachment) {
  SurfaceSpy spy;
  // An RGBA image of 64 × 64: its texture, with a depth buffer of the size given.
  const TAV::StrongPtr<Root::Image> image = RasterImage(64, 64, gui_image_format::rgba, [](int, int, int) { return 0; });
  TAV::StrongPtr<Surface> colour = Surface::Func__New2(32, 32, image);
  EXPECT_NE(colour->m_Framebuffer, 0);
  EXPECT_EQ(colour->m_Width, 64);
  EXPECT_EQ(colour->m_Height, 64);
  EXPECT_EQ(colour->m_RenderbufferColor, 0);
  EXPECT_NE(colour->m_RenderbufferDepth, 0);
  EXPECT_EQ(colour->m_RFTexture.lock(), OpenGL::RFTexture::Of(image));
  EXPECT_EQ(SurfaceSpy::sStorage, (std::vector<std::array<int, 3>>{{k::DEPTH_COMPONENT, 32, 32}}));

  // A depth texture: no draw buffer, no render buffer.
  SurfaceSpy::sStorage.clear();
  SurfaceSpy::sDrawBuffers.clear();
  gl::Uint name = 0;
  gGL.GenTextures(1, &name);
  gGL.BindTexture(k::TEXTURE_2D, name);
  gGL.TexImage2D(k::TEXTURE_2D, 0, k::DEPTH_COMPONENT, 16, 16, 0, k::DEPTH_COMPONENT, k::FLOAT, nullptr);
  TAV::StrongPtr<Root::Image> depthImage = Root::Image::Func__New();
  depthImage->m_Width = depthImage->m_Height = 16;
  TAV::StrongPtr<OpenGL::RFTexture> texture = OpenGL::RFTexture::Func__New();
  texture->m_Handle = static_cast<int32_t>(name);
  texture->m_Format = OpenGL::Enum_Format::E_DEPTH_COMPONENT;
  texture->m_Type = OpenGL::Enum_Type::E_FLOAT;
  depthImage->Func__Add_Formats(texture);
  LogCapture log;
  TAV::StrongPtr<Surface> depth = Surface::Func__New2(16, 16, depthImage);
  EXPECT_NE(depth->m_Framebuffer, 0);
  EXPECT_EQ(depth->m_RenderbufferColor, 0);
  EXPECT_EQ(depth->m_RenderbufferDepth, 0);
  EXPECT_EQ(SurfaceSpy::sDrawBuffers, std::vector<int>{0});
  EXPECT_TRUE(SurfaceSpy::sStorage.empty());
  EXPECT_EQ(log.Count(), 0u);
  depth = {};
  colour = {};
  texture->Func_Terminate();
}

// Sizes below 1 or beyond GL's and an image without texture are refused at Error: every
// name 0, what was made deleted, the binding kept.
TEST_F(Surfaces, RefuseSizesBelowOneAndImagesWithoutTexture) {
  SurfaceSpy spy;
  TAV::StrongPtr<Root::Image> untextured = Root::Image::Func__New();
  untextured->m_Width = untextured->m_Height = 4;
  untextured->Func__Add_Formats(OpenGL::RFTexture::Func__New());
  struct Case {
    int32_t width, height;
    TAV::StrongPtr<Root::Image> image;
    const char* message;
  };
  const char* incomplete = "Failed assertion: glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE";
  // Storage beyond GL's largest render buffer would be a GL error.
  for (const Case& c : {Case{0, 16, {}, incomplete}, Case{16, -1, {}, incomplete}, Case{16, 1 << 30, {}, incomplete},
                        Case{16, 16, untextured, "Could not create surface: the image has no texture."}}) {
    LogCapture log;
    SurfaceSpy::sDeleted.clear();
    TAV::StrongPtr<Surface> surface = Surface::Func__New2(c.width, c.height, c.image);
    EXPECT_TRUE(log.Has(TAV::Level::Error, c.message)) << c.width << " x " << c.height;
    EXPECT_EQ(surface->m_Framebuffer, 0);
    EXPECT_EQ(surface->m_RenderbufferColor, 0);
    EXPECT_EQ(surface->m_RenderbufferDepth, 0);
    EXPECT_TRUE(surface->m_RFTexture.expired());
    EXPECT_EQ(SurfaceTestBinding(k::FRAMEBUFFER_BINDING), 0);
    // Only the refused image's frame buffer was made, and it is gone.
    EXPECT_EQ(SurfaceSpy::sDeleted.size(), c.image ? 1u : 0u);
    surface = {};
    EXPECT_EQ(SurfaceSpy::sDeleted.size(), c.image ? 1u : 0u);
  }
}

// The factory's invoker, called with an object of another class where the
// image goes, refuses the call: nothing is made and the mismatch is logged.
TEST_F(Surfaces, TheFactoryGivenAnotherClassMakesNothing) {
  const TAV::StrongPtr<Root::APINode> node = mAPI->Find("OpenGL.Surface._New2");
  ASSERT_TRUE(node && node->m_ScripterCaller);
  Root::StreamMemory arguments;
  arguments.Func_WriteInt(64);
  arguments.Func_WriteInt(32);
  arguments.Func_WritePointer(GUI::RFImage::Func__New());
  arguments.Set_Seek(0);
  LogCapture log;
  const Root::Variant result = node->m_ScripterCaller(arguments, {});
  EXPECT_FALSE(TAV::DynamicCast<Surface>(result.Get_Pointer()));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Native call argument of type 'GUI.RFImage' where 'Root.Image' is expected."))
      << ::testing::PrintToString(log.Messages());
}

// The render window's surfaces: released before its context, stored as
// owned objects (a missing one made when read, with no GL object), and not
// deleted once no render window is left.
TEST_F(Surfaces, RenderWindowsKeepAndReleaseTheirSurfaces) {
  // Another canvas's window first (a new window loads the entry points again).
  ShowCanvases({{8, 8}});
  SurfaceSpy spy;
  const TAV::StrongPtr<OpenGL::Renderer> renderer = ActiveRenderer();
  TAV::StrongPtr<OpenGL::RendererWindow> window = renderer->m_RendererWindows[0];
  window->m_SurfaceDraw = Surface::Func__New2(16, 16, {});
  window->m_SurfaceHitTest = Surface::Func__New2(16, 16, {});
  const std::vector<std::string> drawNames = SurfaceSpy::NamesOf(*window->m_SurfaceDraw);

  const std::string text = StoredText(window);
  EXPECT_NE(text.find("SurfaceDraw"), std::string::npos) << text;
  EXPECT_NE(text.find("SurfaceHitTest"), std::string::npos) << text;
  EXPECT_EQ(text.find("Rendered"), std::string::npos) << text;
  const TAV::StrongPtr<OpenGL::RendererWindow> stored = ReadStored<OpenGL::RendererWindow>(text);
  ASSERT_TRUE(stored && stored->m_SurfaceDraw && stored->m_SurfaceHitTest);
  EXPECT_EQ(*stored->m_SurfaceDraw, *window->m_SurfaceDraw);
  EXPECT_NE(stored->m_SurfaceDraw, window->m_SurfaceDraw);
  EXPECT_TRUE(SurfaceSpy::sDeleted.empty());

  // Released by the window's teardown, when its canvas goes, while the
  // renderer still lists the other canvas's window.
  ASSERT_EQ(renderer->m_RendererWindows.size(), 2);
  window = {};
  mWindows[0]->Func_Destroy();
  mWindows.erase(mWindows.begin());
  EXPECT_EQ(SurfaceSpy::sDeleted.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(SurfaceSpy::sDeleted.begin(), SurfaceSpy::sDeleted.begin() + 3), drawNames);

  // No render window left: nothing deleted, nothing logged.
  SurfaceSpy::sDeleted.clear();
  TAV::StrongPtr<Surface> late = Surface::Func__New2(8, 8, {});
  TAV::Array<TAV::StrongPtr<OpenGL::RendererWindow>> windows;
  windows.swap(renderer->m_RendererWindows);
  LogCapture log;
  late = {};
  EXPECT_TRUE(SurfaceSpy::sDeleted.empty());
  EXPECT_EQ(log.Count(), 0u);
  windows.swap(renderer->m_RendererWindows);
}

}  // namespace
}  // namespace tavtest
