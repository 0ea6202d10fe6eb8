// Stylesheets at scale: a stylesheet of 1,000,000 rules read into its rules
// and applied to an object, beside the same for 10,000 rules of the same
// kinds. Reading and applying are linear when the ratio stays near 100x (at
// most 150x is asked for). The rules mix type and name selectors, colours,
// numbers, texts, section rules that store variables and publish nodes, and
// rules that read those variables. The registry is the Root description's,
// read once before any measurement. The ratio is printed.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchRegistry.h"
#include "BenchTimes.h"
#include "base/SerialMembers.h"
#include "base/serial/SerialXML.h"
#include "engine/API.h"
#include "engine/Files.h"
#include "model/project/Plugin.h"
#include "model/resource/Resource.h"
#include "model/stylesheet/Stylesheet.h"
#include "plugins/root/registration/Registration.h"
#include "plugins/root/stylesheet/StylesheetFormat.h"
#include "plugins/root/timer/Timer.h"

namespace {

using tavbench::Measure;

void LoadRegistry() {
  tavbench::ReadDescriptions({TAV_API_DIR "/Root.xml"});
  Root::Preregister();
  Root::Register();
}

// `count` rules, a tenth of them section rules.
String Css(int count) {
  String css;
  css.reserve(static_cast<size_t>(count) * 64);
  for (int i = 0; i < count; ++i) {
    const String n = std::to_string(i);
    switch (i % 10) {
      case 0:
        css += ":variables { v" + n + ": " + n + "; }\n";
        break;
      case 1:
        css += "Root.Timer, #t" + n + " { c: var(v" + std::to_string(i - 1) + "); }\n";
        break;
      case 2:
        css += "Root.Timer #t" + n + " { c: rgba(" + n + ", 2, 3, 0.5); w: 12px; }\n";
        break;
      default:
        css += "#t" + n + " { label: 'text " + n + "'; w: " + n + "; }\n";
        break;
    }
  }
  return css;
}

const String& Text(int count) {
  static const String small = Css(10000), large = Css(1000000);
  return count == 10000 ? small : large;
}

void ReadAndApply(int count) {
  TAV::StrongPtr<Root::Stylesheet> sheet = Root::Stylesheet::Func__New();
  TAV::StrongPtr<Root::RFStylesheet> format = Root::RFStylesheet::Func__New();
  format->m_Resource = sheet;
  sheet->Func__Add_Formats(format);
  TAV::StrongPtr<Root::RFMemoryFiles> files = Root::RFMemoryFiles::Func__New();
  files->m_Files.resize(1);
  files->m_Files[0].m_Stream.Set_Data(Text(count));
  format->Func_Import(files);
  TAV::StrongPtr<Root::Timer> timer = Root::Timer::Func__New();
  sheet->Func_Apply(timer);
  benchmark::DoNotOptimize(format->m_Rules.size());
}

void Rules10k(benchmark::State& state) {
  Measure(state, "10,000 rules", [] { ReadAndApply(10000); });
}

void Rules1M(benchmark::State& state) {
  Measure(state, "1,000,000 rules", [] { ReadAndApply(1000000); });
}

BENCHMARK(Rules10k)->Unit(benchmark::kMillisecond);
BENCHMARK(Rules1M)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  LoadRegistry();
  Text(10000);  // both made before any measurement
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tavbench::PrintRatio("stylesheet of 1,000,000 rules / 10,000 rules, read and applied (linear: 100x)",
                       "1,000,000 rules", "10,000 rules");
  return 0;
}
