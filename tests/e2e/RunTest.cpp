#include <gtest/gtest.h>
#include "kit/Paths.h"

#include <arpa/inet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Files.h"
#include "kit/ChildProcess.h"
#include "kit/HttpServer.h"
#include "kit/MariaDB.h"
#include "kit/PackedProject.h"
#include "kit/TestCertificates.h"
#include "platform/kit/Png.h"
#include "platform/kit/X11Fixture.h"
#include "model/log/Log.h"
#include "platform/net/Sockets.h"
#include "platform/sys/Process.h"
#include "plugins/root/system/VersionTimestamp.h"

namespace {

struct TavRun {
  int status = -1;
  // Standard output and standard error.
  std::string out, err;
  // Both, for the messages of failed checks.
  std::string output;
  // The log files the run wrote under "Logs/", concatenated.
  std::string logs;
  // The files the run wrote into its data root ("config/" in the folder),
  // relative to that root, with their sizes: "App/logo.png 112".
  std::vector<std::string> dataFiles;
};

std::string NewFolder() {
  return tavtest::MakeTemporaryFolder("tav-e2e");
}

// The log files a run wrote under the folder's "Logs/", concatenated.
std::string LogsIn(const std::string& folder) {
  std::string logs;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder + "/Logs", error))
    if (entry.path().extension() == ".log") logs += TAV::ReadFile(entry.path().string());
  return logs;
}

// Runs tav in the folder and removes the folder. At lowered priority a fatal
// stop starts no crash report; at normal priority it starts the real one. A
// run given a time-out is killed when it lasts longer (status 137).
TavRun RunTavIn(const std::string& folder, const std::vector<std::string>& extraArgs = {}, bool lowered = true,
                int timeoutSeconds = 0, bool ownSession = false) {
  std::vector<std::string> argv = {
      "/bin/sh", "-c",   "cd \"$1\" && shift && XDG_CONFIG_HOME=\"$PWD/config\" exec \"$@\" >out.txt 2>err.txt",
      "sh",      folder};
  if (timeoutSeconds > 0) argv.insert(argv.end(), {"timeout", "-s", "KILL", std::to_string(timeoutSeconds)});
  // A session of its own: no controlling terminal, wherever the tests run.
  if (ownSession) argv.push_back("setsid");
  argv.push_back(TAV_BINARY);
  argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
  platform::sys::SetSpawner(nullptr);
  TavRun run;
  run.status = platform::sys::SpawnAndWait(argv, lowered);
  run.out = TAV::ReadFile(folder + "/out.txt");
  run.err = TAV::ReadFile(folder + "/err.txt");
  run.output = run.out + run.err;
  run.logs = LogsIn(folder);
  std::error_code error;
  const std::filesystem::path config = folder + "/config";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(config, error))
    if (entry.is_regular_file())
      run.dataFiles.push_back(entry.path().lexically_relative(config).string() + " " +
                              std::to_string(entry.file_size()));
  std::filesystem::remove_all(folder);
  return run;
}

// Runs tav at lowered priority in a fresh folder holding the fixture's
// app.tav (none for an empty name).
TavRun RunTav(const std::string& fixture, const std::vector<std::string>& extraArgs = {}, int timeoutSeconds = 0) {
  const std::string folder = NewFolder();
  if (!fixture.empty())
    std::filesystem::copy_file(std::string(TAV_FIXTURES) + "/" + fixture + "/app.tav", folder + "/app.tav");
  return RunTavIn(folder, extraArgs, true, timeoutSeconds);
}

// A run of tav on a thread of its own, so that a test can act on its window
// meanwhile.
class TavInBackground {
 public:
  explicit TavInBackground(std::function<TavRun()> start)
      : mThread([this, start = std::move(start)] {
          mRun = start();
          mEnded = true;
        }) {}
  bool Ended() const { return mEnded; }
  // Waits in steps of 20 ms, at most `steps` of them, until the run ends or
  // `reached` holds.
  void WaitUntil(int steps, const std::function<bool()>& reached = [] { return false; }) const {
    for (int step = 0; step < steps && !mEnded && !reached(); ++step)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  TavRun Join() {
    mThread.join();
    return mRun;
  }

 private:
  TavRun mRun;
  std::atomic<bool> mEnded{false};
  std::thread mThread;
};

TEST(Run, TheSampleStartsAndQuitsCleanly) {
  for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{"--crash", "2024-06-02.19-10-44"}}) {
    TavRun run = RunTav("hello", args);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "");
  }
}

// Before a script opens the log file, a start that fails tells the terminal
// why in one line of the log's format, naming the package to mend. The first
// case runs at normal priority, where the fatal stop starts the real crash
// report: its own start fails the same way and adds nothing to the terminal.
TEST(Run, AStartWithoutAUsablePackageSaysWhichOneInOneLine) {
  std::string package = TAV::ReadFile(std::string(TAV_FIXTURES) + "/hello/app.tav");
  ASSERT_GT(package.size(), 100u);
  struct Case {
    const char* what;
    std::string file;  // app.tav's content
    bool present;      // false: no app.tav
    const char* kind;
  };
  const Case cases[] = {
      {"an empty folder", "", false, "Missing"},
      {"a text file", "not a package\n", true, "Damaged"},
      {"an empty file", "", true, "Damaged"},
      {"a package cut short", package.substr(0, package.size() - 8), true, "Damaged"},
      {"a table that is not a zlib stream", package.substr(0, package.size() - 40) + std::string(40, 'x'), true,
       "Damaged"},
  };
  for (const Case& c : cases) {
    const std::string folder = NewFolder();
    if (c.present) {
      ASSERT_TRUE(TAV::SaveFile(folder + "/app.tav", c.file));
    }
    TavRun run = RunTavIn(folder, {}, &c != &cases[0]);
    EXPECT_EQ(run.status, 1) << c.what << "\n" << run.output;
    EXPECT_EQ(run.out, "") << c.what;
    const std::string line = std::string(" Engine [Fatal] Could not read from external resource. ") + c.kind +
                             " package: " + folder + "/app.tav\n";
    // "<timestamp> Engine [Fatal] ...", nothing before or after.
    ASSERT_GT(run.err.size(), line.size()) << c.what;
    EXPECT_TRUE(Root::IsLogTimestamp(run.err.substr(0, run.err.size() - line.size()))) << c.what << "\n" << run.err;
    EXPECT_EQ(run.err.substr(run.err.size() - line.size()), line) << c.what;
    EXPECT_EQ(run.logs, "") << c.what;
  }
}

// A data root that cannot be written (here a file takes its folder's place)
// does not stop the start: the start-up self-test of the settings file says
// why its write failed, at Warning, and the project runs.
TEST(Run, AStartWhoseDataRootCannotBeWrittenGoesOnWithAWarning) {
  const std::string folder = NewFolder();
  std::filesystem::copy_file(std::string(TAV_FIXTURES) + "/hello/app.tav", folder + "/app.tav");
  ASSERT_TRUE(TAV::SaveFile(folder + "/config", "a file where the data root's folder belongs\n"));
  const TavRun run = RunTavIn(folder);
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_EQ(run.output.find("[Fatal]"), std::string::npos) << run.output;
  EXPECT_EQ(run.logs.find("[Fatal]"), std::string::npos) << run.logs;
  EXPECT_NE(run.logs.find(" Engine [Warning] Could not write config int: Test\n"), std::string::npos) << run.logs;
  EXPECT_NE(run.logs.find(" App [Info] Hello from App.Start.\n"), std::string::npos) << run.logs;
  EXPECT_NE(run.logs.find(" Engine [Info] Finishing application with exit code: 0x1\n"), std::string::npos) << run.logs;
}

// A run that ends with exit code 0, says nothing on the terminal and logs
// nothing at Warning or above.
void ExpectACleanRun(const TavRun& run) {
  EXPECT_EQ(run.status, 0) << run.output << run.logs;
  EXPECT_EQ(run.output, "");
  for (const char* level : {" [Warning] ", " [Error] ", " [Fatal] "}) {
    EXPECT_EQ(run.logs.find(level), std::string::npos) << run.logs;
  }
}

// On a display (the x11 label runs it under Xvfb) the sample runs as it does
// headless; a fixture run there logs nothing at Warning or above, which
// would open a box that waits for a person.
TEST(UnderX, TheSampleExitsCleanlyOnTheDisplay) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display";
  ExpectACleanRun(RunTav("hello"));
}

// An argument that looks like an option is no file name: the screenshot
// tool answers its usage (exit code 2) and writes nothing, also where it
// could open the display.
TEST(UnderX, TheScreenshotToolTakesNoOptionForAFileName) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display";
  const std::string folder = NewFolder();
  platform::sys::SetSpawner(nullptr);
  for (const char* option : {"--help", "-h", "--version"}) {
    SCOPED_TRACE(option);
    EXPECT_EQ(platform::sys::SpawnAndWait(
                  {"/bin/sh", "-c", "cd \"$0\" && exec \"$1\" \"$2\" 2>/dev/null", folder, TAVSHOT_BINARY, option},
                  false),
              2);
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  std::filesystem::remove_all(folder);
}

// The lines of a log text without their timestamps ("<time> " before the
// process name).
std::vector<std::string> LogLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(begin, end - begin);
    size_t space = line.find(' ');
    lines.push_back(space == std::string::npos ? line : line.substr(space + 1));
    begin = end + 1;
  }
  return lines;
}

// What a scripted run's App logged at Info (the text after the level), and
// its lines at Warning and above, whole.
struct AppLog {
  std::vector<std::string> results, reported;
};
AppLog SplitAppLog(const std::string& logs) {
  AppLog log;
  for (const std::string& line : LogLines(logs)) {
    if (line.rfind("App [Info] ", 0) == 0) log.results.push_back(line.substr(11));
    for (const char* level : {" [Warning] ", " [Error] ", " [Fatal] "})
      if (line.find(level) != std::string::npos) log.reported.push_back(line);
  }
  return log;
}

// The index of the first line equal to `line`, or the count of lines.
long IndexOf(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) - lines.begin();
}

// A clean run of the fixture whose log holds each of the lines.
void ExpectACleanRunLogging(const char* fixture, std::initializer_list<const char*> logged) {
  const TavRun run = RunTav(fixture);
  ExpectACleanRun(run);
  const std::vector<std::string> lines = LogLines(run.logs);
  for (const char* line : logged)
    EXPECT_LT(IndexOf(lines, line), static_cast<long>(lines.size())) << line << "\n" << run.logs;
}

// A project listing GUI, OpenGL and Game (started on the window's canvas)
// makes a Game configuration and a game state from Lua: the configuration's
// defaults, the render groups' order index, a game state of the script's
// own, with no canvas, beside the running game's with its one, a clone that
// stores the same text; the run is clean.
TEST(Run, AScriptMakesAGameConfigurationAndAGameState) {
  ExpectACleanRunLogging("gamestate",
                         {"App [Info] Defaults: hit-test rate 30, VR scale 100, axes (32, 0, 0) (0, 32, 0) (0, 0, 32).",
                          "App [Info] Render groups OrderIndex: 0, 1, 1, 1, 2.",
                          "App [Info] Game state: 0 canvases, splash done 0, valid gamepads 0.",
                          "App [Info] Running game state: 1 canvas.",
                          "App [Info] A clone of the configuration stores the same text: true."});
}

// A project listing GUI, OpenGL and Game (started on the window's canvas)
// calls the Game plug-in's own nodes from Lua: the entry points answer
// callbacks (the validation's, called, validates the script's
// configuration), Done answers 1 as an integer, Stop takes any values, the
// running state gives its tick's callback, a location is made through its
// class by count, the grid conversion floors, and the count errors name the
// callback makers and the factory; the run is clean.
TEST(Run, AScriptCallsTheGamePluginsOwnNodes) {
  ExpectACleanRunLogging(
      "gameframe",
      {"App [Info] Start callback: Game.PluginStart, Class__NewCPtr__Root__Callback.",
       "App [Info] Validate callback: Game.PluginValidate, validated 1.",
       "App [Info] Done 1 (integer), running game state: 1 canvas.",
       "App [Info] Tick callback: Game.GameState.Tick, owner kept 1.",
       "App [Info] Location: (1, 2, 3), its scene true; the default at (0, 0, 0).", "App [Info] Grid cell: 1, -1, 2.",
       "App [Info] Function 'Game::_Callback_PluginStart' expected 1 argument(s), but 0 was provided.",
       "App [Info] Function 'Game::_Callback_PluginStart' expected 1 argument(s), but 2 was provided.",
       "App [Info] Function 'Game::_Callback_PluginValidate' expected 1 argument(s), but 0 was provided.",
       "App [Info] Function 'Game::GameState::_Callback_Tick' expected 1 argument(s), but 2 was provided.",
       "App [Info] Function 'Game::Location::_New2' expected 2 argument(s), but 1 was provided."});
}

// A project listing GUI, OpenGL and Game (started on the window's canvas)
// builds a scene, objects and cameras from Lua: the scene joins the running
// game's scenes, an object's defaults, world values through a parent that
// passes on its position only, an object added to a second parent, which
// takes it from the first, a camera's defaults (the VR switches through
// their branch nodes too), the scene's own camera, a camera placed under a
// parent, and objects pushed and slid, ticked through their scene and on
// their own (the push's flag by default constant, the push gone with its
// time); the run is clean.
void ExpectASceneOfObjectsAndCameras() {
  ExpectACleanRunLogging(
      "gameobjects",
      {"App [Info] Game state: 1 canvas, 1 scene.",
       "App [Info] Defaults: scale (1, 1, 1), physics type 3, visible 1, selectable 1, tick interval 0.015.",
       "App [Info] World position without propagation: (1, 0, 0).",
       "App [Info] World position with the parent position: (11, 0, 0), world scale (1, 1, 1).",
       "App [Info] Second parent: first has 0, second has 1, parent Other, all children 3.",
       "App [Info] Camera defaults: orthogonal true, field of view 1.570796012878418, range 32 to 8192, distance 600, "
       "clears nothing true, VR force perspective 0 (branch 0), clamp orientation 1 (branch 1).",
       "App [Info] Scene camera: distance 600, range 32 to 8192.",
       "App [Info] Camera placed: perspective true, target offset (0, 0, 5), world position (2, 3, 0), all children "
       "4.",
       "App [Info] Pushed: position (1.5, 0, 0), velocity (3, 0, 0), force constant 1, time 0.5.",
       "App [Info] Slid: position (2.5, 0, 0), velocity (5, 0, 0), force constant 0.",
       "App [Info] Pushed after its time: position (2.25, 0, 0), velocity (0, 0, 0), forces 0."});
}

TEST(Run, AScriptBuildsASceneOfObjectsAndCameras) { ExpectASceneOfObjectsAndCameras(); }

// A project listing GUI, OpenGL and Game (started on the window's canvas)
// gives empty elements to arrays of Game objects from Lua: the empty parent
// of a lone object added, inserted and set as a child and an empty track
// added to a sequence are refused, one Error each, the arrays unchanged; a
// track added twice is held twice, and the tracks of another sequence set
// as a whole point it at that one; the children set as a whole with an
// empty element hold it, and the scene's tick and walk pass it by. The four
// Errors are all the run reports (exit code 1), nothing at Fatal.
TEST(Run, EmptyElementsGivenToGameArraysAreRefusedOneErrorEach) {
  const TavRun run = RunTav("gamearrays");
  EXPECT_EQ(run.status, 1) << run.output << run.logs;
  const AppLog log = SplitAppLog(run.logs);
  EXPECT_EQ(log.results, (std::vector<std::string>{
                             "Children after the empty ones: 1, first Child, its parent Parent.",
                             "Tracks: 2, the track points at its sequence true.",
                             "Tracks set as a whole: 1, the track points at the new sequence true, the old one keeps 2.",
                             "Children set as a whole: 2, the second Child, its parent Parent.",
                             "Ticked: 2 objects under the scene."}))
      << run.logs;
  EXPECT_EQ(log.reported, (std::vector<std::string>{
                              "Engine [Error] Cannot add a null object to a scene.",
                              "Engine [Error] Cannot add a null object to a scene.",
                              "Engine [Error] Cannot add a null object to a scene.",
                              "Engine [Error] Cannot store an empty element in 'Game.SpriteSequence.Tracks'."}))
      << run.logs;
}

