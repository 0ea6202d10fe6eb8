// The file-name and memory-file formats: writing memory files out to the
// files, reading the files into memory, and what a file name tells.
#include <gtest/gtest.h>

#include "engine/Files.h"
#include "kit/LogCapture.h"
#include "model/filesystem/Filesystem.h"
#include "model/resource/Resource.h"
#include "model/stream/StreamMemory.h"
#include "model/text/Text.h"
#include "project/RootFolderFixture.h"

namespace {

using TAV::StrongPtr;

// Converts between two resource formats, RFFilenames with paths on disk and RFMemoryFiles with
// bytes in memory, and checks the files, results and log messages. Func_Import is called on the
// target with the source as its argument and returns 1 for success and 0 for failure. The formats
// hold paths relative to the application root, while the file functions of TAV are given the same
// paths through Absolute. Test files go into mFolder, which the fixture makes before each test and
// removes after it. The last tests store memory files and read them back.
class ResourceFiles : public tavtest::RootFolder {
 protected:
  // Only fills the list and touches no file, so a test may name paths that do not exist. The
  // content type is set because an import into memory files takes it over.
  static StrongPtr<Root::RFFilenames> Names(const std::vector<String>& paths) {
    StrongPtr<Root::RFFilenames> format = Root::RFFilenames::Func__New();
    for (const String& path : paths) {
      Root::ResourceFilename file;
      file.m_Path = path;
      file.m_ContentType = "binary";
      format->m_Files.push_back(file);
    }
    return format;
  }
  // Name, path and content type stay unset; a test that needs them fills them in afterwards.
  static StrongPtr<Root::RFMemoryFiles> Memory(const std::vector<String>& contents) {
    StrongPtr<Root::RFMemoryFiles> format = Root::RFMemoryFiles::Func__New();
    for (const String& content : contents) {
      Root::ResourceMemoryFile file;
      file.m_Stream.Set_Data(content);
      format->m_Files.push_back(file);
    }
    return format;
  }
};

// With no file listed, the import makes up one path from the folder and name of the resource. Two
// memory files do not fit one path, so it returns 0.
TEST_F(ResourceFiles, AnEmptyFileListGetsAMadeUpFileThatCannotHoldTwo) {
  StrongPtr<Root::Resource> resource = Root::Resource::Func__New();
  resource->m_FolderPath = "Images";
  resource->m_Name = "logo";
  StrongPtr<Root::RFFilenames> names = Names({});
  // The format refers to the resource without owning it, so the local pointer must live until the
  // import is done.
  names->m_Resource = resource;
  tavtest::LogCapture log;
  EXPECT_EQ(names->Func_Import(Memory({"one", "two"})), 0);
  // Checks that these two messages are the only ones and come in this order; the two lines after
  // it check their levels.
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Writing to a temporary DAT file.", "Invalid file list."}));
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Writing to a temporary DAT file."));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid file list."));
  // The made-up entry stays in the list even though the import failed.
  ASSERT_EQ(names->m_Files.size(), 1);
  EXPECT_EQ(names->m_Files[0].m_Path, "Temp/Images/logo.dat");
  EXPECT_EQ(names->m_Files[0].m_ContentType, "binary");
}

TEST_F(ResourceFiles, MemoryFilesAreWrittenToTheirFiles) {
  StrongPtr<Root::RFFilenames> names = Names({mFolder + "/a.dat", mFolder + "/b.dat"});
  EXPECT_EQ(names->Func_Import(Memory({"first", ""})), 1);
  EXPECT_EQ(TAV::ReadFile(Absolute(mFolder + "/a.dat")), "first");
  // An empty memory file must still make a file on disk, so its existence is checked.
  EXPECT_TRUE(TAV::FileExists(Absolute(mFolder + "/b.dat")));
  // A source of the target's own class is refused.
  EXPECT_EQ(names->Func_Import(Names({})), 0);
}

