#pragma once
// What the custom-drawn lists share of their colours: the rows of their
// member tables, the scroll bar's style-colour table handed to the widget
// when it is made, and the highlight painted beneath an item's drawing.
#include <utility>

#include "model/value/Color.h"
#include "toolkit/Color.h"
#include "toolkit/Widget.h"

// Two colours only stored, then the hover's and the selection's border and
// background, each with its override flag.
// clang-format off
#define GUI_LIST_HIGHLIGHT_COLOR_ROWS(X, C)                                                  \
  X(C, FIELD, TextColor2, Root::Color, (0, 0, 0, 0), style, field)                          \
  X(C, FIELD, TextColor3, Root::Color, (0, 0, 0, 0), style, field)                          \
  X(C, FIELD, HoveringBorderColor, Root::Color, (0, 0, 0, 0), style, field)                 \
  X(C, FIELD, HoveringBackgroundColor, Root::Color, (0, 0, 0, 0), style, field)             \
  X(C, FIELD, SelectedBorderColor, Root::Color, (0, 0, 0, 0), style, field)                 \
  X(C, FIELD, SelectedBackgroundColor, Root::Color, (0, 0, 0, 0), style, field)

// The scroll bar's colours, with their override flags.
#define GUI_LIST_SCROLL_COLOR_ROWS(X, C)                                                     \
  X(C, FIELD, ArrowColor, Root::Color, (0, 0, 0, 0), style, field)                          \
  X(C, FIELD, ScrollbarColor, Root::Color, (0, 0, 0, 0), style, field)                      \
  X(C, FIELD, ScrollbarBackgroundColor, Root::Color, (0, 0, 0, 0), style, field)            \
  X(C, FIELD, BorderLightColor, Root::Color, (0, 0, 0, 0), style, field)                    \
  X(C, FIELD, BorderDarkColor, Root::Color, (0, 0, 0, 0), style, field)
// clang-format on

namespace GUI {

// The scroll bar's style colours of a list, all five always (a colour that
// is not set included).
template <class K> gui_property_map ListScrollColors(const K& list) {
  const std::pair<const char*, const Root::Color*> rows[] = {
      {"scrollbar-background-color", &list.m_ScrollbarBackgroundColor},
      {"scrollbar-scrollbar-color", &list.m_ScrollbarColor},
      {"scrollbar-arrow-color", &list.m_ArrowColor},
      {"scrollbar-light-border-color", &list.m_BorderLightColor},
      {"scrollbar-dark-border-color", &list.m_BorderDarkColor},
  };
  gui_property_map colors;
  for (const auto& [key, color] : rows) colors.emplace(key, gui_color::from_packed(color->Get_ABGR()));
  return colors;
}

// The border and fill of an item's background beneath its drawing: the
// list's background colour, with the selection's colours blended in when it
// is selected, then the hover's when it is hovered.
template <class K>
std::pair<Root::Color, Root::Color> ListBeneathHighlight(const K& list, const Root::Color& background, bool selected,
                                                         bool hovered) {
  Root::Color border = background, fill = background;
  if (selected) {
    border = Root::Color::Func_Blend(border, list.m_SelectedBorderColor);
    fill = Root::Color::Func_Blend(fill, list.m_SelectedBackgroundColor);
  }
  if (hovered) {
    border = Root::Color::Func_Blend(border, list.m_HoveringBorderColor);
    fill = Root::Color::Func_Blend(fill, list.m_HoveringBackgroundColor);
  }
  return {border, fill};
}

}  // namespace GUI
