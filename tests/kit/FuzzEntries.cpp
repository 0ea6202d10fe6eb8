#include "kit/FuzzEntries.h"
#include "kit/Paths.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "base/Abstract.h"
#include "base/SerialMembers.h"
#include "base/css/Css.h"
#include "base/serial/SerialBinary.h"
#include "base/serial/SerialXML.h"
#include "engine/API.h"
#include "engine/Files.h"
#include "engine/compiler/Transcribe.h"
#include "engine/lua/ScriptContext.h"
#include "engine/start/StartUp.h"
#include "model/api/APINode.h"
#include "model/filesystem/Filesystem.h"
#include "model/log/Log.h"
#include "model/package/Package.h"
#include "model/project/Plugin.h"
#include "model/project/Project.h"
#include "model/resource/ObjectResource.h"
#include "model/script/Script.h"
#include "model/stream/StreamMemory.h"
#include "model/stylesheet/Stylesheet.h"
#include "model/system/SystemInfo.h"
#include "model/text/Text.h"
#include "platform/gdi/Text.h"
#include "platform/sys/Settings.h"
#include "platform/ui/x11/X11Look.h"
#include "plugins/audio/RFAudio.h"
#include "plugins/audio/Registration.h"
#include "plugins/gui/clipboard/ClipboardBlocks.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/gui/image/RFImageAtlas.h"
#include "plugins/gui/image/RFImageList.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/networking/connection/ConnectionRaw.h"
#include "plugins/networking/http/ConnectionHTTP.h"
#include "plugins/networking/registration/Registration.h"
#include "plugins/networking/rpc/ConnectionRPC.h"
#include "plugins/opengl/model/RFModel.h"
#include "plugins/opengl/registration/Registration.h"
#include "plugins/root/image/PathResource.h"
#include "plugins/root/registration/Registration.h"
#include "plugins/root/resource/Audio.h"
#include "plugins/root/resource/CacheFiles.h"
#include "plugins/root/resource/InternalFormat.h"
#include "plugins/root/structure/Structure.h"
#include "plugins/root/stylesheet/StylesheetFormat.h"
#include "toolkit/Image.h"
#include "toolkit/Ini.h"
#include "toolkit/Stream.h"
// Fonts, SVG documents, the OpenAI replies and the QR code box.
#include <cmath>
#include <memory>

#include "model/image/Image.h"
#include "platform/gdi/GlyphFace.h"
#include "plugins/audio/VorbisSetup.h"
#include "plugins/gui/image/SvgDocument.h"
#include "plugins/openai/Registration.h"
#include "plugins/openai/Requests.h"
#include "plugins/opengl/font/Font.h"
#include "plugins/qrcode/QRCode.h"
#include "plugins/qrcode/Registration.h"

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

// The plug-in's description (api/<name>.xml) added to the registry and its
// two registration steps run, once per process; the plug-ins it builds on
// are added first by the caller.
void AddFuzzPlugin(const char* name, void (*preregister)(), void (*registerNodes)()) {
  SetUpRootRegistry();
  if (TAV::gAPI->Find(name)) return;
  TAV::SerialXMLRead reader;
  reader.Parse(TAV::ReadFile(String(TAV_API_DIR) + "/" + name + ".xml"));
  if (reader.HasError()) TAV::FatalError(String(name) + ".xml - " + reader.GetError());
  TAV::gAPI->AddDescription(&reader);
  TAV::gAPI->Spawn(TAV::gAPI->Find(name));
  preregister();
  registerNodes();
}

// The package reader opens files only: each input is written to one file in
// a folder of this process, removed when the process ends.
const String& PackagePath() {
  static const String path = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "tav-fuzz-XXXXXX").string();
    const char* folder = mkdtemp(pattern.data());
    if (!folder) TAV::FatalError("Could not make a folder for package inputs.");
    static const std::filesystem::path made = folder;
    std::atexit([] { std::filesystem::remove_all(made); });
    // The package opens through the safe-path rules: the file is granted.
    Root::GrantPath(String(folder) + "/app.tav");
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

