// The media resources' stored forms, equality and cached format getters;
// instant fonts; image parameters.
#include <cstdio>
#include <type_traits>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"
#include "model/image/Image.h"
#include "model/system/SystemInfo.h"
#include "plugins/root/resource/ResolveResource.h"

namespace TAV {

// The one resolution of the placeholders of each media class.
template StrongPtr<Root::ResourceFormat> ResolveResourceFormat<Root::Font>(const StrongPtr<Root::APINode>&,
                                                                           StrongPtr<Root::Font>&, bool);
template StrongPtr<Root::ResourceFormat> ResolveResourceFormat<Root::Image>(const StrongPtr<Root::APINode>&,
                                                                            StrongPtr<Root::Image>&, bool);
template StrongPtr<Root::ResourceFormat> ResolveResourceFormat<Root::ImageList>(const StrongPtr<Root::APINode>&,
                                                                                StrongPtr<Root::ImageList>&, bool);
template StrongPtr<Root::ResourceFormat> ResolveResourceFormat<Root::Model>(const StrongPtr<Root::APINode>&,
                                                                            StrongPtr<Root::Model>&, bool);

}  // namespace TAV

namespace Root {

namespace {

ImageManipulator gImageManipulator = nullptr;

// The cache, converted again while it is empty, expired or not Success,
// or while it names a format of another resource: a clone's copy of the
// cache names its source's format (a placeholder's names the real
// resource's). The resource is resolved through a copy of the pointer to
// it: the object itself stays what it is, a placeholder included.
template <class T>
const TAV::WeakPtr<ResourceFormat>& CachedFormat(T& resource, TAV::WeakPtr<ResourceFormat>& cache,
                                                 const char* formatClass) {
  TAV::StrongPtr<ResourceFormat> cached = cache.lock();
  if (cached && cached->m_Status == Enum_ResourceFormatStatus::E_Success &&
      (resource.IsPlaceholder() || cached->m_Resource.lock().Ptr() == &resource))
    return cache;
  TAV::StrongPtr<APINode> format = TAV::FindRegisteredClass(formatClass);
  if (!format) {
    cache.reset();
    return cache;
  }
  TAV::StrongPtr<T> self = resource.GetThis();
  cache = TAV::ResolveResourceFormat<T>(format, self, true);
  return cache;
}

}  // namespace

#define ROOT_MEDIA_CACHE_GETTER(Class, Name, FormatClass) \
  const TAV::WeakPtr<ResourceFormat>& Class::Get_##Name() { return CachedFormat(*this, m_##Name, FormatClass); }
ROOT_MEDIA_FORMAT_CACHES(ROOT_MEDIA_CACHE_GETTER)
#undef ROOT_MEDIA_CACHE_GETTER

void SetImageManipulator(ImageManipulator manipulator) { gImageManipulator = manipulator; }

TAV_DEFINE_SERIALIZE_FIELDS(FontParameters, ROOT_FONT_PARAMETERS_MEMBERS)

TAV::StrongPtr<Font> FontParameters::Get_Font() {
  FontParameters wanted(m_Family.empty() ? String("Verdana") : m_Family, m_Size == 0 ? 12 : m_Size, m_Outline, m_Bold,
                        m_Italics);
  if (TAV::StrongPtr<Font> font = m_Font.lock(); font && font->m_Parameters == wanted) return font;
  m_Font.reset();
  for (const TAV::StrongPtr<Font>& font : s_ManagedFonts) {
    if (font && font->m_Parameters == wanted) {
      m_Font = font;
      return font;
    }
  }
  TAV::StrongPtr<Font> font = Font::Func__New();
  String name = "_InstantFont_" + wanted.m_Family + std::to_string(wanted.m_Size);
  if (wanted.m_Bold) name += "b";
  if (wanted.m_Italics) name += "i";
  if (wanted.m_Outline != 0.f) {
    char outline[64];
    std::snprintf(outline, sizeof outline, "%f", static_cast<double>(wanted.m_Outline));
    name += "o";
    name += outline;
  }
  font->m_Name = name;
  font->m_Parameters = wanted;
  s_ManagedFonts.push_back(font);
  m_Font = font;
  return font;
}

TAV_DEFINE_MEMBERS(FontParameters, ROOT_FONT_PARAMETERS_MEMBERS)

ImageParameters::ImageParameters(const TAV::WeakPtr<Image>& blendingImage, Enum_BlendingMode blendingImageMode,
                                 const Rect& crop, const Vector2& scale, const Color& tintColor)
    : m_BlendingImage(blendingImage.lock()),
      m_BlendingImageMode(blendingImageMode),
      m_Crop(crop),
      m_TintColor(tintColor),
      m_Scale(scale) {}

// The blending image as a resource reference, its mode by name; then the
// fields by the rule.
void ImageParameters::Serialize(TAV::Serial* serial) {
  TAV::WeakPtr<Image> blending = m_BlendingImage;
  serial->SerializeResource("BlendingImage", blending);
  if (!serial->IsWriting()) m_BlendingImage = blending.lock();
  int mode = static_cast<int>(m_BlendingImageMode);
  serial->Serialize("BlendingImageMode", EnumNames_BlendingMode, mode, 0);
  m_BlendingImageMode = static_cast<Enum_BlendingMode>(mode);
  TAV_SERIALIZE_FIELDS(ROOT_IMAGE_PARAMETERS_MEMBERS)
}


int32_t Font::Get_SizeDpi() const {
  return static_cast<int32_t>(SystemInfo::Func_ScaleDpi(static_cast<float>(m_Parameters.m_Size)));
}


TAV::StrongPtr<Image> Image::Func_ManipulateImage(const ImageParameters& parameters) {
  TAV::StrongPtr<Image> self = GetThis();
  if (!self) return {};
  TAV::StrongPtr<ResourceFormat> format;
  if (!IsPlaceholder()) {
    format = Get_RFImage().lock();
  } else if (TAV::StrongPtr<APINode> formatClass = TAV::FindRegisteredClass("GUI.RFImage")) {
    format = TAV::ResolveResourceFormat<Image>(formatClass, self, true);
  }
  if (!format || !gImageManipulator) return {};
  return gImageManipulator(format, parameters);
}

// The four media resources' stored forms and equality: their fields by the
// rule, then the resource's own; the equality also over their cached formats.
template <class T> bool CachesEqual(const T& a, const T& b) {
  bool equal = true;
#define ROOT_MEDIA_CACHE_EQUAL(Class, Name, FormatClass) \
  if constexpr (std::is_same_v<T, Class>) equal = equal && a.m_##Name == b.m_##Name;
  ROOT_MEDIA_FORMAT_CACHES(ROOT_MEDIA_CACHE_EQUAL)
#undef ROOT_MEDIA_CACHE_EQUAL
  return equal;
}
#define ROOT_MEDIA_OPERATIONS(K, LIST)                                                        \
  void K::Serialize(TAV::Serial* serial) {                                                    \
    serial->SetThis(*this);                                                                   \
    TAV_SERIALIZE_FIELDS(LIST)                                                                \
    Resource::Serialize(serial);                                                              \
  }                                                                                           \
  bool K::operator==(const K& other) const {                                                  \
    return TAV_FIELDS_EQUAL(LIST) && CachesEqual(*this, other) && Resource::operator==(other); \
  }
ROOT_MEDIA_OPERATIONS(Font, ROOT_FONT_MEMBERS)
ROOT_MEDIA_OPERATIONS(Image, ROOT_IMAGE_MEMBERS)
ROOT_MEDIA_OPERATIONS(ImageList, ROOT_IMAGE_LIST_MEMBERS)
ROOT_MEDIA_OPERATIONS(Model, ROOT_MODEL_MEMBERS)
#undef ROOT_MEDIA_OPERATIONS

TAV_DEFINE_MEMBERS(Model, ROOT_MODEL_MEMBERS)

void Model::Set_AuxImages(const TAV::Array<TAV::StrongPtr<Image>>& images) {
  TAV::SetBackLinkedArray(m_AuxImages, images, [this](Image& image) { image.m_ParentResource = GetThis(); });
}

}  // namespace Root
