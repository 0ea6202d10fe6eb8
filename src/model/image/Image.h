#pragma once
// The media resources: Root.Font, Root.Image, Root.ImageList and
// Root.Model. Each is a resource with a few descriptive members; the data
// lives in the resource's formats, and the forms the renderers need (the
// GUI's and OpenGL's formats) come from cached format getters, which name
// their format class by its dotted name so that this plug-in depends on
// neither. A getter resolves a placeholder to the real resource, converts,
// and keeps the result weakly; while the format class is not registered it
// gives an empty cache and converts nothing.
// Root.FontParameters describes a font request and finds or makes the
// shared "instant" font for it; Root.ImageParameters are the options of an
// image manipulation.
#include <cstdint>

#include "base/Abstract.h"
#include "base/Array.h"
#include "base/Pointers.h"
#include "base/TypeCallbacks.h"
#include "model/MemberTable.h"
#include "model/enum/RootEnums.h"
#include "model/resource/Resource.h"
#include "model/value/Color.h"
#include "model/value/Rect.h"
#include "model/value/Vector.h"

namespace Root {

class Font;
class Image;

// The cached format getters, one row each: (class, cache, format class).
#define ROOT_MEDIA_FORMAT_CACHES(X)                \
  X(Font, RFFont, "GUI.RFFont")                    \
  X(Font, RFOpenGLFont, "OpenGL.RFFont")           \
  X(Font, RFFreeTypeFont, "OpenGL.RFFreeTypeFont") \
  X(Image, RFImage, "GUI.RFImage")                 \
  X(Image, RFTexture, "OpenGL.RFTexture")          \
  X(ImageList, RFImageList, "GUI.RFImageList")     \
  X(ImageList, RFImageAtlas, "GUI.RFImageAtlas")   \
  X(Model, RFModel, "OpenGL.RFModel")

// The cache's weak pointer, its getter and its setter, in a class body.
#define ROOT_MEDIA_CACHE_MEMBERS(Name)                                                 \
  const TAV::WeakPtr<ResourceFormat>& Get_##Name();                                    \
  void Set_##Name(const TAV::StrongPtr<ResourceFormat>& format) { m_##Name = format; } \
  TAV::WeakPtr<ResourceFormat> m_##Name;

// What the four classes share: the slot after the change mark does
// nothing (the resource's own Destructor still runs when the object goes),
// a member-wise Overwrite, and the URI resolver of Root.Resource.
template <class T> class MediaResource : public TAV::ApiObject<T, Resource> {
 public:
  void Destructor() override {}
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(static_cast<T&>(*this), other); }
  static TAV::StrongPtr<TAV::Abstract> Func_FindURI(const String& uri, TAV::StrongPtr<TAV::Abstract> domain,
                                                    TAV::StrongPtr<APINode> type) {
    return Resource::Func_FindURI(uri, domain, type);
  }
};

// The font found last (bound as CachedFont) takes no part in the equality.
#define ROOT_FONT_PARAMETERS_MEMBERS(X, C)                                                 \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<FontParameters>>)             \
  X(C, BIND, _New2, (TAV::Constructor<FontParameters::Func__New2, 12, 0, false, false>)) \
  X(C, FIELD, Family, String, "Verdana", kept, field)                                      \
  X(C, FIELD, Size, int32_t, 12, kept, field)                                              \
  X(C, FIELD, Outline, float, 0.f, kept, field)                                            \
  X(C, FIELD, Bold, bool, false, kept, field)                                              \
  X(C, FIELD, Italics, bool, false, kept, field)                                           \
  X(C, FIELD, Font, TAV::WeakPtr<Font>, , link, none)                                      \
  X(C, BIND, CachedFont, TAV::Field<&FontParameters::m_Font>)                              \
  X(C, ARRAY, ManagedFonts, TAV::StrongPtr<Font>, static, TAV::kUnlinked)                  \
  X(C, BIND, ManagedFonts, TAV::Field<&FontParameters::s_ManagedFonts>)                    \
  X(C, BIND, Font, TAV::Getter<&FontParameters::Get_Font>)

