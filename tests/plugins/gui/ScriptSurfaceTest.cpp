// The GUI's script surface as a project's Lua sees it, on the registry of
// the runtime's description files with a live Lua state of the real script
// host and the toolkit started: one table of Lua chunks, each with the text
// it returns (or the error it raises) and the messages it logs, grouped by
// subject. A class bound later adds its group of rows.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "EventFixture.h"
#include "GUIAPIFixture.h"
#include "LuaChunk.h"
#include "RecordingPainter.h"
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
#include "plugins/gui/controls/GraphicListbox.h"
#include "plugins/gui/dialogs/Dialogs.h"
#include "plugins/gui/image/CreateImage.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/gui/image/RFImageAtlas.h"
#include "plugins/gui/namespace/Namespace.h"
#include "toolkit/Notebook.h"
#include "plugins/gui/render/RenderContext.h"
#include "plugins/gui/render/Renderer.h"

namespace tavtest {
namespace {

// Rows fill this struct by position, so the order of the fields is part of the table's format. A
// row that needs a late field must spell out those before it: the clipboard rows end in "{},
// false, true" to reach runningGranted, and the prepared rows in "{}, true, false," and the chunk
// to reach prepare. A new field belongs at the end with a default, otherwise the values in
// existing rows shift to the wrong member.
struct SurfaceCase {
  // Used for nothing but the trace label that RunCases attaches to a failure. It groups rows for
  // the reader and neither selects nor orders them.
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

// Expected texts follow Lua's formatting. A float keeps its point ("5.0"), a 0.1 that passed
// through single precision reads 0.10000000149012, and flags set as true read back as 1. An index
// below zero is logged as unsigned 32 bit: _SetBackAt_Windows(1, ...) on one window works out 1 -
// 1 - 1 = -1 and reports 4294967295. A message caught by a pcall inside the chunk carries "case:1:
// " when a Lua function made the call, but no position when pcall calls the bound function
// directly.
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
    // Notebooks a loop fills and drops are collected while it runs: what
    // their tabs hold counts towards the collector's work, though the loop
    // makes almost no garbage of the script's own.
    {"notebook", "local made = setmetatable({}, {__mode = 'v'}) local t = GUI.NotebookTab._New() "
                 "for b = 1, 60 do local n = GUI.Notebook._New() made[b] = n for i = 1, 2000 do n:_Add_Tabs(t) end end "
                 "local alive = 0 for _ in pairs(made) do alive = alive + 1 end return tostring(alive < 30)",
     "true"},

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

// Drawing and images: the owner-drawn lists, the render context and the
// renderer, the image and font formats, the image atlas. The chunks reach
// natively made objects through the globals the test defines: FilledList()
// (items a, b, c tagged ta, tb, tc, with b and c selected), Recording() (a
// render context whose operations are recorded, read by Recorded()),
// Counting() (a renderer whose ticks Ticks() counts), Painting(f, recording)
// (f called with a new context, the recording one if asked, inside a Draw
// event on a recording painter; the painter's calls joined by " / ", each
// image followed by its first pixel drawn), Picture() (the
// GUI format of a loaded 4 by 4 image) and SectionedItem() (an atlas item
// of one section).
const SurfaceCase kDrawingSurface[] = {
    // The graphic list box's selection arrays, over its bodies.
    {"graphic list", "local l = FilledList() return table.concat(l.SelectedKeys, ',') .. ' ' .. l:_GetBackAt_SelectedKeys(0)",
     "b,c c"},
    {"graphic list", "local l = FilledList() l:_Add_SelectedKeys('b') local kept = table.concat(l.SelectedKeys, ',') "
                     "l:_InsertAt_SelectedKeys(0, 'a') return kept .. ' ' .. table.concat(l.SelectedKeys, ',')",
     "b,c a,b,c"},
    {"graphic list", "local l = FilledList() l:_Insert_SelectedIndices(5, 1) return table.concat(l.SelectedIndices, ',')",
     "1,2"},
    {"graphic list", "local l = FilledList() l:_Remove_SelectedTags('tx') local kept = table.concat(l.SelectedTags, ',') "
                     "l:_Remove_SelectedTags('tb') return kept .. ' ' .. table.concat(l.SelectedTags, ',')",
     "tb,tc tc"},
    {"graphic list", "local l = FilledList() l:_SetAt_SelectedIndices(0, 0) return table.concat(l.SelectedIndices, ',')",
     "1,2", {"Not implemented!"}},
    {"graphic list", "local l = FilledList() l:_Clear_SelectedDatas() return l.SelectedCount", "0"},
    {"graphic list", "local l = FilledList() l:_Clear_SelectedDatas() return l.SelectedCount", "0", {}, true},
    {"graphic list", "GUI.GraphicListboxItem._New2('a')",
     "error: Function 'GUI::GraphicListboxItem::_New2' expected 2 to 6 arguments, but 1 was provided."},
    {"graphic list", "GUI.GraphicListboxItem._New2('a', null, '', null, Root.Vector2._New(), '', 7)",
     "error: Function 'GUI::GraphicListboxItem::_New2' expected 2 to 6 arguments, but 7 was provided."},
    {"graphic list", "local i = GUI.GraphicListboxItem._New2('k', null) "
                     "return '[' .. i.ParentKey .. i.Tag .. '] ' .. tostring(i.ParentData == null) .. ' ' .. "
                     "i.Size.X .. ',' .. i.Size.Y .. ' ' .. i.IndexHandle .. ' ' .. i.Visible .. ' ' .. "
                     "GUI.GraphicListboxItem._New().IndexHandle",
     "[] true 0.0,0.0 -1 1 -1"},
    // A handle that names no row of the widget: the stored states answer.
    {"graphic list", "local l = FilledList() local seen = {} for _, handle in ipairs({1000, -2}) do "
                     "local i = GUI.GraphicListboxItem._New2('x', null) i.GraphicListbox = l i.IndexHandle = handle "
                     "i.Selected = 1 i.Expanded = 1 seen[#seen + 1] = i.Selected .. i.Expanded .. i.Hovered .. ' ' .. "
                     "i.Area.Width .. ',' .. i.Area.Height end return table.concat(seen, ' ')",
     "110 0.0,0.0 110 0.0,0.0"},
    {"dataless list", "local d = GUI.DatalessListbox._New() local before = d.SelectedIndex d.SelectedIndex = 2 "
                      "d.ItemCount = 7 return before .. ' ' .. d.SelectedIndex .. ' ' .. d.ItemCount",
     "-1 -1 7"},
    {"dataless list", "return GUI.DatalessListbox._New().ConcreteTheme .. ' ' .. GUI.GraphicListbox._New().ConcreteTheme",
     "2 2"},

    // The render context and the renderer.
    {"render context", "local r = GUI.RenderContext._New() local t, s, o, x = r.Translation, r.Scaling, r.Rotation, r.TextScaling "
                       "t.X = 5 s.Y = 6 o.Z = 7 x.X = 8 "
                       "return r.Translation.X .. ' ' .. r.Scaling.Y .. ' ' .. r.Rotation.Z .. ' ' .. r.TextScaling.X",
     "5.0 6.0 7.0 8.0"},
    {"render context", "local r = Recording() local t = r.Translation t.X = 5 r = nil collectgarbage() collectgarbage() "
                       "t.Y = 2 return t.X .. ' ' .. t.Y .. ' [' .. Recorded() .. ']'",
     "5.0 2.0 []"},
    {"render context", "return Painting(function(r) r:Clear() r:Clear(Root.Color._New2(1, 2, 3, 4)) end)",
     "fill ffffffff / fill 01020304"},
    {"render context", "return Painting(function(r) "
                       "r:DrawImage(GUI.CreateImage(4, 2, Root.Color._New2(10, 20, 30, 255), false), Root.Rect._New2(0, 0, 8, 4)) end)",
     "image 0,0,8,4 <- 0,0,4,2 of 4x2 first 0a141eff"},
    {"render context", "local p = {} for i = 0, 3 do p[#p + 1] = Root.Vector2(i * 10, i % 2 * 10) end "
                       "local black = Root.Color._New2(0, 0, 0, 255) "
                       "return Painting(function(r) r:DrawPath(p, black) end) .. ' | ' .. "
                       "Painting(function(r) r:DrawPath(p, black, true) end)",
     "line 0,0 10,10 pen 000000ff / line 10,10 20,0 pen 000000ff / line 20,0 30,10 pen 000000ff | "
     "line 0,0 10,10 pen 000000ff / line 20,0 30,10 pen 000000ff"},
    {"render context", "local result = Painting(function(r) r:DrawPoint(Root.Vector2(1, 2), Root.Color._New2(0, 0, 0, 255)) "
                       "r:DrawLine(Root.Vector2._New(), Root.Vector2(3, 0), Root.Color._New()) end, true) "
                       "return result .. ' | ' .. Recorded()",
     "point 1,2 pen 000000ff | DrawPath 2 0"},
    {"render context", "local d = GUI.RenderContext._New():GetTextDimensions('text') return d.X .. ' ' .. d.Y", "0.0 0.0",
     {"Cannot perform render context functions outside of Draw event."}},
    {"render context", "GUI.RenderContext._New():DrawImage(null, Root.Rect._New(), Root.Color._New(), Root.Rect._New(), 5)",
     "error: Function 'GUI::RenderContext::DrawImage' expected 2 to 4 arguments, but 5 was provided."},
    {"render context", "local r = Recording() local a, b = Root.Vector2._New(), Root.Vector2._New() b.X = 3 "
                       "r:DrawLine(a, b, Root.Color._New()) r:DrawImage(null, Root.Rect._New()) return Recorded()",
     "DrawPath 2 0 DrawImage 255"},
    {"render context", "local r = Recording() r:DrawPoint(Root.Vector2._New(), Root.Color._New()) return Recorded()", "",
     {"Cannot perform render context functions outside of Draw event."}},
    {"render context", "local r = Recording() local p = Root.Vector3._New() "
                       "r:Draw3DBezier(p, p, p, p, 1, Root.Color._New()) r:Draw3DBezier(p, p, p, p, -4, Root.Color._New()) "
                       "return '[' .. Recorded() .. ']'",
     "[]"},
    {"render context", "return select('#', GUI.RenderContext._New2(GUI.Control._New())) .. ' ' .. "
                       "tostring(GUI.RenderContext._New() ~= null)",
     "0 true", {}, true},
    {"render context", "local r = Counting() local callback = r:Tick() local before = Ticks() callback:CallVoid() "
                       "return callback.Function:GetURI() .. ' ' .. tostring(callback.ThisStrong == r or callback.This == r) .. "
                       "' ' .. before .. ' ' .. Ticks()",
     "GUI.Renderer.Tick true 0 1"},

    // The image and font formats.
    {"formats", "local c = Picture():GetPixel(-1, 0) return c.Red .. c.Green .. c.Blue .. c.Alpha", "255255255255",
     {"Invalid image co-ordinates."}},
    {"formats", "local image, font, list = GUI.RFImage._New(), GUI.RFFont._New(), GUI.RFImageList._New() "
                "local node = Root.APINode.FindURI('GUI.RFFont') "
                "return image:GetPriority(node, 0) .. ' ' .. image:GetPriority(null, 1) .. ' ' .. "
                "font:GetPriority(node, 1) .. ' ' .. list:GetPriority(null, 0) .. ' ' .. font:CanExport(node) .. "
                "font:CanExport(null)",
     "1001 1001 1 1 00"},
    {"formats", "local f = GUI.RFImage._New() return select('#', f:CanImport(null)) .. ' ' .. f.FileFilters",
     "0 Image/Vector Files (*.png;*.svg;*.bmp)|*.png;*.svg;*.bmp|", {}, true},
    {"formats", "local l, a, b = GUI.RFImageList._New(), Root.Image._New(), Root.Image._New() a.Name = 'a' b.Name = 'b' "
                "l:_Add_Images(a) l:_Add_Images(b) l:_Add_Images(a) l:_Remove_Images(Root.Image._New()) "
                "local kept = l:_Size_Images() l:_Remove_Images(a) local names = {} "
                "for _, image in ipairs(l.Images) do names[#names + 1] = image.Name end "
                "return kept .. ' ' .. table.concat(names)",
     "3 ba"},
    {"formats", "local m = GUI.ResourceImageParametersMetadata._New() local tint = m.Parameters.TintColor tint.Red = 9 "
                "return m.Parameters.TintColor.Red",
     "9"},

    // The image atlas.
    {"atlas", "return GUI.ImageAtlasItemSection._New().CanvasIndex", "-1"},
    {"atlas", "local a = GUI.RFImageAtlas._New() for i = 1, 3 do a:_Add_Items(GUI.ImageAtlasItem._New()) end "
              "local r = Recording() a:DrawItem(r, 5, Root.Rect._New()) a:DrawItem(r, -1, Root.Rect._New()) "
              "a:DrawItem(null, 0, Root.Rect._New()) return '[' .. Recorded() .. ']'",
     "[]", {"Invalid item to draw: 5", "Invalid item to draw: -1", "Unexpected null pointer of type: GUI.RenderContext"}},
    {"atlas", "local a, item, section = GUI.RFImageAtlas._New(), GUI.ImageAtlasItem._New(), GUI.ImageAtlasItemSection._New() "
              "a:_Add_Canvases(Root.Image._New()) section.CanvasIndex = 0 section.SourceTextureRect = Root.Rect._New2(0.5, 0, 0.5, 1) "
              "item:_Add_Sections(section) local lost = GUI.ImageAtlasItemSection._New() lost.CanvasIndex = 4 "
              "item:_Add_Sections(lost) a:_Add_Items(item) local r = Recording() "
              "a:DrawItem(r, 0, Root.Rect._New2(100, 100, 200, 50)) return Recorded()",
     "DrawImage 255 200,100,100,50"},
    {"atlas", "local a = GUI.RFImageAtlas._New() for i = 1, 3 do local item = GUI.ImageAtlasItem._New() item.Size.X = i "
              "a:_Add_Items(item) end local copy = GUI.ImageAtlasItem._New() copy.Size.X = 2 a:_Remove_Items(copy) "
              "local sizes = {} for _, item in ipairs(a.Items) do sizes[#sizes + 1] = item.Size.X end "
              "return table.concat(sizes, ' ')",
     "1.0 3.0"},
    {"atlas", "local a, made = GUI.RFImageAtlas._New(), GUI.ImageAtlasItem._New() a:_Add_Items(made) "
              "a.Items[1].Size.X = 4 made.Size.Y = 5 return a:_GetAt_Items(0).Size.X .. ' ' .. a:_GetAt_Items(0).Size.Y",
     "4.0 0.0"},
    {"atlas", "local item = SectionedItem() local before = item:_Size_Sections() item:_Clear_Sections() "
              "item:_Add_Sections(GUI.ImageAtlasItemSection._New()) return before .. ' ' .. item:_Size_Sections()",
     "1 0", {}, true},
};

// Runs the two tables against one live Lua state per test, which it inherits as mLua. RunCases
// walks a table, Run executes a single row, and the clean-up is split in two: what would disturb
// the next row is undone after each row, and the remaining static state is undone once in
// TearDown.
class GUISurface : public GUINodes {
 protected:
  void SetUp() override {
    GUINodes::SetUp();
    // Runs after the base has set up, on what the base built. TearDown empties the static list of
    // formats again, so each test processes them anew and does not find those of the test before.
    TAV::ProcessResourceFormats();
  }
  // The plugin keeps this state in statics, which outlive the fixture, so each one a row may
  // change is put back by hand. The base's TearDown comes last: the statics hold objects, and
  // these are let go while what the base set up is still standing. A new table row that writes
  // another static needs its reset here, or in RunCases if later rows would notice.
  void TearDown() override {
    Root::ResourceFormat::s_ResourceFormats.clear();
    Root::FontParameters::s_ManagedFonts.clear();
    // RunCases already empties this list after each row. Clearing it here as well covers a test of
    // this fixture that makes windows without going through RunCases.
    GUI::g_Windows.clear();
    GUI::g_EmptyImage.reset();
    // Back to opaque white. A namespace row sets Red to 12 through the lent colour, which changes
    // this static itself, so without the reset the next test would start from 12, 255, 255, 255.
    GUI::g_ColorDialogSelection = Root::Color(255, 255, 255, 255);
    // The boxes row expects to find this text empty, shown as "[]", and leaves "again" behind.
    // Without the clear, a second run of the table in the same process would read "[again]" and
    // fail.
    GUI::g_InputText.clear();
    // The clipboard has two sides that are emptied separately: the platform's contents here, and
    // in the next call the results the plugin keeps for scripts, such as the stream that two reads
    // of Data share. Clearing one does not stand in for the other.
    platform::ui::ResetClipboard();
    GUI::ReleaseClipboardResults();
    GUINodes::TearDown();
  }

