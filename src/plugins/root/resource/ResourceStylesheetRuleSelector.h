#pragma once
// Root.ResourceStylesheetRuleSelector: one selector of a stylesheet rule. So
// far only its enumeration, what a selector matches objects by; the
// stylesheet rules add the selector's members here.
#include "base/Enum.h"

namespace Root {

#define ROOT_STYLESHEET_SELECTOR_MODE_NAMES(X, T) X(T, Type) X(T, Name) X(T, Tag)

class ResourceStylesheetRuleSelector {
 public:
  TAV_MEMBER_ENUM(SelectorMode, ROOT_STYLESHEET_SELECTOR_MODE_NAMES);
};

}  // namespace Root
