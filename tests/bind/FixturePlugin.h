#pragma once
// The test plug-in "Fixture", described by Fixture.xml and bound only
// through the binding families: a structure, an object class with a derived
// class, arrays of structures and of weak pointers, a method with two
// defaulted arguments, a static function, a process-wide property and a
// callback method. Its Preregister and Register are a plug-in's two
// registration steps; its binding entries are what the arity cross-check
// reads.
#include <span>

#include "base/Abstract.h"
#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Types.h"
#include "bind/RegistrationRows.h"
#include "model/MemberTable.h"
#include "model/api/APINode.h"
#include "model/callback/Callback.h"
#include "model/image/Image.h"
#include "model/log/Log.h"
#include "model/project/Plugin.h"
#include "model/project/Project.h"
#include "model/resource/Instance.h"
#include "model/resource/ObjectResource.h"
#include "model/resource/Resource.h"
#include "model/script/ScriptNode.h"
#include "plugins/root/config/Config.h"
#include "plugins/root/selftest/TestClasses.h"
#include "plugins/root/stylesheet/StylesheetFormat.h"
#include "plugins/root/system/Cursor.h"

namespace Fixture {

struct Spot {
  static inline TAV::WeakPtr<Root::APINode> sType;
  float X = 0;
  float Y = 0;
  float Length() const;
  bool operator==(const Spot& other) const = default;
  void Serialize(TAV::Serial*) {}
};

class Thing;

// clang-format off
#define FIXTURE_THING_MEMBERS(X, C)                               \
  X(C, ARRAY, Path, Spot, member, TAV::kUnlinked)                 \
  X(C, ARRAY, Friends, TAV::WeakPtr<Thing>, member, TAV::kUnlinked)
// clang-format on

class Thing : public TAV::ApiObject<Thing> {
 public:
  TAV_DECLARE_MEMBERS(FIXTURE_THING_MEMBERS)

  int Add(int amount) { return m_Count += amount; }
  // Records what it was given: steps + by, negated without wrap.
  int Step(int steps, int by, bool wrap) { return wrap ? steps + by : -(steps + by); }
  String Echo(const String& text) { return text; }
  int Meet(const TAV::StrongPtr<Thing>& other) { return other ? other->m_Count : -1; }
  Spot Moved(Spot by) const { return {m_Where.X + by.X, m_Where.Y + by.Y}; }
  void Shift(Spot& spot) { spot.X += 1; }
  static int Sum(int a, int b) { return a + b; }
  void Ping() { ++mPings; }

