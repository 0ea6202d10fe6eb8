#pragma once
// The standard controls: window classes of the layer with their own
// procedures (button, static, scroll bar, trackbar, tooltip, edit field, list
// box). A control is
// made with CreateWindow and the class name, takes its window messages
// (set-font, set-redraw, input, paint) as messages, and its operations as the
// typed calls below on its window handle. Every call on a window that is no
// control of the kind answers the empty value and changes nothing.
//
// Notifications: a button's clicked command, a scroll bar's scroll messages
// and the control-colour queries go to the control's current parent; a
// trackbar's scroll messages, the edit field's and the list box's commands
// and the list box's owner-draw messages go to the window it was created
// under, also after re-parenting.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Types.h"
#include "platform/ui/controls/Themes.h"

namespace platform::ui {

inline constexpr const char* kButtonClass = "BUTTON";
inline constexpr const char* kStaticClass = "STATIC";
inline constexpr const char* kScrollBarClass = "SCROLLBAR";
inline constexpr const char* kTrackbarClass = "msctls_trackbar32";
inline constexpr const char* kTooltipClass = "tooltips_class32";
inline constexpr const char* kEditClass = "EDIT";
inline constexpr const char* kListBoxClass = "LISTBOX";
inline constexpr const char* kComboBoxClass = "COMBOBOX";
inline constexpr const char* kToolbarClass = "ToolbarWindow32";

// The common-controls initialisation: the classes exist from the layer's
// start, so it only answers true.
bool InitCommonControls();

// Class styles (bits 16 to 31 of the window style).
namespace ButtonStyle {
inline constexpr std::uint32_t PushButton = 0;
inline constexpr std::uint32_t AutoCheckBox = 1u << 16;
inline constexpr std::uint32_t AutoRadioButton = 2u << 16;
inline constexpr std::uint32_t KindMask = 0xFu << 16;
inline constexpr std::uint32_t PushLike = 1u << 20;   // a check box drawn as a push button (toggle)
inline constexpr std::uint32_t MultiLine = 1u << 21;  // the label wraps within the button
}  // namespace ButtonStyle
namespace StaticStyle {
inline constexpr std::uint32_t Left = 0;                    // left-aligned, word-wrapped text
inline constexpr std::uint32_t Bitmap = 1u << 16;           // shows the bitmap of SetStaticImage
inline constexpr std::uint32_t RealSizeControl = 1u << 17;  // the bitmap is stretched to the control
}  // namespace StaticStyle
namespace ScrollBarStyle {
inline constexpr std::uint32_t Horizontal = 0;
inline constexpr std::uint32_t Vertical = 1u << 16;
}  // namespace ScrollBarStyle
namespace TrackbarStyle {
inline constexpr std::uint32_t Horizontal = 0;
inline constexpr std::uint32_t AutoTicks = 1u << 16;
inline constexpr std::uint32_t Vertical = 1u << 17;
}  // namespace TrackbarStyle
namespace TooltipStyle {
inline constexpr std::uint32_t NoPrefix = 1u << 16;   // tip texts are shown as they are (always so here)
inline constexpr std::uint32_t AlwaysTip = 1u << 17;  // tips show also over inactive windows (always so here)
}  // namespace TooltipStyle
// The edit field's styles are read whenever they matter, so a style changed
// on a live field counts at once. Style::Border draws a frame inside the
// field, Style::VerticalScroll a scroll bar inside a multi-line field.
namespace EditStyle {
inline constexpr std::uint32_t MultiLine = 1u << 16;
inline constexpr std::uint32_t AutoVerticalScroll = 1u << 17;  // a multi-line field always follows its caret
inline constexpr std::uint32_t AutoHorizontalScroll = 1u << 18;
inline constexpr std::uint32_t Password = 1u << 19;
inline constexpr std::uint32_t ReadOnly = 1u << 20;
inline constexpr std::uint32_t WantReturn = 1u << 21;  // Enter always reaches a multi-line field
}  // namespace EditStyle
// The list box's styles, read live as well. Style::Border draws a frame
// inside the list, Style::VerticalScroll a scroll bar inside it (while the
// items do not fit, or always with DisableNoScroll).
namespace ListBoxStyle {
inline constexpr std::uint32_t Notify = 1u << 16;  // the user's selection changes are notified
inline constexpr std::uint32_t MultipleSelection = 1u << 17;
inline constexpr std::uint32_t ExtendedSelection = 1u << 18;  // wins over MultipleSelection
inline constexpr std::uint32_t OwnerDrawFixed = 1u << 19;
inline constexpr std::uint32_t HasStrings = 1u << 20;        // the texts are kept (always so here)
inline constexpr std::uint32_t NoIntegralHeight = 1u << 21;  // the height is never made whole items (always so)
inline constexpr std::uint32_t DisableNoScroll = 1u << 22;
}  // namespace ListBoxStyle
// The combo box's styles. The form is read at creation; DisableNoScroll is
// read whenever the drop-down opens.
namespace ComboBoxStyle {
inline constexpr std::uint32_t DropDown = 0;                     // an editable field
inline constexpr std::uint32_t DropDownList = 1u << 16;          // a read-only field showing the chosen item
inline constexpr std::uint32_t AutoHorizontalScroll = 1u << 17;  // the field scrolls with its caret (always so)
inline constexpr std::uint32_t DisableNoScroll = 1u << 18;       // the list's scroll bar always shows
}  // namespace ComboBoxStyle
// The toolbar's styles, read live.
namespace ToolbarStyle {
inline constexpr std::uint32_t List = 1u << 16;      // labels beside the images (else below)
inline constexpr std::uint32_t Flat = 1u << 17;      // a button's edge shows only under the pointer
inline constexpr std::uint32_t Wrapable = 1u << 18;  // the toolbar breaks its rows by its width itself
inline constexpr std::uint32_t Tooltips = 1u << 19;  // tips from the creation parent's answers
inline constexpr std::uint32_t NoDivider = 1u << 20;
inline constexpr std::uint32_t NoParentAlign = 1u << 21;  // autosize keeps the position and the width
}  // namespace ToolbarStyle

// Buttons. Set the label with SetWindowText. A click (a left press and
// release inside, a double click counting as a press, or Space pressed and
// released while focused) toggles an auto check box, checks an auto radio
// button and unchecks every other auto radio button under the same parent,
// then sends Command (code kButtonClicked, the low word of the control
// identifier, the button) to the button's current parent.
inline constexpr std::uint16_t kButtonClicked = 0;
enum class CheckState : int { Unchecked = 0, Checked = 1, Indeterminate = 2 };
bool SetButtonCheck(WindowHandle button, CheckState state);
CheckState GetButtonCheck(WindowHandle button);
// A push button (or toggle): the label's extent (mnemonics applied, one line
// per line end) plus the margins, 3 edge widths left and right and 2 edge
// heights above and below. A check box or radio button: its box, a gap of 4
// and the label's extent, at least the box high.
Size GetButtonIdealSize(WindowHandle button);

// Statics. The text is the window text. SetStaticImage shows the bitmap
// (none: nothing) and answers the one shown before; the control keeps the
// handle, makes no copy and deletes nothing.
gdi::ObjectHandle SetStaticImage(WindowHandle control, gdi::ObjectHandle bitmap);

// Scroll bars keep a range, a page and a position; the position stays within
// minimum .. maximum - max(page - 1, 0) and the page within 0 .. the range's
// size. The bar's own input only sends scroll messages; whoever receives
// them sets the position.
namespace ScrollInfoMask {
inline constexpr std::uint32_t Range = 0x1;
inline constexpr std::uint32_t Page = 0x2;
inline constexpr std::uint32_t Position = 0x4;
inline constexpr std::uint32_t TrackPosition = 0x10;
inline constexpr std::uint32_t All = Range | Page | Position | TrackPosition;
}  // namespace ScrollInfoMask
struct ScrollInfo {
  std::uint32_t mask = 0;
  int minimum = 0;
  int maximum = 0;
  int page = 0;
  int position = 0;
  int trackPosition = 0;  // where the thumb is dragged; the position when it is not
};
// False when the maximum is below the minimum.
bool SetScrollRange(WindowHandle bar, int minimum, int maximum, bool redraw);
// Answers the previous position.
int SetScrollPosition(WindowHandle bar, int position, bool redraw);
int GetScrollPosition(WindowHandle bar);
// Sets what the mask names (the track position cannot be set); answers the
// position after.
int SetScrollInfo(WindowHandle bar, const ScrollInfo& info, bool redraw);
// Fills what the mask names; false for no scroll bar.
bool GetScrollInfo(WindowHandle bar, ScrollInfo* info);

// Trackbars. The range's bounds are cut to their low 16 bits, read unsigned;
// the position stays within the range.
bool SetTrackbarRange(WindowHandle trackbar, int minimum, int maximum, bool redraw);
void SetTrackbarPosition(WindowHandle trackbar, int position, bool redraw);
int GetTrackbarPosition(WindowHandle trackbar);
// Answers the previous page size (at first a fifth of the range, at least 1).
int SetTrackbarPageSize(WindowHandle trackbar, int page);
void SetTrackbarTickFrequency(WindowHandle trackbar, int frequency);

// Tooltips: tools are windows. The tooltip watches its tools' mouse itself;
// a pointer resting on a tool for the hover time shows the tool's text
// below the pointer in the tooltip window (never activated, transparent to
// the pointer), until the pointer leaves the tool, a button is pressed or
// the auto-pop time passes.
bool AddTool(WindowHandle tooltip, WindowHandle tool, std::string_view text);
bool DeleteTool(WindowHandle tooltip, WindowHandle tool);
// Milliseconds a shown tip stays (5000 at first).
bool SetTooltipAutoPopTime(WindowHandle tooltip, int milliseconds);
// The tool's text cut to bufferCharacters - 1 code points (the terminating
// character of a buffer of that size); false for no such tool.
bool GetToolText(WindowHandle tooltip, WindowHandle tool, int bufferCharacters, std::string* text);

// Edit fields. The text is the window text (SetWindowText, GetWindowText;
// its length is the text's size), UTF-8 with CR LF line ends. Positions are
// byte offsets into it and never fall inside a character or between CR and
// LF: such a position moves to the character's start. After every change of
// the text (the user's edits, undo, ReplaceEditSelection and SetWindowText)
// the field sends Command (code kEditChange, the low word of its
// identifier, the field) to the window it was created under, at once.
inline constexpr std::uint16_t kEditChange = 0x300;
// Replaces the selection by the text; with `canUndo` Control+Z takes it back.
bool ReplaceEditSelection(WindowHandle edit, std::string_view text, bool canUndo);
// The selection's start and end (start <= end); false for no edit field.
bool GetEditSelection(WindowHandle edit, int* start, int* end);
// Selects from start to end, the caret at the end; a start of -1 only
// removes the selection, an end of -1 is the text's end; both are clamped.
bool SetEditSelection(WindowHandle edit, int start, int end);
// Scrolls the caret into view.
bool ScrollEditCaret(WindowHandle edit);
// Sets or clears EditStyle::ReadOnly.
bool SetEditReadOnly(WindowHandle edit, bool readOnly);
// The password character ('*' until set). Setting a character other than 0
// sets EditStyle::Password and masks the text with it; 0 clears the style
// and shows the text.
char32_t GetEditPasswordChar(WindowHandle edit);
bool SetEditPasswordChar(WindowHandle edit, char32_t character);
// Shows or hides a control's own vertical scroll bar (Style::VerticalScroll)
// of an edit field or a list box.
bool ShowVerticalScrollBar(WindowHandle control, bool show);

// List boxes: UTF-8 items with a selection. Index arguments run from 0; a
// bad index, and a call on a window that is no list box, answers
// kListBoxError and changes nothing. The operations never notify; the
// user's selection changes send Command (code kListBoxSelectionChange) to the
// window the list was created under when the list has ListBoxStyle::Notify.
// An owner-drawn list asks that window for its item height (MeasureItem,
// once, while it is created) and to draw each item (DrawItem).
inline constexpr int kListBoxError = -1;
inline constexpr std::uint16_t kListBoxSelectionChange = 1;
// The item operations list boxes and combo boxes share, each declared for
// both kinds (InsertListBoxItem, InsertComboBoxItem ...): the answer, the
// name's parts, the parameters (the control first, always `target`), the
// arguments, and whether the items change.
//  - Insert: index -1 inserts at the end; answers the item's index.
//  - Delete: answers the count left. GetText: answers the text's length.
//  - SetItems: replaces every item by the texts, in their order, in one
//    pass (the selection goes with the old items); answers the count.
//  - Reserve: storage for that many items is only accepted; answers true.
//  - FindItemExact: the first item after `after` (-1: from the start,
//    wrapping round) whose text equals the text byte for byte.
//  - InsertItemSorted: inserts before the first item that does not sort
//    before the text under `order` (found by bisection over the items in
//    place, one lookup of the control for the whole insert); answers the
//    item's index.
// Negative, zero or positive as the existing item (first) sorts before, with
// or after the other text (second).
using ItemOrder = int (*)(const std::string&, const std::string&);
#define TAV_ITEM_OPERATIONS(X)                                                                                  \
  X(int, Insert, Item, (WindowHandle target, int index, std::string_view text), (target, index, text), true)    \
  X(int, Insert, ItemSorted, (WindowHandle target, const std::string& text, ItemOrder order), (target, text, order), \
    true)                                                                                                       \
  X(int, Add, Item, (WindowHandle target, std::string_view text), (target, text), true)                         \
  X(int, Delete, Item, (WindowHandle target, int index), (target, index), true)                                 \
  X(int, Get, TextLength, (WindowHandle target, int index), (target, index), false)                             \
  X(int, Get, Text, (WindowHandle target, int index, std::string* text), (target, index, text), false)          \
  X(int, Get, Count, (WindowHandle target), (target), false)                                                    \
  X(bool, Reset, , (WindowHandle target), (target), true)                                                       \
  X(int, Set, Items, (WindowHandle target, std::span<const std::string> texts), (target, texts), true)          \
  X(bool, Reserve, Storage, (WindowHandle target, int items, std::size_t bytes), (target, items, bytes), false) \
  X(int, Find, ItemExact, (WindowHandle target, int after, std::string_view text), (target, after, text), false)
#define TAV_DECLARE_ITEM_OPERATION(Result, Verb, Noun, Parameters, Arguments, ChangesItems) \
  Result Verb##ListBox##Noun Parameters;                                                    \
  Result Verb##ComboBox##Noun Parameters;
TAV_ITEM_OPERATIONS(TAV_DECLARE_ITEM_OPERATION)
#undef TAV_DECLARE_ITEM_OPERATION
// The item nearest to the client point in the low word, and 1 in the high
// word when the point lies outside the client area.
std::uint32_t ListBoxItemFromPoint(WindowHandle list, Point client);
// Single selection only (kListBoxError on a multiple-selection list): sets
// (-1 clears; answers kListBoxError then too) and reads the selected item.
int SetListBoxCurrentSelection(WindowHandle list, int index);
int GetListBoxCurrentSelection(WindowHandle list);
// Multiple selection only: selects or deselects the items from first to last
// (either order), clamped to the items; answers 0.
int SelectListBoxRange(WindowHandle list, bool select, int first, int last);
// Above 0 when the item is selected, 0 when not.
int GetListBoxSelected(WindowHandle list, int index);
// Multiple selection only: the number of selected items, and their indexes in order.
int GetListBoxSelectedCount(WindowHandle list);
int GetListBoxSelectedItems(WindowHandle list, std::vector<int>* items);

// Combo boxes: an editable field (a child edit field, class "EDIT", whose
// parent and creation parent is the combo box; the focus given to the combo
// box goes to it) or a read-only field, and a drop-down list (a never
// activating top-level list box below the field, made with the combo box)
// that holds the items. Index arguments run from 0; a bad index answers
// kComboBoxError. The window text is the field's text; setting it on the
// drop-down-list form changes nothing. Only the user's changes notify the
// window the combo box was created under: Command with
// kComboBoxSelectionChange when the user chooses or moves the selection, and
// kComboBoxEditChange when the user edits the field.
inline constexpr int kComboBoxError = -1;
inline constexpr std::uint16_t kComboBoxSelectionChange = 1;
inline constexpr std::uint16_t kComboBoxEditChange = 5;
// The item operations are the list box's (TAV_ITEM_OPERATIONS above).
// Selects the item and copies its text into the field (-1: none, the field
// empties; answers kComboBoxError then too).
int SetComboBoxCurrentSelection(WindowHandle combo, int index);
int GetComboBoxCurrentSelection(WindowHandle combo);
// The combo box's parts: its edit field (none for the drop-down-list form)
// and its drop-down list.
struct ComboBoxParts {
  WindowHandle field;
  WindowHandle list;
};
ComboBoxParts GetComboBoxParts(WindowHandle combo);

// Toolbars: a row (or rows) of buttons drawn in the toolbar's own window.
// Buttons are named by their command for the by-command calls.
inline constexpr int kToolbarNoImage = -2;
namespace ToolbarExtendedStyle {
inline constexpr std::uint32_t MixedButtons = 0x8;   // labels only on buttons with ShowText
inline constexpr std::uint32_t DoubleBuffer = 0x80;  // accepted: every paint is whole
}  // namespace ToolbarExtendedStyle
namespace ToolbarButtonState {
inline constexpr std::uint8_t Checked = 0x1;
inline constexpr std::uint8_t Pressed = 0x2;
inline constexpr std::uint8_t Enabled = 0x4;
inline constexpr std::uint8_t Wrap = 0x20;  // without the wrapable style: the row breaks after the button
}  // namespace ToolbarButtonState
namespace ToolbarButtonStyle {
inline constexpr std::uint8_t Separator = 0x1;  // its image field is its width
inline constexpr std::uint8_t Check = 0x2;
inline constexpr std::uint8_t CheckGroup = 0x6;  // checks itself and unchecks its run of group buttons
inline constexpr std::uint8_t DropDown = 0x8;
inline constexpr std::uint8_t AutoSize = 0x10;
inline constexpr std::uint8_t ShowText = 0x40;
}  // namespace ToolbarButtonStyle
struct ToolbarButton {
  int image = kToolbarNoImage;  // the index in the image list, or the width of a separator
  std::uintptr_t command = 0;
  std::uint8_t state = 0;
  std::uint8_t style = 0;
  std::uintptr_t data = 0;
  int text = -1;  // the index into the toolbar's strings; -1 none
};
namespace ToolbarInfoMask {
inline constexpr std::uint32_t Style = 0x8;
inline constexpr std::uint32_t Text = 0x2;
}  // namespace ToolbarInfoMask
struct ToolbarButtonInfo {
  std::uint32_t mask = 0;
  std::uint8_t style = 0;
  std::string text;
};
// Answers the previous extended style.
std::uint32_t SetToolbarExtendedStyle(WindowHandle toolbar, std::uint32_t extendedStyle);
// The size of the caller's button record: accepted.
bool SetToolbarButtonStructSize(WindowHandle toolbar, std::size_t size);
// Answers the previous image list; the toolbar neither copies nor destroys it.
ImageListHandle SetToolbarImageList(WindowHandle toolbar, ImageListHandle list);
// Appends the texts to the toolbar's strings; answers the index of the
// first, or -1 for no toolbar.
int AddToolbarStrings(WindowHandle toolbar, const std::vector<std::string>& texts);
// Appends the buttons and lays the toolbar out again (a count of 0 only lays out).
bool AddToolbarButtons(WindowHandle toolbar, const ToolbarButton* buttons, int count);
// Lays the buttons out in rows and makes the toolbar as high as its rows; with
// NoParentAlign it keeps its position and width, else it spans its parent's top.
bool AutosizeToolbar(WindowHandle toolbar);
bool DeleteToolbarButton(WindowHandle toolbar, int index);
// Deletes `count` buttons from `first` on and lays the rest out once; false
// (and nothing deleted) when they are not all there.
bool DeleteToolbarButtons(WindowHandle toolbar, int first, int count);
int GetToolbarButtonCount(WindowHandle toolbar);
// The widest button's width in the low word, the buttons' height in the high word.
std::uint32_t GetToolbarButtonSize(WindowHandle toolbar);
// By command; answer the button's index, or -1 for no such button.
int GetToolbarButtonInfo(WindowHandle toolbar, std::uintptr_t command, ToolbarButtonInfo* info);
bool SetToolbarButtonInfo(WindowHandle toolbar, std::uintptr_t command, const ToolbarButtonInfo& info);
bool ChangeToolbarBitmap(WindowHandle toolbar, std::uintptr_t command, int image);
// The state bits; -1 for an unknown command.
int GetToolbarButtonState(WindowHandle toolbar, std::uintptr_t command);
// Lays the toolbar out again only when the row break (Wrap) changes; the
// other bits only repaint.
bool SetToolbarButtonState(WindowHandle toolbar, std::uintptr_t command, std::uint8_t state);
// The button's rectangle in the toolbar's client coordinates.
bool GetToolbarButtonRect(WindowHandle toolbar, std::uintptr_t command, Rect* rect);

}  // namespace platform::ui
