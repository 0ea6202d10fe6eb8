// The OpenAI plug-in's types over the runtime's descriptions: defaults, wire
// names, array members, equality, stored forms, the reply helpers, the
// instant image, and the registration of its classes and 195 nodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OpenAIHost.h"
#include "base/Log.h"
#include "base/serial/SerialXML.h"
#include "bind/StreamArguments.h"
#include "kit/ArityCheck.h"
#include "kit/DescribedAPI.h"
#include "kit/LogCapture.h"
#include "kit/StoredCopy.h"
#include "model/api/APINode.h"
#include "model/resource/Resource.h"
#include "model/stream/StreamMemory.h"
#include "model/text/Text.h"

namespace tavtest {
namespace {

using namespace OpenAI;
using TAV::StrongPtr;

using OpenAITypes = OpenAIPlugin;

TEST_F(OpenAITypes, DefaultsAndWireNames) {
  const AICompletionOptions options;
  EXPECT_EQ(options.m_MaxTokens, 16);
  EXPECT_EQ(options.m_Base.m_Number, 1);
  EXPECT_EQ(options.m_Base.m_Temperature, 1.0f);
  EXPECT_EQ(options.m_Base.m_TopProbability, 1.0f);
  EXPECT_EQ(options.m_BestOf, 0);
  EXPECT_TRUE(options.m_Stop.empty());
  EXPECT_TRUE(options.m_LogitBias.empty());
  // The wire name is looked up by the enumerator's number. Chat models run from 0 to 3, so 4 and
  // -1 test both sides of the range: they must give an empty text instead of reading outside the
  // names.
  const struct {
    String wire;
    String expected;
  } cases[] = {
      {WireName(Enum_AIModelChat(0)), "gpt-3.5-turbo"},
      {WireName(Enum_AIModelChat(3)), "gpt-4-32k"},
      {WireName(Enum_AIModelChat(4)), ""},
      {WireName(Enum_AIModelChat(-1)), ""},
      {WireName(Enum_AIModelCompletions(4)), "text-davinci-003"},
      {WireName(Enum_AIModelImage::E_dall_e_3), "dall-e-3"},
      {WireName(Enum_AIModelImageQuality::E_hd), "hd"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.wire, c.expected);
  // Callers poll m_Ready to learn that a reply has come, so a new result has to start out not
  // ready and without an error.
  const StrongPtr<AIResult> result = AIResult::Func__New();
  EXPECT_FALSE(result->m_Ready);
  EXPECT_EQ(result->m_Error, "");
  EXPECT_TRUE(result->m_Choices.empty());
  EXPECT_TRUE(result->m_ResponseImages.empty());
}

TEST_F(OpenAITypes, ArrayMembersAndEquality) {
  AICompletionOptions options;
  options.m_Stop = {"a", "x", "x"};
  // One call removes one element, the first that is equal: of the two "x" one stays.
  options.Func__Remove_Stop("x");
  EXPECT_EQ(options.m_Stop, (TAV::StringArray{"a", "x"}));
  options.m_Stop = {"a"};
  // The reference comes first and the new value second. "y" is not in the list, so "b" is not
  // inserted, not even at the end.
  options.Func__Insert_Stop("y", "b");
  EXPECT_EQ(options.m_Stop, (TAV::StringArray{"a"}));

  AIResultChoice a;
  AIResultChoiceLogProbability entry;
  entry.m_TopProbabilities.push_back(AIResultTokenProbability());
  a.m_LogProbabilities.push_back(entry);
  // The copy must be deep: b gets its own nested arrays, so the change two levels down leaves a as
  // it was, and equality has to descend just as far to notice it.
  AIResultChoice b = a;
  EXPECT_TRUE(a == b);
  b.m_LogProbabilities[0].m_TopProbabilities[0].m_Probability = 0.5f;
  EXPECT_FALSE(a == b);
}

// A result with every member set, written as XML and as binary and read back.
TEST_F(OpenAITypes, StoredFormsRoundTrip) {
  // The members set below get values other than their defaults, so one that is lost on the way
  // makes the comparison fail. The fractions, -0.5 and -0.25, are exact in binary, which keeps
  // rounding in the XML text out of the result.
  const StrongPtr<AIResult> result = AIResult::Func__New();
  AIResultChoice choice;
  choice.m_Role = "assistant";
  choice.m_Content = "hi";
  choice.m_Index = 2;
  AIResultChoiceLogProbability entry;
  entry.m_Token = "hi";
  entry.m_Probability = -0.5f;
  entry.m_TextOffset = 3;
  AIResultTokenProbability top;
  top.m_Token = "hi";
  top.m_Probability = -0.25f;
  entry.m_TopProbabilities.push_back(top);
  choice.m_LogProbabilities.push_back(entry);
  choice.m_FinishReason = "stop";
  result->m_Choices.push_back(choice);
  result->m_PromptTokens = 1;
  result->m_CompletionTokens = 2;
  result->m_TotalTokens = 3;
  result->m_Error = "e";
  result->m_Ready = true;
  const String text = Root::Text::Func_WriteXMLObject(result, true);
  // The cast gives null for an object of another class, so the assertion guards the dereference
  // that follows and prints the XML.
  const StrongPtr<AIResult> fromXML =
      TAV::DynamicCast<AIResult>(Root::Text::Func_ReadXMLObject(text, AIResult::sType.lock(), true));
  ASSERT_TRUE(fromXML) << text;
  EXPECT_TRUE(*fromXML == *result) << text;

  // Made from the original, not from the XML copy, so a fault in one form cannot hide or cause one
  // in the other.
  const StrongPtr<AIResult> fromBinary = TAV::DynamicCast<AIResult>(BinaryRoundTrip(result));
  ASSERT_TRUE(fromBinary);
  EXPECT_TRUE(*fromBinary == *result);

  // The options as a structure of their class node, nested base and arrays.
  AICompletionOptions options;
  options.m_Base.m_Number = 3;
  options.m_Stop = {"a", "b"};
  options.m_LogitBias.push_back(AITokenBias(50256, -100));
  TAV::SerialXMLWrite xml;
  // The structure is passed by bare address, so the class node is all that tells the serializer
  // its layout. Node and type must match, and the reader below is given the same member name.
  xml.SerializeStructMember("Options", &options, AICompletionOptions::sType.lock());
  const String optionsText = xml.GetText();
  // Starts with the defaults, a Number of 1 and empty arrays, so equality with 3, two stops and
  // one bias shows that they were read.
  AICompletionOptions back;
  TAV::SerialXMLRead xmlReader;
  xmlReader.Parse(optionsText);
  xmlReader.SerializeStructMember("Options", &back, AICompletionOptions::sType.lock());
  EXPECT_TRUE(back == options) << optionsText;
}

TEST_F(OpenAITypes, ElementOrDefaultGivesOneFallback) {
  const TAV::Array<Root::Variant> values = {Root::Variant(7)};
  EXPECT_EQ(ElementOrDefault(values, 0, Root::Variant()).Get_SafeInt(), 7);
  // The fallback is made at the process's first bad index (a reply read
  // earlier may have made it), then kept whatever default comes later.
  const Root::Variant& first = ElementOrDefault(values, -1, Root::Variant(5));
  // A copy of the value, needed because first and second are the same object: comparing those two
  // would hold even if the second call had overwritten it.
  const Root::Variant kept = first;
  // Index 1 is one past the end of the single element. Its default of 9 must be ignored, since the
  // call above has made the fallback by now at the latest.
  const Root::Variant& second = ElementOrDefault(values, 1, Root::Variant(9));
  EXPECT_EQ(&first, &second);
  EXPECT_TRUE(second == kept);
  EXPECT_NE(second.Get_SafeInt(), 9);
  TAV::StringArray parts = {"a", "", "b", ""};
  // Removes every match, the last element included, and keeps the order of the rest.
  EraseIf<String>(parts, [](const String& part) { return part.empty(); });
  EXPECT_EQ(parts, (TAV::StringArray{"a", "b"}));
}

TEST_F(OpenAITypes, InstantImagesAreNamedAfterTheirPaths) {
  // The arguments are the data, the paths and the content types. With no paths the name is the
  // bare prefix.
  const StrongPtr<Root::Image> image = MakeInstantImage({"bytes"}, {}, {"image/png"});
  EXPECT_EQ(image->m_Name, "_InstantRes_");
  const StrongPtr<Root::ResourceFormat> format = image->Func_FindFormat(Root::RFMemoryFiles::sType.lock());
  ASSERT_TRUE(format);
  // The static cast is sound because the format was looked up by this very class. The reference
  // points into the format, which the local pointer above keeps alive.
  const auto& files = static_cast<Root::RFMemoryFiles&>(*format).m_Files;
  ASSERT_EQ(files.size(), 1);
  EXPECT_EQ(files[0].m_Stream.Get_Data(), "bytes");
  EXPECT_EQ(files[0].m_ContentType, "image/png");
  // A slash turns into two underscores and paths are joined by three: "a/b.png" and "c.png" give
  // "a__b.png", "___" and "c.png" after the prefix.
  EXPECT_EQ(MakeInstantImage({"1", "2"}, {"a/b.png", "c.png"}, {})->m_Name, "_InstantRes_a__b.png___c.png");
}

TEST_F(OpenAITypes, MismatchedSizesAreAFailedAssertion) {
  // Two data entries against one content type; leaving the types empty is allowed, as the test
  // before does with its two paths. The expected text is a regular expression, hence the escaped
  // brackets and bars. The call runs in a child process, so the abort does not end the test run.
  EXPECT_DEATH(MakeInstantImage({"1", "2"}, {}, {"image/png"}),
               "Failed assertion: datas.size\\(\\) == contentTypes.size\\(\\) \\|\\| contentTypes.empty\\(\\)");
}

// A stream that runs short is reported by the reader; the fields it could
// not read keep their defaults.
TEST_F(OpenAITypes, AShortStreamIsReportedAndLeavesDefaults) {
  LogCapture log;
  // The length is given explicitly. A single byte cannot fill even one four-byte float, so both
  // floats checked below must go unread.
  Root::StreamMemory stream(String("\x01", 1));
  // The read still returns a structure when the stream is short; the log is where the failure
  // shows.
  const AIBaseOptions options = TAV::StreamRead<AIBaseOptions>(stream);
  EXPECT_TRUE(log.Contains("Stream buffer read overrun"));
  EXPECT_EQ(options.m_Temperature, 1.0f);
  EXPECT_EQ(options.m_TopProbability, 1.0f);
}

// Registration on the real description: the classes in order, 195 rows of
// which 57 are held and flagged, the entry points by row kind, and every
// entry agreeing with its node.
TEST_F(OpenAITypes, RegistrationBindsTheDescription) {
  const TAV::RegistrationTable* table = OpenAI::Registrar().CurrentTable();
  ASSERT_TRUE(table);
  EXPECT_EQ(table->Rows().size(), 195u);
  EXPECT_EQ(table->Held().size(), 57u);
  // The handle is checked before it is dereferenced for its flag, so a row that was never bound
  // stops the test with its name.
  for (const TAV::HeldRow& held : table->Held()) {
    ASSERT_TRUE(*held.handle) << held.name;
    EXPECT_TRUE((*held.handle)->Has(Root::Enum_APINodeGeneratedFlags::E_registered)) << held.name;
  }
  // Filled by the call below, which also returns its findings as texts; comparing them with an
  // empty list prints them on failure. The count has to equal the number of held rows.
  size_t flagged = 0;
  EXPECT_EQ(RegisteredFlagProblems(*table, {"OpenAI.AIResult._Get_Choices", "OpenAI.AIResult._Branch_Ready"}, flagged),
            std::vector<std::string>());
  EXPECT_EQ(flagged, 57u);
  // A name that is not in the description gives null, which the check for the absent _Get_Ready
  // relies on.
  const auto node = [&](const char* name) { return mAPI->Find(name); };
  ASSERT_TRUE(node("OpenAI.AIResult._New"));
  // Which entry points a node gets depends on its kind: a constructor has a caller and a function,
  // an accessor or a request just the function, and a member a function and a setter.
  EXPECT_TRUE(node("OpenAI.AIResult._New")->m_ScripterCaller);
  EXPECT_TRUE(node("OpenAI.AIResult._New")->m_ScripterFunction);
  EXPECT_FALSE(node("OpenAI.AIResult._Get_Choices")->m_ScripterCaller);
  EXPECT_TRUE(node("OpenAI.AIResult._Get_Choices")->m_ScripterFunction);
  EXPECT_FALSE(node("OpenAI.AIResult._Get_Choices")->m_ScripterSetter);
  EXPECT_TRUE(node("OpenAI.AIResult.Choices")->m_ScripterFunction);
  EXPECT_TRUE(node("OpenAI.AIResult.Choices")->m_ScripterSetter);
  EXPECT_FALSE(node("OpenAI.RequestImage")->m_ScripterCaller);
  EXPECT_TRUE(node("OpenAI.RequestImage")->m_ScripterFunction);
  // An enumeration is registered as a type but has nothing to call, so all three entry points stay
  // empty.
  const StrongPtr<Root::APINode> model = node("OpenAI.AIModelChat");
  EXPECT_TRUE(model->Has(Root::Enum_APINodeGeneratedFlags::E_registered));
  EXPECT_FALSE(model->m_ScripterCaller || model->m_ScripterFunction || model->m_ScripterSetter);
  // A Bool member is offered as a branch node in place of the getter node that Choices has.
  EXPECT_FALSE(node("OpenAI.AIResult._Get_Ready"));
  EXPECT_TRUE(node("OpenAI.AIResult._Branch_Ready"));
  const std::span<const TAV::BindingEntry> entries = OpenAI::Registrar().Entries();
  EXPECT_EQ(ArityProblems(entries), std::vector<std::string>());
  EXPECT_EQ(GeneratedNodeProblems(table->Rows(), entries), std::vector<std::string>());
}

// The construction form's native invoker reads the structures, the texts and
// the biases from the argument record as the kit's readers write them.
TEST_F(OpenAITypes, TheOptionsFormReadsItsArgumentRecord) {
  // The record carries no names, so the writes must follow the form's parameter order: base, token
  // limit, stops, the two penalties, best-of, biases.
  Root::StreamMemory arguments;
  AIBaseOptions base(3, 0.5f, 0.25f);
  TAV::StreamArgumentWriteStructure(arguments, &base, &TAV::TypeSerialize<AIBaseOptions>);
  TAV::StreamArgumentWrite(arguments, 40);
  TAV::StreamArgumentWrite(arguments, TAV::StringArray{"a", "b"});
  TAV::StreamArgumentWrite(arguments, 0.5f);
  TAV::StreamArgumentWrite(arguments, 1.5f);
  // The first 2 is the best-of value and the second is the number of biases that follow.
  // Structures are written one by one after their count, while the string array above goes in with
  // a single call.
  TAV::StreamArgumentWrite(arguments, 2);
  TAV::StreamArgumentWrite(arguments, 2);
  for (AITokenBias bias : {AITokenBias(50256, -100), AITokenBias(7, 1)})
    TAV::StreamArgumentWriteStructure(arguments, &bias, &TAV::TypeSerialize<AITokenBias>);
  // Writing leaves the position at the end, so without this the invoker would find nothing to
  // read.
  arguments.Set_Seek(0);
  const StrongPtr<Root::APINode> form = mAPI->Find("OpenAI.AICompletionOptions._New2");
  ASSERT_TRUE(form && form->m_ScripterCaller);
  // A construction form works on no existing object, hence the null. The variant stays a named
  // local because options is a bare pointer to what it holds.
  Root::Variant made = form->m_ScripterCaller(arguments, nullptr);
  auto* options = static_cast<AICompletionOptions*>(made.Get_VoidPointer());
  ASSERT_TRUE(options);
  EXPECT_TRUE(options->m_Base == base);
  EXPECT_EQ(options->m_MaxTokens, 40);
  EXPECT_EQ(options->m_Stop, (TAV::StringArray{"a", "b"}));
  EXPECT_EQ(options->m_FrequencyPenalty, 1.5f);
  EXPECT_EQ(options->m_BestOf, 2);
  // Asserted, not just expected, because the next lines index both elements.
  ASSERT_EQ(options->m_LogitBias.size(), 2);
  EXPECT_TRUE(options->m_LogitBias[0] == AITokenBias(50256, -100));
  EXPECT_TRUE(options->m_LogitBias[1] == AITokenBias(7, 1));
}

// A missing class node is reported and the other classes still register.
TEST_F(OpenAITypes, AMissingClassNodeIsReportedAndTheOthersRegister) {
  StrongPtr<Root::APINode> message = mAPI->Find("OpenAI.AIChatMessage");
  ASSERT_TRUE(message);
  // Start-up has already registered the classes, so the node is taken out of the tree and the two
  // type handles are cleared by hand; otherwise their old values would pass for the work of the
  // second Preregister.
  message->m_Parent.lock()->Func__Remove_Children(message);
  message.reset();
  AIChatMessage::sType.reset();
  AIResult::sType.reset();
  {
    // Captures the second Preregister alone. The list must hold exactly one message: one missing
    // node may not cause further reports for the classes that are present.
    LogCapture log;
    OpenAI::Preregister();
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Could not register type."});
    EXPECT_TRUE(log.Has(TAV::Level::Error, "Could not register type."));
  }
  // The handle of the missing class stays empty, while AIResult, cleared in the same way, is bound
  // to its node again.
  EXPECT_TRUE(AIChatMessage::sType.expired());
  EXPECT_EQ(AIResult::sType.lock(), mAPI->Find("OpenAI.AIResult"));
  EXPECT_EQ(AIResultChoice::sType.lock(), mAPI->Find("OpenAI.AIResultChoice"));
  EXPECT_EQ(AIBaseOptions::sType.lock(), mAPI->Find("OpenAI.AIBaseOptions"));
}

// A description that lacks a node the plug-in binds stops start-up at the
// checked dereference.
TEST_F(OpenAITypes, ADescriptionLackingANodeStopsRegistration) {
  // The statement runs in a child process, so the damaged description never reaches the other
  // tests. The order inside matters: the node is removed from a freshly built description, the
  // caches are cleared so that no lookup can still find it, and then both registration steps run
  // as at start-up.
  EXPECT_DEATH(
      {
        BuildDescribedAPI();
        const StrongPtr<Root::APINode> request = TAV::gAPI->Find("OpenAI.RequestImage");
        request->m_Parent.lock()->Func__Remove_Children(request);
        TAV::gAPI->ClearCaches();
        OpenAI::Preregister();
        OpenAI::Register();
      },
      "Unexpected null pointer of type: Root.APINode");
}

}  // namespace
}  // namespace tavtest
