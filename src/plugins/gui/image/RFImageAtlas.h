#pragma once
// GUI.RFImageAtlas: the pictures of an image list (its GUI.RFImageList)
// packed onto a few square canvases, so that one drawing surface serves
// many small pictures. Each picture is an item (GUI.ImageAtlasItem); a
// picture larger than the list's MaximumDimension less twice its Padding is
// cut, column after column, into sections (GUI.ImageAtlasItemSection), each
// placed on some canvas with Padding rings of its own edge pixels around
// it. The design is made by importing the list format; DrawItem draws one
// item's sections, each from its canvas, through a render context.
#include <cstdint>

#include "base/Abstract.h"
#include "base/Array.h"
#include "base/Pointers.h"
#include "base/TypeCallbacks.h"
#include "bind/ObjectFieldRule.h"
#include "model/MemberTable.h"
#include "model/image/Image.h"
#include "model/resource/Resource.h"
#include "model/value/Color.h"
#include "model/value/Rect.h"
#include "model/value/Vector.h"

namespace GUI {

class RenderContext;

// Where a section lies on its canvas (in canvas pixels, the padding left
// out, and in fractions of the canvas's side) and which part of the
// picture it holds (in picture pixels and in fractions of the picture).
// Stored and compared, in row order.
// clang-format off
#define GUI_IMAGE_ATLAS_ITEM_SECTION_MEMBERS(X, C)                                               \
  X(C, FIELD, CanvasIndex, int32_t, -1, kept, field)                                             \
  X(C, FIELD, ImageRect, Root::RectInt, , kept, field)                                           \
  X(C, FIELD, TextureRect, Root::Rect, , kept, field)                                            \
  X(C, FIELD, SourceTextureRect, Root::Rect, , kept, field)                                      \
  X(C, FIELD, SourceImageRect, Root::RectInt, , kept, field)                                     \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<ImageAtlasItemSection>>)
// clang-format on

struct ImageAtlasItemSection : TAV::RecordType<ImageAtlasItemSection> {
  TAV_DECLARE_MEMBERS(GUI_IMAGE_ATLAS_ITEM_SECTION_MEMBERS)
  TAV_FIELD_EQUALITY(ImageAtlasItemSection, GUI_IMAGE_ATLAS_ITEM_SECTION_MEMBERS)
  void Serialize(TAV::Serial* serial);
};

// A picture's sections (column after column) and its size in pixels.
// clang-format off
#define GUI_IMAGE_ATLAS_ITEM_MEMBERS(X, C)                                                      \
  X(C, FIELD, Sections, TAV::Array<ImageAtlasItemSection>, , kept, field)                       \
  X(C, ARRAY, Sections, ImageAtlasItemSection, member, TAV::kUnlinked)                          \
  X(C, FIELD, Size, Root::Vector2, , kept, field)                                               \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<ImageAtlasItem>>)
// clang-format on

struct ImageAtlasItem : TAV::RecordType<ImageAtlasItem> {
  // Items live in growing arrays, which move them. A self-assignment, by
  // copy or by move, leaves the item as it was (the sections' array skips
  // its own assignments onto itself).
  ImageAtlasItem() = default;
  ImageAtlasItem(const ImageAtlasItem&) = default;
  ImageAtlasItem(ImageAtlasItem&&) noexcept = default;
  ImageAtlasItem& operator=(const ImageAtlasItem&) = default;
  ImageAtlasItem& operator=(ImageAtlasItem&&) noexcept = default;

  TAV_DECLARE_MEMBERS(GUI_IMAGE_ATLAS_ITEM_MEMBERS)
  TAV_FIELD_EQUALITY(ImageAtlasItem, GUI_IMAGE_ATLAS_ITEM_MEMBERS)
  void Serialize(TAV::Serial* serial);
};

// The canvases are stored as objects and compared by object, the items as
// values; neither array links its elements.
// clang-format off
#define GUI_RF_IMAGE_ATLAS_MEMBERS(X, C)                                                         \
  X(C, FIELD, Canvases, TAV::Array<TAV::StrongPtr<Root::Image>>, , children, field)              \
  X(C, ARRAY, Canvases, TAV::StrongPtr<Root::Image>, member, TAV::kUnlinked)                     \
  X(C, FIELD, Items, TAV::Array<ImageAtlasItem>, , kept, field)                                  \
  X(C, ARRAY, Items, ImageAtlasItem, member, TAV::kUnlinked)                                     \
  X(C, BIND, DrawItem, (TAV::Function<&RFImageAtlas::Func_DrawItem, TAV::Literal{"{255, 255, 255, 255}"}>)) \
  X(C, BIND, _New, TAV::Constructor<&RFImageAtlas::Func__New>)
// clang-format on

class RFImageAtlas : public TAV::ApiObject<RFImageAtlas, Root::ResourceFormat> {
 public:
  TAV_DECLARE_MEMBERS(GUI_RF_IMAGE_ATLAS_MEMBERS)
  TAV_OBJECT_SCHEME(RFImageAtlas, Root::ResourceFormat, GUI_RF_IMAGE_ATLAS_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
  // The clone step: the clone's canvases are clones of the source's. A
  // source that is this object itself ("Destination and source cannot be
  // the same array." at Error) keeps its canvases.
  void CopyConstructor(const RFImageAtlas& source);

  // From an image-list format, for a resource that is an image list.
  bool Func_CanImport(const TAV::StrongPtr<Root::APINode>& format) override;
  bool Func_CanExport(const TAV::StrongPtr<Root::APINode>&) override { return false; }
  // Designs the atlas of the source list's pictures (README.md, "Image
  // lists and atlases"). 0 for another source or a format whose resource is
  // no image list; 0 with "Atlas design failed." at Error when the list's
  // sizes leave no room for a section (the canvases made so far stay).
  int Func_Import(TAV::StrongPtr<Root::ResourceFormat> source) override;
  int Func_Export(TAV::StrongPtr<Root::ResourceFormat>) override { return 0; }

  // Draws the item's sections, each from its canvas, into the destination
  // portioned by the section's part of the picture. An index that is not
  // below the item count (compared unsigned) logs "Invalid item to draw: "
  // and the index at Error and draws nothing, and so does an empty context
  // ("Unexpected null pointer of type: GUI.RenderContext"); a section whose
  // canvas index names no canvas is skipped. Defined beside the render
  // context (render/ImageAtlasDrawing.cpp).
  void Func_DrawItem(const TAV::StrongPtr<RenderContext>& context, int32_t index, const Root::Rect& destination,
                     const Root::Color& tint);
};

// The most sections one design makes: the placement visits every section
// for every canvas, so stored sizes that cut the pictures into more
// sections (a list's 1024 pictures into 16 each) are refused as a design
// that fails.
inline constexpr int64_t kMaxAtlasSections = int64_t{1} << 14;

}  // namespace GUI
