#pragma once
// The label of the golden images "gdi_label_<height>": "Hello, World!" in
// the default face at a character height, black on white, at (1, 1).
#include "platform/gdi/Text.h"

namespace tavtest {

inline constexpr int kLabelWidth = 120;
inline int LabelHeight(int characterHeight) { return characterHeight + characterHeight / 2; }

inline void DrawLabel(platform::gdi::DeviceContext* dc, int characterHeight) {
  namespace gdi = platform::gdi;
  gdi::FillRect(dc, {0, 0, kLabelWidth, LabelHeight(characterHeight)},
                gdi::GetStockObject(gdi::StockObject::WhiteBrush));
  gdi::FontDescription description;
  description.height = characterHeight;
  const gdi::ObjectHandle font = gdi::CreateFont(description);
  const gdi::ObjectHandle old = gdi::SelectObject(dc, font);
  gdi::SetTextColor(dc, gdi::MakeColorRef(0, 0, 0));
  gdi::SetBackgroundMode(dc, gdi::BackgroundMode::Transparent);
  gdi::Rect rect{1, 1, kLabelWidth, 2 * characterHeight};
  gdi::DrawText(dc, "Hello, World!", &rect, 0);
  gdi::SelectObject(dc, old);
  gdi::DeleteObject(font);
}

}  // namespace tavtest