struct FontParameters : TAV::RecordType<FontParameters> {
  FontParameters() = default;
  FontParameters(const String& family, int32_t size, float outline, bool bold, bool italics)
      : m_Family(family), m_Size(size), m_Outline(outline), m_Bold(bold), m_Italics(italics) {}
  static constexpr auto Func__New2 = &TAV::NewWith<FontParameters, const String&, int32_t, float, bool, bool>;
  TAV_FIELD_EQUALITY(FontParameters, ROOT_FONT_PARAMETERS_MEMBERS)
  void Serialize(TAV::Serial* serial);
  // The instant font of these parameters (an empty family counts as
  // "Verdana", a size of 0 as 12): the one found last, else the first
  // managed font of equal parameters, else a new one that joins them.
  TAV::StrongPtr<Font> Get_Font();

  TAV_DECLARE_MEMBERS(ROOT_FONT_PARAMETERS_MEMBERS)
  // Every instant font, kept for the whole run.
  static TAV::Array<TAV::StrongPtr<Font>> s_ManagedFonts;
};

// The blending image is stored as a resource reference and its mode by
// name (the class's own Serialize). Crop is the whole image, in coordinates
// relative to its size; the blending image's format is kept by the drawing
// code.
#define ROOT_IMAGE_PARAMETERS_MEMBERS(X, C)                                                  \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<ImageParameters>>)              \
  X(C, BIND, _New2,                                                                          \
    (TAV::Constructor<ImageParameters::Func__New2, nullptr, Enum_BlendingMode::E_Normal,     \
                      TAV::Literal{"{0, 0, 1, 1}"}, TAV::Literal{"{1, 1}"},                  \
                      TAV::Literal{"{255, 255, 255, 255}"}>))                                \
  X(C, FIELD, BlendingImage, TAV::StrongPtr<Image>, , own, field)                            \
  X(C, FIELD, BlendingImageMode, Enum_BlendingMode, Enum_BlendingMode::E_Normal, own, field) \
  X(C, FIELD, Crop, Rect, (0.f, 0.f, 1.f, 1.f), kept, field)                                 \
  X(C, FIELD, TintColor, Color, (255, 255, 255, 255), kept, field)                           \
  X(C, FIELD, Scale, Vector2, (1.f, 1.f), kept, field)                                       \
  X(C, FIELD, CachedBlendingResourceFormat, TAV::WeakPtr<ResourceFormat>, , state, field)

struct ImageParameters : TAV::RecordType<ImageParameters> {
  ImageParameters() = default;
  // The construction form's order; the image is held from here on.
  ImageParameters(const TAV::WeakPtr<Image>& blendingImage, Enum_BlendingMode blendingImageMode, const Rect& crop,
                  const Vector2& scale, const Color& tintColor);
  static constexpr auto Func__New2 = &TAV::NewWith<ImageParameters, const TAV::WeakPtr<Image>&, Enum_BlendingMode,
                                                   const Rect&, const Vector2&, const Color&>;
  TAV_FIELD_EQUALITY(ImageParameters, ROOT_IMAGE_PARAMETERS_MEMBERS)
  void Serialize(TAV::Serial* serial);

  TAV_DECLARE_MEMBERS(ROOT_IMAGE_PARAMETERS_MEMBERS)
};

#define ROOT_FONT_MEMBERS(X, C)                          \
  X(C, BIND, _New, TAV::Constructor<&Font::Func__New>)   \
  X(C, FIELD, Parameters, FontParameters, , kept, field) \
  X(C, FIELD, Characters, String, , kept, field)         \
  X(C, FIELD, LineHeight, int32_t, 0, kept, field)       \
  X(C, BIND, SizeDpi, TAV::Getter<&Font::Get_SizeDpi>)

class Font : public MediaResource<Font> {
 public:
  void Serialize(TAV::Serial* serial) override;
  bool operator==(const Font& other) const;
  // The size scaled to the display's DPI, truncated.
  int32_t Get_SizeDpi() const;

