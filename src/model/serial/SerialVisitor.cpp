/*
 * Walks objects through the serialization hooks and reports those that pass a type filter to a
 * callback. Each constructor sets one of the two callbacks and each hook tests for the one it
 * needs, so a visitor reports either objects or references. Reference callbacks work on a strong
 * pointer whose final value ends up in the visited member.
 */
#include "base/serial/SerialVisitor.h"

#include "base/Abstract.h"
#include "model/api/APINode.h"

namespace TAV {

SerialVisitor::SerialVisitor(StrongPtr<Root::APINode> filter, ObjectCallback objectCallback)
    : mFilter(std::move(filter)), mObjectCallback(std::move(objectCallback)) {
  mReading = true;
  mProcessor = true;
}

SerialVisitor::SerialVisitor(StrongPtr<Root::APINode> filter, ReferenceCallback referenceCallback)
    : mFilter(std::move(filter)), mReferenceCallback(std::move(referenceCallback)) {
  mReading = true;
  mProcessor = true;
}

// A null filter accepts every object; otherwise an object whose type has expired is rejected.
bool SerialVisitor::Matches(const Abstract& object) const {
  if (!mFilter) return true;
  StrongPtr<Root::APINode> type = object.GetType(false).lock();
  return type && (type == mFilter || type->Func_IsA(mFilter));
}

void SerialVisitor::SerializeObjectBody(const char* name, Abstract& object) {
  // Runs before the base call, so an owner is reported ahead of its members.
  if (mObjectCallback && Matches(object)) mObjectCallback(this, mThis, name, object);
  Serial::SerializeObjectBody(name, object);
}

void SerialVisitor::SerializeStrongPointer(const char* name, StrongPtr<Abstract>& pointer, bool element) {
  if (pointer && mReferenceCallback && Matches(*pointer)) {
    bool touched = false;
    // Gets the member itself, so the base call below serializes whatever pointer the callback
    // leaves.
    mReferenceCallback(this, mThis, name, pointer, &touched, false);
  }
  Serial::SerializeStrongPointer(name, pointer, element);
}

void SerialVisitor::SerializeAPINode(const char* name, WeakPtr<Root::APINode>& node, const String& defaultURI,
                                     bool element) {
  StrongPtr<Root::APINode> current = node.lock();
  // Unlike in Matches, a null filter rejects here: only a filter that is exactly the APINode type
  // reports nodes.
  if (!current || !mReferenceCallback || !mFilter || mFilter != Root::APINode::sType.lock()) return;
  bool touched = false;
  StrongPtr<Abstract> copy = current;
  mReferenceCallback(this, mThis, name, copy, &touched, true);
  node = StaticCast<Root::APINode>(copy);
}

void SerialVisitor::SerializeResource(const char* name, WeakPtr<Abstract>& resource,
                                      StrongPtr<Root::APINode> expectedType, const String& defaultURI, bool* touched,
                                      bool element) {
  StrongPtr<Abstract> copy = resource.lock();
  if (!copy || !mReferenceCallback || !Matches(*copy)) return;
  mReferenceCallback(this, mThis, name, copy, touched, true);
  resource = copy;
}

}  // namespace TAV
