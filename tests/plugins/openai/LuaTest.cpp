// The OpenAI plug-in from Lua through its rule-bound members: the requests'
// counts and defaults (what the kit's server recorded), the construction
// forms, the integer conversions of Bool and Int, the setters' counts and
// the array members' edge cases.
#include <gtest/gtest.h>

#include <string>

#include "OpenAIHost.h"
#include "kit/LogCapture.h"

namespace tavtest {
namespace {

using namespace OpenAI;
using TAV::StrongPtr;

// A result holding two choices as the Lua global "result", and an empty one
// as "empty".
class OpenAILua : public OpenAIService {
 protected:
  // The base goes first because SetGlobal needs the live Lua state and the registered AIResult
  // class that it sets up. Both globals are given their class node, which is how chunks can reach
  // their members by name.
  void SetUp() override {
    OpenAIService::SetUp();
    mResult = AIResult::Func__New();
    AIResultChoice choice;
    choice.m_Content = "first";
    mResult->m_Choices.push_back(choice);
    choice.m_Content = "second";
    mResult->m_Choices.push_back(choice);
    SetGlobal("result", mResult, AIResult::sType.lock());
    SetGlobal("empty", AIResult::Func__New(), AIResult::sType.lock());
  }
  // The fixture lets go of its result before the base takes down the plug-ins and the Lua state,
  // so it holds no plug-in object past that point.
  void TearDown() override {
    mResult.reset();
    OpenAIService::TearDown();
  }