// One memory file holding the input, as a resource's format reads it.
TAV::StrongPtr<Root::RFMemoryFiles> MemoryFile(const uint8_t* data, size_t size) {
  TAV::StrongPtr<Root::RFMemoryFiles> files = Root::RFMemoryFiles::Func__New();
  Root::ResourceMemoryFile file;
  file.m_Stream.Set_Data(Bytes(data, size));
  files->m_Files.push_back(file);
  return files;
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

// Bytes a peer sent to a raw connection, taken as messages until none is left.
void RunRawFrames(const uint8_t* data, size_t size) {
  Networking::ConnectionRaw raw;
  raw.m_BufferReceive.WriteRaw(data, static_cast<int64_t>(size));
  while (raw.Func_ReceiveMessage()) {
  }
}

// Bytes a server sent as its answer to one request (or two pipelined ones),
// read by an HTTP client with two requests in flight as they would arrive: the first byte splits them into two
// deliveries, and after the second the server closes the connection.
void RunHttpResponse(const uint8_t* data, size_t size) {
  if (size == 0) return;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t split = std::min<size_t>(data[0] * 16u, bytes.size());
  const TAV::StrongPtr<Networking::ConnectionHTTP> client = Networking::ConnectionHTTP::Func__New();
  client->m_ConnectionTCP = Networking::ConnectionRaw::Func__New();
  client->m_Connected = true;
  for (int i = 0; i < 2; ++i) {
    TAV::StrongPtr<Networking::RequestResult> request = Networking::RequestResult::Func__New();
    request->m_Sent = true;
    client->m_Requests.push_back(request);
  }
  Root::StreamMemory& buffer = client->m_ConnectionTCP->m_BufferReceive;
  buffer.WriteRaw(bytes.data(), static_cast<int64_t>(split));
  client->ReadResponses(false);
  buffer.Set_Seek(buffer.Get_Size());
  buffer.WriteRaw(bytes.data() + split, static_cast<int64_t>(bytes.size() - split));
  client->ReadResponses(false);
  client->ReadResponses(true);
}

// The Root registry with the Networking plug-in's description added and
// registered, its network functions in their table.
void SetUpRpcRegistry() { AddFuzzPlugin("Networking", Networking::Preregister, Networking::Register); }

// The body of a call message as a peer sends it, dispatched on a connected
// link: the first byte picks the side (bit 0: the link hosts) and the kind
// (bit 1: RPC_Counter, else RPC_Plain); the rest is the body.
void RunRpcCalls(const uint8_t* data, size_t size) {
  if (size == 0) return;
  static const TAV::StrongPtr<Networking::ConnectionRPC> link = Networking::ConnectionRPC::Func__New();
  link->m_Connected = true;
  link->m_Hosting = (data[0] & 1) != 0;
  link->mReceiveCounters.clear();
  TAV::StrongPtr<Networking::ConnectionRaw> raw = Networking::ConnectionRaw::Func__New();
  Root::StreamMemory& buffer = raw->m_BufferReceive;
  const auto body = static_cast<int32_t>(size - 1);
  buffer.Func_WriteInt(body + 9);
  buffer.Func_WriteByte((data[0] & 2) ? 6 : 5);
  buffer.Func_WriteInt(body);
  buffer.WriteRaw(data + 1, body);
  Networking::ConnectionRPC::Func_ProcessConnection(link, raw);
}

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

// A stylesheet's CSS text turned into its rules, section values and
// published properties, as a stylesheet resource imports it.
void RunCssRules(const uint8_t* data, size_t size) {
  TAV::StrongPtr<Root::Stylesheet> sheet = Root::Stylesheet::Func__New();
  TAV::StrongPtr<Root::RFStylesheet> format = Root::RFStylesheet::Func__New();
  sheet->Func__Add_Formats(format);
  format->Func_Import(MemoryFile(data, size));
  Root::ClearStylesheetImages();
}

// The cache of contents by hash as the runtime finds it on disk: the input
// is the cache file that holds the hash of "hello" and its neighbour. The
// resource format of cached files reads both into memory files; then a
// store of "hello" walks the records to append after them, and reads back.
const String kCachedHash = "5d41402abc4b2a76b9719d911017c592";
const String kNeighbourHash = "1405d42abc4b2a76b9719d911017c592";

void RunCacheFile(const uint8_t* data, size_t size) {
  const std::filesystem::path file =
      std::filesystem::path(Root::Filesystem::Get_RootPath()) / Root::Filesystem::CacheFilename(kCachedHash);
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  if (!TAV::SaveFile(file.string(), Bytes(data, size))) return;
  TAV::StrongPtr<Root::RFCacheFiles> format = Root::RFCacheFiles::Func__New();
  for (const String& hash : {kCachedHash, kNeighbourHash}) {
    Root::ResourceCacheFile entry;
    entry.m_ContentType = "text/plain";
    entry.m_Hash = hash;
    format->m_Files.push_back(entry);
  }
  format->Func_Export(Root::RFMemoryFiles::Func__New());
  Root::StreamMemory content(String("hello")), back;
  Root::Filesystem::CacheSave(content, String());
  Root::Filesystem::CacheLoad(back, kCachedHash);
  std::filesystem::remove(file, error);
}

// An object resource reading its object from XML in a memory file through
// its internal format, as a project's resource loads: an object of any
// class the registry knows, its instances checked, then numbered.
void RunObjectResource(const uint8_t* data, size_t size) {
  TAV::StrongPtr<Root::ObjectResource> resource = Root::ObjectResource::Func__New();
  TAV::StrongPtr<Root::RFInternal> format = Root::RFInternal::Func__New();
  resource->Func__Add_Formats(format);
  if (format->Func_Import(MemoryFile(data, size))) format->Func_Initialize();
}

// What the X backend reads from other programs, without a display: the
// replies to a paste (the first, then chunks), taken as text both ways;
// the window manager's work area; the server's resource string. The input
// is a list of property values, each a kind byte (odd: the announcement of
// chunks), a format byte, a 16-bit length and its bytes; the whole input is
// also the resource string and, in 32-bit items, the work area.
uint32_t Word(const uint8_t* data, size_t size, size_t at) {
  uint32_t word = 0;
  for (size_t i = 0; i < 4 && at + i < size; ++i) word |= static_cast<uint32_t>(data[at + i]) << (8 * i);
  return word;
}

void RunX11Properties(const uint8_t* data, size_t size) {
  namespace x11 = platform::ui::x11;
  using State = x11::PasteReading::State;
  x11::PasteReading reading(4096);
  for (size_t at = 0; at + 4 <= size && (reading.Current() == State::Waiting || reading.Current() == State::Chunks);) {
    const bool announces = data[at] & 1;
    const int format = data[at + 1];
    const size_t length = std::min<size_t>(data[at + 2] | data[at + 3] << 8, size - at - 4);
    const std::string_view items(reinterpret_cast<const char*>(data + at + 4), length);
    if (reading.Current() == State::Chunks)
      reading.Chunk(format, items);
    else if (announces)
      reading.Announce(Word(data, size, at + 4));
    else
      reading.Reply(format, items);
    at += 4 + length;
  }
  if (reading.Current() == State::Done) {
    const std::string text = reading.Take();
    x11::Latin1OfUtf8(x11::Utf8OfLatin1(text));
    x11::Latin1OfUtf8(text);
  }
  const std::string_view whole(reinterpret_cast<const char*>(data), size);
  x11::DpiOfResources(whole);
  std::vector<long> area;
  for (size_t at = 0; at + 4 <= size && area.size() < 4; at += 4)
    area.push_back(static_cast<int32_t>(Word(data, size, at)));
  x11::WorkAreaOf({1920, 1080}, area);
}

// The drawing layer's fonts from the tests' own configuration (the DejaVu
// folder only), as every test of the layer has them.
void SetUpImage() { platform::gdi::SetFontConfigurationFile(std::string(TestsDir()) + "/platform/gdi/fonts.conf"); }

// An image file as the toolkit reads it (BMP or PNG) from memory; what
// loaded is made a bitmap and written back as PNG into a buffer of its own.
void RunImage(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  gui_image image;
  gui_memory_stream in(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  image.load(in);
  if (!image.get_data()) return;
  image.get_bitmap();
  std::vector<uint8_t> out(size * 4 + 4096);
  gui_memory_stream written(out.data(), static_cast<std::int64_t>(out.size()));
  image.write_png(written);
}

// The Root registry with the GUI plug-in's description added and
// registered: the image format's class node and its manipulation.
void SetUpGUIImage() {
  SetUpImage();
  AddFuzzPlugin("GUI", GUI::Preregister, GUI::Register);
}

// An image file as the GUI's image format imports it from one memory file
// (the toolkit's decoders, FreeImage, the SVG adapter); what it holds is
// read at a corner, drawn once at its own size and exported as PNG.
void RunGUIImage(const uint8_t* data, size_t size) {
  TAV::StrongPtr<Root::Image> image = Root::Image::Func__New();
  TAV::StrongPtr<GUI::RFImage> format = GUI::RFImage::Func__New();
  image->Func__Add_Formats(format);
  TAV::StrongPtr<Root::RFMemoryFiles> source = Root::RFMemoryFiles::Func__New();
  Root::ResourceMemoryFile file;
  file.m_Stream.Set_Data(Bytes(data, size));
  source->m_Files.push_back(file);
  if (!format->Func_Import(source)) return;
  format->Func_GetPixel(0, 0);
  // A document the size of a large picture is drawn smaller: the point is
  // the parse and the drawing, not the memory.
  const float side = std::max(image->m_Width, image->m_Height);
  const float scale = side > 256.f ? 256.f / side : 1.f;
  format->Func_ManipulateImage(Root::ImageParameters(nullptr, Root::Enum_BlendingMode::E_Normal,
                                                     Root::Rect(0.f, 0.f, 1.f, 1.f), Root::Vector2(scale, scale),
                                                     Root::Color(255, 255, 255, 255)));
  format->Func_Export(Root::RFMemoryFiles::Func__New());
}

// An image list's "binary" block as the GUI's list format imports it from
// one memory file, then the atlas designed over the pictures read (each
// decoded as the image format decodes it), on canvases of at most 64.
void RunImageList(const uint8_t* data, size_t size) {
  TAV::StrongPtr<Root::ImageList> list = Root::ImageList::Func__New();
  list->m_MaximumDimension = 64;
  TAV::StrongPtr<GUI::RFImageList> images = GUI::RFImageList::Func__New();
  TAV::StrongPtr<GUI::RFImageAtlas> atlas = GUI::RFImageAtlas::Func__New();
  list->Func__Add_Formats(images);
  list->Func__Add_Formats(atlas);
  TAV::StrongPtr<Root::RFMemoryFiles> source = Root::RFMemoryFiles::Func__New();
  Root::ResourceMemoryFile file;
  file.m_Stream.Set_Data(Bytes(data, size));
  source->m_Files.push_back(file);
  if (images->Func_Import(source)) atlas->Func_Import(images);
}

// A skin's settings file as the custom-drawn controls read it, then every
// kind of look-up on each section and key found (and on a missing key).
void RunSkinSettings(const uint8_t* data, size_t size) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("tav-fuzz-skin-settings-" + std::to_string(getpid()) + ".ini");
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) return;
  }
  gui_ini ini(path.string());
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  std::vector<std::pair<std::string, std::string>> keys;
  for (const auto& [name, section] : ini.get_sections()) {
    keys.emplace_back(name, "missing");
    for (const auto& entry : section) keys.emplace_back(name, entry.first);
  }
  for (const auto& [section, key] : keys) {
    ini.get_string(section, key, "");
    ini.get_color(section, key, gui_color());
    ini.get_rect(section, key, gui_rect());
    ini.get_size(section, key, gui_size());
    gui_ini::split(ini.lookup(section, key).first);
  }
}