// A project listing GUI, OpenGL and Game (started on the window's canvas)
// drives actors, a tile patch, a label and a speaker from Lua through their
// own nodes, nothing drawn: layers made by count with white and -1 filled
// in (the count error with one value caught), through the class table
// either way, a pose by its name alone; a pose played at speed 2 and one
// over 1.5 s of the 3 s pose (speed 2, nothing logged); layers written in
// place and replaced by copies, poses read from the back and a name
// entered twice stopped at once; the 4 x 3 x 2 patch's slots, a slot's
// sprite tile and byte and its emptying, a count of 300 stored as 44
// without resizing the cells, fresh coordinate tables and positions, the
// midpoint in place, the count error; a new label's values, its text size
// a new copy at each read, its colours in place and by copy, its draw's
// count error; a speaker ticking, walking its children and keeping its
// box. The slot past the cells read (Warning) and written (Error) is all
// the run reports (exit code 1), nothing at Fatal.
TEST(Run, AScriptDrivesActorsATilePatchALabelAndASpeakerThroughTheirNodes) {
  const TavRun run = RunTav("gameactorfaces");
  EXPECT_EQ(run.status, 1) << run.output << run.logs;
  const AppLog log = SplitAppLog(run.logs);
  EXPECT_EQ(log.results,
            (std::vector<std::string>{
                "Layer: tile 3, tint (1, 1, 1, 1), attachment -1, the project's sprite true.",
                "Class table: with values tile 5, without tile 0 attachment -1.",
                "Function 'Game::ActorLayer::_New2' expected 2 to 4 arguments, but 1 was provided.",
                "Pose by name: Walk, speed 1, time 0, limit 0, end time 0, duration 0, counter 0.",
                "Played at speed 2: speed 2, limit 0.",
                "Played over 1.5 s: speed 2, poses 1, Walk lasts 3 s.",
                "Layer written in place: tile 4.",
                "Layers replaced: 2, tiles 7 and 8.",
                "Last pose: Walk at speed 2.",
                "Walk stopped: 1 pose left, Run.",
                "Slots: (1, 2, 1) 21, (4, 0, 0) -1, (0, -1, 0) -1.",
                "Slot 5: sprite tile 7, byte 8.",
                "Slot 5 emptied: sprite tile -1, byte 0.",
                "Past the cells: sprite tile -1.",
                "Count X 300: stored 44, cells 24.",
                "Coordinates: 3 values, a new table each call true.",
                "Midpoint X in place: 1; a position changed by the script leaves the next true.",
                "Function 'Game::Tilepatch::GetSlotByCoord' expected 3 argument(s), but 2 was provided.",
                "Label: Label, line spacing 1, character spacing 1, wrap width 0, shadow distance 0.10000000149011612.",
                "Text size: new copies true, equal true, the label unchanged true.",
                "Shadow alpha in place: 0.5; top colour copied: red 0.25.",
                "Function 'Game::Label::Draw' expected 1 argument(s), but 0 was provided.",
                "Speaker: box at 1 width 8 depth 6, children 1."}))
      << run.logs;
  EXPECT_EQ(log.reported, (std::vector<std::string>{"Engine [Warning] Invalid tile index.",
                                                     "Engine [Error] Invalid tile index."}))
      << run.logs;
}

TEST(UnderX, AScriptBuildsASceneOfObjectsAndCameras) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display";
  ExpectASceneOfObjectsAndCameras();
}

// A run of the fixture that reports Errors of its own: exit code 1, what
// its App logged at Info and its lines at Warning and above, each list
// whole, and the exit code's line last.
void ExpectARunReporting(const char* fixture, const std::vector<std::string>& results,
                         const std::vector<std::string>& reported) {
  const TavRun run = RunTav(fixture);
  EXPECT_EQ(run.status, 1) << run.output << run.logs;
  const AppLog log = SplitAppLog(run.logs);
  EXPECT_EQ(log.results, results) << run.logs;
  EXPECT_EQ(log.reported, reported) << run.logs;
  const std::vector<std::string> lines = LogLines(run.logs);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Engine [Info] Finishing application with exit code: 0x1") << run.logs;
}

// Game objects made, cloned and copied from Lua: the clone's children are
// new objects of the source's children's classes, in order, under the
// clone; a camera and a pose are copied by value into what holds them; the
// records' second factories set what they are given. A scene tick's
// callback made on a plain object finds no scene: the call reports the
// empty pointer at Error and the script goes on: that line alone is at Warning or above, nothing at Fatal,
// and the exit code is 1.
TEST(Run, AScriptClonesAndCopiesGameObjectsAndReachesAnEmptyScene) {
  ExpectARunReporting("gamescheme",
                      {"Clone: 2 children, first Eye at distance 250, second Voice; new objects true; their parent the "
                       "clone true; the source keeps 2, Eye first.",
                       "Copied camera: Eye at distance 250; the source now at 99, its clone at 99.",
                       "Copied pose: Walk, speed 2, time 0.5, limit 3, end time 4, duration 1, counter 0; the script "
                       "changed its own to Run.",
                       "Layer: tile 2, tint alpha 1, attachment -1.", "Location: in the scene true at (1, 2, 3).",
                       "After the tick without a scene."},
                      {"Engine [Error] Unexpected null pointer of type: Game.Scene"});
}

// The script faces of objects, physics forces and shapes, hologram
// parameters, scenes, lights and scene resources from Lua, without a physics
// back-end: positions lent and copied, pushes and their forces (a replaced
// list adds nothing for its new forces), count texts, children and a parent
// set alone, shape indices, parameters in place and by copy, the one list of
// managed holograms, the scene tick's callback, gravity, focused views (one
// gone), shadow textures and matrices, the scene resource's operations (a
// Lua true flag reads as 1). The Errors the script provokes are all the run
// reports (exit code 1), nothing at Fatal.
TEST(Run, AScriptDrivesTheScriptFacesOfObjectsScenesLightsAndSceneResources) {
  ExpectARunReporting(
      "gamefaces",
      {
          "Position set: (1, 2, 3), matrices prepared 0.",
          "Raw copy written: X 1; lent position written: Y 8.",
          "Pushed: 2 forces, constant 1 then 0, velocity (3, 1, 0).",
          "Forces lent: the first force time 5.",
          "New force: velocity (0, 0, 0), time 0, constant 0.",
          "Forces replaced: 1 force of Z 4, velocity (3, 1, 0).",
          "Function 'Game::Object::Push' expected 2 to 3 arguments, but 1 was provided.",
          "Function 'Game::Object::Draw' expected 1 argument(s), but 0 was provided.",
          "Without parameters, extra values: no error.",
          "Editor highlight: (0, 0, 0, 1).",
          "Children after an empty one and a parent set: 0; the parent other.",
          "Children from the back: c, a; the first child of other.",
          "Shape indices: 0, 1; outside the data -1, which keeps 2.",
          "Intersect with no shape: 0.",
          "After ExpandVector: (1, 2, 3).",
          "Function 'Game::ShapeBox::Draw' expected 1 argument(s), but 0 was provided.",
          "Function 'Game::ShapeCapsule::Draw' expected 1 argument(s), but 0 was provided.",
          "Parameters: type 1, detail 9, drawing 13, edge scale 32, section (0, 0, 1, 1), cubemap 0 and 0.",
          "Hologram parameters: written in place 4, copied 2.",
          "Value of type 'Root.Image' expected; found: Class__StrongPtr__Game__Object",
          "Managed holograms: 1, the model last true.",
          "Function 'Game::HologramParameters::Draw' expected 10 argument(s), but 9 was provided.",
          "Function 'Game::HologramParameters::DrawModel' expected 9 argument(s), but 8 was provided.",
          "Scene tick: Game.Scene.SceneTick of level; the scene frozen 1.",
          "Function 'Game::Scene::_Callback_SceneTick' expected 1 argument(s), but 2 was provided.",
          "Gravity without a back-end: -3, raw -3.",
          "Scene density 2; no managed view: true.",
          "Managed view: main.",
          "A view gone: 2 focused, the second empty true, size 2.",
          "Shadow textures: 2, parents lamp and lamp, a new table each read true.",
          "After a removal and an empty one: 1, the removed image still under lamp.",
          "Shadow matrices: 1, the first M12 7.",
          "Light: red 1 after a copy, style 7.",
          "Added: 1, 0; x under level; spawn instance empty true.",
          "Added with the flag true: renamed Object1.",
          "Instance children: 2, a new table each call true, none under x: 0.",
          "Function 'Game::SceneResource::ResourceChanged' expected 1 to 2 arguments, but 0 was provided.",
          "Function 'Game::SceneResource::FindURI' expected 1 to 3 arguments, but 0 was provided.",
          "Function 'Game::SceneResource::FindURI' expected 1 to 3 arguments, but 4 was provided.",
          "Array expected but non-array was provided.",
          "Function 'Game::SceneResource::PropertyChanged' expected 6 argument(s), but 5 was provided.",
          "For an empty instance: 0 children, parent empty true.",
          "Moved past a stray one: x first of 2."},
      {
          "Engine [Error] Invalid push duration.",
          "Engine [Error] Cannot add a null object to a scene.",
          "Engine [Error] Unexpected null pointer of type: Game.Shape",
          "Engine [Error] Not implemented yet!",
          "Engine [Error] Cannot store an empty element in 'Game.Light.ShadowTextures'.",
          "Engine [Error] Cannot add a null object to a scene.",
          "Engine [Error] No instance specified.",
          "Engine [Error] No instance specified.",
          "Engine [Error] Failed assertion: index != INVALID"});
}

// A scene built from Lua (its camera, a light, and a view among its objects
// whose DrawBelow event draws a rectangle through the render context) is
// shown on the game canvas through a view: the scene lists the view, the
// marker's event runs while the canvas draws, and the renderer's hit test
// at the rectangle finds the marker and nothing at the canvas's corner; the
// run is clean.
void ExpectASceneShownThroughAView() {
  ExpectACleanRunLogging("gameviews",
                         {"App [Info] Scene Level: 2 children, 1 focused view Main; the view focuses Level; the "
                          "canvas shows 1 scene through 1 view.",
                          "App [Info] The marker draws: its DrawBelow ran with a render context: true.",
                          "App [Info] Hit test at (150, 100): the marker; at (5, 5): nothing.", "App [Info] Quitting."});
}

TEST(Run, ASceneShownThroughAViewDrawsItsObjectsAndIsHitTested) { ExpectASceneShownThroughAView(); }

TEST(UnderX, ASceneShownThroughAViewDrawsItsObjectsAndIsHitTested) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display";
  ExpectASceneShownThroughAView();
}

// The Game plug-in validated and started through its nodes on the window's
// canvas that its configuration names, with the keybinds resource's set: a
// view of the script's own focuses a camera and so the camera's scene,
// which has no actor, and shows it on the canvas; the game state's tick
// evaluates the set (a value for each of eight players); the keybind acting
// as the canvas cursor's button over the scene's target presses and then
// releases it, and the target's handlers log the keybind and the cursor;
// the run is clean.
void ExpectAKeybindActingThroughACursor() {
  ExpectACleanRunLogging(
      "gameinput",
      {"App [Info] View Main: camera Eye, scene Level, no actor true; the canvas shows 1 scene through 1 view; "
       "Level has 1 focused view.",
       "App [Info] Game state: 1 canvas, 1 keybind set; Fire evaluated for 8 players, held 0.",
       "App [Info] Target pressed by Fire from cursor 0.", "App [Info] Target released by Fire from cursor 0.",
       "App [Info] Quitting."});
}

TEST(Run, AKeybindActsThroughACursorOnASceneShownThroughAView) { ExpectAKeybindActingThroughACursor(); }

TEST(UnderX, AKeybindActsThroughACursorOnASceneShownThroughAView) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display";
  ExpectAKeybindActingThroughACursor();
}

// A project listing GUI, OpenGL and Game (started on the window's canvas)
// makes a keybind set from Lua: inputs made by their names, the two Game
// enumerations' values, FindInput and the value of a keybind never
// evaluated, since the script's set is not among the running game's sets;
// the run is clean.
TEST(Run, AScriptMakesKeybindsFromInputNames) {
  ExpectACleanRunLogging("keybinds", {"App [Info] Valid: Space 1, Button2 0, GamepadPOV1YN 1.",
                                      "App [Info] CursorAction.Button2 8, GamepadAction.Button128 208.",
                                      "App [Info] Set of 1 keybind, 2 inputs; FindInput: 0, 1, -1.",
                                      "App [Info] Running game state: 1 canvas, 0 keybind sets.",
                                      "App [Info] Never evaluated: GetValue 0, IsHeld 0."});
}

// A project listing GUI, OpenGL and Game (started on the window's canvas)
// holds a sprite resource, read by App.Start once it has finished loading:
// the stored tile counts and tile, the poses in their stored order, the
// primary pose "Idle" that the configuration's SpritePoses names first
// though "Walk" is stored before it, the picture its track shows once the
// project's image list (packed from two PNG files) is the data's images,
// and the track's key frame at 2 between keys at 1 and 3: the position
// halfway and the colour halfway from red to blue in byte steps (127/255);
// the run is clean.
void ExpectASpriteReadAfterItFinished() {
  ExpectACleanRunLogging(
      "sprites",
      {"App [Info] Sprite Hero: finished 1, tile counts (2, 1, 1), 1 tile.",
       "App [Info] Tile Hero (index 0): poses Walk, Idle; SpritePoses names Idle first; primary pose Idle.",
       "App [Info] Images: 2 pictures on 1 atlas canvas; the primary pose track shows image 0, 4 x 6.",
       "App [Info] Key frame at 2 (keys at 1 and 3): position (5, 10, 0), colour (0.4980, 0.0000, 0.4980, 1.0000)."});
}

TEST(Run, AScriptReadsASpriteResourceOnceItHasFinished) { ExpectASpriteReadAfterItFinished(); }

TEST(UnderX, AScriptReadsASpriteResourceOnceItHasFinished) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display";
  ExpectASpriteReadAfterItFinished();
}

// A project listing GUI, OpenGL and Game (started on the window's canvas)
// builds a sprite data from Lua: the tile counts 100 (out of range) and
// 32 x 32 x 1 (large) are reported and stored anyway; a tile with two poses,
// a sequence's track of two position keys and an animation of two frames
// each point at what holds them; the track's key frame at 2, between keys at
// 1 and 3, lies halfway, turned by the data's default track orientation.
// The two tile-count messages are all the run reports (exit code 1),
// nothing at Fatal.
TEST(Run, AScriptBuildsASpriteDataAndReadsAKeyFrame) {
  const TavRun run = RunTav("spritebuild");
  EXPECT_EQ(run.status, 1) << run.output << run.logs;
  const AppLog log = SplitAppLog(run.logs);
  EXPECT_EQ(log.results,
            (std::vector<std::string>{
                "Tile count X after 100: 100.", "Tile counts: (32, 32, 1).",
                "Tile Hero: index 0 in its data true, 2 poses: Walk at 0, Idle at 1, both its own true; empty 1.",
                "Track 0 of sequence 0: 2 position keys, at 1 and 3; the tile empty 0, primary pose Walk.",
                "Animation 0: 2 frames, images 0 and 1, 0.10 s each, both its own true.",
                "Key frame at 2: position (4, 6, 0), scale (1, 1, 1), orientation (0.0000, 0.0000, 0.7071, 0.7071), "
                "colour alpha 1."}))
      << run.logs;
  EXPECT_EQ(log.reported,
            (std::vector<std::string>{"Engine [Error] Tile counts must be between 1 and 64.",
                                      "Engine [Warning] Large tile count X/Y/Z can cause performance issues: 1024 {32,32,1}"}))
      << run.logs;
}

// A project listing GUI, OpenGL and Game (started on the window's canvas)
// makes collision shapes from Lua: a new box is axis-aligned, 100 wide each
// way about the origin with corner radius 0.1; a new capsule is a sphere of
// diameter 100 at the origin; two overlapping boxes meet, a box and a far
// capsule do not, a box and the script-side null do not and the null is
// reported at Error, the run going on; a shape without parent has Index -1.
// The null is all the run reports (exit code 1), nothing at Fatal.
TEST(Run, AScriptIntersectsShapesAndMeetsTheNullShape) {
  const TavRun run = RunTav("gameshapes");
  EXPECT_EQ(run.status, 1) << run.output << run.logs;
  const AppLog log = SplitAppLog(run.logs);
  EXPECT_EQ(log.results, (std::vector<std::string>{
                             "Box: axis-aligned 1, size (100, 100, 100), centre (0, 0, 0), corner radius 0.1.",
                             "Capsule: sphere 1, diameter 100, points (0, 0, 0) and (0, 0, 0).",
                             "Overlapping boxes: 1.", "Box and far capsule: 0.", "Box and null: 0.",
                             "Index without parent: -1."}))
      << run.logs;
  EXPECT_EQ(log.reported, std::vector<std::string>{"Engine [Error] Unexpected null pointer of type: Game.Shape"})
      << run.logs;
}

// The game canvas shows a stored scene of an actor and a tile patch of one
// sprite resource (drawn on the display through the scene's camera, headless
// only ticked): the actor's layer reads its sprite back by URI as the
// project's own; App.Start plays "Idle" for one cycle (a quarter second)
// and "Walk" (half a second a cycle, for ever), whose lengths come from the
// sprite poses, and finds the actor at (4, -4, 0) in grid cell (0, -1, 0)
// of the sprite's 8-unit axes; once Walk has played for a second of frames
// Idle has ended, and the patch's cell under the actor is its slot 1 of the
// floor tile (index 1); the run is clean.
void ExpectAnActorPlayingPosesOverATilePatch() {
  ExpectACleanRunLogging(
      "gameactors",
      {"App [Info] Actor Walker: its layer shows tile 0 of sprite Hero, the project's own: true.",
       "App [Info] It plays 2 poses: Walk lasts 0.5 s, Idle 0.25 s.",
       "App [Info] The actor at (4, -4, 0) stands in grid cell (0, -1, 0).",
       "App [Info] After a second of Walk the actor plays 1 pose: Walk.",
       "App [Info] Tile patch Floor: 2 x 2 x 1 cells of sprite Hero; the actor stands on slot 1, tile 1.",
       "App [Info] Quitting."});
}

TEST(Run, AnActorPlaysPosesOverATilePatchOnAGameCanvas) { ExpectAnActorPlayingPosesOverATilePatch(); }

TEST(UnderX, AnActorPlaysPosesOverATilePatchOnAGameCanvas) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display";
  ExpectAnActorPlayingPosesOverATilePatch();
}

// A package whose plug-in list names Root alone: no plug-in's terminate
// step posts the quit, so quitting posts it itself and the run ends.
TEST(Run, APackageListingRootAloneEndsOnRootQuit) {
  TavRun run = RunTav("rootonly");
  EXPECT_EQ(run.status, 0) << run.output << run.logs;
  EXPECT_EQ(run.output, "");
  std::vector<std::string> lines = LogLines(run.logs);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "App [Info] Only Root is listed."), lines.end()) << run.logs;
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Engine [Info] Finishing application with exit code: 0x0") << run.logs;
}

