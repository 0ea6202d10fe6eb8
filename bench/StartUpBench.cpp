// The Root plug-in's share of start-up beside its floor: reading the plug-in
// list and the Root description, the spawn pass and both Root registration
// steps (the type registration and the 3,176-row table), beside a plain
// tinyxml2 parse of the same two texts; and the same with the GUI
// description read and the GUI plug-in's two steps run after Root's, beside
// the plain parse of the three texts, tinyxml2's and pugixml's (the GUI
// table should cost no more per row than Root's). The files are read into memory once;
// each run starts from the texts and ends with the registry deleted. The
// ratio is printed. Beside them, the registration rows of synthetic
// plug-ins of growing size, derived by rule and run on a registry just
// described and spawned (made anew for each run, outside the measured time):
// their time per row stays about the same as the rows grow; what is left of
// the growth is the larger tree's memory traffic. Last, each plug-in's
// registration table alone (Root's, then GUI's after it, then OpenGL's after
// both, then Game's after the three) on the real descriptions, per row: a
// GUI, OpenGL or Game row should cost what a Root row costs.
//
// Then two lines of the whole program, run as a child without a display:
// the processor time of tav starting a project whose App.Start quits at once
// (Root and GUI listed) beside an empty program linked against the same
// libraries, the median of nine runs each taken in turn; and the share of one core the
// widgets sample uses while its window stays open, over two seconds of its
// run after its start-up.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <pugixml.hpp>
#include <tinyxml2.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BenchTimes.h"
#include "base/SerialMembers.h"
#include "base/Variant.h"
#include "bind/RegistrationRows.h"
#include "base/serial/SerialXML.h"
#include "engine/API.h"
#include "engine/Files.h"
#include "model/project/Plugin.h"
#include "model/system/SystemInfo.h"
#include "platform/sys/Process.h"
#include "plugins/game/registration/Registration.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/opengl/registration/Registration.h"
#include "plugins/root/registration/Registration.h"

