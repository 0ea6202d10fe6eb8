// Equality and the stored forms of the Networking classes: what each class
// writes, the equality of the abstract base and of raw connections, the
// request text stored without its credentials, and the network-files
// format, whose members never go into a written text.
#include <gtest/gtest.h>

#include <string>

#include "base/serial/SerialBinary.h"
#include "base/serial/SerialXML.h"
#include "kit/LogCapture.h"
#include "model/api/APINode.h"
#include "model/system/SystemInfo.h"
#include "model/text/Text.h"
#include "plugins/networking/connection/ConnectionRaw.h"
#include "plugins/networking/connection/SendingChunk.h"
#include "plugins/networking/http/ConnectionHTTP.h"
#include "plugins/networking/http/RequestResult.h"
#include "plugins/networking/rpc/ConnectionRPC.h"
#include "plugins/networking/transfer/PendingResource.h"
#include "plugins/networking/transfer/RFNetworkFiles.h"
#include "plugins/networking/transfer/ResourceNetworkFile.h"
#include "NetworkingHost.h"

namespace tavtest {
namespace {

using Networking::Connection;
using Networking::ConnectionHTTP;
using Networking::ConnectionRaw;
using Networking::ConnectionRPC;
using Networking::PendingResource;
using Networking::RequestResult;
using Networking::ResourceNetworkFile;
using Networking::RFNetworkFiles;
using Networking::SendingChunk;
using TAV::StrongPtr;

constexpr int kError = 5;

using StoredForms = NetworkingHost;

// The text the class node's serialise callback writes for the record.
template <class T> std::string RecordText(T& record) {
  TAV::SerialXMLWrite writer;
  writer.SerializeStructMember("Record", &record, T::sType.lock());
  return writer.GetText();
}

std::string ObjectText(const StrongPtr<TAV::Abstract>& object) { return Root::Text::Func_WriteXMLObject(object, true); }

// The object written by the binary serialiser, and read back.
template <class T> StrongPtr<T> BinaryCopy(const StrongPtr<T>& object, String* data) {
  TAV::SerialBinaryWrite writer(data);
  StrongPtr<TAV::Abstract> written = object;
  writer.SerializeDynamic("Object", written);
  StrongPtr<TAV::Abstract> read;
  TAV::SerialBinaryRead reader(data);
  reader.SerializeDynamic("Object", read);
  return TAV::StaticCast<T>(read);
}

TEST_F(StoredForms, TheAbstractConnectionIsEqualToNothingAndChunksByTheirParts) {
  StrongPtr<ConnectionRaw> raw = ConnectionRaw::Func__New();
  const StrongPtr<Root::APINode> connection = Connection::sType.lock();
  ASSERT_TRUE(connection && connection->m_TypeEqual);
  EXPECT_FALSE(connection->m_TypeEqual(raw.Ptr(), raw.Ptr()));
  EXPECT_EQ(connection->m_TypeConstruct(nullptr), nullptr);

  SendingChunk a;
  a.m_Offset = 4;
  a.m_Size = 9;
  a.Get_Metadata().Func_WriteInt(7);
  a.m_Suppress = true;
  SendingChunk b = a;
  const StrongPtr<Root::APINode> chunk = SendingChunk::sType.lock();
  EXPECT_TRUE(chunk->m_TypeEqual(&a, &b));
  for (auto change : {+[](SendingChunk& c) { c.m_Offset = 5; }, +[](SendingChunk& c) { c.m_Size = 0; },
                      +[](SendingChunk& c) { c.Get_Metadata().Func_WriteInt(1); },
                      +[](SendingChunk& c) { c.m_Suppress = false; }}) {
    SendingChunk other = a;
    change(other);
    EXPECT_FALSE(chunk->m_TypeEqual(&a, &other));
  }
  // A chunk without metadata holds no stream until asked: it equals one
  // whose stream was made and left empty, both ways.
  SendingChunk none, made;
  made.Get_Metadata();
  EXPECT_TRUE(chunk->m_TypeEqual(&none, &made));
  EXPECT_TRUE(chunk->m_TypeEqual(&made, &none));
  made.Get_Metadata().Func_WriteInt(0);
  EXPECT_FALSE(chunk->m_TypeEqual(&none, &made));
}

// Chunks hold their streams by place in one table of the process: each
// copy, move and array edit keeps every chunk's own stream, and a place
// freed by one chunk never shows its stream to the next one to take it.
TEST_F(StoredForms, ChunksKeepTheirOwnMetadataThroughCopiesMovesAndReuse) {
  const auto firstInt = [](SendingChunk& c) {
    c.Get_Metadata().Set_Seek(0);
    return c.Get_Metadata().Func_ReadInt();
  };
  TAV::Array<SendingChunk> chunks;
  for (int i = 0; i < 4; ++i) {
    SendingChunk chunk;
    chunk.m_Offset = i;
    if (i != 2) chunk.Get_Metadata().Func_WriteInt(10 + i);
    chunks.push_back(chunk);
  }
  SendingChunk copy = chunks[1];
  copy.Get_Metadata().Func_WriteInt(99);
  EXPECT_EQ(chunks[1].Get_Metadata().Get_Size(), 4);
  chunks.remove(0);
  chunks.insertat(0, copy);
  EXPECT_EQ(firstInt(chunks[0]), 11);
  EXPECT_EQ(chunks[0].Get_Metadata().Get_Size(), 8);
  EXPECT_EQ(firstInt(chunks[1]), 11);
  EXPECT_EQ(chunks[2].Get_Metadata().Get_Size(), 0);
  EXPECT_EQ(firstInt(chunks[3]), 13);
  SendingChunk moved = std::move(chunks[3]);
  EXPECT_EQ(firstInt(moved), 13);
  chunks[3] = chunks[2];
  EXPECT_EQ(chunks[3].Get_Metadata().Get_Size(), 0);
  chunks[2] = moved;
  EXPECT_EQ(firstInt(chunks[2]), 13);
  chunks.clear();
  // The places the chunks freed are taken again, each with a stream of its own.
  SendingChunk fresh[3];
  for (SendingChunk& chunk : fresh) EXPECT_EQ(chunk.Get_Metadata().Get_Size(), 0);
  fresh[0].Set_Metadata(moved.Get_Metadata());
  EXPECT_EQ(firstInt(fresh[0]), 13);
  EXPECT_EQ(fresh[1].Get_Metadata().Get_Size(), 0);
}

TEST_F(StoredForms, RawConnectionsDifferByOwnerAndRelay) {
  StrongPtr<ConnectionRaw> a = ConnectionRaw::Func__New();
  StrongPtr<ConnectionRaw> b = ConnectionRaw::Func__New();
  StrongPtr<ConnectionRPC> owner = ConnectionRPC::Func__New();
  StrongPtr<ConnectionRPC> other = ConnectionRPC::Func__New();
  EXPECT_TRUE(*a == *b);
  a->m_Owner = owner;
  EXPECT_FALSE(*a == *b);
  b->m_Owner = other;
  EXPECT_FALSE(*a == *b);
  b->m_Owner = owner;
  EXPECT_TRUE(*a == *b);
  a->m_RelaySend = ConnectionRaw::Func__New();
  b->m_RelaySend = ConnectionRaw::Func__New();
  EXPECT_FALSE(*a == *b);
  b->m_RelaySend = a->m_RelaySend;
  EXPECT_TRUE(ConnectionRaw::sType.lock()->m_TypeEqual(a.Ptr(), b.Ptr()));
  // A native state of its own makes a connection unequal to a copy.
  a->mNative.reset(new Networking::NativeConnection());
  EXPECT_FALSE(*a == *b);
}

TEST_F(StoredForms, EachClassWritesItsStoredMembersOnly) {
  SendingChunk chunk;
  chunk.m_Offset = 3;
  chunk.m_Size = 4;
  chunk.m_Suppress = true;
  chunk.Get_Metadata().Func_WriteInt(5);
  const std::string chunkText = RecordText(chunk);
  for (const char* name : {"Offset", "Size", "Metadata", "Suppress"})
    EXPECT_EQ(chunkText.find(name), std::string::npos) << chunkText;

  ResourceNetworkFile file;
  file.m_Path = "a/b.png";
  file.m_ContentType = "image/png";
  file.m_Size = 12;
  file.m_Hash = "0123";
  file.m_Rebuilt = true;
  const std::string fileText = RecordText(file);
  for (const char* part : {"Path=\"a/b.png\"", "ContentType=\"image/png\"", "Size=\"12\"", "Hash=\"0123\""})
    EXPECT_NE(fileText.find(part), std::string::npos) << fileText;
  EXPECT_EQ(fileText.find("Rebuilt"), std::string::npos) << fileText;

  PendingResource pending;
  pending.m_RFNetworkFiles = RFNetworkFiles::Func__New();
  pending.m_CurrentVersion = 2;
  pending.m_CurrentFile = 1;
  pending.m_CurrentOffset = 7;
  const std::string pendingText = RecordText(pending);
  for (const char* part : {"CurrentVersion=\"2\"", "CurrentFile=\"1\"", "CurrentOffset=\"7\""})
    EXPECT_NE(pendingText.find(part), std::string::npos) << pendingText;
  EXPECT_EQ(pendingText.find("RF"), std::string::npos) << pendingText;

  StrongPtr<ConnectionRaw> raw = ConnectionRaw::Func__New();
  raw->m_Port = 80;
  raw->m_AddressIP = "127.0.0.1";
  raw->m_Hosting = true;
  const std::string rawText = ObjectText(raw);
  for (const char* name : {"Port", "AddressIP", "Hosting"}) EXPECT_EQ(rawText.find(name), std::string::npos) << rawText;

  StrongPtr<ConnectionRPC> rpc = ConnectionRPC::Func__New();
  rpc->m_TimeLastSent = 2.5f;
  rpc->m_Connected = true;
  const std::string rpcText = ObjectText(rpc);
  EXPECT_NE(rpcText.find("TimeLastSent=\"2.5\""), std::string::npos) << rpcText;
  EXPECT_EQ(rpcText.find("Connected"), std::string::npos) << rpcText;

  StrongPtr<ConnectionHTTP> http = ConnectionHTTP::Func__New();
  http->m_Secure = true;
  http->m_Certificate = "pem";
  http->m_Hostname = "example.org";
  http->m_KeepAlive = true;
  const std::string httpText = ObjectText(http);
  for (const char* part : {"Secure=\"true\"", "Certificate=\"pem\"", "Hostname=\"example.org\""})
    EXPECT_NE(httpText.find(part), std::string::npos) << httpText;
  EXPECT_EQ(httpText.find("KeepAlive"), std::string::npos) << httpText;
  StrongPtr<TAV::Abstract> read = Root::Text::Func_ReadXMLObject(httpText, ConnectionHTTP::sType.lock(), true);
  ASSERT_TRUE(read);
  EXPECT_EQ(static_cast<ConnectionHTTP&>(*read).m_Hostname, "example.org");
}

TEST_F(StoredForms, ANewNetworkFilesFormatHasNoIDs) {
  StrongPtr<RFNetworkFiles> format = RFNetworkFiles::Func__New();
  EXPECT_EQ(format->m_ManagedID, -1);
  EXPECT_EQ(format->m_LocalID, -1);
  EXPECT_FALSE(format->m_Managed);
  EXPECT_FALSE(format->m_Creator);
}

// The object keeps the whole request; its stored form has the credential
// headers' values emptied, whatever their letter case, folded lines too.
TEST_F(StoredForms, TheRequestTextIsStoredWithoutCredentials) {
  const String request =
      "POST /v1/chat HTTP/1.1\r\nHost: example.org\r\nauthorization: Bearer sk-secret\r\n"
      "Proxy-Authorization: Basic\r\n\tcHJveHk=\r\nAccept: */*\r\n\r\nAuthorization: in the body stays";
  StrongPtr<RequestResult> result = RequestResult::Func__New();
  result->m_RequestText = request;
  const std::string text = ObjectText(result);
  EXPECT_EQ(text.find("sk-secret"), std::string::npos) << text;
  EXPECT_EQ(text.find("cHJveHk="), std::string::npos) << text;
  EXPECT_EQ(result->m_RequestText, request);
  StrongPtr<TAV::Abstract> read = Root::Text::Func_ReadXMLObject(text, RequestResult::sType.lock(), true);
  ASSERT_TRUE(read);
  // Both forms, exactly: the two values gone, every other byte kept.
  const String stored =
      "POST /v1/chat HTTP/1.1\r\nHost: example.org\r\nauthorization:\r\nProxy-Authorization:\r\n\t\r\n"
      "Accept: */*\r\n\r\nAuthorization: in the body stays";
  EXPECT_EQ(static_cast<RequestResult&>(*read).m_RequestText, stored);
  String data;
  StrongPtr<RequestResult> binary = BinaryCopy(result, &data);
  EXPECT_EQ(data.find("sk-secret"), String::npos);
  ASSERT_TRUE(binary);
  EXPECT_EQ(binary->m_RequestText, stored);
}

// Writing the format as text is refused with the failed test at Error: its
// own members are skipped and the rest of the object is written. In the
// Client launch mode the format reads from text.
TEST_F(StoredForms, TheNetworkFilesFormatStaysOutOfWrittenText) {
  StrongPtr<RFNetworkFiles> format = RFNetworkFiles::Func__New();
  format->m_ManagedID = 12;
  ResourceNetworkFile file;
  file.m_Path = "secret/path";
  format->Func__Add_Files(file);
  struct Case {
    Root::Enum_SystemLaunchMode mode;
    const char* message;
  };
  const Case cases[] = {
      {Root::Enum_SystemLaunchMode::E_Client, "Failed assertion: !(serial->IsTextBased() && serial->IsWriting())"},
      {Root::Enum_SystemLaunchMode::E_Server, "Failed assertion: !serial->IsTextBased()"},
  };
  const Root::Enum_SystemLaunchMode mode = Root::SystemInfo::Get_LaunchMode();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Root::SystemInfo::Set_LaunchMode(c.mode);
    LogCapture log;
    const std::string text = ObjectText(format);
    EXPECT_NE(text.find("Networking.RFNetworkFiles"), std::string::npos) << text;
    EXPECT_EQ(text.find("ManagedID"), std::string::npos) << text;
    EXPECT_EQ(text.find("secret/path"), std::string::npos) << text;
    EXPECT_TRUE(log.Has(kError, c.message)) << testing::PrintToString(log.Messages());
  }
  // Reading text: allowed in the Client launch mode, refused outside it.
  const String stored = "<Root><Object><Networking.RFNetworkFiles ManagedID=\"5\" Managed=\"true\"/></Object></Root>";
  for (const Case& c : cases) {
    Root::SystemInfo::Set_LaunchMode(c.mode);
    LogCapture log;
    StrongPtr<TAV::Abstract> read = Root::Text::Func_ReadXMLObject(stored, RFNetworkFiles::sType.lock(), true);
    ASSERT_TRUE(read);
    const bool client = c.mode == Root::Enum_SystemLaunchMode::E_Client;
    EXPECT_EQ(static_cast<RFNetworkFiles&>(*read).m_ManagedID, client ? 5 : -1);
    EXPECT_EQ(log.Has(kError, "Failed assertion: !serial->IsTextBased()"), !client);
  }
  Root::SystemInfo::Set_LaunchMode(mode);
  // The binary form keeps every stored member.
  String data;
  StrongPtr<RFNetworkFiles> read = BinaryCopy(format, &data);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->m_ManagedID, 12);
  ASSERT_EQ(read->m_Files.size(), 1);
  EXPECT_EQ(read->m_Files[0].m_Path, "secret/path");
}

using StoredFormsDeathTest = StoredForms;

TEST_F(StoredFormsDeathTest, AnEmptyRequestPointerStopsNamingItsClass) {
  StrongPtr<RequestResult> empty;
  EXPECT_DEATH(empty->m_Sent = true, "Unexpected null pointer of type: Networking\\.RequestResult");
}

}  // namespace
}  // namespace tavtest
