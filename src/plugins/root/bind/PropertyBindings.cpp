// The property entries of the Root classes: for every writable property its
// getter and setter (bind/LuaFamilies.h, Property), one row each, and the
// accessor sets of the array properties. A row names the store: the field
// itself (a plain store: the value is converted by the field's C++ type and
// assigned), or the class's Get_/Set_ pair where the setter does more than
// assign (links, companion names, geometry, clocks). Value types bind their
// field tables whole. Process-wide properties are static storage, so their
// setters count the value alone.
#include "plugins/root/bind/PropertyBindings.h"
#include "bind/ArrayAccessors.h"
#include "bind/LuaFamilies.h"
#include "plugins/root/api/APINode.h"
#include "plugins/root/callback/Callback.h"
#include "plugins/root/callback/WaitCallback.h"
#include "plugins/root/image/Image.h"
#include "plugins/root/log/Log.h"
#include "plugins/root/log/SystemLogOptions.h"
#include "plugins/root/map/MapStringVariant.h"
#include "plugins/root/project/Project.h"
#include "plugins/root/resource/ObjectResource.h"
#include "plugins/root/resource/Resource.h"
#include "plugins/root/script/Script.h"
#include "plugins/root/script/ScriptEvaluation.h"
#include "plugins/root/script/ScriptNode.h"
#include "plugins/root/stream/Stream.h"
#include "plugins/root/stream/StreamFile.h"
#include "plugins/root/stream/StreamMemory.h"
#include "plugins/root/stream/StreamVariants.h"
#include "plugins/root/stylesheet/Stylesheet.h"
#include "plugins/root/value/Color.h"
#include "plugins/root/value/Matrix.h"
#include "plugins/root/value/Rect.h"
#include "plugins/root/value/Time.h"
#include "plugins/root/value/Vector.h"

