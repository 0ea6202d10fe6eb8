// Image resources from file paths: the PNG and SVG forms of one path, the
// cache, and plain package entries.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "base/Strings.h"
#include "kit/LogCapture.h"
#include "plugins/root/filesystem/Filesystem.h"
#include "plugins/root/image/Image.h"
#include "plugins/root/package/Package.h"
#include "project/RootAPIFixture.h"

namespace {

using TAV::StrongPtr;

class PathResource : public tavtest::RootAPI {
 protected:
  void SetUp() override {
    RootAPI::SetUp();
    mFolder = "PathResourceTest." + std::to_string(getpid());
    std::filesystem::create_directories(Root::Filesystem::Get_RootPath() + "/" + mFolder);
  }
  void TearDown() override {
    std::filesystem::remove_all(Root::Filesystem::Get_RootPath() + "/" + mFolder);
    Root::gPackage.reset();
    RootAPI::TearDown();
  }
  String Make(const String& name) {
    String path = mFolder + "/" + name;
    EXPECT_TRUE(TAV::SaveFile(Root::Filesystem::Get_RootPath() + "/" + path, "data"));
    return path;
  }
  // The one file of the image's file-name format, as "path|content type".
  static String FileOf(const StrongPtr<Root::Image>& image) {
    if (!image || image->m_Formats.size() != 1) return "none";
    auto* files = dynamic_cast<Root::RFFilenames*>(image->m_Formats[0].Ptr());
    if (!files || files->m_Files.size() != 1) return "other";
    return files->m_Files[0].m_Path + "|" + files->m_Files[0].m_ContentType;
  }

  String mFolder;
};

TEST_F(PathResource, PngAndSvgStandInForEachOther) {
  const String svg = Make("logo.svg");
  const String png = Make("icon.png");
  Make("plain");
  struct Case {
    String asked;
    String found;
  };
  for (const Case& c :
       {Case{"logo.png", svg + "|iamge/svg"}, Case{"logo.PNG", svg + "|iamge/svg"},
        Case{"icon.svg", png + "|iamge/png"}, Case{"icon.png", png + "|iamge/png"}, Case{"icon", png + "|iamge/png"},
        Case{"logo", svg + "|iamge/svg"}, Case{"plain", mFolder + "/plain|"}, Case{"missing.png", "none"}}) {
    EXPECT_EQ(FileOf(TAV::LoadImageResource(mFolder + "/" + c.asked, false)), c.found) << c.asked;
  }
}

TEST_F(PathResource, CachedPathsGiveOneResource) {
  const String png = Make("logo.png");
  StrongPtr<Root::Image> first = TAV::LoadImageResource(png, true);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->m_Name, "_InstantRes_Root.Image__" + TAV::ReplaceAll(png, "/", "_"));
  EXPECT_EQ(TAV::LoadImageResource(png, true).Ptr(), first.Ptr());
  EXPECT_NE(TAV::LoadImageResource(png, false).Ptr(), first.Ptr());
}

TEST_F(PathResource, APlainPackageEntryIsServedFromMemory) {
  const String png = Make("logo.png");
  Root::gPackage = Root::Package::Func__New();
  Root::PackageEntry entry;
  entry.m_Path = png;
  entry.m_Data = "packed";
  Root::gPackage->m_Entries.push_back(entry);
  StrongPtr<Root::Image> image = TAV::LoadImageResource(png, true);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->m_Name.rfind("_PackageRes_", 0), 0u) << image->m_Name;
  ASSERT_EQ(image->m_Formats.size(), 1);
  auto* memory = dynamic_cast<Root::RFMemoryFiles*>(image->m_Formats[0].Ptr());
  ASSERT_TRUE(memory);
  EXPECT_EQ(memory->m_Files[0].m_Stream.Get_Data(), "packed");
  EXPECT_EQ(memory->m_Files[0].m_ContentType, "iamge/png");
  // The data now lives in the resource only.
  EXPECT_EQ(Root::gPackage->m_Entries[0].m_Data, "");
  EXPECT_EQ(TAV::LoadImageResource(png, true).Ptr(), image.Ptr());
}

TEST_F(PathResource, APackageEntryAskedForAsNoResourceClassKeepsItsData) {
  Root::gPackage = Root::Package::Func__New();
  Root::PackageEntry entry;
  entry.m_Path = "Editor/logo.png";
  entry.m_Data = "packed";
  Root::gPackage->m_Entries.push_back(entry);
  EXPECT_FALSE(TAV::GetPathResourceOf({"Editor/logo.png"}, {}, false, true, Node("Root.APINode")));
  EXPECT_EQ(Root::gPackage->m_Entries[0].m_Data, "packed");
  StrongPtr<Root::Image> image = TAV::LoadImageResource("Editor/logo.png", true);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->m_Name.rfind("_PackageRes_", 0), 0u) << image->m_Name;
}

}  // namespace

namespace {

using PathResourceDeathTest = PathResource;

TEST_F(PathResourceDeathTest, ContentTypesThatDoNotMatchThePathsAreAFatalStop) {
  EXPECT_EXIT(TAV::GetPathResourceOf({"a.png", "b.png"}, {"iamge/png"}, false, false, Node("Root.Image")),
              testing::ExitedWithCode(1),
              "Failed assertion: paths.size\\(\\) == contentTypes.size\\(\\) \\|\\| contentTypes.empty\\(\\)");
}

}  // namespace
