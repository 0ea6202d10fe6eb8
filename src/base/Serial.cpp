/*
 * Default behaviour that concrete serialisers inherit: nesting bookkeeping, and references stored
 * as dotted URI text. A reference is turned into its URI, passed through the virtual string
 * operation, and looked up again only when a reader brought back different text. Object bodies run
 * with the current object moved into the parent slot, and both slots are put back afterwards.
 */
#include "base/Serial.h"

#include "base/Abstract.h"
#include "engine/Log.h"
#include "engine/Utilities.h"
#include "plugins/root/api/APINode.h"

namespace TAV {

Serial::~Serial() = default;

Serial::ParentSwitch::ParentSwitch(Serial& serial) : mSerial(serial), mParent(serial.mParent), mThis(serial.mThis) {
  serial.mParent = serial.mThis;
}

Serial::ParentSwitch::~ParentSwitch() {
  mSerial.mParent = std::move(mParent);
  mSerial.mThis = std::move(mThis);
}

namespace {
// Gives "void" for an empty pointer and for an object whose type node has expired, so the
// recursion message can be built from any state.
String TypeURIOf(const StrongPtr<Abstract>& object) {
  if (!object) return "void";
  StrongPtr<Root::APINode> type = object->GetType(false).lock();
  return type ? type->Func_GetURI() : String("void");
}
}  // namespace

void Serial::BeginMember(const char* name, int& count, bool array, bool dynamic) {
  // The depth is raised before the test, so level 25 still opens and level 26 is refused. The
  // zeroed count leaves the caller no elements to descend into, while the depth stays raised until
  // EndMember lowers it.
  if (++mDepth > kMaxSerialDepth) {
    mError = "Recursive pointer detected during serialization: '" + TypeURIOf(mParent) + "' to '" + TypeURIOf(mThis) +
             "'";
    Log(0, Level::Error, mError);
    count = 0;
  }
  mMoveFrom = -1;
  mMoveTo = -1;
  mRemoveRequest = false;
}

void Serial::SerializeOverride(const char* name, bool& flag) {
  Serialize((String("_Override_") + (name ? name : "")).c_str(), flag, false);
}

void Serial::SerializeAPINode(const char* name, WeakPtr<Root::APINode>& node, const String& defaultURI,
                              bool element) {
  StrongPtr<Root::APINode> current = node.lock();
  // An empty reference reads as "void" when unnamed but as empty text when named.
  String uri = current ? current->Func_GetURI() : (name ? String() : String("void"));
  const String before = uri;
  Serialize(name, uri, defaultURI);
  // Unchanged text keeps the existing node without a lookup.
  if (IsWriting() || uri == before) return;

  node.reset();
  if (!name && uri == "void") uri.clear();
  // A name below "App" is first looked for under the tree being read.
  StrongPtr<Abstract> context = mThis ? mThis : mParent;
  if (context && context->GetType(false).lock() == Root::APINode::sType.lock()) {
    StrongPtr<Root::APINode> top = StaticCast<Root::APINode>(context);
    // Climbs to the root of the tree; "App.A.B" is then searched from there as A, B.
    for (StrongPtr<Root::APINode> up = top->Get_Parent(); up; up = up->Get_Parent()) top = up;
    StringArray parts = Split(uri, ".");
    if (parts.size() > 0 && parts[0] == "App") {
      parts.remove(0);
      StrongPtr<Root::APINode> found = top->Func_FindChild(parts, false);
      // An argument node is not accepted here, which leaves the reference to the general lookup
      // below.
      if (found && found->Get_NodeType() != Root::Enum_APINodeType::E_arg) node = found;
    }
  }
  if (node.expired()) node = Root::APINode::Func_FindURI(uri, mDomain, StrongPtr<Root::APINode>());
}

void Serial::SerializeResource(const char* name, WeakPtr<Root::Resource>& resource,
                               StrongPtr<Root::APINode> expectedType, const String& defaultURI, bool* touched,
                               bool element) {
  StrongPtr<Abstract> current = StrongPtr<Abstract>(WeakPtr<Abstract>(resource));
  String uri = current ? current->Func_GetURI() : String();
  const String before = uri;
  Serialize(name, uri, defaultURI);
  if (IsWriting() || uri == before || !expectedType) return;

  StrongPtr<Abstract> found = expectedType->Func_CallFindURI(uri, mDomain, expectedType);
  if (!found) {
    resource.reset();
    return;
  }
  StrongPtr<Root::APINode> type = found->GetType(false).lock();
  // This check must come before the static cast at the end, which verifies nothing itself.
  if (!type || !type->Func_IsA(expectedType)) {
    Log(0, Level::Warning,
        "Resource points to type '" + (type ? type->Func_GetURI() : String("void")) + "' instead of '" +
            expectedType->Func_GetURI() + "'.");
    resource.reset();
    return;
  }
  resource = StaticCast<Root::Resource>(found);
}

void Serial::SerializeObjectBody(const char* name, Abstract& object) {
  // These counted copies keep both objects alive while the body replaces the slots.
  StrongPtr<Abstract> parent = mParent, self = mThis;
  const char* memberName = mMemberName;
  mParent = mThis;
  mMemberName = name;
  object.Serialize(this);
  mParent = std::move(parent);
  mThis = std::move(self);
  mMemberName = memberName;
}

void Serial::SerializeStrongPointer(const char* name, StrongPtr<Abstract>& pointer, bool element) {
  if (pointer) SerializeObjectBody(name, *pointer);
}

}  // namespace TAV