namespace Root {

namespace {

// The raw array views of a variant, one accessor set per element kind,
// edited as a whole through the variant's own raw accessors: each is a copy
// of the variant's value (empty for a value of another kind), changed and
// stored back (never into a value of another kind). The accessors are
// members of a class that adds nothing to the variant, so that they run on
// the variant a script holds. The computed Array has its own element
// members (ValueBindings.cpp).
// clang-format off
#define ROOT_VARIANT_ARRAY_MEMBERS(X, C)                                                     \
  X(C, ARRAY, ValueArrayBool, bool, simplearray, TAV::kUnlinked)                             \
  X(C, ARRAY, ValueArrayByte, uint8_t, simplearray, TAV::kUnlinked)                          \
  X(C, ARRAY, ValueArrayShort, short, simplearray, TAV::kUnlinked)                           \
  X(C, ARRAY, ValueArrayInt, int, simplearray, TAV::kUnlinked)                               \
  X(C, ARRAY, ValueArrayLong, int64_t, simplearray, TAV::kUnlinked)                          \
  X(C, ARRAY, ValueArrayFloat, float, simplearray, TAV::kUnlinked)                           \
  X(C, ARRAY, ValueArrayDouble, double, simplearray, TAV::kUnlinked)                         \
  X(C, ARRAY, ValueArrayString, String, simplearray, TAV::kUnlinked)                         \
  X(C, ARRAY, ValueArrayPointer, TAV::StrongPtr<TAV::Abstract>, simplearray, TAV::kUnlinked) \
  X(C, ARRAY, ValueArrayWeak, TAV::WeakPtr<TAV::Abstract>, simplearray, TAV::kUnlinked)
// clang-format on
class VariantArrays : public Variant {
 public:
  TAV_DECLARE_MEMBERS(ROOT_VARIANT_ARRAY_MEMBERS)
};
static_assert(sizeof(VariantArrays) == sizeof(Variant) && !std::is_polymorphic_v<Variant>);
TAV_DEFINE_MEMBERS(VariantArrays, ROOT_VARIANT_ARRAY_MEMBERS)

// clang-format off
#define ROOT_BOUND(K, Name, Family) TAV::BindingEntryOf<TAV_UNPAREN(Family)>("Root." #K, #Name),
#define ROOT_FIELD(K, Name) ROOT_BOUND(K, Name, TAV::Field<&K::m_##Name>)
#define ROOT_STATIC(K, Name) ROOT_BOUND(K, Name, TAV::Field<&K::s_##Name>)
#define ROOT_ACCESSORS(K, Name) ROOT_BOUND(K, Name, (TAV::Property<&K::Get_##Name, &K::Set_##Name>))
#define ROOT_FIELD_SET(K, Name) ROOT_BOUND(K, Name, (TAV::Property<&K::m_##Name, &K::Set_##Name>))
#define ROOT_TIME_UNIT_ROWS(Name) ROOT_ACCESSORS(Time, Name) ROOT_ACCESSORS(Time, Total##Name)
#define ROOT_VARIANT_VALUE_ROWS(T, Name) ROOT_ACCESSORS(Variant, Value##Name)
#define ROOT_VARIANT_SCALAR_ROWS(T, Name) ROOT_ACCESSORS(Variant, Name)
// The Root.APINode rows of its property lists.
#define ROOT_APINODE_PLAIN_ROW(T, Name) ROOT_FIELD(APINode, Name)
#define ROOT_APINODE_COMPUTED_ROW(Name) ROOT_BOUND(APINode, Name, TAV::Getter<&APINode::Get_##Name>)
// The accessor set of one array property, where its class's other arrays
// are not bound with it.
#define ROOT_ARRAY_ACCESSORS(K, Name)                                                                       \
  TAV_ARRAY_BINDING(K, "Root." #K, GetAt, Name) TAV_ARRAY_BINDING(K, "Root." #K, GetBackAt, Name)         \
  TAV_ARRAY_BINDING(K, "Root." #K, Size, Name) TAV_ARRAY_BINDING(K, "Root." #K, Add, Name)                \
  TAV_ARRAY_BINDING(K, "Root." #K, InsertAt, Name) TAV_ARRAY_BINDING(K, "Root." #K, Insert, Name)         \
  TAV_ARRAY_BINDING(K, "Root." #K, SetAt, Name) TAV_ARRAY_BINDING(K, "Root." #K, SetBackAt, Name)         \
  TAV_ARRAY_BINDING(K, "Root." #K, RemoveAt, Name) TAV_ARRAY_BINDING(K, "Root." #K, Remove, Name)         \
  TAV_ARRAY_BINDING(K, "Root." #K, Clear, Name)
// The stream classes declare Error, Seek and Size of Root.Stream again; the
// stream's own virtual accessors serve every class.
#define ROOT_STREAM_ROWS(K)                                                  \
  ROOT_BOUND(K, Error, (TAV::Property<&Stream::Get_Error, &Stream::Set_Error>)) \
  ROOT_BOUND(K, Seek, (TAV::Property<&Stream::Get_Seek, &Stream::Set_Seek>))    \
  ROOT_BOUND(K, Size, (TAV::Property<&Stream::Get_Size, &Stream::Set_Size>))

const TAV::BindingEntry kPropertyEntries[] = {
    ROOT_TIME_UNITS(ROOT_TIME_UNIT_ROWS)
    ROOT_VARIANT_RAW_VALUES(ROOT_VARIANT_VALUE_ROWS)
    ROOT_VARIANT_SCALARS(ROOT_VARIANT_SCALAR_ROWS)
    ROOT_ACCESSORS(Variant, String)
    ROOT_ACCESSORS(Variant, Pointer)
    ROOT_ACCESSORS(Variant, Weak)
    ROOT_STREAM_ROWS(StreamMemory)
    ROOT_STREAM_ROWS(StreamFile)
    ROOT_STREAM_ROWS(StreamVariants)
    // Root.APINode: the plain properties from their list; the type link
    // (one link, three names), the children, the generated members and the
    // computed properties through their getters.
    TAV_APINODE_PLAIN_PROPERTIES(ROOT_APINODE_PLAIN_ROW)
    ROOT_ACCESSORS(APINode, Type)
    ROOT_BOUND(APINode, ReturnType, (TAV::Property<&APINode::Get_Type, &APINode::Set_Type>))
    ROOT_BOUND(APINode, BaseType, (TAV::Property<&APINode::Get_Type, &APINode::Set_Type>))
    ROOT_ACCESSORS(APINode, Children)
    ROOT_ACCESSORS(APINode, GeneratedFunctions)
    ROOT_APINODE_COMPUTED_PROPERTIES(ROOT_APINODE_COMPUTED_ROW)
    ROOT_ACCESSORS(Variant, Type)
    ROOT_ACCESSORS(Variant, Flags)
    ROOT_ACCESSORS(Variant, Dictionary)
    ROOT_BOUND(Variant, Variant, (TAV::OwnedProperty<&Variant::Get_Variant, &Variant::Set_Variant>))
    ROOT_ACCESSORS(Variant, Array)
    ROOT_ACCESSORS(Variant, ConstructionError)
    // Root.Stream
    ROOT_ACCESSORS(Stream, Error)
    ROOT_BOUND(Stream, LastResource, TAV::Field<&Stream::LastResource>)
    ROOT_BOUND(Stream, Domain, TAV::Field<&Stream::Domain>)
    ROOT_ACCESSORS(Stream, Size)
    ROOT_ACCESSORS(Stream, Seek)
    // Root.StreamMemory
    ROOT_ACCESSORS(StreamMemory, Data)
    ROOT_BOUND(StreamMemory, StrongPointers, (TAV::DescribedAs<&StreamMemory::Get_StrongPointers, &StreamMemory::Set_StrongPointers, TAV::Array<TAV::WeakPtr<TAV::Abstract>>>))
    ROOT_ACCESSORS(StreamMemory, Flags)
    // Root.StreamFile
    ROOT_ACCESSORS(StreamFile, Buffer)
    // Root.StreamVariants
    ROOT_FIELD(StreamVariants, Variants)
    ROOT_FIELD(StreamVariants, RawSeek)
    // Root.ScriptConnection
    ROOT_FIELD(ScriptConnection, Parent)
    ROOT_FIELD(ScriptConnection, Node)
    ROOT_FIELD(ScriptConnection, Stem)
    ROOT_FIELD(ScriptConnection, PlugArea)
    ROOT_FIELD(ScriptConnection, InsertArea)
    ROOT_FIELD(ScriptConnection, InsertGlow)
    ROOT_FIELD(ScriptConnection, InsertSelected)
    // Root.ScriptNodeEntry
    ROOT_FIELD(ScriptNodeEntry, Node)
    ROOT_ACCESSORS(ScriptNodeEntry, NodeObject)
    ROOT_ACCESSORS(ScriptNodeEntry, OverrideType)
    ROOT_FIELD(ScriptNodeEntry, OverrideFlags)
    ROOT_FIELD(ScriptNodeEntry, Arguments)
    ROOT_FIELD(ScriptNodeEntry, Parent)
    // Root.ScriptNodeProxy
    ROOT_FIELD(ScriptNodeProxy, ScriptNode)
    // Root.ScriptNode
    ROOT_FIELD(ScriptNode, Parent)
    ROOT_FIELD_SET(ScriptNode, Nodes)
    ROOT_ACCESSORS(ScriptNode, Script)
    ROOT_FIELD(ScriptNode, Position)
    ROOT_FIELD_SET(ScriptNode, Entries)
    ROOT_FIELD_SET(ScriptNode, Connections)
    ROOT_FIELD(ScriptNode, Condensed)
    ROOT_FIELD(ScriptNode, Wait)
    ROOT_FIELD(ScriptNode, Comment)
    ROOT_FIELD(ScriptNode, CloneDestination)
    ROOT_FIELD(ScriptNode, Area)
    ROOT_FIELD(ScriptNode, ContentArea)
    ROOT_FIELD(ScriptNode, PlugInArea)
    ROOT_FIELD(ScriptNode, StemIn)
    ROOT_FIELD(ScriptNode, Glow)
    ROOT_FIELD(ScriptNode, Selected)
    ROOT_FIELD(ScriptNode, Marked)
    ROOT_FIELD(ScriptNode, Visits)
    ROOT_FIELD(ScriptNode, Goto)
    ROOT_BOUND(ScriptNode, Expanded, TAV::Getter<&ScriptNode::Func_Expanded>)
    ROOT_BOUND(ScriptNode, ObjectVariantType, TAV::Getter<&ScriptNode::Get_ObjectVariantType>)
    ROOT_BOUND(ScriptNode, ObjectVariantFlags, TAV::Getter<&ScriptNode::Get_ObjectVariantFlags>)
    // Root.Script
    ROOT_FIELD(Script, Event)
    ROOT_FIELD(Script, Language)
    ROOT_FIELD(Script, Code)
    ROOT_FIELD(Script, API)
    ROOT_FIELD(Script, RootNode)
    ROOT_FIELD(Script, LinkedScript)
    ROOT_FIELD(Script, Project)
    ROOT_FIELD(Script, CachedTestInstanceCounter)
    ROOT_BOUND(Script, Valid, TAV::Getter<&Script::Func_Valid>)
    // Root.ScriptEvaluation
    ROOT_BOUND(ScriptEvaluation, Return, TAV::Getter<&ScriptEvaluation::Get_Return>)
    // Root.Callback
    // An expired function is looked up again by its URI when it is read.
    ROOT_BOUND(Callback, Function, (TAV::DescribedAs<&Callback::Get_Function, &Callback::Set_Function, TAV::WeakPtr<APINode>>))
    ROOT_FIELD(Callback, Parameters)
    ROOT_FIELD(Callback, This)
    ROOT_FIELD(Callback, ThisStrong)
    ROOT_FIELD(Callback, TickCallTime)
    ROOT_FIELD(Callback, TickCallInterval)
    ROOT_FIELD(Callback, DebugHadThis)
    ROOT_FIELD(Callback, DebugFunctionPath)
    // Root.LogEntry
    ROOT_BOUND(LogEntry, Process, TAV::Field<&LogEntry::Process>)
    ROOT_BOUND(LogEntry, Level, TAV::Field<&LogEntry::Level>)
    ROOT_BOUND(LogEntry, Message, TAV::Field<&LogEntry::Message>)
    ROOT_BOUND(LogEntry, Timestamp, TAV::Field<&LogEntry::Timestamp>)
    // Root.Log
    ROOT_STATIC(Log, LogCallbacks)
    ROOT_STATIC(Log, Entries)
    ROOT_ACCESSORS(Log, Tag)
    ROOT_BOUND(Log, Timestamp, TAV::Field<&Log::Timestamp>)
    ROOT_BOUND(Log, LogFilename, TAV::Field<&Log::LogFilename>)
    // Root.WaitCallback
    ROOT_FIELD(WaitCallback, Action)
    ROOT_FIELD(WaitCallback, Condition)
    ROOT_FIELD(WaitCallback, Delay)
    ROOT_FIELD(WaitCallback, Info)
    ROOT_FIELD(WaitCallback, ResetFile)
    ROOT_FIELD(WaitCallback, ResetLine)
    ROOT_FIELD(WaitCallback, ResetReference)

    // Accessor sets of the array properties.
    TAV_ARRAY_BINDING_ENTRIES(APINode, "Root.APINode", ROOT_APINODE_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(VariantArrays, "Root.Variant", ROOT_VARIANT_ARRAY_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(StreamVariants, "Root.StreamVariants", ROOT_STREAM_VARIANTS_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(ScriptNodeEntry, "Root.ScriptNodeEntry", ROOT_SCRIPT_NODE_ENTRY_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(ScriptNode, "Root.ScriptNode", ROOT_SCRIPT_NODE_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(Log, "Root.Log", ROOT_LOG_MEMBERS)
};
// clang-format on

}  // namespace

std::span<const TAV::BindingEntry> PropertyBindingEntries() { return kPropertyEntries; }

}  // namespace Root
