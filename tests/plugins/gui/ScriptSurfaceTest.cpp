// The GUI's script surface as a project's Lua sees it, on the registry of
// the runtime's description files with a live Lua state of the real script
// host and the toolkit started: one table of Lua chunks, each with the text
// it returns (or the error it raises) and the messages it logs, grouped by
// subject. A class bound later adds its group of rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EventFixture.h"
#include "GUIAPIFixture.h"
#include "LuaChunk.h"
#include "engine/lua/LuaNames.h"
#include "engine/lua/LuaValues.h"
#include "engine/lua/NativeCallGuard.h"
#include "engine/lua/ScripterLua.h"
#include "platform/ui/Input.h"
#include "platform/ui/Key.h"
#include "plugins/gui/controls/Button.h"
#include "plugins/gui/controls/Container.h"
#include "plugins/gui/controls/Listbox.h"
#include "plugins/gui/controls/Notebook.h"
#include "plugins/gui/controls/Picture.h"
#include "plugins/gui/controls/Slider.h"
#include "plugins/gui/controls/Textbox.h"
#include "plugins/gui/controls/Toggle.h"
#include "kit/LogCapture.h"
#include "model/system/SystemInfo.h"
#include "platform/ui/clipboard/Clipboard.h"
#include "plugins/gui/clipboard/Clipboard.h"
#include "plugins/gui/dialogs/Boxes.h"
#include "plugins/gui/dialogs/Dialogs.h"
#include "plugins/gui/namespace/Namespace.h"
#include "toolkit/Notebook.h"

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
  // Run while the application runs, with the unsafe access granted as a
  // native host grants it.
  bool runningGranted = false;
  // Run first with native calls allowed; what it returns is the chunk's
  // argument (...).
  const char* prepare = nullptr;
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

    // The message boxes and the input dialog.
    {"boxes", "GUI.ShowAlertBox('text')",
     "error: Function 'GUI::ShowAlertBox' expected 2 argument(s), but 1 was provided."},
    {"boxes", "GUI.ShowInputDialog('prompt')",
     "error: Function 'GUI::ShowInputDialog' expected 2 to 3 arguments, but 1 was provided."},
    {"boxes", "local empty = GUI.InputText GUI.InputText = 'typed' local set = GUI.InputText "
              "GUI._Set_InputText('again') return '[' .. empty .. '] ' .. set .. ' ' .. GUI._Get_InputText()",
     "[] typed again"},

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

    // The button and the canvas.
    {"button and canvas", "local b = GUI.Button._New() local dark = b.BorderDarkColor local c = Root.Color._New() "
                          "c.Blue = 40 b.BorderDarkColor = c return dark.Blue .. ' ' .. b:_Get_BorderDarkColor().Blue",
     "40 40"},
    {"button and canvas", "local b = GUI.Button._New() b.Text = 'caption' return b.Text", "caption"},
    {"button and canvas", "GUI.Button._New():_Set_Text('a', 'b')",
     "error: Setter function 'GUI::Button::Text' expected 1 argument, but 2 was provided."},
    {"button and canvas", "local c = GUI.Canvas._New() c.FramerateCalculateBufferTime = {0.5, 0.25} "
                          "return c:_GetBackAt_FramerateCalculateBufferTime(0) .. ' ' .. "
                          "c:_GetBackAt_FramerateCalculateBufferTime(1)",
     "0.25 0.5"},
    {"button and canvas", "local c = GUI.Canvas._New() c.FramerateCalculateBufferFrames = {1, 7, 7} "
                          "c:_Insert_FramerateCalculateBufferFrames(7, 9) local d = GUI.Canvas._New() "
                          "d.FramerateCalculateBufferFrames = {1, 2} d:_Insert_FramerateCalculateBufferFrames(7, 9) "
                          "return table.concat(c.FramerateCalculateBufferFrames, ',') .. ' ' .. "
                          "table.concat(d.FramerateCalculateBufferFrames, ',')",
     "1,9,7,7 1,2"},
    {"button and canvas", "local c = GUI.Canvas._New() c.FramerateCalculateBufferFrames = {7, 1, 7} "
                          "c:_Remove_FramerateCalculateBufferFrames(7) "
                          "return table.concat(c.FramerateCalculateBufferFrames, ',')",
     "1,7"},
    {"button and canvas", "local c = GUI.Canvas._New() c.FramerateCalculateBufferTime = {1, 2} "
                          "local n = c:_Size_FramerateCalculateBufferTime(1, 2) c:_Clear_FramerateCalculateBufferTime(3) "
                          "return n .. ' ' .. c:_Size_FramerateCalculateBufferTime()",
     "2 0"},
    {"button and canvas", "local c = ... c:_Clear_FramerateCalculateBufferFrames() c.VREnabled = 1 "
                          "return c:_Size_FramerateCalculateBufferFrames() .. ' ' .. c.VREnabled",
     "0 0", {}, true, false,
     "local c = GUI.Canvas._New() c.FramerateCalculateBufferFrames = {1, 2} return c"},
    {"button and canvas", "GUI.Canvas._New().FramerateMaximum = function() end",
     "error: Value cannot be converted to a number.", {}, true},
    {"button and canvas", "local c = GUI.Canvas._New() c.FramerateMaximum = 30 return c.FramerateMaximum", "120.0", {},
     true},
    {"button and canvas", "GUI.Canvas._New().FramerateMaximum = function() end",
     "error: Value cannot be converted to a number."},
    {"button and canvas", "local c = GUI.Canvas._New() c.VREnabled = 5 c.Renderer = 7 c.DrawInterval = 0.1 "
                          "return c.VREnabled .. ' ' .. c.Renderer .. ' ' .. c.DrawInterval",
     "1 7 0.10000000149012"},
    {"button and canvas", "GUI.Canvas._New():_Add_FramerateCalculateBufferFrames()",
     "error: Function 'GUI::Canvas::_Add_FramerateCalculateBufferFrames' expected 1 argument(s), but 0 was provided."},

    // The list box and the label.
    {"list box and label", "local l = GUI.Listbox._New() l.Items = {'a', 'b', 'c'} "
                           "return l:_GetBackAt_Items(0) .. ' ' .. l:_Size_IDs() .. ' ' .. #l.IDs",
     "c 3 3"},
    {"list box and label", "local l = GUI.Listbox._New() l.Items = {'a', 'b', 'c'} l.Style = 1 "
                           "l.SelectedIndices = {0, 2} l:_SetBackAt_SelectedIndices(0, 1) "
                           "return table.concat(l.SelectedIndices, ',')",
     "0,1"},
    {"list box and label", "local l = ... l:_Add_IDs('6') return l:_Size_IDs() .. ' ' .. table.concat(l.IDs, ',')", "2 4,5",
     {}, true, false, "local l = GUI.Listbox._New() l.IDs = {4, 5} return l"},
    {"list box and label", "GUI.Listbox._New():_Add_IDs(GUI.Button._New())",
     "error: Integer value expected; found: Class__StrongPtr__GUI__Button", {}, true},
    {"list box and label", "local l = GUI.Listbox._New() l.IDs = {4, 5} l:_Clear_IDs(1, 2) return l:_Size_IDs()", "0"},
    {"list box and label", "local l = GUI.Listbox._New() local arrow = l.ArrowColor local c = Root.Color._New() c.Red = 3 "
                           "l.ArrowColor = c local before = arrow.Red arrow.Green = 4 "
                           "return before .. ' ' .. l.ArrowColor.Green",
     "3 4"},
    {"list box and label", "local l = GUI.Listbox._New() l.IDs = {1, 2, 3} return l:_GetAt_IDs(3)", "0",
     {"Invalid 'int' array index: 3, size: 3"}},
    {"list box and label", "local l = GUI.Listbox._New() l.IDs = {1, 2, 3} l:_Insert_IDs(nil, 9) "
                           "return table.concat(l.IDs, ',')",
     "1,2,3"},
    {"list box and label", "local l = GUI.Label._New() local default = l.Text l.Text = 'named' "
                           "return default .. ' ' .. l.Text",
     "Label named"},
    {"list box and label", "GUI.Label._New():_Set_Text('a', 'b')",
     "error: Setter function 'GUI::Label::Text' expected 1 argument, but 2 was provided."},

    // The simple controls.
    {"simple controls", "local t = GUI.Textbox._New() t.HasChanged = true local set = t.HasChanged t.Text = 'x' "
                        "return set .. ' ' .. t.HasChanged",
     "1 0"},
    {"simple controls", "local s = GUI.Slider._New() s.Value = 0.1 return s.Value", "0.10000000149012"},
    {"simple controls", "local s = GUI.Scrollbar._New() s.Value = 5 return s.Value", "5.0"},
    {"simple controls", "local s = ... local before = s.Value s.Value = 7 return before .. ' ' .. s.Value", "5.0 5.0", {},
     true, false, "local s = GUI.Scrollbar._New() s.Value = 5 return s"},
    // The picture's and the spacer's own Font and TextColor have no accessor
    // nodes of their own: the control's are the ones found.
    {"simple controls", "local s = GUI.Spacer._New() local colour = s.TextColor colour.Red = 9 local found = {} "
                        "for _, class in ipairs({'Picture', 'Spacer'}) do found[#found + 1] = class .. ':' "
                        "for _, child in ipairs(Root.APINode.FindURI('GUI.' .. class).Children) do "
                        "found[#found + 1] = child.Name end end "
                        "return s.TextColor.Red .. ' ' .. table.concat(found, ' ')",
     "9 Picture: Image Font TextColor _New _Clone ConcreteTheme Create Destroy _Get_Image _Set_Image "
     "Spacer: Font TextColor _New _Clone ConcreteTheme Create Destroy"},
    {"simple controls", "local p = GUI.Picture._New() local f = p.Font f.Size = 21 return p.Font.Size", "21"},
    {"simple controls", "GUI.Toggle._New():_Set_Checked()",
     "error: Setter function 'GUI::Toggle::Checked' expected 1 argument, but 0 was provided."},
    {"simple controls", "local t = GUI.Toggle._New() t.Checked = true t.Text = 'on' t.Style = 1 "
                        "return t.Checked .. ' ' .. t.Text .. ' ' .. t.Style",
     "1 on 1"},
    {"simple controls", "local p = GUI.Panel._New() local c = p.BorderLightColor c.Alpha = 8 "
                        "return p.BorderLightColor.Alpha",
     "8"},

    // The notebook and its tabs.
    {"notebook", "GUI.Notebook._New():AddTab(GUI.Button._New())",
     "error: Function 'GUI::Notebook::AddTab' expected 2 to 5 arguments, but 1 was provided."},
    {"notebook", "GUI.Notebook._New():AddTab(GUI.Button._New(), 'a', null, null, 0, 0)",
     "error: Function 'GUI::Notebook::AddTab' expected 2 to 5 arguments, but 6 was provided."},
    {"notebook", "local n = GUI.Notebook._New() n:AddTab(GUI.Button._New(), 'first') local t = n:_GetAt_Tabs(0) "
                 "return n:_Size_Tabs() .. ' ' .. t.Text .. ' ' .. tostring(t.Icon == null and t.Data == null) .. ' ' .. "
                 "t.CloseButton .. ' ' .. tostring(t.Notebook == n)",
     "1 first true 0 true"},
    {"notebook", "local n = ... n:AddTab(GUI.Button._New(), 'second', null, null, 1) return n:_Size_Tabs(9)", "1", {},
     true, false, "local n = GUI.Notebook._New() n:AddTab(GUI.Button._New(), 'first') return n"},
    {"notebook", "GUI.Notebook._New():AddTab(GUI.Button._New(), 'first', 5)",
     "error: Value of type 'Root.Image' expected; found: void", {}, true},
    {"notebook", "local n = GUI.Notebook._New() n:AddTab(GUI.Button._New(), 'first') n:_GetAt_Tabs(0).Text = 'renamed' "
                 "return n:_GetAt_Tabs(0).Text .. ' ' .. n.Tabs[1].Text",
     "renamed renamed"},
    {"notebook", "local n = GUI.Notebook._New() local t = GUI.NotebookTab._New() t.Text = 'made' t.Control = GUI.Label._New() "
                 "n:_Add_Tabs(t) t.Text = 'changed' local stored = n:_GetAt_Tabs(0) "
                 "return stored.Text .. ' ' .. tostring(stored.Notebook == n) .. ' ' .. tostring(t.Notebook == null)",
     "made true true"},
    {"notebook", "local n = GUI.Notebook._New() n:AddTab(GUI.Button._New(), 'a') local t = GUI.NotebookTab._New() "
                 "local stored = n:_GetAt_Tabs(0) t.Control = stored.Control t.Text = 'a' t.CloseButton = 1 "
                 "n:_Remove_Tabs(t) local kept = n:_Size_Tabs() t.CloseButton = 0 n:_Remove_Tabs(t) "
                 "return kept .. ' ' .. n:_Size_Tabs()",
     "1 0"},
    {"notebook", "local n = GUI.Notebook._New() n:AddTab(GUI.Button._New(), 'a') n:AddTab(GUI.Button._New(), 'b') "
                 "return n:_GetBackAt_Tabs(0).Text",
     "b"},
    {"notebook", "local n = GUI.Notebook._New() n:AddTab(GUI.Button._New(), 'a') return n:_GetAt_Tabs(1).Text", "",
     {"Invalid 'GUI::NotebookTab' array index: 1, size: 1"}},
    {"notebook", "local n = GUI.Notebook._New() n.CloseButtons = 1 return n.CloseButtons", "1"},
    // A lent tab is found again by its index: a tab now there, or the
    // array's message for an index gone.
    {"notebook", "local n = GUI.Notebook._New() n:AddTab(GUI.Button._New(), 'a') n:AddTab(GUI.Button._New(), 'b') "
                 "local first, second = n:_GetAt_Tabs(0), n:_GetAt_Tabs(1) n:_RemoveAt_Tabs(0) "
                 "return first.Text .. ' [' .. tostring(second.Text) .. ']'",
     "b []", {"Invalid 'GUI::NotebookTab' array index: 1, size: 1"}},

    // The configuration.
    {"configuration", "local config = GUI.Config._New() local r = GUI.WindowResource._New() "
                      "config.StartingWindow = r local held = config.StartingWindow == r "
                      "r = nil collectgarbage() collectgarbage() "
                      "return tostring(held) .. ' ' .. tostring(config.StartingWindow == null)",
     "true true"},
    {"configuration", "GUI.Config._New():_Set_StartingWindow()",
     "error: Setter function 'GUI::Config::StartingWindow' expected 1 argument, but 0 was provided."},

    // The clipboard.
    {"clipboard", "GUI.Clipboard._Set_Text('a', 'b')",
     "error: Setter function 'GUI::Clipboard::Text' expected 1 argument, but 2 was provided."},
    {"clipboard", "GUI.Clipboard._Add_Files()",
     "error: Function 'GUI::Clipboard::_Add_Files' expected 1 argument(s), but 0 was provided."},
    {"clipboard", "local before = GUI.Clipboard._Size_Files() GUI.Clipboard._Add_Files('C:/one') "
                  "local files = GUI.Clipboard.Files return before .. ' ' .. #files .. ' ' .. files[1]",
     "0 1 C:/one", {}, false, true},
    // Two reads of the same block give the one kept stream, read on from
    // where the first left it; new program data replaces it.
    {"clipboard", "local s = Root.StreamMemory._New() s:WriteInt(42) s:WriteInt(7) GUI.Clipboard.Data = s "
                  "local a = GUI.Clipboard.Data local first = a:ReadInt() "
                  "local b = GUI.Clipboard.Data local second = b:ReadInt() "
                  "local t = Root.StreamMemory._New() t:WriteInt(9) GUI.Clipboard.Data = t "
                  "local c = GUI.Clipboard.Data return first .. ' ' .. second .. ' ' .. c.Seek .. ' ' .. c:ReadInt()",
     "42 7 0 9", {}, false, true},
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
    GUI::g_InputText.clear();
    platform::ui::ResetClipboard();
    GUI::ReleaseClipboardResults();
    GUINodes::TearDown();
  }

  std::string Run(const SurfaceCase& c) {
    if (c.prepare) {
      EXPECT_EQ(luaL_dostring(mLua, c.prepare), LUA_OK) << lua_tostring(mLua, -1);
    }
    TAV::gSuppressNativeCalls = c.beforeFirstChunk;
    return RunLuaCase(mLua, c.chunk, c.prepare);
  }
};

