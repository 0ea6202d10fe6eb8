// The render window, hit-test result and configuration records: their
// defaults, the configuration's stored flag names, a hit-test result's
// equality once its object is gone and its script construction, copies of a
// render window that never share its GL context, and the window's
// destructor handing the current context on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OpenGLAPIFixture.h"
#include "base/serial/SerialXML.h"
#include "bind/LuaFamilies.h"
#include "model/stream/StreamMemory.h"
#include "kit/LogCapture.h"
#include "plugins/gui/controls/Canvas.h"
#include "plugins/opengl/config/Config.h"
#include "plugins/opengl/window/HitTestResult.h"
#include "plugins/opengl/window/RendererWindow.h"

namespace tavtest {
namespace {

using OpenGL::Config;
using OpenGL::Enum_VRSystem;
using OpenGL::HitTestResult;
using OpenGL::OGLContext;
using OpenGL::RendererWindow;

using OpenGLRecords = OpenGLAPI;

// The stored form of an object, and a new object read from a stored form.
std::string StoredRecord(const TAV::StrongPtr<TAV::Abstract>& object) {
  TAV::SerialXMLWrite writer;
  // SerializeDynamic takes a pointer it can change, since reading uses the same call, so the
  // constant argument is copied first.
  TAV::StrongPtr<TAV::Abstract> written = object;
  writer.SerializeDynamic("Object", written);
  return writer.GetText();
}
TAV::StrongPtr<TAV::Abstract> ReadRecord(const std::string& text) {
  TAV::SerialXMLRead reader;
  reader.Parse(text);
  TAV::StrongPtr<TAV::Abstract> read;
  // The name has to be the one StoredRecord wrote under. The caller names no type, so it has to
  // come from the text.
  reader.SerializeDynamic("Object", read);
  return read;
}

TEST_F(OpenGLRecords, NewRecordsHoldTheirDefaults) {
  // 3 is both flags together, 1 for OpenXR and 2 for OpenVR.
  EXPECT_EQ(static_cast<int>(Config::Func__New()->m_VRSupport), 3);

  const HitTestResult result;
  EXPECT_TRUE(result.m_Object.expired());
  EXPECT_EQ(result.m_Tag, 0);
  EXPECT_EQ(result.m_Color, 0);  // transparent black, not a colour's white

  TAV::StrongPtr<RendererWindow> window = RendererWindow::Func__New();
  EXPECT_EQ(window->Get_Handle(), nullptr);
  EXPECT_TRUE(window->Get_Canvas().expired());
  EXPECT_EQ(window->Func__Size_HitTestResults(), 0);
  EXPECT_FALSE(window->m_HitTested);
  EXPECT_FALSE(window->m_Rendered);
}

// An empty value and a missing one differ: 0 is stored as an empty list of names and reads back as
// 0, while a text without the attribute gives the default 3.
TEST_F(OpenGLRecords, VRSupportIsStoredByFlagNamesAndAMissingOneReadsAsBoth) {
  struct Case {
    int value;
    const char* stored;
  };
  // Each expected text begins with the space before the attribute, so erasing it below takes out
  // the whole attribute and leaves well-formed XML.
  for (const Case& c : {Case{1, " VRSupport=\"OpenXR\""}, Case{2, " VRSupport=\"OpenVR\""}, Case{0, " VRSupport=\"\""}}) {
    TAV::StrongPtr<Config> config = Config::Func__New();
    config->m_VRSupport = static_cast<Enum_VRSystem>(c.value);
    std::string text = StoredRecord(config);
    const size_t at = text.find(c.stored);
    ASSERT_NE(at, std::string::npos) << text;
    TAV::StrongPtr<TAV::Abstract> read = ReadRecord(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(static_cast<Config&>(*read), *config) << text;
    // Stored data without the member: both back-ends.
    text.erase(at, std::string(c.stored).size());
    read = ReadRecord(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(static_cast<int>(static_cast<Config&>(*read).m_VRSupport), 3) << text;
  }
}

// The result does not keep its object alive. While the object lives it counts in the comparison;
// after the reset the result equals one made with no object, but the tag and colour still have to
// match, even an alpha of 254 against 255.
TEST_F(OpenGLRecords, AResultWhoseObjectIsGoneEqualsOneWithoutAnObject) {
  TAV::StrongPtr<TAV::Abstract> object = Config::Func__New();
  const Root::Color red(255, 0, 0, 255);
  HitTestResult result(object, 5, red);
  // The colour is packed with alpha in the highest byte, then red, green and blue, so opaque red
  // is 0xFFFF0000.
  EXPECT_EQ(static_cast<uint32_t>(result.m_Color), 0xFFFF0000u);
  EXPECT_EQ(result, HitTestResult(object, 5, red));
  EXPECT_NE(result, HitTestResult(nullptr, 5, red));
  object.reset();
  EXPECT_EQ(result, HitTestResult(nullptr, 5, red));
  EXPECT_NE(result, HitTestResult(nullptr, 6, red));
  EXPECT_NE(result, HitTestResult(nullptr, 5, Root::Color(255, 0, 0, 254)));
  // A copy of it holds no object either.
  const HitTestResult copy = result;
  EXPECT_TRUE(copy.m_Object.expired());
}

// The native invoker of "OpenGL.HitTestResult._New2": the object, the tag,
// then the colour as a stored structure, in the node's order.
TEST_F(OpenGLRecords, TheFactorysInvokerReadsTheObjectTagAndColourFromItsArguments) {
  TAV::StrongPtr<TAV::Abstract> object = Config::Func__New();
  int32_t tag = 4;
  Root::Color colour(0, 0, 255, 128);
  Root::StreamMemory record;
  TAV::family::WriteArgument(record, object);
  TAV::family::WriteArgument(record, tag);
  TAV::family::WriteArgument(record, colour);
  // Back to the start, since the invoker reads from the stream's current position.
  record.Set_Seek(0);
  // Kept in a local for as long as the pointer taken from it is used.
  Root::Variant made = TAV::family::NativeCall<HitTestResult::Func__New2>(record, {});
  const auto* result = static_cast<const HitTestResult*>(made.Get_VoidPointer());
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, HitTestResult(object, 4, colour));
  // Alpha 128 is 0x80 and blue 255 is 0xFF, which gives 0x800000FF.
  EXPECT_EQ(static_cast<uint32_t>(result->m_Color), 0x800000FFu);
}

using OpenGLRecordsLua = OpenGLHost;

// The script sees the packed colour as a signed 32-bit number: 0xFFFF0000 is 4294901760, less
// 4294967296 is -65536. A tag or colour left out is 0.
TEST_F(OpenGLRecordsLua, AScriptMakesAResultFromAnObjectAndOptionallyATagAndAColour) {
  EXPECT_EQ(Try("local object = OpenGL.Config._New() "
                "local r = OpenGL.HitTestResult._New2(object) "
                "assert(r.Tag == 0 and r.Color == 0 and r.Object == object) "
                "r = OpenGL.HitTestResult._New2(object, 7) assert(r.Tag == 7 and r.Color == 0) "
                "r = OpenGL.HitTestResult._New2(object, 7, Root.Color._New2(255, 0, 0, 255)) "
                "assert(r.Color == -65536, r.Color) "
                "r = OpenGL.HitTestResult._New() assert(r.Tag == 0 and r.Color == 0)"),
            "");
}

// _GetAt counts from 0 and gives the stored result itself, so the tag set through it shows in
// HitTestResults[1], which counts from 1. The flags read back as 1 and 0. Only the script held the
// last canvas and object, so collecting them empties the references in the window, its clone and
// the result.
TEST_F(OpenGLRecordsLua, AScriptFillsAWindowsResultsAndReadsAGoneObjectAsNone) {
  EXPECT_EQ(Try("local w = OpenGL.RendererWindow._New() "
                "local object = OpenGL.Config._New() "
                "w:_Add_HitTestResults(OpenGL.HitTestResult._New2(object, 1)) "
                "w:_Add_HitTestResults(OpenGL.HitTestResult._New2(object, 2)) "
                "assert(w:_Size_HitTestResults() == 2) "
                "assert(w:_GetAt_HitTestResults(1).Tag == 2) "
                "w:_GetAt_HitTestResults(0).Tag = 5 "
                "assert(w.HitTestResults[1].Tag == 5) "
                "assert(w:_GetBackAt_HitTestResults(0).Object == object) "
                "w.Rendered = true w.Canvas = GUI.Canvas._New() "
                "local c = OpenGL.RendererWindow._Clone(w) "
                "assert(c:_Size_HitTestResults() == 2 and c.Rendered == 1 and c.HitTested == 0) "
                "local r = OpenGL.HitTestResult._New2(OpenGL.Config._New(), 3) "
                "assert(r.Object ~= null) "
                "collectgarbage() collectgarbage() "
                "assert(r.Object == null and w.Canvas == null and c.Canvas == null)"),
            "");
}

// Copies start without the context, so the one that creation gave a window
// is deleted once, by that window (the sanitizers see a second delete).
TEST_F(OpenGLRecords, ACopiedOrClonedWindowHasNoContext) {
  TAV::StrongPtr<RendererWindow> window = RendererWindow::Func__New();
  window->m_Handle.reset(std::make_unique<OGLContext>());
  // A value other than the default, so the copies can show that the remaining members did come
  // across.
  window->m_Rendered = true;
  OGLContext* context = window->Get_Handle();

  TAV::StrongPtr<RendererWindow> clone = window->Func__Clone();
  TAV::StrongPtr<RendererWindow> assigned = RendererWindow::Func__New();
  *assigned = *window;
  TAV::StrongPtr<RendererWindow> overwritten = RendererWindow::Func__New();
  // This one gets its own context first, to show that overwriting neither takes the source's
  // context nor drops the target's.
  overwritten->m_Handle.reset(std::make_unique<OGLContext>());
  overwritten->Overwrite(window);
  const RendererWindow copied(*window);
  // Covers cloning, assignment and copy construction. The overwritten window is checked
  // separately, because it has a context.
  for (const RendererWindow* copy : std::vector<const RendererWindow*>{clone.Ptr(), assigned.Ptr(), &copied}) {
    EXPECT_EQ(copy->Get_Handle(), nullptr);
    EXPECT_TRUE(copy->m_Rendered);
    EXPECT_NE(*copy, *window);  // the context is compared by object
  }
  // An assigned window keeps the context it had.
  EXPECT_NE(overwritten->Get_Handle(), nullptr);
  EXPECT_NE(overwritten->Get_Handle(), context);
  EXPECT_EQ(window->Get_Handle(), context);
  // The copies end first, and the original must still have its context afterwards.
  clone.reset();
  assigned.reset();
  overwritten.reset();
  EXPECT_EQ(window->Get_Handle(), context);
}

// The window after which the destructor makes a context current: the first
// listed other window with one.
TEST_F(OpenGLRecords, TheFirstOtherWindowWithAContextIsChosen) {
  auto windowWith = [](bool context) {
    TAV::StrongPtr<RendererWindow> window = RendererWindow::Func__New();
    if (context) window->m_Handle.reset(std::make_unique<OGLContext>());
    return window;
  };
  // Stands for the window being destroyed. It has a context itself, so the cases where it is
  // listed show that it is passed over for being the same window, not for lacking one.
  TAV::StrongPtr<RendererWindow> gone = windowWith(true);
  TAV::StrongPtr<RendererWindow> bare = windowWith(false);
  TAV::StrongPtr<RendererWindow> second = windowWith(true);
  TAV::StrongPtr<RendererWindow> third = windowWith(true);
  struct Case {
    const char* what;
    TAV::Array<TAV::StrongPtr<RendererWindow>> windows;
    RendererWindow* chosen;
  };
  // List order decides: with both second and third able to serve, second is chosen. Empty entries
  // and windows without a context are skipped, and null is the answer when nothing is left.
  const Case cases[] = {
      {"alone", {gone}, nullptr},
      {"none listed", {}, nullptr},
      {"first without one, second with one", {gone, bare, second, third}, second.Ptr()},
      {"itself listed later", {bare, third, gone}, third.Ptr()},
      {"an empty entry", {TAV::StrongPtr<RendererWindow>(), bare}, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(RendererWindow::FirstOtherWithContext(c.windows, *gone), c.chosen) << c.what;
}

// The destructor deletes the context, then has the renderer make another
// window's current; a window without a context changes nothing current.
TEST_F(OpenGLRecords, TheDestructorDeletesTheContextThenRestoresAnother) {
  // Static so that the lambda below can use it without a capture. It outlives the test, so it is
  // emptied first in case the test runs again in the same process.
  static std::vector<const RendererWindow*> sGone;
  sGone.clear();
  // The hook is global, so the old one is kept here and put back at the end for the tests that
  // follow.
  const auto renderers = OpenGL::gRestoreCurrentContext;
  OpenGL::gRestoreCurrentContext = [](const RendererWindow& gone) {
    // The context is already gone when the hook runs, so whatever the hook makes current is not
    // undone by the deletion.
    EXPECT_EQ(gone.Get_Handle(), nullptr);
    sGone.push_back(&gone);
  };
  TAV::StrongPtr<RendererWindow> bare = RendererWindow::Func__New();
  bare.reset();
  EXPECT_TRUE(sGone.empty());
  TAV::StrongPtr<RendererWindow> window = RendererWindow::Func__New();
  window->m_Handle.reset(std::make_unique<OGLContext>());
  // Taken while the window lives; after the reset it is only compared, not followed.
  const RendererWindow* address = window.Ptr();
  window.reset();
  EXPECT_EQ(sGone, std::vector<const RendererWindow*>{address});
  OpenGL::gRestoreCurrentContext = renderers;
}

// Each member gets a value other than its default, so one that was stored would show by name in
// the text or make the window read back differ from a new one.
TEST_F(OpenGLRecords, AWindowStoresNoneOfItsOwnMembers) {
  TAV::StrongPtr<GUI::Canvas> canvas = GUI::Canvas::Func__New();
  TAV::StrongPtr<RendererWindow> window = RendererWindow::Func__New();
  window->m_Canvas = canvas;
  window->Func__Add_HitTestResults(HitTestResult(canvas, 3, Root::Color(1, 2, 3, 4)));
  window->m_HitTested = window->m_Rendered = true;
  const std::string text = StoredRecord(window);
  for (const char* name : {"Handle", "Canvas", "HitTestResults", "HitTested", "Rendered"})
    EXPECT_EQ(text.find(name), std::string::npos) << name << ": " << text;
  TAV::StrongPtr<TAV::Abstract> read = ReadRecord(text);
  ASSERT_TRUE(read);
  // The type is stored even though none of the window's own members are, so reading still makes a
  // RendererWindow.
  EXPECT_EQ(read->GetType(false).lock(), RendererWindow::sType.lock());
  EXPECT_EQ(static_cast<RendererWindow&>(*read), *RendererWindow::Func__New());
}

}  // namespace
}  // namespace tavtest
