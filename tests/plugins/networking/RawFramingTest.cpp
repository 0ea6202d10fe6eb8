// The raw connection's framing without sockets: messages queued into the send
// buffer as their bytes, messages taken from the receive buffer in order,
// partial ones waited for, and frames whose lengths a peer made up refused
// (the link closes) before anything waits for or grows towards them.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "RawPeers.h"
#include "plugins/networking/connection/Framing.h"

namespace tavtest {
namespace {

using Networking::ConnectionRaw;

std::string Frame(int kind, const std::string& payload) {
  std::string bytes(Networking::kFrameHeader, '\0');
  Networking::WriteFrameHeader(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<uint8_t>(kind),
                               static_cast<int32_t>(payload.size()));
  return bytes + payload;
}

std::string Le32(uint32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
  return bytes;
}

void Receive(ConnectionRaw& raw, const std::string& bytes) {
  raw.m_BufferReceive.WriteRaw(bytes.data(), static_cast<int64_t>(bytes.size()));
}

using RawFraming = RawPeers;

TEST_F(RawFraming, MessagesQueueAsTheirFramesInOneChunkEach) {
  ConnectionRaw raw;
  Root::StreamMemory empty;
  Root::StreamMemory metadata(String("m"));
  raw.Func_SendMessage(300, empty, metadata);
  EXPECT_EQ(raw.m_BufferSend.Get_Data(), std::string("\x09\0\0\0\x2c\0\0\0\0", 9));
  Root::StreamMemory data(String("abc"));
  raw.Func_SendMessage(5, data, empty);
  raw.Func_SendString("xy", empty);
  EXPECT_EQ(raw.m_BufferSend.Get_Data().substr(9), Frame(5, "abc") + "xy");
  ASSERT_EQ(raw.m_BufferSendChunks.size(), 3);
  const int offsets[] = {0, 9, 21};
  const int sizes[] = {9, 12, 2};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(raw.m_BufferSendChunks[i].m_Offset, offsets[i]);
    EXPECT_EQ(raw.m_BufferSendChunks[i].m_Size, sizes[i]);
  }
  EXPECT_EQ(raw.m_BufferSendChunks[0].Get_Metadata(), metadata);
  EXPECT_EQ(raw.m_TotalBytesSent, 23);
}

// A message lands where the send buffer's position stands, as the stream's
// own writes put it: appended at the end (a large payload whole), or over
// the bytes after a position a script moved back, the rest kept. The send
// buffer sent as a message is its bytes as they were: a frame that says its
// length.
TEST_F(RawFraming, AMessageIsWrittenWhereTheSendBufferStands) {
  const std::string before = "queued before, and more";
  const std::string large(5000, 'L');
  const struct {
    const char* what;
    int32_t at;  // where the position stands when the message is queued
    bool self;   // the send buffer is the message's data
    std::string payload, expected;
  } cases[] = {
      {"at the end", 23, false, "abc", before + Frame(5, "abc")},
      {"at the end, large", 23, false, large, before + Frame(5, large)},
      {"moved back, past the end", 20, false, "abc", before.substr(0, 20) + Frame(5, "abc")},
      {"moved back, within", 1, false, "", "q" + Frame(5, "") + before.substr(10)},
      {"the send buffer itself", 23, true, "", before + Frame(5, before)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ConnectionRaw raw;
    Root::StreamMemory empty;
    raw.Func_SendString(before, empty);
    raw.m_BufferSend.Set_Seek(c.at);
    Root::StreamMemory data{String(c.payload)};
    raw.Func_SendMessage(5, c.self ? raw.m_BufferSend : data, empty);
    const int32_t frame = Networking::kFrameHeader + static_cast<int32_t>(c.self ? before.size() : c.payload.size());
    EXPECT_EQ(raw.m_BufferSend.Get_Data(), c.expected);
    EXPECT_EQ(raw.m_BufferSend.Get_Seek(), c.at + frame);
    ASSERT_EQ(raw.m_BufferSendChunks.size(), 2);
    EXPECT_EQ(raw.m_BufferSendChunks[1].m_Offset, c.at);
    EXPECT_EQ(raw.m_BufferSendChunks[1].m_Size, frame);
  }
}

// A run of messages on a send buffer with room: small frames are written in
// place in one piece, the rest (the first bytes, metadata, a head, large
// payloads, a full chunk list, a position moved back) as the stream writes;
// either way the bytes, the chunks, their metadata, the position and the
// count are those of the frames one after the other.
TEST_F(RawFraming, ARunOfMessagesIsItsFramesOneAfterTheOther) {
  ConnectionRaw raw;
  Root::StreamMemory empty;
  Root::StreamMemory metadata(String("m"));
  std::string expected;
  std::vector<std::pair<int32_t, int32_t>> chunks;
  std::vector<bool> withMetadata;
  const auto queued = [&](int kind, const std::string& head, const std::string& payload, bool hasMetadata) {
    chunks.emplace_back(static_cast<int32_t>(expected.size()),
                        static_cast<int32_t>(Networking::kFrameHeader + head.size() + payload.size()));
    expected += Frame(kind, head + payload);
    withMetadata.push_back(hasMetadata);
  };
  // Every way a small payload is copied (up to 3, 4 to 7, ... 33 to 64, 65
  // and more bytes) and both sides of the small frame's limit.
  const size_t sizes[] = {0, 1, 64, 2039, 2048, 2049, 5000, 7, 3, 4, 8, 15, 16, 31, 32, 33, 63, 65, 96, 97};
  for (int round = 0; round < 60; ++round) {
    const size_t size = sizes[round % std::size(sizes)];
    const std::string payload(size, static_cast<char>('a' + round % 26));
    Root::StreamMemory data{String(payload)};
    const bool hasMetadata = round % 7 == 3;
    if (round % 5 == 4) {
      const std::string head = "head" + std::to_string(round);
      raw.SendMessageAfter(round, head, data, hasMetadata ? metadata : empty);
      queued(round, head, payload, hasMetadata);
    } else {
      raw.Func_SendMessage(round, data, hasMetadata ? metadata : empty);
      queued(round, "", payload, hasMetadata);
    }
  }
  EXPECT_EQ(raw.m_BufferSend.Get_Data(), expected);
  EXPECT_EQ(raw.m_BufferSend.Get_Seek(), static_cast<int64_t>(expected.size()));
  EXPECT_EQ(raw.m_TotalBytesSent, static_cast<int64_t>(expected.size()));
  ASSERT_EQ(raw.m_BufferSendChunks.size(), static_cast<int>(chunks.size()));
  for (int i = 0; i < raw.m_BufferSendChunks.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(raw.m_BufferSendChunks[i].m_Offset, chunks[i].first);
    EXPECT_EQ(raw.m_BufferSendChunks[i].m_Size, chunks[i].second);
    EXPECT_FALSE(raw.m_BufferSendChunks[i].m_Suppress);
    EXPECT_EQ(raw.m_BufferSendChunks[i].Get_Metadata(), withMetadata[i] ? metadata : empty);
  }
  // Moved back into the bytes: the next small message is written over them
  // there, and the one after it follows it, the rest kept.
  raw.m_BufferSend.Set_Seek(9);
  Root::StreamMemory data{String("xyz")};
  raw.Func_SendMessage(1, data, empty);
  raw.Func_SendMessage(2, data, empty);
  const std::string over = Frame(1, "xyz") + Frame(2, "xyz");
  EXPECT_EQ(raw.m_BufferSend.Get_Data(), expected.substr(0, 9) + over + expected.substr(9 + over.size()));
  EXPECT_EQ(raw.m_BufferSend.Get_Seek(), static_cast<int64_t>(9 + over.size()));
  EXPECT_EQ(raw.m_BufferSendChunks[raw.m_BufferSendChunks.size() - 1].m_Offset, 9 + 12);
}

// A chunk holds a copy of what it was queued with, whatever of the stream is
// set (a piece without metadata reads as an empty stream of its own, made
// when first asked for), and the caller's stream stays its own.
TEST_F(RawFraming, EachChunkKeepsTheMetadataItWasQueuedWith) {
  using Flags = Root::StreamMemory::Enum_StreamMemoryFlags;
  const TAV::StrongPtr<TAV::Abstract> object = ConnectionRaw::Func__New();
  const struct {
    const char* what;
    void (*set)(Root::StreamMemory& metadata, const TAV::StrongPtr<TAV::Abstract>& object);
  } cases[] = {
      {"nothing", [](Root::StreamMemory&, const TAV::StrongPtr<TAV::Abstract>&) {}},
      {"bytes", [](Root::StreamMemory& m, const TAV::StrongPtr<TAV::Abstract>&) { m.Func_WriteInt(7); }},
      {"a position only", [](Root::StreamMemory& m, const TAV::StrongPtr<TAV::Abstract>&) { m.Set_Seek(3); }},
      {"an error text only", [](Root::StreamMemory& m, const TAV::StrongPtr<TAV::Abstract>&) { m.Error = "e"; }},
      {"a flag only", [](Root::StreamMemory& m, const TAV::StrongPtr<TAV::Abstract>&) { m.Set_Flags(Flags::E_PointerSwizzle); }},
      {"a pointer only",
       [](Root::StreamMemory& m, const TAV::StrongPtr<TAV::Abstract>& o) { m.Set_StrongPointers({o}); }},
  };
  ConnectionRaw raw;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Root::StreamMemory metadata;
    c.set(metadata, object);
    const Root::StreamMemory before = metadata;
    raw.Func_SendString("piece", metadata);
    const Root::StreamMemory& kept = raw.m_BufferSendChunks[raw.m_BufferSendChunks.size() - 1].Get_Metadata();
    EXPECT_EQ(kept, metadata);
    EXPECT_EQ(kept.Get_SerialRead().Position(), metadata.Get_SerialRead().Position());
    EXPECT_EQ(metadata, before);
  }
}

TEST_F(RawFraming, MessagesComeOutInOrderAndTheBufferEmpties) {
  ConnectionRaw raw;
  Receive(raw, Frame(5, "first") + Frame(6, ""));
  ASSERT_TRUE(raw.Func_ReceiveMessage());
  EXPECT_EQ(raw.m_ReceivedMessageID, 5);
  EXPECT_EQ(raw.m_ReceivedMessageData.Get_Data(), "first");
  EXPECT_EQ(raw.m_BufferReceiveOffset, 14);
  ASSERT_TRUE(raw.Func_ReceiveMessage());
  EXPECT_EQ(raw.m_ReceivedMessageID, 6);
  EXPECT_EQ(raw.m_ReceivedMessageData.Get_Size(), 0);
  EXPECT_EQ(raw.m_BufferReceive.Get_Size(), 0);
  EXPECT_EQ(raw.m_BufferReceiveOffset, 0);
  EXPECT_FALSE(raw.Func_ReceiveMessage());
  EXPECT_EQ(raw.m_ReceivedMessageID, -1);
}

TEST_F(RawFraming, APartialMessageWaitsForTheRest) {
  ConnectionRaw raw;
  Verbose(true);
  LogCapture log;
  const std::string frame = Frame(7, std::string(11, 'p'));
  ASSERT_EQ(frame.size(), 20u);
  Receive(raw, frame.substr(0, 15));
  EXPECT_FALSE(raw.Func_ReceiveMessage());
  EXPECT_EQ(raw.m_ReceivedMessageID, -1);
  EXPECT_EQ(raw.m_ReceivedMessageData.Get_Size(), 0);
  EXPECT_TRUE(log.Has(TAV::Level::Debug, "Received partial message: 15 of 20"));
  Receive(raw, frame.substr(15));
  ASSERT_TRUE(raw.Func_ReceiveMessage());
  EXPECT_EQ(raw.m_ReceivedMessageData.Get_Data(), std::string(11, 'p'));
}

TEST_F(RawFraming, LengthsAPeerMadeUpCloseTheLinkAtOnce) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  const Case cases[] = {
      {"length 0", Le32(0), "Received invalid message length: 0."},
      {"length 5", Le32(5) + "\x05" + Le32(0), "Received invalid message length: 5."},
      {"length 8", Le32(8) + "\x05" + Le32(0) + "zz", "Received invalid message length: 8."},
      {"length 2^31", Le32(0x80000000u), "Received invalid message length: 2147483648."},
      {"length 1 GiB", Le32(1u << 30) + "\x05" + Le32((1u << 30) - 9), "Received invalid message length: 1073741824."},
      {"nested length disagrees", Le32(20) + "\x05" + Le32(12) + std::string(11, 'q'),
       "Received invalid message length: 20."},
      {"nested length beyond", Le32(12) + "\x05" + Le32(0xfffffff0u) + "abc", "Received invalid message length: 12."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Raw raw = New();
    ASSERT_TRUE(raw->Func_Connect("127.0.0.1", 9, Protocol::E_UDP, "", ""));
    ASSERT_TRUE(raw->mNative.get()->socket.IsOpen());
    Receive(*raw, c.bytes);
    LogCapture log;
    EXPECT_FALSE(raw->Func_ReceiveMessage());
    EXPECT_EQ(log.Messages(), std::vector<std::string>{c.message});
    EXPECT_TRUE(log.Has(TAV::Level::Warning, c.message));
    EXPECT_EQ(raw->m_ReceivedMessageID, -1);
    EXPECT_FALSE(raw->mNative.get()->socket.IsOpen());
    // Nothing of it is kept to be read again.
    EXPECT_EQ(raw->m_BufferReceive.Get_Size(), 0);
    EXPECT_FALSE(raw->Func_ReceiveMessage());
    EXPECT_EQ(log.Count(), 1u);
  }
  // A frame's length is refused as soon as its four bytes are there.
  ConnectionRaw early;
  Receive(early, Le32(64u << 20 | 1));
  LogCapture log;
  EXPECT_FALSE(early.Func_ReceiveMessage());
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Received invalid message length: 67108865."));
}

TEST_F(RawFraming, TheLargestFrameIsAcceptedOnceWhole) {
  const Networking::Frame header = Networking::ReadFrame(
      reinterpret_cast<const uint8_t*>((Le32(64u << 20) + "\x01" + Le32((64u << 20) - 9)).data()), 9);
  EXPECT_EQ(header.status, Networking::Frame::Incomplete);
  EXPECT_EQ(header.length, 64 << 20);
}

TEST_F(RawFraming, ACreateKeepsWhatIsQueuedAndDropsWhatArrived) {
  Raw raw = New();
  SendText(raw, 5, "queued");
  Receive(*raw, Frame(5, "arrived"));
  raw->m_BufferReceiveOffset = 3;
  ASSERT_TRUE(raw->Func_Create(Protocol::E_UDP));
  EXPECT_EQ(raw->m_BufferSend.Get_Data(), Frame(5, "queued"));
  EXPECT_EQ(raw->m_BufferSendChunks.size(), 1);
  EXPECT_EQ(raw->m_BufferReceive.Get_Size(), 0);
  EXPECT_EQ(raw->m_BufferReceiveOffset, 0);
}

}  // namespace
}  // namespace tavtest
