// Serialisation costs beside their floor: loading an object tree from XML
// text beside a plain tinyxml2 parse and a plain pugixml parse of the same
// text, and binary writing and reading beside the same tree as plain C++
// structures written and read with cereal's binary archive, and beside a
// copy of the same bytes; an element
// holding an int array of 100,000 entries read beside one of 10,000. Each
// pair's ratio is printed; the binary pair's and the pugixml pair's are the
// medians of rounds that alternate the two sides.
#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <tinyxml2.h>
#include <cereal/archives/binary.hpp>
#include <cereal/types/memory.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "BenchTimes.h"
#include "base/Abstract.h"
#include "base/SerialMembers.h"
#include "base/serial/SerialBinary.h"
#include "base/serial/SerialXML.h"

namespace {

struct Node : TAV::ApiObject<Node> {
  int mId = 0;
  double mWeight = 0;
  String mLabel;
  TAV::Array<int> mTags;
  TAV::Array<TAV::StrongPtr<Node>> mChildren;

  void Serialize(TAV::Serial* serial) override {
    serial->SetThis(*this);
    serial->Serialize("Id", mId, 0);
    serial->Serialize("Weight", mWeight, 0.0);
    serial->Serialize("Label", mLabel, String());
    serial->Serialize("Tags", mTags);
    serial->SerializeChildren("Children", mChildren, TAV::StrongPtr<Root::APINode>(), &Node::Func__New);
    TAV::Abstract::Serialize(serial);
  }
};

// A tree of 1 + 10 + 100 + 1000 + 10000 nodes, of either kind of node.
template <class Make> auto MakeTree(int depth, int& next, Make make) -> decltype(make()) {
  auto node = make();
  node->mId = next++;
  node->mWeight = node->mId * 0.25;
  node->mLabel = "node " + std::to_string(node->mId);
  node->mTags = {node->mId, node->mId + 1, node->mId + 2};
  if (depth > 0)
    for (int i = 0; i < 10; ++i) node->mChildren.push_back(MakeTree(depth - 1, next, make));
  return node;
}

const TAV::StrongPtr<Node>& Tree() {
  static TAV::StrongPtr<Node> tree = [] {
    int next = 0;
    return MakeTree(4, next, &Node::Func__New);
  }();
  return tree;
}

const String& TreeXML() {
  static String text = [] {
    TAV::SerialXMLWrite writer;
    Tree()->Serialize(&writer);
    String t = writer.GetText();
    t.pop_back();
    return t;
  }();
  return text;
}

const String& TreeBytes() {
  static String bytes = [] {
    String b;
    TAV::SerialBinaryWrite writer(&b);
    Tree()->Serialize(&writer);
    return b;
  }();
  return bytes;
}

// The same tree as plain structures, for the peer library.
struct PlainNode {
  int mId = 0;
  double mWeight = 0;
  std::string mLabel;
  std::vector<int> mTags;
  std::vector<std::unique_ptr<PlainNode>> mChildren;

  template <class Archive> void serialize(Archive& archive) { archive(mId, mWeight, mLabel, mTags, mChildren); }
};

const PlainNode& PlainTree() {
  static std::unique_ptr<PlainNode> tree = [] {
    int next = 0;
    return MakeTree(4, next, [] { return std::make_unique<PlainNode>(); });
  }();
  return *tree;
}

// Stream buffers over a String, as our binary writer and reader work on one:
// appending to it, and reading its bytes in place.
class AppendBuffer : public std::streambuf {
 public:
  explicit AppendBuffer(std::string& bytes) : mBytes(bytes) {}

 protected:
  std::streamsize xsputn(const char* data, std::streamsize size) override {
    mBytes.append(data, static_cast<size_t>(size));
    return size;
  }
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) mBytes.push_back(static_cast<char>(c));
    return c;
  }

 private:
  std::string& mBytes;
};

class ReadBuffer : public std::streambuf {
 public:
  explicit ReadBuffer(std::string& bytes) { setg(bytes.data(), bytes.data(), bytes.data() + bytes.size()); }
};

using tavbench::Measure;

// The median ratios of the alternating measurements, 0 until they ran.
double sBinaryCerealRatio = 0, sXMLPugixmlRatio = 0;