// A clipboard block of another program, read as a file list and as a
// bitmap (one byte layout or the other, or neither).
void RunClipboardBlocks(const uint8_t* data, size_t size) {
  const std::string_view block(reinterpret_cast<const char*>(data), size);
  GUI::ReadFileList(block);
  GUI::ReadBitmap(block);
}

// The Root registry with the Audio plug-in's description added and
// registered, on OpenAL Soft's silent output (set before SFML opens the
// sound device, at its first sound object). SFML closes the device when its
// last object goes and opening it takes longer than an input: a buffer made
// here keeps it open until the process's exit, where it goes before
// OpenAL's own clean-up.
void SetUpAudioRegistry() {
  setenv("ALSOFT_DRIVERS", "null", 1);
  AddFuzzPlugin("Audio", Audio::Preregister, Audio::Register);
  static const sf::SoundBuffer sKeepsTheDeviceOpen;
}

// A sound file (WAV, Ogg Vorbis or FLAC: SFML picks the reader by the
// bytes) as the audio format imports it from one memory file, buffered (the
// whole decode) and streamed; the stream is then sought to its middle and
// its end, through the reader's own seeking.
void RunAudio(const uint8_t* data, size_t size) {
  for (bool streaming : {false, true}) {
    TAV::StrongPtr<Root::Audio> sound = Root::Audio::Func__New();
    sound->m_Streaming = streaming;
    TAV::StrongPtr<Audio::RFAudio> format = Audio::RFAudio::Func__New();
    format->m_Resource = TAV::StrongPtr<Root::Resource>(sound);
    if (!format->Func_Import(MemoryFile(data, size))) continue;
    for (const Audio::ResourceAudioSource& entry : format->mSources) {
      entry.mSource->SetOffset(entry.mSource->Duration() / sf::Int64(2));
      entry.mSource->SetOffset(entry.mSource->Duration());
    }
  }
}

