// Serialisation costs beside their floor: loading an object tree from XML
// text beside a plain tinyxml2 parse of the same text, and binary writing and
// reading beside a copy of the same bytes. Each pair's ratio is printed.
#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <cstring>
#include <string>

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
    serial->SetThis(GetThisStrong());
    serial->Serialize("Id", mId, 0);
    serial->Serialize("Weight", mWeight, 0.0);
    serial->Serialize("Label", mLabel, String());
    serial->Serialize("Tags", mTags);
    serial->SerializeChildren("Children", mChildren, TAV::StrongPtr<Root::APINode>(), &Node::Func__New);
    TAV::Abstract::Serialize(serial);
  }
};

// A tree of 1 + 10 + 100 + 1000 + 10000 nodes.
TAV::StrongPtr<Node> MakeTree(int depth, int& next) {
  TAV::StrongPtr<Node> node = Node::Func__New();
  node->mId = next++;
  node->mWeight = node->mId * 0.25;
  node->mLabel = "node " + std::to_string(node->mId);
  node->mTags = {node->mId, node->mId + 1, node->mId + 2};
  if (depth > 0)
    for (int i = 0; i < 10; ++i) node->mChildren.push_back(MakeTree(depth - 1, next));
  return node;
}

const TAV::StrongPtr<Node>& Tree() {
  static TAV::StrongPtr<Node> tree = [] {
    int next = 0;
    return MakeTree(4, next);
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

using tavbench::Measure;

void XMLLoad(benchmark::State& state) {
  Measure(state, "xml load", [] {
    TAV::SerialXMLRead reader;
    reader.Parse(TreeXML());
    TAV::StrongPtr<Node> node = Node::Func__New();
    node->Serialize(&reader);
    benchmark::DoNotOptimize(node.Ptr());
  });
}

void XMLParseOnly(benchmark::State& state) {
  Measure(state, "tinyxml2 parse", [] {
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    document.Parse(TreeXML().data(), TreeXML().size());
    benchmark::DoNotOptimize(document.FirstChildElement());
  });
}

void BinaryWriteRead(benchmark::State& state) {
  Measure(state, "binary write+read", [] {
    String bytes;
    TAV::SerialBinaryWrite writer(&bytes);
    Tree()->Serialize(&writer);
    TAV::SerialBinaryRead reader(&bytes);
    TAV::StrongPtr<Node> node = Node::Func__New();
    node->Serialize(&reader);
    benchmark::DoNotOptimize(node.Ptr());
  });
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

BENCHMARK(XMLLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(XMLParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BinaryWriteRead)->Unit(benchmark::kMillisecond);
BENCHMARK(MemcpyBytes)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tavbench::PrintRatio("XML load / tinyxml2 parse", "xml load", "tinyxml2 parse");
  tavbench::PrintRatio("binary write+read / memcpy", "binary write+read", "memcpy twice");
  return 0;
}
