// The internal format (an object resource's object written to and read
// from XML files and memory files, its instances numbered) and the null
// format, through the real conversion.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/Log.h"
#include "engine/Files.h"
#include "kit/LogCapture.h"
#include "resource/TreeFixture.h"
#include "model/filesystem/Filesystem.h"
#include "plugins/root/resource/TemporaryFiles.h"

namespace {

using TAV::StrongPtr;
using tavtest::NodePtr;
using tavtest::TreeModule;
using tavtest::TreeNode;
using tavtest::TreeResource;

// Takes a resource's object out to XML and back: a test attaches an RFInternal to a TreeResource
// with Internal, hands it a file format, and reads the 1 or 0 that Func_Export and Func_Import
// answer. The kind of file format decides where the XML goes: a named file, a temporary file or a
// memory file. Written gives the import tests their memory file by a real export, so a fault in
// exporting shows up in them too. The launch mode and FromNull's list of sources are static state,
// which the tests using them have to set or clear themselves.
class InternalFormat : public tavtest::Tree {
 protected:
  // Removes the folder of files written under Temp before the base teardown, while the fixture
  // that the path is worked out from is still set up. A test that wrote nothing there is no
  // special case, as remove_all takes a missing path as nothing to do.
  void TearDown() override {
    std::filesystem::remove_all(Absolute("Temp/" + mFolder));
    Tree::TearDown();
  }
  // An export or import gets no object as an argument, so the format must be attached to the
  // resource whose object it works on. The static cast is not checked at run time; it holds
  // because the type asked for is RFInternal's own.
  StrongPtr<Root::RFInternal> Internal(Root::Resource& resource) {
    return TAV::StaticCast<Root::RFInternal>(AddFormat(resource, Root::RFInternal::sType.lock()));
  }
  static StrongPtr<Root::RFMemoryFiles> MemoryFiles(int count) {
    StrongPtr<Root::RFMemoryFiles> files = Root::RFMemoryFiles::Func__New();
    for (int i = 0; i < count; ++i) files->m_Files.push_back(Root::ResourceMemoryFile());
    return files;
  }
  // The tree written by one resource's internal format into a memory file.
  StrongPtr<Root::RFMemoryFiles> Written(const StrongPtr<TAV::Abstract>& object) {
    StrongPtr<TreeResource> writer = NewResource("Writer");
    writer->m_Object = object;
    StrongPtr<Root::RFMemoryFiles> files = MemoryFiles(0);
    EXPECT_EQ(Internal(*writer)->Func_Export(files), 1);
    return files;
  }
};

TEST_F(InternalFormat, AnEmptyFileNameFormatGetsATemporaryXMLFile) {
  // The resource's folder becomes part of the path, so giving it mFolder puts the file where
  // TearDown removes it.
  StrongPtr<TreeResource> resource = NewResource("level1", mFolder);
  resource->m_Object = NewTree();
  StrongPtr<Root::RFFilenames> files = Root::RFFilenames::Func__New();
  tavtest::LogCapture log;
  EXPECT_EQ(Internal(*resource)->Func_Export(files), 1);
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Writing to a temporary XML file."));
  ASSERT_EQ(files->m_Files.size(), 1);
  EXPECT_EQ(files->m_Files[0].m_Path, "Temp/" + mFolder + "/level1.xml");
  EXPECT_EQ(files->m_Files[0].m_ContentType, "text/xml");
  const String text = TAV::ReadFile(Absolute(files->m_Files[0].m_Path));
  EXPECT_NE(text.find("<Object"), String::npos) << text;
  EXPECT_NE(text.find("Test.TreeNode"), String::npos) << text;
}

// A temporary-files target is cleared, gets one ".dat" file under the
// temporary folder holding the XML, opened for reading; the object reads
// back from it.
TEST_F(InternalFormat, AnObjectMakesTheRoundTripThroughATemporaryFile) {
  StrongPtr<TreeResource> resource = NewResource("level1");
  resource->m_Object = NewTree();
  StrongPtr<Root::RFTemporaryFiles> temporary = Root::RFTemporaryFiles::Func__New();
  ASSERT_EQ(Internal(*resource)->Func_Export(temporary), 1);
  ASSERT_EQ(temporary->m_Files.size(), 1);
  Root::ResourceFilename& file = temporary->m_Files[0];
  EXPECT_EQ(file.m_ContentType, "text/xml");
  EXPECT_EQ(file.m_Path.substr(file.m_Path.size() - 4), ".dat");
  EXPECT_TRUE(Root::Filesystem::IsTemporaryPath(file.m_Path)) << file.m_Path;
  EXPECT_TRUE(file.m_Stream.Get_IsOpen());
  // Copied before the second export, which clears the list that file refers into; after that the
  // reference must not be used.
  const String path = file.Get_AbsolutePath();
  EXPECT_NE(TAV::ReadFile(path).find("Test.TreeNode"), String::npos);

  StrongPtr<TreeResource> reader = NewResource("Reader");
  EXPECT_EQ(Internal(*reader)->Func_Import(temporary), 1);
  auto* root = dynamic_cast<TreeNode*>(reader->m_Object.Ptr());
  ASSERT_TRUE(root);
  EXPECT_EQ(root->m_Children.size(), 2);

  // A second export clears the first file away.
  ASSERT_EQ(Internal(*resource)->Func_Export(temporary), 1);
  EXPECT_EQ(temporary->m_Files.size(), 1);
  // Gone from the disk as well as from the list, so the new file also got a different name: with
  // the same one, the path would exist again.
  EXPECT_FALSE(std::filesystem::exists(path));
  temporary = nullptr;
}

TEST_F(InternalFormat, TwoMemoryFilesAreRefused) {
  StrongPtr<TreeResource> resource = NewResource("level1");
  resource->m_Object = NewTree();
  StrongPtr<Root::RFMemoryFiles> files = MemoryFiles(2);
  tavtest::LogCapture log;
  EXPECT_EQ(Internal(*resource)->Func_Export(files), 0);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Attempting to write XML to multiple memory files."));
  for (const Root::ResourceMemoryFile& file : files->m_Files) EXPECT_TRUE(file.m_Stream.Get_Data().empty());
}

TEST_F(InternalFormat, AnObjectMakesTheRoundTripThroughAMemoryFile) {
  StrongPtr<Root::RFMemoryFiles> files = Written(NewTree());
  StrongPtr<TreeResource> reader = NewResource("Reader");
  StrongPtr<Root::RFInternal> internal = Internal(*reader);
  EXPECT_EQ(internal->Func_Import(files), 1);
  auto* root = dynamic_cast<TreeNode*>(reader->m_Object.Ptr());
  ASSERT_TRUE(root);
  ASSERT_EQ(root->m_Children.size(), 2);
  EXPECT_EQ(root->m_Children[0]->m_Children[0]->m_Name, "A1");
  EXPECT_EQ(reader->Get_Type().lock(), mTreeNode);
}

TEST_F(InternalFormat, ZeroOrTwoEntriesReadNothingSilently) {
  StrongPtr<TreeResource> resource = NewResource("Reader");
  StrongPtr<Root::RFInternal> internal = Internal(*resource);
  tavtest::LogCapture log;
  // Neither count points at a single file to read. Unlike the export to two memory files, which
  // logs an error, an import answers 0 without a message.
  for (int count : {0, 2}) {
    EXPECT_EQ(internal->Func_Import(MemoryFiles(count)), 0);
    StrongPtr<Root::RFFilenames> names = Root::RFFilenames::Func__New();
    for (int i = 0; i < count; ++i) names->m_Files.push_back(Root::ResourceFilename());
    EXPECT_EQ(internal->Func_Import(names), 0);
  }
  EXPECT_EQ(log.Count(), 0u);
}

TEST_F(InternalFormat, AnObjectOfAnotherClassThanTheTypeIsRefused) {
  StrongPtr<Root::RFMemoryFiles> files = Written(tavtest::TreeLeaf::Func__New());
  StrongPtr<TreeResource> resource = NewResource("Reader");
  // With a type set, the import compares the class it reads with it; the round trip through a
  // memory file sets none and takes the object's class.
  resource->Set_Type(mTreeNode);
  tavtest::LogCapture log;
  EXPECT_EQ(Internal(*resource)->Func_Import(files), 0);
  EXPECT_TRUE(log.Has(TAV::Level::Error,
                      "Serialized data object as a 'Test.TreeLeaf' instead of as an expected 'Test.TreeNode'."));
  EXPECT_FALSE(resource->m_Object);
}

TEST_F(InternalFormat, InvalidInstancesDropTheObjectAtTheLaunchModesLevel) {
  StrongPtr<TreeNode> tree = NewTree();
  // Marks B as broken once mOwnChildren is set on the resource that reads it. The tag goes in
  // before Written, as it has to travel in the XML.
  tree->m_Children[1]->m_Tags.push_back("null-child");
  StrongPtr<Root::RFMemoryFiles> files = Written(tree);
  const struct {
    Root::Enum_SystemLaunchMode mode;
    int level;
  } kCases[] = {{Root::Enum_SystemLaunchMode::E_Client, TAV::Level::Warning},
                {Root::Enum_SystemLaunchMode::E_Server, TAV::Level::Verbose}};
  for (const auto& test : kCases) {
    Root::SystemInfo::Set_LaunchMode(test.mode);
    StrongPtr<TreeResource> resource = NewResource("level1", "Scenes");
    resource->mOwnChildren = true;
    tavtest::LogCapture log;
    EXPECT_EQ(Internal(*resource)->Func_Import(files), 0);
    // The message gives the resource as folder and name, then the broken instance on a new line; A
    // and A1 are whole, so B stands alone.
    EXPECT_TRUE(log.Has(test.level,
                        "Could not load resource due to an invalid base type with the following instances (or "
                        "their children) in Scenes/level1:\nB"));
    EXPECT_FALSE(resource->m_Object);
  }
  // The mode is static, so without this the server's setting would stay for the module below and
  // for later tests.
  Root::SystemInfo::Set_LaunchMode(Root::Enum_SystemLaunchMode::E_Client);

  // A module is not checked.
  StrongPtr<TreeModule> module = NewResource<TreeModule>("Module");
  // Set as for the resources above, with the same files, so that the class of the owner is the
  // difference that lets the import through.
  module->mOwnChildren = true;
  EXPECT_EQ(Internal(*module)->Func_Import(files), 1);
  EXPECT_TRUE(module->m_Object);
}

TEST_F(InternalFormat, AMutedOwnerReadsNothing) {
  StrongPtr<Root::RFMemoryFiles> files = Written(NewTree());
  StrongPtr<TreeResource> resource = NewResource("Reader");
  StrongPtr<TreeNode> kept = TreeNode::Func__New();
  resource->m_Object = kept;
  resource->Func_MuteObject(true);
  tavtest::LogCapture log;
  EXPECT_EQ(Internal(*resource)->Func_Import(files), 0);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Failed assertion: !resource->Get_MutedObject()"));
  // Had the import filled m_Object, unmuting would find the place taken by a second object and
  // kept could not go back.
  EXPECT_FALSE(resource->m_Object);
  EXPECT_EQ(resource->m_MutedObject.Ptr(), kept.Ptr());
}

TEST_F(InternalFormat, InitializingTwiceNumbersFromZeroAgain) {
  StrongPtr<TreeResource> resource = NewResource("Main");
  StrongPtr<TreeNode> root = NewTree();
  resource->m_Object = root;
  StrongPtr<Root::RFInternal> internal = Internal(*resource);
  tavtest::LogCapture log;
  internal->Func_Initialize();
  // The second call warns, then numbers from an empty table: four entries, not eight, with the
  // root 0, A 1, A1 2 and B 3, a parent before its children.
  internal->Func_Initialize();
  EXPECT_EQ(log.Count(), 1u);
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Data ID table already initialized."));
  ASSERT_EQ(resource->m_IDTable.size(), 4);
  EXPECT_EQ(root->m_ID, 0);
  EXPECT_EQ(root->m_Children[1]->m_ID, 3);
}

// A format that fills itself from nothing, or (more cheaply) from memory
// files; it records the class of its source.
class FromNull : public TAV::ApiObject<FromNull, Root::ResourceFormat> {
 public:
  bool Func_CanImport(const NodePtr& format) override {
    return format == Root::RFNull::sType.lock() || format == Root::RFMemoryFiles::sType.lock();
  }
  bool Func_CanExport(const NodePtr&) override { return false; }
  int Func_Import(StrongPtr<Root::ResourceFormat> source) override {
    sSources.push_back(source->GetType(false).lock());
    return 1;
  }
  int Func_Export(StrongPtr<Root::ResourceFormat>) override { return 0; }
  // Static because the conversion makes the FromNull objects itself and the test has none to ask.
  static inline std::vector<NodePtr> sSources;
};

TEST_F(InternalFormat, NothingConvertsIntoAFormatThatImportsFromTheNullFormat) {
  // Order matters: the class node comes first, RegisterType ties the C++ class to it, and
  // ProcessResourceFormats then builds the list of formats with FromNull among them.
  tavtest::AddNode(mAPI->Find("Test"), tavtest::Kind::E_class, "FromNull", "Root.ResourceFormat");
  mAPI->ClearCaches();
  mAPI->RegisterType<FromNull>("Test.FromNull");
  TAV::ProcessResourceFormats();
  FromNull::sSources.clear();
  const NodePtr target = FromNull::sType.lock();

  StrongPtr<Root::Resource> empty = Root::Resource::Func__New();
  Root::gSystemLogOptions.m_LogResourceConversions = true;
  tavtest::LogCapture log;
  EXPECT_TRUE(empty->Func_ConvertFormat(target));
  StrongPtr<Root::Resource> held = Root::Resource::Func__New();
  held->Func__Add_Formats(MemoryFiles(1));
  EXPECT_TRUE(held->Func_ConvertFormat(target));
  ASSERT_EQ(FromNull::sSources.size(), 2u);
  EXPECT_EQ(FromNull::sSources[0], Root::RFNull::sType.lock());
  EXPECT_EQ(FromNull::sSources[1], Root::RFMemoryFiles::sType.lock());
  // The null form is made for the step and not kept.
  EXPECT_EQ(empty->m_Formats.size(), 1);
  // A priority works as a cost. The null format's is so high that a real source such as the memory
  // files is preferred to it.
  EXPECT_GE(Root::RFNull::Func__New()->Func_GetPriority(target, false), 100001);
}

}  // namespace
