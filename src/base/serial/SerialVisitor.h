#pragma once
// TAV::SerialVisitor walks an object graph through the objects' own
// Serialize and reports the objects of a type, or the references to them,
// to a callback that may replace a reference. No value is read or written.
#include <functional>

#include "base/Serial.h"

namespace TAV {

class SerialVisitor : public Serial {
 public:
  // (visitor, owner object, member name, object)
  using ObjectCallback =
      std::function<void(Serial* serial, const StrongPtr<Abstract>& owner, const char* member, Abstract& object)>;
  // (visitor, owner object, member name, the reference it may replace,
  //  touched flag, true for API-node and resource references)
  using ReferenceCallback = std::function<void(Serial* serial, const StrongPtr<Abstract>& owner, const char* member,
                                               StrongPtr<Abstract>& pointer, bool* touched, bool reference)>;

  SerialVisitor(StrongPtr<Root::APINode> filter, ObjectCallback objectCallback);
  SerialVisitor(StrongPtr<Root::APINode> filter, ReferenceCallback referenceCallback);

  using Serial::SerializeAPINode;
  using Serial::SerializeResource;

  void SerializeObjectBody(const char* name, Abstract& object) override;
  void SerializeStrongPointer(const char* name, StrongPtr<Abstract>& pointer, bool element) override;
  void SerializeAPINode(const char* name, WeakPtr<Root::APINode>& node, const String& defaultURI,
                        bool element) override;
  void SerializeResource(const char* name, WeakPtr<Abstract>& resource, StrongPtr<Root::APINode> expectedType,
                         const String& defaultURI, bool* touched, bool element) override;

 private:
  // The object's type is the filter or derived from it.
  bool Matches(const Abstract& object) const;

  StrongPtr<Root::APINode> mFilter;
  ObjectCallback mObjectCallback;
  ReferenceCallback mReferenceCallback;
};

}  // namespace TAV
