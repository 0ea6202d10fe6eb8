/*
 * Moves objects, type references, resources, structures and script maps through a Serial, with the
 * same calls serving reader and writer. References travel as URI text: a writer stores the live
 * target's URI, and a reader looks one up only when the text differs from what the member already
 * held. Nested objects run their own Serialize inside scopes that switch parent, object and member
 * name and restore them on exit. The current object and parent may be lent, that is held without a
 * count, so a lent flag must travel with its pointer. Framed members run BeginMember, their
 * entries, then EndMember or AbandonMember.
 */
#include "base/Serial.h"
#include "base/serial/APINodeLink.h"

#include "base/Abstract.h"
#include "base/Log.h"
#include "base/SerialMembers.h"
#include "base/Strings.h"
#include "model/api/APINode.h"
#include "model/script/Script.h"
#include "model/script/ScriptNode.h"

namespace TAV {

// A lent pointer never took a count, so it is emptied without giving one back; the pointer's
// normal release would take away a count that belongs to another holder.
Serial::~Serial() {
  if (mThisLent.on) mThis.Disown();
  if (mParentLent.on) mParent.Disown();
}

// An ordinary object is held through a counted pointer. Only the body that SerializeObjectBody
// announced in mLentBody is adopted without touching its count.
void Serial::SetThis(const Abstract& object) {
  if (&object != mLentBody) {
    SetThis(object.GetThisStrong());
    return;
  }
  if (mThisLent.on && mThis.Ptr() == &object) return;
  // As GetThisStrong: empty for an object without a count block.
  CountBlock* block = object.GetThis().Block();
  // The old object is dropped while mThisLent still tells how it was held, so the flag may change
  // only afterwards. Without a count block the pointer ends up empty and the flag off.
  DropThis();
  mThis = StrongPtr<Abstract>::Adopt(block ? const_cast<Abstract*>(&object) : nullptr, block);
  mThisLent.on = block != nullptr;
}

Serial::ParentScope::ParentScope(Serial& serial, const StrongPtr<Abstract>& parent)
    : mSerial(serial),
      mParent(std::move(serial.mParent)),
      mThis(std::move(serial.mThis)),
      mParentLent(serial.mParentLent.on),
      mThisLent(serial.mThisLent.on) {
  // The current object stays as it was, counted here.
  serial.mThis = mThis;
  // The copy assigned above took its own count even when the saved original was lent. With the
  // flag left on, a later drop would disown the copy and that count would never be given back.
  serial.mThisLent.on = false;
  serial.mParent = parent;
  serial.mParentLent.on = false;
}

Serial::ParentScope::~ParentScope() {
  // The scope's own hold on the current object ends first, while the flag still matches it; then
  // the saved pointers return with their flags. The parent was stored counted by the constructor,
  // so plain assignment releases it.
  mSerial.DropThis();
  mSerial.mThis = std::move(mThis);
  mSerial.mThisLent.on = mThisLent;
  mSerial.mParent = std::move(mParent);
  mSerial.mParentLent.on = mParentLent;
}

void PropertyPath::Serialize(Serial* serial) {
  serial->Serialize("Attributes", Attributes);
  serial->Serialize("Indices", Indices);
}

String ObjectTypeName(const Abstract& object) {
  StrongPtr<Root::APINode> type = object.GetType(false).lock();
  return type ? type->Func_GetURI() : String("void");
}

// Matches the class itself and classes derived from it. An object without a type, or a class node
// that has gone, gives false.
bool IsOfClass(const Abstract& object, const WeakPtr<Root::APINode>& classNode) {
  StrongPtr<Root::APINode> type = object.GetType(false).lock();
  StrongPtr<Root::APINode> wanted = classNode.lock();
  return type && wanted && (type == wanted || type->Func_IsA(wanted));
}

namespace {
String TypeURIOf(const StrongPtr<Abstract>& object) { return object ? ObjectTypeName(*object) : String("void"); }
}  // namespace

// The message names mParent and mThis, so the parent switch must already be in place when this
// runs. Setting the count to zero makes the opening method find no entries to go through.
void Serial::ReportTooDeep(int& count) {
  mError = "Recursive pointer detected during serialization: '" + TypeURIOf(mParent) + "' to '" + TypeURIOf(mThis) + "'";
  Log(0, Level::Error, mError);
  count = 0;
}

void Serial::SerializeOverride(const char* name, bool& flag) {
  Serialize((String("_Override_") + (name ? name : "")).c_str(), flag, false);
}

// Without a node the text starts as "" for a named member and "void" for an unnamed one. An
// unnamed empty reference that reads "void" is therefore unchanged and skips the lookup, while one
// that held a node reads "void" as a change and is emptied.
void Serial::SerializeAPINode(const char* name, WeakPtr<Root::APINode>& node, const String& defaultURI, bool element) {
  StrongPtr<Root::APINode> current = node.lock();
  String uri = current ? current->Func_GetURI() : (name ? String() : String("void"));
  const String before = uri;
  Serialize(name, uri, defaultURI);
  if (IsWriting() || uri == before) return;
  ResolveAPINode(*this, name, uri, node);
}

void ResolveAPINode(Serial& serial, const char* name, String& uri, WeakPtr<Root::APINode>& node) {
  node = LinkedAPINode(serial, name, uri);
}

// The URI is changed in place: an unnamed "void" becomes empty, which the caller sees too, and an
// empty URI gives no node.
StrongPtr<Root::APINode> LinkedAPINode(Serial& serial, const char* name, String& uri) {
  if (!name && uri == "void") uri.clear();
  // A name below "App" is first looked for under the tree being read.
  const bool belowApp = uri == "App" || uri.starts_with("App.");
  if (belowApp) {
    StrongPtr<Abstract> context = serial.mThis ? serial.mThis : serial.mParent;
    // The local search applies only when the object being read is itself an API node; its topmost
    // parent then stands in for "App".
    if (context && context->GetType(false).lock() == Root::APINode::sType.lock()) {
      StrongPtr<Root::APINode> top = StaticCast<Root::APINode>(context);
      // Parent links can loop in a malformed tree: stop at a node met before.
      for (int guard = 0; guard < 4096; ++guard) {
        StrongPtr<Root::APINode> up = top->Get_Parent().lock();
        if (!up || up == context) break;
        top = up;
      }
      // "App.Tools.Pen" splits into three parts, loses "App", and is searched as "Tools", "Pen"
      // below the top node. A missing node or an argument node falls through to the general URI
      // lookup.
      StringArray parts = Split(uri, ".");
      if (parts.size() > 0 && parts[0] == "App") {
        parts.remove(0);
        StrongPtr<Root::APINode> found = top->Func_FindChild(parts, false);
        if (found && found->Get_NodeType() != Root::Enum_APINodeType::E_arg) return found;
      }
    }
  }
  if (uri.empty()) return {};
  return Root::APINode::Func_FindURI(uri, serial.mDomain, StrongPtr<Root::APINode>());
}

// A reader without an expected type still consumes the text but leaves the reference as it was.
// With one, a changed URI that finds nothing, or finds an object of an unrelated class, clears the
// reference rather than keeping the old target.
void Serial::SerializeResource(const char* name, WeakPtr<Abstract>& resource, StrongPtr<Root::APINode> expectedType,
                               const String& defaultURI, bool* touched, bool element) {
  StrongPtr<Abstract> current = resource.lock();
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
  if (!type || !type->Func_IsA(expectedType)) {
    Log(0, Level::Warning,
        "Resource points to type '" + (type ? type->Func_GetURI() : String("void")) + "' instead of '" +
            expectedType->Func_GetURI() + "'.");
    resource.reset();
    return;
  }
  resource = found;
}

// The locals unwind in reverse order: the previous mLentBody returns first, then the member name,
// then the parent. Saving the previous value lets bodies nest.
void Serial::SerializeObjectBody(const char* name, Abstract& object) {
  ParentSwitch parent(*this);
  MemberNameSwitch member(*this, name);
  // A plain writer's member object is kept alive by its owner while its body
  // runs, so it is lent to the body (SetThis); the switch lets it go.
  struct LentBody {
    Serial& serial;
    const Abstract* before;
    ~LentBody() { serial.mLentBody = before; }
  } lent{*this, mLentBody};
  // A reader gets null here, so SetThis takes a counted pointer for the objects it reads.
  mLentBody = mLendsPointers && !mReading ? &object : nullptr;
  object.Serialize(this);
}

void Serial::SerializeStrongPointer(const char* name, StrongPtr<Abstract>& pointer, bool element) {
  if (pointer) SerializeObjectBody(name, *pointer);
}

bool Serial::RefuseCount(const char* name, int count) {
  Log(0, Level::Error, String("Invalid count value for ") + (name ? name : "") + ": " + std::to_string(count));
  return false;
}

StrongPtr<Abstract> Serial::NewMemberObject(const StrongPtr<Root::APINode>& expectedType) {
  if (!expectedType) return StrongPtr<Abstract>();
  if (expectedType == Abstract::sType.lock()) Log(0, Level::Warning, "Creating a dummy Abstract instance.");
  return expectedType->Func_New();
}

// Looks the member up by name in the current object's class. A default text of "" or "null" counts
// as no default; other text, or a non-empty default object, counts as one.
bool Serial::MemberHasDefaultObject(const char* name) {
  StrongPtr<Root::APINode> type = mThis ? mThis->GetType(false).lock() : StrongPtr<Root::APINode>();
  StrongPtr<Root::APINode> member = type ? type->Func_FindChild(StringArray{name}, true) : StrongPtr<Root::APINode>();
  if (!member) return false;
  const String& text = member->Get_Default();
  return !member->Get_DefaultObject().Get_IsEmpty() || (!text.empty() && text != "null");
}

StrongPtr<Root::ScriptNode> Serial::GetParentScriptNode() { return GetParent<Root::ScriptNode>(); }

// Resolves the newest links first until `keep` remain: with five pending and `keep` at 3, the
// fifth runs, then the fourth. Links that lack a resolver or a target are discarded.
void Serial::ResolvePendingLinks(size_t keep) {
  while (mPendingLinks.size() > keep) {
    // The link is moved out and popped before its callbacks run, so a callback that adds links
    // cannot disturb it; the loop handles the added ones as well.
    PendingLink link = std::move(mPendingLinks.back());
    mPendingLinks.pop_back();
    if (link.resolver && link.target) link.target(link.resolver(link.thisObject, link.parentObject, link.id));
  }
}

// The type goes before the object, because a reader must know the class before it can create the
// instance whose body follows.
void Serial::SerializeDynamic(const char* name, StrongPtr<Abstract>& pointer,
                              const StrongPtr<Root::APINode>& expectedType, bool element) {
  if (!expectedType) FailedAssertion("expectedType");
  WeakPtr<Root::APINode> type;
  if (pointer) type = pointer->GetType(false);
  StrongPtr<Root::APINode> before = type.lock();
  SerializeType(type);
  StrongPtr<Root::APINode> stored = type.lock();
  // A reader replaces the object only when the stored type differs; with the same type it reads
  // into the existing one. A missing, unresolved or unrelated type leaves the pointer empty, so no
  // body is read below.
  if (mReading && stored != before) {
    if (!stored) {
      pointer.reset();
    } else if (stored->Get_NodeType() == Root::Enum_APINodeType::E_unresolved) {
      Log(0, Level::Warning, "Type does not exist: '" + stored->Func_GetURI() + "'.");
      pointer.reset();
    } else if (stored == expectedType || stored->Func_IsA(expectedType)) {
      pointer = stored->Func_New();
    } else {
      Log(0, Level::Warning,
          "Dynamic type '" + stored->Func_GetURI() + "' is not a '" + expectedType->Func_GetURI() + "'.");
      pointer.reset();
    }
  } else if (mParenting && pointer) {
    FailedAssertion("!mParenting || !pointer");
  }
  SerializeStrongPointer(name, pointer, element);
  NextElement(name, false, true);
}

void Serial::SerializeAPINode(const char* name, Array<WeakPtr<Root::APINode>>& array) {
  // Each reference stores its URI.
  const ArrayFrame frame{.leastStoredBytes = kStoredTextBytes};
  SerializeArrayFrame(name, array, sizeof(WeakPtr<Root::APINode>), frame, [&](WeakPtr<Root::APINode>& element, int) {
    SerializeAPINode(name, element, String(), true);
    NextElement(name, false, false);
  });
}

// A null element in a writer's array stores no body but still passes NextElement, which keeps the
// element positions in step with the count.
void Serial::SerializeStructArray(const char* name, Array<void*>& array, const StrongPtr<Root::APINode>& type) {
  if (!type) return;
  SerializeArrayFrame(name, array, sizeof(void*), {.switchBeforeOpen = true}, [&](void*& element, int) {
    // New elements of a reader's array are default structures of the class.
    if (!element && mReading) element = type->CopyStructure(nullptr);
    {
      MemberNameSwitch member(*this, name);
      if (element && type->m_TypeSerialize) type->m_TypeSerialize(element, this);
    }
    NextElement(name, false, false);
  });
}

// Framed like an array of one entry. A reader that finds a count of zero leaves the structure
// untouched, and the member is closed either way.
void Serial::SerializeStructMember(const char* name, void* structure, const StrongPtr<Root::APINode>& type) {
  int count = 1;
  BeginMember(name, count, false, false);
  if (!mSkip && count != 0) {
    {
      ParentSwitch parent(*this);
      MemberNameSwitch member(*this, name);
      if (structure && type && type->m_TypeSerialize) type->m_TypeSerialize(structure, this);
    }
    NextElement(name, false, false);
  }
  EndMember(name, false);
}

void Serial::SerializeMap(const char* name, std::unordered_map<PropertyPath, StrongPtr<Root::Script>>& scripts) {
  // A reader that drops scripts reads them into a map that is thrown away.
  std::optional<std::unordered_map<PropertyPath, StrongPtr<Root::Script>>> dropped;
  auto& map = mReading && DropsScripts() ? dropped.emplace() : scripts;
  if (mOmitDefaults && map.empty()) return;
  // As in the array frame: the switch is made only for the entries and for
  // the message of too deep a nesting. Most objects have no property scripts.
  std::optional<ParentSwitch> parent;
  if (OpeningTooDeep()) parent.emplace(*this);
  int count = static_cast<int>(map.size());
  BeginMember(name, count, true, false);
  // A false result means the entries already abandoned the member, so EndMember must not close it
  // a second time. A skipped member is closed without visiting its entries.
  if (mSkip || SerializeMapEntries(name, map, count, parent)) EndMember(name, false);
}

// Handles an object without a meta record apart from the rest, so that reading an empty script map
// does not create one.
void Serial::SerializePropertyScripts(Abstract& object) {
  static constexpr const char* kName = "_PropertyScripts";
  if (object.mMeta) {
    SerializeMap(kName, object.mMeta->mPropertyScripts);
    return;
  }
  // The map is empty: opened as SerializeMap opens it, and made only when the
  // stored form holds entries.
  if (mOmitDefaults) return;
  std::optional<ParentSwitch> parent;
  if (OpeningTooDeep()) parent.emplace(*this);
  int count = 0;
  BeginMember(kName, count, true, false);
  if (!mSkip && count != 0) {
    std::unordered_map<PropertyPath, StrongPtr<Root::Script>> scripts;
    // A reader that drops scripts throws what it read away.
    const bool keep = !(mReading && DropsScripts());
    const bool open = SerializeMapEntries(kName, scripts, count, parent);
    if (keep && !scripts.empty()) object.GetMeta().mPropertyScripts = std::move(scripts);
    if (!open) return;
  }
  EndMember(kName, false);
}

// Returns false only for a refused count, after abandoning the member; otherwise the caller closes
// it. The parent switch is made in the caller's variable, so it outlasts this call and still holds
// at EndMember.
bool Serial::SerializeMapEntries(const char* name, std::unordered_map<PropertyPath, StrongPtr<Root::Script>>& map,
                                 int count, std::optional<ParentSwitch>& parent) {
  if (!CountFits(name, count, sizeof(Root::Script))) {
    AbandonMember(name, false);
    return false;
  }
  // Most objects have none: nothing to clear, no script class to look up.
  if (count == 0) {
    if (!map.empty()) map.clear();
    return true;
  }
  if (!parent) parent.emplace(*this);
  StrongPtr<Root::APINode> scriptType = Root::Script::sType.lock();
  // Entries already in the map come first and use up the count. A writer's count equals the map's
  // size, so it finishes here; a reader with two entries and a count of five handles two here and
  // three below.
  for (auto& entry : map) {
    if (count <= 0 || Exhausted()) break;
    {
      MemberNameSwitch member(*this, name);
      // Map keys are constant, so the key passes through a copy, which must come back equal to the
      // entry's own.
      PropertyPath key = entry.first;
      Serialize("Key", key, PropertyPath());
      if (!(key == entry.first)) FailedAssertion("key == i.first");
      SerializePointer("Value", entry.second, scriptType, &Root::Script::Func__New, false);
    }
    NextElement(name, false, false);
    --count;
  }
  for (; count > 0 && !Exhausted(); --count) {
    {
      MemberNameSwitch member(*this, name);
      PropertyPath key;
      Serialize("Key", key, PropertyPath());
      // The key must be read before this line, since it selects the entry. A key read twice
      // reaches the same entry again, so the map can end up smaller than the count.
      SerializePointer("Value", map[key], scriptType, &Root::Script::Func__New, true);
    }
    NextElement(name, false, false);
  }
  return true;
}

// Writers store the script even when DropsScripts holds; only a reader diverts it into a local
// that is released on return, leaving the event's current script unchanged.
void SerializeEvent(Serial* serial, const char* name, const StrongPtr<Root::APINode>& node,
                    StrongPtr<Root::Script>& script) {
  if (serial->mReading && serial->DropsScripts()) {
    // Read, so that the stream stays in step, and dropped.
    StrongPtr<Root::Script> dropped;
    serial->SerializePointer(name, dropped, Root::Script::sType.lock(), &Root::Script::Func__New, false);
    return;
  }
  serial->SerializePointer(name, script, Root::Script::sType.lock(), &Root::Script::Func__New, false);
}

}  // namespace TAV