void XMLLoadOnce() {
  TAV::SerialXMLRead reader;
  reader.Parse(TreeXML());
  TAV::StrongPtr<Node> node = Node::Func__New();
  node->Serialize(&reader);
  benchmark::DoNotOptimize(node.Ptr());
}

void XMLLoad(benchmark::State& state) { Measure(state, "xml load", &XMLLoadOnce); }

void XMLParseOnly(benchmark::State& state) {
  Measure(state, "tinyxml2 parse", [] {
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    document.Parse(TreeXML().data(), TreeXML().size());
    benchmark::DoNotOptimize(document.FirstChildElement());
  });
}

// pugixml's default parse (entities and line ends converted, as ours does)
// from a copy of the text, as ours parses a copy.
void PugixmlParseOnce() {
  pugi::xml_document document;
  document.load_buffer(TreeXML().data(), TreeXML().size());
  benchmark::DoNotOptimize(document.first_child().internal_object());
}

void BinaryWriteReadOnce() {
  String bytes;
  TAV::SerialBinaryWrite writer(&bytes);
  Tree()->Serialize(&writer);
  TAV::SerialBinaryRead reader(&bytes);
  TAV::StrongPtr<Node> node = Node::Func__New();
  node->Serialize(&reader);
  benchmark::DoNotOptimize(node.Ptr());
}

