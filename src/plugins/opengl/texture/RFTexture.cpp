#include "plugins/opengl/texture/RFTexture.h"

#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "model/api/APINode.h"
#include "model/value/Math.h"
#include "platform/gl/EntryPoints.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/opengl/gl/Functions.h"
#include "plugins/opengl/gl/OwnedTextures.h"
#include "plugins/root/resource/ResolveResource.h"
#include "toolkit/Image.h"

namespace OpenGL {

TAV_DEFINE_OBJECT_SCHEME(RFTexture, Root::ResourceFormat, OPENGL_RF_TEXTURE_MEMBERS)

namespace {

namespace k = platform::gl::constant;

// The GUI image form of that class, or null for another class.
GUI::RFImage* TextureImageForm(const TAV::StrongPtr<Root::ResourceFormat>& format) {
  if (!format) return nullptr;
  const TAV::StrongPtr<Root::APINode> type = format->GetType(false).lock();
  const TAV::StrongPtr<Root::APINode> image = GUI::RFImage::sType.lock();
  if (!type || !image || !type->Func_IsA(image)) return nullptr;
  return dynamic_cast<GUI::RFImage*>(format.Ptr());
}

bool TextureIsImageClass(const TAV::StrongPtr<Root::APINode>& format) {
  const TAV::StrongPtr<Root::APINode> image = GUI::RFImage::sType.lock();
  return format && image && format->Func_IsA(image);
}

// The pixels padded to powers of two (W × H, `bytes` per pixel): each row
// at the start of its row, its last pixel repeated once after it when the
// width grew, and the last row (with that pixel) repeated once below it
// when the height grew. The other texels are 0. Each byte is written once.
std::unique_ptr<uint8_t[]> TexturePadded(const uint8_t* pixels, int32_t w, int32_t h, int32_t W, int32_t H,
                                         int32_t bytes) {
  const size_t row = static_cast<size_t>(w) * bytes;
  const size_t stride = static_cast<size_t>(W) * bytes;
  const size_t copied = w < W ? row + bytes : row;
  std::unique_ptr<uint8_t[]> padded(new uint8_t[stride * H]);
  for (int32_t y = 0; y < H; ++y) {
    uint8_t* target = padded.get() + y * stride;
    if (y < h) {
      std::memcpy(target, pixels + y * row, row);
      if (w < W) std::memcpy(target + row, target + row - bytes, bytes);
    } else if (y == h && h > 0) {
      std::memcpy(target, target - stride, copied);
    } else {
      std::memset(target, 0, stride);
      continue;
    }
    std::memset(target + copied, 0, stride - copied);
  }
  return padded;
}

// The names given back while the context was not current (never
// destroyed: a form may go during the program's exit).
std::vector<uint32_t>& GoneNames() {
  static std::vector<uint32_t>* const names = new std::vector<uint32_t>();
  return *names;
}
// Counts the contexts gone, so that a name tells which context made it.
uint32_t gContextGeneration = 0;

// Which form owes the delete of each name of the current context.
std::unordered_map<uint32_t, void*>& OwnersByName() {
  static auto* const owners = new std::unordered_map<uint32_t, void*>();
  return *owners;
}
void ForgetOwner(uint32_t name, const void* owner) {
  auto& owners = OwnersByName();
  const auto found = owners.find(name);
  if (found != owners.end() && found->second == owner) owners.erase(found);
}

bool IsMipmapFilter(Enum_TexParameterFilter filter) {
  return filter != Enum_TexParameterFilter::E_NEAREST && filter != Enum_TexParameterFilter::E_LINEAR;
}

}  // namespace

RFTexture::~RFTexture() { GiveBackName(mOwned.get()); }

void RFTexture::TakeName(uint32_t name) {
  Owned& owned = mOwned.get();
  if (owned.name != name) GiveBackName(owned);
  owned = {name, gContextGeneration, false};
  if (name == 0) return;
  OwnersByName()[name] = &owned;
  gForgetOwnedTextures = &ForgetNamesDeletedByScript;
}

void RFTexture::ForgetNamesDeletedByScript(int32_t count, const uint32_t* names) {
  auto& owners = OwnersByName();
  for (int32_t i = 0; i < count; ++i) {
    const auto found = owners.find(names[i]);
    if (found == owners.end()) continue;
    static_cast<Owned*>(found->second)->name = 0;
    owners.erase(found);
  }
}

void RFTexture::GiveBackName(const Owned& owned) {
  ForgetOwner(owned.name, &owned);
  if (owned.name == 0 || owned.generation != gContextGeneration) return;
  // The render context's pending draws may sample the name.
  if (gRendererLink.flushDrawing) gRendererLink.flushDrawing();
  if (!gRendererLink.contextExists || !gRendererLink.contextExists()) return;
  if (gRendererLink.contextCurrent && gRendererLink.contextCurrent()) {
    Func_DeleteTextures(1, &owned.name);
    return;
  }
  GoneNames().push_back(owned.name);
}

void RFTexture::DeleteGoneNames() {
  std::vector<uint32_t>& names = GoneNames();
  if (names.empty()) return;
  Func_DeleteTextures(static_cast<int32_t>(names.size()), names.data());
  names.clear();
}

void RFTexture::ContextGone() {
  GoneNames().clear();
  OwnersByName().clear();
  ++gContextGeneration;
}

void RFTexture::CopyConstructor(const RFTexture& source) {
  Root::ResourceFormat::CopyConstructor(source);
  m_Handle = 0;
  m_Status = Root::Enum_ResourceFormatStatus::E_Expired;
}

int32_t RFTexture::Func_GetPriority(const TAV::StrongPtr<Root::APINode>& other, bool otherRuns) {
  return Root::ResourceFormat::Func_GetPriority(other, otherRuns) + 1000;
}

bool RFTexture::Func_CanImport(const TAV::StrongPtr<Root::APINode>& format) { return TextureIsImageClass(format); }
bool RFTexture::Func_CanExport(const TAV::StrongPtr<Root::APINode>& format) { return TextureIsImageClass(format); }

int RFTexture::Func_Import(TAV::StrongPtr<Root::ResourceFormat> source) {
  GUI::RFImage* form = TextureImageForm(source);
  if (!form) return 0;
  // A document without a raster (SVG) has no pixels to upload.
  gui_image* image = form->GetImage();
  if (!image || !image->get_data()) return 0;
  uint32_t name = 0;
  Func_GenTextures(1, &name);
  if (name == 0) {
    TAV::Log(0, TAV::Level::Error, "Could not generate OpenGL texture.");
    return 0;
  }
  if (image->get_bits_per_pixel() == 24) {
    image->convert(gui_image_format::rgb);
    m_Format = Enum_Format::E_RGB;
  } else {
    image->convert(gui_image_format::rgba);
    m_Format = Enum_Format::E_RGBA;
  }
  m_Type = Enum_Type::E_UNSIGNED_BYTE;
  const int32_t w = image->get_size().get_width();
  const int32_t h = image->get_size().get_height();
  const int32_t bytes = image->get_bits_per_pixel() / 8;
  const int32_t W = Root::Math::Func_RoundPower2(w);
  const int32_t H = Root::Math::Func_RoundPower2(h);
  // Powers of two go up straight from the image's own buffer.
  std::unique_ptr<uint8_t[]> padded;
  const uint8_t* data = image->get_data();
  if (W != w || H != h) {
    padded = TexturePadded(data, w, h, W, H, bytes);
    data = padded.get();
  }
  Func_ActiveTexture(Enum_Texture::E_TEXTURE0);
  Func_BindTexture(Enum_Target::E_TEXTURE_2D, static_cast<int32_t>(name));
  Func_TexImage2D(Enum_Target::E_TEXTURE_2D, 0, m_Format, W, H, 0, m_Format, m_Type, data);
  m_Handle = static_cast<int32_t>(name);
  TakeName(name);
  // The filters go to the new name when it is first bound.
  m_LastFilteringMag = Enum_TexParameterFilter::E_LINEAR;
  m_LastFilteringMin = Enum_TexParameterFilter::E_NEAREST_MIPMAP_LINEAR;
  m_TextureArea = Root::Rect(0.f, 0.f, static_cast<float>(w) / static_cast<float>(W),
                             static_cast<float>(h) / static_cast<float>(H));
  m_Width = W;
  m_Height = H;
  return 1;
}

int RFTexture::Func_Export(TAV::StrongPtr<Root::ResourceFormat> destination) {
  GUI::RFImage* form = TextureImageForm(destination);
  if (!form) return 0;
  if (!gRendererLink.bindForReadBack) {
    TAV::Log(0, TAV::Level::Error, "Unexpected null pointer of type: OpenGL.Renderer");
    return 0;
  }
  if (!gRendererLink.bindForReadBack(*this)) return 0;
  form->Func_Terminate();
  if (!GUI::CheckRasterSize(m_Width, m_Height, 4)) return 0;
  // Cleared first: only two types are read back.
  std::shared_ptr<gui_image> raster = GUI::NewRaster(m_Width, m_Height, gui_image_format::rgba);
  using platform::gl::gGL;
  if (uint8_t* pixels = raster->get_data()) {
    if (m_Type == Enum_Type::E_UNSIGNED_BYTE) {
      Checked(": glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, image->get_bits())",
              [&] { gGL.GetTexImage(k::TEXTURE_2D, 0, k::RGBA, k::UNSIGNED_BYTE, pixels); });
    } else if (m_Type == Enum_Type::E_FLOAT) {
      const size_t count = static_cast<size_t>(m_Width) * m_Height;
      std::vector<float> floats(count);
      Checked(": glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, floats)",
              [&] { gGL.GetTexImage(k::TEXTURE_2D, 0, k::DEPTH_COMPONENT, k::FLOAT, floats.data()); });
      for (size_t i = 0; i < count; ++i) {
        const auto grey = static_cast<uint8_t>(static_cast<int32_t>(floats[i] * 255.0) & 0xFF);
        pixels[i * 4] = pixels[i * 4 + 1] = pixels[i * 4 + 2] = grey;
        pixels[i * 4 + 3] = 255;
      }
    }
  }
  form->SetImage(std::move(raster));
  return 1;
}

void RFTexture::Func_Terminate() {
  if (m_Handle != 0 && gRendererLink.hasRenderWindow && gRendererLink.hasRenderWindow()) {
    if (gRendererLink.flushDrawing) gRendererLink.flushDrawing();
    const auto name = static_cast<uint32_t>(m_Handle);
    Func_DeleteTextures(1, &name);
    if (mOwned.get().name == name) {
      ForgetOwner(name, &mOwned.get());
      mOwned = Owned{};
    }
  }
  m_Handle = 0;
}

TAV::StrongPtr<RFTexture> RFTexture::Of(TAV::StrongPtr<Root::Image> image) {
  if (!image) return {};
  TAV::StrongPtr<Root::ResourceFormat> format = image->IsPlaceholder()
                                                    ? TAV::ResolveResourceFormat<Root::Image>(sType.lock(), image, true)
                                                    : image->Get_RFTexture().lock();
  if (!dynamic_cast<RFTexture*>(format.Ptr())) return {};
  return TAV::StaticCast<RFTexture>(format);
}

void RFTexture::ApplyFilters() {
  if (m_LastFilteringMag != m_FilteringMag) {
    m_LastFilteringMag = m_FilteringMag;
    Func_TexParameteri(Enum_Target::E_TEXTURE_2D, Enum_TexParameter::E_TEXTURE_MAG_FILTER,
                       static_cast<int32_t>(m_FilteringMag));
  }
  // Before the filter that samples them: GL would otherwise see an
  // incomplete texture and sample black.
  if (IsMipmapFilter(m_FilteringMin) && !mOwned.get().levelsMade) {
    // GL may refuse a level 0 it cannot filter: that texture stays as it
    // was, which is no reason to stop.
    DrainErrors(": glGenerateMipmap(GL_TEXTURE_2D)");
    platform::gl::gGL.GenerateMipmap(k::TEXTURE_2D);
    if (platform::gl::gGL.GetError() != k::NO_ERROR)
      TAV::Log(0, TAV::Level::Warning, "Could not make the mipmap levels of texture " + std::to_string(m_Handle));
    mOwned.get().levelsMade = true;
  }
  if (m_LastFilteringMin != m_FilteringMin) {
    m_LastFilteringMin = m_FilteringMin;
    Func_TexParameteri(Enum_Target::E_TEXTURE_2D, Enum_TexParameter::E_TEXTURE_MIN_FILTER,
                       static_cast<int32_t>(m_FilteringMin));
  }
}

}  // namespace OpenGL
