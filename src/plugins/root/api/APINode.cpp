// The node itself: construction, cloning, assignment, equality, the child
// list and the calls of function nodes.
#include "model/api/APINode.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <tuple>
#include <utility>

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
// The depth of nested clone steps from which Abstract::CopyConstructor warns
// and copies nothing (its step counts itself first, then warns past 10).
constexpr int kCloneDepthWarned = 10;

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

// Blocks of one size, carved from chunks: start-up makes, clones and frees
// nodes and their generated members' slots by the thousand. Making one takes
// the last block this thread freed, or the next one of its current chunk: a
// pointer's move, where the general allocator's search costs ten times that.
// Each block starts a cache line, so a node's fields lie on the same lines
// of every node. The memory stays with the blocks for the process's life:
// what a thread frees it reuses, and a thread that ends hands its freed
// blocks (and the rest of its chunk) to the next thread that runs short.
// Builds with the sanitizers take the plain allocation, so that they still
// see every use of freed memory.
namespace {
struct FreedBlock {
  FreedBlock* next;
};
template <size_t kSize> class Recycled {
  static constexpr size_t kLine = 64;
  static constexpr size_t kSlot = (kSize + kLine - 1) / kLine * kLine;
  static constexpr size_t kChunk = size_t(256) << 10;

 public:
  static void* Allocate(size_t size) {
#if !defined(__SANITIZE_ADDRESS__)
    Kept& kept = sKept;
    if (size == kSize && !kept.ended) {
      if (FreedBlock* block = kept.head) {
        kept.head = block->next;
        // The next block is cold by now (freed a whole tree ago): its line
        // is asked for while this one is filled, not when the next is made.
        if (kept.head) __builtin_prefetch(kept.head, 1);
        return block;
      }
      if (kept.next == kept.end) Refill(kept);
      if (kept.head) return Allocate(size);
      void* block = kept.next;
      kept.next += kSlot;
      return block;
    }
#endif
    return ::operator new(size);
  }
  static void Free(void* memory, size_t size) {
#if !defined(__SANITIZE_ADDRESS__)
    if (memory && size == kSize) {
      Kept& kept = sKept;
      if (!kept.ended) {
        kept.head = ::new (memory) FreedBlock{kept.head};
      } else {
        // Freed while the thread ends, after its own list went to the pool.
        std::lock_guard<std::mutex> lock(sPool.mutex);
        sPool.head = ::new (memory) FreedBlock{sPool.head};
      }
      return;
    }
#endif
    ::operator delete(memory);
  }

 private:
  struct Kept {
    FreedBlock* head = nullptr;
    char* next = nullptr;
    char* end = nullptr;
    bool ended = false;
    ~Kept() {
      // The chunk's untouched rest goes with the freed blocks.
      for (; next != end; next += kSlot) head = ::new (next) FreedBlock{head};
      if (head) {
        std::lock_guard<std::mutex> lock(sPool.mutex);
        FreedBlock* last = head;
        while (last->next) last = last->next;
        last->next = sPool.head;
        sPool.head = head;
      }
      head = nullptr;
      ended = true;
    }
  };
  struct Pool {
    std::mutex mutex;
    FreedBlock* head = nullptr;
  };
  // Takes the blocks that ended threads left, or else a new chunk.
  static void Refill(Kept& kept) {
    {
      std::lock_guard<std::mutex> lock(sPool.mutex);
      if (sPool.head) {
        kept.head = std::exchange(sPool.head, nullptr);
        return;
      }
    }
    char* chunk = static_cast<char*>(::operator new(kChunk, std::align_val_t{kLine}));
    kept.next = chunk;
    kept.end = chunk + kChunk / kSlot * kSlot;
  }
  static inline thread_local Kept sKept;
  static inline Pool sPool;
};
using RecycledNodes = Recycled<sizeof(TAV::CountBlockWith<APINode>)>;
// Start-up makes, clones and walks about twelve thousand nodes: a member that
// takes the block past nine lines costs each of them a tenth. Keep a new
// member that most nodes leave unset out of line (family `outofline`).
static_assert(sizeof(TAV::CountBlockWith<APINode>) <= 9 * 64, "a node's block outgrows nine cache lines");
}  // namespace

void* APINode::AllocateBlock(size_t size) { return RecycledNodes::Allocate(size); }
void APINode::FreeBlock(void* memory, size_t size) { RecycledNodes::Free(memory, size); }

APINode::APINode() = default;
APINode::APINode(const APINode& other) : TAV::ApiObject<APINode>(other) ROOT_APINODE_MEMBERS(ROOT_APINODE_COPY, ) {}
// A tree is freed node by node, every line of each node read as it goes
// (a registry's tree is thousands of nodes, cold by then): the children are
// let go in their order, each one's block asked for a few places ahead so
// that the cache misses of one overlap the freeing of those before it.
APINode::~APINode() {
  constexpr int kAhead = 4;
  constexpr size_t kLines = sizeof(TAV::CountBlockWith<APINode>) / 64;
  const int count = m_Children.size();
  for (int i = 0; i < count; ++i) {
    if (i + kAhead < count) {
      if (const auto* block = reinterpret_cast<const char*>(m_Children[i + kAhead].Block())) {
        for (size_t line = 0; line < kLines; ++line) __builtin_prefetch(block + line * 64, 1);
      }
    }
    m_Children[i].reset();
  }
}

