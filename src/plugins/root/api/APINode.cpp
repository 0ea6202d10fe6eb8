// The node itself: construction, cloning, assignment, equality, the child
// list and the calls of function nodes.
#include "model/api/APINode.h"

#include <atomic>
#include <memory>
#include <tuple>

#include "base/AbstractMeta.h"
#include "base/Log.h"
#include "engine/lua/Engine.h"
#include "engine/lua/ScriptContext.h"
#include "model/ArrayAccessors.h"
#include "model/image/Image.h"
#include "model/script/Script.h"
#include "model/stream/StreamVariants.h"
#include "plugins/root/api/ParentWalk.h"

namespace Root {

namespace {

// A field as the member-wise copy takes it; an empty text is made anew
// rather than copied, which costs less (most of a node's texts are empty,
// and start-up clones thousands of nodes).
template <class T> const T& FieldCopy(const T& value) { return value; }
String FieldCopy(const String& text) {
  if (text.empty()) return String();
  return text;
}

}  // namespace

// The member-wise copy, each FIELD row in row order (declaration order).
#define ROOT_APINODE_COPY(C, kind, ...) ROOT_APINODE_COPY_##kind(__VA_ARGS__)
#define ROOT_APINODE_COPY_FIELD(Name, ...) , m_##Name(FieldCopy(other.m_##Name))
#define ROOT_APINODE_COPY_BIND(...)
#define ROOT_APINODE_COPY_PROPERTY(...)
#define ROOT_APINODE_COPY_ARRAY(...)

APINode::APINode() = default;
APINode::APINode(const APINode& other) : TAV::ApiObject<APINode>(other) ROOT_APINODE_MEMBERS(ROOT_APINODE_COPY, ) {}
APINode::~APINode() = default;

// The array with the number of holders that share it.
struct APINode::GeneratedSlots::Block {
  std::atomic<int32_t> holders{1};
  TAV::Array<TAV::WeakPtr<APINode>> slots;
};

APINode::GeneratedSlots::GeneratedSlots(const GeneratedSlots& other) : mBlock(other.mBlock) {
  if (mBlock) mBlock->holders.fetch_add(1, std::memory_order_relaxed);
}

APINode::GeneratedSlots& APINode::GeneratedSlots::operator=(const GeneratedSlots& other) {
  GeneratedSlots copy(other);
  std::swap(mBlock, copy.mBlock);
  return *this;
}

APINode::GeneratedSlots::~GeneratedSlots() {
  if (mBlock && mBlock->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete mBlock;
}

const TAV::Array<TAV::WeakPtr<APINode>>& APINode::GeneratedSlots::Read() const {
  if (mBlock) return mBlock->slots;
  static const TAV::Array<TAV::WeakPtr<APINode>> sUnmade = [] {
    TAV::Array<TAV::WeakPtr<APINode>> slots;
    slots.resize(kGeneratedKinds);
    return slots;
  }();
  return sUnmade;
}

TAV::Array<TAV::WeakPtr<APINode>>& APINode::GeneratedSlots::Edit() {
  if (!mBlock) {
    mBlock = new Block();
    mBlock->slots.resize(kGeneratedKinds);
  } else if (mBlock->holders.load(std::memory_order_acquire) != 1) {
    // The shared array stays the other holders' as it is.
    auto* own = new Block{1, mBlock->slots};
    if (mBlock->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete mBlock;
    mBlock = own;
  }
  return mBlock->slots;
}

TAV::StrongPtr<APINode> APINode::Func__Clone() { return TAV::StaticCast<APINode>(AbstractClone()); }

TAV::StrongPtr<TAV::Abstract> APINode::AbstractClone() {
  TAV::StrongPtr<APINode> clone = CopyAlone();
  for (const TAV::StrongPtr<APINode>& child : m_Children) {
    if (child) clone->Func__Add_Children(child->Func__Clone());
  }
  CloneDefaultObject(*clone);
  // Links into the cloned subtree now lead to the clones; links to nodes
  // outside keep their targets.
  clone->RetargetClonedLinks();
  clone->TAV::Abstract::PostInit();
  return clone;
}

TAV::StrongPtr<APINode> APINode::CloneAlone() {
  TAV::StrongPtr<APINode> clone = CopyAlone();
  CloneDefaultObject(*clone);
  clone->RetargetClonedLinks();
  clone->TAV::Abstract::PostInit();
  return clone;
}

// The copy holds the same default value; only an object it points to is
// cloned (Variant::Func_Clone gives any other value as it is).
void APINode::CloneDefaultObject(APINode& clone) const {
  if (HasAny(m_DefaultObject.Get_Flags(), Enum_APINodeFlags::E_pointer))
    clone.m_DefaultObject = m_DefaultObject.Func_Clone();
}

// The children and the child map stay out of the copy: the children are
// cloned after it (or not at all), and the map's entries lead to this
// node's children, never to the clone's.
TAV::StrongPtr<APINode> APINode::CopyAlone() {
  TAV::Array<TAV::StrongPtr<APINode>> children;
  decltype(m_ChildMap.mMap) childMap;  // without buckets: copying it allocates nothing
  children.swap(m_Children);
  childMap.swap(m_ChildMap.mMap);
  TAV::StrongPtr<APINode> clone = TAV::NewPtr<APINode>(*this);
  children.swap(m_Children);
  childMap.swap(m_ChildMap.mMap);
  clone->CopyConstructor(*this);
  clone->m_Parent.reset();
  clone->m_CloneSource = GetThis();
  clone->m_CloneDestination.reset();
  ClearCloneDestinations();
  m_CloneDestination = clone;
  return clone;
}

void APINode::ClearCloneDestinations() {
  m_CloneDestination.reset();
  for (const TAV::StrongPtr<APINode>& child : m_Children) {
    if (child) child->ClearCloneDestinations();
  }
}

void APINode::RetargetClonedLinks() {
  if (TAV::StrongPtr<APINode> type = Get_Type().lock()) {
    if (TAV::StrongPtr<APINode> destination = type->m_CloneDestination.lock()) Set_Type(destination);
  }
  if (TAV::StrongPtr<APINode> type = m_DefaultObject.Get_Type().lock()) {
    if (TAV::StrongPtr<APINode> destination = type->m_CloneDestination.lock()) m_DefaultObject.Set_Type(destination);
  }
  for (const TAV::StrongPtr<APINode>& child : m_Children) {
    if (child) child->RetargetClonedLinks();
  }
}

void APINode::Overwrite(TAV::StrongPtr<TAV::Abstract> other) {
  if (auto* node = dynamic_cast<APINode*>(other.Ptr())) *this = *node;
}

// Child list.

// A child must exist and must not be this node or one of its ancestors: the
// tree would own itself and every walk down it would never end.
// The chain is walked as ParentWalk walks it, without holding its nodes:
// nothing runs on the way that could let one go.
bool APINode::CanPlace(const TAV::StrongPtr<APINode>& child) const {
  if (!child) return false;
  const APINode* node = this;
  for (std::size_t left = ParentWalk::Parents(this);; --left) {
    if (node == child.Ptr()) {
      TAV::Log(0, TAV::Level::Error, "Cannot place a node below itself: " + child->Func_GetURI());
      return false;
    }
    if (left == 0 || !(node = LiveParentOf(*node))) return true;
  }
}

TAV_DEFINE_MEMBERS(APINode, ROOT_APINODE_MEMBERS)

// Empty children and the node itself or its ancestors are left out (a script
// may hand a list with empty elements); the node's own list only relinks.
void APINode::Set_Children(const TAV::Array<TAV::StrongPtr<APINode>>& children) {
  auto link = [this](APINode& child) { child.m_Parent = GetThis(); };
  if (&children == &m_Children) return TAV::SetBackLinkedArray(m_Children, m_Children, link);
  TAV::Array<TAV::StrongPtr<APINode>> placed;
  for (const TAV::StrongPtr<APINode>& child : children)
    if (CanPlace(child)) placed.push_back(child);
  TAV::SetBackLinkedArray(m_Children, placed, link);
}

// Calls.

void APINode::ReadArguments(Stream& arguments, TAV::AbstractMeta& locals) const {
  // Only a variant stream carries variants; other streams give empty values.
  auto* variants = dynamic_cast<StreamVariants*>(&arguments);
  for (const TAV::StrongPtr<APINode>& argument : m_Children) {
    Variant value = variants ? variants->Func_ReadVariant() : Variant();
    if (argument) locals.mValues[argument->m_Name] = value;
  }
}

// Runs the node's script for one call in a new context, on the heap so that a
// paused run can outlive the call; null when the node has no valid script.
std::unique_ptr<TAV::ScriptContext> APINode::RunCallScript(Stream& arguments,
                                                           const TAV::StrongPtr<TAV::Abstract>& thisObject) {
  if (!m_Script || !m_Script->Func_Valid()) return nullptr;
  bool engineExisted = TAV::gEngine != nullptr;
  TAV::StrongPtr<APINode> thisType = thisObject ? thisObject->GetType(false).lock() : TAV::StrongPtr<APINode>();
  auto context = std::make_unique<TAV::ScriptContext>(TAV::gEngine, thisType, nullptr, TAV::StrongPtr<TAV::Abstract>(),
                                                      thisObject, GetThis(), m_Script);
  ReadArguments(arguments, context->mLocals);
  context->mEngine->RunScript(m_Script, context.get());
  if (!engineExisted) context->Finish();
  return context;
}

// Unresolved nodes do nothing; every other call starts with the arguments
// rewound.
bool APINode::BeginCall(Stream& arguments) {
  if (Is(Enum_APINodeType::E_unresolved)) return false;
  arguments.Set_Seek(0);
  return true;
}

// `convert` turns the invoker's result or the script's return value into the
// member's result.
template <class Result, class Convert>
Result APINode::CallAs(Stream& arguments, const TAV::StrongPtr<TAV::Abstract>& thisObject, Convert convert) {
  if (!BeginCall(arguments)) return Result();
  if (m_ScripterCaller) return convert(m_ScripterCaller(arguments, thisObject));
  std::unique_ptr<TAV::ScriptContext> context = RunCallScript(arguments, thisObject);
  return context ? convert(context->mReturn) : Result();
}

void APINode::Func_Call(Stream& arguments, TAV::StrongPtr<TAV::Abstract> thisObject) {
  CallAs<int>(arguments, thisObject, [](const Variant&) { return 0; });
}

bool APINode::Func_CallBool(Stream& arguments, TAV::StrongPtr<TAV::Abstract> thisObject) {
  return CallAs<bool>(arguments, thisObject, [](const Variant& result) { return result.Get_Bool(); });
}

TAV::Array<String> APINode::Func_CallArrayString(Stream& arguments, TAV::StrongPtr<TAV::Abstract> thisObject) {
  return CallAs<TAV::Array<String>>(arguments, thisObject, [](const Variant& result) {
    TAV::Array<String> texts;
    for (const Variant& element : result.Get_Array()) texts.push_back(element.Get_String());
    return texts;
  });
}

void* APINode::CallVoidPointer(Stream& arguments, TAV::StrongPtr<TAV::Abstract> thisObject) {
  // A structure the call made is handed over to the caller.
  return CallAs<void*>(arguments, thisObject, [](auto&& result) { return result.ReleaseInstance(); });
}

Variant APINode::Func_CallUserVariant(Stream& arguments, TAV::StrongPtr<TAV::Abstract> thisObject) {
  if (!BeginCall(arguments)) return Variant();
  if (m_ScripterCaller) {
    TAV::Log(0, TAV::Level::Error, "Cannot call user variant function on a system function.");
    return Variant();
  }
  std::unique_ptr<TAV::ScriptContext> context = RunCallScript(arguments, thisObject);
  if (!context) return Variant();
  // A paused run is resumed later: its context stays alive and is handed
  // out by address, never owned by the result.
  if (context->mPaused) return Variant::Borrowed(context.release());
  return context->mReturn;
}

Variant* APINode::CallUserVariantCopy(Stream& arguments, TAV::StrongPtr<TAV::Abstract> thisObject) {
  return new Variant(Func_CallUserVariant(arguments, std::move(thisObject)));
}

}  // namespace Root
