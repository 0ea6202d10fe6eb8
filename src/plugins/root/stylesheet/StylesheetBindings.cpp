// The binding entries of Root.Stylesheet, its format Root.RFStylesheet and
// the rule structures: their member tables, and the resource and format
// member sets of the two classes.
#include "bind/LuaFamilies.h"
#include "model/stylesheet/Stylesheet.h"
#include "plugins/root/bind/ClassBindings.h"
#include "plugins/root/resource/ResourceMemberSet.h"
#include "plugins/root/stylesheet/StylesheetFormat.h"

namespace Root {

// clang-format off
ROOT_BINDING_SOURCE(Stylesheet,
    ROOT_RESOURCE_MEMBER_SET(Stylesheet)
    TAV_BINDING_ENTRIES(Stylesheet, "Root.Stylesheet", ROOT_STYLESHEET_MEMBERS)
    ROOT_FORMAT_CLASS(RFStylesheet)
    TAV_BINDING_ENTRIES(RFStylesheet, "Root.RFStylesheet", ROOT_RF_STYLESHEET_MEMBERS)
    TAV_LENT_ARRAY_BINDING_ENTRIES(RFStylesheet, "Root.RFStylesheet", ROOT_RF_STYLESHEET_MEMBERS)
    TAV_BINDING_ENTRIES(ResourceStylesheetRuleSelector, "Root.ResourceStylesheetRuleSelector", ROOT_STYLESHEET_SELECTOR_MEMBERS)
    TAV_BINDING_ENTRIES(ResourceStylesheetRuleSelectorSet, "Root.ResourceStylesheetRuleSelectorSet", ROOT_STYLESHEET_SELECTOR_SET_MEMBERS)
    TAV_LENT_ARRAY_BINDING_ENTRIES(ResourceStylesheetRuleSelectorSet, "Root.ResourceStylesheetRuleSelectorSet", ROOT_STYLESHEET_SELECTOR_SET_MEMBERS)
    TAV_BINDING_ENTRIES(ResourceStylesheetRuleDeclaration, "Root.ResourceStylesheetRuleDeclaration", ROOT_STYLESHEET_DECLARATION_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(ResourceStylesheetRuleDeclaration, "Root.ResourceStylesheetRuleDeclaration", ROOT_STYLESHEET_DECLARATION_MEMBERS)
    TAV_BINDING_ENTRIES(ResourceStylesheetRule, "Root.ResourceStylesheetRule", ROOT_STYLESHEET_RULE_MEMBERS)
    TAV_LENT_ARRAY_BINDING_ENTRIES(ResourceStylesheetRule, "Root.ResourceStylesheetRule", ROOT_STYLESHEET_RULE_MEMBERS))
// clang-format on

}  // namespace Root
