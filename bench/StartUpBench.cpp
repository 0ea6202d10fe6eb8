// The Root plug-in's share of start-up beside its floor: reading the plug-in
// list and the Root description, the spawn pass and both Root registration
// steps (the type registration and the 3,176-row table), beside a plain
// tinyxml2 parse of the same two texts. The files are read into memory once;
// each run starts from the texts and ends with the registry deleted. The
// ratio is printed.
#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <string>

#include "BenchTimes.h"
#include "base/SerialMembers.h"
#include "base/serial/SerialXML.h"
#include "engine/API.h"
#include "engine/Files.h"
#include "plugins/root/project/Plugin.h"
#include "plugins/root/registration/Registration.h"

namespace {

using tavbench::Measure;

struct Texts {
  String plugins = TAV::ReadFile(String(TAV_API_DIR) + "/plugins.xml");
  String root = TAV::ReadFile(String(TAV_API_DIR) + "/Root.xml");
};

const Texts& Data() {
  static const Texts texts;
  return texts;
}

void RootStartUp(benchmark::State& state) {
  Measure(state, "root start-up", [] {
    TAV::API* api = new TAV::API();
    TAV::gAPI = api;
    TAV::Array<TAV::StrongPtr<Root::Plugin>> plugins;
    {
      TAV::SerialXMLRead reader;
      reader.Parse(Data().plugins);
      reader.SerializeChildren("Plugin", plugins, Root::Plugin::sType.lock(), &Root::Plugin::Func__New);
    }
    {
      TAV::SerialXMLRead reader;
      reader.Parse(Data().root);
      api->AddDescription(&reader);
    }
    api->Spawn(api->GetRootNode());
    Root::Preregister();
    Root::Register();
    benchmark::DoNotOptimize(plugins.size());
    TAV::gAPI = nullptr;
    delete api;
  });
}

void PlainParse(benchmark::State& state) {
  Measure(state, "plain parse", [] {
    for (const String* text : {&Data().plugins, &Data().root}) {
      tinyxml2::XMLDocument document;
      document.Parse(text->data(), text->size());
      benchmark::DoNotOptimize(document.RootElement());
    }
  });
}

BENCHMARK(RootStartUp)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainParse)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  Data();  // read before any measurement
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tavbench::PrintRatio("Root description, spawn pass and registration / plain tinyxml2 parse", "root start-up",
                       "plain parse");
  return 0;
}
