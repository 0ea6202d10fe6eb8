/*
 * Finds or makes the variants of a shader for sets of defines and hands out the shader's object.
 * Func_Permutate gets the internal format, searches its sub-resources and, on a miss, builds a
 * child and stores it there, so a second request for the same set returns the same child. A shader
 * with a parent first sends the combined set upwards, one recursion per level, until a level
 * already has it or has no parent.
 */
#include "plugins/opengl/shader/Shader.h"

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "plugins/root/resource/ResolveResource.h"

namespace OpenGL {

TAV_DEFINE_MEMBERS(Shader, OPENGL_SHADER_MEMBERS)
TAV_DEFINE_OBJECT_SCHEME(Shader, Root::ObjectResource, OPENGL_SHADER_MEMBERS)

template <class F> TAV::WeakPtr<F>& Shader::Refresh(TAV::WeakPtr<F>& cache) {
  const TAV::StrongPtr<F> held = cache.lock();
  // The cache is weak, so the format may have gone since the last call. The returned reference can
  // still be empty, when no format of class F results.
  if (!held || held->m_Status != Root::Enum_ResourceFormatStatus::E_Success) {
    TAV::StrongPtr<Shader> self = GetThis();
    cache = TAV::DynamicCast<F>(TAV::ResolveResourceFormat<Shader>(F::sType.lock(), self, true));
  }
  return cache;
}

TAV::WeakPtr<RFShader>& Shader::Get_RFShader() { return Refresh(m_RFShader); }
TAV::WeakPtr<Root::RFInternal>& Shader::Get_RFInternal() { return Refresh(m_RFInternal); }

TAV::StrongPtr<Shader> Shader::Func_Permutate(const Root::MapSymbolVariant& defines) {
  const TAV::StrongPtr<Shader> self = GetThis();
  if (defines.Get_Size() == 0 || !self) return self;
  TAV::StrongPtr<Root::ResourceFormat> internal;
  if (!IsPlaceholder()) {
    internal = Get_RFInternal().lock();
  } else {
    TAV::StrongPtr<Shader> resolved = self;
    internal = TAV::ResolveResourceFormat<Shader>(Root::RFInternal::sType.lock(), resolved, true);
  }
  if (!internal) {
    TAV::Log(0, TAV::Level::Warning, "Could not permutate shader: no internal format.");
    return {};
  }
  // Found by the set it was asked for; sub-resources with other metadata
  // are no permutations.
  for (const TAV::StrongPtr<Root::Resource>& child : internal->m_SubResources) {
    const auto* metadata = child ? dynamic_cast<const ResourceShaderParametersMetadata*>(child->m_Metadata.Ptr())
                                 : nullptr;
    if (metadata && metadata->m_SearchDefines == defines) return TAV::DynamicCast<Shader>(child);
  }

  TAV::StrongPtr<Shader> permutation;
  TAV::StrongPtr<ResourceShaderParametersMetadata> metadata;
  const TAV::StrongPtr<Shader> parent = TAV::DynamicCast<Shader>(m_ParentResource.lock());
  if (!parent) {
    permutation = Shader::Func__New();
    metadata = ResourceShaderParametersMetadata::Func__New();
    metadata->m_Defines = defines;
    metadata->m_CopyDefines = defines;
  } else {
    // The parent finds or makes the permutation of this shader's set with
    // the new one; the one made here is a copy of it.
    TAV::StrongPtr<ResourceShaderParametersMetadata> own =
        TAV::DynamicCast<ResourceShaderParametersMetadata>(m_Metadata);
    if (!own) {
      own = ResourceShaderParametersMetadata::Func__New();
      m_Metadata = own;
    }
    // Starts again from this shader's own set, so nothing of an earlier request remains. With
    // Defines {A=1}, a request for {B=2} sends {A=1, B=2} to the parent, while the child made here
    // is found under {B=2}.
    own->m_CopyDefines = own->m_Defines;
    for (const auto& [name, value] : defines.mMap) own->m_CopyDefines.Func_Set(name, value);
    const TAV::StrongPtr<Shader> combined = parent->Func_Permutate(own->m_CopyDefines);
    if (!combined) return {};
    // The combined shader belongs to the parent and can even be this shader, when the request adds
    // nothing new. A clone can take another parent and metadata without disturbing it.
    permutation = TAV::StaticCast<Shader>(combined->AbstractClone());
    permutation->Set_Formats({});
    const TAV::StrongPtr<TAV::Abstract> combinedMetadata = combined->m_Metadata;
    metadata = combinedMetadata ? TAV::DynamicCast<ResourceShaderParametersMetadata>(combinedMetadata->AbstractClone())
                                : ResourceShaderParametersMetadata::Func__New();
    if (!metadata) metadata = ResourceShaderParametersMetadata::Func__New();
  }
  metadata->m_ParentShader = self;
  metadata->m_SearchDefines = defines;
  permutation->m_Metadata = metadata;
  // Without an internal format of its own the child could not hold permutations in turn.
  permutation->Func__Add_Formats(Root::RFInternal::Func__New());
  permutation->m_ParentResource = self;
  // This list holds the child strongly, while the child's links back to this shader are weak, so
  // no ownership cycle arises.
  internal->Func__Add_SubResources(permutation);
  return permutation;
}

void Shader::Func_ApplyDefault() {
  Func__Add_Formats(Root::RFInternal::Func__New());
  Set_Type(ShaderData::sType);
  Set_Object(ShaderData::Func__New());
}

Root::ObjectResource::InstancePtr Shader::Func_GetNextInstance(const TAV::StrongPtr<TAV::Abstract>& root,
                                                               const InstancePtr& current) {
  if (!root) {
    TAV::Log(0, TAV::Level::Error, "No shader specified.");
    return nullptr;
  }
  // A walk of one step: no current instance yields the object, any other ends the walk.
  if (current) return nullptr;
  return TAV::DynamicCast<Root::Instance>(m_Object);
}

}  // namespace OpenGL
