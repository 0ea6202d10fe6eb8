#pragma once
// OpenGL.Shader: a shader resource. Its object is an OpenGL.ShaderData with
// the vertex and fragment programs; it is compiled once per define set.
// Each set asked for is a permutation: a child shader without an object of
// its own (it compiles its root's scripts), whose metadata carries the set,
// kept among the sub-resources of the asking shader's internal format and
// found there by the set it was asked for (SearchDefines). A permutation
// asked for a further set gets, under itself, a copy of the permutation its
// parent makes for the combined set.
//
// The internal format and the program format are cached weakly and asked
// for again once the cached one has gone or is no longer Success.
#include "base/Pointers.h"
#include "bind/ObjectFieldRule.h"
#include "model/MemberTable.h"
#include "model/resource/ObjectResource.h"
#include "plugins/opengl/shader/RFShader.h"
#include "plugins/root/map/MapSymbol.h"
#include "plugins/root/resource/InternalFormat.h"

namespace OpenGL {

// Compared (the caches by the formats they reach), never stored.
// clang-format off
#define OPENGL_SHADER_MEMBERS(X, C)                                                  \
  X(C, BIND, Permutate, TAV::Function<&Shader::Func_Permutate>)                      \
  X(C, FIELD, PermutationHitTest, TAV::StrongPtr<Shader>, , state, field)            \
  X(C, FIELD, RFInternal, TAV::WeakPtr<Root::RFInternal>, , state, accessors)        \
  X(C, FIELD, RFShader, TAV::WeakPtr<RFShader>, , state, accessors)                  \
  X(C, BIND, _New, TAV::Constructor<&Shader::Func__New>)
// clang-format on

class Shader : public TAV::ApiObject<Shader, Root::ObjectResource> {
 public:
  TAV_DECLARE_MEMBERS(OPENGL_SHADER_MEMBERS)
  TAV_OBJECT_SCHEME(Shader, Root::ObjectResource, OPENGL_SHADER_MEMBERS)
  bool operator!=(const Shader& other) const { return !(*this == other); }
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  // The permutation for the define set: this shader for an empty set, else
  // the one found under this shader or made there. Empty (Warning) when
  // this shader has no internal format.
  TAV::StrongPtr<Shader> Func_Permutate(const Root::MapSymbolVariant& defines);

  // The cached formats, refreshed first when needed.
  TAV::WeakPtr<RFShader>& Get_RFShader();
  TAV::WeakPtr<Root::RFInternal>& Get_RFInternal();
  void Set_RFShader(const TAV::WeakPtr<RFShader>& format) { m_RFShader = format; }
  void Set_RFInternal(const TAV::WeakPtr<Root::RFInternal>& format) { m_RFInternal = format; }

  // The resource's own App node, not the object resource's.
  void Func_UpdateAPI(const String& target, const String& description) override {
    Root::Resource::Func_UpdateAPI(target, description);
  }
  // An internal format, the class OpenGL.ShaderData and a new shader data.
  void Func_ApplyDefault() override;
  // The one instance: the shader data (Error "No shader specified." without
  // a root).
  InstancePtr Func_GetNextInstance(const TAV::StrongPtr<TAV::Abstract>& root, const InstancePtr& current) override;

  static TAV::StrongPtr<TAV::Abstract> Func_FindURI(const String& uri, TAV::StrongPtr<TAV::Abstract> domain,
                                                    TAV::StrongPtr<Root::APINode> type) {
    return Root::Resource::Func_FindURI(uri, domain, type);
  }

 private:
  template <class F> TAV::WeakPtr<F>& Refresh(TAV::WeakPtr<F>& cache);
};

}  // namespace OpenGL
