#include "engine/compiler/Transcribe.h"

#include "plugins/root/script/Script.h"

namespace TAV {

String TranscribeScript(ScriptContext* context, StrongPtr<Root::Script> script, int language, bool keepOnError) {
  if (script && static_cast<int>(script->m_Language) == language) return script->m_Code;
  return String();
}

String TranscribeExpression(TranscriptionContext& context, const String& text, bool condition) { return String(); }

}  // namespace TAV