namespace {

using tavbench::Measure;
using tavbench::MeasureEach;

struct Texts {
  String plugins = TAV::ReadFile(String(TAV_API_DIR) + "/plugins.xml");
  String root = TAV::ReadFile(String(TAV_API_DIR) + "/Root.xml");
  String gui = TAV::ReadFile(String(TAV_API_DIR) + "/GUI.xml");
  String opengl = TAV::ReadFile(String(TAV_API_DIR) + "/OpenGL.xml");
  String game = TAV::ReadFile(String(TAV_API_DIR) + "/Game.xml");
};

const Texts& Data() {
  static const Texts texts;
  return texts;
}

// The plug-in list and the descriptions read, spawned and registered as
// start-up does: Root's, and with `gui` GUI's after it.
void StartUp(bool gui) {
  TAV::API* api = new TAV::API();
  TAV::gAPI = api;
  TAV::Array<TAV::StrongPtr<Root::Plugin>> plugins;
  {
    TAV::SerialXMLRead reader;
    reader.Parse(Data().plugins);
    reader.SerializeChildren("Plugin", plugins, Root::Plugin::sType.lock(), &Root::Plugin::Func__New);
  }
  for (const String* text : {&Data().root, &Data().gui}) {
    if (text == &Data().gui && !gui) continue;
    TAV::SerialXMLRead reader;
    reader.Parse(*text);
    api->AddDescription(&reader);
  }
  api->Spawn(api->GetRootNode());
  Root::Preregister();
  Root::Register();
  if (gui) {
    GUI::Preregister();
    GUI::Register();
  }
  benchmark::DoNotOptimize(plugins.size());
  // The GUI table's tick registration, made anew by each run.
  Root::SystemInfo::s_Ticks.clear();
  TAV::gAPI = nullptr;
  delete api;
}

void ParseTexts(bool gui) {
  for (const String* text : {&Data().plugins, &Data().root, &Data().gui}) {
    if (text == &Data().gui && !gui) continue;
    tinyxml2::XMLDocument document;
    document.Parse(text->data(), text->size());
    benchmark::DoNotOptimize(document.RootElement());
  }
}

// The same three texts through pugixml's default parse.
void PugiParseWithGUI(benchmark::State& state) {
  Measure(state, "pugixml parse with gui", [] {
    for (const String* text : {&Data().plugins, &Data().root, &Data().gui}) {
      pugi::xml_document document;
      document.load_buffer(text->data(), text->size());
      benchmark::DoNotOptimize(document.first_child().internal_object());
    }
  });
}

void RootStartUp(benchmark::State& state) {
  Measure(state, "root start-up", [] { StartUp(false); });
}

void PlainParse(benchmark::State& state) {
  Measure(state, "plain parse", [] { ParseTexts(false); });
}

void RootAndGUIStartUp(benchmark::State& state) {
  Measure(state, "root and gui start-up", [] { StartUp(true); });
}

void PlainParseWithGUI(benchmark::State& state) {
  Measure(state, "plain parse with gui", [] { ParseTexts(true); });
}

// A plug-in of `classes` classes, each with four properties, two methods,
// its factory and its clone: 16 rows a class (each property held, with its
// getter and setter rows).
String SyntheticPlugin(int classes) {
  String text = "<namespace Name=\"Bench\">\n";
  for (int i = 0; i < classes; ++i) {
    text += "<class Name=\"C" + std::to_string(i) + "\" Type=\"Root.Abstract\">\n";
    for (int p = 0; p < 4; ++p) text += "<property Name=\"P" + std::to_string(p) + "\" Type=\"int\"/>\n";
    text += "<function Name=\"M0\"/>\n<function Name=\"M1\" Type=\"int\"/>\n</class>\n";
  }
  return text + "</namespace>\n";
}

int NoScript(lua_State*, void*) { return 0; }
Root::Variant NoInvoker(Root::Stream&, TAV::StrongPtr<TAV::Abstract>) { return Root::Variant(); }

const int kSizes[] = {64, 256, 1024};

// Writes over more memory than a core's own caches hold, so that each run
// finds the tree it registers in the shared cache or memory whatever its
// size, as a plug-in's registration does once every description is spawned,
// instead of the smallest tree alone staying in the core's caches.
void SweepCaches() {
  static std::vector<char> memory(size_t(16) << 20);
  static char round = 0;
  ++round;
  for (size_t i = 0; i < memory.size(); i += 64) memory[i] = round;
  benchmark::DoNotOptimize(memory.data());
}

std::string RowsName(int classes) { return "registration rows of " + std::to_string(classes * 16); }

void RegistrationRows(benchmark::State& state) {
  const int classes = static_cast<int>(state.range(0));
  const String plugin = SyntheticPlugin(classes);
  std::deque<std::string> scopes;
  std::vector<TAV::BindingEntry> entries;
  for (int i = 0; i < classes; ++i) {
    const char* scope = scopes.emplace_back("Bench.C" + std::to_string(i)).c_str();
    for (const char* property : {"P0", "P1", "P2", "P3"})
      entries.push_back({scope, property, nullptr, &NoScript, &NoScript});
    for (const char* method : {"M0", "M1", "_Clone"}) entries.push_back({scope, method, nullptr, &NoScript, nullptr});
    entries.push_back({scope, "_New", &NoInvoker, &NoScript, nullptr});
  }
  const TAV::BindingTable bindings(entries);
  TAV::RegistrationTable table;
  // Each run registers a registry just described and spawned, as start-up
  // does: no lookup has been made in it yet.
  TAV::API* api = nullptr;
  MeasureEach(
      state, RowsName(classes).c_str(),
      [&] {
        api = new TAV::API();
        TAV::gAPI = api;
        for (const String* text : {&Data().root, &plugin}) {
          TAV::SerialXMLRead reader;
          reader.Parse(*text);
          api->AddDescription(&reader);
        }
        api->Spawn(api->GetRootNode());
        SweepCaches();
      },
      [&] {
        table.Derive(*api, "Bench", bindings, {}, {});
        table.Run();
      },
      [&] {
        table.ReleaseSlots();
        TAV::gAPI = nullptr;
        delete api;
      });
  state.counters["rows"] = static_cast<double>(table.Rows().size());
  state.SetComplexityN(static_cast<int64_t>(table.Rows().size()));
}

// One plug-in's registration step (its table derived from the registry and
// run) on the descriptions just read, spawned and registered up to that
// step, as start-up has them (made anew for each run, outside the measured
// time): Root's and GUI's on the Root and GUI descriptions, OpenGL's with
// its own read too, Game's with OpenGL's and its own. The rows each table ran, for the per-row figure.
struct TablePlugin {
  const char* timing;
  void (*preregister)();
  void (*registerNodes)();
  TAV::PluginRegistrar& (*registrar)();
};
const TablePlugin kTablePlugins[] = {
    {"root registration", &Root::Preregister, &Root::Register, &Root::Registrar},
    {"gui registration", &GUI::Preregister, &GUI::Register, &GUI::Registrar},
    {"opengl registration", &OpenGL::Preregister, &OpenGL::Register, &OpenGL::Registrar},
    {"game registration", &Game::Preregister, &Game::Register, &Game::Registrar},
};
size_t gTableRows[std::size(kTablePlugins)] = {};

void PluginTable(benchmark::State& state) {
  const auto measured = static_cast<size_t>(state.range(0));
  const TablePlugin& plugin = kTablePlugins[measured];
  TAV::API* api = nullptr;
  MeasureEach(
      state, plugin.timing,
      [&] {
        api = new TAV::API();
        TAV::gAPI = api;
        const String* texts[] = {&Data().root, &Data().gui, &Data().opengl, &Data().game};
        for (size_t read = 0; read < std::size(texts); ++read) {
          // Root's and GUI's always; each later plug-in's from its own table on.
          if (read >= 2 && read > measured) continue;
          const String* text = texts[read];
          TAV::SerialXMLRead reader;
          reader.Parse(*text);
          api->AddDescription(&reader);
        }
        api->Spawn(api->GetRootNode());
        for (size_t before = 0; before < measured; ++before) {
          kTablePlugins[before].preregister();
          kTablePlugins[before].registerNodes();
        }
        plugin.preregister();
        SweepCaches();
      },
      [&] { plugin.registerNodes(); },
      [&] {
        const TAV::RegistrationTable* table = plugin.registrar().CurrentTable();
        gTableRows[measured] = table ? table->Rows().size() : 0;
        Root::SystemInfo::s_Ticks.clear();
        TAV::gAPI = nullptr;
        delete api;
      });
  state.counters["rows"] = static_cast<double>(gTableRows[measured]);
}

BENCHMARK(RootStartUp)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainParse)->Unit(benchmark::kMillisecond);
BENCHMARK(RootAndGUIStartUp)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainParseWithGUI)->Unit(benchmark::kMillisecond);
BENCHMARK(PugiParseWithGUI)->Unit(benchmark::kMillisecond);
BENCHMARK(RegistrationRows)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Complexity(benchmark::oN)->Unit(
    benchmark::kMicrosecond);
