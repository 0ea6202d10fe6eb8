#pragma once
// The two formats without files of their own. Root.RFInternal is the form
// of an object resource whose data is its live object tree: it writes the
// tree as XML into file names or memory files, reads it back from them and
// numbers the object's instances in the resource's ID table. Root.RFNull is
// the form of nothing: it neither imports nor exports, but the conversion
// search counts it as present, so a format that can fill itself from
// nothing can be made for any resource, at a high cost.
#include <cstdint>

#include "base/Abstract.h"
#include "base/Pointers.h"
#include "model/resource/Resource.h"

namespace Root {

class ObjectResource;

#define ROOT_RF_INTERNAL_MEMBERS(X, C) X(C, BIND, _New, TAV::Constructor<&RFInternal::Func__New>)
#define ROOT_RF_NULL_MEMBERS(X, C) X(C, BIND, _New, TAV::Constructor<&RFNull::Func__New>)

class RFInternal : public TAV::ApiObject<RFInternal, ResourceFormat> {
 public:
  void Serialize(TAV::Serial* serial) override;
  TAV_DERIVED_EQUALITY(RFInternal, ResourceFormat, ROOT_RF_INTERNAL_MEMBERS)

  // File names, memory files and temporary files, for object resources.
  bool Func_CanImport(const TAV::StrongPtr<APINode>& format) override;
  bool Func_CanExport(const TAV::StrongPtr<APINode>& format) override;
  int32_t Func_GetPriority(const TAV::StrongPtr<APINode>& other, bool otherRuns) override { return 1001; }
  String Func_FileFilters() override;
  // Writes the object as the typed member "Object" of an XML document.
  int Func_Export(TAV::StrongPtr<ResourceFormat> destination) override;
  // Reads the object back, checks its class and its instances, and makes it
  // the resource's object.
  int Func_Import(TAV::StrongPtr<ResourceFormat> source) override;
  // Numbers the object's instances in the resource's ID table, from 0.
  void Func_Initialize() override;

 private:
  // The owning resource as an object resource; empty for any other.
  TAV::StrongPtr<ObjectResource> Owner() const;
};

class RFNull : public RecordingFormat<RFNull> {
 public:
  void Serialize(TAV::Serial* serial) override;
  TAV_DERIVED_EQUALITY(RFNull, ResourceFormat, ROOT_RF_NULL_MEMBERS)
  int32_t Func_GetPriority(const TAV::StrongPtr<APINode>& other, bool otherRuns) override { return 100001; }
};

}  // namespace Root
