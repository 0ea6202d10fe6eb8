/*
 * Converts between an array of images and one memory file that holds a count and then one byte
 * string for each picture. Import and export reach the memory files through the same class check;
 * import also needs the owning image list, which becomes the parent of the images it creates.
 * Import only wraps a picture's bytes, while export may convert an image to obtain them. The reads
 * in import must mirror the writes in export, in kind and order.
 */
#include "plugins/gui/image/RFImageList.h"

#include <string>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"
#include "model/stream/StreamMemory.h"
#include "plugins/root/resource/ResolveResource.h"

namespace GUI {

namespace {

// The memory-file format of the format, or null for another class.
Root::RFMemoryFiles* ImageListMemoryFiles(const TAV::StrongPtr<Root::ResourceFormat>& format) {
  // The static cast below checks nothing itself, so this class test has to come first.
  if (!format || !IsClassOf(format->GetType(false).lock(), Root::RFMemoryFiles::sType)) return nullptr;
  return static_cast<Root::RFMemoryFiles*>(format.Ptr());
}

// The bytes of the image's first memory file, converting the image into
// memory files when it has none; empty for no image or no such form.
String ImageListEntryBytes(TAV::StrongPtr<Root::Image> image) {
  if (!image) return String();
  TAV::StrongPtr<Root::ResourceFormat> format =
      TAV::ResolveResourceFormat<Root::Image>(Root::RFMemoryFiles::sType.lock(), image, true);
  Root::RFMemoryFiles* files = ImageListMemoryFiles(format);
  if (!files || files->m_Files.empty()) return String();
  return files->m_Files[0].m_Stream.Get_Data();
}

}  // namespace

TAV_DEFINE_MEMBERS(RFImageList, GUI_RF_IMAGE_LIST_MEMBERS)
TAV_DEFINE_OBJECT_SCHEME(RFImageList, Root::ResourceFormat, GUI_RF_IMAGE_LIST_MEMBERS)

void RFImageList::CopyConstructor(const RFImageList& source) {
  TAV::Abstract::CopyConstructor(source);
  m_Images = TAV::CloneArray(source.m_Images);
}

bool IsClassOf(const TAV::StrongPtr<Root::APINode>& type, const TAV::WeakPtr<Root::APINode>& base) {
  TAV::StrongPtr<Root::APINode> baseNode = base.lock();
  // An empty type or an expired base answers false here instead of being dereferenced.
  return type && baseNode && type->Func_IsA(baseNode);
}

TAV::StrongPtr<Root::ImageList> OwningImageList(const Root::ResourceFormat& format) {
  TAV::StrongPtr<Root::Resource> resource = format.m_Resource.lock();
  // The dynamic cast serves only as the class test that the static cast after it relies on.
  if (!resource || !dynamic_cast<Root::ImageList*>(resource.Ptr())) return {};
  return TAV::StaticCast<Root::ImageList>(resource);
}

bool RFImageList::Func_CanImport(const TAV::StrongPtr<Root::APINode>& format) {
  return OwningImageList(*this) && IsClassOf(format, Root::RFMemoryFiles::sType);
}

bool RFImageList::Func_CanExport(const TAV::StrongPtr<Root::APINode>& format) { return Func_CanImport(format); }

int RFImageList::Func_Import(TAV::StrongPtr<Root::ResourceFormat> source) {
  Root::RFMemoryFiles* files = ImageListMemoryFiles(source);
  if (!files || files->m_Files.size() != 1) return 0;
  const TAV::StrongPtr<Root::ImageList> owner = OwningImageList(*this);
  // The refusals up to here come before the clear below, so they leave Images as it was.
  if (!owner) return 0;
  // A reading stream of its own over a copy of the bytes: the source's
  // bytes, position and marks stay as they were.
  Root::StreamMemory reader(files->m_Files[0].m_Stream.Get_Data());
  m_Images.clear();
  // An empty file is a valid list of no pictures: it succeeds without a count being read.
  if (reader.Get_Size() == 0) return 1;
  const int count = reader.Func_ReadInt();
  // The unsigned comparison also refuses negative counts: -1 becomes 4294967295, which is above
  // 1024, while 1024 itself passes.
  if (static_cast<uint32_t>(count) > static_cast<uint32_t>(kMaxImageListCount)) {
    TAV::Log(0, TAV::Level::Error, "Invalid imagelist data.");
    return 0;
  }
  m_Images.Reserve(count);
  for (int i = 0; i < count; ++i) {
    TAV::StrongPtr<Root::Image> image = Root::Image::Func__New();
    image->m_Name = "Images[" + std::to_string(i) + "]";
    // Uses the owner found before the loop, so the pictures belong to the list resource and not to
    // this format.
    image->m_ParentResource = owner;
    TAV::StrongPtr<Root::RFMemoryFiles> memory = Root::RFMemoryFiles::Func__New();
    Root::ResourceMemoryFile file;
    file.m_Stream = Root::StreamMemory(reader.Func_ReadString());
    memory->m_Files.push_back(std::move(file));
    image->Func__Add_Formats(memory);
    m_Images.push_back(image);
  }
  return 1;
}

int RFImageList::Func_Export(TAV::StrongPtr<Root::ResourceFormat> destination) {
  Root::RFMemoryFiles* files = ImageListMemoryFiles(destination);
  if (!files) return 0;
  files->m_Files.clear();
  Root::ResourceMemoryFile file;
  file.m_ContentType = "binary";
  Root::StreamMemory writer;
  writer.Func_WriteInt(m_Images.size());
  // Each element writes one string, even an empty one, so the strings match the count. For three
  // elements with a null in the middle, the count is 3 and the second string is empty.
  for (const TAV::StrongPtr<Root::Image>& image : m_Images) writer.Func_WriteString(ImageListEntryBytes(image));
  // Writing left the position at the end; rewinding lets the next reader start at the count.
  writer.Set_Seek(0);
  file.m_Stream = std::move(writer);
  files->m_Files.push_back(std::move(file));
  return 1;
}

}  // namespace GUI