BENCHMARK(PluginTable)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// A child process of the program, run in `folder` without a display, its
// data root in that folder, its output discarded.
pid_t Launch(const std::string& program, const std::string& folder) {
  // The environment is made before the fork: the child only changes its
  // folder and its output, then runs the program.
  std::vector<std::string> variables = {"HOME=" + folder, "XDG_CONFIG_HOME=" + folder + "/config", "TZ=UTC"};
  for (char** variable = environ; *variable; ++variable) {
    const std::string text = *variable;
    if (!text.starts_with("DISPLAY=") && !text.starts_with("HOME=") && !text.starts_with("XDG_CONFIG_HOME=") &&
        !text.starts_with("TZ="))
      variables.push_back(text);
  }
  std::vector<char*> environment;
  for (std::string& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (chdir(folder.c_str()) != 0 || null < 0) _exit(127);
    dup2(null, 1);
    dup2(null, 2);
    execle(program.c_str(), program.c_str(), static_cast<char*>(nullptr), environment.data());
    _exit(127);
  }
  return pid;
}

double Seconds(const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec * 1e-6; }

// The processor time (user and system) of the child once it has ended; a
// negative value when it failed.
double Reap(pid_t pid) {
  int status = 0;
  rusage usage{};
  if (pid <= 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 127)
    return -1;
  return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

// The processor time a running child has used so far (its /proc record, in
// clock ticks).
double UsedSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; fields >> field && i <= 15; ++i)
    if (i == 14 || i == 15) ticks += std::stod(field);  // utime, stime
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The median processor times of two programs in the folder, over nine runs
// each taken in turn: the machine's speed drifts over a second or two, and
// runs of one program after all of the other's would carry that drift into
// their ratio.
std::pair<double, double> MedianRuns(const std::string& first, const std::string& second, const std::string& folder) {
  constexpr int kRuns = 9;
  std::vector<double> firstTimes, secondTimes;
  for (int i = 0; i < kRuns; ++i) {
    firstTimes.push_back(Reap(Launch(first, folder)));
    secondTimes.push_back(Reap(Launch(second, folder)));
  }
  std::sort(firstTimes.begin(), firstTimes.end());
  std::sort(secondTimes.begin(), secondTimes.end());
  return {firstTimes[kRuns / 2], secondTimes[kRuns / 2]};
}

