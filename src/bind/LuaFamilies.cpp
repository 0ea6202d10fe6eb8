// The parts of the binding families that need the Root classes: the report
// of a native call without its object, and the callbacks that callback
// makers hand to scripts; and the reading of a described text default.
#include "bind/LuaFamilies.h"

#include "model/api/APINode.h"
#include "model/callback/Callback.h"
#include "model/stream/StreamMemory.h"

namespace TAV {

void LogMissingThis(const StrongPtr<Root::APINode>& type) {
  Log(0, Level::Error, "Unexpected null pointer of type: " + (type ? type->Func_GetURI() : String("void")));
}

namespace family {

std::string DefaultLiteralText(const std::string& text) {
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return text;
  static constexpr std::pair<char, char> kEscapes[] = {{'t', '\t'}, {'n', '\n'}, {'r', '\r'},  {'f', '\f'},
                                                       {'v', '\v'}, {'"', '"'},  {'\\', '\\'}, {'\'', '\''}};
  std::string value;
  for (size_t i = 1; i + 1 < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 2 < text.size()) {
      for (const auto& [letter, meaning] : kEscapes)
        if (text[i + 1] == letter) {
          c = meaning;
          ++i;
          break;
        }
    }
    value += c;
  }
  return value;
}

}  // namespace family

void LuaPushCallback(lua_State* state, const StrongPtr<Abstract>& self, CallbackParameterWriter write, void* context) {
  Root::StreamMemory parameters;
  write(parameters, context);
  StrongPtr<Root::APINode> method =
      gLuaCalledNode ? StaticCast<Root::APINode>(gLuaCalledNode->GetThisStrong()) : StrongPtr<Root::APINode>();
  auto* callback = new Root::Callback(method, parameters, self);
  LuaPushNewCPtr(state, callback, Root::Callback::sType.lock());
}

}  // namespace TAV