// A project listing Root alone in a package whose plug-in list names OpenGL:
// its script reads every OpenGL enumeration's values (a wrong one would be
// an Error), GL's error query answers 0 and a clear with no GL context does
// nothing; nothing is logged at Warning or above.
TEST(Run, AScriptReadsTheOpenGLEnumerationsWithoutAContext) {
  TavRun run = RunTav("openglenums");
  EXPECT_EQ(run.status, 0) << run.output << run.logs;
  const std::vector<std::string> lines = LogLines(run.logs);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "App [Info] OpenGL: 133 values, error 0"), lines.end()) << run.logs;
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("[Warning]"), std::string::npos) << line;
    EXPECT_EQ(line.find("[Error]"), std::string::npos) << line;
  }
}

// OpenAL Soft writes what it plays into a wave file (its configuration,
// handed over through ALSOFT_CONF): the file holds the samples of the run.
TEST(Run, AProjectPlaysItsToneAndAStreamedCopyAudibly) {
  const std::string folder = NewFolder();
  const std::string wave = folder + "/out.wav";
  std::ofstream(folder + "/alsoft.conf") << "drivers = wave\n[wave]\nfile = " << wave << "\n";
  const char* drivers = getenv("ALSOFT_DRIVERS");
  const std::string savedDrivers = drivers ? drivers : "";
  unsetenv("ALSOFT_DRIVERS");
  setenv("ALSOFT_CONF", (folder + "/alsoft.conf").c_str(), 1);
  TavRun run = RunTav("audio");
  unsetenv("ALSOFT_CONF");
  if (drivers) setenv("ALSOFT_DRIVERS", savedDrivers.c_str(), 1);
  const std::string written = TAV::ReadFile(wave);
  std::filesystem::remove_all(folder);
  EXPECT_EQ(run.status, 0) << run.output << run.logs;
  const std::vector<std::string> lines = LogLines(run.logs);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "App [Info] Playing the tone of 1000.0 ms."), lines.end()) << run.logs;
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& line) { return line.rfind("App [Info] The stream is playing: ", 0) == 0; }),
            lines.end())
      << run.logs;
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("[Warning]"), std::string::npos) << line;
    EXPECT_EQ(line.find("[Error]"), std::string::npos) << line;
  }
  // Past the header, samples that are not silent.
  ASSERT_GT(written.size(), 4096u) << run.output;
  size_t loud = 0;
  for (size_t i = 44; i + 1 < written.size(); i += 2) {
    int16_t sample;
    std::memcpy(&sample, written.data() + i, 2);
    if (sample > 1000 || sample < -1000) ++loud;
  }
  EXPECT_GT(loud, 1000u);
}

TEST(Run, TheSampleStartsTicksWaitsWritesItsLogAndQuits) {
  TavRun run = RunTav("hello");
  EXPECT_EQ(run.status, 0) << run.output << run.logs;
  std::vector<std::string> lines = LogLines(run.logs);
  const long end = static_cast<long>(lines.size());
  // The start function opens the log file and writes first; the tick, the
  // timer's three ticks and its end come while it waits; then it quits.
  const long hello = IndexOf(lines, "App [Info] Hello from App.Start.");
  const long tick = IndexOf(lines, "App [Info] First tick.");
  const long finished = IndexOf(lines, "App [Info] Clock finished.");
  const long quitting = IndexOf(lines, "Engine [Info] Quitting application.");
  EXPECT_EQ(hello, 0) << run.logs;
  EXPECT_LT(tick, end) << run.logs;
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "App [Info] Clock ticked."), 3) << run.logs;
  EXPECT_LT(finished, end) << run.logs;
  long waited = end;
  for (long i = 0; i < end; ++i)
    if (lines[i].rfind("App [Info] Waited half a second; the tick ran ", 0) == 0) waited = i;
  EXPECT_LT(tick, waited) << run.logs;
  EXPECT_LT(finished, waited) << run.logs;
  EXPECT_EQ(quitting, waited + 1) << run.logs;
  // App.Start calls the Flow script App.Count, compiled to Lua at its first
  // call: it loops three times, logging and waiting 50 ms each time.
  long previous = hello;
  for (const char* count : {"1", "2", "3"}) {
    long line = IndexOf(lines, std::string("App [Info] Flow script counts ") + count + ".");
    EXPECT_LT(line, end) << run.logs;
    EXPECT_GT(line, previous) << run.logs;
    previous = line;
  }
  EXPECT_LT(previous, waited) << run.logs;
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Engine [Info] Quitting application."), 1) << run.logs;
  // The image resource Images/logo, a payload entry of the package, is
  // inflated at its first use and written into the data root.
  EXPECT_EQ(IndexOf(lines, "App [Info] Wrote Images/logo into the data root: 112 bytes."), hello + 1) << run.logs;
  // Beside it, the settings file in which the start-up self-test counts its runs.
  std::vector<std::string> dataFiles = run.dataFiles;
  std::sort(dataFiles.begin(), dataFiles.end());
  EXPECT_EQ(dataFiles, (std::vector<std::string>{"App/logo.png 112", "App/note.txt 23", "App/settings.ini 18"}));
  EXPECT_EQ(TAV::ReadFile(std::string(TAV_SAMPLE_DIR) + "/Images/logo.png").size(), 112u);
  // The stylesheet Styles/look, another payload entry, converts through
  // memory files to its rules, which style an object of an App class.
  EXPECT_EQ(IndexOf(lines, "App [Info] The stylesheet gave the badge the caption: styled by CSS."), hello + 2)
      << run.logs;
  // A file written into the data root and read back.
  EXPECT_EQ(IndexOf(lines, "App [Info] Read back from the data root: a line the sample wrote."), hello + 3) << run.logs;
  EXPECT_EQ(IndexOf(lines, "App [Info] The text 123 as a variant, read as an integer, plus one: 124."), hello + 4)
      << run.logs;
  // The API node bindings: the class node found by its dotted name, its
  // children counted.
  ASSERT_LT(hello + 5, end) << run.logs;
  EXPECT_EQ(lines[hello + 5].rfind("App [Info] The class node Root.Vector2 has ", 0), 0u) << run.logs;
  // Text and time functions from the script (the tests run with TZ=UTC).
  EXPECT_EQ(IndexOf(lines, "App [Info] Joined: one, two, three."), hello + 6) << run.logs;
  EXPECT_EQ(IndexOf(lines, "App [Info] A fixed time: 2023-11-14 22:13."), hello + 7) << run.logs;
  // Root values through their script wrappers: a vector's length, a point
  // moved by a translation matrix.
  EXPECT_EQ(IndexOf(lines,
                    "App [Info] The vector (3, 4, 12) is 13.0 long; (1, 2, 3) translated by (10, 20, 30) is at "
                    "(11.0, 22.0, 33.0)."),
            hello + 8)
      << run.logs;
  // The instant font that equal font requests share.
  EXPECT_EQ(IndexOf(lines, "App [Info] The managed font for Verdana, 12, bold: _InstantFont_Verdana12b."), hello + 9)
      << run.logs;
  // The version with the build's time, as no debugger watches the run.
  EXPECT_EQ(IndexOf(lines, "App [Info] Version: 1.0.0.1592 [" + std::string(Root::kVersionTimestamp) + "]."),
            hello + 10)
      << run.logs;
  // The GUI plug-in, listed by the sample, measured the screen at its start
  // (96 without a display).
  ASSERT_LT(hello + 11, end) << run.logs;
  EXPECT_EQ(lines[hello + 11].rfind("App [Info] The GUI plug-in measured ", 0), 0u) << run.logs;
  if (!std::getenv("DISPLAY")) {
    EXPECT_EQ(lines[hello + 11], "App [Info] The GUI plug-in measured 96 DPI.") << run.logs;
  }
  // A timer the start function made stops counting at its limit.
  EXPECT_EQ(IndexOf(lines, "App [Info] A timer with a limit of 2 counted 2 ticks."), waited - 1) << run.logs;
  EXPECT_EQ(lines.back(), "Engine [Info] Finishing application with exit code: 0x0") << run.logs;
}

// A project of the GUI plug-in reads its enumerations and makes a renderer
// and an image parameters metadata object through their class nodes; the
// metadata object's XML leaves its default parameters out. An object of
// every one of the 31 type classes is made through its class node, with
// nothing logged at Warning or above.
TEST(Run, TheGUIClassesOfTheSchemeAreMadeThroughTheirClassNodes) {
  TavRun run = RunTav("guischeme");
  EXPECT_EQ(run.status, 0) << run.output << run.logs;
  std::vector<std::string> lines = LogLines(run.logs);
  auto has = [&lines](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  for (const char* line : {"App [Info] GUI.CanvasClearing.None is 3.", "App [Info] GUI.FileDialogFlags.MultipleFiles is 1.",
                           "App [Info] The renderer is a GUI.Renderer: 1, a metadata object: 0.",
                           "App [Info] The metadata object is a GUI.ResourceImageParametersMetadata: 1.",
                           "App [Info] Made 31 objects of the GUI type classes through their class nodes."})
    EXPECT_TRUE(has(line)) << line << "\n" << run.logs;
  const auto xml = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.rfind("App [Info] The metadata object as XML: ", 0) == 0;
  });
  ASSERT_NE(xml, lines.end()) << run.logs;
  EXPECT_EQ(run.logs.find("<Parameters"), std::string::npos) << run.logs;
  for (const char* level : {"[Warning]", "[Error]", "[Fatal]"}) EXPECT_EQ(run.logs.find(level), std::string::npos) << run.logs;
  EXPECT_EQ(lines.back(), "Engine [Info] Finishing application with exit code: 0x0") << run.logs;
}

// The project's starting window, a window resource, opens when the GUI
// starts; its Opened script writes the window as XML and quits.
void ExpectTheStartingWindowOpened(const TavRun& run) {
  EXPECT_EQ(run.status, 0) << run.output << run.logs;
  std::vector<std::string> lines = LogLines(run.logs);
  // The window's XML spans lines of the log entry.
  const size_t opened = run.logs.find(" App [Info] Opened: <?xml");
  ASSERT_NE(opened, std::string::npos) << run.logs;
  for (const char* part : {"Caption=\"Main window\"", "<GUI.Container", "<GUI.Label", "<GUI.Button", "Event_Clicked"})
    EXPECT_NE(run.logs.find(part, opened), std::string::npos) << part << "\n" << run.logs;
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Engine [Info] Quitting application."), 1) << run.logs;
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Engine [Info] Finishing application with exit code: 0x0") << run.logs;
}

TEST(Run, TheStartingWindowOpensAndItsOpenedScriptRuns) { ExpectTheStartingWindowOpened(RunTav("guiwindow")); }

// The starting window's Opened script keeps a number and a flag in locals
// while it fills a list box and sets a text box's Text, whose Changed script
// runs inside that line: afterwards the number still compares as a number
// and the false flag takes the else branch; nothing at Warning or above. (A
// script that failed there would leave the window open: the run is killed.)
TEST(Run, AnOpenedScriptsLocalsKeepTheirKindsAcrossTheScriptsItsLinesRun) {
  TavRun run = RunTav("guilocals", {}, 60);
  EXPECT_EQ(run.status, 0) << run.output << run.logs;
  const AppLog log = SplitAppLog(run.logs);
  EXPECT_EQ(log.results, (std::vector<std::string>{"Changed to typed.", "The integer 7 is below 8 with 4 names.",
                                                   "Not found: the flag is false."}))
      << run.logs;
  EXPECT_EQ(log.reported, std::vector<std::string>{}) << run.logs;
}

TEST(UnderX, TheStartingWindowOpensOnTheDisplayWithoutWarnings) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display";
  TavRun run = RunTav("guiwindow");
  ExpectTheStartingWindowOpened(run);
  for (const char* level : {" [Warning] ", " [Error] ", " [Fatal] "}) {
    EXPECT_EQ(run.logs.find(level), std::string::npos) << run.logs;
  }
}

// A starting window whose two pictures show a PNG and an SVG of the
// package, one of them listing its GUI format in its stored form: headless
// and on the display, the run says nothing on the terminal (no decoder
// writes to standard error) and ends with exit code 0.
TEST(Run, PicturesOfPackedImagesOpenSilently) {
  TavRun run = RunTav("guipictures");
  ExpectACleanRun(run);
  const std::vector<std::string> lines = LogLines(run.logs);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "App [Info] Opened."), lines.end()) << run.logs;
}

TEST(UnderX, PicturesOfPackedImagesOpenSilentlyOnTheDisplay) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display";
  ExpectACleanRun(RunTav("guipictures"));
}

// The log lines of a run that ended with the exit code and wrote nothing
// to the terminal; its last line says the code.
std::vector<std::string> QuietRunLines(const TavRun& run, int exitCode, const std::string& terminal = "") {
  EXPECT_EQ(run.status, exitCode) << run.output << run.logs;
  EXPECT_EQ(run.output, terminal);
  std::vector<std::string> lines = LogLines(run.logs);
  EXPECT_EQ(lines.empty() ? "" : lines.back(),
            "Engine [Info] Finishing application with exit code: 0x" + std::to_string(exitCode))
      << run.logs;
  return lines;
}

// A window resource that lists no format holds its object all the same:
// the window opens, and nothing is logged that would end the run with
// exit code 1 (the conversion into a format it lacks warned, before the
// script opened the log file, and nothing showed why).
TEST(Run, AStartingWindowWhoseResourceListsNoFormatOpensWithoutWarnings) {
  TavRun run = RunTav("guiwindowbare");
  std::vector<std::string> lines = QuietRunLines(run, 0);
  const long first = IndexOf(lines, "App [Info] Opened, line 1.");
  EXPECT_EQ(IndexOf(lines, "App [Info] Opened, line 4."), first + 3) << run.logs;
  for (const char* level : {" [Warning] ", " [Error] ", " [Fatal] "})
    EXPECT_EQ(run.logs.find(level), std::string::npos) << run.logs;
}

// Whatever makes the exit code 1 is seen: a Warning logged before the log
// file opens is written into it when it opens; with no file at all it goes
// to standard error at the end, once, in the log's line format.
TEST(Run, AWarningBeforeTheLogFileIsWrittenIntoItOrElseToTheTerminal) {
  TavRun early = RunTav("earlywarning");
  std::vector<std::string> lines = QuietRunLines(early, 1);
  const long after = IndexOf(lines, "App [Info] In the log file.");
  EXPECT_LT(after, static_cast<long>(lines.size())) << early.logs;
  EXPECT_LT(IndexOf(lines, "App [Warning] Before the log file."), after) << early.logs;

  TavRun none = RunTav("nologwarning");
  EXPECT_EQ(none.status, 1) << none.output;
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.logs, "");
  const std::string line = " App [Warning] With no log file.\n";
  ASSERT_EQ(none.err.size(), 19 + line.size()) << none.err;
  EXPECT_TRUE(Root::IsLogTimestamp(none.err.substr(0, 19))) << none.err;
  EXPECT_EQ(none.err.substr(19), line);
}

// The branding splash (a pop-up splash, the configuration's default) lives
// for five seconds of frames before the plug-ins start and App.Start runs.
// Without the kit's logo its picture stays empty, and nothing is logged.
TEST(Run, APopupSplashHoldsTheStartBackForFiveSeconds) {
  const auto start = std::chrono::steady_clock::now();
  TavRun run = RunTav("guisplash");
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(run.status, 0) << run.output << run.logs;
  EXPECT_GE(elapsed, std::chrono::seconds(5));
  std::vector<std::string> lines = LogLines(run.logs);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "App [Info] Started after the splash."), lines.end()) << run.logs;
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Engine [Info] Finishing application with exit code: 0x0") << run.logs;
}

// The widgets sample's run: its window opens with the list filled, the tour
// logs its steps in order, the countdown closes the window about eight
// seconds after the start and the run ends cleanly (exit code 0, nothing on
// the terminal, nothing at Warning or above).
void ExpectTheWidgetsTour(const TavRun& run) {
  ExpectACleanRun(run);
  std::vector<std::string> app;
  for (const std::string& line : LogLines(run.logs))
    if (line.rfind("App [", 0) == 0) app.push_back(line);
  const std::vector<std::string> expected = {
      "App [Info] The widgets sample started.",
      "App [Info] The window Widgets opened with 5 names.",
      "App [Info] The QR code box shows an image of 72 x 72 pixels.",
      "App [Info] Tour: selected Grüße.",
      "App [Info] Tour: selected 日本.",
      "App [Info] Tour: typed Zoë and pressed \"Add to list\".",
      "App [Info] Tour: moved the size slider to 60.",
      "App [Info] Tour: switched to the Settings page.",
      "App [Info] Tour: switched back to the Edit page.",
      "App [Info] Tour: checked \"Show grid\".",
      "App [Info] Tour: picked the blue tool.",
      "App [Info] Eight seconds have passed: closing the window.",
      "App [Info] The window Widgets closed.",
  };
  EXPECT_EQ(app, expected) << run.logs;
}

TEST(Run, TheWidgetsSampleToursItsWindowAndCloses) { ExpectTheWidgetsTour(RunTav("widgets")); }