// The slots with the number of holders that share them, and the fills
// written into them while shared: slot i filled in place as the fill
// numbered filledAt[i] (0: not filled so), `fills` of them so far. The
// slots stay in the block's own storage, made in the one allocation and
// empty from the start, until a reader or writer asks for them as an array.
struct APINode::GeneratedSlots::Block {
  std::atomic<int32_t> holders{1};
  uint32_t fills = 0;
  uint32_t filledAt[kGeneratedKinds] = {};
  TAV::WeakPtr<APINode> fixed[kGeneratedKinds];
  std::unique_ptr<TAV::Array<TAV::WeakPtr<APINode>>> array;

  static void* operator new(size_t size);
  static void operator delete(void* memory, size_t size);
  int Count() const { return array ? array->size() : kGeneratedKinds; }
  TAV::WeakPtr<APINode>* Data() { return array ? array->data() : fixed; }
  TAV::Array<TAV::WeakPtr<APINode>>& AsArray() {
    if (!array) {
      array = std::make_unique<TAV::Array<TAV::WeakPtr<APINode>>>();
      array->Reserve(kGeneratedKinds);
      for (TAV::WeakPtr<APINode>& slot : fixed) array->push_back(std::move(slot));
    }
    return *array;
  }
};

void* APINode::GeneratedSlots::Block::operator new(size_t size) { return Recycled<sizeof(Block)>::Allocate(size); }
void APINode::GeneratedSlots::Block::operator delete(void* memory, size_t size) {
  Recycled<sizeof(Block)>::Free(memory, size);
}

namespace {
const TAV::WeakPtr<APINode> kNoMember;
}  // namespace

APINode::GeneratedSlots::GeneratedSlots(const GeneratedSlots& other) : mBlock(other.mBlock), mSeen(other.mSeen) {
  if (mBlock) mBlock->holders.fetch_add(1, std::memory_order_relaxed);
}

APINode::GeneratedSlots& APINode::GeneratedSlots::operator=(const GeneratedSlots& other) {
  GeneratedSlots copy(other);
  std::swap(mBlock, copy.mBlock);
  std::swap(mSeen, copy.mSeen);
  return *this;
}

APINode::GeneratedSlots::~GeneratedSlots() {
  if (mBlock && mBlock->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete mBlock;
}

bool APINode::GeneratedSlots::Sees(int index) const {
  return index >= kGeneratedKinds || mBlock->filledAt[index] <= mSeen;
}

int APINode::GeneratedSlots::Size() const { return mBlock ? mBlock->Count() : kGeneratedKinds; }

const TAV::WeakPtr<APINode>& APINode::GeneratedSlots::Slot(int index) const {
  return mBlock && Sees(index) ? mBlock->Data()[index] : kNoMember;
}

bool APINode::GeneratedSlots::operator==(const GeneratedSlots& other) const {
  const int size = Size();
  if (size != other.Size()) return false;
  for (int i = 0; i < size; ++i)
    if (!(Slot(i) == other.Slot(i))) return false;
  return true;
}

// The slots as this holder reads them become its own, with every fill in
// them seen: the fills it had not seen are dropped from them when it is the
// only holder, else it takes a copy of what it reads.
void APINode::GeneratedSlots::Own() const {
  Block* block = mBlock;
  const int size = block->Count();
  TAV::WeakPtr<APINode>* slots = block->Data();
  if (block->holders.load(std::memory_order_acquire) == 1) {
    for (int i = 0; i < size && i < kGeneratedKinds; ++i) {
      if (block->filledAt[i] > mSeen) {
        slots[i].reset();
        block->filledAt[i] = 0;
      }
    }
    block->fills = mSeen;
    return;
  }
  auto* own = new Block();
  if (block->array) {
    own->array = std::make_unique<TAV::Array<TAV::WeakPtr<APINode>>>();
    own->array->Reserve(size);
    for (int i = 0; i < size; ++i) own->array->push_back(Sees(i) ? slots[i] : kNoMember);
  } else {
    for (int i = 0; i < kGeneratedKinds; ++i)
      if (Sees(i)) own->fixed[i] = slots[i];
  }
  // The shared slots stay the other holders' as they are.
  if (block->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete block;
  mBlock = own;
  mSeen = 0;
}

const TAV::Array<TAV::WeakPtr<APINode>>& APINode::GeneratedSlots::Read() const {
  if (mBlock) {
    if (mSeen != mBlock->fills) Own();
    return mBlock->AsArray();
  }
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
    mSeen = 0;
  } else if (mSeen != mBlock->fills || mBlock->holders.load(std::memory_order_acquire) != 1) {
    Own();
  }
  return mBlock->AsArray();
}

bool APINode::GeneratedSlots::Fill(int index, const TAV::WeakPtr<APINode>& member) {
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(kGeneratedKinds)) return false;
  if (!mBlock) {
    mBlock = new Block();
    mSeen = 0;
  }
  Block* block = mBlock;
  // Only a holder that reads the slots as they are writes into them, and
  // only a slot that every holder reads as empty when others share it.
  if (mSeen != block->fills || index >= block->Count()) return false;
  TAV::WeakPtr<APINode>& slot = block->Data()[index];
  if (block->holders.load(std::memory_order_acquire) != 1) {
    if (slot.Block()) return false;
    block->filledAt[index] = ++block->fills;
    mSeen = block->fills;
  }
  slot = member;
  return true;
}

