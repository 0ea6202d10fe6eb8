// GUI.RFImageList on the registry of the runtime's description files: the
// "binary" block it exports (byte for byte) and imports back, the refused
// and odd blocks as one table, and truncated and mutated blocks read under
// the sanitizers.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "GUIAPIFixture.h"
#include "kit/Iterations.h"
#include "kit/LogCapture.h"
#include "plugins/gui/image/CreateImage.h"
#include "plugins/gui/image/RFImageAtlas.h"
#include "plugins/gui/image/RFImageList.h"

namespace tavtest {
namespace image_list_test {

using TAV::StrongPtr;

// 32-bit little-endian, as the memory stream writes it.
std::string Int32(uint32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// A block of that count followed by the strings.
std::string Block(uint32_t count, const std::vector<std::string>& strings) {
  std::string bytes = Int32(count);
  for (const std::string& text : strings) bytes += Int32(static_cast<uint32_t>(text.size())) + text;
  return bytes;
}

StrongPtr<Root::RFMemoryFiles> MemoryFiles(const std::vector<std::string>& files) {
  StrongPtr<Root::RFMemoryFiles> memory = Root::RFMemoryFiles::Func__New();
  for (const std::string& bytes : files) {
    Root::ResourceMemoryFile file;
    file.m_Stream.Set_Data(bytes);
    memory->m_Files.push_back(file);
  }
  return memory;
}

// The bytes of the first memory file of the format, or "<none>".
std::string FirstFile(const StrongPtr<Root::ResourceFormat>& format) {
  auto* memory = dynamic_cast<Root::RFMemoryFiles*>(format.Ptr());
  if (!memory || memory->m_Files.empty()) return "<none>";
  return memory->m_Files[0].m_Stream.Get_Data();
}

class ImageList : public GUIWidgets {
 protected:
  // A list format of an image-list resource.
  StrongPtr<GUI::RFImageList> NewListFormat() {
    StrongPtr<Root::ImageList> list = Root::ImageList::Func__New();
    StrongPtr<GUI::RFImageList> format = GUI::RFImageList::Func__New();
    list->Func__Add_Formats(format);
    mLists.push_back(list);
    return format;
  }
  void TearDown() override {
    mLists.clear();
    GUIWidgets::TearDown();
  }
  std::vector<StrongPtr<Root::ImageList>> mLists;
};

// Three pictures exported and read into a fresh list: the block is the
// count and each picture's PNG file as a length-prefixed string; the list
// read holds "Images[0]" to "Images[2]" of the list's resource, each with
// one memory file of those bytes, and the block read stays as it was.
TEST_F(ImageList, ThreePicturesGoOutAndComeBackByteForByte) {
  StrongPtr<GUI::RFImageList> source = NewListFormat();
  const Root::Color colors[] = {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 255}};
  for (int i = 0; i < 3; ++i) source->Func__Add_Images(GUI::Func_CreateImage(2 + i, 3, colors[i], i == 1));
  StrongPtr<Root::RFMemoryFiles> target = MemoryFiles({"old", "older"});
  ASSERT_EQ(source->Func_Export(target), 1);

  std::vector<std::string> pictures;
  for (const StrongPtr<Root::Image>& image : source->m_Images) {
    pictures.push_back(FirstFile(image->Func_FindFormat(Root::RFMemoryFiles::sType.lock())));
    EXPECT_EQ(pictures.back().substr(1, 3), "PNG");
  }
  // Whatever the target held is replaced by the one "binary" file.
  ASSERT_EQ(target->m_Files.size(), 1);
  EXPECT_EQ(target->m_Files[0].m_ContentType, "binary");
  const std::string block = target->m_Files[0].m_Stream.Get_Data();
  EXPECT_EQ(block, Block(3, pictures));

  StrongPtr<GUI::RFImageList> fresh = NewListFormat();
  target->m_Files[0].m_Stream.Set_Seek(5);
  ASSERT_EQ(fresh->Func_Import(target), 1);
  EXPECT_EQ(target->m_Files[0].m_Stream.Get_Data(), block);
  EXPECT_EQ(target->m_Files[0].m_Stream.Get_Seek(), 5);
  ASSERT_EQ(fresh->m_Images.size(), 3);
  for (int i = 0; i < 3; ++i) {
    const StrongPtr<Root::Image>& image = fresh->m_Images[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(image->m_Name, "Images[" + std::to_string(i) + "]");
    EXPECT_EQ(image->m_ParentResource.lock(), fresh->m_Resource.lock());
    ASSERT_EQ(image->m_Formats.size(), 1);
    EXPECT_EQ(FirstFile(image->m_Formats[0]), pictures[i]);
    // The pixels are decoded on demand, from those bytes.
    EXPECT_EQ(image->m_Width, 0);
    EXPECT_TRUE(GUI::RFImage::Of(image));
    EXPECT_EQ(image->m_Width, 2 + i);
    EXPECT_EQ(image->m_Height, 3);
  }
}

// An empty element writes an empty string, and reads back as a picture
// whose memory file is empty.
TEST_F(ImageList, AnEmptyElementIsAnEmptyString) {
  StrongPtr<GUI::RFImageList> source = NewListFormat();
  source->Func__Add_Images(StrongPtr<Root::Image>());
  StrongPtr<Root::RFMemoryFiles> target = MemoryFiles({});
  ASSERT_EQ(source->Func_Export(target), 1);
  EXPECT_EQ(target->m_Files[0].m_Stream.Get_Data(), Block(1, {""}));
  StrongPtr<GUI::RFImageList> fresh = NewListFormat();
  ASSERT_EQ(fresh->Func_Import(target), 1);
  ASSERT_EQ(fresh->m_Images.size(), 1);
  EXPECT_EQ(FirstFile(fresh->m_Images[0]->m_Formats[0]), "");
}

enum class Owner { List, Image, None };

// What an import answers, keeps of the list held before, and logs.
TEST_F(ImageList, TheImportTable) {
  const struct {
    const char* name;
    std::vector<std::string> files;
    Owner owner;
    int result;
    int images;  // -1: the list held before is kept
    std::vector<std::string> messages;
  } kCases[] = {
      {"an empty file is an empty list", {""}, Owner::List, 1, 0, {}},
      {"a count of 0", {Int32(0)}, Owner::List, 1, 0, {}},
      {"1024 empty pictures", {Block(1024, std::vector<std::string>(1024))}, Owner::List, 1, 1024, {}},
      {"a count of 1025 is refused", {Block(1025, {"a"})}, Owner::List, 0, 0, {"Invalid imagelist data."}},
      {"a negative count is refused", {Int32(0xFFFFFFFF)}, Owner::List, 0, 0, {"Invalid imagelist data."}},
      {"two files", {Block(0, {}), Block(0, {})}, Owner::List, 0, -1, {}},
      {"no file", {}, Owner::List, 0, -1, {}},
      {"a resource that is no image list", {Block(1, {"a"})}, Owner::Image, 0, -1, {}},
      {"no resource", {Block(1, {"a"})}, Owner::None, 0, -1, {}},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.name);
    StrongPtr<GUI::RFImageList> format = GUI::RFImageList::Func__New();
    StrongPtr<Root::Resource> owner;
    if (test.owner == Owner::List) owner = Root::ImageList::Func__New();
    if (test.owner == Owner::Image) owner = Root::Image::Func__New();
    if (owner) owner->Func__Add_Formats(format);
    const StrongPtr<Root::Image> kept = Root::Image::Func__New();
    format->Func__Add_Images(kept);
    StrongPtr<Root::RFMemoryFiles> source = MemoryFiles(test.files);
    LogCapture log;
    EXPECT_EQ(format->Func_Import(source), test.result);
    EXPECT_EQ(log.Messages(), test.messages);
    for (const std::string& message : test.messages) EXPECT_TRUE(log.Has(TAV::Level::Error, message));
    if (test.images < 0) {
      ASSERT_EQ(format->m_Images.size(), 1);
      EXPECT_EQ(format->m_Images[0], kept);
    } else {
      EXPECT_EQ(format->m_Images.size(), test.images);
    }
    for (int i = 0; i < source->m_Files.size(); ++i) EXPECT_EQ(source->m_Files[i].m_Stream.Get_Data(), test.files[i]);
  }
}

// Only memory files, and only for an image list; every other source or
// target answers false and is left alone.
TEST_F(ImageList, OtherFormatsAreRefused) {
  StrongPtr<GUI::RFImageList> format = NewListFormat();
  format->Func__Add_Images(GUI::Func_CreateImage(1, 1, Root::Color(), false));
  const StrongPtr<Root::APINode> memory = Root::RFMemoryFiles::sType.lock();
  const StrongPtr<Root::APINode> files = Root::RFFilenames::sType.lock();
  EXPECT_TRUE(format->Func_CanImport(memory));
  EXPECT_TRUE(format->Func_CanExport(memory));
  EXPECT_FALSE(format->Func_CanImport(files));
  EXPECT_FALSE(format->Func_CanExport(files));
  StrongPtr<Root::RFFilenames> other = Root::RFFilenames::Func__New();
  LogCapture log;
  EXPECT_EQ(format->Func_Import(other), 0);
  EXPECT_EQ(format->Func_Export(other), 0);
  EXPECT_EQ(format->Func_Import(StrongPtr<Root::ResourceFormat>()), 0);
  EXPECT_EQ(format->m_Images.size(), 1);
  EXPECT_TRUE(other->m_Files.empty());
  EXPECT_EQ(log.Count(), 0u);
  StrongPtr<GUI::RFImageList> loose = GUI::RFImageList::Func__New();
  EXPECT_FALSE(loose->Func_CanImport(memory));
}

// A clone holds clones of the pictures; the source keeps its own.
TEST_F(ImageList, AClonesPicturesAreItsOwn) {
  StrongPtr<GUI::RFImageList> format = NewListFormat();
  format->Func__Add_Images(GUI::Func_CreateImage(3, 2, Root::Color(9, 8, 7, 255), false));
  format->Func__Add_Images(StrongPtr<Root::Image>());
  StrongPtr<GUI::RFImageList> clone = format->Func__Clone();
  ASSERT_EQ(clone->m_Images.size(), 2);
  EXPECT_NE(clone->m_Images[0], format->m_Images[0]);
  EXPECT_EQ(clone->m_Images[0]->m_Width, 3);
  EXPECT_FALSE(clone->m_Images[1]);
}

// A valid block of three small pictures cut at every length, then a few
// hundred random edits of it: each import answers without a crash or a
// sanitizer report, never holds more than 1024 pictures, and an atlas
// designed over what it read stays within its canvases.
TEST_F(ImageList, TruncatedAndMutatedBlocksAreReadSafely) {
  StrongPtr<GUI::RFImageList> source = NewListFormat();
  for (int i = 0; i < 3; ++i)
    source->Func__Add_Images(GUI::Func_CreateImage(3 + i, 2, Root::Color(40 * i, 0, 0, 255), i == 2));
  StrongPtr<Root::RFMemoryFiles> target = MemoryFiles({});
  ASSERT_EQ(source->Func_Export(target), 1);
  const std::string block = target->m_Files[0].m_Stream.Get_Data();

  StrongPtr<GUI::RFImageList> reader = NewListFormat();
  mLists.back()->m_MaximumDimension = 64;
  StrongPtr<GUI::RFImageAtlas> atlas = GUI::RFImageAtlas::Func__New();
  mLists.back()->Func__Add_Formats(atlas);
  Root::Log::SetObserver(nullptr);
  const auto read = [&](const std::string& bytes) {
    const int result = reader->Func_Import(MemoryFiles({bytes}));
    EXPECT_LE(reader->m_Images.size(), 1024);
    if (result && reader->m_Images.size() <= 3) atlas->Func_Import(reader);
    Root::Log::s_Entries.clear();
    return result;
  };
  for (size_t length = 0; length < block.size(); ++length) read(block.substr(0, length));
  std::mt19937 random(1141);
  for (int i = 0, n = Iterations(300); i < n; ++i) {
    std::string bytes = block;
    for (int edits = 1 + static_cast<int>(random() % 3); edits > 0 && !bytes.empty(); --edits) {
      const size_t at = random() % bytes.size();
      switch (random() % 3) {
        case 0: bytes[at] = static_cast<char>(random()); break;
        case 1: bytes.erase(at, 1 + random() % 16); break;
        default: bytes.insert(at, 1 + random() % 4, static_cast<char>(random())); break;
      }
    }
    read(bytes);
  }
  EXPECT_EQ(read(block), 1);
  EXPECT_EQ(reader->m_Images.size(), 3);
}

}  // namespace image_list_test
}  // namespace tavtest