  int m_Count = 0;
  String m_Label;
  Spot m_Where;
  TAV::Array<Spot> m_Path;
  TAV::Array<TAV::WeakPtr<Thing>> m_Friends;
  TAV::StrongPtr<Thing> m_Partner;
  static inline int s_Total = 0;
  int mPings = 0;
};

class Gadget : public TAV::ApiObject<Gadget, Thing> {};

// An instance of an object resource's tree; its methods are scripted.
class Piece : public TAV::ApiObject<Piece, Root::Instance> {
 public:
  TAV::StrongPtr<Root::ObjectResource> Get_OwnerResource() const override { return mResource; }
  TAV::StrongPtr<Root::ObjectResource> mResource;
};

// One array of each element type that the Root classes keep in arrays,
// reached through the array entries of its member table. The last column is
// the name the element type shows in the array's messages. The arrays of
// pointers and those of values are bound from two sources (their accessors
// are most of the plug-in's build).
// clang-format off
#define FIXTURE_SHELF_POINTER_MEMBERS(X, C)                                                                                             \
  X(C, ARRAY, Nodes, TAV::StrongPtr<Root::APINode>, member, TAV::kUnlinked, "Root::APINode")                                            \
  X(C, ARRAY, Images, TAV::StrongPtr<Root::Image>, member, TAV::kUnlinked, "Root::Image")                                               \
  X(C, ARRAY, Plugins, TAV::StrongPtr<Root::Plugin>, member, TAV::kUnlinked, "Root::Plugin")                                            \
  X(C, ARRAY, Resources, TAV::StrongPtr<Root::Resource>, member, TAV::kUnlinked, "Root::Resource")                                      \
  X(C, ARRAY, Formats, TAV::StrongPtr<Root::ResourceFormat>, member, TAV::kUnlinked, "Root::ResourceFormat")                            \
  X(C, ARRAY, ScriptNodes, TAV::StrongPtr<Root::ScriptNode>, member, TAV::kUnlinked, "Root::ScriptNode")                                \
  X(C, ARRAY, Objects, TAV::StrongPtr<Root::TestSerialObject>, member, TAV::kUnlinked, "Root::TestSerialObject")                        \
  X(C, ARRAY, Themes, TAV::StrongPtr<Root::ThemeInfo>, member, TAV::kUnlinked, "Root::ThemeInfo")                                       \
  X(C, ARRAY, WeakNodes, TAV::WeakPtr<Root::APINode>, member, TAV::kUnlinked, "Root::APINode")                                          \
  X(C, ARRAY, Instances, TAV::WeakPtr<Root::Instance>, member, TAV::kUnlinked, "Root::Instance")                                        \
  X(C, ARRAY, Fonts, TAV::StrongPtr<Root::Font>, member, TAV::kUnlinked, "Root::Font")
#define FIXTURE_SHELF_VALUE_MEMBERS(X, C)                                                                                               \
  X(C, ARRAY, Callbacks, Root::Callback, member, TAV::kUnlinked, "Root::Callback")                                                      \
  X(C, ARRAY, Cursors, Root::Cursor, member, TAV::kUnlinked, "Root::Cursor")                                                            \
  X(C, ARRAY, Entries, Root::LogEntry, member, TAV::kUnlinked, "Root::LogEntry")                                                        \
  X(C, ARRAY, ProjectPlugins, Root::ProjectPlugin, member, TAV::kUnlinked, "Root::ProjectPlugin")                                       \
  X(C, ARRAY, Folders, Root::ProjectResourceFolder, member, TAV::kUnlinked, "Root::ProjectResourceFolder")                              \
  X(C, ARRAY, History, Root::ProjectResourceURIHistory, member, TAV::kUnlinked, "Root::ProjectResourceURIHistory")                      \
  X(C, ARRAY, Filenames, Root::ResourceFilename, member, TAV::kUnlinked, "Root::ResourceFilename")                                      \
  X(C, ARRAY, MemoryFiles, Root::ResourceMemoryFile, member, TAV::kUnlinked, "Root::ResourceMemoryFile")                                \
  X(C, ARRAY, Connections, Root::ScriptConnection, member, TAV::kUnlinked, "Root::ScriptConnection")                                    \
  X(C, ARRAY, NodeEntries, Root::ScriptNodeEntry, member, TAV::kUnlinked, "Root::ScriptNodeEntry")                                      \
  X(C, ARRAY, Variants, Root::Variant, member, TAV::kUnlinked, "Root::Variant")                                                         \
  X(C, ARRAY, Rules, Root::ResourceStylesheetRule, member, TAV::kUnlinked, "Root::ResourceStylesheetRule")                              \
  X(C, ARRAY, Declarations, Root::ResourceStylesheetRuleDeclaration, member, TAV::kUnlinked, "Root::ResourceStylesheetRuleDeclaration") \
  X(C, ARRAY, SelectorSets, Root::ResourceStylesheetRuleSelectorSet, member, TAV::kUnlinked, "Root::ResourceStylesheetRuleSelectorSet") \
  X(C, ARRAY, Selectors, Root::ResourceStylesheetRuleSelector, member, TAV::kUnlinked, "Root::ResourceStylesheetRuleSelector")
#define FIXTURE_SHELF_MEMBERS(X, C) FIXTURE_SHELF_POINTER_MEMBERS(X, C) FIXTURE_SHELF_VALUE_MEMBERS(X, C)
// clang-format on
#define FIXTURE_SHELF_FIELD(C, kind, Name, E, ...) TAV::Array<E> m_##Name;

class Shelf : public TAV::ApiObject<Shelf> {
 public:
  TAV_DECLARE_MEMBERS(FIXTURE_SHELF_MEMBERS)
  FIXTURE_SHELF_MEMBERS(FIXTURE_SHELF_FIELD, )
};

void Preregister();
void Register();
// Every binding entry of the plug-in; the shelf's come from their own
// sources (FixtureShelf.cpp, FixtureShelfValues.cpp).
std::span<const TAV::BindingEntry> BindingEntries();
std::span<const TAV::BindingEntry> ShelfPointerEntries();
std::span<const TAV::BindingEntry> ShelfValueEntries();

}  // namespace Fixture
