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
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Types.h"

namespace platform::ui {

inline constexpr const char* kButtonClass = "BUTTON";
inline constexpr const char* kStaticClass = "STATIC";
inline constexpr const char* kScrollBarClass = "SCROLLBAR";
inline constexpr const char* kTrackbarClass = "msctls_trackbar32";
inline constexpr const char* kTooltipClass = "tooltips_class32";
inline constexpr const char* kEditClass = "EDIT";
inline constexpr const char* kListBoxClass = "LISTBOX";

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
// The clipboard's text as the edit field's keys use it (Control+C, +X, +V).
void SetClipboardTextSlot(std::string_view text);
std::string GetClipboardTextSlot();

// List boxes: UTF-8 items with a selection. Index arguments run from 0; a
// bad index, and a call on a window that is no list box, answers
// kListBoxError and changes nothing. The operations never notify; the
// user's selection changes send Command (code kListBoxSelectionChange) to the
// window the list was created under when the list has ListBoxStyle::Notify.
// An owner-drawn list asks that window for its item height (MeasureItem,
// once, while it is created) and to draw each item (DrawItem).
inline constexpr int kListBoxError = -1;
inline constexpr std::uint16_t kListBoxSelectionChange = 1;
// Index -1 inserts at the end; answers the item's index.
int InsertListBoxItem(WindowHandle list, int index, std::string_view text);
int AddListBoxItem(WindowHandle list, std::string_view text);
// Answers the count left.
int DeleteListBoxItem(WindowHandle list, int index);
int GetListBoxTextLength(WindowHandle list, int index);
// Answers the text's length.
int GetListBoxText(WindowHandle list, int index, std::string* text);
int GetListBoxCount(WindowHandle list);
bool ResetListBox(WindowHandle list);
// Storage for that many items is only accepted; answers true.
bool ReserveListBoxStorage(WindowHandle list, int items, std::size_t bytes);
// The first item after `after` (-1: from the start, wrapping round) whose
// text equals the text byte for byte.
int FindListBoxItemExact(WindowHandle list, int after, std::string_view text);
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

}  // namespace platform::ui
