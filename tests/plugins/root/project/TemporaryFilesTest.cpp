// Temporary files: private open copies under "Editor/Temp/Data", handed back
// as file names, deleted on clear and destruction, never outside that folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/Files.h"
#include "kit/ChildProcess.h"
#include "kit/LogCapture.h"
#include "model/filesystem/Filesystem.h"
#include "plugins/root/resource/TemporaryFiles.h"
#include "project/RootFolderFixture.h"

namespace {

using TAV::StrongPtr;

class TemporaryFiles : public tavtest::RootFolder {
 protected:
  // Only fills in the entries; the files need not exist. The hash is made-up text naming the path,
  // so a test can tell whether it was carried over or computed anew. An empty list gives a format
  // without files.
  StrongPtr<Root::RFFilenames> Names(const std::vector<String>& paths) {
    StrongPtr<Root::RFFilenames> format = Root::RFFilenames::Func__New();
    for (const String& path : paths) {
      Root::ResourceFilename file;
      file.m_Path = path;
      file.m_ContentType = "binary";
      file.m_Hash = "hash of " + path;
      format->m_Files.push_back(file);
    }
    return format;
  }
  // A resource holding a file-name format over two files of the folder and
  // a temporary-files format loaded from it.
  StrongPtr<Root::RFTemporaryFiles> Loaded(StrongPtr<Root::Resource>& resource) {
    // The resource is handed back through the parameter because it shares ownership of the format:
    // the format lives until both the caller's pointer and the resource let it go.
    resource = Root::Resource::Func__New();
    EXPECT_TRUE(TAV::SaveFile(Absolute(mFolder + "/a.dat"), "first"));
    EXPECT_TRUE(TAV::SaveFile(Absolute(mFolder + "/b.dat"), "second"));
    StrongPtr<Root::RFFilenames> names = Names({mFolder + "/a.dat", mFolder + "/b.dat"});
    // The source format joins the resource before the import, so that the tests can see the import
    // remove it.
    resource->Func__Add_Formats(names);
    StrongPtr<Root::RFTemporaryFiles> temporary = Root::RFTemporaryFiles::Func__New();
    resource->Func__Add_Formats(temporary);
    EXPECT_EQ(temporary->Func_Import(names), 1);
    return temporary;
  }
  static bool Exists(const String& path) { return TAV::FileExists(Absolute(path)); }
};

TEST_F(TemporaryFiles, ImportMakesOpenCopiesAndDropsTheFileNames) {
  StrongPtr<Root::Resource> resource;
  StrongPtr<Root::RFTemporaryFiles> temporary = Loaded(resource);
  ASSERT_EQ(temporary->m_Files.size(), 2);
  const String contents[] = {"first", "second"};
  for (int i = 0; i < 2; ++i) {
    const Root::ResourceFilename& file = temporary->m_Files[i];
    // rfind with position 0 looks only at the start of the path, so this is a prefix test. The
    // ending checked next is that of the source file.
    EXPECT_EQ(file.m_Path.rfind("Editor/Temp/Data/tmp-", 0), 0u) << file.m_Path;
    EXPECT_TRUE(file.m_Path.ends_with(".dat")) << file.m_Path;
    EXPECT_EQ(TAV::ReadFile(Absolute(file.m_Path)), contents[i]);
    EXPECT_EQ(file.m_ContentType, "binary");
    // The hash is taken over from the source entry as it is: for the second file it is still "hash
    // of " and the path of b.dat, not of the copy.
    EXPECT_EQ(file.m_Hash, "hash of " + mFolder + (i ? "/b.dat" : "/a.dat"));
    EXPECT_TRUE(file.m_Stream.Get_IsOpen());
  }
  EXPECT_FALSE(resource->Func_FindFormat(Root::RFFilenames::sType.lock()));
  // The memory files read the temporary copies.
  StrongPtr<Root::RFMemoryFiles> memory = Root::RFMemoryFiles::Func__New();
  EXPECT_TRUE(memory->Func_CanImport(Root::RFTemporaryFiles::sType.lock()));
  EXPECT_EQ(memory->Func_Import(temporary), 1);
  ASSERT_EQ(memory->m_Files.size(), 2);
  EXPECT_EQ(memory->m_Files[1].m_Stream.Get_Data(), "second");

  // Importing again deletes the previous copies first.
  const String previous[] = {temporary->m_Files[0].m_Path, temporary->m_Files[1].m_Path};
  EXPECT_EQ(temporary->Func_Import(memory), 1);
  ASSERT_EQ(temporary->m_Files.size(), 2);
  for (const String& path : previous) EXPECT_FALSE(Exists(path)) << path;
  EXPECT_EQ(TAV::ReadFile(Absolute(temporary->m_Files[0].m_Path)), "first");
  // A format of the same type is no valid source, so the answer is 0.
  EXPECT_EQ(temporary->Func_Import(Root::RFTemporaryFiles::Func__New()), 0);
}

TEST_F(TemporaryFiles, ExportLendsPathsToAnEmptyTargetAndCopiesOverAMatchingOne) {
  StrongPtr<Root::Resource> resource;
  StrongPtr<Root::RFTemporaryFiles> temporary = Loaded(resource);
  StrongPtr<Root::RFFilenames> lent = Names({});
  // An empty target receives the entries themselves, with the paths of the temporary copies. No
  // further files are made, so those paths last only as long as the temporary format keeps its
  // files.
  EXPECT_EQ(temporary->Func_Export(lent), 1);
  ASSERT_EQ(lent->m_Files.size(), 2);
  EXPECT_EQ(lent->m_Files[0].m_Path, temporary->m_Files[0].m_Path);
  EXPECT_EQ(lent->m_Files[1].m_Hash, temporary->m_Files[1].m_Hash);

  tavtest::LogCapture log;
  // Two temporary files don't fit one target name. The export must refuse and log this, not copy a
  // part.
  EXPECT_EQ(temporary->Func_Export(Names({mFolder + "/one.dat"})), 0);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Temporary files does not match size of filenames."));
  EXPECT_EQ(temporary->Func_Export(Root::RFMemoryFiles::Func__New()), 0);

  // Copied over the target's files; the target's resource then drops the
  // temporary form, which deletes its files.
  StrongPtr<Root::RFFilenames> target = Names({mFolder + "/x.dat", mFolder + "/y.dat"});
  // The target has to belong to the same resource, because the export removes the temporary form
  // from the resource that holds both.
  resource->Func__Add_Formats(target);
  const String copies[] = {temporary->m_Files[0].m_Path, temporary->m_Files[1].m_Path};
  Root::RFTemporaryFiles* raw = temporary.Ptr();
  // The resource must be the last owner. With this pointer still held, the format would outlive
  // its removal and its files would stay. The export therefore runs through the raw pointer, which
  // must not be used after the call.
  temporary.reset();
  EXPECT_EQ(raw->Func_Export(target), 1);
  EXPECT_EQ(TAV::ReadFile(Absolute(mFolder + "/y.dat")), "second");
  EXPECT_FALSE(resource->Func_FindFormat(Root::RFTemporaryFiles::sType.lock()));
  for (const String& path : copies) EXPECT_FALSE(Exists(path)) << path;
}

TEST_F(TemporaryFiles, DestructionDeletesTheFiles) {
  StrongPtr<Root::Resource> resource;
  StrongPtr<Root::RFTemporaryFiles> temporary = Loaded(resource);
  const String paths[] = {temporary->m_Files[0].m_Path, temporary->m_Files[1].m_Path};
  for (const String& path : paths) EXPECT_TRUE(Exists(path));
  // Both owners have to go before the destructor runs: the test's pointer and the resource that
  // holds the format.
  temporary.reset();
  resource.reset();
  for (const String& path : paths) EXPECT_FALSE(Exists(path)) << path;
}

// Files is a script's to set: entries outside the temporary folder, however
// they are spelt, are refused and their files left alone; the others still
// go, by clear and by destruction alike.
TEST_F(TemporaryFiles, EntriesOutsideTheTemporaryFolderAreRefused) {
  const String outside = tavtest::MakeTemporaryFolder("tav-temporary") + "/data.bin";
  ASSERT_TRUE(TAV::SaveFile(outside, "outside"));
  // A project file that was already there is left as it is; one made here is removed at the end.
  const bool hadProject = Exists("project.xml");
  if (!hadProject) {
    ASSERT_TRUE(TAV::SaveFile(Absolute("project.xml"), "<Root/>"));
  }
  // The neighbour's name begins with the text "Editor/Temp/Data", so comparing the start of the
  // path without a following separator would wrongly accept it.
  TAV::CreateFolders(Absolute("Editor/Temp/DataX"));
  ASSERT_TRUE(TAV::SaveFile(Absolute("Editor/Temp/DataX/f"), "neighbour"));
  // Four ways to miss the folder: a path elsewhere, one that begins inside and climbs out with
  // "..", the neighbour with the same beginning, and the folder itself.
  const String illegal[] = {outside, "Editor/Temp/Data/../../project.xml", "Editor/Temp/DataX/f", "Editor/Temp/Data"};
  // The first round deletes through clear, the second through destruction, with the same entries
  // and the same expectations.
  for (bool destroy : {false, true}) {
    StrongPtr<Root::Resource> resource;
    StrongPtr<Root::RFTemporaryFiles> temporary = Loaded(resource);
    const String legal = temporary->m_Files[0].m_Path;
    for (const String& path : illegal) {
      Root::ResourceFilename entry;
      entry.m_Path = path;
      temporary->m_Files.push_back(entry);
    }
    // Capturing starts after loading, so the count below covers only the deletion. Each of the
    // four refused entries gives one error, and the two legal ones give none.
    tavtest::LogCapture log;
    if (destroy) {
      temporary.reset();
      resource.reset();
    } else {
      temporary->Func_Clear();
      EXPECT_TRUE(temporary->m_Files.empty());
    }
    for (const String& path : illegal) EXPECT_TRUE(log.Has(TAV::Level::Error, "Illegal temporary path: " + path));
    EXPECT_EQ(log.Count(), 4u);
    EXPECT_FALSE(Exists(legal));
    EXPECT_EQ(TAV::ReadFile(outside), "outside");
    EXPECT_TRUE(Exists("project.xml"));
    EXPECT_TRUE(Exists("Editor/Temp/DataX/f"));
  }
  std::filesystem::remove_all(Absolute("Editor/Temp/DataX"));
  if (!hadProject) std::filesystem::remove(Absolute("project.xml"));
  std::filesystem::remove_all(std::filesystem::path(outside).parent_path());
}

TEST_F(TemporaryFiles, ACloneDuplicatesALoadedFormatOnly) {
  StrongPtr<Root::Resource> resource;
  StrongPtr<Root::RFTemporaryFiles> temporary = Loaded(resource);
  StrongPtr<Root::RFTemporaryFiles> clone = temporary->Func__Clone();
  ASSERT_EQ(clone->m_Files.size(), 2);
  EXPECT_EQ(clone->m_Status, Root::Enum_ResourceFormatStatus::E_Success);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NE(clone->m_Files[i].m_Path, temporary->m_Files[i].m_Path);
    EXPECT_EQ(TAV::ReadFile(Absolute(clone->m_Files[i].m_Path)), TAV::ReadFile(Absolute(temporary->m_Files[i].m_Path)));
    EXPECT_TRUE(clone->m_Files[i].m_Stream.Get_IsOpen());
    // Cloning leaves the source's streams closed while the clone's are open, so code that goes on
    // using the source can't count on an open stream.
    EXPECT_FALSE(temporary->m_Files[i].m_Stream.Get_IsOpen());
  }
  // The copies are the clone's own: they outlive the source.
  const String copy = clone->m_Files[0].m_Path;
  temporary.reset();
  resource.reset();
  EXPECT_TRUE(Exists(copy));
  clone.reset();
  EXPECT_FALSE(Exists(copy));

