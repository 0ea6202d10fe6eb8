/*
 * Carries one run of the generator from the command line to an exit code. ParseOptions and
 * ChoosePolicy settle what to generate and who answers; Run then builds the global TAV::gAPI from
 * the API folder, finds the plug-in and installs the host, through which the generator asks its
 * questions. Errors of the generation are read from the entries it adds to the shared Root::Log.
 * Since the registry, the host and the log are global, runs may follow one another but must not
 * overlap.
 */
#include "Tool.h"

#include <cstring>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "base/serial/SerialXML.h"
#include "engine/API.h"
#include "engine/Files.h"
#include "model/api/APINode.h"
#include "model/log/Log.h"
#include "model/project/Plugin.h"

namespace tavgen {

namespace {

using TAV::GeneratorAnswer;
using TAV::GeneratorQuestion;

// Looks only at entries added from `start` on: with a start of 3 and 5 entries, those at 3 and 4.
// Levels above Error count too.
bool ErrorsSince(int start) {
  for (int i = start; i < Root::Log::s_Entries.size(); ++i)
    if (Root::Log::s_Entries[i].Level >= static_cast<int>(TAV::Level::Error)) return true;
  return false;
}

// The reader may be used only after true; each failure has already been reported on standard
// error.
bool ReadXML(TAV::SerialXMLRead& reader, const String& path) {
  if (!TAV::FileExists(path) || TAV::IsDirectory(path)) {
    std::fprintf(stderr, "tavgen: missing %s\n", path.c_str());
    return false;
  }
  reader.Parse(TAV::ReadFile(path));
  if (reader.HasError()) {
    std::fprintf(stderr, "tavgen: %s: %s\n", path.c_str(), reader.GetError().c_str());
    return false;
  }
  return true;
}

// The registry as start-up builds it outside the Client launch mode: the
// listed plug-ins without a project, each one's description, the spawn pass.
bool LoadAPI(const String& folder) {
  TAV::Array<TAV::StrongPtr<Root::Plugin>> plugins;
  {
    TAV::SerialXMLRead reader;
    if (!ReadXML(reader, folder + "/plugins.xml")) return false;
    reader.SerializeChildren("Plugin", plugins, Root::Plugin::sType.lock(), &Root::Plugin::Func__New);
  }
  TAV::gAPI = new TAV::API();
  for (const TAV::StrongPtr<Root::Plugin>& plugin : plugins) {
    // Plug-ins that belong to a project are passed over, so no description file is expected for
    // them.
    if (!plugin || !plugin->m_ProjectName.empty()) continue;
    TAV::SerialXMLRead reader;
    // One unreadable description gives up the whole load. The registry is then partly filled, and
    // Run deletes it.
    if (!ReadXML(reader, folder + "/" + plugin->m_Name + ".xml")) return false;
    TAV::gAPI->AddDescription(&reader);
  }
  // Spawning waits until the last description is in, so it works on the complete tree.
  TAV::gAPI->Spawn(TAV::gAPI->GetRootNode());
  return true;
}

TAV::StrongPtr<Root::APINode> FindPlugin(const String& name) {
  // Only direct children of the root are searched, and a node of another type with the same name
  // does not match.
  for (const TAV::StrongPtr<Root::APINode>& node : TAV::gAPI->GetRootNode()->Get_Children())
    if (node && node->Is(Root::Enum_APINodeType::E_namespace) && node->m_Name == name) return node;
  return {};
}

// The first letter of an answer the developer typed, matched against the
// question's buttons; none for an empty or unknown reply.
bool MatchReply(const char* reply, const TAV::Array<GeneratorAnswer>& buttons, GeneratorAnswer& answer) {
  // Case is ignored, and of two buttons with the same first letter the earlier wins. The cast
  // keeps a negative char away from tolower, which is undefined for it. An empty line starts with
  // a newline and matches nothing.
  for (GeneratorAnswer button : buttons) {
    if (std::tolower(static_cast<unsigned char>(reply[0])) ==
        std::tolower(static_cast<unsigned char>(TAV::GeneratorAnswerName(button)[0]))) {
      answer = button;
      return true;
    }
  }
  return false;
}

// Both answers must fit the question's buttons: Abort for a file about to be modified, Cancel for
// the rest.
GeneratorAnswer Refusal(GeneratorQuestion question) {
  return question == GeneratorQuestion::ModifyingFile ? GeneratorAnswer::Abort : GeneratorAnswer::Cancel;
}

}  // namespace

bool ParseOptions(int argc, const char* const* argv, Options& options, String& error) {
  TAV::Array<String> positional;
  for (int i = 1; i < argc; ++i) {
    const String argument = argv[i];
    // An option that comes last without its value fails this test and falls through to the
    // "unknown or incomplete" error, so ++i cannot run past the arguments.
    const bool hasValue = i + 1 < argc;
    if (argument == "--include" && hasValue) {
      options.mIncludes.push_back(argv[++i]);
    } else if (argument == "--compare" && hasValue) {
      options.mCompareProgram = argv[++i];
    } else if (argument == "--answer" && hasValue) {
      const String policy = argv[++i];
      if (policy != "accept" && policy != "refuse") {
        error = "--answer takes accept or refuse, not " + policy;
        return false;
      }
      options.mPolicy = policy == "accept" ? AnswerPolicy::Accept : AnswerPolicy::Refuse;
      options.mPolicyGiven = true;
    } else if (argument.starts_with("--")) {
      error = "unknown or incomplete option " + argument;
      return false;
    } else {
      positional.push_back(argument);
    }
  }
  // Options may stand between the positional arguments: "api --include A B out" gives the three
  // positionals api, B and out, and one include.
  if (positional.size() != 3) {
    error = "expected <api folder> <plug-in> <output folder>";
    return false;
  }
  options.mApiFolder = positional[0];
  options.mPlugin = positional[1];
  options.mOutput = positional[2];
  return true;
}

AnswerPolicy ChoosePolicy(const Options& options, bool inputIsTerminal) {
  // mPolicy alone cannot tell a given "refuse" from its default, hence the separate flag.
  if (options.mPolicyGiven) return options.mPolicy;
  return inputIsTerminal ? AnswerPolicy::Terminal : AnswerPolicy::Refuse;
}

// The streams are borrowed and never closed here; a null input makes the Terminal policy refuse.
ToolHost::ToolHost(AnswerPolicy policy, String compareProgram, Launcher launcher, std::FILE* input, std::FILE* output)
    : mPolicy(policy),
      mCompareProgram(std::move(compareProgram)),
      mLauncher(std::move(launcher)),
      mInput(input),
      mOutput(output) {}

GeneratorAnswer ToolHost::Ask(GeneratorQuestion question, const String& text) {
  // The first button tells the kind of question: accepting answers OK where that comes first and
  // Ignore otherwise. The list must not be empty.
  const TAV::Array<GeneratorAnswer> buttons = TAV::GeneratorQuestionButtons(question);
  if (mPolicy == AnswerPolicy::Accept)
    return buttons[0] == GeneratorAnswer::OK ? GeneratorAnswer::OK : GeneratorAnswer::Ignore;
  if (mPolicy == AnswerPolicy::Refuse || !mInput) return Refusal(question);
  // An unknown reply repeats the question; only a match or the end of the input leaves the loop.
  for (;;) {
    String choices;
    for (GeneratorAnswer button : buttons)
      choices += String(choices.empty() ? "" : ", ") + TAV::GeneratorAnswerName(button);
    std::fprintf(mOutput, "[%s] %s\n(%s)? ", TAV::GeneratorQuestionTitle(question), text.c_str(), choices.c_str());
    // The prompt ends without a newline, so it is flushed before the read blocks.
    std::fflush(mOutput);
    char reply[256];
    // The end of the input refuses.
    if (!std::fgets(reply, sizeof reply, mInput)) return Refusal(question);
    GeneratorAnswer answer;
    if (MatchReply(reply, buttons, answer)) return answer;
  }
}

void ToolHost::StartComparison(const String& arguments) {
  // An empty launcher would throw when called. Whether the program started is not passed on.
  if (!mCompareProgram.empty() && mLauncher) mLauncher(mCompareProgram, arguments);
}

int Run(const Options& options, TAV::GeneratorHost& host) {
  // Taken before loading, so errors logged while the API is read also make the run fail.
  const int start = Root::Log::s_Entries.size();
  int result = 1;
  if (LoadAPI(options.mApiFolder)) {
    if (TAV::StrongPtr<Root::APINode> plugin = FindPlugin(options.mPlugin)) {
      TAV::GeneratorHost* previous = TAV::GetGeneratorHost();
      TAV::SetGeneratorHost(&host);
      TAV::gAPI->GenerateCode(plugin, options.mOutput, options.mIncludes);
      // The previous host is put back so that the global does not keep pointing at the caller's
      // host after the run.
      TAV::SetGeneratorHost(previous);
      result = ErrorsSince(start) ? 1 : 0;
    } else {
      std::fprintf(stderr, "tavgen: no plug-in %s in %s\n", options.mPlugin.c_str(), options.mApiFolder.c_str());
    }
  }
  // Reached on failure too; deleting a null registry does nothing. The plug-in's strong pointer
  // has ended with its if statement, before the registry goes.
  delete TAV::gAPI;
  TAV::gAPI = nullptr;
  return result;
}

}  // namespace tavgen