TEST_F(GUISurface, EveryCaseGivesItsTextOrItsErrorAndLogsItsMessages) {
  for (const SurfaceCase& c : kSurface) {
    SCOPED_TRACE(std::string(c.topic) + ": " + c.chunk);
    const Root::Enum_SystemState state = Root::SystemInfo::Get_State();
    if (c.runningGranted) {
      Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Running);
      Root::SystemInfo::Set_UnsafeAccess(true);
    }
    LogCapture log;
    EXPECT_EQ(Run(c), c.expected);
    EXPECT_EQ(log.Messages(), c.logged);
    TAV::gSuppressNativeCalls = false;
    Root::SystemInfo::Set_State(state);
    Root::SystemInfo::Set_UnsafeAccess(false);
    GUI::g_Windows.clear();
  }
}

// Scripts driving created controls on the headless window system: what a
// script sets reaches the widgets, what the user does reaches the script.
// The script's controls go under a live box, the global "box".
class ScriptedControls : public GUIEvents {
 protected:
  void SetUp() override {
    GUIEvents::SetUp();
    StartHost();
    mLua = static_cast<TAV::ScripterLua*>(TAV::gEngine->GetScripter(3))->mLuaState;
    mBox = GUI::Container::Func__New();
    mBox->Func_Create();
    gui_widget* widget = mBox->GetWidget();
    mRoot->add(widget);
    widget->set_border(0);
    widget->move({0, 0});
    widget->set_inner_size({300, 300});
    Drain();
    TAV::LuaPushStrongPtr(mLua, mBox, mAPI->Find("GUI.Container"));
    TAV::LuaSetField(mLua, "box", true, true);
  }
  void TearDown() override {
    RunLuaCase(mLua, "box = nil");
    mBox.reset();
    GUIEvents::TearDown();
  }
  std::string Run(const char* chunk) {
    std::string result = RunLuaCase(mLua, chunk);
    Drain();
    return result;
  }
  // The box's child of that index, as its class.
  template <class K> K& Child(int index) { return static_cast<K&>(*mBox->m_Children[index]); }

