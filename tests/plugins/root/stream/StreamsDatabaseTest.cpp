// The stream classes and the abstract database classes as scripts reach
// them: values written and read back through a memory stream, compression,
// URIs, resources and nested streams, the operations a stream class refuses,
// the per-class wrappers' errors, and a database implemented by a test class.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <vector>

#include "kit/RootLuaFixture.h"
#include "kit/LogCapture.h"
#include "plugins/root/database/Database.h"
#include "model/stream/StreamMemory.h"

namespace tavtest {
namespace {

// Runs script chunks against the stream classes and compares their outcome as text, so one
// expected string can cover several results joined in Lua.
class Streams : public RootCalls {
 protected:
  // The text of the chunk's result (tostring), or its error.
  String Run(const String& code) {
    // A failed chunk leaves its message on the Lua stack. It is copied and popped, so the next
    // chunk starts without it, and the "error: " prefix makes a failure differ from the expected
    // results.
    if (luaL_dostring(mLua, code.c_str()) != LUA_OK) {
      String message = lua_tostring(mLua, -1);
      lua_pop(mLua, 1);
      return "error: " + message;
    }
    // luaL_tolstring pushes the converted text on top of the result, so the stack is cleared of
    // both once the text is copied. The copy is made from a C string and ends at the first zero
    // byte, so values holding one must be compared inside Lua.
    String text = luaL_tolstring(mLua, -1, nullptr);
    lua_settop(mLua, 0);
    return text;
  }
};

// Each write, the position set back to 0, and the matching read.
TEST_F(Streams, WhatAMemoryStreamGivesBackAfterEachWrite) {
  // Integers keep their low bits: 256 written as a byte leaves 0, and (1 << 32) + 5 written as an
  // int leaves 5. Bytes read back unsigned, so -1 gives 255, while shorts read back signed, so
  // 65535 gives -1. Booleans read back as 0 or 1 whatever nonzero number went in.
  const struct {
    const char* write;
    const char* read;
    const char* expected;
  } cases[] = {
      {"WriteByte(256)", "ReadByte()", "0"},
      {"WriteByte(-1)", "ReadByte()", "255"},
      {"WriteShort(-2)", "ReadShort()", "-2"},
      {"WriteShort(65535)", "ReadShort()", "-1"},
      {"WriteInt((1 << 32) + 5)", "ReadInt()", "5"},
      {"WriteLong(1 << 40)", "ReadLong()", "1099511627776"},
      {"WriteBool(2)", "ReadBool()", "1"},
      {"WriteBool(0)", "ReadBool()", "0"},
      {"WriteDouble(0.1)", "ReadDouble() == 0.1", "true"},
      // Single precision: not 0.1, but 0.1 rounded to a float.
      {"WriteFloat(0.1)", "ReadFloat() == 0.1", "false"},
      {"WriteFloat(0.1)", "ReadFloat() == string.unpack('f', string.pack('f', 0.1))", "true"},
      {"WriteString('x\\0y')", "ReadString() == 'x\\0y'", "true"},
      {"WriteArrayInt({})", "#s:ReadArrayInt()", "0"},
      {"WriteArrayByte({1, 256, -1})", "table.concat(s:ReadArrayByte(), ',')", "1,0,255"},
      {"WriteArrayString({'a', 'b'})", "table.concat(s:ReadArrayString(), ',')", "a,b"},
      {"WriteArrayBool({1, 0, 7})", "table.concat(s:ReadArrayBool(), ',')", "1,0,1"},
  };
  for (const auto& c : cases) {
    // Expressions that start with "#" or "table" already name s themselves; the others are plain
    // calls and get "s:" in front. rfind with position 0 matches only at the start of the text.
    const String read = String(c.read).rfind("#", 0) == 0 || String(c.read).rfind("table", 0) == 0
                            ? String(c.read)
                            : "s:" + String(c.read);
    // Writing, rewinding and reading share one chunk because s is local to it.
    const String code = "local s = Root.StreamMemory._New() s:" + String(c.write) + " s.Seek = 0 return " + read;
    EXPECT_EQ(Run(code), c.expected) << c.write;
  }
}

TEST_F(Streams, CompressedBytesDecompressToTheBytesFirstWritten) {
  // The 500 ints repeat the values 0 to 6, so the packed form must come out smaller. Compress and
  // Decompress work from the current position, which is why both s and packed are set back to 0
  // before they are used as sources. Each returns 1 on success.
  EXPECT_EQ(Run("local s = Root.StreamMemory._New() for i = 1, 500 do s:WriteInt(i % 7) end s.Seek = 0 "
                "local packed = Root.StreamMemory._New() local ok = s:Compress(packed) "
                "local out = Root.StreamMemory._New() packed.Seek = 0 "
                "return ok .. ' ' .. packed:Decompress(out) .. ' ' .. tostring(out.Data == s.Data) .. ' ' .. "
                "tostring(packed.Size < s.Size)"),
            "1 1 true true");
  // With the level and the amount given.
  EXPECT_EQ(Run("local s = Root.StreamMemory._New2('abcdefgh') local d = Root.StreamMemory._New() "
                "local ok = s:Compress(d, 4, 9) d.Seek = 0 local out = Root.StreamMemory._New() "
                "return ok .. d:Decompress(out) .. out.Data .. s.Seek"),
            "11abcd4");
}

TEST_F(Streams, CompressionOfNothingIsRefused) {
  LogCapture log;
  // After the write the position is at the end, so no bytes remain from there on. Without a given
  // amount that makes the amount zero, which is refused with a result of 0.
  EXPECT_EQ(Run("local s = Root.StreamMemory._New() s:WriteInt(1) return s:Compress(Root.StreamMemory._New())"), "0");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid compression size amount."));
  EXPECT_EQ(Run("local s = Root.StreamMemory._New() s:WriteInt(1) return s:Decompress(Root.StreamMemory._New())"), "0");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid decompression size amount."));
}

TEST_F(Streams, AnUnresolvedTypeReadsNoURIButConsumesTheText) {
  // The node found for an unknown name is pushed from C++ as a typed pointer, so the script holds
  // a type argument that is not nil and passes the argument check. The nil case further down fails
  // earlier, at that check.
  TAV::LuaPushStrongPtr(mLua, Root::APINode::Func_FindURI("No.Such.Class", {}, {}), Root::APINode::sType.lock());
  SetGlobal("unresolved");
  LogCapture log;
  // The text has to be consumed although the type is refused. Otherwise ReadInt would pick up
  // bytes of the text instead of the 7 written after it.
  EXPECT_EQ(Run("local s = Root.StreamMemory._New() s:WriteString('Root.Time') s:WriteInt(7) s.Seek = 0 "
                "return tostring(Root.Structure.PointerValid(s:ReadURI(unresolved))) .. ' ' .. s:ReadInt()"),
            "0 7");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid type to read URI."));
  // nil is no type: the pull raises and nothing is read.
  EXPECT_EQ(Run("local s = Root.StreamMemory._New() s:WriteString('x') s.Seek = 0 "
                "local ok = pcall(s.ReadURI, s, nil) return tostring(ok) .. ' ' .. s.Seek"),
            "false 0");
}

TEST_F(Streams, AResourceReadWithoutDomainIsEmptyAndForgetsTheLastResource) {
  LogCapture log;
  // The stream holds a resource number but has no Domain to look it up in, so both the returned
  // pointer and LastResource end up empty. PointerValid gives 0 or 1 rather than a Lua boolean.
  EXPECT_EQ(Run("local s = Root.StreamMemory._New() s:WriteInt(3) s.Seek = 0 local r = s:ReadResource() "
                "return Root.Structure.PointerValid(r) .. ' ' .. Root.Structure.PointerValid(s.LastResource)"),
            "0 0");
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Could not locate resource without stream domain."));
}

// Each empty form takes four bytes: -1 as an int, and each empty text as a length of 0 with
// nothing after it. Three of them make the size of 12.
TEST_F(Streams, EmptyArgumentsWriteTheirEmptyForms) {
  // No resource is -1, no object by URI the empty text, no object the empty
  // type name; the script-side null is no stream at all.
  EXPECT_EQ(Run("local s = Root.StreamMemory._New() s:WriteResource(Root.null) s:WriteURI(Root.null) "
                "s:WriteObject(Root.null) s.Seek = 0 return s:ReadInt() .. '|' .. s:ReadString() .. '|' .. "
                "s:ReadString() .. '|' .. s.Size"),
            "-1|||12");
  // The null argument is refused before the stream is touched, so the size is still 0.
  EXPECT_EQ(Run("local s = Root.StreamMemory._New() local ok, e = pcall(s.WriteStream, s, Root.null) "
                "return tostring(ok) .. ' ' .. e .. ' ' .. s.Size"),
            "false Structure of type 'Root.Stream' is null. 0");
}

TEST_F(Streams, NestedStreamsTravelAsText) {
  // The three bytes of the inner stream follow a four-byte length, which makes 7. Reading returns
  // a new stream holding the same bytes.
  EXPECT_EQ(Run("local inner = Root.StreamMemory._New2('abc') local s = Root.StreamMemory._New() "
                "s:WriteStream(inner) s.Seek = 0 local back = s:ReadStream() return back.Data .. s.Size"),
            "abc7");
}

TEST_F(Streams, ArrayReadsAfterARefusedCountAreEmpty) {
  LogCapture log;
  // As unsigned 32 bits, -5 is 2^32 - 5 = 4294967291, far too many elements. The position is set
  // back only once, so the resource read carries on from where the string read stopped, behind the
  // refused count, and must be empty as well.
  EXPECT_EQ(Run("local s = Root.StreamMemory._New() s:WriteInt(-5) s.Seek = 0 local a = #s:ReadArrayObject() "
                "s.Seek = 0 return a .. ' ' .. #s:ReadArrayString() .. ' ' .. #s:ReadArrayResource()"),
            "0 0 0");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid number of elements in stream: 4294967291"));
}

TEST_F(Streams, AVariantStreamHoldsOneValuePerWrite) {
  // Seek and Size count values here, not bytes. Writing 9 at position 1 replaces 'two' and drops
  // the 3, so two values remain and reading both leaves the position at 2.
  EXPECT_EQ(Run("local s = Root.StreamVariants._New() s:WriteInt(1) s:WriteString('two') s:WriteDouble(3) "
                "s.Seek = 1 s:WriteInt(9) local size = s.Size s.Seek = 0 "
                "return size .. ' ' .. s:ReadInt() .. ' ' .. s:ReadInt() .. ' ' .. s.RawSeek"),
            "2 1 9 2");
  // A variant read gives a variant the script owns.
  EXPECT_EQ(Run("local s = Root.StreamVariants._New() s:WriteVariant(5) s.Seek = 0 "
                "local v = s:ReadVariant() return v.Int"),
            "5");
}

TEST_F(Streams, WhatAClassRefusesIsLoggedAndWritesNothing) {
  const struct {
    const char* code;
    const char* message;
  } cases[] = {
      {"local s = Root.StreamMemory._New() s:WriteVariant(1) return s.Size",
       "StreamMemory does not support Variant access."},
      {"local s = Root.StreamMemory._New2('abcd') return type(s:ReadVariant()) .. s.Seek",
       "StreamMemory does not support Variant access."},
      {"local s = Root.StreamVariants._New() s:WriteRawStream(Root.StreamMemory._New2('ab')) return s.Size",
       "StreamVariants does not support raw data access."},
      {"local s = Root.StreamVariants._New() s:WriteInt(1) s.Seek = 0 "
       "return s:Compress(Root.StreamMemory._New()) .. s.Seek",
       "StreamVariants does not support raw data access."},
  };
  // Results in the order of the cases above. A refused ReadVariant still returns a variant object,
  // hence "userdata", and leaves the position at 0. The last case joins Compress's 0 with a
  // position that has not moved.
  const char* expected[] = {"0", "userdata0", "0", "00"};
  for (size_t i = 0; i < std::size(cases); ++i) {
    // A new capture for each case, since several cases expect the same message and an earlier one
    // must not satisfy a later check.
    LogCapture log;
    EXPECT_EQ(Run(cases[i].code), expected[i]) << cases[i].code;
    EXPECT_TRUE(log.Has(TAV::Level::Error, cases[i].message)) << cases[i].code;
  }
}

// Each class's copy of the member set names its own class in its errors.
TEST_F(Streams, CountErrorsNameTheClassOfTheNode) {
  // The object itself is not counted as an argument, so calling Root.Stream.Compress with only a
  // stream reports 0 provided. Called through the Root.Stream table, the error names Root::Stream
  // although the object is a StreamMemory. Members with optional arguments report a range such as
  // "1 to 3". The last case has the right count and fails on the argument's type instead.
  const struct {
    const char* code;
    const char* message;
  } cases[] = {
      {"Root.StreamFile._New():WriteInt()",
       "Function 'Root::StreamFile::WriteInt' expected 1 argument(s), but 0 was provided."},
      {"Root.StreamMemory._New():WriteString('a', 'b')",
       "Function 'Root::StreamMemory::WriteString' expected 1 argument(s), but 2 was provided."},
      {"Root.StreamVariants._New():WriteArrayInt()",
       "Function 'Root::StreamVariants::WriteArrayInt' expected 1 argument(s), but 0 was provided."},
      {"Root.Stream.Compress(Root.StreamMemory._New())",
       "Function 'Root::Stream::Compress' expected 1 to 3 arguments, but 0 was provided."},
      {"Root.Stream.Decompress(Root.StreamMemory._New(), Root.StreamMemory._New(), 1, 2)",
       "Function 'Root::Stream::Decompress' expected 1 to 2 arguments, but 3 was provided."},
      {"Root.StreamFile._New():Open('x')",
       "Function 'Root::StreamFile::Open' expected 2 argument(s), but 1 was provided."},
      {"Root.StreamMemory._New():WriteArrayInt(5)", "Array expected but non-array was provided."},
  };
  for (const auto& c : cases) {
    // The expected text is searched for within the message, so whatever Lua puts around it does
    // not matter.
    const String message = Error(c.code);
    EXPECT_NE(message.find(c.message), String::npos) << c.code << ": " << message;
  }
  // Reads take no count and ignore extra arguments.
  EXPECT_EQ(Run("local s = Root.StreamMemory._New() s:WriteInt(4) s.Seek = 0 return s:ReadInt(1, 2)"), "4");
}

TEST_F(Streams, ThePointerTableIsReadAsLinksToItsObjects) {
  // The table holds each object once: a is written twice, yet the three writes leave two entries.
  EXPECT_EQ(Run("local s = Root.StreamMemory._New() local a, b = Root.APINode._New(), Root.APINode._New() "
                "s:WritePointer(a) s:WritePointer(b) s:WritePointer(a) "
                "return s:_Size_StrongPointers() .. ' ' .. Root.Structure.PointerValid(s:_GetAt_StrongPointers(1))"),
            "2 1");
  EXPECT_EQ(Run("local s = Root.StreamMemory._New() s:_Add_StrongPointers(Root.APINode._New()) "
                "s:_Clear_StrongPointers() return s:_Size_StrongPointers()"),
            "0");
}

// ---- the database interface ----

struct Calls {
  // One text for each recorded call, in the order the calls arrive.
  std::vector<String> calls;
};
// Shared by FakeDatabase and FakeResult, so a single list shows the order of calls across both. It
// outlives each test, which is why the fixture's SetUp empties it.
Calls gCalls;

// Reports three rows but gives the same single row at each fetch, which is enough to see that a
// call arrived and what came back.
class FakeResult : public TAV::ApiObject<FakeResult, Root::DatabaseResult> {
 public:
  Root::MapStringVariant Func_FetchRow() override {
    gCalls.calls.push_back("FetchRow");
    Root::MapStringVariant row;
    row.Func_Set("id", Root::Variant(7));
    return row;
  }
  // Getters such as this one are not recorded, so reading a property in a script does not show up
  // in gCalls.
  int32_t Get_NumRows() override { return 3; }
};

// Answers with fixed values that differ from one another, so in a joined result it is visible
// which member replied.
class FakeDatabase : public TAV::ApiObject<FakeDatabase, Root::Database> {
 public:
  bool Func_Connect(const String& host, const String& user, const String& password, const String& name) override {
    gCalls.calls.push_back("Connect " + host + " " + user + " " + password + " " + name);
    // The script's Connected property reads this base class field, so it gives 1 only after
    // Connect has run.
    m_Connected = true;
    return true;
  }
  String Get_Error() override { return "no error"; }
  String Func_EscapeString(const String& text) override {
    gCalls.calls.push_back("Escape " + text);
    return "'" + text + "'";
  }
  TAV::StrongPtr<Root::DatabaseResult> Func_Query(const String& sql, const String& hidden) override {
    // The brackets make an omitted second argument visible: a query with one argument is recorded
    // with "[]".
    gCalls.calls.push_back("Query " + sql + " [" + hidden + "]");
    TAV::StrongPtr<FakeResult> result = FakeResult::Func__New();
    // Links the result back to the database that made it. The link must not keep the database
    // alive, since a result whose connection is gone is expected to give an empty pointer.
    result->m_Database = TAV::StaticCast<Root::Database>(GetThisStrong());
    return result;
  }
  void Func_Close() override { gCalls.calls.push_back("Close"); }
  int32_t Get_AffectedRows() override { return 2; }
};

class Databases : public Streams {
 protected:
  // The base SetUp comes first because it provides the API and the Lua state used here. The class
  // nodes are then built, bound to their C++ types by URI and registered with the scripter, and
  // only after that is an object of the new type pushed to Lua.
  void SetUp() override {
    Streams::SetUp();
    gCalls.calls.clear();
    // The implementing classes, as a database plug-in registers them.
    NodePtr space = Root::APINode::Func__New();
    space->m_NodeType = Kind::E_namespace;
    space->m_Name = "Fake";
    mAPI->GetRootNode()->Func__Add_Children(space);
    for (const auto& [name, base] : {std::pair{"Database", "Root.Database"}, {"Result", "Root.DatabaseResult"}}) {
      NodePtr node = Root::APINode::Func__New();
      node->m_NodeType = Kind::E_class;
      node->m_Name = name;
      space->Func__Add_Children(node);
      // A class node's type is its base class, so db also has the members described on
      // Root.Database.
      node->Set_Type(Root::APINode::Func_FindURI(base, {}, {}));
    }
    mAPI->RegisterType<FakeDatabase>("Fake.Database");
    mAPI->RegisterType<FakeResult>("Fake.Result");
    mScripter->RegisterType(space);
    mDatabase = FakeDatabase::Func__New();
    // The global db holds a strong reference of its own besides mDatabase, so the object lives
    // until both are gone.
    TAV::LuaPushStrongPtr(mLua, mDatabase, Node("Fake.Database"));
    SetGlobal("db");
  }
  TAV::StrongPtr<FakeDatabase> mDatabase;
};

TEST_F(Databases, EveryMemberCallsTheImplementingClass) {
  // Lua evaluates the operands from left to right, so Connect has run before Connected is read.
  // The pieces are 1, 1, "no error", 2 and 'x' in its quotes, joined without separators.
  EXPECT_EQ(Run("return db:Connect('h', 'u', 'p', 'd') .. db.Connected .. db.Error .. db.AffectedRows .. "
                "db:EscapeString('x')"),
            "11no error2'x'");
  // Eval leaves the query's result on the stack and SetGlobal names it, so that later chunks can
  // still reach it.
  Eval("db:Query('SELECT 1')");
  SetGlobal("result");
  EXPECT_EQ(Run("db:Close(3) "
                "return result.NumRows .. ' ' .. Root.Structure.PointerValid(result.Database)"),
            "3 1");
  // The row is a map the script owns.
  Eval("result:FetchRow(1, 2)");
  // The map is reached through the value on top of the Lua stack, so it has to be read before the
  // stack is cleared below.
  auto* row = static_cast<Root::MapStringVariant*>(TopPointer());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->Func_Get("id").Get_Int(), 7);
  lua_settop(mLua, 0);
  // The second argument travels apart from the query text, and both arrive at the implementing
  // class unchanged.
  EXPECT_EQ(Run("db:Query(\"UPDATE t SET p = '********'\", 'secret') return 1"), "1");
  // The calls stand in the order they were made over several chunks. The extra arguments given to
  // Close and FetchRow were ignored and leave no trace.
  EXPECT_EQ(gCalls.calls, (std::vector<String>{"Connect h u p d", "Escape x", "Query SELECT 1 []", "Close", "FetchRow",
                                               "Query UPDATE t SET p = '********' [secret]"}));
}

TEST_F(Databases, CountsAreChecked) {
  // The object is a Fake.Database, yet the error names Root::Database, the class whose wrapper
  // checks the count.
  EXPECT_NE(
      Error("db:Connect('h')").find("Function 'Root::Database::Connect' expected 4 argument(s), but 1 was provided."),
      String::npos);
  EXPECT_NE(Error("db:Query()").find("Function 'Root::Database::Query' expected 1 to 2 arguments, but 0 was provided."),
            String::npos);
  EXPECT_NE(Error("db:EscapeString()").find("Function 'Root::Database::EscapeString' expected 1 argument(s)"),
            String::npos);
  // A wrong count is refused before the implementing class is called.
  EXPECT_TRUE(gCalls.calls.empty());
}

TEST_F(Databases, AResultWhoseConnectionIsGoneGivesAnEmptyPointer) {
  Eval("db:Query('SELECT 1')");
  SetGlobal("result");
  // Both strong references have to go: the Lua global and the fixture's pointer. Setting the
  // global to nil only makes its value collectable, so a full collection must run before the link
  // can be expected to be empty.
  lua_pushnil(mLua);
  SetGlobal("db");
  mDatabase.reset();
  lua_gc(mLua, LUA_GCCOLLECT, 0);
  EXPECT_EQ(Run("return Root.Structure.PointerValid(result.Database)"), "0");
}

}  // namespace
}  // namespace tavtest
