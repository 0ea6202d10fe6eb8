/*
 * Walks a node's children depth-first and splits a structure member's text again for its own
 * members, so the stream receives only leaf texts, with no count or mark between levels.
 */
#include "plugins/root/stream/MemberTexts.h"

#include "model/api/APINode.h"
#include "model/stream/Stream.h"
#include "model/text/Text.h"

namespace TAV {

namespace {

// Defaults can name a structure within itself; nesting stops here.
constexpr int kMaxMemberDepth = 32;

void WriteTexts(Root::Stream& stream, const StringArray& texts, const StrongPtr<Root::APINode>& node, int depth) {
  if (!node || depth > kMaxMemberDepth) return;
  int index = 0;
  for (const StrongPtr<Root::APINode>& child : node->m_Children) {
    if (!child || !(child->Is(Root::Enum_APINodeType::E_arg) || child->Get_IsDataMember())) continue;
    // Skipped children use up no text, and surplus texts are ignored. With "1" alone for two
    // members, the second takes its default.
    const String& text = index < texts.size() ? texts[index] : child->m_Default;
    ++index;
    StrongPtr<Root::APINode> type = child->Get_Type().lock();
    if (type && type->Get_IsStructure()) {
      // A text "{3, 4}" becomes "3" and "4" for the inner members.
      WriteTexts(stream, SplitMemberTexts(text), type, depth + 1);
    } else {
      stream.Func_WriteString(text);
    }
  }
}

}  // namespace

StringArray SplitMemberTexts(const String& text) {
  String list = Root::Text::Func_CutPortionSides(text, "{", "}");
  // With no pieces, each member falls back to its default.
  return list.empty() ? StringArray() : Root::Text::ExpressionSplit(list);
}

void WriteMemberTexts(Root::Stream& stream, const StringArray& texts, const StrongPtr<Root::APINode>& node) {
  WriteTexts(stream, texts, node, 0);
}

}  // namespace TAV
