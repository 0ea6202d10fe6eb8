// The GUI's script surface as a project's Lua sees it, on the registry of
// the runtime's description files with a live Lua state of the real script
// host and the toolkit started: one table of Lua chunks, each with the text
// it returns (or the error it raises) and the messages it logs, grouped by
// subject. A class bound later adds its group of rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GUIAPIFixture.h"
#include "engine/lua/NativeCallGuard.h"
#include "kit/LogCapture.h"
#include "plugins/gui/dialogs/Dialogs.h"
#include "plugins/gui/namespace/Namespace.h"

namespace tavtest {
namespace {

struct SurfaceCase {
  const char* topic;
  // Run as one chunk; what it returns is compared as Lua's tostring gives it.
  const char* chunk;
  // The returned text, or "error: " and the message of the error raised.
  const char* expected;
  // The messages logged meanwhile, in order.
  std::vector<std::string> logged = {};
  // Run while native calls are still suppressed, as before a project's
  // first chunk.
  bool beforeFirstChunk = false;
};

const SurfaceCase kSurface[] = {
    // Values across the boundary: pointer and array pulls, pushes.
    {"values", "local c = GUI.Control._New() c.RenderContext = null c.Parent = null c.CloneSource = null "
               "return tostring(c.RenderContext == null and c.Parent == null and c.CloneSource == null)",
     "true"},
    {"values", "GUI.Control._New():_Add_Children(nil)", "error: Value of type 'GUI.Control' expected; found: void"},
    {"values", "GUI.Control._New():_Add_Children(3)", "error: Value of type 'GUI.Control' expected; found: void"},
    {"values", "GUI.Control._New():_Add_Children({})", "error: Value of type 'GUI.Control' expected; found: void"},
    {"values", "GUI.Control._New():_Add_Children('text')", "error: Value of type 'GUI.Control' expected; found: "},
    {"values", "GUI._Add_Windows(GUI.Button._New())",
     "error: Value of type 'GUI.Window' expected; found: Class__StrongPtr__GUI__Button"},
    {"values", "GUI.Control._New():_Add_Children(GUI.Button)",
     "error: Value of type 'GUI.Control' expected; found: Class__CPtr__GUI__Button"},
    // The class object is a type where a node is taken; a button is a name
    // that names no node.
    {"values", "local c = GUI.Control._New() local b = GUI.Button._New() c:_Add_Children(b) "
               "return tostring(c:Find(GUI.Button, '') == b and c:Find(GUI.Label, '') == null "
               "and c:Find(GUI.Button._New(), '') == null)",
     "true"},
    {"values", "GUI.Control._New():Find(nil, '')", "error: Could not resolve to type: void"},
    {"values", "GUI.Control._New():Find('GUI.Button', '')", "error: Could not resolve to type: "},
    {"values", "local c = GUI.Control._New() c.Children = {} local n = c:_Size_Children() "
               "c.Children = {first = GUI.Button._New(), second = GUI.Label._New()} "
               "return n .. ' ' .. c:_Size_Children()",
     "0 2"},
    {"values", "GUI.Control._New().Children = 5", "error: Array expected but non-array was provided."},
    {"values", "GUI.Control._New().Children = GUI.Control", "error: Array expected; found: Class__CPtr__GUI__Control"},
    {"values", "local c = GUI.Control._New() c:_Add_Children(GUI.Button._New()) "
               "local ok, message = pcall(function() c.Children = {GUI.Label._New(), 5} end) "
               "return message .. ' / ' .. c:_Size_Children() .. ' ' .. getmetatable(c.Children[1]).__name",
     "case:1: Value of type 'GUI.Control' expected; found: void / 1 Class__StrongPtr__GUI__Button"},
    {"values", "GUI.RenderContext._New():DrawPath(5, Root.Color._New())",
     "error: Array of type 'Root.Vector2' expected but non-array was provided."},
    {"values", "local c = GUI.Control._New() local seen = {} "
               "for _, v in ipairs({2, '1', true}) do c.Visible = 0 c.Visible = v "
               "seen[#seen + 1] = c.Visible .. math.type(c.Visible) end "
               "return table.concat(seen, ' ')",
     "1integer 1integer 1integer"},
    {"values", "local c = GUI.Control._New() c.Index = 2.0 local whole = c.Index c.Index = 2.5 "
               "return whole .. ' ' .. c.Index",
     "2 0"},
    // Never nil: an empty render context, a parent that is gone.
    {"values", "local c = GUI.Control._New() local p = GUI.Control._New() p:_Add_Children(c) p = nil "
               "collectgarbage() collectgarbage() local r = c.RenderContext "
               "return getmetatable(r).__name .. ' ' .. getmetatable(c.Parent).__name .. ' ' .. "
               "tostring(r == null and c.Parent == null)",
     "Class__StrongPtr__GUI__RenderContext Class__StrongPtr__GUI__Control true"},
    // A bad index is reported: a read answers the default, a write stores
    // nothing, an insert appends, a removal removes nothing.
    {"values", "local got = GUI._GetAt_Windows(0) GUI._InsertAt_Windows(-1, GUI.Window._New()) "
               "GUI._RemoveAt_Windows(-1) local kept = GUI._GetAt_Windows(0) GUI._SetBackAt_Windows(1, GUI.Window._New()) "
               "return tostring(got == null and GUI._GetAt_Windows(0) == kept) .. ' ' .. GUI._Size_Windows()",
     "true 1",
     {"Invalid 'GUI::Window' array index: 0, size: 0", "Invalid 'GUI::Window' array insert index: 4294967295, size: 0",
      "Invalid 'GUI::Window' array remove index: 4294967295, size: 1",
      "Invalid 'GUI::Window' array index: 4294967295, size: 1"}},
    // A lent colour keeps its button alive.
    {"values", "local b = GUI.Button._New() local colour = b.BackgroundColor b = nil "
               "collectgarbage() collectgarbage() colour.Red = 7 return colour.Red",
     "7"},

    // The binding conventions: counts, the flag, the invokers.
    {"conventions", "GUI.ShowColorDialog(0, 0)",
     "error: Function 'GUI::ShowColorDialog' expected 0 to 1 arguments, but 2 was provided."},
    {"conventions", "GUI.ShowOpenFileDialog('a', 0, 'b', 0, 'c')",
     "error: Function 'GUI::ShowOpenFileDialog' expected 0 to 4 arguments, but 5 was provided."},
    {"conventions", "GUI.GetTextDimensions('a')",
     "error: Function 'GUI::GetTextDimensions' expected 2 to 3 arguments, but 1 was provided."},
    {"conventions", "GUI.Control._New():ChangeParent(null)",
     "error: Function 'GUI::Control::ChangeParent' expected 2 argument(s), but 1 was provided."},
    {"conventions", "GUI.Control._New():Find()",
     "error: Function 'GUI::Control::Find' expected 2 to 3 arguments, but 0 was provided."},
    {"conventions", "GUI.Control._New():GetAbsolutePosition(null, 0, 0)",
     "error: Function 'GUI::Control::GetAbsolutePosition' expected 0 to 2 arguments, but 3 was provided."},
    {"conventions", "GUI.Control._New():Refresh(Root.Rect._New(), 0)",
     "error: Function 'GUI::Control::Refresh' expected 0 to 1 arguments, but 2 was provided."},
    {"conventions", "GUI.Control._New():_Add_Children()",
     "error: Function 'GUI::Control::_Add_Children' expected 1 argument(s), but 0 was provided."},
    {"conventions", "GUI.Control._New():_Set_Alignment(1, 2)",
     "error: Setter function 'GUI::Control::Alignment' expected 1 argument, but 2 was provided."},
    {"conventions", "local c = GUI.Control._New() c:_Add_Children(GUI.Control._New()) "
                    "c:UpdateSize(1, 2) return #c:GetAllChildren(3, 4)",
     "1"},
    // Before the first chunk a wrapper with arguments converts them and gives
    // nothing, with or without its optional ones; the rest acts.
    {"conventions", "local c = GUI.Control._New() c:_Add_Children(GUI.Button._New()) c.Index = 4 "
                    "return select('#', c:Find(GUI.Button, '')) .. select('#', GUI.ShowColorDialog()) .. ' ' .. "
                    "c:_Size_Children() .. ' ' .. #c:GetAllChildren() .. ' ' .. c.Index",
     "00 0 0 0", {}, true},
    {"conventions", "GUI.Control._New():Find(nil, '')", "error: Could not resolve to type: void", {}, true},
    // The invokers, through their nodes with a packed stream.
    {"conventions", "local config = GUI.Config._New() "
                    "return GUI.PluginValidate(config):CallBool() .. ' ' .. "
                    "GUI.LogCallback(Root.LogEntry(2, 3, 'entry')):CallBool()",
     "0 1", {"No starting window has been set in \"Project Options\"."}},
    {"conventions", "local c = GUI.Control._New() local s = Root.StreamMemory._New() s:WritePointer(c) "
                    "Root.Callback(Root.APINode.FindURI('GUI.RenderContext._New2'), s, null):CallVoid() "
                    "Root.Callback(Root.APINode.FindURI('GUI.Button._New'), Root.StreamMemory._New(), null):CallVoid() "
                    "GUI.PluginStart(GUI.Config._New()):CallVoid() return 'ran'",
     "ran"},
    // A script calling an entry point gets its callback; the spawned node
    // has no script function of its own.
    {"conventions", "return GUI.Tick().Function:GetURI() .. ' ' .. GUI.LogCallback(Root.LogEntry()).Function:GetURI()",
     "GUI.Tick GUI.LogCallback"},

    // The namespace.
    {"namespace", "local a = GUI.FontFamilies local b = GUI.FontFamilies "
                  "return tostring(#a == #b and #a == GUI._Size_FontFamilies())",
     "true"},
    {"namespace", "local s = GUI.ColorDialogSelection s.Red = 12 return GUI.ColorDialogSelection.Red", "12"},
    {"namespace", "local t = GUI.Windows t[1] = GUI.Window._New() return #GUI.Windows", "0"},
    {"namespace", "local a, b, x = GUI.Window._New(), GUI.Window._New(), GUI.Window._New() "
                  "a.Name = 'a' b.Name = 'b' x.Name = 'x' "
                  "GUI._Add_Windows(a) GUI._Add_Windows(b) GUI._Add_Windows(a) GUI._Insert_Windows(a, x) "
                  "local names = {} for _, w in ipairs(GUI.Windows) do names[#names + 1] = w.Name end "
                  "GUI._Remove_Windows(a) names[#names + 1] = '/' "
                  "for _, w in ipairs(GUI.Windows) do names[#names + 1] = w.Name end return table.concat(names)",
     "xaba/xba"},
    {"namespace", "local empty = GUI.EmptyImage == null local image = Root.Image._New() GUI.EmptyImage = image "
                  "local set = GUI.EmptyImage == image and GUI._Get_EmptyImage() == image "
                  "GUI._Set_EmptyImage(null) return tostring(empty and set and GUI.EmptyImage == null)",
     "true"},
    {"namespace", "GUI._Set_EmptyImage()", "error: Setter function 'GUI::EmptyImage' expected 1 argument, but 0 was provided."},

    // The control, the container and the editor data.
    {"control", "local c = GUI.Control._New() local b = GUI.Button._New() b.Name = 'name' b.Index = 7 "
                "c:_Add_Children(b) return tostring(c:Find(GUI.Button, '', -1) == b and c:Find(GUI.Button, 'name') == b "
                "and c:Find(GUI.Button, '', 3) == null and c:Find(GUI.Button, 'other') == null)",
     "true"},
    {"control", "local c = GUI.Container._New() c:Create() c:Refresh() c:Refresh(Root.Rect._New()) "
                "return select('#', c:Refresh())",
     "0"},
    {"control", "local c = GUI.Control._New() c:_Add_Children(null) return c:_Size_Children()", "0",
     {"Cannot add a null control as a child."}},
    {"control", "local c = GUI.Control._New() local t = c.Children t[1] = GUI.Button._New() return c:_Size_Children()",
     "0"},
    {"control", "local c = GUI.Control._New() local a, b, x = GUI.Label._New(), GUI.Label._New(), GUI.Label._New() "
                "c:_Add_Children(a) c:_Add_Children(b) local back = c:_GetBackAt_Children(0) == b "
                "c:_SetBackAt_Children(0, x) "
                "return tostring(back and c:_GetAt_Children(1) == x and x.Parent == c and c:_GetAt_Children(0) == a)",
     "true"},
    {"control", "local k = GUI.Container._New() local seen = {} "
                "for _, theme in ipairs({0, 1, 2}) do k.Theme = theme seen[#seen + 1] = k.ConcreteTheme end "
                "return table.concat(seen, ' ')",
     "1 1 1"},
    {"control", "local c = GUI.Control._New() local e = c.EditorData e.Selected = true "
                "return GUI.ControlEditorData._New().Selected .. ' ' .. c.EditorData.Selected .. "
                "math.type(c.EditorData.Selected)",
     "0 1integer"},
    // A window's start gives it its resource; its controls are owned by it.
    {"control", "local r, w, c = GUI.WindowResource._New(), GUI.Window._New(), GUI.Label._New() "
                "local before = c.OwnerResource == null c.OwnerInstance = w r:Finish(w) "
                "return tostring(before and c.OwnerResource == r and c:_Get_OwnerResource() == r)",
     "true"},
    // Structure properties lend the member: a field written changes it and no
    // setter runs; a whole value goes through the setter.
    {"control", "local b = GUI.Button._New() local p, s = b.Position, b.Size "
                "local back, text = b.BackgroundColor, b.TextColor "
                "p.X = 5 s.Y = 6 back.Red = 7 text.Green = 8 "
                "return b.Position.X .. ' ' .. b.Size.Y .. ' ' .. b.BackgroundColor.Red .. ' ' .. b.TextColor.Green .. ' ' .. "
                "b.CachedPosition.X .. ' ' .. b.CachedSize.Y",
     "5.0 6.0 7 8 0.0 0.0"},
    {"control", "local b = GUI.Button._New() local whole = Root.Vector2._New() whole.X = 3 b.Position = whole "
                "return b.Position.X .. ' ' .. b.CachedPosition.X",
     "3.0 3.0"},
    // With a widget the getter reads the widget first: the value lent
    // earlier is the member, which the read brought back to the widget's.
    {"control", "local k = GUI.Container._New() k:Create() local b = GUI.Button._New() k:_Add_Children(b) "
                "local p = b.Position local colour = b.BackgroundColor p.X = 5 colour.Red = 9 "
                "local read = b.Position.X return p.X .. ' ' .. read .. ' ' .. b.BackgroundColor.Red",
     "0.0 0.0 9"},

    // The configuration.
    {"configuration", "local config = GUI.Config._New() local r = GUI.WindowResource._New() "
                      "config.StartingWindow = r local held = config.StartingWindow == r "
                      "r = nil collectgarbage() collectgarbage() "
                      "return tostring(held) .. ' ' .. tostring(config.StartingWindow == null)",
     "true true"},
    {"configuration", "GUI.Config._New():_Set_StartingWindow()",
     "error: Setter function 'GUI::Config::StartingWindow' expected 1 argument, but 0 was provided."},

    // Menus, menu bars and pop-ups.
    {"menus", "local b, w = GUI.Menubar._New(), GUI.Window._New() b:Show(w) b.Popup = true b:Show(w) "
              "return tostring(b.Popup)",
     "1", {"Window menu bar cannot be shown as popup context menu without Popup property set to true."}},
    {"menus", "GUI.Menu._New():Show() GUI.Menu._New():Show(null, Root.Vector2._New())", "nil",
     {"Can't display a pop-up menu without it having an owner.",
      "Can't display a pop-up menu without it having an owner."}},
    {"menus", "GUI.Menubar._New():Show(null, 5)", "error: Value of type 'Root.Vector2' expected; found: void"},
    {"menus", "GUI.Menu._New():Show(null, Root.Vector2._New(), 3)",
     "error: Function 'GUI::Menu::Show' expected 0 to 2 arguments, but 3 was provided."},
    {"menus", "GUI.Menubar._New():Show(null, Root.Vector2._New(), 3)",
     "error: Function 'GUI::Menubar::Show' expected 0 to 2 arguments, but 3 was provided."},
    {"menus", "GUI.Popup._New():Show(null, null)",
     "error: Function 'GUI::Popup::Show' expected 0 to 1 arguments, but 2 was provided."},
    // Only adding links a menu; inserting and setting store it as it is.
    {"menus", "local m, b, x = GUI.Menu._New(), GUI.Menubar._New(), GUI.Menu._New() m:_Add_Menus(x) "
              "local under = x.ParentMenu == m and x.ParentMenubar == null b:_Add_Menus(x) "
              "local top = x.ParentMenubar == b and x.ParentMenu == null "
              "local n, y = GUI.Menu._New(), GUI.Menu._New() n:_InsertAt_Menus(0, x) n:_SetAt_Menus(0, y) "
              "m:_InsertAt_Menus(0, x) b:_SetAt_Menus(0, y) "
              "return tostring(under) .. ' ' .. tostring(top) .. ' ' .. "
              "tostring(x.ParentMenubar == b and x.ParentMenu == null and y.ParentMenu == null and y.ParentMenubar == null)",
     "true true true"},
    {"menus", "local b, x, y, z = GUI.Menubar._New(), GUI.Menu._New(), GUI.Menu._New(), GUI.Menu._New() "
              "b:_Add_Menus(x) b:_Add_Menus(y) b:_Remove_Menus(z) "
              "return tostring(b:_GetBackAt_Menus(0) == y and b:_GetBackAt_Menus(1) == x) .. ' ' .. b:_Size_Menus()",
     "true 2"},
    {"menus", "local m = GUI.Menu._New() m.Style = 3 m.MenuID = -5 m.Text = 'New' "
              "return m.Style .. ' ' .. math.type(m.Style) .. ' ' .. m.MenuID .. ' ' .. m.Text",
     "3 integer -5 New"},
    {"menus", "local b = GUI.Menubar._New() b.IconScale = 0.5 local tint = b.IconTintColor tint.Red = 3 "
              "return b.IconScale .. ' ' .. b.IconTintColor.Red",
     "0.5 3"},
    // An empty menu is refused with a message, on a menu and on a bar.
    {"menus", "local m, b = GUI.Menu._New(), GUI.Menubar._New() m:_Add_Menus(null) b:_Add_Menus(null) "
              "return m:_Size_Menus() .. ' ' .. b:_Size_Menus()",
     "0 0", {"Cannot add a null menu.", "Cannot add a null menu."}},
    // Suppressed, adding converts its value and adds nothing; the array answers.
    {"menus", "local m = GUI.Menu._New() m:_Add_Menus(GUI.Menu._New()) local _, message = pcall(m._Add_Menus, m, 5) "
              "return m:_Size_Menus() .. ' ' .. #m.Menus .. ' / ' .. message",
     "0 0 / Value of type 'GUI.Menu' expected; found: void", {}, true},

    // Toolbars and their tools.
    {"toolbars", "local t = GUI.Toolbar._New() local empty = #t.Tools local tools = {} "
                 "for i = 1, 3 do tools[i] = GUI.ToolbarTool._New() tools[i].ToolID = i end t.Tools = tools "
                 "local seen = {} for k, v in pairs(t.Tools) do seen[#seen + 1] = k .. '=' .. v.ToolID end "
                 "return empty .. ' ' .. table.concat(seen, ' ')",
     "0 1=1 2=2 3=3"},
    {"toolbars", "local t, u = GUI.Toolbar._New(), GUI.Toolbar._New() local a, b = GUI.ToolbarTool._New(), GUI.ToolbarTool._New() "
                 "t.Tools = {a} u:_Add_Tools(a) u:_Add_Tools(b) "
                 "return tostring(a.Toolbar == t and b.Toolbar == null) .. ' ' .. u:_Size_Tools()",
     "true 2"},
    {"toolbars", "local t, a, b = GUI.Toolbar._New(), GUI.ToolbarTool._New(), GUI.ToolbarTool._New() "
                 "t:_Add_Tools(a) t:_Add_Tools(b) return tostring(t:_GetBackAt_Tools(0) == b and t:_GetBackAt_Tools(1) == a)",
     "true"},
    {"toolbars", "local t = GUI.Toolbar._New() t:Create() t.Tools = {GUI.ToolbarTool._New(), GUI.ToolbarTool._New()} "
                 "t:_Add_Tools(null) local n = t:_Size_Tools() t:_Clear_Tools() return n .. ' ' .. t:_Size_Tools()",
     "3 0"},
    {"toolbars", "local t = GUI.Toolbar._New() t:_Add_Tools(GUI.ToolbarTool._New()) t:_RemoveAt_Tools(5) return t:_Size_Tools()",
     "1", {"Invalid 'GUI::ToolbarTool' array remove index: 5, size: 1"}},
    {"toolbars", "local tool = GUI.ToolbarTool._New() tool.Style = 2 tool.ToolID = -3 "
                 "return tool.Style .. ' ' .. tool.ToolID .. ' ' .. tostring(tool.OwnerResource == null)",
     "2 -3 true"},
    {"toolbars", "local t = GUI.Toolbar._New() t.IconScale = 2 local tint = t.IconTintColor tint.Blue = 4 "
                 "return t.IconScale .. ' ' .. t.IconTintColor.Blue",
     "2.0 4"},
    {"toolbars", "local t = GUI.Toolbar._New() t:_SetAt_Tools(0, GUI.ToolbarTool._New()) "
                 "local _, message = pcall(t._SetAt_Tools, t, 0, 5) return #t.Tools .. ' ' .. t:_Size_Tools() .. ' / ' .. message",
     "0 0 / Value of type 'GUI.ToolbarTool' expected; found: void", {}, true},

    // Windows and window resources.
    {"windows", "local declared, spawned = 0, 0 "
                "for _, node in ipairs(Root.APINode.FindURI('GUI.Window').Children) do "
                "if node.GeneratedFlags & 0x180 ~= 0 then spawned = spawned + 1 else declared = declared + 1 end end "
                "return declared .. ' ' .. spawned",
     "26 20"},
    {"windows", "local w = GUI.Window._New() w:Show() local shown = GUI._Size_Windows() w:Destroy() return shown",
     "1"},
    {"windows", "GUI.Window._New():Show(null, 0, 1)",
     "error: Function 'GUI::Window::Show' expected 0 to 2 arguments, but 3 was provided."},
    {"windows", "local w = GUI.Window._New() w:Create(1, 2) w:Hide(3) local caption = w:_Get_Caption(4) "
                "local box = w:_Branch_CloseBox(5) w:Destroy(6) return '[' .. caption .. '] ' .. box .. ' ' .. GUI._Size_Windows()",
     "[] 1 0"},
    {"windows", "local w = GUI.Window._New() w:Create() w.CloseBox = 0 w.MinimizeBox = 0 w.MaximizeBox = 0 "
                "w.Resizable = 0 w.Taskbar = 1 w.TooltipText = 'tip' local font = Root.FontParameters._New() "
                "font.Size = 20 w.Font = font local colour = Root.Color._New() colour.Red = 9 "
                "w.BackgroundColor = colour w.TextColor = colour "
                "local read = w.CloseBox .. w.MinimizeBox .. w.MaximizeBox .. w.Resizable .. w.Taskbar .. ' ' .. "
                "w.TooltipText .. ' ' .. w.Font.Size .. ' ' .. w.BackgroundColor.Red .. ' ' .. w.TextColor.Red "
                "w:Destroy() return read",
     "00001 tip 20 9 9"},
    {"windows", "local w = GUI.Window._New() local seen = {} "
                "for _, theme in ipairs({0, 2}) do w.Theme = theme seen[#seen + 1] = w.ConcreteTheme end "
                "return table.concat(seen, ' ')",
     "1 1"},
    {"windows", "GUI.WindowResource.FindURI()",
     "error: Function 'GUI::WindowResource::FindURI' expected 1 to 3 arguments, but 0 was provided."},
    {"windows", "GUI.WindowResource.FindURI('a', null, null, 4)",
     "error: Function 'GUI::WindowResource::FindURI' expected 1 to 3 arguments, but 4 was provided."},
    {"windows", "GUI.WindowResource._New():AddInstance(null, null)",
     "error: Function 'GUI::WindowResource::AddInstance' expected 3 argument(s), but 2 was provided."},
    {"windows", "return tostring(GUI.WindowResource._New():GetSpawnInstance() == null)", "true"},
    {"windows", "local r, w = GUI.WindowResource._New(), GUI.Window._New() "
                "local given = select('#', r:AddInstance(null, w, 1)) w:Create() "
                "local read = given .. ' ' .. GUI._Size_Windows() .. ' [' .. w.Caption .. ']' w:Destroy() return read",
     "0 1 []", {}, true},
};

class GUISurface : public GUINodes {
 protected:
  void SetUp() override {
    GUINodes::SetUp();
    TAV::ProcessResourceFormats();
  }
  void TearDown() override {
    Root::ResourceFormat::s_ResourceFormats.clear();
    Root::FontParameters::s_ManagedFonts.clear();
    GUI::g_Windows.clear();
    GUI::g_EmptyImage.reset();
    GUI::g_ColorDialogSelection = Root::Color(255, 255, 255, 255);
    GUINodes::TearDown();
  }

