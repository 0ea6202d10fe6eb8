// The machinery every standard control shares: the class table, the state
// kept with a control's window, the common messages, the control-colour
// query, mnemonic labels, the focus mark and the disabled look.
#include "platform/ui/controls/ControlBase.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/gdi/Text.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Key.h"
#include "platform/ui/MenuHooks.h"
#include "platform/ui/Queue.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/controls/ControlProcedures.h"
#include "platform/ui/controls/Controls.h"

namespace platform::ui {

// Each control's state hangs off its window's record: AttachControlState puts it there and
// FindControlState reads it back for the font, text, redraw and message helpers, which cope with a
// window that has none. ControlPaint holds the control's font selected for one paint, and
// FontContext does so on a screen context for measuring. Repaint is the gate that the SetRedraw
// message closes and opens. Scrolling has two halves: OwnScrollBar mirrors a control's range into
// a child bar, and ScrolledTo turns the bar's messages into a new first position, which the caller
// must still clamp.
bool InitCommonControls() { return true; }

namespace controls {

std::vector<WindowClass> StandardClasses() {
  // Buttons and list boxes take a double click as a press, edit fields as a
  // word selection, so they ask for double clicks.
  constexpr std::uint32_t kClicks = ClassStyle::DoubleClicks | ClassStyle::RedrawOnResize;
  std::vector<WindowClass> classes{
      {kButtonClass, kClicks, &ButtonProcedure},
      {kStaticClass, ClassStyle::RedrawOnResize, &StaticProcedure},
      {kScrollBarClass, ClassStyle::RedrawOnResize, &ScrollBarProcedure},
      {kTrackbarClass, ClassStyle::RedrawOnResize, &TrackbarProcedure},
      {kTooltipClass, ClassStyle::RedrawOnResize, &TooltipProcedure},
      {kEditClass, kClicks, &EditProcedure, LoadCursor(CursorKind::TextBeam)},
      {kListBoxClass, kClicks, &ListBoxProcedure},
      {kComboBoxClass, ClassStyle::RedrawOnResize, &ComboBoxProcedure},
      {kToolbarClass, ClassStyle::RedrawOnResize, &ToolbarProcedure},
  };
  // The menus' windows come with the controls.
  for (WindowClass& menuClass : menus::MenuClasses()) classes.push_back(std::move(menuClass));
  return classes;
}

// Draws nothing, but the ControlPaint still runs BeginPaint and EndPaint, so the paint request is
// answered.
void ControlState::Paint(WindowHandle window) { ControlPaint paint(window); }

void ControlState::TextSet(WindowHandle window) { Repaint(window); }

void TextSet(WindowHandle window) {
  if (ControlState* state = FindControlState(window)) state->TextSet(window);
}

// The code travels in the high word and the control's id in the low one, cut to 16 bits: id 65537
// arrives as 1. The parent's handler runs before this returns and may change or destroy the
// control, so callers must not count on earlier state afterwards.
void NotifyCreationParent(WindowHandle control, std::uint16_t code) {
  const WindowHandle target = CreationParent(control);
  if (target == kNoWindow) return;
  SendMessage(target, Message::Command,
              MakeCommandParam(code, static_cast<std::uint16_t>(GetControlId(control) & 0xFFFF)),
              static_cast<LParam>(control));
}

// Writes the record directly, without a TextSet call or a repaint, so a control can store its text
// from inside its own TextSet, as the combo box does. An unknown window is ignored.
void StoreWindowText(WindowHandle window, std::string text) {
  if (detail::RecordPtr record = detail::Find(window)) record->text = std::move(text);
}

// The pointer leads into the record and does not keep it alive; use it before anything that could
// destroy the window. Null for an unknown window.
std::string* WindowTextOf(WindowHandle window) {
  detail::RecordPtr record = detail::Find(window);
  return record ? &record->text : nullptr;
}

bool IsControlPart(WindowHandle window) {
  const ControlState* host = FindControlState(GetParent(window));
  return host && host->HostsParts();
}

// May be called again whenever the layout or the content changes: the bar is made on first need,
// hidden rather than destroyed, and touched only where something differs.
void OwnScrollBar::Place(WindowHandle control, const Rect& area, bool shown, int maximum, int page, int position) {
  if (!shown) {
    if (IsWindow(mBar) && (GetWindowStyle(mBar) & Style::Visible)) ShowWindow(mBar, ShowCommand::Hide);
    return;
  }
  // The bar hugs the right edge of the area; the area's left edge plays no part.
  const Rect want{area.right - ScrollBarWidth(), area.top, area.right, area.bottom};
  if (!IsWindow(mBar)) {
    mBar = CreateWindow(0, kScrollBarClass, "", Style::Child | ScrollBarStyle::Vertical, want.left, want.top,
                        want.Width(), want.Height(), control, 0);
  }
  const Rect now = GetWindowRect(mBar);
  // GetWindowRect answers in screen coordinates, so the wanted corner is converted before the two
  // are compared.
  const Point at = ClientToScreen(control, {want.left, want.top});
  if (now.left != at.x || now.top != at.y || now.Width() != want.Width() || now.Height() != want.Height()) {
    SetWindowPosition(mBar, kNoWindow, want.left, want.top, want.Width(), want.Height(),
                      PositionFlag::NoZOrder | PositionFlag::NoActivate);
  }
  // The bar's own clamping, applied first, so that an unchanged bar is left alone.
  maximum = std::max(0, maximum);
  page = std::clamp(page, 0, maximum + 1);
  // Positions run from 0 to maximum, which makes maximum + 1 of them. With maximum 9, a page of 4
  // scrolls; a page of 20 is clamped to 10, and since 10 > 10 is false the bar is disabled.
  const bool scrolls = maximum + 1 > page;
  if (IsWindowEnabled(mBar) != scrolls) EnableWindow(mBar, scrolls);
  ScrollInfo info{ScrollInfoMask::Range | ScrollInfoMask::Page | ScrollInfoMask::Position, 0, 0, 0, 0, 0};
  GetScrollInfo(mBar, &info);
  if (info.minimum != 0 || info.maximum != maximum || info.page != page || info.position != position) {
    SetScrollInfo(
        mBar, {ScrollInfoMask::Range | ScrollInfoMask::Page | ScrollInfoMask::Position, 0, maximum, page, position, 0},
        true);
  }
  // Shown last, so a new bar, created without the visible style, first appears with its range and
  // position already set.
  if (!(GetWindowStyle(mBar) & Style::Visible)) ShowWindow(mBar, ShowCommand::ShowNoActivate);
}

}  // namespace controls

// Only edit fields and list boxes are accepted. This flips the style bit and asks for a repaint;
// it does not create or hide a bar itself.
bool ShowVerticalScrollBar(WindowHandle control, bool show) {
  const std::string kind = GetClassName(control);
  if (kind != kEditClass && kind != kListBoxClass) return false;
  const std::uint32_t style = GetWindowStyle(control);
  SetWindowStyle(control, show ? style | Style::VerticalScroll : style & ~Style::VerticalScroll);
  controls::Repaint(control);
  return true;
}

namespace controls {

// The result is not limited to the valid range: LineUp at 0 gives -1 and Bottom gives INT_MAX. A
// caller must clamp it before use.
int ScrolledTo(WParam scrollParam, LParam bar, int first, int page) {
  switch (static_cast<ScrollCode>(LowWord(scrollParam))) {
    case ScrollCode::LineUp:
      return first - 1;
    case ScrollCode::LineDown:
      return first + 1;
    case ScrollCode::PageUp:
      // At least one line, so that a control too small to hold a full line still moves.
      return first - std::max(1, page);
    case ScrollCode::PageDown:
      return first + std::max(1, page);
    case ScrollCode::ThumbTrack:
    case ScrollCode::ThumbPosition: {
      // The message carries 16 bits of the position; a bar that sent it
      // has all 32 (a list of a million items scrolls past 65,535).
      ScrollInfo info{};
      info.mask = ScrollInfoMask::TrackPosition;
      if (bar != 0 && GetScrollInfo(static_cast<WindowHandle>(bar), &info)) return info.trackPosition;
      // Without a bar to ask, only the low 16 bits are left: position 70,000 would come out as
      // 4,464.
      return HighWord(scrollParam);
    }
    case ScrollCode::Top:
      return 0;
    case ScrollCode::Bottom:
      return INT_MAX;
    default:
      return first;
  }
}

// The caller keeps rest between messages so that fine wheel steps add up. Three deltas of 50 give
// 0, 0 and then one notch with 30 left over. Division truncates toward zero, so -150 gives -1
// notch and leaves -30.
int WheelLines(int& rest, WParam wheelParam) {
  rest += static_cast<std::int16_t>(HighWord(wheelParam));
  const int notches = rest / 120;
  rest -= notches * 120;
  return notches * WheelScrollLines();
}

gdi::ObjectHandle FontOf(WindowHandle control) {
  const ControlState* state = FindControlState(control);
  return state && state->font != gdi::ObjectHandle{} ? state->font : gdi::GetStockObject(gdi::StockObject::SystemFont);
}

// Returns the font to select back afterwards, or kSelectFailed if the stock font could not be
// selected either; callers check for that before restoring.
gdi::ObjectHandle SelectControlFont(DeviceContext* context, WindowHandle control) {
  const gdi::ObjectHandle old = gdi::SelectObject(context, FontOf(control));
  if (old != gdi::kSelectFailed) return old;
  // A font deleted under the control: the stock font serves.
  return gdi::SelectObject(context, gdi::GetStockObject(gdi::StockObject::SystemFont));
}

FontContext::FontContext(WindowHandle control) : mContext(gdi::GetDC(kNoWindow)) {
  mOld = SelectControlFont(mContext, control);
}

FontContext::~FontContext() {
  if (mOld != gdi::kSelectFailed) gdi::SelectObject(mContext, mOld);
  gdi::ReleaseDC(kNoWindow, mContext);
}

LResult ControlState::Handle(WindowHandle window, Message message, WParam wParam, LParam lParam) {
  return DefaultWindowProcedure(window, message, wParam, lParam);
}

// When the key is not a scrolling key, code is left as it was.
bool ScrollCodeOfKey(int key, ScrollCode& code) {
  static constexpr struct {
    int key;
    ScrollCode code;
  } kKeys[] = {
      {Key::Up, ScrollCode::LineUp},      {Key::Left, ScrollCode::LineUp},   {Key::Down, ScrollCode::LineDown},
      {Key::Right, ScrollCode::LineDown}, {Key::PageUp, ScrollCode::PageUp}, {Key::PageDown, ScrollCode::PageDown},
      {Key::Home, ScrollCode::Top},       {Key::End, ScrollCode::Bottom},
  };
  for (const auto& row : kKeys) {
    if (row.key == key) {
      code = row.code;
      return true;
    }
  }
  return false;
}

// The pointer is borrowed from the record, which owns the state; it must not outlive the window or
// a later AttachControlState.
ControlState* FindControlState(WindowHandle window) {
  detail::RecordPtr record = detail::Find(window);
  return record ? record->control.get() : nullptr;
}

void AttachControlState(WindowHandle window, std::shared_ptr<ControlState> state) {
  if (detail::RecordPtr record = detail::Find(window)) record->control = std::move(state);
}

// A window without control state is still invalidated; only a state with redraw turned off holds
// the repaint back.
void Repaint(WindowHandle window) {
  ControlState* state = FindControlState(window);
  if (state && !state->redraw) return;
  InvalidateRect(window, nullptr, false);
}

// True means the message is dealt with and result is its answer. result is zeroed even when this
// returns false.
bool HandleCommonMessage(WindowHandle window, Message message, WParam wParam, LParam lParam, LResult& result) {
  result = 0;
  switch (message) {
    case Message::SetFont: {
      ControlState* state = FindControlState(window);
      if (!state) return true;
      // Only the handle is kept, so the font remains the sender's to delete; SelectControlFont
      // copes if that happens early.
      state->font = gdi::ObjectHandle{wParam};
      if (lParam) Repaint(window);
      return true;
    }
    case Message::SetRedraw:
      if (ControlState* state = FindControlState(window)) {
        // Turned on again: one repaint shows what changed meanwhile.
        const bool resumed = !state->redraw && wParam != 0;
        // Stored before the Repaint below, which would return early while the flag is still false.
        state->redraw = wParam != 0;
        if (resumed) Repaint(window);
      }
      return true;
    case Message::EraseBackground:
      // Claims the background as erased, which leaves filling it to the control's own paint.
      result = 1;
      return true;
    default:
      return false;
  }
}

gdi::ColorRef SystemColorRef(SystemColor color) {
  const Rgb rgb = GetSystemColor(color);
  return gdi::MakeColorRef(rgb.red, rgb.green, rgb.blue);
}

ControlPaint::ControlPaint(WindowHandle window) : mWindow(window), mClient(GetClientRect(window)) {
  mContext = BeginPaint(window, mRecord);
  if (mContext) mOldFont = SelectControlFont(mContext, window);
}

// The font goes back before EndPaint, while the context still belongs to this paint. If BeginPaint
// gave no context, there is nothing to undo.
ControlPaint::~ControlPaint() {
  if (!mContext) return;
  if (mOldFont != gdi::kSelectFailed) gdi::SelectObject(mContext, mOldFont);
  EndPaint(mWindow, mRecord);
}

gdi::ObjectHandle AskControlColor(WindowHandle control, Message kind, DeviceContext* context, SystemColor text,
                                  SystemColor background) {
  // The defaults are set before the parent is asked, so its handler can override them in the same
  // context. An empty handle comes back when there is no parent or it answers 0, and
  // FillWithBrushOr then uses its fallback colour.
  gdi::SetTextColor(context, SystemColorRef(text));
  gdi::SetBackgroundColor(context, SystemColorRef(background));
  const WindowHandle parent = GetParent(control);
  if (parent == kNoWindow) return {};
  return gdi::ObjectHandle{static_cast<std::uintptr_t>(
      SendMessage(parent, kind, reinterpret_cast<WParam>(context), static_cast<LParam>(control)))};
}

void FillWithBrushOr(DeviceContext* context, const Rect& rect, gdi::ObjectHandle brush, SystemColor fallback) {
  if (brush == gdi::ObjectHandle{} || !gdi::FillRect(context, rect, brush)) {
    gdi::FillRect(context, rect, gdi::GetSystemColorBrush(static_cast<int>(fallback)));
  }
}

// "&Save && E&xit" becomes "Save & Exit" with underline 0: the first mark wins, and a doubled '&'
// stands for itself. underline counts code points, not bytes, and stays npos when nothing is
// marked.
MnemonicLabel ParseMnemonics(std::string_view label) {
  MnemonicLabel parsed;
  std::size_t codePoints = 0;
  for (std::size_t i = 0; i < label.size(); ++i) {
    char c = label[i];
    if (c == '&') {
      if (i + 1 >= label.size()) continue;  // a trailing '&' marks nothing
      c = label[++i];
      if (c != '&' && parsed.underline == std::string::npos) parsed.underline = codePoints;
    }
    parsed.text += c;
    // Continuation bytes belong to the code point before them.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++codePoints;
  }
  return parsed;
}

namespace {

void DrawLabelIn(DeviceContext* context, const MnemonicLabel& label, Rect rect, std::uint32_t format,
                 gdi::ColorRef color) {
  gdi::SetTextColor(context, color);
  gdi::DrawText(context, label.text, &rect, format);
  Rect box;
  int baseline = 0;
  if (label.underline == std::string::npos ||
      !gdi::GetTextCharacterBox(context, label.text, rect, format, label.underline, &box, &baseline)) {
    return;
  }
  const gdi::ObjectHandle brush = gdi::CreateSolidBrush(color);
  // A line one pixel high just below the baseline, in the text's colour.
  gdi::FillRect(context, {box.left, baseline + 1, box.right, baseline + 2}, brush);
  gdi::DeleteObject(brush);
}

}  // namespace

void DrawMnemonicLabel(DeviceContext* context, std::string_view label, const Rect& rect, std::uint32_t format,
                       bool disabled) {
  const MnemonicLabel parsed = ParseMnemonics(label);
  const gdi::BackgroundMode oldMode = gdi::SetBackgroundMode(context, gdi::BackgroundMode::Transparent);
  const gdi::ColorRef oldColor = gdi::GetTextColor(context);
  if (disabled) {
    // The light copy, one pixel down and right, must come first so that the grey text lies over it
    // and looks engraved.
    DrawLabelIn(context, parsed, rect.Offset(1, 1), format, SystemColorRef(SystemColor::ButtonHighlight));
    DrawLabelIn(context, parsed, rect, format, SystemColorRef(SystemColor::GrayText));
  } else {
    // An enabled label uses the colour already set in the context, so the caller chooses it
    // beforehand.
    DrawLabelIn(context, parsed, rect, format, oldColor);
  }
  gdi::SetTextColor(context, oldColor);
  gdi::SetBackgroundMode(context, oldMode);
}

Size MeasureMnemonicLabel(gdi::ObjectHandle font, std::string_view label, int wrapWidth) {
  const MnemonicLabel parsed = ParseMnemonics(label);
  // An empty label is measured as a space, so it still has the height of a line.
  const std::string_view shown = parsed.text.empty() ? std::string_view(" ") : std::string_view(parsed.text);
  DeviceContext* screen = gdi::GetDC(kNoWindow);
  const gdi::ObjectHandle old =
      gdi::SelectObject(screen, font != gdi::ObjectHandle{} ? font : gdi::GetStockObject(gdi::StockObject::SystemFont));
  // A wrapWidth of 0 or less measures without word wrapping. CalculateRect draws nothing and
  // writes the size needed into rect.
  Rect rect{0, 0, wrapWidth > 0 ? wrapWidth : 0, 0};
  gdi::DrawText(screen, shown, &rect,
                gdi::TextFormat::CalculateRect | (wrapWidth > 0 ? gdi::TextFormat::WordBreak : 0));
  if (old != gdi::kSelectFailed) gdi::SelectObject(screen, old);
  gdi::ReleaseDC(kNoWindow, screen);
  return {rect.Width(), rect.Height()};
}

void DrawFocusMark(DeviceContext* context, const Rect& rect) { gdi::DrawFocusRect(context, rect); }

}  // namespace controls
}  // namespace platform::ui
