// The machinery every standard control shares: the class table, the state
// kept with a control's window, the common messages, the control-colour
// query, mnemonic labels, the focus mark and the disabled look.
#include "platform/ui/controls/ControlBase.h"

#include <cstring>

#include "platform/gdi/Text.h"
#include "platform/ui/Key.h"
#include "platform/ui/Queue.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/controls/ControlProcedures.h"
#include "platform/ui/controls/Controls.h"

namespace platform::ui {

bool InitCommonControls() { return true; }

namespace controls {

std::vector<WindowClass> StandardClasses() {
  // Buttons take a double click as a press, so they ask for double clicks.
  return {
      {kButtonClass, ClassStyle::DoubleClicks | ClassStyle::RedrawOnResize, &ButtonProcedure},
      {kStaticClass, ClassStyle::RedrawOnResize, &StaticProcedure},
      {kScrollBarClass, ClassStyle::RedrawOnResize, &ScrollBarProcedure},
      {kTrackbarClass, ClassStyle::RedrawOnResize, &TrackbarProcedure},
      {kTooltipClass, ClassStyle::RedrawOnResize, &TooltipProcedure},
  };
}

void ControlState::Paint(WindowHandle window) { ControlPaint paint(window); }

LResult ControlState::Handle(WindowHandle window, Message message, WParam wParam, LParam lParam) {
  return DefaultWindowProcedure(window, message, wParam, lParam);
}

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

ControlState* FindControlState(WindowHandle window) {
  detail::RecordPtr record = detail::Find(window);
  return record ? record->control.get() : nullptr;
}

void AttachControlState(WindowHandle window, std::shared_ptr<ControlState> state) {
  if (detail::RecordPtr record = detail::Find(window)) record->control = std::move(state);
}

void Repaint(WindowHandle window) {
  ControlState* state = FindControlState(window);
  if (state && !state->redraw) return;
  InvalidateRect(window, nullptr, false);
}

bool HandleCommonMessage(WindowHandle window, Message message, WParam wParam, LParam lParam, LResult& result) {
  result = 0;
  switch (message) {
    case Message::SetFont: {
      ControlState* state = FindControlState(window);
      if (!state) return true;
      state->font = gdi::ObjectHandle{wParam};
      if (lParam) Repaint(window);
      return true;
    }
    case Message::SetRedraw:
      if (ControlState* state = FindControlState(window)) state->redraw = wParam != 0;
      return true;
    case Message::EraseBackground:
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
  if (!mContext) return;
  ControlState* state = FindControlState(window);
  const gdi::ObjectHandle font =
      state && state->font != gdi::ObjectHandle{} ? state->font : gdi::GetStockObject(gdi::StockObject::SystemFont);
  mOldFont = gdi::SelectObject(mContext, font);
  if (mOldFont == gdi::kSelectFailed) {
    // A font deleted under the control: the stock font serves.
    mOldFont = gdi::SelectObject(mContext, gdi::GetStockObject(gdi::StockObject::SystemFont));
  }
}

ControlPaint::~ControlPaint() {
  if (!mContext) return;
  if (mOldFont != gdi::kSelectFailed) gdi::SelectObject(mContext, mOldFont);
  EndPaint(mWindow, mRecord);
}

gdi::ObjectHandle AskControlColor(WindowHandle control, Message kind, DeviceContext* context, SystemColor text,
                                  SystemColor background) {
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
  if (label.underline == std::string::npos ||
      !gdi::GetTextCharacterBox(context, label.text, rect, format, label.underline, &box)) {
    return;
  }
  const int baseline = box.top + gdi::GetTextMetrics(context).ascent;
  const gdi::ObjectHandle brush = gdi::CreateSolidBrush(color);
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
    DrawLabelIn(context, parsed, rect.Offset(1, 1), format, SystemColorRef(SystemColor::ButtonHighlight));
    DrawLabelIn(context, parsed, rect, format, SystemColorRef(SystemColor::GrayText));
  } else {
    DrawLabelIn(context, parsed, rect, format, oldColor);
  }
  gdi::SetTextColor(context, oldColor);
  gdi::SetBackgroundMode(context, oldMode);
}

Size MeasureMnemonicLabel(gdi::ObjectHandle font, std::string_view label, int wrapWidth) {
  const MnemonicLabel parsed = ParseMnemonics(label);
  const std::string_view shown = parsed.text.empty() ? std::string_view(" ") : std::string_view(parsed.text);
  DeviceContext* screen = gdi::GetDC(kNoWindow);
  const gdi::ObjectHandle old =
      gdi::SelectObject(screen, font != gdi::ObjectHandle{} ? font : gdi::GetStockObject(gdi::StockObject::SystemFont));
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