// A file that cannot be written fails the step; the others are still
// written.
TEST_F(ResourceFiles, AFailedSaveFailsTheStep) {
  // The folder named missing is never created, and the import does not make it. The failing entry
  // comes first, so b.dat shows that the loop goes on after a failure.
  StrongPtr<Root::RFFilenames> names = Names({mFolder + "/missing/a.dat", mFolder + "/b.dat"});
  tavtest::LogCapture log;
  EXPECT_EQ(names->Func_Import(Memory({"first", "second"})), 0);
  EXPECT_TRUE(log.Contains("Could not save file: "));
  EXPECT_EQ(TAV::ReadFile(Absolute(mFolder + "/b.dat")), "second");
}

TEST_F(ResourceFiles, FilesAreReadIntoMemoryFilesWithoutName) {
  ASSERT_TRUE(TAV::SaveFile(Absolute(mFolder + "/a.dat"), "first"));
  ASSERT_TRUE(TAV::SaveFile(Absolute(mFolder + "/empty.dat"), ""));
  // The old entry must be replaced and not added to: two files read give two entries, not three.
  StrongPtr<Root::RFMemoryFiles> memory = Memory({"stale"});
  EXPECT_EQ(memory->Func_Import(Names({mFolder + "/a.dat", mFolder + "/empty.dat"})), 1);
  ASSERT_EQ(memory->m_Files.size(), 2);
  EXPECT_EQ(memory->m_Files[0].m_Name, "");
  EXPECT_EQ(memory->m_Files[0].m_Path, mFolder + "/a.dat");
  EXPECT_EQ(memory->m_Files[0].m_ContentType, "binary");
  EXPECT_EQ(memory->m_Files[0].m_Stream.Get_Data(), "first");
  EXPECT_EQ(memory->m_Files[1].m_Stream.Get_Data(), "");
  EXPECT_EQ(memory->Func_Import(Memory({"x"})), 0);
}

// The entry for a file is added before the file is opened. With a readable, a missing and a
// readable path the list therefore ends with two entries, and the third path is not tried.
TEST_F(ResourceFiles, AFileThatCannotBeOpenedStopsTheRead) {
  ASSERT_TRUE(TAV::SaveFile(Absolute(mFolder + "/a.dat"), "first"));
  StrongPtr<Root::RFMemoryFiles> memory = Memory({});
  tavtest::LogCapture log;
  EXPECT_EQ(memory->Func_Import(Names({mFolder + "/a.dat", mFolder + "/missing.dat", mFolder + "/a.dat"})), 0);
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Could not open file: " + Absolute(mFolder + "/missing.dat")));
  EXPECT_EQ(memory->m_Files.size(), 2);
}

TEST_F(ResourceFiles, TheFormatsConvertIntoEachOtherOnly) {
  StrongPtr<Root::APINode> names = Node("Root.RFFilenames");
  StrongPtr<Root::APINode> memory = Node("Root.RFMemoryFiles");
  StrongPtr<Root::RFFilenames> nameFormat = Names({});
  StrongPtr<Root::RFMemoryFiles> memoryFormat = Memory({});
  EXPECT_TRUE(nameFormat->Func_CanImport(memory));
  EXPECT_FALSE(nameFormat->Func_CanImport(names));
  EXPECT_FALSE(nameFormat->Func_CanExport(memory));
  EXPECT_TRUE(memoryFormat->Func_CanImport(names));
  EXPECT_FALSE(memoryFormat->Func_CanImport(memory));
  // Memory files into file names, asked with true, scores 1001. The same class scores 1, and so
  // does a false flag, even though memoryFormat can import from names.
  EXPECT_EQ(nameFormat->Func_GetPriority(memory, true), 1001);
  EXPECT_EQ(nameFormat->Func_GetPriority(names, true), 1);
  EXPECT_EQ(memoryFormat->Func_GetPriority(names, false), 1);
  // Conversion is driven by the target's Func_Import; the export side offers nothing and returns
  // 0.
  EXPECT_EQ(nameFormat->Func_Export(memoryFormat), 0);
}

TEST_F(ResourceFiles, AFileNameKnowsItsAbsolutePathAndSize) {
  ASSERT_TRUE(TAV::SaveFile(Absolute(mFolder + "/a.dat"), "12345"));
  Root::ResourceFilename file;
  file.m_Path = mFolder + "/a.dat";
  EXPECT_EQ(file.Get_AbsolutePath(), Root::Filesystem::Func_GetAbsolutePath(file.m_Path));
  // The size is taken from the five bytes saved on disk, as the record itself was given only a
  // path.
  EXPECT_EQ(file.Get_Size(), 5);
}

