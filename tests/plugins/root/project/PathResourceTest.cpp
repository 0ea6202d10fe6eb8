// Instant resources from file paths: the PNG and SVG forms of one path, the
// lookup table, and plain package entries.
#include <gtest/gtest.h>

#include "base/Strings.h"
#include "kit/LogCapture.h"
#include "model/filesystem/Filesystem.h"
#include "model/image/Image.h"
#include "model/package/Package.h"
#include "project/RootFolderFixture.h"

namespace {

using TAV::StrongPtr;

// Checks how a path becomes a resource: which file answers for it, when the lookup table returns
// an existing object, and when the bytes come from the package instead of the disk. The tests
// create files with Make or fill the global package through Pack, load by path, then inspect the
// first format of the result: RFFilenames refers to a file, RFMemoryFiles holds package bytes. The
// name prefix, _InstantRes_ or _PackageRes_, tells the two sources apart as well. Pack has to run
// before the load it is meant to affect.
class PathResource : public tavtest::RootFolder {
 protected:
  // Opens a package holding the path as a plain entry of "packed".
  static void Pack(const String& path) {
    // Replaces the global package with one built in memory, so entries from an earlier call are
    // gone and no package file is read.
    Root::gPackage = Root::Package::Func__New();
    Root::PackageEntry entry;
    entry.m_Path = path;
    entry.m_Data = "packed";
    Root::gPackage->m_Entries.push_back(entry);
  }
  // The one file of the image's file-name format, as "path|content type".
  static String FileOf(const StrongPtr<Root::Image>& image) {
    // "none" covers a null image as well as one without exactly one format; "other" below means a
    // format exists but is not a single file name.
    if (!image || image->m_Formats.size() != 1) return "none";
    auto* files = dynamic_cast<Root::RFFilenames*>(image->m_Formats[0].Ptr());
    if (!files || files->m_Files.size() != 1) return "other";
    return files->m_Files[0].m_Path + "|" + files->m_Files[0].m_ContentType;
  }
};

TEST_F(PathResource, PngAndSvgStandInForEachOther) {
  const String svg = Make("logo.svg");
  const String png = Make("icon.png");
  Make("plain");
  struct Case {
    String asked;
    String found;
  };
  // Only logo.svg, icon.png and plain exist. Asking for logo.png therefore yields logo.svg, and
  // logo.PNG shows that the extension's case does not matter. A path without extension finds
  // either form, while plain matches as it is and gets an empty content type.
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
  // Passing false bypasses the table: a new object results although the first is still alive and
  // registered.
  EXPECT_NE(TAV::LoadImageResource(png, false).Ptr(), first.Ptr());
}

TEST_F(PathResource, APlainPackageEntryIsServedFromMemory) {
  const String png = Make("logo.png");
  // The file exists on disk too, so this also shows that the package entry takes precedence over
  // it.
  Pack(png);
  StrongPtr<Root::Image> image = TAV::LoadImageResource(png, true);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->m_Name.rfind("_PackageRes_", 0), 0u) << image->m_Name;
  ASSERT_EQ(image->m_Formats.size(), 1);
  auto* memory = dynamic_cast<Root::RFMemoryFiles*>(image->m_Formats[0].Ptr());
  ASSERT_TRUE(memory);
  EXPECT_EQ(memory->m_Files[0].m_Stream.Get_Data(), "packed");
  EXPECT_EQ(memory->m_Files[0].m_ContentType, "iamge/png");
  // The entry keeps its bytes for the next resource made from it.
  EXPECT_EQ(Root::gPackage->m_Entries[0].m_Data, "packed");
  EXPECT_EQ(TAV::LoadImageResource(png, true).Ptr(), image.Ptr());
}

// The table holds its resources weakly: one that died is made again, and a
// package entry gives it the same content.
TEST_F(PathResource, AResourceThatDiedIsMadeAgainWithItsContent) {
  // No such file is created, so the content can come only from the package entry, both times.
  Pack("Editor/logo.png");
  StrongPtr<Root::Image> first = TAV::LoadImageResource("Editor/logo.png", true);
  ASSERT_TRUE(first);
  EXPECT_EQ(TAV::LoadImageResource("Editor/logo.png", true).Ptr(), first.Ptr());
  TAV::WeakPtr<Root::Image> gone = first;
  // This drops the test's only strong reference; the weak one expires only if the table holds none
  // of its own.
  first.reset();
  EXPECT_TRUE(gone.expired());
  StrongPtr<Root::Image> second = TAV::LoadImageResource("Editor/logo.png", true);
  ASSERT_TRUE(second);
  auto* memory = dynamic_cast<Root::RFMemoryFiles*>(second->m_Formats[0].Ptr());
  ASSERT_TRUE(memory);
  EXPECT_EQ(memory->m_Files[0].m_Stream.Get_Data(), "packed");
}

