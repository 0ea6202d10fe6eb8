/*
 * Expands the header's row lists into the enumerations' name tables and into the stored form and
 * member definitions of the structures and the result object, so both follow from one list. Beside
 * these stand two helpers: one turns an enumeration value into the text a request sends, the other
 * wraps in-memory data as an image.
 */
#include "plugins/openai/Types.h"

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "base/Strings.h"
#include "model/ArrayAccessors.h"
#include "model/resource/Resource.h"

namespace OpenAI {

TAV_ENUM_NAMES(AIModelChat, OPENAI_AI_MODEL_CHAT);
TAV_ENUM_NAMES(AIModelCompletions, OPENAI_AI_MODEL_COMPLETIONS);
TAV_ENUM_NAMES(AIModelEdits, OPENAI_AI_MODEL_EDITS);
TAV_ENUM_NAMES(AIModelImage, OPENAI_AI_MODEL_IMAGE);
TAV_ENUM_NAMES(AIModelImageQuality, OPENAI_AI_MODEL_IMAGE_QUALITY);
TAV_ENUM_NAMES(AIModelImageStyle, OPENAI_AI_MODEL_IMAGE_STYLE);

// The value is an index into the table, checked at both ends before use. Index 0 of the chat
// models, "gpt_3$5_turbo", becomes "gpt-3$5-turbo" and then "gpt-3.5-turbo".
String WireName(const TAV::StringArray& names, int32_t value) {
  if (value < 0 || value >= names.size()) return String();
  return TAV::ReplaceAll(TAV::ReplaceAll(names[value], "_", "-"), "$", ".");
}

// Fields are stored in row order, so moving a row in a list changes the stored form.
#define OPENAI_DEFINE_STRUCTURE(K, LIST) \
  TAV_DEFINE_SERIALIZE_FIELDS(K, LIST)   \
  TAV_DEFINE_MEMBERS(K, LIST)
OPENAI_DEFINE_STRUCTURE(AIBaseOptions, OPENAI_AI_BASE_OPTIONS_MEMBERS)
OPENAI_DEFINE_STRUCTURE(AITokenBias, OPENAI_AI_TOKEN_BIAS_MEMBERS)
OPENAI_DEFINE_STRUCTURE(AICompletionOptions, OPENAI_AI_COMPLETION_OPTIONS_MEMBERS)
OPENAI_DEFINE_STRUCTURE(AIChatMessage, OPENAI_AI_CHAT_MESSAGE_MEMBERS)
OPENAI_DEFINE_STRUCTURE(AIResultTokenProbability, OPENAI_AI_RESULT_TOKEN_PROBABILITY_MEMBERS)
OPENAI_DEFINE_STRUCTURE(AIResultChoiceLogProbability, OPENAI_AI_RESULT_CHOICE_LOG_PROBABILITY_MEMBERS)
OPENAI_DEFINE_STRUCTURE(AIResultChoice, OPENAI_AI_RESULT_CHOICE_MEMBERS)
#undef OPENAI_DEFINE_STRUCTURE

TAV_DEFINE_MEMBERS(AIResult, OPENAI_AI_RESULT_MEMBERS)
TAV_DEFINE_OBJECT_SERIALIZE(AIResult, OPENAI_AI_RESULT_MEMBERS)

TAV::StrongPtr<Root::Image> MakeInstantImage(const TAV::StringArray& datas, const TAV::StringArray& paths,
                                             const TAV::StringArray& contentTypes) {
  // The loop below indexes all three arrays by the data's index, so a shorter non-empty one would
  // be read past its end.
  TAV_ASSERT(datas.size() == contentTypes.size() || contentTypes.empty());
  TAV_ASSERT(datas.size() == paths.size() || paths.empty());
  TAV::StrongPtr<Root::RFMemoryFiles> format = Root::RFMemoryFiles::Func__New();
  for (int i = 0; i < datas.size(); ++i) {
    Root::ResourceMemoryFile file;
    file.m_Stream = Root::StreamMemory(datas[i]);
    if (!paths.empty()) file.m_Path = paths[i];
    if (!contentTypes.empty()) file.m_ContentType = contentTypes[i];
    format->m_Files.push_back(file);
  }
  TAV::StrongPtr<Root::Image> image = Root::Image::Func__New();
  // Paths "a/b.png" and "c.png" give "_InstantRes_a__b.png___c.png"; without paths the name is the
  // bare prefix, so such images share it.
  image->m_Name = "_InstantRes_" + TAV::ReplaceAll(TAV::Join(paths, "___"), "/", "__");
  image->Func__Add_Formats(TAV::StaticCast<Root::ResourceFormat>(format));
  return image;
}

}  // namespace OpenAI
