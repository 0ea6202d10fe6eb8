// The array properties of the GUI classes and namespace as one table: each
// property's owner, element and storage with the members the registry gives
// it, then the family's behaviour as a script sees it, one element kind at a
// time, with the places where a class's own members do more.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GUIAPIFixture.h"
#include "LuaChunk.h"
#include "engine/API.h"
#include "kit/LogCapture.h"
#include "model/system/SystemInfo.h"
#include "platform/ui/clipboard/Clipboard.h"
#include "plugins/gui/clipboard/Clipboard.h"

namespace tavtest {
namespace {

// How the property keeps its elements.
enum class ArrayStorage {
  Member,    // an array the object (or the namespace) holds
  Kept,      // held by the class, which keeps it in step with more
  Accessor,  // no stored array: a getter and a setter
  Computed,  // produced at each read; read members only
};

struct ArrayProperty {
  const char* owner;
  const char* property;
  const char* element;
  ArrayStorage storage;
};

const ArrayProperty kArrayProperties[] = {
    {"GUI", "FileDialogSelection", "String", ArrayStorage::Member},
    {"GUI", "Windows", "GUI.Window", ArrayStorage::Member},
    {"GUI", "FontFamilies", "String", ArrayStorage::Computed},
    {"GUI.Canvas", "FramerateCalculateBufferFrames", "int", ArrayStorage::Member},
    {"GUI.Canvas", "FramerateCalculateBufferTime", "float", ArrayStorage::Member},
    {"GUI.Clipboard", "Files", "String", ArrayStorage::Accessor},
    {"GUI.Control", "Children", "GUI.Control", ArrayStorage::Kept},
    {"GUI.GraphicListbox", "SelectedDatas", "Abstract", ArrayStorage::Kept},
    {"GUI.GraphicListbox", "SelectedIndices", "int", ArrayStorage::Kept},
    {"GUI.GraphicListbox", "SelectedKeys", "String", ArrayStorage::Kept},
    {"GUI.GraphicListbox", "SelectedTags", "String", ArrayStorage::Kept},
    {"GUI.GraphicListbox", "SelectedRecursiveDatas", "Abstract", ArrayStorage::Computed},
    {"GUI.GraphicListbox", "SelectedRecursiveIndices", "int", ArrayStorage::Computed},
    {"GUI.GraphicListbox", "SelectedRecursiveKeys", "String", ArrayStorage::Computed},
    {"GUI.GraphicListbox", "SelectedRecursiveTags", "String", ArrayStorage::Computed},
    {"GUI.ImageAtlasItem", "Sections", "GUI.ImageAtlasItemSection", ArrayStorage::Member},
    {"GUI.Listbox", "IDs", "int", ArrayStorage::Member},
    {"GUI.Listbox", "Items", "String", ArrayStorage::Kept},
    {"GUI.Listbox", "SelectedIDs", "int", ArrayStorage::Kept},
    {"GUI.Listbox", "SelectedIndices", "int", ArrayStorage::Kept},
    {"GUI.Menu", "Menus", "GUI.Menu", ArrayStorage::Kept},
    {"GUI.Menubar", "Menus", "GUI.Menu", ArrayStorage::Kept},
    {"GUI.Notebook", "Tabs", "GUI.NotebookTab", ArrayStorage::Member},
    {"GUI.RFImageAtlas", "Canvases", "Root.Image", ArrayStorage::Member},
    {"GUI.RFImageAtlas", "Items", "GUI.ImageAtlasItem", ArrayStorage::Member},
    {"GUI.RFImageList", "Images", "Root.Image", ArrayStorage::Member},
    {"GUI.Toolbar", "Tools", "GUI.ToolbarTool", ArrayStorage::Kept},
};

const char* const kReadingMembers[] = {"_Size_", "_GetAt_", "_GetBackAt_"};
const char* const kWritingMembers[] = {"_SetAt_",     "_SetBackAt_", "_Add_",    "_InsertAt_",
                                       "_Insert_",    "_RemoveAt_",  "_Remove_", "_Clear_"};

// A script's use of an array and what it answers and logs.
struct ArrayCase {
  const char* what;
  const char* chunk;
  const char* expected;
  std::vector<std::string> logged = {};
};

const ArrayCase kArrayCases[] = {
    // Insert and Remove on an empty array: nothing, silently.
    {"empty", "local l, f = GUI.Listbox._New(), GUI.RFImageList._New() local t = GUI.Notebook._New() "
              "l:_Insert_IDs(1, 5) l:_Remove_IDs(1) l:_Insert_Items('a', 'b') l:_Remove_Items('a') "
              "f:_Insert_Images(null, Root.Image._New()) f:_Remove_Images(null) "
              "t:_Insert_Tabs(GUI.NotebookTab._New(), GUI.NotebookTab._New()) t:_Remove_Tabs(GUI.NotebookTab._New()) "
              "return l:_Size_IDs() .. l:_Size_Items() .. f:_Size_Images() .. t:_Size_Tabs()",
     "0000"},
    // Two equal elements: Insert goes before the first, Remove takes only
    // the first; GetBackAt(0) is the last.
    {"int", "local l = GUI.Listbox._New() l.IDs = {1, 2, 2} l:_Insert_IDs(2, 9) l:_Remove_IDs(2) "
            "return table.concat(l.IDs, ',') .. ' ' .. l:_GetBackAt_IDs(0)",
     "1,9,2 2"},
    {"String", "local l = GUI.Listbox._New() l.Items = {'a', 'b', 'b'} l:_Insert_Items('b', 'x') l:_Remove_Items('b') "
               "return table.concat(l.Items, ',') .. ' ' .. l:_GetBackAt_Items(0)",
     "a,x,b b"},
    {"float", "local c = GUI.Canvas._New() c.FramerateCalculateBufferTime = {1, 2, 2} "
              "c:_Insert_FramerateCalculateBufferTime(2, 9) c:_Remove_FramerateCalculateBufferTime(2) "
              "c:_Remove_FramerateCalculateBufferTime(0 / 0) "
              "return table.concat(c.FramerateCalculateBufferTime, ',') .. ' ' .. c:_GetBackAt_FramerateCalculateBufferTime(0)",
     "1.0,9.0,2.0 2.0"},
    // A NaN is never found.
    {"NaN", "local c = GUI.Canvas._New() c:_Add_FramerateCalculateBufferTime(0 / 0) "
            "c:_Remove_FramerateCalculateBufferTime(0 / 0) return c:_Size_FramerateCalculateBufferTime()",
     "1"},
    // A pointer is found by its object, never by an equal one.
    {"pointer", "local f = GUI.RFImageList._New() local a, b = Root.Image._New(), Root.Image._New() "
                "f.Images = {a, b, b} f:_Insert_Images(b, a) f:_Remove_Images(Root.Image._New()) local n = f:_Size_Images() "
                "f:_Remove_Images(b) return n .. ' ' .. f:_Size_Images() .. ' ' .. "
                "tostring(f:_GetAt_Images(1) == a and f:_GetBackAt_Images(0) == b)",
     "4 3 true"},
    {"structure", "local i = GUI.ImageAtlasItem._New() local s = GUI.ImageAtlasItemSection._New() s.CanvasIndex = 2 "
                  "local t = GUI.ImageAtlasItemSection._New() t.CanvasIndex = 3 "
                  "i:_Add_Sections(t) i:_Add_Sections(s) i:_Add_Sections(s) local x = GUI.ImageAtlasItemSection._New() "
                  "x.CanvasIndex = 9 i:_Insert_Sections(s, x) i:_Remove_Sections(s) local seen = {} "
                  "for n = 0, i:_Size_Sections() - 1 do seen[#seen + 1] = i:_GetAt_Sections(n).CanvasIndex end "
                  "return table.concat(seen, ',') .. ' ' .. i:_GetBackAt_Sections(0).CanvasIndex",
     "3,9,2 2"},
    // GetBackAt of the count or of -1 reports the converted position and
    // answers the default element.
    {"back", "local l = GUI.Listbox._New() l.IDs = {4, 5, 6} return l:_GetBackAt_IDs(3) .. ' ' .. l:_GetBackAt_IDs(-1)",
     "0 0", {"Invalid 'int' array index: 4294967295, size: 3", "Invalid 'int' array index: 3, size: 3"}},
    // Tabs: every stored tab names its notebook; Remove matches Control,
    // Icon and Data by object and Text and CloseButton by value, whatever
    // the tab's notebook; InsertAt at the count appends silently; a bad
    // SetAt changes no tab.
    {"tabs", "local n, other = GUI.Notebook._New(), GUI.Notebook._New() local c = GUI.Label._New() "
             "local tab = GUI.NotebookTab._New() tab.Text = 'a' tab.Control = c tab.Notebook = other "
             "n:_Add_Tabs(tab) local b = GUI.NotebookTab._New() b.Text = 'b' n:_InsertAt_Tabs(1, b) "
             "n:_SetAt_Tabs(5, b) local named = n:_GetAt_Tabs(0).Notebook == n and n:_GetAt_Tabs(1).Notebook == n "
             "local same = GUI.NotebookTab._New() same.Text = 'a' same.Control = GUI.Label._New() n:_Remove_Tabs(same) "
             "local kept = n:_Size_Tabs() same.Control = c same.Notebook = other n:_Remove_Tabs(same) "
             "return tostring(named) .. ' ' .. kept .. ' ' .. n:_Size_Tabs() .. ' ' .. n:_GetAt_Tabs(0).Text",
     "true 2 1 b", {"Invalid 'GUI::NotebookTab' array index: 5, size: 2"}},
    // The class-kept members' own reports.
    {"kept", "local g = GUI.GraphicListbox._New() g:_SetAt_SelectedDatas(0, null) "
             "local c = GUI.Control._New() c:_Add_Children(null) return c:_Size_Children()",
     "0", {"Not implemented!", "Cannot add a null control as a child."}},
    // The accessor array: Clear leaves an empty file list on the clipboard.
    {"accessor", "GUI.Clipboard._Add_Files('C:/one') local n = GUI.Clipboard._Size_Files() GUI.Clipboard._Clear_Files() "
                 "return n .. ' ' .. GUI.Clipboard._Size_Files() .. ' ' .. #GUI.Clipboard.Files",
     "1 0 0"},
    // The computed font list: the families as first read.
    {"computed", "local n = GUI._Size_FontFamilies() return tostring(n == #GUI.FontFamilies and n > 0)", "true"},
};

// The application runs; the clipboard's members are let through by the
// native grant.
class GUIArrayProperties : public GUINodes {
 protected:
  void SetUp() override {
    GUINodes::SetUp();
    Root::SystemInfo::Set_UnsafeAccess(true);
  }
  void TearDown() override {
    Root::SystemInfo::Set_UnsafeAccess(false);
    platform::ui::ResetClipboard();
    GUI::ReleaseClipboardResults();
    GUINodes::TearDown();
  }
};

TEST_F(GUIArrayProperties, EveryArrayPropertyHasItsElementStorageAndMembers) {
  const auto array = Root::Enum_APINodeFlags::E_array;
  const auto readonly = Root::Enum_APINodeFlags::E_readonly;
  for (const ArrayProperty& row : kArrayProperties) {
    const std::string owner = row.owner;
    SCOPED_TRACE(owner + "." + row.property);
    TAV::StrongPtr<Root::APINode> property = TAV::gAPI->Find(owner + "." + row.property);
    ASSERT_TRUE(property);
    EXPECT_TRUE(property->Has(array));
    TAV::StrongPtr<Root::APINode> element = property->Get_Type().lock();
    ASSERT_TRUE(element);
    EXPECT_EQ(element->Func_GetURI(), row.element);
    const bool computed = row.storage == ArrayStorage::Computed;
    EXPECT_EQ(property->Has(readonly), computed);
    for (const char* member : kReadingMembers) EXPECT_TRUE(TAV::gAPI->Find(owner + "." + member + row.property)) << member;
    for (const char* member : kWritingMembers)
      EXPECT_EQ(static_cast<bool>(TAV::gAPI->Find(owner + "." + member + row.property)), !computed) << member;
  }
}

TEST_F(GUIArrayProperties, TheFamilyFindsInsertsAndRemovesByTheElementsEquality) {
  for (const ArrayCase& c : kArrayCases) {
    SCOPED_TRACE(std::string(c.what) + ": " + c.chunk);
    LogCapture log;
    EXPECT_EQ(RunLuaCase(mLua, c.chunk), c.expected);
    EXPECT_EQ(log.Messages(), c.logged);
  }
}

}  // namespace
}  // namespace tavtest