  // Takes each row through the same steps: switch the system state if asked, start a log capture,
  // run, compare, undo. The checks are EXPECT and not ASSERT on purpose of the flow: an ASSERT
  // would return from this function at the first mismatch, skipping both the restoring lines below
  // and the rows that follow.
  void RunCases(std::span<const SurfaceCase> cases) {
    for (const SurfaceCase& c : cases) {
      // Every row fails at the same two source lines below, so the topic and the chunk's own text
      // are what tells one failing row from another. The trace also covers a failure reported
      // inside Run while the row is prepared.
      SCOPED_TRACE(std::string(c.topic) + ": " + c.chunk);
      // Read before the row changes it and put back after the checks. It is taken for every row,
      // so the restoring code needs no condition of its own.
      const Root::Enum_SystemState state = Root::SystemInfo::Get_State();
      // The rows that ask for this are the two that write the clipboard's Files and Data. The
      // others run in whatever state the fixture left, so a row that starts to need the access has
      // to say so in its own line.
      if (c.runningGranted) {
        Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Running);
        Root::SystemInfo::Set_UnsafeAccess(true);
      }
      // One capture per row, opened after the state switch and before Run. Messages from switching
      // the state are therefore not counted against the row, while those logged by the row's
      // prepare chunk are, since Run executes that as well.
      LogCapture log;
      // Has to stay a statement of its own ahead of the log check: the chunk must have finished
      // before its messages are read. The comparison is by content, since Run gives a std::string.
      EXPECT_EQ(Run(c), c.expected);
      // Compares the whole list, so number, order and wording must all match. A row that leaves
      // the field at its empty default thereby asserts that its chunk logs nothing, and an
      // unexpected message fails it even when the returned text is right.
      EXPECT_EQ(log.Messages(), c.logged);
      // Run leaves the flag as the row wanted it. The next row's prepare chunk runs before Run
      // sets the flag again and needs native calls allowed, so the reset has to happen here,
      // between the rows.
      TAV::gSuppressNativeCalls = false;
      Root::SystemInfo::Set_State(state);
      // Done after every row, granted or not, so a grant given to one row does not carry over into
      // the next.
      Root::SystemInfo::Set_UnsafeAccess(false);
      // Several rows count windows from an empty list. The row giving "xaba/xba" adds a, b, a,
      // inserts x before the first a, then removes the first a, and so leaves three windows
      // behind. A later row expects a count of 1 after a single Show, which would come out as 4
      // without this line.
      GUI::g_Windows.clear();
    }
  }

