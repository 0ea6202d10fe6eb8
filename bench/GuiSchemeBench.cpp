// The stored-member rows of the GUI classes beside hand-written code: a
// binary and an XML round trip (write, then read into fresh objects) of
// 1,000, 10,000 and 100,000 objects of a class of 20 stored members declared
// by member-table rows (model/MemberTable.h), beside the same class whose
// Serialize makes the same serialiser calls by hand. Prints the two ratios
// at 10,000 objects and the time per object at each count (flat when the
// driver stays linear).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "BenchTimes.h"
#include "base/Abstract.h"
#include "base/Enum.h"
#include "base/SerialMembers.h"
#include "base/serial/SerialBinary.h"
#include "base/serial/SerialXML.h"
#include "bind/ObjectFieldRule.h"
#include "model/MemberTable.h"
#include "model/value/Color.h"
#include "model/value/Vector.h"

namespace bench {

TAV_USE_FLAG_OPERATORS;

// Each name list is expanded twice, by the enum declaration inside Rows and by the name table
// after the class, so a name added here reaches both.
#define BENCH_MODE_NAMES(X, T) X(T, Off) X(T, Slow) X(T, Fast)
#define BENCH_SIDE_NAMES(X, T) X(T, Left) X(T, Right) X(T, Top) X(T, Bottom)

// clang-format off
#define BENCH_ROW_MEMBERS(X, C)                                     \
  X(C, FIELD, A, int32_t, 0, kept, field)                           \
  X(C, FIELD, B, int32_t, 1, kept, field)                           \
  X(C, FIELD, Cx, int32_t, 2, kept, field)                          \
  X(C, FIELD, D, int32_t, 3, kept, field)                           \
  X(C, FIELD, E, int32_t, 4, kept, field)                           \
  X(C, FIELD, F, float, 0.f, kept, field)                           \
  X(C, FIELD, G, float, 1.5f, kept, field)                          \
  X(C, FIELD, H, float, 2.f, kept, field)                           \
  X(C, FIELD, I, float, 3.f, kept, field)                           \
  X(C, FIELD, J, bool, false, kept, field)                          \
  X(C, FIELD, K, bool, true, kept, field)                           \
  X(C, FIELD, L, bool, false, kept, field)                          \
  X(C, FIELD, M, String, , kept, field)                             \
  X(C, FIELD, N, String, "n", kept, field)                          \
  X(C, FIELD, O, String, "o", via, accessors)                       \
  X(C, FIELD, P, Root::Color, (0, 0, 0, 0), style, field)           \
  X(C, FIELD, Q, Root::Vector2, , kept, field)                      \
  X(C, FIELD, R, Enum_Mode, Enum_Mode::E_Off, kept, field)          \
  X(C, FIELD, S, Enum_Side, , kept, field)                          \
  X(C, FIELD, T, int32_t, 0, kept, field)
// clang-format on

class Rows : public TAV::ApiObject<Rows> {
 public:
  // Both enums come before the member declarations because rows R and S use Enum_Mode and
  // Enum_Side as their types.
  TAV_MEMBER_ENUM(Mode, BENCH_MODE_NAMES);
  TAV_MEMBER_FLAGS(Side, BENCH_SIDE_NAMES);
  // The same row list declares the members here, then feeds the scheme in the class and its
  // definition after it. A row added or changed must be repeated in Hand and Fill by hand, or the
  // two classes no longer do the same work.
  TAV_DECLARE_MEMBERS(BENCH_ROW_MEMBERS)
  TAV_OBJECT_SCHEME(Rows, TAV::Abstract, BENCH_ROW_MEMBERS)
  const String& Get_O() const { return m_O; }
  void Set_O(const String& value) { m_O = value; }
};
TAV_MEMBER_ENUM_NAMES(Rows, Mode, BENCH_MODE_NAMES);
TAV_MEMBER_ENUM_NAMES(Rows, Side, BENCH_SIDE_NAMES);
TAV_DEFINE_OBJECT_SCHEME(Rows, TAV::Abstract, BENCH_ROW_MEMBERS)

// The same members and calls, written out.
class Hand : public TAV::ApiObject<Hand> {
 public:
  // These initial values repeat the defaults of the rows, and Serialize passes them once more as
  // the default of each call, so a change has to be made in all three places.
  int32_t m_A = 0, m_B = 1, m_Cx = 2, m_D = 3, m_E = 4;
  float m_F = 0.f, m_G = 1.5f, m_H = 2.f, m_I = 3.f;
  bool m_J = false, m_K = true, m_L = false;
  String m_M, m_N = "n", m_O = "o";
  Root::Color m_P{0, 0, 0, 0};
  // The companion of P, stored through a call of its own right after P. Fill sets it under this
  // name on both classes, so the style row of P has to yield the same member.
  bool m__Override_P = false;
  Root::Vector2 m_Q;
  // The enums of Rows are borrowed so that both classes pass the same name tables to the
  // serialiser.
  Rows::Enum_Mode m_R = Rows::Enum_Mode::E_Off;
  Rows::Enum_Side m_S{};
  int32_t m_T = 0;