  // What the chunk returned, or "error: " and the message it raised without
  // the chunk's position.
  std::string Run(const char* chunk) {
    std::string result;
    if (luaL_loadbuffer(mLua, chunk, std::char_traits<char>::length(chunk), "=case") != LUA_OK ||
        lua_pcall(mLua, 0, 1, 0) != LUA_OK) {
      std::string message = lua_tostring(mLua, -1);
      if (message.rfind("case:", 0) == 0) message.erase(0, message.find(": ") + 2);
      result = "error: " + message;
    } else {
      result = luaL_tolstring(mLua, -1, nullptr);
      lua_pop(mLua, 1);
    }
    lua_pop(mLua, 1);
    return result;
  }
};

TEST_F(GUISurface, EveryCaseGivesItsTextOrItsErrorAndLogsItsMessages) {
  for (const SurfaceCase& c : kSurface) {
    SCOPED_TRACE(std::string(c.topic) + ": " + c.chunk);
    TAV::gSuppressNativeCalls = c.beforeFirstChunk;
    LogCapture log;
    EXPECT_EQ(Run(c.chunk), c.expected);
    EXPECT_EQ(log.Messages(), c.logged);
    TAV::gSuppressNativeCalls = false;
    GUI::g_Windows.clear();
  }
}

}  // namespace
}  // namespace tavtest
