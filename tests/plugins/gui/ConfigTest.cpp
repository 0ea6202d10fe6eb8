// The GUI configuration: its starting window and global stylesheet are weak
// references to project resources, stored by URI and read back as the same
// resources; a missing member reads none, and the configuration never keeps
// a resource alive.
#include <gtest/gtest.h>

#include "GUIAPIFixture.h"
#include "base/serial/SerialXML.h"
#include "model/stylesheet/Stylesheet.h"
#include "model/system/SystemInfo.h"
#include "plugins/gui/window/Config.h"
#include "plugins/gui/window/Window.h"

namespace tavtest {
namespace {

using GUIConfig = GUIAPI;
using TAV::StrongPtr;

// Written to XML and read into a new configuration.
StrongPtr<GUI::Config> RoundTrip(const StrongPtr<GUI::Config>& written) {
  TAV::SerialXMLWrite xml;
  StrongPtr<TAV::Abstract> object = written;
  xml.SerializeDynamic("Object", object);
  TAV::SerialXMLRead reader;
  reader.Parse(xml.GetText());
  StrongPtr<TAV::Abstract> read;
  reader.SerializeDynamic("Object", read);
  auto* config = dynamic_cast<GUI::Config*>(read.Ptr());
  return config ? TAV::StaticCast<GUI::Config>(read) : StrongPtr<GUI::Config>();
}

TEST_F(GUIConfig, TheStartingWindowReadsBackAsTheResourceItNames) {
  // None stored: none read, and nothing written for it.
  StrongPtr<GUI::Config> empty = RoundTrip(GUI::Config::Func__New());
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->m_StartingWindow.lock());
  EXPECT_FALSE(empty->m_GlobalStylesheet.lock());

  StrongPtr<GUI::WindowResource> main = GUI::WindowResource::Func__New();
  main->m_Name = "Main";
  main->Set_Object(GUI::Window::Func__New());
  Root::SystemInfo::Func__Add_Resources(main);
  StrongPtr<GUI::Config> written = GUI::Config::Func__New();
  written->m_StartingWindow = main;
  StrongPtr<GUI::Config> read = RoundTrip(written);
  ASSERT_TRUE(read);
  // Read apart from its project, the reference names the resource by its
  // URI (the project's load resolves it).
  StrongPtr<GUI::WindowResource> found = read->m_StartingWindow.lock();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Func_GetURI(), main->Func_GetURI());
}

TEST_F(GUIConfig, ADeletedStylesheetLeavesTheGlobalStylesheetEmpty) {
  StrongPtr<GUI::Config> config = GUI::Config::Func__New();
  StrongPtr<Root::Stylesheet> sheet = Root::Stylesheet::Func__New();
  config->m_GlobalStylesheet = sheet;
  EXPECT_EQ(config->m_GlobalStylesheet.lock().Ptr(), sheet.Ptr());
  sheet = {};
  EXPECT_FALSE(config->m_GlobalStylesheet.lock());
  // A window resource is not kept alive either.
  StrongPtr<GUI::WindowResource> resource = GUI::WindowResource::Func__New();
  config->m_StartingWindow = resource;
  resource = {};
  EXPECT_FALSE(config->m_StartingWindow.lock());
}

}  // namespace
}  // namespace tavtest
