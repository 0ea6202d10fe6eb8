// The instant resources the Game plug-in loads by path through the
// program's one loader: their names, the package's plain entries, the
// lookup table keyed by class and paths (repeated loads of one class give
// one object while it is held; another class on the same path gets its
// own), and a missing file tried again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "GameAPIFixture.h"
#include "engine/Files.h"
#include "model/filesystem/Filesystem.h"
#include "model/image/Image.h"
#include "model/package/Package.h"
#include "plugins/root/image/PathResource.h"

namespace tavtest {
namespace {

using TAV::StrongPtr;

class GameInstantResources : public GameAPI {
 protected:
  void SetUp() override {
    GameAPI::SetUp();
    mFolder = Root::Filesystem::Get_RootPath() + "/Splash";
    ASSERT_FALSE(std::filesystem::exists(mFolder)) << mFolder;
  }
  void TearDown() override {
    std::filesystem::remove_all(mFolder);
    Root::gPackage.reset();
    GameAPI::TearDown();
  }
  void MakeLogo() {
    std::filesystem::create_directories(mFolder);
    ASSERT_TRUE(TAV::SaveFile(mFolder + "/logo.png", "data"));
  }
  static void Pack(const String& path, const String& data) {
    Root::gPackage = Root::Package::Func__New();
    Root::PackageEntry entry;
    entry.m_Path = path;
    entry.m_Data = data;
    Root::gPackage->m_Entries.push_back(entry);
  }
  template <class T>
  StrongPtr<T> Load(const TAV::Array<String>& paths, bool mustExist, bool cache, const char* type = "Root.Image") {
    return TAV::MakeInstantResource<T>(paths, {}, mustExist, cache, Node(type));
  }
  // The data of the resource's one memory file, "none" without one.
  static String MemoryData(const StrongPtr<Root::Resource>& resource) {
    if (!resource || resource->m_Formats.size() != 1) return "none";
    auto* memory = dynamic_cast<Root::RFMemoryFiles*>(resource->m_Formats[0].Ptr());
    if (!memory || memory->m_Files.size() != 1) return "none";
    return memory->m_Files[0].m_Stream.Get_Data();
  }

  String mFolder;
};

TEST_F(GameInstantResources, TheNameSaysWhereTheResourceCameFromItsClassAndItsPaths) {
  MakeLogo();
  const StrongPtr<Root::Image> disk = Load<Root::Image>({"Splash/logo.png"}, true, true);
  ASSERT_TRUE(disk);
  EXPECT_EQ(disk->m_Name, "_InstantRes_Root.Image__Splash_logo.png");
  EXPECT_EQ(Load<Root::Image>({"Splash/logo.png"}, true, true).Ptr(), disk.Ptr());
  EXPECT_NE(Load<Root::Image>({"Splash/logo.png"}, true, false).Ptr(), disk.Ptr());
  // Two paths never come from the package.
  Pack("a/b.png", "packed");
  const StrongPtr<Root::Image> two = Load<Root::Image>({"a/b.png", "c.png"}, false, true);
  ASSERT_TRUE(two);
  EXPECT_EQ(two->m_Name, "_InstantRes_Root.Image__a_b.png__c.png");
  EXPECT_EQ(MemoryData(two), "none");
  TAV::ClearPathResources();
  // An entry of the package serves one path, an empty entry as well.
  for (const String data : {"packed", ""}) {
    Pack("Splash/logo.png", data);
    const StrongPtr<Root::Image> packed = Load<Root::Image>({"Splash/logo.png"}, true, true);
    ASSERT_TRUE(packed);
    EXPECT_EQ(packed->m_Name, "_PackageRes_Root.Image__Splash_logo.png");
    EXPECT_EQ(MemoryData(packed), data);
    TAV::ClearPathResources();
  }
}

TEST_F(GameInstantResources, OnePathLoadedAsTwoClassesGivesEachItsOwnResource) {
  MakeLogo();
  const StrongPtr<Root::Image> image = Load<Root::Image>({"Splash/logo.png"}, true, true);
  const StrongPtr<Root::Resource> plain = Load<Root::Resource>({"Splash/logo.png"}, true, true, "Root.Resource");
  ASSERT_TRUE(image && plain);
  EXPECT_TRUE(dynamic_cast<Root::Image*>(image.Ptr()));
  EXPECT_FALSE(dynamic_cast<Root::Image*>(plain.Ptr()));
  EXPECT_EQ(plain->m_Name, "_InstantRes_Root.Resource__Splash_logo.png");
  EXPECT_EQ(Load<Root::Image>({"Splash/logo.png"}, true, true).Ptr(), image.Ptr());
  EXPECT_EQ(Load<Root::Resource>({"Splash/logo.png"}, true, true, "Root.Resource").Ptr(), plain.Ptr());
}

TEST_F(GameInstantResources, AMissingFileIsTriedAgainAtTheNextLoad) {
  EXPECT_FALSE(Load<Root::Image>({"Splash/logo.png"}, true, true));
  MakeLogo();
  const StrongPtr<Root::Image> found = Load<Root::Image>({"Splash/logo.png"}, true, true);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->m_Name, "_InstantRes_Root.Image__Splash_logo.png");
}

}  // namespace
}  // namespace tavtest