// An Ogg page carries a checksum that a changed byte breaks, and libogg
// drops such a page before the decoder sees it: half of the mutations of an
// Ogg file set every page's checksum right again after the byte mutation.
size_t MutateOggPages(uint8_t* data, size_t size, size_t capacity, unsigned seed, FuzzMutation mutation) {
  size = mutation(data, size, capacity);
  if (seed % 2) return size;
  for (size_t at = 0; at + 27 <= size;) {
    if (std::memcmp(data + at, "OggS", 4) != 0) {
      ++at;
      continue;
    }
    const size_t segments = data[at + 26];
    size_t length = 27 + segments;
    for (size_t i = 0; i < segments && at + 27 + i < size; ++i) length += data[at + 27 + i];
    if (length > size - at) break;
    std::memset(data + at + 22, 0, 4);
    const uint32_t checksum = Audio::OggChecksum(data + at, length);
    for (int i = 0; i < 4; ++i) data[at + 22 + i] = static_cast<uint8_t>(checksum >> (8 * i));
    at += length;
  }
  return size;
}

// The OpenGL plug-in's classes on the GUI's.
void SetUpOpenGLRegistry() {
  SetUpGUIImage();
  AddFuzzPlugin("OpenGL", OpenGL::Preregister, OpenGL::Register);
}