// The game sample plays itself: its scene is created, the canvas's cursor
// presses "Right" over the floor, which plays "Walk" and walks the actor to
// the right step by step until it collects the coin; the release plays
// "Idle", a press of "Jump" lifts the actor and it lands; about ten seconds
// after the start, once the actor has landed, the run quits. Meanwhile a
// crate falls onto the ground in the scene's plane physics. No key reaches
// it (no line of the keyboard's), and the run is clean (nothing at Warning or above, nothing
// from the sanitizers).
void ExpectTheGameSamplePlays(const TavRun& run) {
  ExpectACleanRun(run);
  std::vector<std::string> game;
  for (const std::string& line : LogLines(run.logs))
    if (line.rfind("App [Info] Game: ", 0) == 0) game.push_back(line.substr(17));
  const auto at = [&](const std::string& line, long from) {
    const auto found = std::find(game.begin() + std::min<long>(from, static_cast<long>(game.size())), game.end(), line);
    return static_cast<long>(found - game.begin());
  };
  const auto starting = [&](const std::string& start, long from) {
    for (long i = from; i < static_cast<long>(game.size()); ++i)
      if (game[i].rfind(start, 0) == 0) return i;
    return static_cast<long>(game.size());
  };
  const long end = static_cast<long>(game.size());
  const std::string all = std::accumulate(game.begin(), game.end(), std::string(),
                                          [](std::string text, const std::string& line) { return text + line + "\n"; });
  const long created = at("scene Level created.", 0);
  const long pressed = at("Right pressed on the cursor.", created);
  const long walk = at("Walk played.", pressed);
  const long coin = starting("the coin collected at (", walk);
  const long released = at("Right released on the cursor.", coin);
  const long idle = at("Idle played.", released);
  const long jump = at("Jump pressed on the cursor.", idle);
  const long landed = at("the actor landed.", jump);
  const long quit = at("ten seconds have passed: quitting.", landed);
  for (long index : {created, pressed, walk, coin, released, idle, jump, landed, quit}) EXPECT_LT(index, end) << all;
  EXPECT_EQ(game[std::min(coin, end - 1)].rfind("the coin collected at (", 0), 0u) << all;
  EXPECT_EQ(all.find("score 2"), std::string::npos) << all;
  // Between "Walk" and the coin the actor's positions grow to the right.
  std::vector<float> xs;
  for (long i = walk; i < coin && i < end; ++i) {
    float x = 0, y = 0;
    if (std::sscanf(game[i].c_str(), "the actor at (%f, %f).", &x, &y) == 2) xs.push_back(x);
  }
  ASSERT_GE(xs.size(), 3u) << all;
  EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end())) << all;
  EXPECT_GT(xs.back(), xs.front() + 100) << all;
  EXPECT_EQ(all.find("on the keyboard"), std::string::npos) << all;
  // Meanwhile the crate falls onto the ground in the scene's plane physics:
  // its height once a second, falling, until it rests.
  const long rests = at("The box rests on the floor.", created);
  EXPECT_LT(rests, end) << all;
  std::vector<float> heights;
  for (long i = created; i < rests && i < end; ++i) {
    float height = 0;
    if (std::sscanf(game[i].c_str(), "the box at height %f.", &height) == 1) heights.push_back(height);
  }
  // It starts at 120; a late first frame may find it fallen already.
  ASSERT_GE(heights.size(), 1u) << all;
  EXPECT_TRUE(std::is_sorted(heights.rbegin(), heights.rend())) << all;
  EXPECT_LT(heights.back(), 20.f) << all;
}

TEST(Run, TheGameSamplePlaysItselfAndQuits) { ExpectTheGameSamplePlays(RunTav("game")); }

// A machine so loaded that the sample gets no time for seconds after its
// scene was created (here it is stopped for 3.5 s): the demo still plays to
// its end, each step waiting for the one before, rather than the run ending
// when a fixed time has passed.
TEST(Run, TheGameSamplePlaysToItsEndWhenTheMachineHoldsItBack) {
  const std::string folder = NewFolder();
  std::filesystem::copy_file(std::string(TAV_FIXTURES) + "/game/app.tav", folder + "/app.tav");
  int pid = tavtest::SpawnChild(
      {"/bin/sh", "-c", "cd \"$1\" && XDG_CONFIG_HOME=\"$PWD/config\" exec \"$2\"", "sh", folder, TAV_BINARY},
      folder + "/out.txt");
  std::string failure;
  const bool created = tavtest::AwaitChild(
      pid, [&] { return LogsIn(folder).find(" App [Info] Game: scene Level created.") != std::string::npos; },
      std::chrono::seconds(60), std::chrono::milliseconds(20), "the game sample", folder + "/out.txt", failure);
  TavRun run;
  if (created) {
    kill(pid, SIGSTOP);
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    kill(pid, SIGCONT);
    run.status = tavtest::WaitForChild(pid, std::chrono::seconds(120));
  }
  if (run.status < 0 && pid > 0) tavtest::StopChild(pid);
  run.output = TAV::ReadFile(folder + "/out.txt");
  run.logs = LogsIn(folder);
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(created) << failure;
  ExpectTheGameSamplePlays(run);
}

// The Game plug-in starts on the window's OpenGL canvas: the log holds the
// keyboard's and the mouse's lines (found by the timer among the entries
// written before the log file opened) and a game state with the one bound
// canvas and the keybinds resource's set. What the canvas draws (the
// loading screen) is checked on the display (GameStartUnderX).
void ExpectTheGameStarted(const TavRun& run, const char* quitLine) {
  ExpectACleanRun(run);
  const std::vector<std::string> lines = LogLines(run.logs);
  const long end = static_cast<long>(lines.size());
  for (const char* line : {"App [Info] Found: Created keyboard device.", "App [Info] Found: Created mouse device.",
                           "App [Info] Game state: true, 1 canvas, 1 keybind set.", quitLine})
    EXPECT_LT(IndexOf(lines, line), end) << line << "\n" << run.logs;
}

// Headless no key reaches the game: the timer quits after five seconds.
TEST(Run, TheGamePluginStartsOnItsCanvasAndTheTimerQuitsCleanly) {
  const TavRun run = RunTav("gamestart");
  ExpectTheGameStarted(run, "App [Info] No key within five seconds: quitting.");
  EXPECT_EQ(run.logs.find("Escape pressed"), std::string::npos) << run.logs;
}

// A stored scene resource that the Game configuration lists for the
// window's canvas starts there: after App.Start the scene's and its
// objects' Created scripts run in pre-order, then the scene's ticks run an
// object's Ticked script; a script that moves two of its objects, one of
// them among no children, moves the other and logs the one Error (so the
// exit code is 1), and the run goes on to its end. Headless only: the Error
// would open a box on a display.
TEST(Run, AStoredSceneStartsOnItsCanvasAndAMoveOfAStrayObjectIsRefused) {
  const TavRun run = RunTav("gamescenes");
  EXPECT_EQ(run.status, 1) << run.output << run.logs;
  const std::vector<std::string> lines = LogLines(run.logs);
  const long end = static_cast<long>(lines.size());
  long previous = -1;
  for (const char* line : {"App [Info] App started.", "App [Info] Created: Level", "App [Info] Created: Crate",
                           "App [Info] Created: Lamp", "App [Info] Order after the move: Lamp, Crate.",
                           "App [Info] Canvas shows 1 scene: Level; finished 1.", "App [Info] Quitting."}) {
    const long index = IndexOf(lines, line);
    EXPECT_LT(index, end) << line << "\n" << run.logs;
    EXPECT_GT(index, previous) << line << "\n" << run.logs;
    previous = index;
  }
  // The ticks, which the timer's frames interleave as they fall.
  const long ticked = IndexOf(lines, "App [Info] Ticked: Crate 1");
  EXPECT_GT(ticked, IndexOf(lines, "App [Info] Created: Lamp")) << run.logs;
  EXPECT_LT(ticked, IndexOf(lines, "App [Info] Ticked: Crate 2")) << run.logs;
  EXPECT_LT(IndexOf(lines, "App [Info] Ticked: Crate 2"), IndexOf(lines, "App [Info] Quitting.")) << run.logs;
  std::vector<std::string> reported;
  for (const std::string& line : lines)
    for (const char* level : {" [Warning] ", " [Error] ", " [Fatal] "})
      if (line.find(level) != std::string::npos) reported.push_back(line);
  EXPECT_EQ(reported, (std::vector<std::string>{"Engine [Error] Failed assertion: index != INVALID"})) << run.logs;
}

// The game canvas shows a stored scene of a hologram of a packed PNG and a
// label: a second after App.Start the hologram has its instant model of the
// default parameters, the label measures its text, and the hologram's box
// is the flat plane's; the run is clean.
void ExpectAHologramAndALabel() {
  const TavRun run = RunTav("gamehologram");
  ExpectACleanRun(run);
  const std::vector<std::string> lines = LogLines(run.logs);
  for (const char* line : {"App [Info] Canvas shows 1 scene: Level; finished true.",
                           "App [Info] Hologram model: _InstantHologram_9PlaneFlat; image small.",
                           "App [Info] Hologram box: at (-0.5, -0.5, 0), size (1, 1, 0)."})
    EXPECT_LT(IndexOf(lines, line), static_cast<long>(lines.size())) << line << "\n" << run.logs;
  const std::string measured = "App [Info] Label text dimensions: ";
  float width = 0.f, height = 0.f;
  for (const std::string& line : lines) {
    if (line.compare(0, measured.size(), measured) == 0) {
      EXPECT_EQ(std::sscanf(line.c_str() + measured.size(), "%g x %g.", &width, &height), 2) << line;
    }
  }
  EXPECT_GT(width, 0.f) << run.logs;
  EXPECT_GT(height, 0.f) << run.logs;
}

TEST(Run, AGameCanvasShowsAHologramAndALabel) { ExpectAHologramAndALabel(); }

TEST(UnderX, AGameCanvasShowsAHologramAndALabel) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display";
  ExpectAHologramAndALabel();
}

// Package images become textures on an OpenGL canvas's context (the 100 x 50
// one padded to 128 x 64, the 2 x 2 RGB one unpadded), and a script's
// surface gets its frame buffer; the run is clean.
void ExpectTexturesAndASurface() {
  ExpectACleanRunLogging("gltextures", {"App [Info] Images/wide: texture 128 x 64, area width 0.78125, RGBA true.",
                                        "App [Info] Images/small: texture width 2, RGB true.",
                                        "App [Info] Surface: frame buffer true, width 64."});
}

TEST(Run, ImagesBecomeTexturesAndAScriptMakesASurfaceOnAnOpenGLCanvas) { ExpectTexturesAndASurface(); }

TEST(UnderX, ImagesBecomeTexturesAndAScriptMakesASurfaceOnAnOpenGLCanvas) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display";
  ExpectTexturesAndASurface();
}

// An OpenGL canvas draws two halves through the built-in shaders, reads
// them back upright in its Draw event, and answers hit tests from its
// hit-test pass; the run is clean.
void ExpectDrawingAndHitTests() {
  ExpectACleanRunLogging("gldrawhit", {"App [Info] Image: top 255 0 0, bottom 0 0 255.",
                                       "App [Info] Inside: the canvas true, tag 7.", "App [Info] Outside: empty true, tag 0."});
}

TEST(Run, AnOpenGLCanvasDrawsReadsItsImageAndAnswersHitTests) { ExpectDrawingAndHitTests(); }

TEST(UnderX, AnOpenGLCanvasDrawsReadsItsImageAndAnswersHitTests) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display";
  ExpectDrawingAndHitTests();
}

// An OpenGL canvas's Draw script measures text in the default font (one
// line for "", two of the same height for "a\nb"), draws "Hello" and makes a
// texture; the refused clear of a LUMINANCE texture is the run's one entry
// at Warning or above (its Error would open a box on a display: headless
// only) and makes the exit code 1.
TEST(Run, AnOpenGLCanvasMeasuresAndDrawsTextAndMakesATexture) {
  const TavRun run = RunTav("gltext");
  EXPECT_EQ(run.status, 1) << run.output << run.logs;
  const std::vector<std::string> lines = LogLines(run.logs);
  const long end = static_cast<long>(lines.size());
  for (const char* line : {"App [Info] Measured: empty width 0, one line true, two lines true.",
                           "App [Info] Texture: image 100 x 50, texture 128 x 64.",
                           "App [Info] Cleared LUMINANCE: empty true."})
    EXPECT_LT(IndexOf(lines, line), end) << line << "\n" << run.logs;
  std::vector<std::string> reported;
  for (const std::string& line : lines)
    for (const char* level : {" [Warning] ", " [Error] ", " [Fatal] "})
      if (line.find(level) != std::string::npos) reported.push_back(line);
  EXPECT_EQ(reported, (std::vector<std::string>{"Engine [Error] Invalid format to clear texture."})) << run.logs;
}

// An OpenGL canvas's Draw script builds a program through the GL functions
// (shaders made, given their source, compiled, attached and linked), uses
// it, logs the empty info logs and GL's error query, then deletes the
// program and a texture of OpenGL.CreateTexture through DeleteTextures. It
// reads and writes the render context's four transforms as vectors. The run
// is clean, headless and on the display.
void ExpectAScriptBuiltProgram() {
  ExpectACleanRunLogging("glprogram", {"App [Info] Info logs: vertex '', fragment '', program ''.",
                                       "App [Info] Program true, position at 0: GL error 0.",
                                       "App [Info] Deleted: program and texture, GL error 0.",
                                       "App [Info] Transforms: 0 0 0, 1 1 1, 0 0 0 1, 1 1; "
                                       "written: 1 2 3, 2 3 4, 0 1 0 0, 3 5; back: 0 0 0, 1 1 1, 0 0 0 1, 1 1."});
}

TEST(Run, AnOpenGLCanvasBuildsUsesAndDeletesAProgramFromItsScript) { ExpectAScriptBuiltProgram(); }

TEST(UnderX, AnOpenGLCanvasBuildsUsesAndDeletesAProgramFromItsScript) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display";
  ExpectAScriptBuiltProgram();
}

// An OpenGL canvas's Draw script reads a package's quad model and its binary
// glTF box, draws the quad and reads its thumbnail, which leaves the
// renderer's surface as it was; the run is clean.
void ExpectTheModelDraws() {
  ExpectACleanRunLogging("glmodel", {"App [Info] Model: 1 mesh, 4 vertices, 6 indices, box 0 0 0 1 1 0.",
                                     "App [Info] Box: 1 mesh, 24 vertices, textured true.",
                                     "App [Info] Thumbnail: 64 x 64, surface unchanged true."});
}

TEST(Run, AnOpenGLCanvasDrawsAModelAndReadsItsThumbnail) { ExpectTheModelDraws(); }

TEST(UnderX, AnOpenGLCanvasDrawsAModelAndReadsItsThumbnail) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display";
  ExpectTheModelDraws();
}

// A VR canvas with no VR runtime installed: both back-ends fail their start
// without a word and the canvas is drawn as any other, headless and on the
// display.
void ExpectTheVRCanvasDraws() {
  const TavRun run = RunTav("vrcanvas");
  ExpectACleanRun(run);
  const std::vector<std::string> lines = LogLines(run.logs);
  EXPECT_LT(IndexOf(lines, "App [Info] VR canvas: true, drawing: true, rendered: true."),
            static_cast<long>(lines.size()))
      << run.logs;
}

TEST(Run, AVRCanvasWithoutARuntimeDrawsAndQuitsCleanly) { ExpectTheVRCanvasDraws(); }

TEST(UnderX, AVRCanvasWithoutARuntimeDrawsAndQuitsCleanly) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display";
  ExpectTheVRCanvasDraws();
}

// Three shader resources read by a timer while an OpenGL canvas draws (its
// render window keeps the GL context current; headless, as the Warnings the
// two faulty shaders give would open boxes on a display). The first links and finds the built-in normal map's name; the
// second has a program without its fragment stage and that stage's Warning;
// the third has none and the link Warning. An empty define set answers the
// shader itself. Warnings end the run with 1; nothing is at Error.
TEST(Run, ThreeShaderResourcesBuildTheirProgramsOrReportWhyNot) {
  const TavRun run = RunTav("openglshaders");
  EXPECT_EQ(run.status, 1) << run.output << run.logs;
  EXPECT_EQ(run.output, "");
  const std::vector<std::string> lines = LogLines(run.logs);
  const long end = static_cast<long>(lines.size());
  for (const char* line : {"App [Info] Render windows: 1.", "App [Info] Lit: a program; position true, MVP true, normal map true.",
                           "App [Info] Broken: a program; position true, MVP true, normal map false.",
                           "App [Info] Unlinked: no program.", "App [Info] An empty set answers the shader itself: true."})
    EXPECT_LT(IndexOf(lines, line), end) << line << "\n" << run.logs;
  EXPECT_NE(run.logs.find(" [Warning] Could not compile fragment shader ():\n"), std::string::npos) << run.logs;
  EXPECT_NE(run.logs.find(" [Warning] Could not link shader program: "), std::string::npos) << run.logs;
  for (const char* level : {" [Error] ", " [Fatal] "}) EXPECT_EQ(run.logs.find(level), std::string::npos) << run.logs;
}

// The standard self-tests run "GUI.TestColor" silently, and so does a call
// of its node from App.Start: visibility 10 is "test".
TEST(Run, TheGUIsColourSelfTestPassesSilently) {
  TavRun run = RunTav("guiutilities");
  EXPECT_EQ(run.status, 0) << run.output << run.logs;
  std::vector<std::string> lines = LogLines(run.logs);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "App [Info] GUI.TestColor passed; its visibility is 10."), lines.end())
      << run.logs;
  for (const char* level : {" [Warning] ", " [Error] ", " [Fatal] "}) EXPECT_EQ(run.logs.find(level), std::string::npos) << run.logs;
}

