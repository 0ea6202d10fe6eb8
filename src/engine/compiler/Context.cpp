/*
 * Ties the contexts of one compilation to a single shared state and supplies the Lua spellings
 * used to build its text. A child copies its parent's settings when it is made but reaches the
 * counter and the failure flag through Top(), so the whole chain shares them. Parents must outlive
 * their children, which keep raw pointers to them.
 */
#include "engine/compiler/Context.h"

#include "base/Log.h"
#include "engine/lua/Engine.h"

namespace TAV {

TranscriptionContext::TranscriptionContext(TranscriptionContext* parent)
    : mLanguage(parent->mLanguage),
      mScriptContext(parent->mScriptContext),
      mReportErrors(parent->mReportErrors),
      mScripter(parent->mScripter),
      mParent(parent),
      mTop(&parent->Top()) {}

TranscriptionContext& TranscriptionContext::Top() { return mTop ? *mTop : *this; }

int TranscriptionContext::TakeNumber() { return ++Top().mCounter; }

void ReportTranscriptionError(TranscriptionContext& context, const String& message) {
  // The reporting settings come from the top context, while the quoted expression is the one that
  // failed.
  TranscriptionContext& top = context.Top();
  if (top.mReportErrors && !top.mCompileFailed) {
    Log(0, top.mReportAsError ? Level::Error : Level::Warning,
        "Transcription Error: " + message + "\n\nExpression: " + context.mExpression);
  }
  top.mCompileFailed = true;
}

String CallSeparator(const TranscriptionContext&) { return ":"; }

String MemberSeparator(const TranscriptionContext&) { return "."; }

String ScopeSeparator(const TranscriptionContext&) { return "."; }

String TranscribeLabel(const TranscriptionContext&, const String& name) { return "::" + name + "::\n"; }

String TranscribeGoto(const TranscriptionContext&, const String& name) { return "goto " + name + "\n"; }

String EscapeIdentifier(const TranscriptionContext& context, const String& name) {
  return context.mScripter ? context.mScripter->EscapeName(name) : name;
}

}  // namespace TAV