void CerealWriteReadOnce() {
  std::string bytes;
  {
    AppendBuffer buffer(bytes);
    std::ostream out(&buffer);
    cereal::BinaryOutputArchive archive(out);
    archive(PlainTree());
  }
  ReadBuffer buffer(bytes);
  std::istream in(&buffer);
  cereal::BinaryInputArchive archive(in);
  PlainNode node;
  archive(node);
  benchmark::DoNotOptimize(&node);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The binary pair is measured in alternation. Measured one after the other
// (five repetitions of one, then five of the other, the fastest of each),
// the ratio swung between 0.9x and 1.9x on a quiet machine: a neighbour on
// the other hardware thread of the core, or on the shared cache, slows
// whichever side runs while it is busy, and both sides walk trees of
// megabytes, which feel it unequally. Here each round times a batch of runs
// of each side back to back (the order turned every round, so neither always
// runs on the other's heap), and the ratio is the median of the rounds'
// ratios; each side's time per run is the median of its rounds.
constexpr int kAlternationRounds = 31;
constexpr double kRoundSeconds = 0.02;  // per side

// The median ratio of `ours` to `theirs` over the alternating rounds; each
// side's median time per run is kept under its name.
double Alternate(void (*ours)(), void (*theirs)(), const char* oursName, const char* theirsName) {
  // Both run a few times before timing: the statics made, the heap grown
  // to both; the last runs size the batches.
  for (int i = 0; i < 3; ++i) {
    ours();
    theirs();
  }
  const double start = tavbench::ProcessSeconds();
  for (int i = 0; i < 3; ++i) ours();
  const double one = std::max((tavbench::ProcessSeconds() - start) / 3, 1e-6);
  const int runs = std::max(1, static_cast<int>(kRoundSeconds / one));
  auto batch = [runs](void (*body)()) {
    const double begin = tavbench::ProcessSeconds();
    for (int i = 0; i < runs; ++i) body();
    return (tavbench::ProcessSeconds() - begin) / runs;
  };
  std::vector<double> ratios, ourTimes, theirTimes;
  for (int round = 0; round < kAlternationRounds; ++round) {
    double a = 0, b = 0;
    if (round % 2 == 0) {
      a = batch(ours);
      b = batch(theirs);
    } else {
      b = batch(theirs);
      a = batch(ours);
    }
    ratios.push_back(a / b);
    ourTimes.push_back(a);
    theirTimes.push_back(b);
  }
  // The medians of the rounds stand as each side's time per run, for the
  // table and the lines beside other floors.
  tavbench::Keep(oursName, 1, Median(ourTimes));
  tavbench::Keep(theirsName, 1, Median(theirTimes));
  return Median(ratios);
}

void BinaryBesideCereal(benchmark::State& state) {
  for (auto _ : state) {
    sBinaryCerealRatio =
        Alternate(&BinaryWriteReadOnce, &CerealWriteReadOnce, "binary write+read", "cereal write+read");
    state.counters["ratio"] = sBinaryCerealRatio;
  }
}

// The XML load beside pugixml's parse, in alternation as the binary pair:
// the load takes several times the parse, and measured one after the other
// the ratio followed whatever the neighbours did in between (4.0x to 7.0x
// in one hour on a loaded machine).
void XMLBesidePugixml(benchmark::State& state) {
  for (auto _ : state) {
    sXMLPugixmlRatio = Alternate(&XMLLoadOnce, &PugixmlParseOnce, "xml load beside pugixml", "pugixml parse");
    state.counters["ratio"] = sXMLPugixmlRatio;
  }
}

void MemcpyBytes(benchmark::State& state) {
  Measure(state, "memcpy twice", [] {
    const String& source = TreeBytes();
    String copy(source.size(), '\0');
    std::memcpy(copy.data(), source.data(), source.size());
    String back(copy.size(), '\0');
    std::memcpy(back.data(), copy.data(), copy.size());
    benchmark::DoNotOptimize(back.data());
  });
}

// One element holding an int array of `count` entries, an index attribute
// each; read back whole. Linear reading gives about 10x between the two.
const String& ArrayElement(int count) {
  static std::map<int, String> texts;
  String& text = texts[count];
  if (text.empty()) {
    text = "<Root";
    for (int i = 0; i < count; ++i) text += " A" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    text += "/>";
  }
  return text;
}

template <int kCount> void XMLArrayElement(benchmark::State& state) {
  static const std::string name = "xml element of " + std::to_string(kCount) + " attributes";
  Measure(state, name.c_str(), [] {
    TAV::SerialXMLRead reader;
    reader.Parse(ArrayElement(kCount));
    TAV::Array<int> values;
    reader.Serialize("A", values);
    benchmark::DoNotOptimize(values.size());
  });
}

// Five repetitions each; the ratios take the fastest (BenchTimes.h), but for
// the binary pair's and the XML load's beside pugixml, each measured in
// alternation in one run (BinaryBesideCereal, XMLBesidePugixml).
// The binary pair runs first, on a heap that only the trees have shaped: run
// after the XML pair, it met the free lists the XML reader left, whose
// scattering moved its ratio by a tenth from run to run.
#define TAV_SERIAL_BENCH(body, unit) BENCHMARK(body)->Unit(unit)->Repetitions(5)->DisplayAggregatesOnly(true)
BENCHMARK(BinaryBesideCereal)->Unit(benchmark::kMillisecond)->Iterations(1);
TAV_SERIAL_BENCH(XMLLoad, benchmark::kMillisecond);
TAV_SERIAL_BENCH(XMLParseOnly, benchmark::kMillisecond);
BENCHMARK(XMLBesidePugixml)->Unit(benchmark::kMillisecond)->Iterations(1);
TAV_SERIAL_BENCH(MemcpyBytes, benchmark::kMicrosecond);
TAV_SERIAL_BENCH(XMLArrayElement<10000>, benchmark::kMillisecond);
TAV_SERIAL_BENCH(XMLArrayElement<100000>, benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Each run builds and frees trees of a few megabytes.
  ArrayElement(10000);  // made before any measurement
  ArrayElement(100000);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tavbench::PrintRatio("XML load / tinyxml2 parse (goal <= 1.3x)", "xml load", "tinyxml2 parse");
  if (sXMLPugixmlRatio > 0)
    std::printf("XML load / pugixml parse: %.1fx (goal: at most 1.5x; median of %d alternating rounds)\n",
                sXMLPugixmlRatio, kAlternationRounds);
  if (sBinaryCerealRatio > 0)
    std::printf("binary write+read / cereal binary write+read, median of %d alternating rounds (goal <= 1.3x): %.2fx\n",
                kAlternationRounds, sBinaryCerealRatio);
  tavbench::PrintRatio("binary write+read / memcpy", "binary write+read", "memcpy twice");
  tavbench::PrintRatio("XML element of 100,000 attributes / of 10,000 (linear: 10x)",
                       "xml element of 100000 attributes", "xml element of 10000 attributes");
  return 0;
}
