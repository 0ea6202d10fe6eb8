#pragma once
// Root.Stylesheet: the resource class of stylesheets, whose rules style the
// objects they are applied to. So far the class itself, which object
// resources apply to their instances; the rules and their application come
// with the stylesheet format, and until then applying styles nothing.
#include "base/Abstract.h"
#include "base/Pointers.h"
#include "plugins/root/resource/Resource.h"

namespace Root {

class Stylesheet : public TAV::ApiObject<Stylesheet, Resource> {
 public:
  // The slot after the change mark: nothing. The resource's own Destructor
  // still runs when the object goes.
  void Destructor() override {}
  void Serialize(TAV::Serial* serial) override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;
  bool operator==(const Stylesheet& other) const { return Resource::operator==(other); }

  static TAV::StrongPtr<TAV::Abstract> Func_FindURI(const String& uri, TAV::StrongPtr<TAV::Abstract> domain,
                                                    TAV::StrongPtr<APINode> type) {
    return Resource::Func_FindURI(uri, domain, type);
  }
  // Styles the object with the stylesheet's rules (none yet).
  void Func_Apply(const TAV::StrongPtr<TAV::Abstract>& object) {}
};

}  // namespace Root