// A GUI project's two payload images (a 4 × 2 PNG and an SVG of 10.5 × 3.2
// px) through the GUI's image format: their sizes, the PNG's right half
// (the same image when asked again), the SVG scaled by (2, 3), and the half
// written to a file that begins with the PNG signature; nothing at Warning
// or above.
TEST(Run, AScriptReadsDerivesAndWritesGUIImages) {
  TavRun run = RunTav("guiimages");
  EXPECT_EQ(run.status, 0) << run.output << run.logs;
  const std::vector<std::string> lines = LogLines(run.logs);
  const std::vector<std::string> written(lines.begin(), lines.begin() + std::min<size_t>(lines.size(), 6));
  EXPECT_EQ(written, (std::vector<std::string>{"App [Info] Images/picture: 4 x 2, RFImage true.",
                                               "App [Info] Images/vector: 11 x 4, RFImage true.",
                                               "App [Info] The right half: 2 x 2, found again: true.",
                                               "App [Info] The vector image scaled: 21 x 10.",
                                               "App [Info] Written: 1.",
                                               "App [Info] The file begins with the PNG signature: true."}))
      << run.logs;
  for (const char* level : {" [Warning] ", " [Error] ", " [Fatal] "})
    EXPECT_EQ(run.logs.find(level), std::string::npos) << run.logs;
}

// A scale of (1e9, 1e9) is refused with the sizes named: the script gets
// an empty result, and the Error makes the exit code 1.
TEST(Run, AnImageScaleBeyondReasonIsRefused) {
  TavRun run = RunTav("guiimagesize");
  EXPECT_EQ(run.status, 1) << run.output << run.logs;
  const std::vector<std::string> lines = LogLines(run.logs);
  const auto has = [&lines](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("Engine [Error] Invalid image size: 4000000000 x 2000000000.")) << run.logs;
  EXPECT_TRUE(has("App [Info] The result is empty: true.")) << run.logs;
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Engine [Info] Finishing application with exit code: 0x1") << run.logs;
}

// The GUI's script surface from a project's App.Start: each case's result
// or raised error in order; the Errors are the array messages and the null
// child it provokes (exit code 1), nothing else at Warning or above.
TEST(Run, TheGUIsScriptSurfaceHoldsInAProject) {
  const TavRun run = RunTav("guisurface");
  EXPECT_EQ(run.status, 1) << run.output << run.logs;
  const auto [results, reported] = SplitAppLog(run.logs);
  EXPECT_EQ(results, (std::vector<std::string>{
                         "null pulls: true",
                         "nil child raised: Value of type 'GUI.Control' expected; found: void",
                         "button as a window raised: Value of type 'GUI.Window' expected; found: "
                         "Class__StrongPtr__GUI__Button",
                         "class as a child raised: Value of type 'GUI.Control' expected; found: Class__CPtr__GUI__Button",
                         "class as a type: true",
                         "nil as a type raised: Could not resolve to type: void",
                         "non-array raised: Array expected but non-array was provided.",
                         "booleans: 1integer",
                         "integers: 2 0",
                         "array messages: 1",
                         "count raised: Function 'GUI::ShowColorDialog' expected 0 to 1 arguments, but 2 was provided.",
                         "setter count raised: Setter function 'GUI::Control::Alignment' expected 1 argument, but 2 "
                         "was provided.",
                         "windows copy: 0",
                         "empty image: true true",
                         "null child: 0",
                         "lent position: 5.0 7 0.0",
                         "editor data: 1",
                         "starting window: true",
                         "callback: GUI.Tick",
                     }))
      << run.logs;
  EXPECT_EQ(reported, (std::vector<std::string>{"Engine [Error] Invalid 'GUI::Window' array index: 0, size: 0",
                                                "Engine [Error] Invalid 'GUI::Window' array insert index: 4294967295, size: 0",
                                                "Engine [Error] Invalid 'GUI::Window' array remove index: 4294967295, size: 1",
                                                "Engine [Error] Cannot add a null control as a child."}))
      << run.logs;
}

// A project's start drives the controls through their wrappers: each case
// logs its result or raised error in order; the two array messages are the
// run's only lines above Info (exit code 1).
TEST(Run, TheControlsBindingsHoldInAProject) {
  const TavRun run = RunTav("guibindings");
  EXPECT_EQ(run.status, 1) << run.output << run.logs;
  const auto [results, reported] = SplitAppLog(run.logs);
  EXPECT_EQ(results, (std::vector<std::string>{
                         "border colour: 40",
                         "button text count raised: Setter function 'GUI::Button::Text' expected 1 argument, but 2 was "
                         "provided.",
                         "back at: 0.25 0.5",
                         "insert: 1,9,7,7",
                         "remove: 1,7",
                         "canvas fields: 1 7 0.10000000149012",
                         "add count raised: Function 'GUI::Canvas::_Add_FramerateCalculateBufferFrames' expected 1 "
                         "argument(s), but 0 was provided.",
                         "float from a function raised: Value cannot be converted to a number.",
                         "items and ids: c 3",
                         "id past the end: 0",
                         "arrow colour: 3 4",
                         "label: Label named",
                         "has changed: 1 0",
                         "slider value: 0.10000000149012",
                         "spacer colour: 9",
                         "checked count raised: Setter function 'GUI::Toggle::Checked' expected 1 argument, but 0 was "
                         "provided.",
                         "add tab count raised: Function 'GUI::Notebook::AddTab' expected 2 to 5 arguments, but 1 was "
                         "provided.",
                         "add tab: first true 0",
                         "lent tab: renamed",
                         "copied tab: made true",
                         "tab past the end: ",
                     }))
      << run.logs;
  EXPECT_EQ(reported, (std::vector<std::string>{"Engine [Error] Invalid 'int' array index: 3, size: 3",
                                                "Engine [Error] Invalid 'GUI::NotebookTab' array index: 1, size: 1"}))
      << run.logs;
}

// While the application runs, every clipboard access is refused at Error
// with an empty result; in the Editing state text, a file list (added to
// through its member, the text then gone) and data go and come back. The
// refusals are the run's only lines above Info, and make the exit code 1.
TEST(Run, AScriptUsesTheClipboardOnlyInTheEditingState) {
  TavRun run = RunTav("guiclipboard");
  EXPECT_EQ(run.status, 1) << run.output << run.logs;
  std::vector<std::string> app;
  std::vector<std::string> above;
  for (const std::string& line : LogLines(run.logs)) {
    if (line.rfind("App [", 0) == 0) app.push_back(line);
    for (const char* level : {" [Warning] ", " [Error] ", " [Fatal] "})
      if (line.find(level) != std::string::npos) above.push_back(line);
  }
  EXPECT_EQ(above, std::vector<std::string>(6, "Engine [Error] Unsafe clipboard access.")) << run.logs;
  EXPECT_EQ(app, (std::vector<std::string>{"App [Info] Text while running: \"\".",
                                           "App [Info] Files while running: 0.",
                                           "App [Info] Data while running: 0 bytes.",
                                           "App [Info] Text: \"Hello, clipboard\".",
                                           "App [Info] Files: C:/data/a.txt, C:/data/b c.txt, C:/data/d.txt.",
                                           "App [Info] Text after the files: \"\".",
                                           "App [Info] Data: 15 bytes, 42, payload."}))
      << run.logs;
  const std::vector<std::string> lines = LogLines(run.logs);
}

// Pictures made with GUI.CreateImage packed into the atlases of the
// project's image lists give the design's numbers; a limit of twice the
// padding, a bad item, an empty render context, a pixel outside a canvas
// and a block announcing 1025 pictures are refused with their messages at
// Error, the only lines at Warning or above, which make
// the exit code 1.
TEST(Run, ImageListsArePackedIntoAtlases) {
  TavRun run = RunTav("guiatlas");
  EXPECT_EQ(run.status, 1) << run.output << run.logs;
  const std::vector<std::string> lines = LogLines(run.logs);
  const std::vector<std::string> kept(lines.begin(), lines.begin() + std::min<size_t>(lines.size(), 10));
  EXPECT_EQ(kept, (std::vector<std::string>{
                      "App [Info] The wide picture: 2 sections of 254 x 100 and 46 x 100, on 1 canvas of 256.",
                      "App [Info] Ten icons: 1 canvas of 64, 10 on canvas 0.",
                      "Engine [Error] Atlas design failed.",
                      "App [Info] A limit of twice the padding: 0, 0 canvases.",
                      "Engine [Error] Invalid item to draw: 5",
                      "Engine [Error] Unexpected null pointer of type: GUI.RenderContext",
                      "Engine [Error] Invalid image co-ordinates.",
                      "App [Info] A pixel outside the canvas: 255, 255; filters Image/Vector Files "
                      "(*.png;*.svg;*.bmp)|*.png;*.svg;*.bmp|",
                      "Engine [Error] Invalid imagelist data.",
                      "App [Info] A block of 1025 pictures: 0, 0 read."}))
      << run.logs;
  std::vector<std::string> severe;
  for (const std::string& line : lines)
    if (line.find(" [Warning] ") != std::string::npos || line.find(" [Error] ") != std::string::npos ||
        line.find(" [Fatal] ") != std::string::npos)
      severe.push_back(line);
  EXPECT_EQ(severe, (std::vector<std::string>{"Engine [Error] Atlas design failed.",
                                              "Engine [Error] Invalid item to draw: 5",
                                              "Engine [Error] Unexpected null pointer of type: GUI.RenderContext",
                                              "Engine [Error] Invalid image co-ordinates.",
                                              "Engine [Error] Invalid imagelist data."}))
      << run.logs;
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Engine [Info] Finishing application with exit code: 0x1") << run.logs;
}

TEST(Run, AScriptReadingAnUnloadedObjectResourceWaitsForItsStart) {
  TavRun run = RunTav("ondemand");
  EXPECT_EQ(run.status, 0) << run.output << run.logs;
  std::vector<std::string> lines = LogLines(run.logs);
  // The line that read the variable ran again once the copy was there.
  const long reading = IndexOf(lines, "App [Info] Reading the greeter.");
  // Only the started copy has the object's members: a placeholder is valid
  // too, and has the resource's name.
  const long runs = IndexOf(lines, "App [Info] The greeter runs: 1, named Started greeter.");
  EXPECT_EQ(reading, 0) << run.logs;
  EXPECT_GT(runs, reading) << run.logs;
  EXPECT_LT(runs, static_cast<long>(lines.size())) << run.logs;
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "App [Info] Reading the greeter."), 1) << run.logs;
}

// A script writes and reads a file under its data root, round-trips values
// through a memory stream and adds its own log lines: a Relay entry writes
// no line but, being a warning, makes the exit code 1.
TEST(Run, AScriptUsesItsFilesStreamsAndLog) {
  TavRun run = RunTav("scriptio");
  EXPECT_EQ(run.status, 1) << run.output << run.logs;
  std::vector<std::string> lines = LogLines(run.logs);
  const std::vector<std::string> written(lines.begin(), lines.begin() + std::min<size_t>(lines.size(), 4));
  EXPECT_EQ(written,
            (std::vector<std::string>{"App [Info] File: written and read back", "App [Info] Stream: 42 text 0.5 255",
                                      "App [Info] ", "Engine [Info] Quitting application."}))
      << run.logs;
  EXPECT_EQ(run.logs.find("relayed"), std::string::npos) << run.logs;
  std::vector<std::string> dataFiles = run.dataFiles;
  std::sort(dataFiles.begin(), dataFiles.end());
  EXPECT_EQ(dataFiles, (std::vector<std::string>{"App/io/note.txt 21", "App/settings.ini 18"})) << run.logs;
  EXPECT_EQ(lines.back(), "Engine [Info] Finishing application with exit code: 0x1") << run.logs;
}

// A project that lists the Networking plug-in makes, clones and releases
// connections from its script: each made connection is listed, a clone is
// not, and each release takes its entry out. Start-up logs nothing at
// Warning or above.
TEST(Run, AScriptListsTheConnectionsItMakes) {
  TavRun run = RunTav("networking");
  EXPECT_EQ(run.status, 0) << run.output << run.logs;
  std::vector<std::string> sizes;
  for (const std::string& line : LogLines(run.logs))
    if (line.rfind("App [Info] ", 0) == 0) sizes.push_back(line.substr(11));
  EXPECT_EQ(sizes, (std::vector<std::string>{"Start: 0", "Raw made: 1", "RPC and HTTP made: 3", "Raw cloned: 3",
                                             "Raw released: 2", "RPC and HTTP released: 0", "Clone released: 0"}))
      << run.logs;
  for (const char* level : {"[Warning]", "[Error]", "[Fatal]"})
    EXPECT_EQ(run.logs.find(level), std::string::npos) << run.logs;
}

// A script hosts an RPC link on 127.0.0.1, connects two clients, waits in
// bounded steps until both handshakes set CanUDP on both sides, and sends
// NetNoOp from each; hosting logs no Error, so the run ends with 0.
TEST(Run, AScriptHostsAndCallsOverRpc) {
  TavRun run = RunTav("rpc");
  EXPECT_EQ(run.status, 0) << run.output << run.logs;
  std::vector<std::string> lines;
  for (const std::string& line : LogLines(run.logs))
    if (line.rfind("App [Info] ", 0) == 0) lines.push_back(line.substr(11));
  EXPECT_EQ(lines, (std::vector<std::string>{"Hosting: 1", "Connecting: 11", "All four CanUDP: 1",
                                             "NetNoOp from the first client: 1",
                                             "NetNoOp from the second client: 1"}))
      << run.logs;
}

// One link of the process to itself: the handshake, the link's own
// NetNoOp, the project's network function run by its script on the host's
// side, and an HTTPS request to the kit's server trusting the test
// authority; nothing at Warning or above.
TEST(Run, AProjectCallsItsOwnNetworkFunctionAndFetchesOverHttps) {
  tavtest::HttpServer* server = tavtest::HttpServer::Get();
  ASSERT_NE(server, nullptr) << tavtest::HttpServer::Failure();
  const tavtest::TestCertificates& certificates = tavtest::TestCertificates::Get();
  ASSERT_EQ(certificates.error, "");
  setenv("TAV_E2E_HTTPS_PORT", std::to_string(server->TlsPort()).c_str(), 1);
  setenv("TAV_E2E_CA", certificates.authority.c_str(), 1);
  TavRun run = RunTav("netproject");
  unsetenv("TAV_E2E_HTTPS_PORT");
  unsetenv("TAV_E2E_CA");
  EXPECT_EQ(run.status, 0) << run.output << run.logs;
  std::vector<std::string> lines;
  for (const std::string& line : LogLines(run.logs))
    if (line.rfind("App [Info] ", 0) == 0) lines.push_back(line.substr(11));
  EXPECT_EQ(lines, (std::vector<std::string>{"Hosting and connecting: 11", "One client, both ends with CanUDP: 1",
                                             "NetNoOp from the client: 1", "Shout from the client: 1",
                                             "The server heard: Hello over the link",
                                             "HTTPS body: Hello from the test server."}))
      << run.logs;
}

// A port of 127.0.0.1 that the system picked and let go again.
int FreePort() {
  int error = 0;
  platform::net::Socket socket = platform::net::Socket::Open(platform::net::Transport::Stream, error);
  platform::net::Address address{htonl(INADDR_LOOPBACK), 0};
  if (!socket.Bind(address).ok() || !socket.LocalAddress(address)) return 0;
  return address.port;
}

// Whether a TCP socket listens on 127.0.0.1 at the port, by the kernel's
// table (a probe connection would reach the listener as a client).
bool Listening(int port) {
  char local[32];
  std::snprintf(local, sizeof local, "0100007F:%04X", port);
  // Read as a stream: the kernel's tables report no size.
  std::ifstream table("/proc/net/tcp");
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::string slot, address, remote, state;
    fields >> slot >> address >> remote >> state;
    if (address == local && state == "0A") return true;
  }
  return false;
}

// The lines a run's app logged at Info, without "App [Info] ".
std::vector<std::string> AppLines(const std::string& logs) {
  std::vector<std::string> lines;
  for (const std::string& line : LogLines(logs))
    if (line.rfind("App [Info] ", 0) == 0) lines.push_back(line.substr(11));
  return lines;
}

// The runs of two tav processes of the rpcpair fixture: one hosting an RPC
// link over TLS with the test server's certificate (role "host" or
// "floodhost"), then one connecting to it, trusting the test authority
// (role "client" or "flood"); `extra` adds to their environment. The
// connecting run's seconds are kept.
struct TavPair {
  TavRun host, peer;
  bool listening = false;
  std::string failure;
  double seconds = 0;
};
TavPair RunRpcPair(const std::string& hostRole, const std::string& peerRole,
                   const std::map<std::string, std::string>& extra) {
  TavPair pair;
  const tavtest::TestCertificates& certificates = tavtest::TestCertificates::Get();
  const int port = FreePort();
  if (!certificates.error.empty() || port == 0) {
    pair.failure = "no certificates or no free port: " + certificates.error;
    return pair;
  }
  std::map<std::string, std::string> environment = {
      {"TAV_E2E_RPC_PORT", std::to_string(port)},
      {"TAV_E2E_CERTIFICATE", certificates.serverCertificate + certificates.authority},
      {"TAV_E2E_KEY", certificates.serverKey},
      {"TAV_E2E_CA", certificates.authority},
      {"TAV_E2E_RPC_ROLE", hostRole}};
  environment.insert(extra.begin(), extra.end());
  for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
  const std::string hostFolder = NewFolder();
  std::filesystem::copy_file(std::string(TAV_FIXTURES) + "/rpcpair/app.tav", hostFolder + "/app.tav");
  int host = tavtest::SpawnChild({"/bin/sh", "-c", "cd \"$1\" && XDG_CONFIG_HOME=\"$PWD/config\" exec \"$2\"", "sh",
                                  hostFolder, TAV_BINARY},
                                 hostFolder + "/out.txt");
  pair.listening = tavtest::AwaitChild(host, [&] { return Listening(port); }, std::chrono::seconds(60),
                                       std::chrono::milliseconds(20), "the hosting tav", hostFolder + "/out.txt",
                                       pair.failure);
  setenv("TAV_E2E_RPC_ROLE", peerRole.c_str(), 1);
  const auto start = std::chrono::steady_clock::now();
  if (pair.listening) pair.peer = RunTav("rpcpair");
  pair.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  pair.host.status = host > 0 ? tavtest::WaitForChild(host, std::chrono::seconds(120)) : -1;
  if (pair.host.status < 0 && host > 0) tavtest::StopChild(host);
  for (const auto& entry : environment) unsetenv(entry.first.c_str());
  pair.host.logs = LogsIn(hostFolder);
  pair.host.output = TAV::ReadFile(hostFolder + "/out.txt");
  std::filesystem::remove_all(hostFolder);
  return pair;
}