  TAV_DECLARE_MEMBERS(ROOT_FONT_MEMBERS)
  ROOT_MEDIA_CACHE_MEMBERS(RFFont)
  ROOT_MEDIA_CACHE_MEMBERS(RFOpenGLFont)
  ROOT_MEDIA_CACHE_MEMBERS(RFFreeTypeFont)
};

// Size is a new vector; ManipulateImage takes the script's parameters.
#define ROOT_IMAGE_MEMBERS(X, C)                        \
  X(C, BIND, _New, TAV::Constructor<&Image::Func__New>) \
  X(C, FIELD, Width, int32_t, 0, kept, field)           \
  X(C, FIELD, Height, int32_t, 0, kept, field)          \
  X(C, BIND, Size, TAV::Getter<&Image::Get_Size>)       \
  X(C, BIND, ManipulateImage, TAV::Function<&Image::Func_ManipulateImage>)

class Image : public MediaResource<Image> {
 public:
  void Serialize(TAV::Serial* serial) override;
  bool operator==(const Image& other) const;
  Vector2 Get_Size() const { return Vector2(static_cast<float>(m_Width), static_cast<float>(m_Height)); }
  // The image the GUI's image format makes of this one for the parameters;
  // empty while there is no such format or no manipulation for it.
  TAV::StrongPtr<Image> Func_ManipulateImage(const ImageParameters& parameters);

  TAV_DECLARE_MEMBERS(ROOT_IMAGE_MEMBERS)
  ROOT_MEDIA_CACHE_MEMBERS(RFImage)
  ROOT_MEDIA_CACHE_MEMBERS(RFTexture)
};

// The GUI plug-in's image manipulation, given the image's GUI format.
using ImageManipulator = TAV::StrongPtr<Image> (*)(const TAV::StrongPtr<ResourceFormat>& format,
                                                   const ImageParameters& parameters);
// Installed by the GUI plug-in; none until then.
void SetImageManipulator(ImageManipulator manipulator);

#define ROOT_IMAGE_LIST_MEMBERS(X, C)                       \
  X(C, BIND, _New, TAV::Constructor<&ImageList::Func__New>) \
  X(C, FIELD, Padding, int32_t, 1, kept, field)             \
  X(C, FIELD, MaximumDimension, int32_t, 2048, kept, field)

class ImageList : public MediaResource<ImageList> {
 public:
  void Serialize(TAV::Serial* serial) override;
  bool operator==(const ImageList& other) const;

  TAV_DECLARE_MEMBERS(ROOT_IMAGE_LIST_MEMBERS)
  ROOT_MEDIA_CACHE_MEMBERS(RFImageList)
  ROOT_MEDIA_CACHE_MEMBERS(RFImageAtlas)
};

// An image the accessors store gets the model as its parent resource. The
// images are not stored.
#define ROOT_MODEL_MEMBERS(X, C)                                               \
  X(C, BIND, _New, TAV::Constructor<&Model::Func__New>)                        \
  X(C, FIELD, AuxPaths, TAV::StringArray, , kept, field)                       \
  X(C, FIELD, AuxImages, TAV::Array<TAV::StrongPtr<Image>>, , state, fieldset) \
  X(C, ARRAY, AuxPaths, String, member, TAV::kUnlinked)                        \
  X(C, ARRAY, AuxImages, TAV::StrongPtr<Image>, member, &Resource::m_ParentResource)

class Model : public MediaResource<Model> {
 public:
  void Serialize(TAV::Serial* serial) override;
  bool operator==(const Model& other) const;

  TAV_DECLARE_MEMBERS(ROOT_MODEL_MEMBERS)
  // Replaces the images; each then has this model as its parent resource.
  void Set_AuxImages(const TAV::Array<TAV::StrongPtr<Image>>& images);
  ROOT_MEDIA_CACHE_MEMBERS(RFModel)
};

}  // namespace Root