  lua_State* mLua = nullptr;
  TAV::StrongPtr<GUI::Container> mBox;
};

TEST_F(ScriptedControls, AScriptsCaptionAndBorderColourTurnACreatedButtonCustomDrawn) {
  ASSERT_EQ(Run("local b = GUI.Button._New() b.Position = Root.Vector2(10, 10) b.Size = Root.Vector2(80, 30) "
                "box:_Add_Children(b) local native = b.ConcreteTheme b.Text = 'Scripted' "
                "b.BorderDarkColor = Root.Color(0, 0, 200, 255) return native .. ' ' .. b.ConcreteTheme"),
            "1 2");
  auto& button = Child<GUI::Button>(0);
  ASSERT_TRUE(button.GetWidget());
  EXPECT_NE(button.GetWidget()->get_style() & gui_style::custom, 0u);
  EXPECT_EQ(button.GetWidget()->get_text(), "Scripted");
}

TEST_F(ScriptedControls, AScriptReadsBackWhatTheUserTypedCheckedMovedAndSelected) {
  ASSERT_EQ(Run("local function place(control, y) control.Position = Root.Vector2(10, y) "
                "control.Size = Root.Vector2(160, 24) box:_Add_Children(control) return control end "
                "local text, toggle = place(GUI.Textbox._New(), 10), place(GUI.Toggle._New(), 40) "
                "local slider, list = place(GUI.Slider._New(), 70), GUI.Listbox._New() list.Items = {'a', 'b', 'c'} "
                "place(list, 100) list.Size = Root.Vector2(160, 80) "
                "return text.Text .. toggle.Checked .. slider.Value .. list.SelectedIndex"),
            "00.0-1");
  auto& text = Child<GUI::Textbox>(0);
  text.Set_Focused(true);
  Drain();
  platform::ui::InjectText(U"typed");
  Drain();
  const auto& toggle = *Child<GUI::Toggle>(1).GetWidget();
  MoveTo(toggle, {toggle.get_size().x / 2, toggle.get_size().y / 2});
  Button(platform::ui::MouseButton::Left, true);
  Button(platform::ui::MouseButton::Left, false);
  Child<GUI::Slider>(2).Set_Focused(true);
  Drain();
  Key(platform::ui::Key::Right, true);
  Key(platform::ui::Key::Right, false);
  Child<GUI::Listbox>(3).Set_Focused(true);
  Drain();
  Key(platform::ui::Key::Down, true);
  Key(platform::ui::Key::Down, false);
  EXPECT_EQ(Run("local text, toggle, slider, list = table.unpack(box.Children) "
                "return text.Text .. ' ' .. text.HasChanged .. ' ' .. toggle.Checked .. ' ' .. slider.Value .. ' ' .. "
                "list.SelectedIndex .. ' ' .. list.SelectedText"),
            "typed 1 1 1.0 0 a");
}