// Two tav processes: the client calls the project's own network function
// 10,000 times; the host counts them in order and answers once with the
// count (each side waits at most about 90 s, a bound against a hang, not a
// goal). The time the connecting process took is printed.
TEST(Run, TwoProcessesExchangeTenThousandCallsInOrderOverTls) {
  const TavPair pair = RunRpcPair("host", "client", {{"TAV_E2E_RPC_CALLS", "10000"}});
  ASSERT_TRUE(pair.listening) << pair.failure;
  std::printf("10,000 remote calls between two tav processes over TLS: %.2f s\n", pair.seconds);
  RecordProperty("seconds", std::to_string(pair.seconds));
  // About 2 s here under the sanitizers on an idle machine, up to 26 s on a
  // loaded one; dispatching one call per raw connection and tick took over
  // a minute. The bound only catches a hang on a busy machine.
  EXPECT_LT(pair.seconds, 90);
  const TavRun& client = pair.peer;
  EXPECT_EQ(AppLines(client.logs),
            (std::vector<std::string>{"Connected over TLS: 1", "Calls sent: 10000", "The host counted: 10000"}))
      << client.output << client.logs;
  EXPECT_EQ(AppLines(pair.host.logs), (std::vector<std::string>{"Hosting over TLS: 1",
                                                                "Calls in order: 10000, out of order: 0", "Done sent: 1"}))
      << pair.host.output << pair.host.logs;
  EXPECT_EQ(client.status, 0) << client.output << client.logs;
  EXPECT_EQ(pair.host.status, 0) << pair.host.output << pair.host.logs;
}

// A tav process that floods a hosting one over TLS with 2,000 calls to a
// function the host does not have: the host closes that link after a few,
// said once at Error naming the peer, and reads no more of the flood; the
// flooding side sees its connection closed. The host's run then ends with
// exit code 1 (it logged Errors).
TEST(Run, AProcessFloodingInvalidCallsIsClosedWithOneErrorLine) {
  const TavPair pair = RunRpcPair("floodhost", "flood", {});
  ASSERT_TRUE(pair.listening) << pair.failure;
  EXPECT_EQ(AppLines(pair.peer.logs),
            (std::vector<std::string>{"Connected over TLS: 1", "Invalid calls queued: 2000", "Receiving after the flood: 0"}))
      << pair.peer.output << pair.peer.logs;
  EXPECT_EQ(AppLines(pair.host.logs), (std::vector<std::string>{"Hosting over TLS: 1", "A client came and went: 1"}))
      << pair.host.output << pair.host.logs;
  std::vector<std::string> errors;
  for (const std::string& line : LogLines(pair.host.logs))
    if (line.find(" [Error] ") != std::string::npos) errors.push_back(line);
  int closings = 0, invalid = 0;
  for (const std::string& line : errors) {
    closings += line.find("Closed the RPC link to 127.0.0.1:") != std::string::npos &&
                line.find(": 5 invalid messages in a row.") != std::string::npos;
    invalid += line.find("Received invalid network function.") != std::string::npos;
  }
  EXPECT_EQ(closings, 1) << pair.host.logs;
  // The few said one by one before the link closed, and nothing else.
  EXPECT_EQ(invalid, 5) << pair.host.logs;
  EXPECT_EQ(errors.size(), 6u) << pair.host.logs;
  EXPECT_EQ(pair.host.status, 1) << pair.host.output << pair.host.logs;
}

// A script fetches the kit's server's text route over HTTP and over HTTPS,
// trusting the test authority; ports and authority reach it through the
// environment. Nothing is logged above Info, so the run ends with 0.
TEST(Run, AScriptFetchesOverHttpAndHttps) {
  const tavtest::HttpServer* server = tavtest::HttpServer::Get();
  ASSERT_TRUE(server) << tavtest::HttpServer::Failure();
  const tavtest::TestCertificates& certificates = tavtest::TestCertificates::Get();
  ASSERT_EQ(certificates.error, "");
  setenv("TAV_TEST_HTTP_PORT", std::to_string(server->PlainPort()).c_str(), 1);
  setenv("TAV_TEST_HTTPS_PORT", std::to_string(server->TlsPort()).c_str(), 1);
  setenv("TAV_TEST_HTTPS_AUTHORITY", certificates.authority.c_str(), 1);
  TavRun run = RunTav("http");
  EXPECT_EQ(run.status, 0) << run.output << run.logs;
  std::vector<std::string> lines;
  for (const std::string& line : LogLines(run.logs))
    if (line.rfind("App [Info] ", 0) == 0) lines.push_back(line.substr(11));
  EXPECT_EQ(lines, (std::vector<std::string>{"HTTP connecting 1, received 1, body: Hello from the test server.",
                                             "HTTPS connecting 1, received 1, body: Hello from the test server."}))
      << run.logs;
}

// A project listing OpenAI points the plug-in at the kit's server from its
// script (port and authority from the environment), sends one chat request
// with the key and user set, waits in bounded steps until the result is
// ready and logs it. The server saw the one request with the key in its
// header; the log never holds the key.
TEST(Run, AScriptAsksTheOpenAIStandInAndLogsTheReply) {
  const tavtest::HttpServer* server = tavtest::HttpServer::Get();
  ASSERT_TRUE(server) << tavtest::HttpServer::Failure();
  const tavtest::TestCertificates& certificates = tavtest::TestCertificates::Get();
  ASSERT_EQ(certificates.error, "");
  const std::string key = "sk-e2e-9f8e7d6c5b4a";
  setenv("TAV_TEST_HTTPS_PORT", std::to_string(server->TlsPort()).c_str(), 1);
  setenv("TAV_TEST_HTTPS_AUTHORITY", certificates.authority.c_str(), 1);
  setenv("TAV_TEST_OPENAI_KEY", key.c_str(), 1);
  server->Fetch("/recorder/clear");
  TavRun run = RunTav("openai");
  EXPECT_EQ(run.status, 0) << run.output << run.logs;
  std::vector<std::string> lines;
  for (const std::string& line : LogLines(run.logs))
    if (line.rfind("App [Info] ", 0) == 0) lines.push_back(line.substr(11));
  EXPECT_EQ(lines, (std::vector<std::string>{"Ready 1, error: ", "Reply: Hello! How can I help?"})) << run.logs;
  EXPECT_EQ(run.logs.find(key), std::string::npos) << run.logs;
  const std::string recorded = server->Fetch("/recorder/parsed");
  size_t requests = 0;
  for (size_t at = recorded.find("\"method\""); at != std::string::npos; at = recorded.find("\"method\"", at + 1))
    ++requests;
  EXPECT_EQ(requests, 1u) << recorded;
  EXPECT_NE(recorded.find("\"authorization\": \"Bearer " + key + "\""), std::string::npos) << recorded;
  EXPECT_NE(recorded.find("\"/v1/chat/completions\""), std::string::npos) << recorded;
}

// A crash report runs the same project again; the report process is marked
// and never reports in turn, or one call made an endless chain of waiting
// copies. The project counts its runs in a file and asks for a report in
// each of its first five, so an unmarked chain ends as well (after six runs)
// instead of running into the test's time limit.
TEST(Run, AReportProcessNeverReportsAgain) {
  TavRun run = RunTav("report");
  EXPECT_NE(std::find(run.dataFiles.begin(), run.dataFiles.end(), "App/runs.txt 2"), run.dataFiles.end())
      << run.logs << testing::PrintToString(run.dataFiles);
  EXPECT_NE(run.logs.find(" [Error] A crash report process does not send another crash log."), std::string::npos)
      << run.logs;
}

// Every variant constructor, a map and a sorted array, read back by a script.
TEST(Run, AScriptBuildsVariantsOfEveryKindAMapAndASortedArray) {
  TavRun run = RunTav("values");
  EXPECT_EQ(run.status, 0) << run.output << run.logs;
  const std::pair<const char*, const char*> variants[] = {
      {"String", "text"},
      {"Bool", "1"},
      {"Byte", "44"},
      {"Short", "4464"},
      {"Int", "-7"},
      {"Long", "1099511627776"},
      {"Float", "0.1"},
      {"Double", "2.5"},
      {"Pointer", "1"},
      {"Structure", "1024"},
      {"VariantType", "1"},
      {"Text", "42"},
      {"Typed pointer", "ArrayValue"},
      {"Bool array", "<array(3)>"},
      {"Byte array", "2"},
      {"Short array", "4464"},
      {"Int array", "3"},
      {"Long array", "1099511627776"},
      {"Float array", "0.5"},
      {"Double array", "<array(2)>"},
      {"String array", "b"},
      {"Pointer array", "2304"},
      {"Structure array", "2"},
      {"Typed pointer array", "ArrayValue"},
      {"Typed structure", "Vector2"},
      {"Typed structure array", "1"},
      {"Dictionary", "1"},
      {"Dictionary array", "1"},
  };
  std::vector<std::string> expected;
  for (const auto& [kind, value] : variants)
    expected.push_back(std::string("App [Info] Variant ") + kind + ": " + value + ".");
  expected.push_back("App [Info] Map: tav, 4, 2 entries, missing key empty: 1.");
  expected.push_back("App [Info] Sorted: Apple, fig, pear.");
  std::vector<std::string> lines = LogLines(run.logs);
  lines.resize(std::min(lines.size(), expected.size()));
  EXPECT_EQ(lines, expected) << run.logs;
}

// A script adds instances to an object resource of its project, which numbers
// them; it finds one by its ID and one by its name, and asks for a font.
TEST(Run, AScriptAddsAndFindsInstancesAndAsksForAFont) {
  TavRun run = RunTav("instances");
  EXPECT_EQ(run.status, 0) << run.output << run.logs;
  std::vector<std::string> lines = LogLines(run.logs);
  lines.resize(std::min<size_t>(lines.size(), 5));
  EXPECT_EQ(lines,
            (std::vector<std::string>{"App [Info] Added: Door 0, Window 1, Lamp 2.", "App [Info] Found by ID 2: Lamp.",
                                      "App [Info] Found by name Window: 1.",
                                      "App [Info] The managed font for Verdana, 12, bold: _InstantFont_Verdana12b.",
                                      "Engine [Info] Quitting application."}))
      << run.logs;
}

// A project.xml that does not parse says on the terminal, at Error, what the
// reader found wrong and on which line, and the start ends there with exit
// code 1, without a fatal stop.
TEST(Run, ABrokenProjectPrintsItsParseMessageAndLine) {
  const std::string folder = NewFolder();
  ASSERT_TRUE(TAV::SaveFile(folder + "/app.tav",
                            tavtest::PackedProject("<Root>\n  <Object>\n    <Root.Project>\n  </Object>\n</Root>\n",
                                                   "<Root><Plugin Name=\"Root\"/></Root>")));
  TavRun run = RunTavIn(folder);
  EXPECT_EQ(run.status, 1) << run.output;
  const size_t at = run.err.find(" Engine [Error] project.xml - XML_ERROR_MISMATCHED_ELEMENT: ");
  ASSERT_NE(at, std::string::npos) << run.output;
  const std::string line = run.err.substr(at, run.err.find('\n', at) - at);
  // The element left open, where it opened.
  EXPECT_NE(line.find("Line number=3: XMLElement name=Root.Project"), std::string::npos) << line;
  EXPECT_EQ(run.err.find("[Fatal]"), std::string::npos) << run.err;
}

TEST(Run, StartUpFailuresEndWithExitCodeOne) {
  // No package in the folder, and a project that is not a Root.Project.
  EXPECT_EQ(RunTav("").status, 1);
  EXPECT_EQ(RunTav("unreadable").status, 1);
}

// A script finds its project's image by URI, converts it into memory files
// and styles an object with a stylesheet rule it builds.
TEST(Run, AScriptFindsAResourceConvertsItAndAppliesARuleItBuilt) {
  TavRun run = RunTav("resources");
  EXPECT_EQ(run.status, 0) << run.output << run.logs;
  std::vector<std::string> lines = LogLines(run.logs);
  const std::vector<std::string> written(lines.begin(), lines.begin() + std::min<size_t>(lines.size(), 3));
  EXPECT_EQ(written, (std::vector<std::string>{"App [Info] Found: Images/logo.",
                                               "App [Info] Converted into 1 memory file of 112 bytes, status 1.",
                                               "App [Info] The badge reads: styled by a rule built in Lua."}))
      << run.logs;
}

// A script reaches every Root class of the description once (its script,
// fixtures/rootclasses/start.lua, logs each class it reached) and the run
// ends cleanly. The database classes need a database that a plug-in
// provides.
TEST(Run, AScriptReachesEveryRootClass) {
  TavRun run = RunTav("rootclasses");
  EXPECT_EQ(run.status, 0) << run.output << run.logs;
  std::map<std::string, int> touched;
  const std::string prefix = "App [Info] Touched ";
  for (const std::string& line : LogLines(run.logs))
    if (line.rfind(prefix, 0) == 0 && line.back() == '.')
      ++touched[line.substr(prefix.size(), line.size() - prefix.size() - 1)];
  // The class nodes of the description, all in the namespace Root.
  std::set<std::string> expected;
  const std::string description = TAV::ReadFile(std::string(TAV_API_DIR) + "/Root.xml");
  const std::string classNode = "<class Name=\"";
  for (size_t at = description.find(classNode); at != std::string::npos; at = description.find(classNode, at + 1)) {
    const size_t name = at + classNode.size();
    expected.insert("Root." + description.substr(name, description.find('"', name) - name));
  }
  ASSERT_GT(expected.size(), 50u);
  for (const char* unreached : {"Root.Database", "Root.DatabaseResult"}) EXPECT_EQ(expected.erase(unreached), 1u);
  std::set<std::string> reached;
  for (const auto& [name, times] : touched) {
    EXPECT_EQ(times, 1) << name;
    reached.insert(name);
  }
  EXPECT_EQ(reached, expected) << run.logs;
}

// A node that a registration row names, missing from the description, stops
// start-up at its row: the fatal line goes to the log in memory (the log file
// opens only when the project starts), and the project never starts.
// A project listing the TOTP and DatabaseMySQL plug-ins: its script checks
// a code it made, catches a bad key's error and keeps a row on the kit's
// server, whose account reaches it through the environment. The password
// is in no line of the log. (A 30-second step may end between making and
// checking the code: the script then checks a second pair, which cannot
// straddle another step.)
TEST(Run, AScriptUsesOneTimeCodesAndAMySQLServer) {
  const tavtest::MariaDB* server = tavtest::MariaDB::Get();
  ASSERT_TRUE(server) << tavtest::MariaDB::Failure();
  setenv("TAV_TEST_MYSQL_USER", tavtest::MariaDB::kUser, 1);
  setenv("TAV_TEST_MYSQL_PASSWORD", tavtest::MariaDB::kPassword, 1);
  setenv("TAV_TEST_MYSQL_DATABASE", tavtest::MariaDB::kDatabase, 1);
  TavRun run = RunTav("totpmysql");
  EXPECT_EQ(run.status, 0) << run.output << run.logs;
  std::vector<std::string> app;
  for (const std::string& line : LogLines(run.logs))
    if (line.rfind("App ", 0) == 0) app.push_back(line);
  EXPECT_EQ(app, (std::vector<std::string>{"App [Info] TOTP: key of 64 characters", "App [Info] TOTP: own code valid 1",
                                           "App [Info] TOTP: lower-case key caught true, not a base32 character: a",
                                           "App [Info] MySQL: connected 1", "App [Info] MySQL: inserted 1",
                                           "App [Info] MySQL: read 1, secret intact true",
                                           "App [Info] MySQL: connected after close 0"}))
      << run.logs;
  EXPECT_EQ(run.logs.find(tavtest::MariaDB::kPassword), std::string::npos);
  EXPECT_EQ(run.logs.find("wo\\\\rd"), std::string::npos);  // the escaped form
}

// GUI, QRCode and Console listed: a QR image's size and pixel probes (the
// white margin, the finder's dark corner), and the console, started with
// the project in a session without a terminal, writing to standard output.
TEST(Run, AQRCodeImageAndTheConsoleWithoutATerminal) {
  const std::string folder = NewFolder();
  std::filesystem::copy_file(std::string(TAV_FIXTURES) + "/qrconsole/app.tav", folder + "/app.tav");
  TavRun run = RunTavIn(folder, {}, true, 60, true);
  EXPECT_EQ(run.status, 0) << run.output << run.logs;
  EXPECT_EQ(run.out, "Console: written\nConsole: part\n");
  std::vector<std::string> app;
  for (const std::string& line : LogLines(run.logs))
    if (line.rfind("App ", 0) == 0) app.push_back(line);
  EXPECT_EQ(app, (std::vector<std::string>{"App [Info] QR: 25.0 x 25.0, corner 255, finder 0",
                                           "App [Info] Console: validate Console.PluginValidate"}))
      << run.logs;
}