  // The same object that Lua sees as "result", held on the C++ side from SetUp to TearDown.
  StrongPtr<AIResult> mResult;
};

// Each case's chunk raises what it finds wrong; `error` is the Lua error it
// must end with (empty: none).
TEST_F(OpenAILua, MembersBehaveAsTheirFamilies) {
  // Conversions to follow: Ready given 2 reads back as 1, since a Bool keeps just true or false;
  // Number given 2.5 reads 0 and given the text '3' reads 3. For the Stop list, _Insert_Stop takes
  // the reference first and the new value second: a,b with ('b', 'x') becomes a,x,b, and the
  // absent 'z' changes nothing. _GetBackAt_ counts from the end, so 0 is the last element. Biases
  // 1,2,1 with 1 removed leave 2,1: the first match goes, found by equality.
  const struct {
    const char* code;
    const char* error;
  } cases[] = {
      {"OpenAI.RequestCompletions(4, OpenAI.AICompletionOptions._New(), {'a'}, '', 0, 5, 1)",
       "Function 'OpenAI::RequestCompletions' expected 3 to 6 arguments, but 7 was provided."},
      {"OpenAI.RequestChatCompletions(0, nil, {})", "Value of type 'OpenAI.AICompletionOptions' expected; found: void"},
      {"local o = OpenAI.AIBaseOptions._New2()\n"
       "if o.Number ~= 1 or o.Temperature ~= 1.0 or o.TopProbability ~= 1.0 then error('defaults') end\n"
       "o = OpenAI.AIBaseOptions._New2(4)\n"
       "if o.Number ~= 4 or o.Temperature ~= 1.0 then error('one argument') end",
       ""},
      {"OpenAI.AIBaseOptions._New2(1, 1, 1, 1)",
       "Function 'OpenAI::AIBaseOptions::_New2' expected 0 to 3 arguments, but 4 was provided."},
      {"OpenAI.AICompletionOptions._New2()",
       "Function 'OpenAI::AICompletionOptions::_New2' expected 1 to 7 arguments, but 0 was provided."},
      {"local o = OpenAI.AICompletionOptions._New2(OpenAI.AIBaseOptions._New2(2))\n"
       "if o.MaxTokens ~= 16 or o:_Size_Stop() ~= 0 or o.PresencePenalty ~= 0 or o.FrequencyPenalty ~= 0\n"
       "  or o.BestOf ~= 0 or o:_Size_LogitBias() ~= 0 or o.Base.Number ~= 2 then error('defaults') end",
       ""},
      {"local b = OpenAI.AITokenBias._New2(7, 0.5)\n"
       "if b.TokenID ~= 7 or b.Probability ~= 0.5 then error('bias') end",
       ""},
      {"if result.Ready ~= 0 then error('fresh') end\n"
       "result.Ready = 2\n"
       "if result.Ready ~= 1 then error('two reads back as ' .. tostring(result.Ready)) end",
       ""},
      {"local o = OpenAI.AIBaseOptions._New()\n"
       "o.Number = 2.5\n"
       "if o.Number ~= 0 then error('2.5') end\n"
       "o.Number = '3'\n"
       "if o.Number ~= 3 then error('text') end",
       ""},
      {"OpenAI.AICompletionOptions._New():_Add_LogitBias(OpenAI.AITokenBias._New(), OpenAI.AITokenBias._New())",
       "Function 'OpenAI::AICompletionOptions::_Add_LogitBias' expected 1 argument(s), but 2 was provided."},
      {"OpenAI._Set_AIKeyOpenAI('a', 'b')",
       "Setter function 'OpenAI::AIKeyOpenAI' expected 1 argument, but 2 was provided."},
      {"result:_Set_Error()", "Setter function 'OpenAI::AIResult::Error' expected 1 argument, but 0 was provided."},
      {"local o = OpenAI.AICompletionOptions._New()\n"
       "o:_Add_Stop('a') o:_Add_Stop('b')\n"
       "if o:_GetBackAt_Stop(0) ~= 'b' then error('back') end\n"
       "o:_SetBackAt_Stop(0, 'c')\n"
       "if o:_GetAt_Stop(1) ~= 'c' then error('set back') end\n"
       "o:_SetAt_Stop(1, 'b')\n"
       "o:_Insert_Stop('b', 'x')\n"
       "if table.concat(o.Stop, ',') ~= 'a,x,b' then error('insert ' .. table.concat(o.Stop, ',')) end\n"
       "o:_Insert_Stop('z', 'y')\n"
       "if table.concat(o.Stop, ',') ~= 'a,x,b' then error('absent reference') end",
       ""},
      {"local o = OpenAI.AICompletionOptions._New()\n"
       "o:_Add_LogitBias(OpenAI.AITokenBias._New2(1, 1)) o:_Add_LogitBias(OpenAI.AITokenBias._New2(2, 2))\n"
       "o:_Add_LogitBias(OpenAI.AITokenBias._New2(1, 1))\n"
       "o:_Remove_LogitBias(OpenAI.AITokenBias._New2(1, 1))\n"
       "if o:_Size_LogitBias() ~= 2 or o:_GetAt_LogitBias(0).TokenID ~= 2 or o:_GetAt_LogitBias(1).TokenID ~= 1 then\n"
       "  error('remove') end",
       ""},
      {"if empty:_Size_ResponseImages() ~= 0 or #empty.ResponseImages ~= 0 then error('images') end\n"
       "if result:_GetAt_Choices(1).Content ~= 'second' then error('lent') end",
       ""},
  };
  // The whole error text is compared, so a changed wording or count fails the row; the chunk is
  // printed to tell which. Options are chunk locals, but "result" and "empty" are shared: the row
  // that sets Ready leaves it at 1 for the rows after it, so a row needing a fresh value must come
  // earlier.
  for (const auto& c : cases) EXPECT_EQ(Try(c.code), c.error) << c.code;
  // The two request rows fail on their argument count and on nil options, and such a call must
  // raise its error before anything reaches the server.
  EXPECT_EQ(Recorded().size(), 0);
}

TEST_F(OpenAILua, BadIndexesAreLoggedAndGiveTheDefault) {
  // The capture has to exist before the chunks run. A bad index is no Lua error: Try gives an
  // empty string, the chunk gets a default choice whose Content is empty, and the fault shows in
  // the log alone.
  LogCapture log;
  EXPECT_EQ(Try("if result:_GetAt_Choices(5).Content ~= '' then error('default') end"), "");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid 'OpenAI::AIResultChoice' array index: 5, size: 2"))
      << testing::PrintToString(log.Messages());
  // The index is reported as an unsigned 32-bit number, so -1 appears as 2^32 - 1 = 4294967295.
  EXPECT_EQ(Try("result:_GetAt_Choices(-1)"), "");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid 'OpenAI::AIResultChoice' array index: 4294967295, size: 2"))
      << testing::PrintToString(log.Messages());
}

// The requests' trailing defaults as the server received them; a Lua true
// given as echo sends true.
TEST_F(OpenAILua, RequestsFillTheirDefaults) {
  // AIUser is set before the calls because the image request's body is expected to carry it. No
  // frame runs while the chunk does, so a result that is ready here would have been finished
  // without waiting for its reply.
  ASSERT_EQ(Try("OpenAI.AIUser = 'chat'\n"
                "local completion = OpenAI.RequestCompletions(4, OpenAI.AICompletionOptions._New(), {'a'})\n"
                "local echoed = OpenAI.RequestCompletions(4, OpenAI.AICompletionOptions._New(), {'a'}, 'end', true)\n"
                "local image = OpenAI.RequestImage(0, 1, 1, 'a cat')\n"
                "if completion.Ready ~= 0 then error('ready at once') end"),
            "");
  // Waits for the requests to arrive, not for their replies, and asserts because the lines below
  // index all three records.
  ASSERT_TRUE(Frames([&] { return Recorded().size() == 3; }));
  const TAV::Array<Root::Variant> recorded = Recorded();
  // A record keeps the request's path beside its parsed body under "json"; the index follows the
  // order of the calls above.
  const auto body = [&](int i) { return recorded[i].Get_SafeDictionary().Func_Get("json").Get_SafeDictionary(); };
  // A suffix that was not given is left out of the body altogether, not sent as an empty text.
  EXPECT_FALSE(body(0).Func_Exists("suffix"));
  // Searched as text because the type matters: reading the member as an integer would not tell
  // false from 0. The JSON writer puts a tab after the colon, which the pattern must include.
  EXPECT_EQ(Root::Text::Func_WriteJSONDictionary(body(0)).find("\"echo\":\tfalse") != std::string::npos, true);
  EXPECT_EQ(body(0).Func_Get("logprobs").Get_SafeInt(), 5);
  EXPECT_EQ(body(1).Func_Get("suffix").Get_String(), "end");
  EXPECT_NE(Root::Text::Func_WriteJSONDictionary(body(1)).find("\"echo\":\ttrue"), std::string::npos);
  const Root::MapStringVariant image = body(2);
  EXPECT_EQ(recorded[2].Get_SafeDictionary().Func_Get("path").Get_String(), "/v1/images/generations");
  // Size, n and response_format were not passed and come from the defaults; the call's 0, 1, 1
  // show up as dall-e-2, hd and natural.
  EXPECT_EQ(image.Func_Get("size").Get_String(), "256x256");
  EXPECT_EQ(image.Func_Get("n").Get_SafeInt(), 1);
  EXPECT_EQ(image.Func_Get("response_format").Get_String(), "b64_json");
  EXPECT_EQ(image.Func_Get("model").Get_String(), "dall-e-2");
  EXPECT_EQ(image.Func_Get("quality").Get_String(), "hd");
  EXPECT_EQ(image.Func_Get("style").Get_String(), "natural");
  EXPECT_EQ(image.Func_Get("user").Get_String(), "chat");
  EXPECT_EQ(image.Func_Get("prompt").Get_String(), "a cat");
}

}  // namespace
}  // namespace tavtest
