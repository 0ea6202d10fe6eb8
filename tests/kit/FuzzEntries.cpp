#include "kit/FuzzEntries.h"
#include "kit/Paths.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "base/Abstract.h"
#include "base/SerialMembers.h"
#include "base/css/Css.h"
#include "base/serial/SerialBinary.h"
#include "base/serial/SerialXML.h"
#include "engine/API.h"
#include "engine/Files.h"
#include "engine/StartUp.h"
#include "engine/compiler/Transcribe.h"
#include "engine/lua/ScriptContext.h"
#include "platform/sys/Settings.h"
#include "plugins/root/api/APINode.h"
#include "plugins/root/filesystem/Filesystem.h"
#include "plugins/root/image/PathResource.h"
#include "plugins/root/log/Log.h"
#include "plugins/root/package/Package.h"
#include "plugins/root/project/Plugin.h"
#include "plugins/root/project/Project.h"
#include "plugins/root/registration/Registration.h"
#include "plugins/root/script/Script.h"
#include "plugins/root/stream/StreamMemory.h"
#include "plugins/root/structure/Structure.h"
#include "plugins/root/system/SystemInfo.h"
#include "plugins/root/text/Text.h"

namespace tavtest {

namespace {

constexpr int kLua = static_cast<int>(Root::Enum_ScriptLanguage::E_Lua);

std::string& InputLabel() {
  static std::string label;
  return label;
}

String Bytes(const uint8_t* data, size_t size) { return String(reinterpret_cast<const char*>(data), size); }

// ---- setups ----

// The registry as start-up builds it for the Root plug-in: its description
// file, the spawn pass, the type registration and the registration table,
// the plug-in list and the resource formats. It stays for the process.
void SetUpRootRegistry() {
  if (TAV::gAPI) return;
  Root::SystemInfo::Set_LaunchMode(Root::Enum_SystemLaunchMode::E_Client);
  Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Running);
  TAV::gAPI = new TAV::API();
  TAV::SerialXMLRead reader;
  reader.Parse(TAV::ReadFile(String(TAV_API_DIR) + "/Root.xml"));
  if (reader.HasError()) TAV::FatalError("Root.xml - " + reader.GetError());
  TAV::gAPI->AddDescription(&reader);
  TAV::gAPI->Spawn(TAV::gAPI->GetRootNode());
  Root::Preregister();
  Root::Register();
  TAV::StrongPtr<Root::Plugin> plugin = Root::Plugin::Func__New();
  plugin->m_Name = "Root";
  Root::g_Plugins.push_back(plugin);
  TAV::ProcessResourceFormats();
}

// The package reader opens files only: each input is written to one file in
// a folder of this process, removed when the process ends.
const String& PackagePath() {
  static const String path = [] {
    char pattern[] = "/tmp/tav-fuzz-XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (!folder) TAV::FatalError("Could not make a folder for package inputs.");
    static const std::filesystem::path made = folder;
    std::atexit([] { std::filesystem::remove_all(made); });
    // The package opens through the safe-path rules: the file is granted.
    Root::gGrantedPaths.push_back(String(folder) + "/app.tav");
    return String(folder) + "/app.tav";
  }();
  return path;
}

void SetUpPackage() {
  SetUpRootRegistry();
  PackagePath();
}

// The package made of the input, opened; null when it cannot be written.
TAV::StrongPtr<Root::Package> OpenPackage(const uint8_t* data, size_t size) {
  if (!TAV::SaveFile(PackagePath(), Bytes(data, size))) return nullptr;
  TAV::StrongPtr<Root::Package> package = Root::Package::Func__New();
  if (!package->Open(PackagePath())) return nullptr;
  return package;
}

// Half of the mutations of a package change its entry table as the reader
// sees it: inflated, mutated, deflated again in place of the old one. The
// rest, and any input whose table cannot be inflated, get the byte mutation.
size_t MutatePackage(uint8_t* data, size_t size, size_t capacity, unsigned seed, FuzzMutation mutation) {
  const uint32_t offset = size < 8 ? 0 : data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24;
  if (seed % 2 == 0 || offset < 4 || offset >= size) return mutation(data, size, capacity);
  Root::StreamMemory compressed(Bytes(data + offset, size - offset)), inflated;
  compressed.Func_Decompress(inflated);
  String table = inflated.Get_Data();
  if (table.empty() || table.size() > capacity) return mutation(data, size, capacity);
  const size_t length = table.size();
  table.resize(std::max<size_t>(length * 2, 256));
  table.resize(mutation(reinterpret_cast<uint8_t*>(table.data()), length, table.size()));
  Root::StreamMemory plain(table), deflated;
  plain.Func_Compress(deflated);
  const String packed = deflated.Get_Data();
  if (offset + packed.size() > capacity) return mutation(data, size, capacity);
  std::copy(packed.begin(), packed.end(), data + offset);
  return offset + packed.size();
}

// A script as the script host compiles it before a run, without running it:
// an expression through the expression transcription, anything else through
// the script transcription to Lua.
void Compile(const TAV::StrongPtr<Root::Script>& script) {
  TAV::ScriptContext context(nullptr);
  context.mScript = script;
  if (script->m_Language == Root::Enum_ScriptLanguage::E_Expression) {
    TAV::TranscriptionContext transcription(kLua, &context);
    TAV::TranscribeExpression(transcription, script->m_Code, true);
  } else {
    TAV::TranscribeScript(&context, script, kLua, false);
  }
}

// ---- entries ----

// The table of the package file, and the plain entries start-up reads
// through it.
void RunPackage(const uint8_t* data, size_t size) {
  TAV::StrongPtr<Root::Package> package = OpenPackage(data, size);
  if (!package) return;
  Root::gPackage = package;
  for (const char* path : {"API/plugins.xml", "API/Root.xml", "project.xml"}) {
    for (const Root::PackageEntry& entry : package->m_Entries) {
      if (entry.m_Path != path) continue;
      TAV::ReadPlainFile(path);
      break;
    }
  }
  Root::gPackage = nullptr;
}

// Every payload entry of the package file (the first few, when the table
// is long), each into a new list of memory files.
void RunPayload(const uint8_t* data, size_t size) {
  TAV::StrongPtr<Root::Package> package = OpenPackage(data, size);
  if (!package) return;
  const int count = std::min(package->m_Entries.size(), 16);
  for (int i = 0; i < count; ++i) {
    TAV::StrongPtr<Root::Resource> resource = Root::Resource::Func__New();
    resource->m_Name = package->m_Entries[i].m_Path;
    TAV::StrongPtr<Root::RFPackageEntry> format = Root::RFPackageEntry::Func__New();
    format->m_Package = package;
    resource->Func__Add_Formats(format);
    format->Func_Export(Root::RFMemoryFiles::Func__New());
  }
}

void RunJSON(const uint8_t* data, size_t size) {
  Root::MapStringVariant dictionary = Root::Text::Func_ReadJSONDictionary(Bytes(data, size));
  Root::Text::Func_WriteJSONDictionary(dictionary);
}

// As a condition (what scripts reach through Root.Structure.Transcribe) and
// as a statement, in the context of a running function whose parameters
// give a text, an array and an object pointer to name.
void RunExpression(const uint8_t* data, size_t size) {
  const String text = Bytes(data, size);
  Root::Structure::Func_Transcribe(kLua, text);
  TAV::ScriptContext context(nullptr);
  context.mFunction = TAV::gAPI->Find("Root.Structure.CallByName");
  context.mScript = Root::Script::Func__New();
  TAV::TranscriptionContext transcription(kLua, &context);
  TAV::TranscribeExpression(transcription, text, false);
}

void RunXMLObject(const uint8_t* data, size_t size) {
  Root::Text::Func_ReadXMLObject(Bytes(data, size), TAV::Abstract::sType.lock(), true);
}

void RunBinaryObject(const uint8_t* data, size_t size) {
  String bytes = Bytes(data, size);
  TAV::SerialBinaryRead reader(&bytes);
  TAV::StrongPtr<TAV::Abstract> object;
  reader.SerializeDynamic("Object", object);
}

void RunScriptXML(const uint8_t* data, size_t size) {
  TAV::SerialXMLRead reader;
  reader.Parse(Bytes(data, size));
  if (reader.HasError()) return;
  TAV::StrongPtr<Root::Script> script = Root::Script::Func__New();
  script->Serialize(&reader);
  Compile(script);
}

void RunScriptBinary(const uint8_t* data, size_t size) {
  String bytes = Bytes(data, size);
  TAV::SerialBinaryRead reader(&bytes);
  TAV::StrongPtr<Root::Script> script = Root::Script::Func__New();
  script->Serialize(&reader);
  Compile(script);
}

// As start-up reads project.xml: the dynamic member "Object", kept when it
// is a project, which is then loaded.
void RunProject(const uint8_t* data, size_t size) {
  TAV::SerialXMLRead reader;
  reader.Parse(Bytes(data, size));
  TAV::StrongPtr<TAV::Abstract> object;
  if (!reader.HasError()) reader.SerializeDynamic("Object", object);
  TAV::StrongPtr<Root::APINode> type = object ? object->GetType(false).lock() : TAV::StrongPtr<Root::APINode>();
  if (!type || type != Root::Project::sType.lock()) return;
  TAV::StaticCast<Root::Project>(object)->Func_Load();
}

// As start-up reads the first description file: into a new registry, then
// the spawn pass over it. The registry of the other entries is put back
// afterwards, with the handle of the base class that the new one took.
void RunAPIDescription(const uint8_t* data, size_t size) {
  TAV::API* shared = TAV::gAPI;
  const TAV::WeakPtr<Root::APINode> abstractType = TAV::Abstract::sType;
  {
    TAV::API api;
    TAV::gAPI = &api;
    TAV::SerialXMLRead reader;
    reader.Parse(Bytes(data, size));
    if (!reader.HasError()) {
      api.AddDescription(&reader);
      api.Spawn(api.GetRootNode());
    }
    TAV::gAPI = shared;
  }
  TAV::Abstract::sType = abstractType;
}

// A memory stream as a peer's message arrives: a text, counted arrays,
// objects by type name, pointers, and a nested stream decompressed.
void RunMemoryStream(const uint8_t* data, size_t size) {
  Root::StreamMemory stream(Bytes(data, size));
  stream.Func_ReadString();
  stream.Func_ReadArrayInt();
  stream.Func_ReadArrayString();
  stream.Func_ReadArrayObject();
  stream.Func_ReadArrayPointer();
  Root::StreamMemory nested = stream.Func_ReadStream(), output;
  nested.Func_Decompress(output);
}

// A stylesheet's CSS text, as a project or a peer may store it.
void RunCss(const uint8_t* data, size_t size) {
  css::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
}

void NoSetUp() {}

// A settings file as the runtime finds it on disk: entries read, one
// written (also into a wide file), and read back.
void SetUpSettings() { PackagePath(); }

void RunSettings(const uint8_t* data, size_t size) {
  const String path = std::filesystem::path(PackagePath()).replace_filename("settings.ini").string();
  if (!TAV::SaveFile(path, Bytes(data, size))) return;
  for (const char* key : {"Test", "Volume", ""}) {
    platform::sys::ReadSetting(path, "Config", key);
    platform::sys::ReadSettingInt(path, "Config", key, 3);
  }
  if (platform::sys::WriteSetting(path, "Config", "Test", "\xC5\xBD"))
    platform::sys::ReadSetting(path, "Config", "Test");
}

// Texts stay below 64 KiB and binary forms below 16 KiB: past that an input
// only runs slower. The package inputs are kept small because their streams
// inflate up to a thousandfold.
const FuzzEntry kEntries[] = {
    {"package", 16384, SetUpPackage, RunPackage, MutatePackage},
    {"payload", 16384, SetUpPackage, RunPayload, MutatePackage},
    {"json", 65536, SetUpRootRegistry, RunJSON, nullptr},
    {"expression", 4096, SetUpRootRegistry, RunExpression, nullptr},
    {"xml-object", 65536, SetUpRootRegistry, RunXMLObject, nullptr},
    {"binary-object", 16384, SetUpRootRegistry, RunBinaryObject, nullptr},
    {"script-xml", 65536, SetUpRootRegistry, RunScriptXML, nullptr},
    {"script-binary", 16384, SetUpRootRegistry, RunScriptBinary, nullptr},
    {"project", 65536, SetUpRootRegistry, RunProject, nullptr},
    {"api-description", 65536, SetUpRootRegistry, RunAPIDescription, nullptr},
    {"memory-stream", 16384, SetUpRootRegistry, RunMemoryStream, nullptr},
    {"css", 65536, NoSetUp, RunCss, nullptr},
    {"settings-file", 65536, SetUpSettings, RunSettings, nullptr},
};

// What an input may leave in process-wide lists.
void ClearProcessLists() {
  Root::Log::s_Entries.clear();
  Root::SystemInfo::s_WaitCallbacks.clear();
  Root::SystemInfo::s_Ticks.clear();
  Root::SystemInfo::Edit_UnresolvedResources().Func_Clear();
  TAV::ClearPathResources();
}

}  // namespace

std::span<const FuzzEntry> FuzzEntries() { return kEntries; }

const FuzzEntry* FindFuzzEntry(std::string_view name) {
  for (const FuzzEntry& entry : kEntries)
    if (name == entry.name) return &entry;
  return nullptr;
}

void RunFuzzInput(const FuzzEntry& entry, const uint8_t* data, size_t size) {
  static bool sSetUp[std::size(kEntries)] = {};
  bool& setUp = sSetUp[static_cast<size_t>(&entry - kEntries)];
  if (!setUp) {
    entry.setup();
    setUp = true;
  }
  entry.run(data, size);
  ClearProcessLists();
}

void AbortOnFatal(const Root::LogEntry& entry) {
  if (entry.Level < TAV::Level::Fatal) return;
  std::fprintf(stderr, "Fatal log entry%s%s: %s\n", InputLabel().empty() ? "" : " while reading ", InputLabel().c_str(),
               entry.Message.c_str());
  std::abort();
}

void SetFuzzInputLabel(const std::string& label) { InputLabel() = label; }

}  // namespace tavtest