TEST(Run, AMissingRegisteredNodeStopsStartUp) {
  TavRun run = RunTav("missing-member");
  EXPECT_EQ(run.status, 1) << run.output << run.logs;
  EXPECT_EQ(run.logs.find("Hello from App.Start."), std::string::npos) << run.logs;
}

// The same for a Networking node: one the description declares
// ("Networking.ConnectionRPC.SendRPC") and one the spawn pass would make
// ("Networking.ConnectionRPC._Clear_Clients", its property dropped); the
// stop says so on standard error.
TEST(Run, AMissingNetworkingNodeStopsStartUp) {
  for (const char* fixture : {"missing-sendrpc", "missing-clients"}) {
    TavRun run = RunTav(fixture);
    EXPECT_EQ(run.status, 1) << fixture << run.output << run.logs;
    EXPECT_NE(run.output.find("[Fatal] Unexpected null pointer of type: Root.APINode"), std::string::npos)
        << fixture << run.output;
    EXPECT_EQ(run.logs.find("Hello from App.Start."), std::string::npos) << fixture << run.logs;
  }
}

// A description without a whole class the rows name (Root.Math) stops
// start-up the same way (the registration tests see the node named).
TEST(Run, AMissingRegisteredClassStopsStartUp) {
  TavRun run = RunTav("missing-math");
  EXPECT_EQ(run.status, 1) << run.output << run.logs;
  EXPECT_EQ(run.logs.find("Hello from App.Start."), std::string::npos) << run.logs;
}

// A project listing GUI walks the namespace GUI through its API nodes: every
// declared node registered, no accessor node, every class reached through a
// wrapper; the standard self-tests (Root.TestSerial's GUI checks among
// them) passed before its start, and the run is clean.
TEST(Run, TheGUINamespaceIsRegisteredWhole) {
  const TavRun run = RunTav("guinodes");
  ExpectACleanRun(run);
  const auto [results, reported] = SplitAppLog(run.logs);
  EXPECT_EQ(results, (std::vector<std::string>{"GUI classes: 37.", "GUI declared nodes: 609, registered 609.",
                                               "GUI accessor nodes: 797, registered 0.", "GUI classes reached: 37."}))
      << run.logs;
}

// A GUI description without "GUI.Label.Text" stops start-up at its row.
TEST(Run, AMissingGUINodeStopsStartUp) {
  const TavRun run = RunTav("missing-labeltext");
  EXPECT_EQ(run.status, 1) << run.output << run.logs;
  EXPECT_NE(run.output.find("[Fatal] Unexpected null pointer of type: Root.APINode"), std::string::npos)
      << run.output;
  EXPECT_EQ(run.logs.find("Hello from App.Start."), std::string::npos) << run.logs;
}

}  // namespace

namespace {

// The GUI plug-in's control and label through scripts: a class-level
// enumeration, a control tree read from XML and written back with its
// children in order, the flags kept by name and the label's default text
// left out.
TEST(Run, AControlTreeReadFromXMLIsWrittenBackAsItWasGiven) {
  TavRun run = RunTav("guicontrols");
  EXPECT_EQ(run.status, 0) << run.output << run.logs;
  const std::vector<std::string> lines = LogLines(run.logs);
  auto has = [&lines](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("App [Info] Top is 64.")) << run.logs;
  EXPECT_TRUE(has("App [Info] Read a control with 2 children.")) << run.logs;
  const std::size_t first = run.logs.find("<GUI.Label Text=\"Hello\" Name=\"first\"/>");
  const std::size_t second = run.logs.find("<GUI.Label Alignment=\"ExpandH,CenterV\" Name=\"second\"/>");
  EXPECT_NE(first, std::string::npos) << run.logs;
  EXPECT_NE(second, std::string::npos) << run.logs;
  EXPECT_LT(first, second);
  EXPECT_EQ(run.logs.find("Text=\"Label\""), std::string::npos) << run.logs;
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("[Warning]"), std::string::npos) << line;
    EXPECT_EQ(line.find("[Error]"), std::string::npos) << line;
  }
}

}  // namespace

namespace {

// A container with two buttons and a spacer read from XML and written back:
// the style by its name, the dark border colour the first button was given
// kept, the one the second was not given left out; nothing at Warning or
// above.
TEST(Run, AContainerOfButtonsAndASpacerIsWrittenBackAsItWasGiven) {
  TavRun run = RunTav("guievents");
  EXPECT_EQ(run.status, 0) << run.output << run.logs;
  const std::vector<std::string> lines = LogLines(run.logs);
  auto has = [&lines](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("App [Info] FlexGrid is 4.")) << run.logs;
  EXPECT_TRUE(has("App [Info] Read a container of style 4 with 3 children.")) << run.logs;
  // The written document spans lines of its own.
  const std::size_t start = run.logs.find("App [Info] Written: ");
  ASSERT_NE(start, std::string::npos) << run.logs;
  const std::string written = run.logs.substr(start, run.logs.find("</Root>", start) - start);
  EXPECT_NE(written.find("<Root ContainerStyle=\"FlexGrid\">"), std::string::npos) << written;
  const std::size_t framed = written.find("Name=\"framed\"");
  const std::size_t plain = written.find("Name=\"plain\"");
  const std::size_t colour = written.find("<BorderDarkColor Red=\"10\" Green=\"20\" Blue=\"30\" Alpha=\"255\"/>");
  ASSERT_NE(framed, std::string::npos) << written;
  ASSERT_NE(plain, std::string::npos) << written;
  ASSERT_NE(colour, std::string::npos) << written;
  EXPECT_NE(written.find("<GUI.Spacer Name=\"gap\"/>"), std::string::npos) << written;
  // The one colour belongs to the first button: it comes between the two.
  EXPECT_LT(framed, colour) << written;
  EXPECT_LT(colour, plain) << written;
  EXPECT_EQ(written.find("<BorderDarkColor", colour + 1), std::string::npos) << written;
  EXPECT_EQ(written.find("BorderLightColor"), std::string::npos) << written;
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("[Warning]"), std::string::npos) << line;
    EXPECT_EQ(line.find("[Error]"), std::string::npos) << line;
    EXPECT_EQ(line.find("[Fatal]"), std::string::npos) << line;
  }
}

}  // namespace

namespace {

// A text box, a password box, a toggle, two list boxes, a slider and a scroll
// bar built in a window from Lua, shown and read back from their widgets:
// the text and its selection, the first code point as the password
// character, the toggle's state kept across a change of style, the list
// boxes' selections restored after their widgets were made, the slider's and
// the scroll bar's values through their positions, and a stored form of the
// password box without its text; nothing at Warning or above.
void ExpectTheInputsReadBack(const TavRun& run) {
  ExpectACleanRun(run);
  const std::vector<std::string> lines = LogLines(run.logs);
  for (const char* line : {"App [Info] Text box: Typed here, selected: here from 6 to 10.",
                           "App [Info] Password box: masked with a, text secret.",
                           "App [Info] Toggle: Option, style 1, checked 1.", "App [Info] Toggle as a check box: checked 1.",
                           "App [Info] List box: Blue, ID 30, index 2.",
                           "App [Info] Multiple list box: 2 selected, 0 and 2.", "App [Info] Slider: 37.",
                           "App [Info] Scroll bar: 75."})
    EXPECT_LT(IndexOf(lines, line), static_cast<long>(lines.size())) << line << "\n" << run.logs;
  const std::size_t stored = run.logs.find("App [Info] Password box stored: ");
  ASSERT_NE(stored, std::string::npos) << run.logs;
  const std::string written = run.logs.substr(stored, run.logs.find("</Root>", stored) - stored);
  EXPECT_NE(written.find("PasswordCharacter=\"a\""), std::string::npos) << written;
  EXPECT_EQ(written.find("secret"), std::string::npos) << written;
}

TEST(Run, InputControlsPutInAWindowAreReadBackFromTheirWidgets) { ExpectTheInputsReadBack(RunTav("guiinputs")); }

// Menus, a menu bar and a toolbar built from Lua: their links, defaults and
// stored forms, then the two pop-ups that cannot open and a tool removed at
// a bad index, which log their three messages; then the wrappers of menus,
// toolbars, windows and window resources that need no frame, two empty
// menus refused with their messages, and nothing else at Warning or above
// (exit code 1).
TEST(Run, MenusAndToolbarsBuiltFromLuaKeepTheirLinksAndReportWhatCannotBeDone) {
  const TavRun run = RunTav("guimenus");
  EXPECT_EQ(run.status, 1) << run.output << run.logs;
  const std::vector<std::string> lines = LogLines(run.logs);
  for (const char* line : {"App [Info] Menu links: File in a bar true, 1 top, 1 below.",
                           "App [Info] Menu defaults: style 0, id -1, text [], checked 0, visible 1, enabled 1.",
                           "App [Info] Tool defaults: style 0, id -1, text [], checked 0, enabled 1, in 1 tool bar.",
                           "App [Info] Tools left: 1.",
                           "App [Info] menu show count raised: Function 'GUI::Menu::Show' expected 0 to 2 arguments, but 3 "
                           "was provided.",
                           "App [Info] menu show position raised: Value of type 'Root.Vector2' expected; found: void",
                           "App [Info] popup show count raised: Function 'GUI::Popup::Show' expected 0 to 1 arguments, but "
                           "2 was provided.",
                           "App [Info] null menus: 0 0", "App [Info] menu links: true", "App [Info] menu members: 3 -5 New",
                           "App [Info] tool links: true 2 true", "App [Info] tool owner: true",
                           "App [Info] window show count raised: Function 'GUI::Window::Show' expected 0 to 2 arguments, "
                           "but 3 was provided.",
                           "App [Info] window members: 01 tip 1 []", "App [Info] window accessors: 20",
                           "App [Info] find uri count raised: Function 'GUI::WindowResource::FindURI' expected 1 to 3 "
                           "arguments, but 0 was provided.",
                           "App [Info] add instance count raised: Function 'GUI::WindowResource::AddInstance' expected 3 "
                           "argument(s), but 2 was provided.",
                           "App [Info] spawn instance: true"})
    EXPECT_LT(IndexOf(lines, line), static_cast<long>(lines.size())) << line << "\n" << run.logs;
  EXPECT_NE(run.logs.find("<GUI.Menu Text=\"Open\" MenuID=\"7\"/>"), std::string::npos) << run.logs;
  EXPECT_NE(run.logs.find("<GUI.ToolbarTool Text=\"Cut\" ToolID=\"3\"/>"), std::string::npos) << run.logs;
  std::vector<std::string> reported;
  for (const std::string& line : lines)
    if (line.find("[Warning]") != std::string::npos || line.find("[Error]") != std::string::npos ||
        line.find("[Fatal]") != std::string::npos)
      reported.push_back(line.substr(line.find("[")));
  EXPECT_EQ(reported, (std::vector<std::string>{
                          "[Error] Can't display a pop-up menu without it having an owner.",
                          "[Error] Window menu bar cannot be shown as popup context menu without Popup property set to true.",
                          "[Error] Invalid 'GUI::ToolbarTool' array remove index: 5, size: 1",
                          "[Error] Cannot add a null menu.", "[Error] Cannot add a null menu."}));
}

// The same on the display, with the window system's own fields and buttons.
TEST(UnderX, InputControlsPutInAWindowAreReadBackFromTheirWidgets) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display";
  ExpectTheInputsReadBack(RunTav("guiinputs"));
}

// Without a display a script's Lua error goes to the terminal as its error
// box shows it, naming the function and the line: after the log line before
// the log file opens, and alone once it is open. The log file keeps its
// format: one line per entry, without the box's lines.
TEST(Run, WithoutADisplayAScriptsErrorNamesItsFunctionAndLineOnTheTerminal) {
  const TavRun run = RunTav("guiscripterror");
  EXPECT_EQ(run.status, 1) << run.output << run.logs;
  EXPECT_EQ(run.out, "");
  const std::string message = "Lua error: ')' expected near <eof>";
  const std::string box = "Engine Error: " + message + "\nFunction: App.Greet\nLine 2: print(('Hello')\n";
  const std::string logged = " Engine [Error] " + message + "\n";
  const size_t at = run.err.find(logged);
  ASSERT_NE(at, std::string::npos) << run.err;
  EXPECT_TRUE(Root::IsLogTimestamp(run.err.substr(0, at))) << run.err;
  EXPECT_EQ(run.err.substr(at), logged + box + box);
  const AppLog log = SplitAppLog(run.logs);
  // The Info line before the file opened is not kept for it; the Error is.
  EXPECT_EQ(log.results, std::vector<std::string>{"Greeting."}) << run.logs;
  EXPECT_EQ(log.reported, (std::vector<std::string>{"Engine [Error] " + message, "Engine [Error] " + message}))
      << run.logs;
  EXPECT_EQ(run.logs.find("Function:"), std::string::npos) << run.logs;
}

// The stock boxes with no display take their first button (the question
// and the warning answer true) and mark the event timer; one called with a
// single text fails in its wrapper, as does the input dialog. The Error entry gets its box (OK) and
// the run goes on; the input dialog's window, found with its parts and
// destroyed by a timer object resource, answers false and leaves
// "GUI.InputText". The Error is the one line at Warning or above (exit code 1);
// its box, which no one sees, goes to the terminal as it shows it.
TEST(Run, TheMessageBoxesAndTheInputDialogAnswerWithoutADisplay) {
  const TavRun run = RunTav("guiboxes", {}, 120);
  const std::vector<std::string> lines =
      QuietRunLines(run, 1,
                    "App Error: An error the box shows.\nFunction: App.Start\nLine 17: Root.Log.Add(Root.LogEntry("
                    "Root.LogProcess.App, Root.LogLevel.Error, 'An error the box shows.'))\n");
  EXPECT_EQ(AppLines(run.logs),
            (std::vector<std::string>{
                "Question: 1, warning: 1.",
                "One text: false, Function 'GUI::ShowAlertBox' expected 2 argument(s), but 1 was provided.",
                "Dialog with one text: false, Function 'GUI::ShowInputDialog' expected 2 to 3 arguments, but 1 was "
                "provided.",
                "Event timer reset: 1.", "Went on after the error.", "Dialog: Name.",
                "6 parts: a label of Your name?, a text box holding Ann, buttons OK and Cancel.",
                "Input dialog: 0, input text kept."}))
      << run.logs;
  std::vector<std::string> reported;
  for (const std::string& line : lines)
    for (const char* level : {" [Warning] ", " [Error] ", " [Fatal] "})
      if (line.find(level) != std::string::npos) reported.push_back(line);
  EXPECT_EQ(reported, std::vector<std::string>{"App [Error] An error the box shows."});
}

// A timer quits the run while an input dialog waits: the dialog's wait
// ends with the quit, the call answers false and keeps "GUI.InputText",
// and the run ends cleanly instead of waiting for ever.
TEST(Run, AQuitWhileAnInputDialogWaitsEndsTheRun) {
  const TavRun run = RunTav("guiinputquit", {}, 60);
  QuietRunLines(run, 0);
  EXPECT_EQ(AppLines(run.logs),
            (std::vector<std::string>{"Quitting while 1 window waits.", "Input dialog: 0, input text kept."}))
      << run.logs;
}

// The project's global stylesheet, a CSS file of its package, styles the
// starting window's controls: members spelt as the class spells them, in
// lower case or in upper case, for labels, a button and a text box (colours,
// the theme by its constant's name, the font's family and size), a later
// rule by name over an earlier one by class. Text is no "style" member and
// keeps its stored value; a name that no member has changes nothing, and
// nothing is logged.
TEST(Run, TheGlobalStylesheetStylesTheStartingWindowsControls) {
  const TavRun run = RunTav("guistyles", {}, 60);
  QuietRunLines(run, 0);
  EXPECT_EQ(AppLines(run.logs),
            (std::vector<std::string>{
                "First: TextColor 255,0,0,255, Text first label, Theme 2, Font dejavu sans 14",
                "Second: TextColor 128,128,128,255, Text second label, Theme 2, Font dejavu sans 14",
                "Press: TextColor 0,255,0,255, Text press, Theme 1, Font dejavu sans 16",
                "Entry: TextColor 0,0,255,255, Text typed, Theme 2, Font dejavu sans 18",
                "Press: BorderLightColor 1,2,3,127."}))
      << run.logs;
  for (const char* level : {" [Warning] ", " [Error] ", " [Fatal] "})
    EXPECT_EQ(run.logs.find(level), std::string::npos) << run.logs;
}

