#pragma once
// Root.Stylesheet: the resource class of stylesheets. Its CSS text is its own
// event script "Stylesheet" or a ".css" file; the format Root.RFStylesheet
// holds the rules read from it, and Apply writes the declarations of the
// rules that match an object into that object's members marked "style".
#include "base/Abstract.h"
#include "base/Pointers.h"
#include "model/MemberTable.h"
#include "model/resource/Resource.h"

namespace Root {

class Script;
class Stylesheet;

#define ROOT_STYLESHEET_MEMBERS(X, C)                        \
  X(C, BIND, _New, TAV::Constructor<&Stylesheet::Func__New>) \
  X(C, BIND, Apply, TAV::Function<&Stylesheet::Func_Apply>)

class Stylesheet : public TAV::ApiObject<Stylesheet, Resource> {
 public:
  TAV_DECLARE_MEMBERS(ROOT_STYLESHEET_MEMBERS)
  // The slot after the change mark: nothing. The resource's own Destructor
  // still runs when the object goes.
  void Destructor() override {}
  void Serialize(TAV::Serial* serial) override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;
  // Copies get their own script.
  void CopyEvents() override;
  TAV_DERIVED_EQUALITY(Stylesheet, Resource, ROOT_STYLESHEET_MEMBERS)

  static TAV::StrongPtr<TAV::Abstract> Func_FindURI(const String& uri, TAV::StrongPtr<TAV::Abstract> domain,
                                                    TAV::StrongPtr<APINode> type) {
    return Resource::Func_FindURI(uri, domain, type);
  }
  // Styles the object with the rules whose selectors match it: now when the
  // rules are loaded, else in the frame after they are (the object is held
  // weakly until then). Only the object itself, not its children.
  void Func_Apply(const TAV::StrongPtr<TAV::Abstract>& object);

  TAV::StrongPtr<Script> m_Event_Stylesheet;
};

}  // namespace Root