// A caption written through a lent tab reaches the created notebook's page;
// a cleared list leaves the pages, and the selection then names no tab.
TEST_F(ScriptedControls, ALentTabsCaptionReachesTheCreatedPageAndAClearedListLeavesThePages) {
  ASSERT_EQ(Run("local n = GUI.Notebook._New() n.Position = Root.Vector2(10, 10) n.Size = Root.Vector2(200, 120) "
                "box:_Add_Children(n) n:AddTab(GUI.Button._New(), 'first') n:AddTab(GUI.Button._New(), 'second', null, "
                "GUI.Label._New()) n.SelectedTabIndex = 1 local data = n.SelectedTabData ~= null "
                "n:_GetAt_Tabs(1).Text = 'renamed' return n.SelectedTabText .. ' ' .. tostring(data)"),
            "renamed true");
  const auto* book = dynamic_cast<gui_notebook*>(Child<GUI::Notebook>(0).GetWidget());
  ASSERT_TRUE(book);
  EXPECT_EQ(book->get_tab(1).text, "renamed");
  EXPECT_EQ(Run("local n = box.Children[1] n:_Clear_Tabs() "
                "return n:_Size_Tabs() .. ' [' .. n.SelectedTabText .. '] ' .. tostring(n.SelectedTabData == null)"),
            "0 [] true");
  EXPECT_EQ(book->get_tab_count(), 2);
}