// A model file as the model format imports it from one memory file: the
// first byte picks the name it is read under (none, as a package entry
// holds it, or one of the extensions the importer's readers go by); the
// rest is the file.
void RunModel(const uint8_t* data, size_t size) {
  if (size == 0) return;
  static const char* const kNames[] = {"", "m.obj", "m.gltf", "m.glb", "m.ply", "m.stl", "m.dae", "m.fbx", "m.x"};
  const char* name = kNames[data[0] % std::size(kNames)];
  TAV::StrongPtr<Root::Model> model = Root::Model::Func__New();
  TAV::StrongPtr<OpenGL::RFModel> format = OpenGL::RFModel::Func__New();
  model->Func__Add_Formats(format);
  TAV::StrongPtr<Root::RFMemoryFiles> source = Root::RFMemoryFiles::Func__New();
  source->m_Files.emplace_back().m_Stream.Set_Data(Bytes(data + 1, size - 1));
  if (*name) model->m_AuxPaths.push_back(name);
  if (format->Func_Import(source)) format->Get_BoundingBox();
}

// ---- fonts, SVG documents, the OpenAI replies and the QR code box ----

// A font file as a font resource with a stored file imports it through
// FreeType (TrueType, OpenType, BDF and every other face the library
// reads): a few characters at 13 pixels, plain, bold or outlined by the
// input's length, each loaded, changed and rendered into its image. Bytes
// that open as no face are left out: the import would draw the system's
// fallback face, the same for each.
void RunFont(const uint8_t* data, size_t size) {
  const String path = std::filesystem::path(PackagePath()).replace_filename("font").string();
  if (!TAV::SaveFile(path, Bytes(data, size)) || !platform::gdi::GlyphFace::Open(path)) return;
  TAV::StrongPtr<Root::Font> font = Root::Font::Func__New();
  font->m_Parameters.m_Size = 13;
  font->m_Parameters.m_Bold = size % 3 == 1;
  font->m_Parameters.m_Outline = size % 3 == 2 ? 1.f : 0.f;
  font->m_Characters = "AB g\xC3\xA9\xE2\x82\xAC";
  TAV::StrongPtr<Root::RFFilenames> files = Root::RFFilenames::Func__New();
  Root::ResourceFilename file;
  file.m_Path = path;
  files->m_Files.push_back(file);
  font->Func__Add_Formats(files);
  TAV::StrongPtr<OpenGL::RFFreeTypeFont> format = OpenGL::RFFreeTypeFont::Func__New();
  font->Func__Add_Formats(format);
  format->Func_Import(files);
}

