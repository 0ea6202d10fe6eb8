#pragma once
// The rules of a stylesheet as a resource format: Root.RFStylesheet reads
// CSS text (the stylesheet's own CSS script, or one memory file) into rules
// of selector sets and declarations, and publishes the values of its section
// rules (":variables", ":constants", the editor style sections) as property
// nodes of its API node.
#include <cstdint>

#include "base/Abstract.h"
#include "base/Enum.h"
#include "base/Pointers.h"
#include "base/Variant.h"
#include "model/MemberTable.h"
#include "model/resource/Resource.h"

namespace Root {

class APINode;
class Image;

#define ROOT_STYLESHEET_SELECTOR_MODE_NAMES(X, T) X(T, Type) X(T, Name) X(T, Tag)

// One condition on an object: its class, its name or one of its tags. The
// stored form is the class's own: the mode by its name, the class as an
// object.
#define ROOT_STYLESHEET_SELECTOR_MEMBERS(X, C)                                                    \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<ResourceStylesheetRuleSelector>>)  \
  X(C, FIELD, Mode, int32_t, 0, own, field)                                                       \
  X(C, FIELD, Type, TAV::StrongPtr<APINode>, , own, field)                                        \
  X(C, FIELD, Text, String, , own, field)

struct ResourceStylesheetRuleSelector : TAV::RecordType<ResourceStylesheetRuleSelector> {
  TAV_MEMBER_ENUM(SelectorMode, ROOT_STYLESHEET_SELECTOR_MODE_NAMES);
  void Serialize(TAV::Serial* serial);
  TAV_FIELD_EQUALITY(ResourceStylesheetRuleSelector, ROOT_STYLESHEET_SELECTOR_MEMBERS)

  TAV_DECLARE_MEMBERS(ROOT_STYLESHEET_SELECTOR_MEMBERS)
};

#define ROOT_STYLESHEET_SELECTOR_SET_MEMBERS(X, C)                                                   \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<ResourceStylesheetRuleSelectorSet>>)  \
  X(C, FIELD, Selectors, TAV::Array<ResourceStylesheetRuleSelector>, , kept, field)                  \
  X(C, ARRAY, Selectors, ResourceStylesheetRuleSelector, member, TAV::kUnlinked)

// Selectors that must all match; an empty set matches every object.
struct ResourceStylesheetRuleSelectorSet : TAV::RecordType<ResourceStylesheetRuleSelectorSet> {
  TAV_DECLARE_MEMBERS(ROOT_STYLESHEET_SELECTOR_SET_MEMBERS)
  void Serialize(TAV::Serial* serial);
  bool operator==(const ResourceStylesheetRuleSelectorSet& other) const = default;
};

// Property is the member's path of names; CSS gives one lower-case name.
#define ROOT_STYLESHEET_DECLARATION_MEMBERS(X, C)                                                    \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<ResourceStylesheetRuleDeclaration>>)  \
  X(C, FIELD, Property, TAV::Array<String>, , kept, field)                                           \
  X(C, FIELD, Value, Variant, , kept, field)                                                         \
  X(C, ARRAY, Property, String, member, TAV::kUnlinked)

// The value one member of a matching object gets.
struct ResourceStylesheetRuleDeclaration : TAV::RecordType<ResourceStylesheetRuleDeclaration> {
  TAV_DECLARE_MEMBERS(ROOT_STYLESHEET_DECLARATION_MEMBERS)
  void Serialize(TAV::Serial* serial);
  TAV_FIELD_EQUALITY(ResourceStylesheetRuleDeclaration, ROOT_STYLESHEET_DECLARATION_MEMBERS)
};

#define ROOT_STYLESHEET_RULE_MEMBERS(X, C)                                                        \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<ResourceStylesheetRule>>)          \
  X(C, FIELD, SelectorSets, TAV::Array<ResourceStylesheetRuleSelectorSet>, , kept, field)         \
  X(C, FIELD, Declarations, TAV::Array<ResourceStylesheetRuleDeclaration>, , kept, field)         \
  X(C, ARRAY, SelectorSets, ResourceStylesheetRuleSelectorSet, member, TAV::kUnlinked)            \
  X(C, ARRAY, Declarations, ResourceStylesheetRuleDeclaration, member, TAV::kUnlinked)

// Declarations for the objects that any one of the selector sets matches.
struct ResourceStylesheetRule : TAV::RecordType<ResourceStylesheetRule> {
  TAV_DECLARE_MEMBERS(ROOT_STYLESHEET_RULE_MEMBERS)
  void Serialize(TAV::Serial* serial);
  bool operator==(const ResourceStylesheetRule& other) const = default;
};

// API is stored as an object after the rules (the class's own body).
#define ROOT_RF_STYLESHEET_MEMBERS(X, C)                                  \
  X(C, BIND, _New, TAV::Constructor<&RFStylesheet::Func__New>)            \
  X(C, FIELD, Rules, TAV::Array<ResourceStylesheetRule>, , kept, field)   \
  X(C, FIELD, API, TAV::StrongPtr<APINode>, , own, field)                 \
  X(C, ARRAY, Rules, ResourceStylesheetRule, member, TAV::kUnlinked)

class RFStylesheet : public TAV::ApiObject<RFStylesheet, ResourceFormat> {
 public:
  TAV_DECLARE_MEMBERS(ROOT_RF_STYLESHEET_MEMBERS)
  void Serialize(TAV::Serial* serial) override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;
  TAV_DERIVED_EQUALITY(RFStylesheet, ResourceFormat, ROOT_RF_STYLESHEET_MEMBERS)

  String Func_FileFilters() override { return "Cascading Stylesheet Files (*.css)|*.css|"; }
  // From a stylesheet's own CSS script or from one memory file.
  bool Func_CanImport(const TAV::StrongPtr<APINode>& format) override;
  bool Func_CanExport(const TAV::StrongPtr<APINode>&) override { return false; }
  // Parses the text and rebuilds Rules and API; errors in the text are
  // logged and what parses is kept. Failed, with the model unchanged, for a
  // source that gives no text.
  int Func_Import(TAV::StrongPtr<ResourceFormat> source) override;
  int Func_Export(TAV::StrongPtr<ResourceFormat>) override { return 0; }
  // An image for a path of a url: the path, then the same name as SVG or
  // PNG; `package`: the lookup table and the package's plain entries first.
  static TAV::StrongPtr<Image> FindImage(const String& path, bool package);
};

// The images that url values found, by url text, for the whole run.
void ClearStylesheetImages();

}  // namespace Root
