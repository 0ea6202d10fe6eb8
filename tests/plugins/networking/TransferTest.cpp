// Resource transfer over an RPC pair in one process (a host and a client on
// 127.0.0.1, ticked alternately, in a temporary application root): the
// host shares a resource through the probe's Share call, the client fetches
// its files in chunks, from the cache, or not at all; what a peer sends is
// held to the memory bounds, a lying hash plants nothing in the cache, and
// an object comes without the peer's scripts. Then the network format on
// its own: listing files, binding to a link, its priority.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "RpcLinks.h"
#include "base/Hash.h"
#include "base/Log.h"
#include "engine/start/StartUp.h"
#include "kit/ChildProcess.h"
#include "kit/LogCapture.h"
#include "model/api/APINode.h"
#include "model/filesystem/Filesystem.h"
#include "model/log/Log.h"
#include "model/log/SystemLogOptions.h"
#include "model/resource/ObjectResource.h"
#include "model/stylesheet/Stylesheet.h"
#include "model/script/Script.h"
#include "model/text/Text.h"
#include "plugins/networking/connection/Framing.h"
#include "plugins/networking/transfer/RFNetworkFiles.h"
#include "plugins/root/resource/InternalFormat.h"
#include "plugins/root/resource/TemporaryFiles.h"
#include "plugins/root/timer/Timer.h"

namespace tavtest {
namespace {

using Networking::ConnectionRPC;
using Networking::RFNetworkFiles;
using ResourcePtr = TAV::StrongPtr<Root::Resource>;
using Mode = Root::Enum_SystemLaunchMode;

// The application root of this executable: a temporary folder entered
// before the first test (the root is fixed by its first read), removed
// after the last.
const std::string& AppRoot() {
  static const std::string sRoot = [] {
    const std::string folder = std::filesystem::canonical(tavtest::MakeTemporaryFolder("tav-transfer")).string();
    if (chdir(folder.c_str()) != 0) ADD_FAILURE() << "cannot enter " << folder;
    return folder;
  }();
  return sRoot;
}

class RootEnvironment : public testing::Environment {
 public:
  void SetUp() override { AppRoot(); }
  void TearDown() override {
    std::error_code error;
    std::filesystem::remove_all(AppRoot(), error);
  }
};
const testing::Environment* const gRootEnvironment = testing::AddGlobalTestEnvironment(new RootEnvironment);

// Bytes that differ from file to file.
std::string Pattern(size_t size, int seed) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + seed * 7 + i / 251) & 0xff);
  return bytes;
}