// An SVG document as the GUI's SVG adapter parses it, drawn once at its own
// size, or smaller so that its longer side is 128 pixels.
void RunSvg(const uint8_t* data, size_t size) {
  const std::shared_ptr<GUI::SvgDocument> document = GUI::SvgDocument::Parse(Bytes(data, size));
  if (!document) return;
  const float side = std::max(document->Width(), document->Height());
  const float scale = side > 128.f ? 128.f / side : 1.f;
  const std::shared_ptr<gui_image> raster =
      GUI::NewRaster(std::max(1, static_cast<int32_t>(std::ceil(document->Width() * scale))),
                     std::max(1, static_cast<int32_t>(std::ceil(document->Height() * scale))), gui_image_format::bgra);
  document->Rasterise(*raster, scale);
}

void SetUpOpenAI() {
  SetUpRpcRegistry();
  SetUpGUIImage();
  AddFuzzPlugin("OpenAI", OpenAI::Preregister, OpenAI::Register);
}

// A reply of the web service as the OpenAI plug-in reads it once it has
// arrived: as the reply to a text request (the JSON walk of "usage" and
// "choices") and as the reply to an image request (each Base64 image made
// an image of its own).
void RunOpenAIReply(const uint8_t* data, size_t size) {
  TAV::StrongPtr<Networking::RequestResult> request = Networking::RequestResult::Func__New();
  request->m_ResponseText = Bytes(data, size);
  request->m_Sent = true;
  request->m_Received = true;
  TAV::StrongPtr<OpenAI::AIResult> text = OpenAI::AIResult::Func__New();
  OpenAI::FinishTextRequest(*text, *request);
  TAV::StrongPtr<OpenAI::AIResult> images = OpenAI::AIResult::Func__New();
  OpenAI::FinishImageRequest(*images, *request);
}