  // Works in two stages on one Lua stack: the optional prepare chunk runs first and leaves its
  // result on top, then the flag is set and the row's chunk runs with that result as its argument.
  // The order is what allows a row to act on an object that was filled while filling was still
  // possible.
  std::string Run(const SurfaceCase& c) {
    if (c.prepare) {
      // luaL_dostring leaves the chunk's return values on the stack, or the error message if it
      // fails, so index -1 is the message in the failure text. The prepare chunks return exactly
      // one value, the object the row works on. EXPECT is required here, because the ASSERT macros
      // need a function that returns void.
      EXPECT_EQ(luaL_dostring(mLua, c.prepare), LUA_OK) << lua_tostring(mLua, -1);
    }
    // Set after prepare and not before. In the scrollbar row, prepare stores 5 with native calls
    // allowed; then the chunk runs suppressed, reads 5.0, assigns 7 and still reads 5.0. With the
    // flag set earlier, the 5 would not have been stored either and the row would prove nothing.
    TAV::gSuppressNativeCalls = c.beforeFirstChunk;
    // Handing over c.prepare, which is null for rows without one, lets the helper treat the value
    // left on the stack as the chunk's argument, read there as "...".
    return RunLuaCase(mLua, c.chunk, c.prepare);
  }
  std::string Run(const char* chunk) { return RunLuaCase(mLua, chunk); }
};

// All rows run in one test, in table order, on the same Lua state and the same statics. Apart from
// what RunCases undoes, a row's effects stay for the rows after it: ColorDialogSelection keeps its
// Red of 12, and InputText keeps "again". A new row that expects such a value untouched must come
// before the one that writes it.
TEST_F(GUISurface, EveryCaseGivesItsTextOrItsErrorAndLogsItsMessages) { RunCases(kSurface); }

// The drawing group's native helpers.
class RecordingSurfaceContext : public GUI::RenderContext {
 public:
  // Notes the call and then lets the base store the value, so reading Translation back still works
  // on a recording context. The note exists to be absent: the row that writes X and Y through the
  // lent vector expects an empty record, which shows that a field write changes the member without
  // passing through the setter.
  void Set_Translation(const Root::Vector3& translation) override {
    Note("Set_Translation");
    GUI::RenderContext::Set_Translation(translation);
  }
  // Replaces the drawing instead of adding to it: the base is not called, so an image can be
  // recorded outside a Draw event without the message the base's operations log there. The image
  // and the source rectangle are left out of the record, so a row cannot check them this way.
  void Func_DrawImage(const TAV::StrongPtr<Root::Image>&, const Root::Rect& destination, const Root::Color& tint,
                      const Root::Rect&) override {
    // Of the tint only the red channel is noted, and a destination equal to a default rectangle is
    // dropped, which gives the short "DrawImage 255". The atlas row shows the long form: the right
    // half of the texture (0.5, 0, 0.5, 1) drawn into 100,100,200,50 gives x = 100 + 0.5 * 200 =
    // 200 and width 0.5 * 200 = 100, hence "DrawImage 255 200,100,100,50".
    Note("DrawImage " + std::to_string(tint.m_Red) +
         (destination == Root::Rect() ? std::string()
                                      : " " + Number(destination.m_X) + "," + Number(destination.m_Y) + "," +
                                            Number(destination.m_Width) + "," + Number(destination.m_Height)));
  }
  // DrawLine arrives here too, as a path of two points, which is why the rows expect "DrawPath 2
  // 0" for it. DrawPoint does not: on a recording context outside a Draw event it records nothing
  // and logs the base's message.
  void Func_DrawPath(const Points& points, const Root::Color&, bool segments) override {
    // The count of points comes first, then the flag, which std::to_string writes as 0 or 1
    // because a bool is promoted to an integer. The coordinates are not recorded.
    Note("DrawPath " + std::to_string(points.size()) + " " + std::to_string(segments));
  }
  // Catches what Draw3DBezier would pass on. The row calling it with 1 and with -4 expects "[]",
  // so neither value may lead to a path; without this override such a path would go to the base
  // and leave no trace in the record.
  void Func_Draw3DPath(const Points3D& points, const Root::Color&, bool segments) override {
    Note("Draw3DPath " + std::to_string(points.size()) + " " + std::to_string(segments));
  }
  // Static because Recorded() is a plain Lua function with no context at hand, and because the
  // record must outlive the context: one row drops its context, runs the collector twice and reads
  // the record afterwards. It is shared by all recording contexts, so two alive at once write into
  // the same text.
  static inline std::string sRecorded;