  // Loaded puts a new resource in the variable, so this part is independent of the one above.
  StrongPtr<Root::RFTemporaryFiles> failed = Loaded(resource);
  // Any status but success would do to show the rule; here an expired source gives a clone without
  // files, marked as failed, although the source still lists its files.
  failed->m_Status = Root::Enum_ResourceFormatStatus::E_Expired;
  StrongPtr<Root::RFTemporaryFiles> none = failed->Func__Clone();
  EXPECT_TRUE(none->m_Files.empty());
  EXPECT_EQ(none->m_Status, Root::Enum_ResourceFormatStatus::E_Failed);
}

TEST_F(TemporaryFiles, PrioritiesAndDirections) {
  StrongPtr<Root::RFTemporaryFiles> temporary = Root::RFTemporaryFiles::Func__New();
  struct Case {
    const char* other;
    int32_t priority;
    bool imports, exports;
  };
  // The answers depend on the other type alone, as the format is new and holds no files. File
  // names work both ways, memory files only as a source, and the format's own type neither way,
  // though its priority is still given.
  for (const Case& c : {Case{"Root.RFFilenames", 1001, true, true}, Case{"Root.RFMemoryFiles", 2001, true, false},
                        Case{"Root.RFTemporaryFiles", 2001, false, false}}) {
    StrongPtr<Root::APINode> other = Node(c.other);
    EXPECT_EQ(temporary->Func_GetPriority(other, true), c.priority) << c.other;
    EXPECT_EQ(temporary->Func_CanImport(other), c.imports) << c.other;
    EXPECT_EQ(temporary->Func_CanExport(other), c.exports) << c.other;
  }
}

}  // namespace
