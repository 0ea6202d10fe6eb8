// The FIELD rows of a member table through every consumer: the declaration
// with its initialiser, the stored form (XML and binary, in row order), the
// equality, the clone and the binding entries; and the value types' layout.
#include <gtest/gtest.h>

#include <type_traits>

#include "base/Abstract.h"
#include "base/SerialMembers.h"
#include "base/TypeTraits.h"
#include "base/serial/SerialBinary.h"
#include "base/serial/SerialXML.h"
#include "bind/LuaFamilies.h"
#include "bind/LuaWrappers.h"
#include "kit/SmallAPI.h"
#include "model/MemberTable.h"
#include "model/value/Color.h"
#include "model/value/Vector.h"

namespace {

using tavtest::Kind;

// One row of each serial kind; Armed goes through its accessors.
// clang-format off
#define TEST_GAUGE_MEMBERS(X, C)                                  \
  X(C, FIELD, Level, int32_t, 3, kept, field)                     \
  X(C, FIELD, Label, String, "none", kept, field)                 \
  X(C, FIELD, Armed, bool, false, keptvia, accessors)             \
  X(C, FIELD, Where, Root::Vector2, (1.f, 2.f), kept, readonly)   \
  X(C, FIELD, Points, TAV::Array<Root::Vector2>, , kept, field)   \
  X(C, FIELD, Reads, int32_t, 0, state, field)                    \
  X(C, FIELD, Owner, TAV::WeakPtr<TAV::Abstract>, , link, none)   \
  X(C, BIND, Bump, TAV::Function<&Gauge::Bump>)
// clang-format on

class Gauge : public TAV::ApiObject<Gauge> {
 public:
  TAV_DECLARE_MEMBERS(TEST_GAUGE_MEMBERS)
  TAV_FIELD_EQUALITY(Gauge, TEST_GAUGE_MEMBERS)
  void Serialize(TAV::Serial* serial) override {
    serial->SetThis(*this);
    TAV_SERIALIZE_FIELDS(TEST_GAUGE_MEMBERS)
    TAV::Abstract::Serialize(serial);
  }
  bool Get_Armed() const {
    ++mGets;
    return m_Armed;
  }
  void Set_Armed(bool armed) {
    m_Armed = armed;
    ++mSets;
  }
  int Bump() { return ++m_Level; }

  mutable int mGets = 0;
  int mSets = 0;
};

// A derived class: its own field stored before its base's, and process-wide
// static rows, which are neither stored nor compared.
// clang-format off
#define TEST_METER_MEMBERS(X, C)                              \
  X(C, FIELD, Scale, int32_t, 10, kept, field)                \
  X(C, FIELD, Meters, int32_t, 2, static, accessors)          \
  X(C, FIELD, Unit, String, "m", static, accessors)
// clang-format on

class Meter : public TAV::ApiObject<Meter, Gauge> {
 public:
  TAV_DECLARE_MEMBERS(TEST_METER_MEMBERS)
  TAV_DERIVED_EQUALITY(Meter, Gauge, TEST_METER_MEMBERS)
  void Serialize(TAV::Serial* serial) override;
};
TAV_DEFINE_SERIALIZE_OBJECT(Meter, Gauge, TEST_METER_MEMBERS)
TAV_DEFINE_STATIC_FIELDS(Meter, TEST_METER_MEMBERS)

class MemberTable : public tavtest::SmallAPI {
 protected:
  void SetUp() override {
    SmallAPI::SetUp();
    tavtest::NodePtr test = tavtest::AddNode(mAPI->GetRootNode(), Kind::E_namespace, "Test");
    tavtest::AddNode(test, Kind::E_class, "Gauge", "Root.Abstract");
    tavtest::AddNode(test, Kind::E_class, "Meter", "Test.Gauge");
    mAPI->RegisterType<Gauge>("Test.Gauge");
    mAPI->RegisterType<Meter>("Test.Meter");
  }