TEST_F(PathResource, WithoutTheTableEveryCallMakesANewResourceFromTheFiles) {
  const String png = Make("logo.png");
  Pack(png);
  // The fourth argument switches the table off. The package entry is then passed over as well, and
  // the format names the file on disk.
  StrongPtr<Root::Resource> first =
      TAV::MakeInstantResource<Root::Resource>({png}, {}, true, false, Node("Root.Image"));
  StrongPtr<Root::Resource> second =
      TAV::MakeInstantResource<Root::Resource>({png}, {}, true, false, Node("Root.Image"));
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.Ptr(), second.Ptr());
  EXPECT_TRUE(dynamic_cast<Root::RFFilenames*>(second->m_Formats[0].Ptr()));
  EXPECT_EQ(second->m_Name.rfind("_InstantRes_", 0), 0u) << second->m_Name;
}

TEST_F(PathResource, OnePathAskedForAsTwoClassesGivesTwoResources) {
  const String png = Make("logo.png");
  StrongPtr<Root::Image> image = TAV::MakeInstantResource<Root::Image>({png}, {}, true, true, Node("Root.Image"));
  StrongPtr<Root::Resource> resource =
      TAV::MakeInstantResource<Root::Resource>({png}, {}, true, true, Node("Root.Resource"));
  ASSERT_TRUE(image && resource);
  // Both pointers are compared as the common base class, since the static types differ.
  EXPECT_NE(static_cast<Root::Resource*>(image.Ptr()), resource.Ptr());
  EXPECT_TRUE(dynamic_cast<Root::Image*>(image.Ptr()));
  EXPECT_FALSE(dynamic_cast<Root::Image*>(resource.Ptr()));
  // The request for Root.Resource did not displace the image: the class is part of what the table
  // looks up.
  EXPECT_EQ(TAV::MakeInstantResource<Root::Image>({png}, {}, true, true, Node("Root.Image")).Ptr(), image.Ptr());
}

TEST_F(PathResource, ThePathsNameTheResource) {
  StrongPtr<Root::Resource> resource =
      TAV::MakeInstantResource<Root::Resource>({"a/b.png", "c.png"}, {}, false, false, Node("Root.Resource"));
  ASSERT_TRUE(resource);
  // Slashes within a path become one underscore and paths are joined by two, so a/b.png and c.png
  // give a_b.png__c.png after the class name.
  EXPECT_EQ(resource->m_Name, "_InstantRes_Root.Resource__a_b.png__c.png");
}

// Every entry must name an existing file that is no directory; an empty
// list names none that is missing.
TEST_F(PathResource, FileNamesExistOnlyAsFiles) {
  const String file = Make("logo.png");
  struct Case {
    std::vector<String> paths;
    bool exists;
  };
  // The pair of file and folder shows that one unsuitable entry is enough to make the whole list
  // fail.
  for (const Case& c : {Case{{}, true}, Case{{file}, true}, Case{{mFolder}, false}, Case{{file, mFolder}, false},
                        Case{{mFolder + "/missing"}, false}}) {
    StrongPtr<Root::RFFilenames> format = Root::RFFilenames::Func__New();
    for (const String& path : c.paths) {
      Root::ResourceFilename entry;
      entry.m_Path = path;
      format->m_Files.push_back(entry);
    }
    EXPECT_EQ(format->Func_Exists(), c.exists) << c.paths.size();
  }
}

TEST_F(PathResource, APackageEntryAskedForAsNoResourceClassKeepsItsData) {
  Pack("Editor/logo.png");
  // Root.APINode is no resource class, so the result is null. The entry's bytes must survive the
  // refusal, because the image load below still needs them.
  EXPECT_FALSE(TAV::MakeInstantResourceOf({"Editor/logo.png"}, {}, false, true, Node("Root.APINode")));
  EXPECT_EQ(Root::gPackage->m_Entries[0].m_Data, "packed");
  StrongPtr<Root::Image> image = TAV::LoadImageResource("Editor/logo.png", true);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->m_Name.rfind("_PackageRes_", 0), 0u) << image->m_Name;
}

}  // namespace

namespace {

using PathResourceDeathTest = PathResource;

// Two paths with one content type break the rule that the counts match or the types are empty. The
// process exits with code 1, so the call runs in a child process; the message is a regular
// expression, hence the escaped brackets and bars.
TEST_F(PathResourceDeathTest, ContentTypesThatDoNotMatchThePathsAreAFatalStop) {
  EXPECT_EXIT(TAV::MakeInstantResourceOf({"a.png", "b.png"}, {"iamge/png"}, false, false, Node("Root.Image")),
              testing::ExitedWithCode(1),
              "Failed assertion: paths.size\\(\\) == contentTypes.size\\(\\) \\|\\| contentTypes.empty\\(\\)");
}

}  // namespace