// A scratch folder holding the packed project of `source` as app.tav.
std::string PackedProject(const std::string& source, const char* name) {
  const std::filesystem::path run =
      std::filesystem::temp_directory_path() / ("tav-bench-" + std::to_string(getpid())) / name;
  std::filesystem::create_directories(run / "config");
  const std::string command =
      std::string(TAV_PACK) + " " + TAV_API_DIR + " " + source + " " + (run / "app.tav").string() + " > /dev/null";
  if (std::system(command.c_str()) != 0) return {};
  return run.string();
}

// A scratch folder holding a copy of the package the build made.
std::string CopiedPackage(const char* package, const char* name) {
  const std::filesystem::path run =
      std::filesystem::temp_directory_path() / ("tav-bench-" + std::to_string(getpid())) / name;
  std::filesystem::create_directories(run / "config");
  std::error_code error;
  std::filesystem::copy_file(package, run / "app.tav", std::filesystem::copy_options::overwrite_existing, error);
  return error ? std::string() : run.string();
}

void PrintWholeProgram() {
  const std::string quit = PackedProject(TAV_BENCH_DIR "/QuitProject", "quit");
  // The sample as the build packs it: its scripts and icons are put in at
  // packing time.
  const std::string widgets = CopiedPackage(TAV_WIDGETS_PACKAGE, "widgets");
  if (!quit.empty()) {
    const auto [tav, empty] = MedianRuns(TAV_PROGRAM, TAV_EMPTY_PROGRAM, quit);
    if (tav > 0 && empty > 0)
      std::printf("start-up, quit-at-once project, process time / empty program linked alike: %.1fx (%.3f s / %.3f s)"
                  "  goal <= 1.5x\n",
                  tav / empty, tav, empty);
  }
  if (!widgets.empty()) {
    // The sample closes its window about eight seconds after its start; the
    // window is open from about its first half second on.
    const pid_t pid = Launch(TAV_PROGRAM, widgets);
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    const auto start = std::chrono::steady_clock::now();
    const double before = UsedSeconds(pid);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double after = UsedSeconds(pid);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (Reap(pid) >= 0 && before >= 0 && after >= 0)
      std::printf("idle window, share of one core: %.0f%%  goal <= 5%%\n", (after - before) / wall * 100);
  }
  std::filesystem::remove_all(std::filesystem::path(quit.empty() ? widgets : quit).parent_path());
}

}  // namespace

int main(int argc, char** argv) {
  // The heap as the program sets it up: without it, a run's freed memory at
  // the heap's top went back to the system and the next run took it again
  // page by page, a cost that fell on either side of a ratio by the order of
  // the runs (the plain parse of three texts measured 0.8 ms or 1.6 ms).
  platform::sys::PreferLargeHeapPages();
  Data();  // read before any measurement
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tavbench::PrintRatio("Root description, spawn pass and registration / plain tinyxml2 parse", "root start-up",
                       "plain parse");
  tavbench::PrintRatio("Root and GUI descriptions, spawn pass and registration / plain tinyxml2 parse",
                       "root and gui start-up", "plain parse with gui");
  tavbench::PrintRatio("Root and GUI descriptions, spawn pass and registration / plain pugixml parse",
                       "root and gui start-up", "pugixml parse with gui", "at most 6x");
  // Linear: the time per row of the largest plug-in over that of the
  // smallest (1.0 for a cost that grows with the rows alone).
  auto& timings = tavbench::Timings();
  const std::string largest = RowsName(kSizes[2]), smallest = RowsName(kSizes[0]);
  if (timings.count(largest) && timings.count(smallest) && timings[smallest].seconds > 0)
    std::printf("registration time per row, %d rows / %d rows: %.2fx\n", kSizes[2] * 16, kSizes[0] * 16,
                timings[largest].seconds / timings[smallest].seconds * kSizes[0] / kSizes[2]);
  const auto& root = timings["root registration"];
  const char* const tableNames[] = {"Root", "GUI", "OpenGL", "Game"};
  for (size_t plugin : {1, 2, 3}) {
    const auto& table = timings[kTablePlugins[plugin].timing];
    if (root.seconds > 0 && gTableRows[0] > 0 && gTableRows[plugin] > 0)
      std::printf("%s registration per row / Root registration per row: %.1fx%s\n", tableNames[plugin],
                  table.seconds / static_cast<double>(gTableRows[plugin]) /
                      (root.seconds / static_cast<double>(gTableRows[0])),
                  plugin >= 2 ? "  goal <= 1.5x" : "");
  }
  PrintWholeProgram();
  return 0;
}