void APINode::SetGeneratedFunction(int kind, const TAV::WeakPtr<APINode>& member) {
  if (m_GeneratedFunctions.Fill(kind, member)) return;
  // Slots this holder may not write in place (shared and filled, as a base's
  // virtual function's slot is once a second class copies it, or with fills
  // it has not seen) become its own: made afresh from what it reads, as the
  // accessor's write would make them, but without the array that write asks
  // for (the slots stay in their block until a reader wants the array).
  if (static_cast<uint32_t>(kind) < static_cast<uint32_t>(kGeneratedKinds) &&
      m_GeneratedFunctions.Size() == kGeneratedKinds) {
    GeneratedSlots own;
    for (int i = 0; i < kGeneratedKinds; ++i) {
      const TAV::WeakPtr<APINode>& slot = i == kind ? member : m_GeneratedFunctions.Slot(i);
      if (slot.Block()) own.Fill(i, slot);
    }
    m_GeneratedFunctions = own;
    return;
  }
  Func__SetAt_GeneratedFunctions(kind, member);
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
  // The user-class step has nothing to do for a node without a meta record.
  if (clone->mMeta) clone->TAV::Abstract::PostInit();
  return clone;
}

TAV::StrongPtr<APINode> APINode::CloneAlone() {
  TAV::StrongPtr<APINode> clone = CopyAlone();
  CloneDefaultObject(*clone);
  clone->RetargetClonedLinks();
  if (clone->mMeta) clone->TAV::Abstract::PostInit();
  return clone;
}

// The copy holds the same default value; only an object it points to is
// cloned (Variant::Func_Clone gives any other value as it is).
void APINode::CloneDefaultObject(APINode& clone) const {
  if (m_DefaultObject.Made() && HasAny(m_DefaultObject->Get_Flags(), Enum_APINodeFlags::E_pointer))
    clone.m_DefaultObject = m_DefaultObject->Func_Clone();
}

// The children and the child map stay out of the copy: the children are
// cloned after it (or not at all), and the map's entries lead to this
// node's children, never to the clone's (the clone lets go of the map it
// shared at once: it reads as empty, and was never written).
TAV::StrongPtr<APINode> APINode::CopyAlone() {
  // Most members cloned have no children: their empty list is copied as it
  // is, without setting it aside.
  TAV::StrongPtr<APINode> clone;
  if (m_Children.empty()) {
    clone = TAV::NewPtr<APINode>(*this);
  } else {
    TAV::Array<TAV::StrongPtr<APINode>> children;
    children.swap(m_Children);
    clone = TAV::NewPtr<APINode>(*this);
    children.swap(m_Children);
  }
  clone->m_ChildMap.Reset();
  // The object step copies user values and a class's events: a node has no
  // events, and without a meta record no user values, so it runs only where
  // it has them or where it would warn of clones nested too deep (the spawn
  // pass clones thousands of nodes without either).
  if (clone->mMeta || TAV::gCloneDepth >= kCloneDepthWarned) clone->CopyConstructor(*this);
  clone->m_Parent.reset();
  // This node's own weak link, taken as it is (the typed GetThis would lock
  // it and let the strong reference go again).
  clone->m_CloneSource = TAV::Abstract::GetThis();
  clone->m_CloneDestination.reset();
  // This node's own destination is the clone now; its subtree's are cleared.
  if (!m_Children.empty()) ClearCloneDestinations();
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
  // Without a link or a kept name there is no type to resolve (Get_Type would
  // find none and leave the link empty): the clone of a member whose type the
  // spawn pass links anew is such a node.
  if (m_Type.Block() || !m__TypeName_Type.empty()) {
    if (TAV::StrongPtr<APINode> type = Get_Type().lock()) {
      if (TAV::StrongPtr<APINode> destination = type->m_CloneDestination.lock()) Set_Type(destination);
    }
  }
  if (TAV::StrongPtr<APINode> type = m_DefaultObject.Made() ? m_DefaultObject->Get_Type().lock() : nullptr) {
    if (TAV::StrongPtr<APINode> destination = type->m_CloneDestination.lock())
      m_DefaultObject.Edit().Set_Type(destination);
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