void SetUpQRCodeBox() {
  SetUpGUIImage();
  AddFuzzPlugin("QRCode", QRCode::Preregister, QRCode::Register);
}

// A QR code box's stored form, as a project's XML holds it: read as a box
// (its text encoded as the reading sets it), then its image made at the
// stored size, as Create makes it, without a window. A box larger than 256
// pixels a side is drawn at 256: the point is the reading and the encoding,
// not the memory.
void RunQRCodeBox(const uint8_t* data, size_t size) {
  const TAV::StrongPtr<TAV::Abstract> read =
      Root::Text::Func_ReadXMLObject(Bytes(data, size), QRCode::QRCodeBox::sType.lock(), true);
  auto* box = dynamic_cast<QRCode::QRCodeBox*>(read.Ptr());
  if (!box) return;
  box->m_Size = Root::Vector2(std::clamp(box->m_Size.m_X, 0.f, 256.f), std::clamp(box->m_Size.m_Y, 0.f, 256.f));
  box->m_Image = {};
  box->Set_Data(box->Get_Data());
}

// Texts stay below 64 KiB and binary forms below 16 KiB: past that an input
// only runs slower. The package inputs are kept small because their streams
// inflate up to a thousandfold, the sound files because they decode up to
// ten-thousandfold.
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
    {"css-rules", 65536, SetUpRootRegistry, RunCssRules, nullptr},
    {"cache-file", 16384, SetUpRootRegistry, RunCacheFile, nullptr},
    {"object-resource", 65536, SetUpRootRegistry, RunObjectResource, nullptr},
    {"x11-properties", 16384, NoSetUp, RunX11Properties, nullptr},
    {"image", 16384, SetUpImage, RunImage, nullptr},
    {"gui-image", 16384, SetUpGUIImage, RunGUIImage, nullptr},
    {"clipboard-blocks", 16384, NoSetUp, RunClipboardBlocks, nullptr},
    {"image-list", 16384, SetUpGUIImage, RunImageList, nullptr},
    {"skin-settings", 65536, NoSetUp, RunSkinSettings, nullptr},
    {"raw-frames", 65536, NoSetUp, RunRawFrames, nullptr},
    {"rpc-calls", 16384, SetUpRpcRegistry, RunRpcCalls, nullptr},
    {"http-response", 65536, SetUpRpcRegistry, RunHttpResponse, nullptr},
    {"audio-wav", 8192, SetUpAudioRegistry, RunAudio, nullptr},
    {"audio-ogg", 8192, SetUpAudioRegistry, RunAudio, MutateOggPages},
    {"audio-flac", 8192, SetUpAudioRegistry, RunAudio, nullptr},
    {"model", 65536, SetUpOpenGLRegistry, RunModel, nullptr},
    // Fonts, SVG documents, the OpenAI replies and the QR code box.
    {"font", 65536, SetUpOpenGLRegistry, RunFont, nullptr},
    {"svg", 16384, SetUpGUIImage, RunSvg, nullptr},
    {"openai-reply", 65536, SetUpOpenAI, RunOpenAIReply, nullptr},
    {"qrcode-box", 16384, SetUpQRCodeBox, RunQRCodeBox, nullptr},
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
  // The application root is the working folder when it is first read: what
  // the inputs make the runtime write (the cache files) stays in this
  // process's folder.
  static const bool sInScratch = chdir(std::filesystem::path(PackagePath()).parent_path().c_str()) == 0;
  (void)sInScratch;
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
