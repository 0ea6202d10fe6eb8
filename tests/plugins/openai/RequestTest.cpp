// The OpenAI plug-in's requests against the kit's HTTP server standing in for
// the web service over verified TLS: the bodies and headers the recorder
// saw (parsed, so member order does not count), the replies read into
// results, and the faults mended: one connect for requests sent back to
// back, refused requests, requests the client fails, oversized replies, a
// replaced client, and the key kept out of errors and the log.
#include <gtest/gtest.h>

#include <string>

#include "OpenAIHost.h"
#include "base/Log.h"
#include "engine/lua/Engine.h"
#include "kit/LogCapture.h"
#include "model/resource/Resource.h"
#include "plugins/networking/http/ConnectionHTTP.h"

namespace tavtest {
namespace {

using namespace OpenAI;
using TAV::StrongPtr;
using Result = StrongPtr<AIResult>;

using OpenAIRequests = OpenAIService;

const char kKey[] = "sk-test-0123456789abcdef";

Result Chat(const String& user, const AICompletionOptions& options = AICompletionOptions()) {
  g_AIUser = user;
  AIChatMessage message;
  message.m_Role = "user";
  message.m_Content = "hi";
  return Func_RequestChatCompletions(Enum_AIModelChat::E_gpt_3$5_turbo, options, {message});
}

Root::MapStringVariant Member(const Root::Variant& value, const char* key) {
  return value.Get_SafeDictionary().Func_Get(key).Get_SafeDictionary();
}

// Default options, a best-of of 1, a bias and a temperature of 0.7, the
// headers, and the messages' members.
TEST_F(OpenAIRequests, AChatRequestSendsItsOptionsHeadersAndMessages) {
  g_AIKeyOpenAI = kKey;
  const Result first = Chat("chat");
  EXPECT_FALSE(first->m_Ready);
  AICompletionOptions options;
  options.m_BestOf = 1;
  options.m_Base.m_Temperature = 0.7f;
  options.m_LogitBias.push_back(AITokenBias(50256, -100));
  g_AIKeyOpenAI.clear();
  g_AIUser = "chat";
  AIChatMessage named;
  named.m_Role = "user";
  named.m_Content = "hi";
  const Result second = Func_RequestChatCompletions(Enum_AIModelChat::E_gpt_4, options, {named, AIChatMessage()});
  ASSERT_TRUE(Ready(first));
  ASSERT_TRUE(Ready(second));
  const TAV::Array<Root::Variant> recorded = Recorded();
  ASSERT_EQ(recorded.size(), 2);
  const Root::MapStringVariant body = Member(recorded[0], "json");
  EXPECT_TRUE(body ==
              Root::Text::Func_ReadJSONDictionary(
                  R"({"model": "gpt-3.5-turbo", "messages": [{"role": "user", "content": "hi"}], "temperature": 1,
                    "top_p": 1, "n": 1, "max_tokens": 16, "presence_penalty": 0, "frequency_penalty": 0,
                    "logit_bias": {}, "user": "chat"})"))
      << Root::Text::Func_WriteJSONDictionary(body);
  EXPECT_EQ(Member(recorded[0], "headers").Func_Get("authorization").Get_String(), std::string("Bearer ") + kKey);
  EXPECT_EQ(Member(recorded[0], "headers").Func_Get("accept").Get_String(), "application/json");
  EXPECT_EQ(recorded[0].Get_SafeDictionary().Func_Get("path").Get_String(), "/v1/chat/completions");
  const Root::MapStringVariant other = Member(recorded[1], "json");
  EXPECT_EQ(other.Func_Get("best_of").Get_SafeInt(), 1);
  EXPECT_EQ(other.Func_Get("model").Get_String(), "gpt-4");
  EXPECT_EQ(other.Func_Get("logit_bias").Get_SafeDictionary().Func_Get("50256").Get_SafeInt(), -100);
  EXPECT_EQ(other.Func_Get("messages").Get_SafeArray()[1].Get_SafeDictionary().Get_Size(), 1);
  EXPECT_EQ(Member(recorded[1], "headers").Func_Get("authorization").Get_String(), "Bearer");
  // The JSON writer's text of a single-precision 0.7.
  Root::MapStringVariant written;
  WriteBaseOptions(written, options.m_Base);
  EXPECT_NE(Root::Text::Func_WriteJSONDictionary(written).find("0.699999988079071"), std::string::npos);
}

TEST_F(OpenAIRequests, RepliesAreReadIntoTheResult) {
  const Result chat = Chat("chat");
  g_AIUser = "completion";
  const Result completion =
      Func_RequestCompletions(Enum_AIModelCompletions::E_text_davinci_003, AICompletionOptions(), {"hello"});
  const struct {
    const char* user;
    const char* error;
  } errors[] = {
      {"error", "t: m: c"},
      {"error-empty", "Invalid response: {\"error\": {}}"},
      {"empty", "Invalid response: "},
  };
  std::vector<Result> failed;
  for (const auto& e : errors) failed.push_back(Chat(e.user));
  EXPECT_FALSE(chat->m_Ready);
  ASSERT_TRUE(Ready(chat));
  ASSERT_TRUE(Ready(completion));
  EXPECT_EQ(chat->m_Error, "");
  ASSERT_EQ(chat->m_Choices.size(), 1);
  EXPECT_EQ(chat->m_Choices[0].m_Role, "assistant");
  EXPECT_EQ(chat->m_Choices[0].m_Content, "Hello! How can I help?");
  EXPECT_EQ(chat->m_Choices[0].m_FinishReason, "stop");
  EXPECT_EQ(chat->m_TotalTokens, 16);
  ASSERT_EQ(completion->m_Choices.size(), 2);
  EXPECT_EQ(completion->m_Choices[0].m_Content, " world");
  EXPECT_EQ(completion->m_Choices[0].m_Role, "");
  ASSERT_EQ(completion->m_Choices[0].m_LogProbabilities.size(), 2);
  EXPECT_EQ(completion->m_Choices[0].m_LogProbabilities[1].m_Token, "!");
  EXPECT_EQ(completion->m_Choices[0].m_LogProbabilities[1].m_Probability, -1.25f);
  EXPECT_EQ(completion->m_Choices[0].m_LogProbabilities[1].m_TextOffset, 11);
  EXPECT_TRUE(completion->m_Choices[0].m_LogProbabilities[1].m_TopProbabilities.empty());
  ASSERT_EQ(completion->m_Choices[0].m_LogProbabilities[0].m_TopProbabilities.size(), 1);
  EXPECT_TRUE(completion->m_Choices[1].m_LogProbabilities.empty());
  EXPECT_EQ(completion->m_PromptTokens, 1);
  EXPECT_EQ(completion->m_CompletionTokens, 4);
  for (size_t i = 0; i < failed.size(); ++i) {
    ASSERT_TRUE(Ready(failed[i])) << errors[i].user;
    EXPECT_EQ(failed[i]->m_Error, errors[i].error) << errors[i].user;
    EXPECT_TRUE(failed[i]->m_Choices.empty());
  }
  const TAV::Array<Root::Variant> recorded = Recorded();
  const Root::MapStringVariant body = Member(recorded[1], "json");
  EXPECT_FALSE(body.Func_Get("echo").Get_SafeInt());
  EXPECT_TRUE(body.Func_Exists("echo"));
  EXPECT_EQ(body.Func_Get("logprobs").Get_SafeInt(), 5);
  EXPECT_FALSE(body.Func_Exists("suffix"));
  EXPECT_EQ(body.Func_Get("model").Get_String(), "text-davinci-003");
}

// Two requests sent back to back go out once each on one connection and
// each result gets its own reply: the second, asked while the first awaits
// its reply, does not start the connection over (which would send the
// first again).
TEST_F(OpenAIRequests, RequestsSentBackToBackGoOutOnceEach) {
  const Result first = Chat("chat");
  ASSERT_TRUE(Frames([&] { return Recorded().size() == 1; }));
  const Result second = Chat("chat-second");
  ASSERT_TRUE(Ready(first));
  ASSERT_TRUE(Ready(second));
  EXPECT_EQ(first->m_Choices[0].m_Content, "Hello! How can I help?");
  EXPECT_EQ(second->m_Choices[0].m_Content, "The second answer.");
  EXPECT_EQ(Recorded().size(), 2);
}

TEST_F(OpenAIRequests, ARefusedRequestIsReadyWithItsErrorAtOnce) {
  LogCapture log;
  g_AIKeyOpenAI = "line\r\nbreak";
  const Result result = Chat("chat");
  EXPECT_TRUE(result->m_Ready);
  EXPECT_EQ(result->m_Error, "Request could not be sent.");
  EXPECT_TRUE(Root::SystemInfo::s_WaitCallbacks.empty());
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid character in request."));
}

// The client gives up on a reply that never comes after its time-out; the
// result then says so instead of waiting for good.
TEST_F(OpenAIRequests, ARequestTheClientFailsIsReadyWithAnError) {
  const Result result = Chat("stall");
  ASSERT_TRUE(Frames([&] { return Recorded().size() == 1; }, 5000));
  EXPECT_TRUE(Frames([&] { return result->m_Ready; }, 70, 1.0));
  EXPECT_EQ(result->m_Error, "No valid response received.");
  EXPECT_TRUE(Root::SystemInfo::s_WaitCallbacks.empty());
}

// The server closes the connection after reading a request, without an
// answer: the request may have been served (and billed), so it is not sent
// again; its result says it got no reply, and the request behind it is
// answered.
TEST_F(OpenAIRequests, ARequestWhoseConnectionClosesUnansweredIsNotSentAgain) {
  LogCapture log;
  const Result cut = Chat("hang-up");
  const Result behind = Chat("chat");
  ASSERT_TRUE(Ready(cut));
  EXPECT_EQ(cut->m_Error, "No valid response received.");
  ASSERT_TRUE(Frames([&] { return behind->m_Ready; }, 500, 0.01));
  EXPECT_EQ(behind->m_Error, "");
  EXPECT_TRUE(log.Contains("Outcome of HTTP POST request unknown")) << ::testing::PrintToString(log.Messages());
  // Well past the reconnect's back-off: one request of each user.
  Frames([] { return false; }, 50, 0.1);
  const TAV::Array<Root::Variant> recorded = Recorded();
  ASSERT_EQ(recorded.size(), 2);
  EXPECT_EQ(Member(recorded[0], "json").Func_Get("user").Get_String(), "hang-up");
}

TEST_F(OpenAIRequests, AReplyTooLargeIsNotParsed) {
  const Result result = Chat("huge");
  ASSERT_TRUE(Ready(result));
  EXPECT_EQ(result->m_Error, "Invalid response: reply too large.");
}

// Whatever a script put under "_AIHTTPClient", the plug-in uses an HTTP
// client; a second request reuses it.
TEST_F(OpenAIRequests, AReplacedClientVariableGetsANewClient) {
  Root::Variant& slot = TAV::gEngine->mScopes["App"].mValues["_AIHTTPClient"];
  slot = Root::Variant(TAV::StaticCast<TAV::Abstract>(AIResult::Func__New()));
  const Result first = Chat("chat");
  const StrongPtr<TAV::Abstract> client = slot.Get_Pointer();
  ASSERT_TRUE(TAV::DynamicCast<Networking::ConnectionHTTP>(client));
  ASSERT_TRUE(Ready(first));
  const Result second = Chat("chat");
  ASSERT_TRUE(Ready(second));
  EXPECT_EQ(slot.Get_Pointer().Ptr(), client.Ptr());
  EXPECT_EQ(second->m_Error, "");
}

// An error that quotes the key shows it starred, and nothing logged over a
// whole exchange holds it.
TEST_F(OpenAIRequests, TheKeyIsNeverShownNorLogged) {
  LogCapture log;
  g_AIKeyOpenAI = kKey;
  const Result result = Chat("echo-key");
  ASSERT_TRUE(Ready(result));
  EXPECT_EQ(result->m_Error, "invalid_request_error: Incorrect API key provided: Bearer ********: invalid_api_key");
  const Result chat = Chat("chat");
  ASSERT_TRUE(Ready(chat));
  EXPECT_FALSE(log.Contains(kKey));
}

// Without the authority the server is not trusted: the handshake fails, it
// is logged, and nothing goes out in the clear. A certificate file holding
// the client's word for verifying nothing does not turn verification off.
TEST_F(OpenAIRequests, AnUntrustedServerGetsNothing) {
  const String insecure = Root::Filesystem::Get_DataPath() + "/insecure.pem";
  ASSERT_TRUE(Root::Filesystem::Func_FileWriteString(insecure, "insecure\n"));
  for (const String& file : {String(), insecure}) {
    SCOPED_TRACE(file);
    Root::Filesystem::Func_ConfigWriteString("CertificateFile", file, "OpenAI");
    TAV::gEngine->mScopes["App"].mValues["_AIHTTPClient"] = Root::Variant();
    LogCapture log;
    g_AIKeyOpenAI = kKey;
    const Result result = Chat("chat");
    Frames([&] { return result->m_Ready; }, 300);
    EXPECT_FALSE(result->m_Ready && result->m_Error.empty());
    EXPECT_EQ(Recorded().size(), 0);
    EXPECT_TRUE(log.Contains("TLS handshake error")) << testing::PrintToString(log.Messages());
    EXPECT_FALSE(log.Contains(kKey));
  }
}

}  // namespace
}  // namespace tavtest
