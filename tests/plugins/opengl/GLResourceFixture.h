#pragma once
// The OpenGL plug-in's renderer with one shown OpenGL canvas on Mesa (the GL
// layer off-screen): a render window whose context is current, for the
// texture and surface tests; and images whose GUI form holds a raster.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "OpenGLFixture.h"
#include "base/serial/SerialXML.h"
#include "platform/gl/EntryPoints.h"
#include "plugins/gui/image/RFImage.h"
#include "platform/gl/Context.h"
#include "plugins/opengl/shader/RFShader.h"
#include "plugins/opengl/texture/RFTexture.h"
#include "plugins/root/resource/InternalFormat.h"
#include "toolkit/Image.h"

namespace tavtest {

// The object's stored form in XML, and an object read back from one.
inline std::string StoredText(TAV::StrongPtr<TAV::Abstract> object) {
  TAV::SerialXMLWrite xml;
  xml.SerializeDynamic("Object", object);
  return xml.GetText();
}
template <class T> TAV::StrongPtr<T> ReadStored(const std::string& text) {
  TAV::SerialXMLRead reader;
  reader.Parse(text);
  TAV::StrongPtr<TAV::Abstract> read;
  reader.SerializeDynamic("Object", read);
  return TAV::DynamicCast<T>(read);
}

class GLResources : public OpenGLCanvases {
 protected:
  void SetUp() override {
    OpenGLCanvases::SetUp();
    OpenGL::Func_PluginInit();
    ShowCanvases({{16, 16}});
    ASSERT_EQ(ActiveRenderer()->m_RendererWindows.size(), 1);
  }
  // An image of that size whose GUI form holds a raster of the toolkit's
  // format (1 RGB, 3 RGBA), each pixel's bytes given by `pixel`(x, y, channel).
  static TAV::StrongPtr<Root::Image> RasterImage(int32_t width, int32_t height, int32_t format,
                                                 const std::function<uint8_t(int, int, int)>& pixel) {
    TAV::StrongPtr<Root::Image> image = Root::Image::Func__New();
    image->m_Width = width;
    image->m_Height = height;
    TAV::StrongPtr<GUI::RFImage> form = GUI::RFImage::Func__New();
    image->Func__Add_Formats(form);
    form->SetImage(GUI::NewRaster(width, height, format));
    const int bytes = format == gui_image_format::rgb ? 3 : 4;
    uint8_t* data = form->GetImage()->get_data();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < bytes; ++c) data[(y * width + x) * bytes + c] = pixel(x, y, c);
    return image;
  }
  // Level 0 of the texture of that name, in that GL format (RGB or RGBA bytes).
  static std::vector<uint8_t> TexelsOf(int32_t name, int32_t width, int32_t height, platform::gl::Enum format) {
    namespace k = platform::gl::constant;
    std::vector<uint8_t> texels(static_cast<size_t>(width) * height * (format == k::RGB ? 3 : 4));
    platform::gl::gGL.BindTexture(k::TEXTURE_2D, static_cast<uint32_t>(name));
    platform::gl::gGL.GetTexImage(k::TEXTURE_2D, 0, format, k::UNSIGNED_BYTE, texels.data());
    return texels;
  }
};

// GLResources with the canvas's render window current and the two formats
// a shader's program is made through: for shader programs and the
// renderer's shader selection.
class GLShaders : public GLResources {
 protected:
  void SetUp() override {
    GLResources::SetUp();
    ASSERT_TRUE(platform::gl::HasContext());
    ActiveRenderer()->Set_CurrentRenderWindow(ActiveRenderer()->m_RendererWindows[0]);
    Root::ResourceFormat::s_ResourceFormats.push_back(Root::RFInternal::Func__New());
    Root::ResourceFormat::s_ResourceFormats.push_back(OpenGL::RFShader::Func__New());
  }
  void TearDown() override {
    Root::ResourceFormat::s_ResourceFormats.clear();
    GLResources::TearDown();
    OpenGL::gGLLayer = OpenGL::DefaultGLLayer();
  }
};

}  // namespace tavtest
