#pragma once
// GUI.RFImageList: an image-list resource (Root.ImageList) as its pictures,
// an array of image resources. It is read from, and written to, one memory
// file of content type "binary": a 32-bit little-endian count (at most
// 1024), then each picture's encoded file as a length-prefixed string, in
// the order of Images. The pictures it reads carry only that memory file;
// their pixels are decoded when something first asks for their GUI.RFImage.
#include <cstdint>

#include "base/Abstract.h"
#include "base/Array.h"
#include "base/Pointers.h"
#include "bind/ObjectFieldRule.h"
#include "model/MemberTable.h"
#include "model/image/Image.h"
#include "model/resource/Resource.h"

namespace GUI {

// Images are stored as objects (each with its class) and compared by
// object; the array's members link nothing.
// clang-format off
#define GUI_RF_IMAGE_LIST_MEMBERS(X, C)                                                          \
  X(C, FIELD, Images, TAV::Array<TAV::StrongPtr<Root::Image>>, , children, field)                \
  X(C, ARRAY, Images, TAV::StrongPtr<Root::Image>, member, TAV::kUnlinked)                       \
  X(C, BIND, _New, TAV::Constructor<&RFImageList::Func__New>)
// clang-format on

class RFImageList : public TAV::ApiObject<RFImageList, Root::ResourceFormat> {
 public:
  TAV_DECLARE_MEMBERS(GUI_RF_IMAGE_LIST_MEMBERS)
  TAV_OBJECT_SCHEME(RFImageList, Root::ResourceFormat, GUI_RF_IMAGE_LIST_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
  // The clone step: the clone's Images are clones of the source's images.
  void CopyConstructor(const RFImageList& source);

  // From memory files, for a resource that is an image list.
  bool Func_CanImport(const TAV::StrongPtr<Root::APINode>& format) override;
  // Into memory files, for a resource that is an image list.
  bool Func_CanExport(const TAV::StrongPtr<Root::APINode>& format) override;
  // Replaces Images by the pictures of the source's one memory file, whose
  // bytes stay as they were. 0 for another source, another count of files,
  // or a format whose resource is no image list; also (with "Invalid
  // imagelist data." at Error, Images emptied) for a count above 1024.
  int Func_Import(TAV::StrongPtr<Root::ResourceFormat> source) override;
  // Replaces the target's memory files by one "binary" file of the
  // pictures (each picture's first memory file; an empty string for an
  // empty element or a picture without one). 0 for another target.
  int Func_Export(TAV::StrongPtr<Root::ResourceFormat> destination) override;
};

// The most pictures a list holds.
inline constexpr int32_t kMaxImageListCount = 1024;

// The format's owning resource as an image list; empty for none or another
// class. The list's formats answer nothing without one.
TAV::StrongPtr<Root::ImageList> OwningImageList(const Root::ResourceFormat& format);
// Whether the class node is `base` or a class derived from it.
bool IsClassOf(const TAV::StrongPtr<Root::APINode>& type, const TAV::WeakPtr<Root::APINode>& base);

}  // namespace GUI