 private:
  // Cuts the fraction off, so 100.0 reads "100" and 0.5 would read "0". Rows that check a
  // destination should use rectangles that come out in whole numbers.
  static std::string Number(float value) { return std::to_string(static_cast<int>(value)); }
  // Joins operations with the same single space that separates an operation from its values, as in
  // "DrawPath 2 0 DrawImage 255". The next operation's name is what marks where the one before it
  // ends.
  static void Note(const std::string& call) { sRecorded += (sRecorded.empty() ? "" : " ") + call; }
};

// Makes the moment of a tick visible. In its row, calling Tick from the script hands back a
// callback and the count is still 0; it becomes 1 once CallVoid runs that callback. The override
// has to be reached through the virtual call, since the script holds the object as a plain
// renderer.
class CountingRenderer : public GUI::Renderer {
 public:
  void Func_Tick() override { ++sTicks; }
  // Static for the same reason as the record above: Ticks() reads it without having the renderer.
  // Counting() sets it back to zero, so a row must make its renderer before it compares counts.
  static inline int sTicks = 0;
};

// Builds the list natively and leaves it without a call to Func_Create, so the selection the rows
// read comes from the items' own stored flags. With b and c selected the script sees keys "b,c",
// indices "1,2" and tags "tb,tc". Being made in native code, it is also filled when the calling
// row runs with native calls suppressed.
int SurfaceFilledList(lua_State* state) {
  TAV::StrongPtr<GUI::GraphicListbox> list = GUI::GraphicListbox::Func__New();
  TAV::Array<GUI::GraphicListboxItem> items;
  for (const char* key : {"a", "b", "c"}) {
    // The tag is the key with a "t" in front, so a key and its tag differ, and a row that got the
    // wrong one of the two arrays would show it. Both data pointers stay null.
    GUI::GraphicListboxItem item(key, nullptr, "", nullptr, Root::Vector2(), std::string("t") + key);
    // Compared as a std::string because key is a char pointer, and comparing pointers with a
    // literal would not compare the text. It yields false for a and true for b and c.
    item.m_Selected = std::string(key) != "a";
    items.push_back(item);
  }
  // Called after the loop, when each item already has its selected flag and tag.
  list->Set_Items(items);
  TAV::LuaPushStrongPtr(state, list, "Class__StrongPtr__GUI__GraphicListbox");
  return 1;
}
// Empties the shared record before making the context, so each call starts a new recording. A row
// that wants the operations of two contexts together must make both before it draws with either.
int SurfaceRecording(lua_State* state) {
  RecordingSurfaceContext::sRecorded.clear();
  // The object is pushed under the base class's type name, so the script sees an ordinary render
  // context with all its bound methods, while their virtual calls land in the recording overrides.
  // The derived class is not known to the script and needs no binding.
  TAV::LuaPushStrongPtr(state, TAV::NewPtr<RecordingSurfaceContext>(), "Class__StrongPtr__GUI__RenderContext");
  return 1;
}
// Lua makes its own copy of the text, so a string a chunk already holds is unaffected when a later
// Recording() clears the record. Reading does not clear it either: two calls in a row give the
// same text.
int SurfaceRecorded(lua_State* state) {
  lua_pushstring(state, RecordingSurfaceContext::sRecorded.c_str());
  return 1;
}
// Resets the count and pushes the renderer under its base's type name, in the same way as
// Recording() does with its context.
int SurfaceCounting(lua_State* state) {
  CountingRenderer::sTicks = 0;
  TAV::LuaPushStrongPtr(state, TAV::NewPtr<CountingRenderer>(), "Class__StrongPtr__GUI__Renderer");
  return 1;
}
int SurfaceTicks(lua_State* state) {
  lua_pushinteger(state, CountingRenderer::sTicks);
  return 1;
}
// Runs a script function inside a drawing scope and returns what reached the painter. Which layer
// a row sees depends on the flag: with the plain context all operations go on to the painter,
// while the recording one holds back images and paths. The row that draws a point and a line with
// it therefore gets "point 1,2 pen 000000ff" from the painter and "DrawPath 2 0" from the record.
int SurfacePainting(lua_State* state) {
  // Must be read before the next line cuts the stack to the function alone. When the script passes
  // no second argument, lua_toboolean gives 0 for the empty slot, so the plain context is the
  // default.
  const bool recording = lua_toboolean(state, 2);
  // Leaves the function on top, whatever number of arguments was passed. The protected call below
  // needs exactly the function with the context pushed above it.
  lua_settop(state, 1);
  TAV::StrongPtr<GUI::RenderContext> context;
  if (recording) {
    // Cleared here because this path makes its recording context itself and does not go through
    // Recording(). Otherwise the row would also read the operations of an earlier one.
    RecordingSurfaceContext::sRecorded.clear();
    context = TAV::NewPtr<RecordingSurfaceContext>();
  } else {
    context = GUI::RenderContext::Func__New();
  }
  // Declared outside the block below, so that it outlives the scope drawing on it and its calls
  // can be read once the scope has closed.
  painter_record::RecordingPainter painter;
  int status = LUA_OK;
  {
    // The block ends the scope as soon as the function has returned. A context used outside such a
    // scope logs "Cannot perform render context functions outside of Draw event.", so the call has
    // to happen while this object lives.
    GUI::DrawingScope scope(context, painter);
    TAV::LuaPushStrongPtr(state, context, "Class__StrongPtr__GUI__RenderContext");
    // A protected call, so an error in the script's function comes back as a status and the block
    // is left the normal way, with the scope's destructor run. It takes one argument and keeps no
    // results: what the function returns is dropped, and the painter's calls are the answer.
    status = lua_pcall(state, 1, 0, 0);
  }
  if (status != LUA_OK) return lua_error(state);
  std::string drawn;
  // Counts images, not calls. The painter keeps one list of calls of all kinds and a shorter one
  // with a first pixel per image, so this index moves on separately from the loop.
  size_t image = 0;
  for (const std::string& call : painter.calls) {
    drawn += (drawn.empty() ? "" : " / ") + call;
    // A test for the prefix: rfind from position 0 can match at the start and nowhere else. For a
    // 4 by 2 image of colour 10, 20, 30, 255 the text gains " first 0a141eff", the four channels
    // in hexadecimal. The bound check keeps an image call that has no recorded pixel from reading
    // past the end.
    if (call.rfind("image ", 0) == 0 && image < painter.firstPixels.size())
      drawn += " first " + painter_record::Hex(painter.firstPixels[image++]);
  }
  lua_pushstring(state, drawn.c_str());
  return 1;
}
// Gives a row an item that already has a section even when native calls are suppressed, where
// _Add_Sections adds nothing. That row reads "1 0": one section from here, then none, because the
// clear still takes effect under suppression while the add after it does not.
int SurfaceSectionedItem(lua_State* state) {
  auto* item = new GUI::ImageAtlasItem();
  item->m_Sections.push_back(GUI::ImageAtlasItemSection());
  // Pushed as a new plain pointer under the item's own Lua type, unlike the helpers above, which
  // push strong pointers under a class name. The item is not deleted or kept here.
  TAV::LuaPushNewCPtr(state, item, TAV::LuaTypeOf<GUI::ImageAtlasItem>());
  return 1;
}
// The fill of 1, 2, 3, 255 is chosen to differ from the answer for a bad position. Reading pixel
// (-1, 0) has to give 255 for all four channels with the message about co-ordinates, and a read
// that strayed into the image would show 1, 2, 3 instead.
int SurfacePicture(lua_State* state) {
  TAV::LuaPushStrongPtr(state, GUI::RFImage::Of(GUI::Func_CreateImage(4, 4, Root::Color(1, 2, 3, 255), false)),
                        "Class__StrongPtr__GUI__RFImage");
  return 1;
}

// The chunks of this table call functions that the runtime does not define, so they are installed
// as globals first and the rows run afterwards. The fixture's Lua state belongs to this test
// alone, so the other table does not see these names.
TEST_F(GUISurface, EveryDrawingCaseGivesItsTextOrItsErrorAndLogsItsMessages) {
  const std::pair<const char*, lua_CFunction> kGlobals[] = {
      {"FilledList", SurfaceFilledList}, {"Recording", SurfaceRecording}, {"Recorded", SurfaceRecorded},
      {"Counting", SurfaceCounting},     {"Ticks", SurfaceTicks},         {"Picture", SurfacePicture},
      {"SectionedItem", SurfaceSectionedItem}, {"Painting", SurfacePainting}};
  // Set raw: the globals' metatable refuses names it does not know.
  lua_pushglobaltable(mLua);
  // Each round pushes the name and the function above the table of globals, which puts the table
  // at -3. The raw set takes both off again, so the table is back on top for the next round.
  for (const auto& [name, function] : kGlobals) {
    lua_pushstring(mLua, name);
    lua_pushcfunction(mLua, function);
    lua_rawset(mLua, -3);
  }
  // Removes the table of globals, leaving the stack as it was found before the rows begin to push
  // their own values.
  lua_pop(mLua, 1);
  RunCases(kDrawingSurface);
}

// Scripts driving created controls on the headless window system: what a
// script sets reaches the widgets, what the user does reaches the script.
// The script's controls go under a live box, the global "box".
class ScriptedControls : public GUIEvents {
 protected:
  // Builds the scene in a fixed order: the base, the script host, the Lua state taken from it,
  // then a created container placed in the root widget and handed to the script. Creating the box
  // before any child is added is what gives the scripts' controls live widgets as soon as they are
  // added to it.
  void SetUp() override {
    GUIEvents::SetUp();
    StartHost();
    // Can be read once StartHost has run, as the state belongs to the scripter the engine holds.
    // The fixture borrows the pointer and does not close it.
    mLua = static_cast<TAV::ScripterLua*>(TAV::gEngine->GetScripter(3))->mLuaState;
    mBox = GUI::Container::Func__New();
    // Comes before GetWidget, whose result is used straight away and without a null check in the
    // lines below.
    mBox->Func_Create();
    gui_widget* widget = mBox->GetWidget();
    mRoot->add(widget);
    // With no border and its corner at 0, 0, the box's inner area begins where the root's does. A
    // control a script puts at 10, 40 therefore lies at the same numbers in the root, and the 300
    // by 300 inside has room for every control the tests place.
    widget->set_border(0);
    widget->move({0, 0});
    widget->set_inner_size({300, 300});
    // Lets the effects of creating, adding and sizing the box settle, so a test does not find them
    // mixed with those of its own first chunk.
    Drain();
    // The script and mBox now share the same container. Whatever a chunk adds to box can therefore
    // be reached from C++ through mBox's children, which is how Child finds it.
    TAV::LuaPushStrongPtr(mLua, mBox, mAPI->Find("GUI.Container"));
    TAV::LuaSetField(mLua, "box", true, true);
  }
  // The script's global and the fixture's pointer both let go of the box before the base takes the
  // rest down. The chunk has to run first, while the Lua state can still be used.
  void TearDown() override {
    RunLuaCase(mLua, "box = nil");
    mBox.reset();
    GUIEvents::TearDown();
  }
  // Drains after the chunk, so the widgets have caught up with what the script set before the test
  // looks at them. The returned text was made before that: it shows what the script saw while it
  // ran, and a chunk that wants to read the outcome of events needs a further Run.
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

// Follows a created button from both sides. The script reads ConcreteTheme 1 after adding the
// button and 2 after giving it a border colour, and the widget is then checked for the custom
// style and the caption, so a change that stayed in the members alone would fail.
TEST_F(ScriptedControls, AScriptsCaptionAndBorderColourTurnACreatedButtonCustomDrawn) {
  ASSERT_EQ(Run("local b = GUI.Button._New() b.Position = Root.Vector2(10, 10) b.Size = Root.Vector2(80, 30) "
                "box:_Add_Children(b) local native = b.ConcreteTheme b.Text = 'Scripted' "
                "b.BorderDarkColor = Root.Color(0, 0, 200, 255) return native .. ' ' .. b.ConcreteTheme"),
            "1 2");
  // Children are numbered in the order the script added them, and Child casts to the named class
  // without a check, so index and type must agree with the chunk above.
  auto& button = Child<GUI::Button>(0);
  // An ASSERT, because the next lines use the pointer. The widget is asked for after the script
  // has run, which gives the one the button has now and not one it may have had before the colour
  // was set.
  ASSERT_TRUE(button.GetWidget());
  EXPECT_NE(button.GetWidget()->get_style() & gui_style::custom, 0u);
  EXPECT_EQ(button.GetWidget()->get_text(), "Scripted");
}

// Plays the user on four controls and reads the results back through the script. The controls are
// added in the order text box, toggle, slider, list box, so they are children 0 to 3 here and come
// out of box.Children in that order at the end.
TEST_F(ScriptedControls, AScriptReadsBackWhatTheUserTypedCheckedMovedAndSelected) {
  // The expected "00.0-1" is four values run together: an empty text, Checked 0, Value 0.0 and
  // SelectedIndex -1. Fixing the start matters, because each later value counts as the user's
  // doing only if it differs from this. The list goes through place like the others and gets its
  // greater height afterwards.
  ASSERT_EQ(Run("local function place(control, y) control.Position = Root.Vector2(10, y) "
                "control.Size = Root.Vector2(160, 24) box:_Add_Children(control) return control end "
                "local text, toggle = place(GUI.Textbox._New(), 10), place(GUI.Toggle._New(), 40) "
                "local slider, list = place(GUI.Slider._New(), 70), GUI.Listbox._New() list.Items = {'a', 'b', 'c'} "
                "place(list, 100) list.Size = Root.Vector2(160, 80) "
                "return text.Text .. toggle.Checked .. slider.Value .. list.SelectedIndex"),
            "00.0-1");
  auto& text = Child<GUI::Textbox>(0);
  // Typed text and keys go to the control with the focus, so the focus is set and drained before
  // anything is injected. The slider and the list below follow the same pattern, and leaving out
  // the drain could send input to the control before.
  text.Set_Focused(true);
  Drain();
  platform::ui::InjectText(U"typed");
  Drain();
  const auto& toggle = *Child<GUI::Toggle>(1).GetWidget();
  // The pointer goes to the toggle's middle, worked out from the widget's real size, so the test
  // does not depend on how large the toggle was drawn. Press and release at the same spot then
  // make up the click.
  MoveTo(toggle, {toggle.get_size().x / 2, toggle.get_size().y / 2});
  Button(platform::ui::MouseButton::Left, true);
  Button(platform::ui::MouseButton::Left, false);
  Child<GUI::Slider>(2).Set_Focused(true);
  Drain();
  // One press and release of Right takes the slider from 0.0 to 1.0. A further press would move it
  // again, so the number of key strokes is part of the expected value.
  Key(platform::ui::Key::Right, true);
  Key(platform::ui::Key::Right, false);
  Child<GUI::Listbox>(3).Set_Focused(true);
  Drain();
  // With nothing selected, index -1, a single Down selects the first row: index 0 with the text
  // "a".
  Key(platform::ui::Key::Down, true);
  Key(platform::ui::Key::Down, false);
  // Read in a new chunk that fetches the controls from the box again, since the first chunk's
  // locals are gone. HasChanged is 1 because the text came from the user; a script assigning Text
  // sets it back to 0, as a row of the table shows.
  EXPECT_EQ(Run("local text, toggle, slider, list = table.unpack(box.Children) "
                "return text.Text .. ' ' .. text.HasChanged .. ' ' .. toggle.Checked .. ' ' .. slider.Value .. ' ' .. "
                "list.SelectedIndex .. ' ' .. list.SelectedText"),
            "typed 1 1 1.0 0 a");
}

// A caption written through a lent tab reaches the created notebook's page;
// a cleared list leaves the pages, and the selection then names no tab.
TEST_F(ScriptedControls, ALentTabsCaptionReachesTheCreatedPageAndAClearedListLeavesThePages) {
  // Tab indices start at 0, so SelectedTabIndex 1 is the second tab, the one made with a label as
  // its data. The caption is changed through the lent tab after the notebook's widget exists, and
  // SelectedTabText already answers "renamed" within the same chunk.
  ASSERT_EQ(Run("local n = GUI.Notebook._New() n.Position = Root.Vector2(10, 10) n.Size = Root.Vector2(200, 120) "
                "box:_Add_Children(n) n:AddTab(GUI.Button._New(), 'first') n:AddTab(GUI.Button._New(), 'second', null, "
                "GUI.Label._New()) n.SelectedTabIndex = 1 local data = n.SelectedTabData ~= null "
                "n:_GetAt_Tabs(1).Text = 'renamed' return n.SelectedTabText .. ' ' .. tostring(data)"),
            "renamed true");
  // GetWidget gives the general widget type, so the cast also checks that a notebook widget was
  // made: any other kind yields null and stops the test at the next line.
  const auto* book = dynamic_cast<gui_notebook*>(Child<GUI::Notebook>(0).GetWidget());
  ASSERT_TRUE(book);
  EXPECT_EQ(book->get_tab(1).text, "renamed");
  // Clearing empties the script's list of tabs while the widget keeps its pages. The selection
  // then points at a page with no tab behind it, so the text must come back empty and the data
  // null, where an unchecked index would read past the end of the list.
  EXPECT_EQ(Run("local n = box.Children[1] n:_Clear_Tabs() "
                "return n:_Size_Tabs() .. ' [' .. n.SelectedTabText .. '] ' .. tostring(n.SelectedTabData == null)"),
            "0 [] true");
  // Uses the widget pointer taken before the clear, which still shows both pages. The count of 2
  // here against the 0 the script read is the difference this test is about.
  EXPECT_EQ(book->get_tab_count(), 2);
}

// A style colour of a created list and the picture's own font change the
// members only: the widgets stay as they were made.
TEST_F(ScriptedControls, AListsColourAndAPicturesFontWrittenLiveChangeOnlyTheMembers) {
  ASSERT_EQ(Run("local l, p = GUI.Listbox._New(), GUI.Picture._New() l.Items = {'a'} box:_Add_Children(l) "
                "box:_Add_Children(p) return 'made'"),
            "made");
  // The widgets are remembered before the second chunk so they can be compared by address
  // afterwards. A control that rebuilt its widget would show the same values to the script but a
  // different pointer here.
  const gui_widget* list = Child<GUI::Listbox>(0).GetWidget();
  const gui_widget* picture = Child<GUI::Picture>(1).GetWidget();
  ASSERT_TRUE(list && picture);
  // Kept as a pointer for the same comparison: the widget must go on using this very font although
  // the member's size changes to 30.
  const gui_font* font = picture->get_font();
  // The colour lent first is the member itself. Assigning 1, 2, 3, 255 copies into that member,
  // and the older reference then writes Blue, so the script reads Green 2 from the assignment and
  // Blue 9 from the reference.
  EXPECT_EQ(Run("local l, p = table.unpack(box.Children) local arrow = l.ArrowColor l.ArrowColor = Root.Color(1, 2, 3, 255) "
                "arrow.Blue = 9 local f = p.Font f.Size = 30 return l.ArrowColor.Green .. ' ' .. l.ArrowColor.Blue .. ' ' .. "
                "p.Font.Size"),
            "2 9 30");
  EXPECT_EQ(Child<GUI::Listbox>(0).GetWidget(), list);
  // The widget's own property still holds the packed value 0, although the member now reads 1, 2,
  // 9. Looking it up with at() and std::get makes a missing property or one of another type throw
  // and fail the test, where a silent default could pass for the expected value.
  EXPECT_EQ(std::get<gui_color>(list->get_properties().at("arrow-color")), gui_color::from_packed(0));
  EXPECT_EQ(Child<GUI::Picture>(1).GetWidget(), picture);
  EXPECT_EQ(picture->get_font(), font);
}

}  // namespace
}  // namespace tavtest