// A memory file stores its bytes as a nested "Stream" that the memory
// stream writes itself.
TEST_F(ResourceFiles, AMemoryFileStoresItsStreamNested) {
  StrongPtr<Root::RFMemoryFiles> memory = Memory({"bytes"});
  memory->m_Files[0].m_Name = "logo";
  memory->m_Files[0].m_ContentType = "binary";
  const String text = Root::Text::Func_WriteXMLObject(memory, true);
  // The stream must be an element of its own and not an attribute of the file entry.
  EXPECT_EQ(text.find("Stream=\""), String::npos) << text;
  EXPECT_NE(text.find("<Stream"), String::npos) << text;
  StrongPtr<Root::RFMemoryFiles> read = TAV::StaticCast<Root::RFMemoryFiles>(
      Root::Text::Func_ReadXMLObject(text, Root::RFMemoryFiles::sType.lock(), true));
  ASSERT_TRUE(read) << text;
  ASSERT_EQ(read->m_Files.size(), 1);
  EXPECT_EQ(read->m_Files[0].m_Name, "logo");
  EXPECT_EQ(read->m_Files[0].m_Stream.Get_Data(), "bytes");
}

// A memory file's bytes come back as they were from the three stored forms
// a project uses: the XML text, a saved XML file and the binary stream.
// (A zero byte is beyond the XML form: an attribute ends at it.)
TEST_F(ResourceFiles, AMemoryFileKeepsItsBytesInEveryStoredForm) {
  // Each row holds bytes that a text format may change: XML readers turn CR LF and lone CR into
  // LF, blanks can be trimmed, control characters rejected and markup taken for tags. The last row
  // mixes valid UTF-8 with bytes that cannot be decoded.
  const struct {
    const char* what;
    String bytes;
  } cases[] = {
      {"a text file with CR LF line ends", "first\r\nsecond\r\n"},
      {"a text file with CR line ends", "first\rsecond\r"},
      {"LF CR", "a\n\rb"},
      {"blanks and tabs at both ends", " \t a\tb \t "},
      {"control characters", "\x01\x08\x0b\x0c\x1b\x1f\x7f"},
      {"markup", "<?xml version=\"1.0\"?>\n<a b='&amp;'>&#65;</a>"},
      {"UTF-8 and bytes that are not", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80 \x80\xff\xfe"},
  };
  const String file = mFolder + "/memory.xml";
  for (const auto& c : cases) {
    StrongPtr<Root::RFMemoryFiles> memory = Memory({c.bytes});
    memory->m_Files[0].m_Name = "file";
    const StrongPtr<Root::APINode> type = Root::RFMemoryFiles::sType.lock();
    StrongPtr<TAV::Abstract> read[3];
    read[0] = Root::Text::Func_ReadXMLObject(Root::Text::Func_WriteXMLObject(memory, true), type, true);
    // Every case writes to the same file, so a failed write must end the test here; otherwise the
    // next step would read what the case before it left.
    ASSERT_TRUE(Root::Filesystem::Func_FileWriteXMLObject(file, memory, true)) << c.what;
    read[1] = Root::Filesystem::Func_FileReadXMLObject(file, type, true);
    Root::StreamMemory stream;
    stream.Func_WriteObject(memory);
    // Writing leaves the position behind the object, so it must go back to the start before the
    // read.
    stream.Set_Seek(0);
    // No class is passed here, unlike in the two XML reads; the stream itself must tell which
    // object to make.
    read[2] = stream.Func_ReadObject();
    for (int form = 0; form < 3; ++form) {
      // Turns a failed read and an object of the wrong class alike into null, which the next line
      // reports with the number of the form: 0 for text, 1 for file, 2 for binary.
      StrongPtr<Root::RFMemoryFiles> back = TAV::DynamicCast<Root::RFMemoryFiles>(read[form]);
      ASSERT_TRUE(back) << c.what << ", form " << form;
      ASSERT_EQ(back->m_Files.size(), 1) << c.what << ", form " << form;
      EXPECT_EQ(back->m_Files[0].m_Stream.Get_Data(), c.bytes) << c.what << ", form " << form;
    }
  }
}

}  // namespace
