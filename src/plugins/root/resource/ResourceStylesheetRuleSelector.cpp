/*
 * Builds the names of SelectorMode from the list in its header.
 */
#include "plugins/root/resource/ResourceStylesheetRuleSelector.h"

#include "base/Array.h"

namespace Root {

TAV_MEMBER_ENUM_NAMES(ResourceStylesheetRuleSelector, SelectorMode, ROOT_STYLESHEET_SELECTOR_MODE_NAMES);

}  // namespace Root