// A graphic list box read from its stored form: its selection by key, tag
// and index read back, with the recursive lists over a cycle and a missing
// parent; then shown in a column beside dataless lists: the tree's DrawItem
// script draws (giving its Item bogus index handles), two items selected by
// tag raise Selected twice, a dataless list is measured, drawn and selected,
// a frozen one is never drawn by its script, and the render context a
// DrawItem script kept before destroying its list draws nothing after the
// pass. The lines at Warning or above are the refused _SetAt_ and the render
// context's warning (exit code 1); the terminal shows only the toolkit's
// report of the missing parent and the refusal's error box, which no one
// sees without a display.
TEST(Run, AGraphicListReadFromItsStoredFormIsSelectedFromLua) {
  const TavRun run = RunTav("guilists");
  EXPECT_EQ(run.status, 1) << run.output << run.logs;
  std::string terminal = run.output;
  const std::string report = "Invalid parent_key\n";
  for (std::size_t at = terminal.find(report); at != std::string::npos; at = terminal.find(report))
    terminal.erase(at, report.size());
  EXPECT_EQ(terminal,
            "Engine Error: Not implemented!\nFunction: App.Start\nLine 24: tree:_SetAt_SelectedTags(0, 'y')\n")
      << run.output;
  const std::vector<std::string> lines = LogLines(run.logs);
  long last = -1;
  for (const char* line : {"App [Info] By key: a; recursive: a,a1.", "App [Info] By tag: a1,lost; recursive: a1,lost.",
                           "Engine [Error] Not implemented!", "App [Info] By index: b, tag x.",
                           "App [Info] In a cycle: p,q.", "App [Info] None: .",
                           "App [Info] Drawn: tree true, rows true measured, context kept, lists left 3.",
                           "App [Info] Rows selected: 1.", "App [Info] Rows: 3 items, selected 1, theme 2.",
                           "Engine [Warning] Cannot perform render context functions outside of Draw event."}) {
    const long at = IndexOf(lines, line);
    EXPECT_LT(at, static_cast<long>(lines.size())) << line << "\n" << run.logs;
    EXPECT_GT(at, last) << line << "\n" << run.logs;
    last = at;
  }
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "App [Info] Tree selected."), 2) << run.logs;
  EXPECT_EQ(run.logs.find("Frozen drew."), std::string::npos) << run.logs;
  size_t warnings = 0;
  for (const char* level : {" [Warning] ", " [Error] ", " [Fatal] "})
    for (std::size_t at = run.logs.find(level); at != std::string::npos; at = run.logs.find(level, at + 1)) ++warnings;
  EXPECT_EQ(warnings, 2u) << run.logs;
}

// Canvases of three renderers draw (a raw 7 as System, kept as written), a
// notebook is built, selected, cut and cloned from Lua; the run ends with
// the array's message for the bad RemoveTab index and the render context's
// warning from the context a Draw script kept, and nothing else at Warning
// or above.
TEST(Run, CanvasesPanelsAndNotebooksFromLua) {
  TavRun run = RunTav("guicanvas");
  EXPECT_EQ(run.status, 1) << run.output << run.logs;
  const std::vector<std::string> lines = LogLines(run.logs);
  for (const char* line : {"App [Info] Selected: 1, Second.",
                           "App [Info] Drawn: system true, GDIPlus true, renderer 7 true, renderer kept 7.",
                           "App [Info] Tabs: 2, clone 2, clone page its own true, side kept 9."})
    EXPECT_LT(IndexOf(lines, line), static_cast<long>(lines.size())) << line << "\n" << run.logs;
  std::vector<std::string> serious;
  for (const std::string& line : lines)
    for (const char* level : {" [Warning] ", " [Error] ", " [Fatal] "})
      if (line.find(level) != std::string::npos) serious.push_back(line.substr(line.find(' ') + 1));
  EXPECT_EQ(serious, (std::vector<std::string>{"[Error] Invalid 'GUI::NotebookTab' array remove index: 8, size: 3",
                                               "[Warning] Cannot perform render context functions outside of Draw event."}))
      << run.logs;
}

// Canvases that draw cleanly, each run with the line it logs: one beside a
// notebook that changes page, and a starting window's canvas whose Lua Draw
// script draws, measures its text and quits the run.
void ExpectCleanCanvasRuns() {
  const struct {
    const char* fixture;
    const char* logged;
  } cases[] = {{"guicanvasclean", "App [Info] Canvas drawn: true, page Second."},
               {"guiluadraw", "App [Info] Measured: true."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    const TavRun run = RunTav(c.fixture);
    ExpectACleanRun(run);
    EXPECT_LT(IndexOf(LogLines(run.logs), c.logged), static_cast<long>(LogLines(run.logs).size())) << run.logs;
  }
}

TEST(Run, ACanvasDrawsAndANotebookChangesPageCleanly) { ExpectCleanCanvasRuns(); }

TEST(UnderX, ACanvasDrawsAndANotebookChangesPageCleanly) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display";
  ExpectCleanCanvasRuns();
}

}  // namespace

namespace {

// A starting window holding a list box, run on the display while a second
// client clicks its first item through XTest: the list box's Changed script
// logs, then its Selected script, which quits; the same with a dataless
// list box, whose Selected script reads the first row. A run whose click
// went astray is closed, so that it still ends.
class ListClickUnderX : public tavtest::X11Fixture {};

TEST_F(ListClickUnderX, AClickOnAStartingWindowsListRunsItsScriptsInOrder) {
  const struct {
    const char* fixture;
    const char* caption;
    std::vector<std::string> logged;  // in this order
  } cases[] = {
      {"guilistclick", "List window", {"App [Info] Changed: 0.", "App [Info] Selected: First, ID 7."}},
      {"guirowclick", "Row window", {"App [Info] Selected: 0."}},
  };
  for (const auto& c : cases) {
    TavInBackground tav([&] { return RunTav(c.fixture); });
    std::uint64_t window = 0;
    // The other process takes its time to start: its window is looked for a
    // while.
    for (int attempt = 0; attempt < 500 && !(window && IsMapped(window)); ++attempt) {
      window = FindXWindow(c.caption);
      if (!(window && IsMapped(window))) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(window && IsMapped(window)) << c.fixture;
    if (window) {
      // Once mapped, the window is given its first frame before the click.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      const platform::ui::Point at = ScreenPosition(window);
      FakeMotion(at.x + 30, at.y + 8);
      FakeButton(1, true);
      FakeButton(1, false);
      // The Selected script quits; a run the click missed is closed.
      tav.WaitUntil(250);
      if (!tav.Ended()) SendDeleteWindow(window);
    }
    const TavRun run = tav.Join();
    ExpectACleanRun(run);
    const std::vector<std::string> lines = LogLines(run.logs);
    long last = -1;
    for (const std::string& line : c.logged) {
      const long at = IndexOf(lines, line);
      EXPECT_LT(at, static_cast<long>(lines.size())) << c.fixture << ": " << line << "\n" << run.logs;
      EXPECT_GT(at, last) << c.fixture << ": " << line << "\n" << run.logs;
      last = at;
    }
  }
}

}  // namespace

namespace {

// The same project on the display: once the game has started, its canvas
// shows the loading screen, and Escape pressed through XTest on the active
// window reaches the keybinds resource's keybind, whose Pressed script quits
// before the timer would. A run the key missed is closed, so that it still
// ends.
class GameStartUnderX : public tavtest::X11Fixture {};

// Whether the window shows the loading screen of the fixture's game canvas,
// which has no scenes: black, and while loading goes on the loading text
// (App.Start's "Loading") above a white bar at (0.35, 0.475) of the canvas,
// 0.3 x 0.05 of its size, filled in black as far as the progress has come:
// not at all, as it stays 0. The window's one canvas is laid over its whole
// client area (as the game sample's Draw script finds: its area is the
// window's 320 x 240). The text's glyphs differ between font renderers: its
// bright pixels are counted, not matched. Nothing else is drawn: not the
// frame-rate line at the top left either, as the process's log options keep
// DisplayFPS off. Empty when the pixels show the screen, else what differs.
std::string LoadingScreenMismatch(const platform::ui::Surface& window) {
  const int w = window.width, h = window.height;
  if (w < 100 || h < 100) return "window of " + std::to_string(w) + " x " + std::to_string(h);
  struct Area {
    const char* what;
    int left, top, right, bottom;  // right and bottom excluded
  };
  const auto x = [&](double fraction) { return static_cast<int>(w * fraction); };
  const auto y = [&](double fraction) { return static_cast<int>(h * fraction); };
  // The bar less two pixels at each edge.
  const Area bar{"bar", x(0.35) + 2, y(0.475) + 2, x(0.65) - 2, y(0.525) - 2};
  // Around the text, whose bottom is a margin above the bar.
  const Area text{"text", x(0.2), y(0.2), x(0.8), y(0.475) - 1};
  // Above the text, where the frame-rate line would be, and below the bar.
  const Area blank[] = {{"top", 0, 0, w, y(0.2)}, {"bottom", 0, y(0.525) + 2, w, h}};
  const auto count = [&](const Area& area, bool (*holds)(std::uint32_t)) {
    int n = 0;
    for (int row = area.top; row < area.bottom; ++row)
      for (int column = area.left; column < area.right; ++column) n += holds(window.At(column, row) & 0xFFFFFFu);
    return n;
  };
  std::string mismatch;
  const int barArea = (bar.right - bar.left) * (bar.bottom - bar.top);
  const int white = count(bar, [](std::uint32_t p) { return p == 0xFFFFFFu; });
  if (white != barArea) mismatch += " bar: " + std::to_string(white) + " of " + std::to_string(barArea) + " white;";
  const int glyphs = count(text, [](std::uint32_t p) { return ((p >> 8) & 0xFFu) >= 0x80u; });
  if (glyphs < 20) mismatch += " text: " + std::to_string(glyphs) + " bright pixels;";
  for (const Area& area : blank) {
    const int lit = count(area, [](std::uint32_t p) { return p != 0u; });
    if (lit != 0) mismatch += std::string(" ") + area.what + ": " + std::to_string(lit) + " pixels not black;";
  }
  return mismatch;
}

TEST_F(GameStartUnderX, EscapeOnTheActiveWindowQuitsThroughItsKeybind) {
  const std::string folder = NewFolder();
  std::filesystem::copy_file(std::string(TAV_FIXTURES) + "/gamestart/app.tav", folder + "/app.tav");
  TavInBackground tav([&] { return RunTavIn(folder, {}, true, 60); });
  // The other process takes its time to start: the game's first lines are
  // looked for a while.
  tav.WaitUntil(1000, [&] { return LogsIn(folder).find(" Game state: ") != std::string::npos; });
  const std::uint64_t window = FindXWindow("Game start");
  EXPECT_TRUE(window && IsMapped(window));
  if (window) {
    // The canvas draws at its frame rate from the game's start on: its
    // pixels are read until a pass has reached the server. What differed is
    // kept as it changed (before the first pass, while the run ends).
    bool shown = false;
    std::string seen;
    std::string last;
    tav.WaitUntil(500, [&] {
      const platform::ui::Surface pixels = ReadPixels(window);
      if (pixels.width == 0) return false;
      const std::string mismatch = LoadingScreenMismatch(pixels);
      if (mismatch != last) seen += "\n" + mismatch;
      last = mismatch;
      shown = mismatch.empty();
      return shown;
    });
    EXPECT_TRUE(shown) << seen;
    EXPECT_EQ(FocusedXWindow(), window);
    const std::uint64_t kEscape = 0xff1b;  // XK_Escape
    // Held until the run ends: the game reads the keyboard's state, not its
    // messages, at its next poll.
    FakeKey(kEscape, true);
    tav.WaitUntil(250);
    FakeKey(kEscape, false);
    if (!tav.Ended()) SendDeleteWindow(window);
  }
  const TavRun run = tav.Join();
  ExpectTheGameStarted(run, "App [Info] Escape pressed: quitting.");
  EXPECT_EQ(run.logs.find("No key within five seconds"), std::string::npos) << run.logs;
}

}  // namespace

namespace {

// A packed sample on the display: once its log holds a line, the screenshot
// tool that scripts/run-sample uses writes a PNG of the screen, whose part
// under the sample's window (found by its caption) holds many colours; the
// run's result is answered for the sample's own checks.
class SampleUnderX : public tavtest::X11Fixture {
 protected:
  TavRun RunShowingItsWindow(const std::string& sample, const char* line, const char* caption) {
    const std::string folder = NewFolder();
    std::filesystem::copy_file(std::string(TAV_FIXTURES) + "/" + sample + "/app.tav", folder + "/app.tav");
    TavInBackground tav([&] { return RunTavIn(folder, {}, true, 60); });
    // The other process takes its time to start.
    tav.WaitUntil(1000, [&] { return LogsIn(folder).find(line) != std::string::npos; });
    const std::uint64_t window = FindXWindow(caption);
    EXPECT_TRUE(window && IsMapped(window));
    const std::string shot = tavtest::MakeTemporaryFolder("tav-e2e-shot") + "/" + sample + ".png";
    platform::sys::SetSpawner(nullptr);
    EXPECT_EQ(platform::sys::SpawnAndWait({TAVSHOT_BINARY, shot}, false), 0);
    platform::ui::Surface screen;
    EXPECT_TRUE(tavtest::ReadPng(shot, screen));
    std::filesystem::remove_all(std::filesystem::path(shot).parent_path());
    if (window && screen.width > 0) {
      const platform::ui::Point at = ScreenPosition(window);
      const platform::ui::Size size = XSize(window);
      std::set<platform::ui::Pixel> colours;
      for (int y = std::max(at.y, 0); y < std::min(at.y + size.height, screen.height); ++y)
        for (int x = std::max(at.x, 0); x < std::min(at.x + size.width, screen.width); ++x)
          colours.insert(screen.pixels[static_cast<size_t>(y) * screen.width + x]);
      EXPECT_GT(colours.size(), 8u);
    }
    return tav.Join();
  }
};

// The widgets sample, shot while its tour runs (its first tour line comes
// about half a second after the window opened); the run ends as it does
// headless.
class WidgetsUnderX : public SampleUnderX {};

TEST_F(WidgetsUnderX, TheSampleRunsOnTheDisplayAndTheScreenshotShowsItsWindow) {
  ExpectTheWidgetsTour(RunShowingItsWindow("widgets", " Tour: ", "Widgets"));
}

// The game sample, shot once the actor has collected the coin (the floor,
// the actor and the label over the cleared canvas); the run ends as it does
// headless.
class GameSampleUnderX : public SampleUnderX {};

TEST_F(GameSampleUnderX, TheGameSamplePlaysItselfAndQuits) {
  ExpectTheGameSamplePlays(RunShowingItsWindow("game", " Game: the coin collected", "Arena"));
}

// A player's keys on the focused window: the right arrow, held, plays
// "Walk" and walks the actor right; its release plays "Idle"; the demo
// stops and the run no longer quits by itself, so Escape ends it.
TEST_F(GameSampleUnderX, TheRightArrowWalksTheActorAndEscapeQuits) {
  const std::string folder = NewFolder();
  std::filesystem::copy_file(std::string(TAV_FIXTURES) + "/game/app.tav", folder + "/app.tav");
  TavInBackground tav([&] { return RunTavIn(folder, {}, true, 60); });
  const auto logged = [&](const char* line) { return LogsIn(folder).find(line) != std::string::npos; };
  tav.WaitUntil(1000, [&] { return logged(" Game: scene Level created."); });
  const std::uint64_t window = FindXWindow("Arena");
  EXPECT_TRUE(window && IsMapped(window));
  if (window) {
    const std::uint64_t kRight = 0xff53, kEscape = 0xff1b;  // XK_Right, XK_Escape
    // The game reads the keyboard's state at its polls: each key is held
    // until the line it leads to is logged.
    FakeKey(kRight, true);
    tav.WaitUntil(1000, [&] { return logged(" Game: Right pressed on the keyboard."); });
    tav.WaitUntil(100);
    FakeKey(kRight, false);
    tav.WaitUntil(1000, [&] { return logged(" Game: Right released on the keyboard."); });
    FakeKey(kEscape, true);
    tav.WaitUntil(1000, [&] { return tav.Ended(); });
    FakeKey(kEscape, false);
    if (!tav.Ended()) SendDeleteWindow(window);
  }
  const TavRun run = tav.Join();
  ExpectACleanRun(run);
  std::vector<std::string> lines = LogLines(run.logs);
  const long end = static_cast<long>(lines.size());
  long previous = -1;
  for (const char* line : {"App [Info] Game: Right pressed on the keyboard.", "App [Info] Game: Walk played.",
                           "App [Info] Game: Right released on the keyboard.", "App [Info] Game: Idle played.",
                           "App [Info] Game: Escape pressed: quitting."}) {
    const long index = IndexOf(lines, line);
    EXPECT_LT(index, end) << line << "\n" << run.logs;
    EXPECT_GT(index, previous) << line << "\n" << run.logs;
    previous = index;
  }
  // The release logs where the actor stands: right of its start at -160.
  float x = 0, y = 0;
  const long released = IndexOf(lines, "App [Info] Game: Idle played.");
  ASSERT_LT(released + 1, end) << run.logs;
  ASSERT_EQ(std::sscanf(lines[released + 1].c_str(), "App [Info] Game: the actor at (%f, %f).", &x, &y), 2) << run.logs;
  EXPECT_GT(x, -160.f) << run.logs;
  EXPECT_EQ(run.logs.find("ten seconds have passed"), std::string::npos) << run.logs;
}

// A scene whose configured physics class is a back-end drops a dynamic ball
// onto a static block: the 3D back-end in three dimensions, the plane one
// turned to its "XZ" plane by the scene's Created script, with the height
// beside the plane. The contact starts once, the ball rests on the block's
// top (its radius above it), and a timer quits after three seconds of the
// scene's frames; the run is clean.
TEST(Run, ABallDroppedOnABlockRestsOnItInEitherPhysicsBackEnd) {
  const struct {
    const char* fixture;
    const char* rest;
  } cases[] = {{"physicsdrop3d", "App [Info] Ball height: 2.50."}, {"physicsdrop2d", "App [Info] Ball height: 250.00."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    const TavRun run = RunTav(c.fixture);
    ExpectACleanRun(run);
    const std::vector<std::string> lines = LogLines(run.logs);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "App [Info] Scene created with its physics."), 1) << run.logs;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "App [Info] Collision started."), 1) << run.logs;
    EXPECT_LT(IndexOf(lines, "App [Info] Collision started."), IndexOf(lines, c.rest)) << run.logs;
    EXPECT_LT(IndexOf(lines, c.rest), static_cast<long>(lines.size())) << run.logs;
  }
}

}  // namespace
