/*
 * Stores, copies and applies stylesheets. Func_Apply waits for the parsed format, then ApplyRules
 * goes through its rules, tests their selector sets against the object and hands the declarations
 * of a matching rule to Declare. Declare finds the property in the object's class description and
 * writes the value through the object's own Serialize, so styling needs no code in the styled
 * class. The class node is looked up once and passed down; when it is null, type selectors fail
 * and declarations do nothing.
 */
#include "model/stylesheet/Stylesheet.h"

#include <unordered_set>

#include "base/Serial.h"
#include "base/Strings.h"
#include "base/serial/SerialVariant.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"
#include "model/image/Image.h"
#include "model/project/Project.h"
#include "model/resource/Instance.h"
#include "model/script/Script.h"
#include "model/value/Color.h"
#include "plugins/root/resource/WaitForFormat.h"
#include "plugins/root/stylesheet/StylesheetFormat.h"

namespace Root {

// By hand: its one member is an event, stored with the event's own form.
void Stylesheet::Serialize(TAV::Serial* serial) {
  serial->SetThis(*this);
  TAV::SerializeEvent(serial, "Event_Stylesheet", sType.lock(), m_Event_Stylesheet);
  Resource::Serialize(serial);
}

void Stylesheet::Overwrite(TAV::StrongPtr<TAV::Abstract> other) { TAV::OverwriteFrom(*this, other); }

void Stylesheet::CopyEvents() {
  TAV::Abstract::CopyEvents();
  // The event is replaced by its clone, so that this object no longer shares it with the one it
  // was copied from.
  if (m_Event_Stylesheet) m_Event_Stylesheet = m_Event_Stylesheet->Func__Clone();
}

namespace {

using Mode = ResourceStylesheetRuleSelector::Enum_SelectorMode;

bool Matches(const ResourceStylesheetRuleSelector& selector, TAV::Abstract& object,
             const TAV::StrongPtr<APINode>& type) {
  const auto* instance = dynamic_cast<const Instance*>(&object);
  switch (static_cast<Mode>(selector.m_Mode)) {
    case Mode::E_Type:
      // Derived classes match as well, so a selector for a base class reaches its subclasses. A
      // selector without a class matches nothing.
      return type && selector.m_Type && type->Func_IsA(selector.m_Type);
    case Mode::E_Name: {
      if (instance) return instance->m_Name == selector.m_Text;
      // An object that is not an Instance has no m_Name to read, so its "Name" member is fetched
      // through its serialiser. A result that is not a string counts as no match. Both ways
      // compare with case.
      TAV::SerialVariantWrite read({"Name"}, {-1});
      object.Serialize(&read);
      return read.mVariant.Get_IsString() && read.mVariant.Get_String() == selector.m_Text;
    }
    case Mode::E_Tag:
      // Tags exist on instances only, so other objects fail every tag selector.
      if (!instance) return false;
      for (const String& tag : instance->m_Tags)
        if (tag == selector.m_Text) return true;
      return false;
  }
  return true;  // another mode neither matches nor fails
}

// All selectors of a set must hold for this one object; parents are not looked at. A set with no
// selectors matches every object.
bool SetMatches(const ResourceStylesheetRuleSelectorSet& set, TAV::Abstract& object,
                const TAV::StrongPtr<APINode>& type) {
  for (const ResourceStylesheetRuleSelector& selector : set.m_Selectors)
    if (!Matches(selector, object, type)) return false;
  return true;
}

// One write through the object's own serialiser, as the property changers
// of styles do (constant names, style overrides kept).
void Write(TAV::Abstract& object, const TAV::Array<String>& names, const TAV::Array<int>& indices, const Variant& value,
           const TAV::StrongPtr<TAV::Abstract>& domain) {
  // Seen from the object this is a load: its Serialize takes the value for the named member out of
  // the variant. Matches uses the opposite serialiser to get a name out. Flags and domain must be
  // set before Serialize, which does the writing.
  TAV::SerialVariantRead write(names, indices, value);
  write.mChangeFlags = TAV::kChangeConstantNames | TAV::kChangeKeepStyleOverride;
  write.SetDomain(domain);
  object.Serialize(&write);
}

// The member a declaration names: the child of that exact name in the class
// or a base, else the nearest property whose name differs only in case. CSS
// names are blind to case and the reader gives them in lower case, while
// members are spelt as the description spells them ("TextColor").
TAV::StrongPtr<APINode> NamedMember(const TAV::StrongPtr<APINode>& type, const String& name) {
  if (TAV::StrongPtr<APINode> exact = type->Func_FindChild({name}, true)) return exact;
  // Guards the walk up the base classes: a node met a second time ends the loop, so a circular
  // chain cannot hang it.
  std::unordered_set<const APINode*> searched;
  // Starts at the object's own class, so its property wins over one of a base. With "textcolor"
  // the exact search finds nothing, and this loop then finds "TextColor".
  for (APINode* scope = type.Ptr(); scope && searched.insert(scope).second; scope = scope->m_Type.lock().Ptr())
    for (const TAV::StrongPtr<APINode>& child : scope->m_Children)
      if (child->Is(Enum_APINodeType::E_property) && TAV::EqualsNoCase(child->m_Name, name)) return child;
  return {};
}

void Declare(const ResourceStylesheetRuleDeclaration& declaration, TAV::Abstract& object,
             const TAV::StrongPtr<APINode>& type, const TAV::StrongPtr<TAV::Abstract>& domain) {
  if (declaration.m_Property.size() == 0 || !type) return;
  TAV::StrongPtr<APINode> node = NamedMember(type, declaration.m_Property[0]);
  // Only properties flagged as style can be set from a stylesheet. Unknown and unflagged names are
  // passed over without a log entry.
  if (!node || !HasAny(node->m_Flags, Enum_APINodeFlags::E_style)) return;
  // The serialiser finds members by their own spelling.
  const String& name = node->m_Name;
  TAV::Array<String> path = declaration.m_Property;
  // Only the first name is respelled. The importer stores one name per declaration, which also
  // fits the single index given to the plain write below.
  path[0] = name;
  const TAV::StrongPtr<APINode> memberType = node->Get_Type().lock();
  const Variant& value = declaration.m_Value;
  auto part = [&](const char* member, const Variant& partValue) {
    Write(object, {name, member}, {-1, -1}, partValue, domain);
  };
  if (memberType && memberType == Color::sType.lock()) {
    if (!value.Get_IsNumeric()) return;
    // The importer keeps a colour as its ARGB number in an int, and the cast to unsigned restores
    // the bits. For the hex digits FF8000 it stores 0xFFFF8000, which is negative as a 32-bit int;
    // the parts written are red 255, green 128, blue 0 and alpha 255.
    const Color color(static_cast<uint32_t>(value.Get_Int()));
    part("Red", Variant(color.m_Red));
    part("Green", Variant(color.m_Green));
    part("Blue", Variant(color.m_Blue));
    part("Alpha", Variant(color.m_Alpha));
  } else if (memberType && memberType == FontParameters::sType.lock()) {
    // The value must point to a Font, as the importer's font(...) gives; a number, a text or
    // another resource leaves the property as it was.
    const auto* font = dynamic_cast<const Font*>(value.Get_IsPointer() ? value.Get_Pointer().Ptr() : nullptr);
    if (!font) return;
    const FontParameters parameters = font->m_Parameters;
    // These five parts are written whether or not the stylesheet named them, so a font declaration
    // replaces them together.
    part("Family", Variant(parameters.m_Family));
    part("Size", Variant(parameters.m_Size));
    part("Outline", Variant(parameters.m_Outline));
    part("Bold", Variant(parameters.m_Bold));
    part("Italics", Variant(parameters.m_Italics));
  } else {
    Write(object, path, {-1}, value, domain);
  }
}

// The rules in text order; the first matching set of a rule applies it once.
void ApplyRules(const Stylesheet& stylesheet, const TAV::StrongPtr<TAV::Abstract>& object) {
  // The target is held weakly during the wait, so it may be gone by now.
  if (!object) return;
  const TAV::StrongPtr<ResourceFormat> found = stylesheet.Func_FindFormat(RFStylesheet::sType.lock());
  const auto* format = dynamic_cast<const RFStylesheet*>(found.Ptr());
  if (!format) return;
  const TAV::StrongPtr<APINode> type = object->GetType(false).lock();
  const TAV::StrongPtr<TAV::Abstract> domain = stylesheet.m_ParentProject.lock();
  // There is no ranking by selector: when two matching rules set the same property, the later one
  // is written last and stands.
  for (const ResourceStylesheetRule& rule : format->m_Rules) {
    for (const ResourceStylesheetRuleSelectorSet& set : rule.m_SelectorSets) {
      if (!SetMatches(set, *object, type)) continue;
      for (const ResourceStylesheetRuleDeclaration& declaration : rule.m_Declarations)
        Declare(declaration, *object, type, domain);
      // One matching set is enough. In "Button, #Ok" a button named "Ok" matches both sets, yet
      // the declarations are written once.
      break;
    }
  }
}

}  // namespace

void Stylesheet::Func_Apply(const TAV::StrongPtr<TAV::Abstract>& object) {
  TAV::StrongPtr<Stylesheet> self = GetThis();
  // Without formats there is nothing to take rules from, so no wait is started.
  if (!self || m_Formats.size() == 0) return;
  TAV::ResolveResource(self);
  // The weak pointer keeps the wait from prolonging the object's life, while the callback holds
  // the stylesheet itself strongly so that its rules are there when it runs.
  TAV::WeakPtr<TAV::Abstract> target = object;
  TAV::WaitForResourceFormat<RFStylesheet>("code/api/root/root/stylesheet/method_apply", 8, self, true,
                                           [self, target] { ApplyRules(*self, target.lock()); });
}

TAV_DEFINE_MEMBERS(Stylesheet, ROOT_STYLESHEET_MEMBERS)

}  // namespace Root