  static TAV::StrongPtr<Gauge> Changed() {
    TAV::StrongPtr<Gauge> gauge = Gauge::Func__New();
    gauge->m_Level = 7;
    gauge->m_Label = "";
    gauge->m_Armed = true;
    gauge->m_Points.push_back(Root::Vector2(5.f, 6.f));
    return gauge;
  }
};

TEST_F(MemberTable, DeclaresEachFieldWithItsInitialiser) {
  Gauge gauge;
  EXPECT_EQ(gauge.m_Level, 3);
  EXPECT_EQ(gauge.m_Label, "none");
  EXPECT_FALSE(gauge.m_Armed);
  EXPECT_EQ(gauge.m_Where, Root::Vector2(1.f, 2.f));
  EXPECT_EQ(gauge.m_Points.size(), 0);
  EXPECT_TRUE(gauge.m_Owner.expired());
}

TEST_F(MemberTable, XMLStoresTheKeptRowsInRowOrderAgainstTheirDefaults) {
  TAV::StrongPtr<TAV::Abstract> object = Changed();
  TAV::SerialXMLWrite writer;
  writer.SerializeDynamic("Object", object);
  const String text = writer.GetText();
  // Label differs from its default "none" by being empty; Where is at its
  // default; Reads and Owner are never stored.
  EXPECT_NE(text.find("<Test.Gauge Level=\"7\" Label=\"\" Armed=\"true\">"), String::npos) << text;
  EXPECT_NE(text.find("<Points X=\"5\" Y=\"6\"/>"), String::npos) << text;
  EXPECT_EQ(text.find("Where"), String::npos) << text;
  EXPECT_EQ(text.find("Reads"), String::npos) << text;
  EXPECT_EQ(text.find("Owner"), String::npos) << text;
  EXPECT_EQ(static_cast<Gauge&>(*object).mGets, 1);  // Armed written from its getter

  TAV::SerialXMLRead reader;
  reader.Parse(text);
  TAV::StrongPtr<TAV::Abstract> read;
  reader.SerializeDynamic("Object", read);
  ASSERT_TRUE(read);
  const Gauge& copy = static_cast<Gauge&>(*read);
  EXPECT_EQ(copy, static_cast<Gauge&>(*object));
  EXPECT_EQ(copy.mSets, 1);  // and read through its setter
}

TEST_F(MemberTable, BinaryRoundTripIsEqual) {
  TAV::StrongPtr<Gauge> source = Changed();
  String bytes;
  TAV::SerialBinaryWrite writer(&bytes);
  source->Serialize(&writer);
  TAV::StrongPtr<Gauge> copy = Gauge::Func__New();
  TAV::SerialBinaryRead reader(&bytes);
  copy->Serialize(&reader);
  EXPECT_EQ(*copy, *source);
  EXPECT_EQ(reader.GetSeek(), static_cast<int>(bytes.size()));
}

TEST_F(MemberTable, EqualityTakesStateButNotLinksAndTheCloneTakesAll) {
  TAV::StrongPtr<Gauge> a = Changed();
  TAV::StrongPtr<Gauge> b = Changed();
  EXPECT_EQ(*a, *b);
  b->m_Owner = a;  // a link is not compared
  EXPECT_EQ(*a, *b);
  b->m_Reads = 1;  // running state is
  EXPECT_FALSE(*a == *b);
  TAV::StrongPtr<Gauge> clone = b->Func__Clone();
  ASSERT_TRUE(clone);
  EXPECT_EQ(*clone, *b);
  EXPECT_EQ(clone->m_Owner.lock(), a);
}

TEST_F(MemberTable, BindingEntriesFollowTheFamilyColumn) {
  const TAV::BindingEntry entries[] = {TAV_BINDING_ENTRIES(Gauge, "Test.Gauge", TEST_GAUGE_MEMBERS)};
  ASSERT_EQ(std::size(entries), 7u);  // every row but Owner (none)
  const char* names[] = {"Level", "Label", "Armed", "Where", "Points", "Reads"};
  EXPECT_STREQ(entries[6].member, "Bump");
  for (size_t i = 0; i < std::size(names); ++i) {
    EXPECT_STREQ(entries[i].member, names[i]);
    EXPECT_NE(entries[i].function, nullptr) << names[i];
    // Where is read-only; the others are written.
    EXPECT_EQ(entries[i].setter != nullptr, i != 3) << names[i];
  }
}

TEST_F(MemberTable, ADerivedClassStoresItsFieldsBeforeItsBasesAndNotItsStatics) {
  EXPECT_EQ(Meter::Get_Meters(), 2);
  EXPECT_EQ(Meter::s_Unit, "m");
  TAV::StrongPtr<Meter> meter = Meter::Func__New();
  meter->m_Scale = 20;
  meter->m_Level = 7;
  Meter::Set_Unit("km");
  Meter::Edit_Meters() += 1;
  EXPECT_EQ(Meter::s_Meters, 3);
  TAV::StrongPtr<TAV::Abstract> object = meter;
  TAV::SerialXMLWrite writer;
  writer.SerializeDynamic("Object", object);
  const String text = writer.GetText();
  EXPECT_NE(text.find("<Test.Meter Scale=\"20\" Level=\"7\""), String::npos) << text;
  EXPECT_EQ(text.find("Unit"), String::npos) << text;
  EXPECT_EQ(text.find("Meters"), String::npos) << text;

  TAV::SerialXMLRead reader;
  reader.Parse(text);
  TAV::StrongPtr<TAV::Abstract> read;
  reader.SerializeDynamic("Object", read);
  ASSERT_TRUE(read);
  Meter& copy = static_cast<Meter&>(*read);
  EXPECT_EQ(copy, *meter);
  copy.m_Level = 8;  // the base's fields take part in the equality
  EXPECT_FALSE(copy == *meter);

  const TAV::BindingEntry entries[] = {TAV_BINDING_ENTRIES(Meter, "Test.Meter", TEST_METER_MEMBERS)};
  ASSERT_EQ(std::size(entries), 3u);
  EXPECT_STREQ(entries[2].member, "Unit");
  EXPECT_NE(entries[2].setter, nullptr);
  Meter::Set_Unit("m");
  Meter::Set_Meters(2);
}

// The value types stay their fields alone (their headers check it too).
static_assert(sizeof(Root::Vector3) == 3 * sizeof(float) && std::is_standard_layout_v<Root::Vector3>);
static_assert(sizeof(Root::Color) == 4 && std::is_trivially_copyable_v<Root::Color>);

// The held-value traits are one set, shared by the setters and the script
// wrappers; a script's array argument is an array of its elements.
static_assert(std::is_same_v<TAV::wrapper::IsArray<TAV::Array<int>>, TAV::IsArray<TAV::Array<int>>>);
static_assert(std::is_same_v<TAV::IsArray<TAV::LuaStrictVariantArray>::Element, Root::Variant>);
static_assert(std::is_same_v<TAV::wrapper::ArrayPolicy<TAV::LuaStrictVariantArray>::Type, TAV::LuaStrictVariants>);
static_assert(std::is_same_v<TAV::IsStrongPtr<TAV::StrongPtr<Gauge>>::Element, Gauge>);
static_assert(!TAV::IsWeakPtr<TAV::StrongPtr<Gauge>>::value);

}  // namespace
