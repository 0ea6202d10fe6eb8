// Resources of the package: payload entries bound at start-up and converted
// on demand, raw data and sound resources as they are stored.
#include <gtest/gtest.h>

#include "base/serial/SerialBinary.h"
#include "engine/start/StartUp.h"
#include "kit/LogCapture.h"
#include "model/image/Image.h"
#include "model/package/Package.h"
#include "model/text/Text.h"
#include "plugins/root/resource/Audio.h"
#include "plugins/root/resource/Raw.h"
#include "project/RootFolderFixture.h"

namespace {

using TAV::StrongPtr;

class PackageResources : public tavtest::RootFolder {
 protected:
  void TearDown() override {
    Root::ResourceFormat::s_ResourceFormats.clear();
    Root::SystemInfo::Set_LaunchMode(Root::Enum_SystemLaunchMode::E_Client);
    tavtest::RootFolder::TearDown();
  }
  // A project with the image Images/logo stored as a payload entry, and one
  // without a package entry; the package (opened from the folder) holds the
  // logo's bytes.
  StrongPtr<Root::Project> ProjectWithPayload(StrongPtr<Root::Image>& logo) {
    Root::PackageWriter writer;
    writer.AddPayload("Images/logo", {"logo bytes"});
    EXPECT_TRUE(TAV::SaveFile(Absolute(mFolder + "/app.tav"), writer.Finish()));
    Root::gPackage = Root::Package::Func__New();
    EXPECT_TRUE(Root::gPackage->Open(mFolder + "/app.tav"));
    StrongPtr<Root::Project> project = Root::Project::Func__New();
    logo = Root::Image::Func__New();
    logo->m_Name = "logo";
    logo->m_FolderPath = "Images";
    logo->Func__Add_Formats(Root::RFPackageEntry::Func__New());
    project->m_Resources.push_back(logo);
    project->m_Resources.push_back(Root::Image::Func__New());
    project->m_Resources.push_back(nullptr);
    return project;
  }
  static Root::RFPackageEntry& EntryFormat(const StrongPtr<Root::Image>& image) {
    return static_cast<Root::RFPackageEntry&>(*image->m_Formats[0]);
  }
};

// In the Client launch mode a resource stored as a payload entry reads from
// the package: asked for memory files, it inflates its payload.
TEST_F(PackageResources, PayloadEntriesAreBoundToThePackageAndConvertOnDemand) {
  StrongPtr<Root::Image> logo;
  StrongPtr<Root::Project> project = ProjectWithPayload(logo);
  TAV::ProcessResourceFormats();
  TAV::BindPackageEntries(*project);
  EXPECT_EQ(EntryFormat(logo).m_Package.lock().Ptr(), Root::gPackage.Ptr());
  tavtest::LogCapture log;
  StrongPtr<Root::ResourceFormat> memory = logo->Func_ConvertFormat(Node("Root.RFMemoryFiles"));
  ASSERT_TRUE(memory);
  auto& files = static_cast<Root::RFMemoryFiles&>(*memory).m_Files;
  ASSERT_EQ(files.size(), 1);
  EXPECT_EQ(files[0].m_ContentType, "binary");
  EXPECT_EQ(files[0].m_Stream.Get_Data(), "logo bytes");
  EXPECT_EQ(log.Count(), 0u) << log.Messages()[0];
}

TEST_F(PackageResources, OtherLaunchModesBindNothing) {
  for (auto mode : {Root::Enum_SystemLaunchMode::E_Server, Root::Enum_SystemLaunchMode::E_Master,
                    Root::Enum_SystemLaunchMode::E_Slave, Root::Enum_SystemLaunchMode::E_Process}) {
    StrongPtr<Root::Image> logo;
    StrongPtr<Root::Project> project = ProjectWithPayload(logo);
    Root::SystemInfo::Set_LaunchMode(mode);
    TAV::BindPackageEntries(*project);
    EXPECT_TRUE(EntryFormat(logo).m_Package.expired());
  }
}

// The package is a resource to the API, without a class of its own; its
// entries are stored before the resource's members.
TEST_F(PackageResources, ThePackageIsAResource) {
  StrongPtr<Root::Package> package = Root::Package::Func__New();
  EXPECT_EQ(package->GetType(false).lock(), Node("Root.Resource"));
  Root::PackageEntry entry;
  entry.m_Path = "Images/logo";
  entry.m_Offsets.push_back(0x100000004LL);
  entry.m_Sizes.push_back(0x100000005LL);
  package->m_Entries.push_back(entry);
  package->m_Name = "app";
  String stored;
  TAV::SerialBinaryWrite writer(&stored);
  package->Serialize(&writer);
  // The entry count, then the first entry's path.
  ASSERT_GT(stored.size(), 19u);
  EXPECT_EQ(stored.substr(0, 8), String("\x01\0\0\0\x0b\0\0\0", 8));
  EXPECT_EQ(stored.substr(8, 11), "Images/logo");
  StrongPtr<Root::Package> read = Root::Package::Func__New();
  Root::StreamMemory input(stored);
  TAV::SerialStreamRead reader(&input);
  read->Serialize(&reader);
  EXPECT_TRUE(*read == *package);
  ASSERT_EQ(read->m_Entries.size(), 1);
  EXPECT_EQ(read->m_Entries[0].m_Sizes[0], 0x100000005LL);
  EXPECT_EQ(read->m_Name, "app");
}

TEST_F(PackageResources, AudioStoresItsFlagsBeforeTheResource) {
  StrongPtr<Root::Audio> audio = Root::Audio::Func__New();
  audio->m_Name = "bell";
  audio->m_Overlapping = true;
  audio->m_Streaming = true;
  const String text = Root::Text::Func_WriteXMLObject(audio, true);
  const size_t overlapping = text.find("Overlapping"), streaming = text.find("Streaming"), name = text.find("Name");
  ASSERT_NE(name, String::npos) << text;
  EXPECT_LT(overlapping, streaming) << text;
  EXPECT_LT(streaming, name) << text;
  StrongPtr<Root::Audio> read =
      TAV::StaticCast<Root::Audio>(Root::Text::Func_ReadXMLObject(text, Node("Root.Audio"), true));
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->m_Overlapping && read->m_Streaming);
  StrongPtr<Root::Audio> plain = TAV::StaticCast<Root::Audio>(Root::Text::Func_ReadXMLObject(
      "<Root><Object><Root.Audio Name=\"bell\"/></Object></Root>", Node("Root.Audio"), true));
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->m_Overlapping || plain->m_Streaming);
  EXPECT_EQ(plain->m_Name, "bell");
  // Without the Audio plug-in's format there is no sound to measure.
  EXPECT_TRUE(plain->Get_Length() == Root::Time());
  EXPECT_EQ(Root::Audio::Func_FindURI("bell", {}, Node("Root.Audio"))->GetType(false).lock(), Node("Root.Audio"));
}