  const String& Get_O() const { return m_O; }
  void Set_O(const String& value) { m_O = value; }

  // One function serves both directions: members are handed over in row order, and where the
  // direction matters the code asks IsWriting.
  void Serialize(TAV::Serial* serial) override {
    serial->SetThis(*this);
    serial->Serialize("A", m_A, 0);
    serial->Serialize("B", m_B, 1);
    serial->Serialize("Cx", m_Cx, 2);
    serial->Serialize("D", m_D, 3);
    serial->Serialize("E", m_E, 4);
    serial->Serialize("F", m_F, 0.f);
    serial->Serialize("G", m_G, 1.5f);
    serial->Serialize("H", m_H, 2.f);
    serial->Serialize("I", m_I, 3.f);
    serial->Serialize("J", m_J, false);
    serial->Serialize("K", m_K, true);
    serial->Serialize("L", m_L, false);
    serial->Serialize("M", m_M, String());
    serial->Serialize("N", m_N, String("n"));
    // O goes through its accessors, as its row says. Writing takes the getter's value; reading
    // starts from the stored value and calls the setter only if the result differs. A fresh object
    // holds "o", so reading "other" calls Set_O once, while reading "o" would not call it.
    if (serial->IsWriting()) {
      String value = Get_O();
      serial->Serialize("O", value, String("o"));
    } else {
      String value = m_O;
      serial->Serialize("O", value, String("o"));
      if (value != m_O) Set_O(value);
    }
    serial->Serialize("P", m_P, Root::Color(0, 0, 0, 0));
    serial->SerializeOverride("P", m__Override_P);
    serial->Serialize("Q", m_Q, Root::Vector2());
    // The serialiser works on an int here, so the enum is copied out and cast back afterwards;
    // when writing, the cast back just restores the same value. S below does the same with its
    // flags.
    int mode = static_cast<int>(m_R);
    serial->Serialize("R", Rows::EnumNames_Mode, mode, 0);
    m_R = static_cast<Rows::Enum_Mode>(mode);
    int side = static_cast<int>(m_S);
    serial->SerializeFlags("S", Rows::EnumNames_Side, side, 0);
    m_S = static_cast<Rows::Enum_Side>(side);
    serial->Serialize("T", m_T, 0);
    TAV::Abstract::Serialize(serial);
  }
};

// Every member away from its default, so that every form writes.
template <class K> void Fill(K& object, int i) {
  // The numbers vary with the index: i = 5 gives A 5, B 6, Cx 7, D 15, E -5 and F 2.5.
  object.m_A = i;
  object.m_B = i + 1;
  object.m_Cx = i + 2;
  object.m_D = i * 3;
  object.m_E = -i;
  object.m_F = i * 0.5f;
  object.m_G = 2.5f;
  object.m_H = 1.f;
  object.m_I = -3.f;
  object.m_J = true;
  object.m_K = false;
  object.m_L = true;
  object.m_M = "m" + std::to_string(i);
  object.m_N = "name";
  object.m_O = "other";
  object.m_P = Root::Color(10, 20, 30, 40);
  object.m__Override_P = true;
  object.m_Q = Root::Vector2(1.f, 2.f);
  object.m_R = Rows::Enum_Mode::E_Fast;
  object.m_S = Rows::Enum_Side::E_Left | Rows::Enum_Side::E_Top;
  object.m_T = 7;
}

// A list of objects stored as owned children, as a class's child array is.
template <class K> struct List : TAV::ApiObject<List<K>> {
  TAV::Array<TAV::StrongPtr<K>> mItems;
  void Serialize(TAV::Serial* serial) override {
    // The last argument is the factory for the elements, which lets reading fill a list that
    // starts out empty.
    serial->SerializeChildren("Items", mItems, TAV::StrongPtr<Root::APINode>(), &K::Func__New);
  }
};

template <class K> TAV::StrongPtr<List<K>> MakeList(int count) {
  TAV::StrongPtr<List<K>> list = List<K>::Func__New();
  for (int i = 0; i < count; ++i) {
    TAV::StrongPtr<K> object = K::Func__New();
    Fill(*object, i);
    list->mItems.push_back(object);
  }
  return list;
}

template <class K> void BinaryRoundTrip(benchmark::State& state, const char* name) {
  // The count comes from the Arg given at registration. The source list is built before Measure,
  // so only the round trip is in the measured body.
  TAV::StrongPtr<List<K>> list = MakeList<K>(static_cast<int>(state.range(0)));
  tavbench::Measure(state, name, [&] {
    // The bytes, the list read back and both serialisers are locals of the measured body, so
    // releasing them, with all the objects read, belongs to each run.
    String bytes;
    TAV::SerialBinaryWrite writer(&bytes);
    list->Serialize(&writer);
    TAV::StrongPtr<List<K>> read = List<K>::Func__New();
    TAV::SerialBinaryRead reader(&bytes);
    read->Serialize(&reader);
    benchmark::DoNotOptimize(read->mItems.size());
  });
}

template <class K> void XMLRoundTrip(benchmark::State& state, const char* name) {
  TAV::StrongPtr<List<K>> list = MakeList<K>(static_cast<int>(state.range(0)));
  tavbench::Measure(state, name, [&] {
    TAV::SerialXMLWrite writer;
    list->Serialize(&writer);
    String text = writer.GetText();
    // Parse gets the text without its last character; the text must not be empty here.
    text.pop_back();
    TAV::StrongPtr<List<K>> read = List<K>::Func__New();
    TAV::SerialXMLRead reader;
    reader.Parse(text);
    read->Serialize(&reader);
    benchmark::DoNotOptimize(read->mItems.size());
  });
}

// The measured names: "<form> <kind> <count>".
const char* Name(const char* form, const char* kind, int count) {
  // The map is static and its nodes do not move, so a returned pointer stays valid until exit. The
  // benchmarks keep such pointers and run long after registration.
  static std::map<std::string, std::string> names;
  std::string key = std::string(form) + " " + kind + " " + std::to_string(count);
  // For a name already present emplace inserts nothing and returns the existing entry, so asking
  // again yields the same pointer: ("xml", "hand", 1000) is "xml hand 1000" each time.
  return names.emplace(key, key).first->second.c_str();
}

// Used for registering and for the closing table; the ratios in main need 10,000 to stay among
// them.
constexpr int kCounts[] = {1000, 10000, 100000};

// Both round trips of both classes at every count, three repetitions each.
template <class K> void RegisterClass(const char* kind, int count) {
  const char* binary = Name("binary", kind, count);
  const char* xml = Name("xml", kind, count);
  // The name is captured by value because the lambda runs after this function has returned. It
  // serves both as the benchmark's name and as the one its time is measured under.
  benchmark::RegisterBenchmark(binary, [binary](benchmark::State& s) { BinaryRoundTrip<K>(s, binary); })
      ->Arg(count)
      ->Repetitions(3);
  benchmark::RegisterBenchmark(xml, [xml](benchmark::State& s) { XMLRoundTrip<K>(s, xml); })->Arg(count)->Repetitions(3);
}

void Register() {
  for (int count : kCounts) {
    RegisterClass<Rows>("rows", count);
    RegisterClass<Hand>("hand", count);
  }
}

}  // namespace bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // These benchmarks are registered at run time, so this has to come before the run.
  bench::Register();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tavbench::PrintRatio("GUI member rows, binary round trip", bench::Name("binary", "rows", 10000),
                       bench::Name("binary", "hand", 10000));
  tavbench::PrintRatio("GUI member rows, XML round trip", bench::Name("xml", "rows", 10000),
                       bench::Name("xml", "hand", 10000));
  auto& t = tavbench::Timings();
  for (const char* form : {"binary", "xml"})
    for (const char* kind : {"rows", "hand"})
      for (int count : bench::kCounts) {
        const char* name = bench::Name(form, kind, count);
        // A benchmark left out by a command-line filter has no time and is skipped. Seconds become
        // microseconds per object: 0.05 s for 10,000 objects prints 5.000.
        if (t.count(name)) std::printf("%s: %.3f us per object\n", name, t[name].seconds * 1e6 / count);
      }
  return 0;
}