// A file under the application root, read in place (the scripts' path
// rules refuse it while the script engine exists).
std::string ReadDisk(const String& path) {
  std::ifstream file(AppRoot() + "/" + path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

template <class F> TAV::StrongPtr<F> FindFormat(const ResourcePtr& resource) {
  const TAV::StrongPtr<Root::ResourceFormat> found = resource->Func_FindFormat(F::sType.lock());
  return dynamic_cast<F*>(found.Ptr()) ? TAV::StaticCast<F>(found) : TAV::StrongPtr<F>();
}

struct File {
  std::string path;
  std::string bytes;
};

ResourcePtr MemoryResource(const std::vector<File>& files, const char* name = "shared") {
  ResourcePtr resource = Root::Resource::Func__New();
  resource->m_Name = name;
  TAV::StrongPtr<Root::RFMemoryFiles> memory = Root::RFMemoryFiles::Func__New();
  for (const File& file : files) {
    Root::ResourceMemoryFile made;
    made.m_Path = file.path;
    made.m_ContentType = "application/octet-stream";
    made.m_Stream.Set_Data(file.bytes);
    memory->m_Files.push_back(made);
  }
  resource->Func__Add_Formats(TAV::StaticCast<Root::ResourceFormat>(memory));
  return resource;
}

// The files' contents by their size and hash (a mismatch prints short).
std::string Digest(const std::string& bytes) { return std::to_string(bytes.size()) + ":" + TAV::HashMD5(bytes); }

std::vector<std::string> Contents(const Root::RFMemoryFiles& memory) {
  std::vector<std::string> contents;
  for (const Root::ResourceMemoryFile& file : memory.m_Files) contents.push_back(Digest(file.m_Stream.Get_Data()));
  return contents;
}

std::vector<std::string> Contents(const std::vector<File>& files) {
  std::vector<std::string> contents;
  for (const File& file : files) contents.push_back(Digest(file.bytes));
  return contents;
}

bool Cached(const std::string& bytes) { return Root::Filesystem::CacheExists(TAV::HashMD5(bytes)); }

void Cache(const std::string& bytes) {
  Root::StreamMemory stream(bytes);
  ASSERT_EQ(Root::Filesystem::CacheSave(stream, TAV::HashMD5(bytes)), TAV::HashMD5(bytes));
}

// A log callback, as a script adds one, that hands each message to
// `react`; removed again when the reaction goes.
class LogReaction {
 public:
  explicit LogReaction(std::function<void(const std::string&)> react) {
    sReact = std::move(react);
    mNode->m_NodeType = Root::Enum_APINodeType::E_function;
    mNode->m_Name = "OnLog";
    mNode->m_ScripterCaller = &Call;
    Root::Log::s_LogCallbacks.push_back(Root::Callback(mNode, Root::StreamMemory(), nullptr));
  }
  ~LogReaction() {
    Root::Log::s_LogCallbacks.clear();
    sReact = nullptr;
  }

 private:
  static Root::Variant Call(Root::Stream& arguments, TAV::StrongPtr<TAV::Abstract>) {
    arguments.Func_ReadInt();
    arguments.Func_ReadInt();
    const std::string message = arguments.Func_ReadString();
    if (sReact) sReact(message);
    return Root::Variant(true);
  }
  static inline std::function<void(const std::string&)> sReact;
  TAV::StrongPtr<Root::APINode> mNode = Root::APINode::Func__New();
};

class Transfers : public RpcLinks {
 protected:
  void SetUp() override {
    RpcLinks::SetUp();
    ASSERT_EQ(Root::Filesystem::Get_RootPath(), AppRoot());
    TAV::ProcessResourceFormats();
    Root::SystemInfo::Set_LaunchMode(Mode::E_Client);
    mHost = Host();
    mClient = Client(mHost);
    ASSERT_TRUE(Handshake(mHost, {mClient}));
    mServer = Accepted(mHost, mClient);
    probe::Calls().clear();
  }
  void TearDown() override {
    probe::Calls().clear();
    mHost = mClient = mServer = Link();
    Root::SystemInfo::Set_LaunchMode(Mode::E_Client);
    Root::ResetResourceState();
    std::error_code error;
    std::filesystem::remove_all(AppRoot() + "/Editor", error);
    RpcLinks::TearDown();
  }

  // The host shares the resource (`edit` may change its description
  // first); the client's copy as the Share call brought it.
  ResourcePtr Share(const ResourcePtr& resource, const std::function<void(RFNetworkFiles&)>& edit = {}) {
    mServer->Func_PrepareResource(resource, true);
    const TAV::StrongPtr<RFNetworkFiles> format = FindFormat<RFNetworkFiles>(resource);
    EXPECT_TRUE(format);
    if (format && edit) edit(*format);
    EXPECT_TRUE(probe::SendShare(mServer, resource));
    mServer->Func_PrepareResource(resource, false);
    EXPECT_TRUE(Frames([] { return !probe::Calls().empty(); }));
    if (probe::Calls().empty()) return {};
    ResourcePtr received = probe::Calls().back().resource;
    probe::Calls().clear();
    return received;
  }

  // Asks the resource for the format and runs frames until it is done.
  template <class F> TAV::StrongPtr<F> Fetch(const ResourcePtr& resource) {
    resource->Func_ConvertFormat(F::sType.lock(), true);
    EXPECT_TRUE(Frames([&] { return resource->Func_Finished(); }));
    const TAV::StrongPtr<F> format = FindFormat<F>(resource);
    EXPECT_TRUE(format && format->m_Status == Root::Enum_ResourceFormatStatus::E_Success);
    return format;
  }

  // The client's receiving entry (the first), or null.
  Networking::PendingResource* Receiving() {
    return mClient->m_PendingResourcesReceive.empty() ? nullptr : &mClient->m_PendingResourcesReceive[0];
  }
  bool Progressed() { return Receiving() && Receiving()->m_CurrentOffset > 0; }

  // A description with files of these sizes as a peer would send it, bound
  // to the client's link under the creator's ID 40.
  ResourcePtr Described(const std::vector<int64_t>& sizes) {
    ResourcePtr resource = Root::Resource::Func__New();
    resource->m_Name = "described";
    TAV::StrongPtr<RFNetworkFiles> format = RFNetworkFiles::Func__New();
    for (int64_t size : sizes) {
      Networking::ResourceNetworkFile file;
      file.m_Path = "f.bin";
      file.m_Size = size;
      file.m_Hash = TAV::HashMD5(std::to_string(size));
      format->m_Files.push_back(file);
    }
    format->m_Managed = true;
    format->m_ManagedID = 40;
    resource->Func__Add_Formats(TAV::StaticCast<Root::ResourceFormat>(format));
    format->m_Resource = resource;
    ConnectionRPC::s_ReceivedMessageConnection = mClient;
    format->Func_Initialize();
    ConnectionRPC::s_ReceivedMessageConnection = Link();
    return resource;
  }

  Link mHost, mClient, mServer;
};

// What goes out of the host: chunks of at most 131072 bytes, an empty
// file as one empty chunk, into memory or temporary files alike.
TEST_F(Transfers, FilesGoOutInChunks) {
  Root::SystemInfo::Set_LaunchMode(Mode::E_Server);
  Root::gSystemLogOptions.m_LogNetworkingVerbose = true;
  const struct {
    const char* label;
    std::vector<File> files;
    bool temporary;
    std::vector<std::string> chunks;
  } cases[] = {
      {"300000 bytes",
       {{"data/big.bin", Pattern(300000, 1)}},
       false,
       {"0-131072 of 300000 from data/big.bin", "131072-262144 of 300000 from data/big.bin",
        "262144-300000 of 300000 from data/big.bin"}},
      {"an empty file",
       {{"empty.txt", ""}, {"b.txt", Pattern(10, 2)}},
       false,
       {"0-0 of 0 from empty.txt", "0-10 of 10 from b.txt"}},
      {"into temporary files",
       {{"one.bin", Pattern(140000, 3)}, {"two.bin", Pattern(5, 4)}},
       true,
       {"0-131072 of 140000 from one.bin", "131072-140000 of 140000 from one.bin", "0-5 of 5 from two.bin"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const ResourcePtr resource = MemoryResource(c.files);
    const ResourcePtr received = Share(resource);
    ASSERT_TRUE(received);
    LogCapture log;
    std::vector<std::string> contents;
    if (c.temporary) {
      const TAV::StrongPtr<Root::RFTemporaryFiles> files = Fetch<Root::RFTemporaryFiles>(received);
      ASSERT_TRUE(files);
      for (const Root::ResourceFilename& file : files->m_Files) {
        EXPECT_FALSE(file.m_Stream.Get_IsOpen());
        contents.push_back(Digest(ReadDisk(file.m_Path)));
      }
      EXPECT_TRUE(files->FromPeer());
    } else {
      const TAV::StrongPtr<Root::RFMemoryFiles> files = Fetch<Root::RFMemoryFiles>(received);
      ASSERT_TRUE(files);
      contents = Contents(*files);
      ASSERT_EQ(files->m_Files.size(), static_cast<int>(c.files.size()));
      EXPECT_EQ(files->m_Files[0].m_Path, Root::Filesystem::Func_GetFilenameAndExtension(c.files[0].path));
      EXPECT_TRUE(files->m_Files[0].m_Stream.DropsScripts());
    }
    EXPECT_EQ(contents, Contents(c.files));
    std::vector<std::string> chunks;
    for (const std::string& message : log.Messages()) {
      if (message.rfind("Sending chunk ", 0) != 0) continue;
      const std::string chunk = message.substr(14);
      chunks.push_back(chunk.substr(0, chunk.rfind(':')));
    }
    EXPECT_EQ(chunks, c.chunks);
    EXPECT_EQ(log.Has(TAV::Level::Warning, "Resource has no data to send: " + resource->Func_GetURI()),
              c.files[0].bytes.empty());
    EXPECT_TRUE(mClient->m_PendingResourcesReceive.empty());
    EXPECT_TRUE(mServer->m_PendingResourcesSend.empty());
  }
}

// In the Client launch mode: with every hash in the cache the files come
// from it at once, with no message (but the one the options ask for) and
// no request; with one missing everything is requested, and what arrives
// is cached.
TEST_F(Transfers, TheCacheServesWhatItHoldsWhole) {
  const std::vector<File> files = {{"a.bin", Pattern(1000, 5)}, {"b.bin", Pattern(2000, 6)}};
  Cache(files[0].bytes);
  Cache(files[1].bytes);
  for (const bool options : {false, true}) {
    SCOPED_TRACE(options ? "with the options" : "without the options");
    Root::gSystemLogOptions.m_LogResourceConversions = options;
    const ResourcePtr shared = MemoryResource(files);
    const ResourcePtr received = Share(shared);
    ASSERT_TRUE(received);
    LogCapture log;
    const TAV::StrongPtr<Root::ResourceFormat> memory = received->Func_ConvertFormat(Root::RFMemoryFiles::sType.lock());
    ASSERT_TRUE(memory);
    EXPECT_EQ(Contents(static_cast<Root::RFMemoryFiles&>(*memory)), Contents(files));
    EXPECT_TRUE(mClient->m_PendingResourcesReceive.empty());
    if (options) {
      EXPECT_TRUE(log.Has(TAV::Level::Debug, "Retrieving resource from cache: " + received->Func_GetURI()));
    } else {
      EXPECT_EQ(log.Messages(), std::vector<std::string>());
    }
  }
  Root::gSystemLogOptions.m_LogResourceConversions = false;
  std::error_code error;
  std::filesystem::remove_all(AppRoot() + "/Editor", error);
  Cache(files[0].bytes);
  const ResourcePtr shared = MemoryResource(files);
  const ResourcePtr received = Share(shared);
  received->Func_ConvertFormat(Root::RFMemoryFiles::sType.lock());
  ASSERT_EQ(mClient->m_PendingResourcesReceive.size(), 1);
  const TAV::StrongPtr<Root::RFMemoryFiles> memory = Fetch<Root::RFMemoryFiles>(received);
  ASSERT_TRUE(memory);
  EXPECT_EQ(Contents(*memory), Contents(files));
  EXPECT_TRUE(Cached(files[1].bytes));
}

// An older transmission's chunk that arrives before the new one began is
// ditched; a second request restarts the transfer with a new version.
TEST_F(Transfers, OutdatedChunksGoAndASecondRequestRestarts) {
  Root::gSystemLogOptions.m_LogResourceConversions = true;
  const std::vector<File> files = {{"big.bin", Pattern(3000000, 7)}};
  const ResourcePtr shared = MemoryResource(files);
  const ResourcePtr received = Share(shared);
  ASSERT_TRUE(received);
  const String uri = received->Func_GetURI();
  const int32_t id = FindFormat<RFNetworkFiles>(received)->m_ManagedID;
  LogCapture log;
  received->Func_ConvertFormat(Root::RFMemoryFiles::sType.lock());
  TAV::Array<uint8_t> stale;
  stale.resize(16);
  ASSERT_TRUE(ConnectionRPC::Func__Send_NetResourceChunk(mServer, id, 100000, 0, 4096, stale));
  ASSERT_TRUE(Frames([&] { return Progressed(); }));
  EXPECT_TRUE(log.Has(TAV::Level::Verbose, "Ditching outdated data for resource: " + uri + " [0:4096]"));
  const int32_t first = Receiving()->m_CurrentVersion;
  EXPECT_EQ(Receiving()->Get_ProgressMax(), 3000000.f);
  EXPECT_EQ(Receiving()->Get_ProgressValue(), static_cast<float>(Receiving()->m_CurrentOffset));
  EXPECT_EQ(Receiving()->Get_ProgressURI(), uri);
  ASSERT_TRUE(ConnectionRPC::Func__Send_NetResourceRequest(mClient, id));
  int32_t last = first;
  ASSERT_TRUE(Frames([&] {
    if (Receiving()) last = Receiving()->m_CurrentVersion;
    return received->Func_Finished();
  }));
  EXPECT_GT(last, first);
  EXPECT_TRUE(log.Contains("Cancelling sending resource: "));
  EXPECT_EQ(Contents(*FindFormat<Root::RFMemoryFiles>(received)), Contents(files));
}

// Sizes that a description declares are held to 256 MiB a file, and to
// 256 MiB for all the memory files a link is receiving; nothing is sized
// to a refused one.
TEST_F(Transfers, MemoryTargetsAreBounded) {
  auto units = [](int64_t bytes) {
    return Root::Text::Func_FormatUnits(bytes, Root::Text::Enum_Units::E_Memory_Auto1000);
  };
  const struct {
    const char* label;
    std::vector<std::vector<int64_t>> resources;  // each but the last is taken
    int64_t refused;
  } cases[] = {
      {"one file over the limit", {{300000000}}, 300000000},
      {"two files of one resource", {{150000000, 150000000}}, 300000000},
      {"two resources on the link", {{150000000}, {150000000}}, 300000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<ResourcePtr> taken;
    for (size_t i = 0; i + 1 < c.resources.size(); ++i) {
      taken.push_back(Described(c.resources[i]));
      EXPECT_FALSE(taken.back()->Func_ConvertFormat(Root::RFMemoryFiles::sType.lock()));
      EXPECT_EQ(mClient->m_PendingResourcesReceive.size(), static_cast<int>(i + 1));
    }
    const ResourcePtr refused = Described(c.resources.back());
    LogCapture log;
    EXPECT_FALSE(refused->Func_ConvertFormat(Root::RFMemoryFiles::sType.lock(), false));
    EXPECT_TRUE(log.Has(TAV::Level::Error, "File too large to store into memory (" + units(c.refused) +
                                               "): " + refused->Func_GetURI()));
    EXPECT_EQ(mClient->m_PendingResourcesReceive.size(), static_cast<int>(taken.size()));
    mClient->m_PendingResourcesReceive.clear();
  }
}

// A description whose sizes are open (-1) is entered and waits: nothing is
// sized, nothing asked for.
TEST_F(Transfers, OpenSizesWait) {
  const ResourcePtr resource = Described({-1});
  const int64_t queued = mClient->m_ConnectionTCP->m_BufferSend.Get_Size();
  EXPECT_FALSE(resource->Func_ConvertFormat(Root::RFMemoryFiles::sType.lock()));
  ASSERT_EQ(mClient->m_PendingResourcesReceive.size(), 1);
  EXPECT_EQ(mClient->m_ConnectionTCP->m_BufferSend.Get_Size(), queued);
  const TAV::StrongPtr<Root::RFMemoryFiles> memory = FindFormat<Root::RFMemoryFiles>(resource);
  ASSERT_TRUE(memory);
  ASSERT_EQ(memory->m_Files.size(), 1);
  EXPECT_EQ(memory->m_Files[0].m_Stream.Get_Size(), 0);
}

// A peer that names another content's hash: the transfer completes, the
// cache takes the file under neither hash.
TEST_F(Transfers, ALyingHashPlantsNothing) {
  const std::vector<File> files = {{"a.bin", Pattern(5000, 8)}};
  const String lie = TAV::HashMD5(std::string("something else"));
  const ResourcePtr shared = MemoryResource(files);
  const ResourcePtr received = Share(shared, [&](RFNetworkFiles& format) {
    format.m_Files[0].m_Hash = lie;
  });
  ASSERT_TRUE(received);
  LogCapture log;
  const TAV::StrongPtr<Root::RFMemoryFiles> memory = Fetch<Root::RFMemoryFiles>(received);
  ASSERT_TRUE(memory);
  EXPECT_EQ(Contents(*memory), Contents(files));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Could not establish cache for: " + lie));
  EXPECT_FALSE(Root::Filesystem::CacheExists(lie));
  EXPECT_FALSE(Cached(files[0].bytes));
}

// The lying hash's Error runs a log callback that changes the receiving
// list: the completed entry has left it already, and what the callback did
// stays.
TEST_F(Transfers, ALogCallbackOnCompletionKeepsItsChangeToTheList) {
  const String lie = TAV::HashMD5(std::string("another content"));
  const struct {
    const char* label;
    bool clears;
  } cases[] = {{"an entry put in front", false}, {"the list cleared", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<File> files = {{"a.bin", Pattern(3000, 13)}};
    const ResourcePtr shared = MemoryResource(files);
    const ResourcePtr received = Share(shared, [&](RFNetworkFiles& format) {
      format.m_Files[0].m_Hash = lie;
    });
    ASSERT_TRUE(received);
    bool reacted = false;
    LogReaction reaction([&](const std::string& message) {
      if (reacted || message != "Could not establish cache for: " + lie) return;
      reacted = true;
      if (c.clears)
        mClient->m_PendingResourcesReceive.clear();
      else
        mClient->m_PendingResourcesReceive.insertat(0, Networking::PendingResource());
    });
    LogCapture log;
    const TAV::StrongPtr<Root::RFMemoryFiles> memory = Fetch<Root::RFMemoryFiles>(received);
    ASSERT_TRUE(memory);
    EXPECT_TRUE(reacted);
    EXPECT_EQ(Contents(*memory), Contents(files));
    // The one left is the callback's own, without a format.
    ASSERT_EQ(mClient->m_PendingResourcesReceive.size(), c.clears ? 0 : 1);
    if (!c.clears) {
      EXPECT_FALSE(Receiving()->m_RFNetworkFiles.lock());
    }
    EXPECT_FALSE(log.Contains("array remove index"));
    mClient->m_PendingResourcesReceive.clear();
  }
}

// The cache says it stores a received file once it has read it: a log
// callback that then empties the files leaves nothing half read.
TEST_F(Transfers, ACallbackOnTheCachesLineFindsTheFileStored) {
  const std::vector<File> files = {{"a.bin", Pattern(3000, 17)}};
  const ResourcePtr shared = MemoryResource(files);
  const ResourcePtr received = Share(shared);
  ASSERT_TRUE(received);
  bool reacted = false;
  LogReaction reaction([&](const std::string& message) {
    if (reacted || message.rfind("Creating cache file '", 0) != 0) return;
    reacted = true;
    const TAV::StrongPtr<Root::RFMemoryFiles> memory = FindFormat<Root::RFMemoryFiles>(received);
    if (memory) memory->m_Files.clear();
  });
  Fetch<Root::RFMemoryFiles>(received);
  EXPECT_TRUE(reacted);
  Root::StreamMemory cached;
  EXPECT_TRUE(Root::Filesystem::CacheSearch(cached, TAV::HashMD5(files[0].bytes), true));
}

// A sending entry that cannot be sent is logged once and leaves the list:
// the transfer behind it goes on.
TEST_F(Transfers, AnEntryThatCannotBeSentMakesWay) {
  const ResourcePtr other = MemoryResource({{"other.bin", Pattern(100, 14)}}, "other");
  mServer->Func_PrepareResource(other, true);
  const TAV::StrongPtr<RFNetworkFiles> otherFormat = FindFormat<RFNetworkFiles>(other);
  ASSERT_TRUE(otherFormat);
  mServer->Func_PrepareResource(other, false);
  const TAV::StrongPtr<Root::RFMemoryFiles> otherMemory = FindFormat<Root::RFMemoryFiles>(other);
  const TAV::StrongPtr<Root::RFTemporaryFiles> closed = Root::RFTemporaryFiles::Func__New();
  closed->m_Files.push_back(Root::ResourceFilename());
  closed->m_Files[0].m_Path = "closed.dat";
  const struct {
    const char* label;
    bool memory;
    bool temporary;
    int64_t offset;
    std::string message;
  } cases[] = {
      {"no target", false, false, 0, "Invalid pending entry."},
      {"a closed temporary file", false, true, 0, "Missing file handle."},
      {"an offset past the end", true, false, 5000,
       "Sent too much data for resource: " + other->Func_GetURI() + " [5000, expected: 100]"},
  };
  int seed = 15;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Files of their own: the cache would serve the last case's at once.
    const std::vector<File> files = {{"a.bin", Pattern(2000, ++seed)}};
    const ResourcePtr shared = MemoryResource(files);
    const ResourcePtr received = Share(shared);
    ASSERT_TRUE(received);
    Networking::PendingResource stuck;
    stuck.m_RFNetworkFiles = otherFormat;
    if (c.memory) stuck.m_RFMemoryFiles = otherMemory;
    if (c.temporary) stuck.m_RFTemporaryFiles = closed;
    stuck.m_CurrentOffset = c.offset;
    mServer->m_PendingResourcesSend.push_back(stuck);
    LogCapture log;
    const TAV::StrongPtr<Root::RFMemoryFiles> memory = Fetch<Root::RFMemoryFiles>(received);
    ASSERT_TRUE(memory);
    EXPECT_EQ(Contents(*memory), Contents(files));
    const std::vector<std::string> messages = log.Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), c.message), 1);
    EXPECT_TRUE(mServer->m_PendingResourcesSend.empty());
  }
}

// A log callback that sets the host's files while a chunk is being sent
// (at its Debug line): the chunk is read from the files as they are then,
// and an entry whose file no longer holds the chunk goes.
TEST_F(Transfers, FilesSetWhileAChunkIsSentAreReadAsTheyAreThen) {
  Root::gSystemLogOptions.m_LogNetworkingVerbose = true;
  const struct {
    const char* label;
    size_t size;
    bool arrives;
  } cases[] = {{"as long", 1000, true}, {"shorter", 10, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const ResourcePtr shared = MemoryResource({{"a.bin", Pattern(1000, 20)}});
    const ResourcePtr received = Share(shared);
    ASSERT_TRUE(received);
    const std::vector<File> replaced = {{"b.bin", Pattern(c.size, 21)}};
    const TAV::StrongPtr<Root::RFMemoryFiles> host = FindFormat<Root::RFMemoryFiles>(shared);
    ASSERT_TRUE(host);
    bool reacted = false;
    LogReaction reaction([&](const std::string& message) {
      if (reacted || message.rfind("Sending chunk ", 0) != 0) return;
      reacted = true;
      host->m_Files = FindFormat<Root::RFMemoryFiles>(MemoryResource(replaced))->m_Files;
    });
    LogCapture log;
    received->Func_ConvertFormat(Root::RFMemoryFiles::sType.lock(), true);
    Frames([&] { return received->Func_Finished() || (reacted && mServer->m_PendingResourcesSend.empty()); });
    Frames([] { return false; }, 5);
    EXPECT_TRUE(reacted);
    EXPECT_TRUE(mServer->m_PendingResourcesSend.empty());
    EXPECT_EQ(received->Func_Finished(), c.arrives);
    EXPECT_EQ(log.Has(TAV::Level::Error, "Invalid pending entry."), !c.arrives);
    if (c.arrives) {
      EXPECT_EQ(Contents(*FindFormat<Root::RFMemoryFiles>(received)), Contents(replaced));
    }
    mClient->m_PendingResourcesReceive.clear();
  }
  Root::gSystemLogOptions.m_LogNetworkingVerbose = false;
}

// Sizes in the middle of a transmission are logged and dropped, the link
// goes on; a refused size leaves the file's Size, and a chunk that only the
// refused size would hold is refused.
TEST_F(Transfers, SizesFromAPeerAreChecked) {
  const std::vector<File> files = {{"big.bin", Pattern(3000000, 9)}};
  const ResourcePtr shared = MemoryResource(files);
  ResourcePtr received = Share(shared);
  ASSERT_TRUE(received);
  int32_t id = FindFormat<RFNetworkFiles>(received)->m_ManagedID;
  received->Func_ConvertFormat(Root::RFMemoryFiles::sType.lock());
  ASSERT_TRUE(Frames([&] { return Progressed(); }));
  LogCapture log;
  ASSERT_TRUE(ConnectionRPC::Func__Send_NetResourceSize(mServer, id, {3000000}));
  ASSERT_TRUE(Frames([&] { return received->Func_Finished(); }));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Failed assertion: pending.Get_CurrentOffset() == 0"));
  EXPECT_TRUE(mClient->m_Connected);
  EXPECT_EQ(Contents(*FindFormat<Root::RFMemoryFiles>(received)), Contents(files));

  const std::vector<File> small = {{"small.bin", Pattern(1000, 10)}};
  const ResourcePtr sharedSmall = MemoryResource(small, "small");
  received = Share(sharedSmall);
  ASSERT_TRUE(received);
  const TAV::StrongPtr<RFNetworkFiles> format = FindFormat<RFNetworkFiles>(received);
  id = format->m_ManagedID;
  log.Reset();
  received->Func_ConvertFormat(Root::RFMemoryFiles::sType.lock());
  TAV::Array<uint8_t> more;
  more.resize(2000);
  // Both reach the client before the request reaches the host.
  ASSERT_TRUE(ConnectionRPC::Func__Send_NetResourceSize(mServer, id, {300000000}));
  ASSERT_TRUE(ConnectionRPC::Func__Send_NetResourceChunk(mServer, id, 100000, 0, 0, more));
  ASSERT_TRUE(Frames([&] { return received->Func_Finished(); }));
  const String uri = received->Func_GetURI();
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Size too large to store into memory (" +
                                             Root::Text::Func_FormatUnits(300000000, Root::Text::Enum_Units::E_Memory_Auto1000) +
                                             "): " + uri));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Received too much data for resource: " + uri + " [2000, expected: 1000]"));
  EXPECT_EQ(format->m_Files[0].m_Size, 1000);
  EXPECT_FALSE(format->m_Files[0].m_Rebuilt);
  EXPECT_EQ(Contents(*FindFormat<Root::RFMemoryFiles>(received)), Contents(small));
}

// An object resource whose object carries an event script: the file that
// travels holds the script, the object read from it on the other side
// does not.
TEST_F(Transfers, AnObjectArrivesWithoutItsScript) {
  TAV::StrongPtr<Root::Timer> timer = Root::Timer::Func__New();
  timer->m_Limit = 25;
  timer->m_Event_Ticked = Root::Script::Func__New();
  timer->m_Event_Ticked->m_Code = "print('peer code')";
  TAV::StrongPtr<Root::ObjectResource> resource = Root::ObjectResource::Func__New();
  resource->m_Name = "scripted";
  resource->m_Object = timer;
  resource->Set_Type(Root::Timer::sType);
  resource->Func__Add_Formats(TAV::StaticCast<Root::ResourceFormat>(Root::RFInternal::Func__New()));
  const ResourcePtr received = Share(resource);
  ASSERT_TRUE(received);
  auto* object = dynamic_cast<Root::ObjectResource*>(received.Ptr());
  ASSERT_TRUE(object);
  EXPECT_FALSE(object->m_Object);
  const TAV::StrongPtr<Root::RFMemoryFiles> memory = Fetch<Root::RFMemoryFiles>(received);
  ASSERT_TRUE(memory);
  ASSERT_EQ(memory->m_Files.size(), 1);
  EXPECT_NE(memory->m_Files[0].m_Stream.Get_Data().find("peer code"), std::string::npos);
  ASSERT_TRUE(received->Func_ConvertFormat(Root::RFInternal::sType.lock()));
  auto* arrived = dynamic_cast<Root::Timer*>(object->m_Object.Ptr());
  ASSERT_TRUE(arrived);
  EXPECT_EQ(arrived->m_Limit, 25);
  EXPECT_FALSE(arrived->m_Event_Ticked);
  // The host's object is its own again, with its script.
  EXPECT_EQ(resource->m_Object, timer);
  EXPECT_TRUE(timer->m_Event_Ticked);
}

// A transfer cancelled by terminating the network format, on the receiving
// or the sending side, while the host is sending: the entry goes, and what
// is still in flight changes nothing.
TEST_F(Transfers, TerminatingCancels) {
  Root::gSystemLogOptions.m_LogNetworkingVerbose = true;
  for (const bool receiver : {true, false}) {
    SCOPED_TRACE(receiver ? "the receiver" : "the sender");
    const ResourcePtr resource = MemoryResource({{"big.bin", Pattern(1000000, 11)}});
    const ResourcePtr received = Share(resource);
    ASSERT_TRUE(received);
    received->Func_ConvertFormat(Root::RFMemoryFiles::sType.lock());
    ASSERT_TRUE(Frames([&] {
      return !mServer->m_PendingResourcesSend.empty() && mServer->m_PendingResourcesSend[0].m_CurrentOffset > 0;
    }));
    LogCapture log;
    if (receiver) {
      FindFormat<RFNetworkFiles>(received)->Func_Terminate();
      EXPECT_TRUE(mClient->m_PendingResourcesReceive.empty());
      EXPECT_TRUE(log.Has(TAV::Level::Debug, "Cancelling receiving resource: " + received->Func_GetURI()));
    } else {
      FindFormat<RFNetworkFiles>(resource)->Func_Terminate();
      EXPECT_TRUE(mServer->m_PendingResourcesSend.empty());
      EXPECT_TRUE(log.Has(TAV::Level::Debug, "Cancelling sending resource: " + resource->Func_GetURI()));
    }
    Frames([] { return false; }, 30);
    EXPECT_FALSE(received->Func_Finished());
    EXPECT_EQ(mClient->m_PendingResourcesReceive.empty(), receiver);
    mClient->m_PendingResourcesReceive.clear();
    mServer->m_PendingResourcesSend.clear();
  }
}

// A hash that is no file name, set on the host's description (a script
// can set Files), is refused when the resource is requested: logged, and no
// sending entry is made.
TEST_F(Transfers, AHashThatIsNoFileNameIsRefused) {
  const ResourcePtr resource = MemoryResource({{"a.bin", Pattern(100, 12)}});
  const ResourcePtr received = Share(resource);
  ASSERT_TRUE(received);
  FindFormat<RFNetworkFiles>(resource)->m_Files[0].m_Hash = "a/b";
  LogCapture log;
  received->Func_ConvertFormat(Root::RFMemoryFiles::sType.lock());
  const std::string refused = "Failed assertion: Root::Text::Func_ValidateFilename(file.Get_Hash())";
  ASSERT_TRUE(Frames([&] { return log.Has(TAV::Level::Error, refused); }));
  EXPECT_TRUE(mServer->m_PendingResourcesSend.empty());
  EXPECT_TRUE(mServer->m_Connected);
}

// A peer that never reads and asks again and again for an object resource
// that refers to another: each request rebuilds the object's files, and
// their sizes go out as its transmission starts, paced as its chunks are;
// what this side queues for the peer stays within a transmission's step,
// however often it asks (each request queued its own sizes message).
TEST_F(Transfers, APeerThatNeverReadsCannotGrowTheSendBufferByRequests) {
  // An object resource whose object refers to a stylesheet (held here: the
  // reference is weak).
  std::vector<TAV::StrongPtr<Root::Stylesheet>> styles;
  const auto styled = [&] {
    TAV::StrongPtr<Root::Stylesheet> style = styles.emplace_back(Root::Stylesheet::Func__New());
    style->m_Name = "style";
    style->Func__Add_Formats(
        TAV::StaticCast<Root::ResourceFormat>(FindFormat<Root::RFMemoryFiles>(MemoryResource({{"s.css", "a{}"}}))));
    TAV::StrongPtr<Root::ObjectResource> inner = Root::ObjectResource::Func__New();
    inner->m_Stylesheet = style;
    TAV::StrongPtr<Root::ObjectResource> resource = Root::ObjectResource::Func__New();
    resource->m_Name = "styled";
    resource->m_Object = inner;
    resource->Set_Type(Root::ObjectResource::sType);
    resource->Func__Add_Formats(TAV::StaticCast<Root::ResourceFormat>(Root::RFInternal::Func__New()));
    return resource;
  };
  // A peer that reads gets the sizes and then the files.
  const TAV::StrongPtr<Root::ObjectResource> read = styled();
  const ResourcePtr received = Share(read);
  ASSERT_TRUE(received);
  const TAV::StrongPtr<Root::RFMemoryFiles> arrived = Fetch<Root::RFMemoryFiles>(received);
  ASSERT_TRUE(arrived);
  EXPECT_EQ(Contents(*arrived), Contents(*FindFormat<Root::RFMemoryFiles>(read)));
  const TAV::StrongPtr<Root::ObjectResource> resource = styled();
  // The peer: a plain socket with a small receive buffer that it never reads.
  const int peer = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(peer, 0);
  const int small = 4096;
  setsockopt(peer, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(mHost->m_ConnectionTCP->m_Port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_TRUE(Frames([&] { return mHost->m_Clients.size() == 2; }));
  const Link link = mHost->m_Clients[1];
  const int descriptor = link->m_ConnectionTCP->mNative.get()->socket.Descriptor();
  setsockopt(descriptor, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  link->Func_PrepareResource(resource, true);
  const int32_t id = FindFormat<RFNetworkFiles>(resource)->m_ManagedID;
  link->Func_PrepareResource(resource, false);
  Root::StreamMemory argument;
  argument.Func_WriteInt(id);
  const std::string call =
      CallBody(Networking::g_function_Networking_ConnectionRPC_NetResourceRequest->m_NetworkFunctionID, std::nullopt,
               argument.Get_Data());
  std::string frame(Networking::kFrameHeader, '\0');
  Networking::WriteFrameHeader(reinterpret_cast<uint8_t*>(frame.data()), 5, static_cast<int32_t>(call.size()));
  frame += call;
  std::string requests;
  for (int i = 0; i < 5000; ++i) requests += frame;
  size_t sent = 0;
  const Raw tcp = link->m_ConnectionTCP;
  ASSERT_TRUE(Frames(
      [&] {
        const ssize_t taken = send(peer, requests.data() + sent, requests.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (taken > 0) sent += static_cast<size_t>(taken);
        return sent == requests.size() && tcp->m_TotalBytesReceived == static_cast<int64_t>(sent) &&
               tcp->m_BufferReceive.Get_Size() == 0;
      },
      20000));
  EXPECT_TRUE(link->m_Connected);
  EXPECT_LT(tcp->m_BufferSend.Get_Size() - tcp->m_BufferSendOffset, 16 << 10);
  close(peer);
}

// The network format alone, on links without sockets.
class NetworkFiles : public RpcLinks {
 protected:
  void SetUp() override {
    RpcLinks::SetUp();
    TAV::ProcessResourceFormats();
  }
  void TearDown() override {
    ConnectionRPC::s_ReceivedMessageConnection = Link();
    Root::ResetResourceState();
    RpcLinks::TearDown();
  }
};

// Memory files are listed by file name and extension, with the MD5 of
// their bytes as 32 lower-case hexadecimal digits; another source lists
// nothing and leaves the list.
TEST_F(NetworkFiles, ImportListsMemoryFiles) {
  const ResourcePtr resource = MemoryResource({{"art/icons/a.png", "abc"}, {"b.txt", ""}});
  const TAV::StrongPtr<RFNetworkFiles> format = RFNetworkFiles::Func__New();
  format->m_Resource = resource;
  EXPECT_EQ(format->Func_Import(FindFormat<Root::RFMemoryFiles>(resource)), 1);
  ASSERT_EQ(format->m_Files.size(), 2);
  EXPECT_EQ(format->m_Files[0].m_Path, "a.png");
  EXPECT_EQ(format->m_Files[0].m_Hash, "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(format->m_Files[0].m_Size, 3);
  EXPECT_EQ(format->m_Files[0].m_ContentType, "application/octet-stream");
  EXPECT_EQ(format->m_Files[1].m_Path, "b.txt");
  EXPECT_EQ(format->m_Files[1].m_Hash, "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(format->m_Files[1].m_Size, 0);
  EXPECT_EQ(format->Func_Import(TAV::StaticCast<Root::ResourceFormat>(Root::RFInternal::Func__New())), 0);
  EXPECT_EQ(format->m_Files.size(), 2);
}

// Binding: a received format takes the next place on the link and keeps
// the creator's ID; one made while the link prepares the resource is the
// creator's, at 0 on an empty link; without a link nothing is bound.
TEST_F(NetworkFiles, InitializeBindsToTheLink) {
  const Link link = NewLink();
  link->m_ManagedResources.push_back(Root::Resource::Func__New());
  link->m_ManagedResources.push_back(Root::Resource::Func__New());
  const ResourcePtr resource = Root::Resource::Func__New();
  TAV::StrongPtr<RFNetworkFiles> received = RFNetworkFiles::Func__New();
  received->m_Resource = resource;
  received->m_Managed = true;
  received->m_ManagedID = 5;
  ConnectionRPC::s_ReceivedMessageConnection = link;
  received->Func_Initialize();
  ConnectionRPC::s_ReceivedMessageConnection = Link();
  EXPECT_EQ(received->m_LocalID, 2);
  EXPECT_EQ(received->m_ManagedID, 5);
  EXPECT_FALSE(received->m_Creator);
  EXPECT_EQ(received->m_Connection, link);
  // Initialised again, it keeps its place.
  received->Func_Initialize();
  EXPECT_EQ(link->m_ManagedResources.size(), 3);

  const Link empty = NewLink();
  const ResourcePtr shared = MemoryResource({{"a.bin", "abc"}});
  empty->Func_PrepareResource(shared, true);
  const TAV::StrongPtr<RFNetworkFiles> made = FindFormat<RFNetworkFiles>(shared);
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->m_Creator);
  EXPECT_EQ(made->m_ManagedID, 0);
  EXPECT_EQ(made->m_LocalID, 0);
  EXPECT_EQ(made->m_Connection, empty);
  EXPECT_EQ(shared->m_Formats.size(), 1);
  empty->Func_PrepareResource(shared, false);
  EXPECT_TRUE(FindFormat<Root::RFMemoryFiles>(shared));

  const TAV::StrongPtr<RFNetworkFiles> loose = RFNetworkFiles::Func__New();
  loose->m_Resource = resource;
  LogCapture log;
  loose->Func_Initialize();
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Failed assertion: m_Connection"));
  EXPECT_EQ(loose->m_LocalID, -1);
}

// The creator asked for its own files is refused before the target is
// touched: the files it holds stay as they are.
TEST_F(NetworkFiles, TheCreatorsOwnFilesAreNotRequested) {
  const Link link = NewLink();
  const std::vector<File> files = {{"a.bin", Pattern(500, 22)}};
  const ResourcePtr shared = MemoryResource(files);
  link->Func_PrepareResource(shared, true);
  const TAV::StrongPtr<RFNetworkFiles> made = FindFormat<RFNetworkFiles>(shared);
  link->Func_PrepareResource(shared, false);
  ASSERT_TRUE(made && made->m_Creator);
  const TAV::StrongPtr<Root::RFMemoryFiles> memory = FindFormat<Root::RFMemoryFiles>(shared);
  LogCapture log;
  EXPECT_EQ(made->Func_Export(TAV::StaticCast<Root::ResourceFormat>(memory)), static_cast<int>(Root::Enum_ResourceFormatStatus::E_Failed));
  EXPECT_TRUE(log.Has(TAV::Level::Error,
                      "Incorrectly requesting resource that we ourselves created: " + shared->Func_GetURI()));
  EXPECT_EQ(Contents(*memory), Contents(files));
  EXPECT_TRUE(link->m_PendingResourcesReceive.empty());
}

// The format's operations, under its class node as the format base's
// virtual set (the spawn pass copies it), run the format's own.
TEST_F(NetworkFiles, MemoryFilesArePreferred) {
  for (const char* name : {"GetPriority", "CanImport", "CanExport", "Import", "Export", "Initialize", "Terminate"}) {
    const TAV::StrongPtr<Root::APINode> node = mAPI->Find(std::string("Networking.RFNetworkFiles.") + name);
    ASSERT_TRUE(node) << name;
    EXPECT_TRUE(node->Has(Root::Enum_APINodeGeneratedFlags::E_registered)) << name;
  }
  const TAV::StrongPtr<RFNetworkFiles> format = RFNetworkFiles::Func__New();
  SetGlobal("format", format, RFNetworkFiles::sType.lock());
  EXPECT_EQ(Try("assert(format:GetPriority(Root.RFMemoryFiles, 0) == 1001)"), "");
  EXPECT_EQ(format->Func_GetPriority(Root::RFMemoryFiles::sType.lock(), false), 1001);
  EXPECT_EQ(format->Func_GetPriority(Root::RFTemporaryFiles::sType.lock(), true), 1);
  EXPECT_TRUE(format->Func_CanExport(Root::RFTemporaryFiles::sType.lock()));
  EXPECT_FALSE(format->Func_CanImport(Root::RFInternal::sType.lock()));
}

}  // namespace
}  // namespace tavtest