TEST_F(PackageResources, RawDataRoundTripsAndCopiesOwnTheirBytes) {
  StrongPtr<Root::Raw> raw = Root::Raw::Func__New();
  raw->m_Name = "blob";
  raw->m_Data.Set_Data(String("\0\x01\x02raw", 6));
  // The binary form keeps every byte; the XML form the text.
  String stored;
  TAV::SerialBinaryWrite writer(&stored);
  raw->Serialize(&writer);
  StrongPtr<Root::Raw> read = Root::Raw::Func__New();
  Root::StreamMemory input(stored);
  TAV::SerialStreamRead reader(&input);
  read->Serialize(&reader);
  EXPECT_EQ(read->m_Data.Get_Data(), raw->m_Data.Get_Data());
  EXPECT_EQ(read->m_Name, "blob");
  StrongPtr<Root::Raw> text = Root::Raw::Func__New();
  text->m_Data.Set_Data("plain text");
  const String xml = Root::Text::Func_WriteXMLObject(text, true);
  StrongPtr<Root::Raw> fromXML =
      TAV::StaticCast<Root::Raw>(Root::Text::Func_ReadXMLObject(xml, Node("Root.Raw"), true));
  ASSERT_TRUE(fromXML) << xml;
  EXPECT_EQ(fromXML->m_Data.Get_Data(), "plain text");

  StrongPtr<Root::Raw> copy = raw->Func__Clone();
  copy->m_Data.Set_Seek(0);
  copy->m_Data.Func_WriteInt(0x41414141);
  EXPECT_EQ(copy->m_Data.Get_Data().substr(0, 4), "AAAA");
  EXPECT_EQ(raw->m_Data.Get_Data(), String("\0\x01\x02raw", 6));
}

}  // namespace