// A style colour of a created list and the picture's own font change the
// members only: the widgets stay as they were made.
TEST_F(ScriptedControls, AListsColourAndAPicturesFontWrittenLiveChangeOnlyTheMembers) {
  ASSERT_EQ(Run("local l, p = GUI.Listbox._New(), GUI.Picture._New() l.Items = {'a'} box:_Add_Children(l) "
                "box:_Add_Children(p) return 'made'"),
            "made");
  const gui_widget* list = Child<GUI::Listbox>(0).GetWidget();
  const gui_widget* picture = Child<GUI::Picture>(1).GetWidget();
  ASSERT_TRUE(list && picture);
  const gui_font* font = picture->get_font();
  EXPECT_EQ(Run("local l, p = table.unpack(box.Children) local arrow = l.ArrowColor l.ArrowColor = Root.Color(1, 2, 3, 255) "
                "arrow.Blue = 9 local f = p.Font f.Size = 30 return l.ArrowColor.Green .. ' ' .. l.ArrowColor.Blue .. ' ' .. "
                "p.Font.Size"),
            "2 9 30");
  EXPECT_EQ(Child<GUI::Listbox>(0).GetWidget(), list);
  EXPECT_EQ(std::get<gui_color>(list->get_properties().at("arrow-color")), gui_color::from_packed(0));
  EXPECT_EQ(Child<GUI::Picture>(1).GetWidget(), picture);
  EXPECT_EQ(picture->get_font(), font);
}

}  // namespace
}  // namespace tavtest
