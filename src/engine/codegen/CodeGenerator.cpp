// The code generator's walk over a plug-in's nodes, the names and folders of
// its files, the archive of files a run no longer makes, the writing of
// files with the developer's consent, and the VOODOO merge.
#include "engine/codegen/CodeGenerator.h"

#include <algorithm>
#include <cstdio>

#include "base/Log.h"
#include "base/Strings.h"
#include "engine/API.h"
#include "engine/codegen/CodeGenWalk.h"
#include "engine/Files.h"
#include "engine/WallClock.h"
#include "model/api/APINode.h"
#include "model/text/Text.h"

namespace TAV {

namespace {

using namespace codegen;

// Not owned: nothing here deletes it, so the host must stay alive until another one, or null, is
// set.
GeneratorHost* gHost = nullptr;

// Without a host each question is answered with a refusal, so an unattended run replaces a
// differing file only if gGeneratorAcceptAll is set, and creates no new files except those ending
// in ".h.gen".
GeneratorAnswer Ask(GeneratorQuestion question, const String& text) {
  if (gHost) return gHost->Ask(question, text);
  return question == GeneratorQuestion::ModifyingFile ? GeneratorAnswer::Abort : GeneratorAnswer::Cancel;
}

// One argument of the launcher's argument text, quoted so that it splits
// back to exactly itself: a double quote inside is escaped with a backslash,
// the launcher's one escape. A backslash is taken literally except before a
// double quote, so backslashes that end the path go after the closing quote,
// where no quote follows them.
String QuoteArgument(const String& argument) {
  // Stops after the last character that is not a backslash. An argument made only of backslashes
  // becomes an empty pair of quotes followed by them.
  size_t end = argument.size();
  while (end > 0 && argument[end - 1] == '\\') --end;
  String quoted = "\"";
  for (size_t i = 0; i < end; ++i) quoted += argument[i] == '"' ? String("\\\"") : String(1, argument[i]);
  return quoted + "\"" + argument.substr(end);
}

bool EndsWith(const String& text, const String& end) {
  // The size test must come first, since the unsigned subtraction would wrap for a text shorter
  // than the ending.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Reads a file as text, a CR before an LF dropped. False when it cannot be
// read (a folder in its place included).
bool ReadText(const String& path, String& text) {
  if (IsDirectory(path)) return false;
  // Binary mode keeps the C library from translating line ends, so the loop below sees the same
  // bytes on every platform.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  String data;
  char buffer[65536];
  size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) data.append(buffer, count);
  // The error state has to be read before the file is closed; it tells a failed read from the end
  // of the file. On failure the caller's text is left untouched.
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return false;
  text.clear();
  text.reserve(data.size());
  // A CR with no LF after it is kept: CR LF becomes LF, while a CR at the very end stays.
  for (size_t i = 0; i < data.size(); ++i)
    if (!(data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n')) text += data[i];
  return true;
}

bool WriteText(const String& path, const String& text) {
  // Opening with "wb" empties a file that already exists, and the folder must be there already.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  bool flushed = std::fflush(file) == 0;
  // The close comes first in the condition so that the file is closed even after a short write.
  // Its result counts too, because buffered data can still fail at that point.
  return std::fclose(file) == 0 && written && flushed;
}

// Node names become file and folder names: only identifiers may, besides the
// nameless constructors and the destructor, which have fixed file names.
bool NameIsUsedInPaths(const APINode& node) {
  switch (node.m_NodeType) {
    case Kind::E_namespace:
    case Kind::E_class:
    case Kind::E_property:
    case Kind::E_enum:
    case Kind::E_flags:
      return true;
    case Kind::E_function:
      // An empty name and "~" would fail the identifier test, so they are exempt here and get
      // their names from FileBaseName.
      return !node.m_Name.empty() && node.m_Name != "~";
    default:
      return false;
  }
}

// Step S: names found in the folder that the run did not make are renamed to
// the generated spelling when only their case differs, else archived.
// False when the developer cancelled.
bool HandleStaleFiles(const NodeWork& work, StringArray existing, StringArray generated) {
  if (existing.size() == generated.size()) return true;
  const GeneratorState& state = work.state;
  std::sort(existing.begin(), existing.end());
  // Sorting must be done before the lower-case list is built: entry i of one belongs to entry i of
  // the other, and the rename below relies on that index.
  std::sort(generated.begin(), generated.end());
  StringArray lower;
  for (const String& name : generated) lower.push_back(ToLower(name));
  for (const String& name : existing) {
    if (std::find(generated.begin(), generated.end(), name) != generated.end()) continue;
    auto same = std::find(lower.begin(), lower.end(), ToLower(name));
    if (same != lower.end()) {
      // For example "door.h.gen" is moved to "Door.h.gen" when the run made the latter.
      MovePath(work.ownFolder + "/" + name, work.ownFolder + "/" + generated[static_cast<int>(same - lower.begin())]);
      continue;
    }
    // Generated files and their ".gen.new" proposals are archived without a question; other
    // entries, folders and hand-written files among them, need an OK. A refusal stops the loop,
    // and entries already archived stay there.
    if (!EndsWith(name, ".gen") && !EndsWith(name, ".gen.new")) {
      String text = "Removing generated file: " + work.ownRelative + "/" + name;
      Log(0, Level::Info, text);
      if (Ask(GeneratorQuestion::RemovingFile, text) != GeneratorAnswer::OK) return false;
    }
    // The timestamp is shared by the whole run, so everything removed in one run lands under one
    // folder with its relative path kept.
    String archive = state.mBasePath + "/../../../Archives/API/" + state.mTimestamp + "/" + work.ownRelative;
    CreateFolders(archive);
    MovePath(work.ownFolder + "/" + name, archive + "/" + name);
  }
  return true;
}

StringArray EntryNames(const String& folder) {
  StringArray names;
  if (!IsDirectory(folder)) return names;
  // Takes the part after the last slash. A path without one is kept whole, because npos plus one
  // wraps to zero.
  for (const String& path : ListDirectory(folder, true, true, false)) names.push_back(path.substr(path.rfind('/') + 1));
  return names;
}

// Step 10: the base name of the node's files.
String FileBaseName(const NodeWork& work) {
  const APINode& node = *work.node;
  const String& name = node.m_Name;
  switch (node.m_NodeType) {
    case Kind::E_namespace:
    case Kind::E_class:
      return work.fileName;
    case Kind::E_property:
      return "Property_" + name;
    case Kind::E_enum:
    case Kind::E_flags:
      return "Enum_" + name;
    case Kind::E_function:
      break;
    default:
      return work.fileName;
  }
  if (name.empty()) {
    if (node.Get_Children().size() == 0) return "Constructor";
    // Counts the functions of any name that come before this one under the parent. With Run first,
    // a constructor with arguments after it is "Constructor_1", so adding or moving functions
    // ahead of it changes its file name.
    int before = 0;
    if (work.parent)
      for (const NodePtr& sibling : work.parent->Get_Children()) {
        if (sibling.Ptr() == &node) break;
        if (sibling && sibling->Is(Kind::E_function)) ++before;
      }
    return "Constructor_" + std::to_string(before);
  }
  if (name == "~") return "Destructor";
  static const std::pair<const char*, const char*> kSpecial[] = {
      {"_Copy", "CopyConstructor"}, {"_Move", "MoveConstructor"}, {"_Equal", "Equality"}};
  // These names get the special file only with the signature IsSpecialMember asks for; otherwise
  // they fall through to the "Method_" form.
  for (const auto& [special, base] : kSpecial)
    if (IsSpecialMember(work.node, special)) return base;
  return "Method_" + name;
}

// Step P: what the plug-in header begins with.
String PluginPrelude(const NodeWork& work) {
  const String& p = work.plugin;
  String text = "#include \"Base/Serial.h\"\n#include \"Base/Abstract.h\"\n#include \"Engine/ScriptContext.h\"\n";
  // Every plug-in but Root itself includes Root's serial header.
  if (p != "Root") text += "#include \"Engine/SerialRoot.h\"\n";
  text += "#include \"API/" + p + "/" + p + "_Include.h\"\n";
  for (const String& other : work.state.mIncludePlugins) text += "#include \"API/" + other + "/" + other + ".h.gen\"\n";
  text += "using namespace TAV;\n";
  // The forward declarations come from the whole tree, passed up level by level, and stand after
  // the includes, ahead of the declarations that the caller appends.
  if (!work.texts.mForwards.empty()) text += "namespace " + p + " {\n" + work.texts.mForwards + "}\n";
  return text;
}

// The line must bring its own line end, or "#endif" would land on the same line.
String Framed(const String& line, bool serverGuard) {
  return serverGuard ? "#ifdef TAV_SERVER\n" + line + "#endif\n" : line;
}

// Step F: the node's files and what its parent learns of them.
void WriteNodeFiles(NodeWork& work, const String& headerText, String header, const String& base) {
  GeneratorState& state = work.state;
  GeneratorSections& texts = work.texts;
  const APINode& node = *work.node;
  const String& p = work.plugin;
  String& source = texts.mSource;
  // A node with nothing to say makes no files and adds no include line to its parent.
  if (header.empty() && source.empty() && texts.mSourceIncludes.empty() && texts.mGlobals.empty() &&
      texts.mCallers.empty())
    return;
  const bool member = node.Is(Kind::E_function) || node.Is(Kind::E_property);
  // A function or property that is neither scripted nor user-flagged has a file for the developer
  // to edit: it goes without ".gen", gets no standard includes, and is merged instead of replaced.
  const bool generated = !member || node.Has(Generated::E_scripted | Generated::E_user);
  const String suffix = generated ? ".gen" : "";
  if (generated && !source.empty()) {
    source = "#include \"Base/PCH.h\"\n#include \"API/" + p + "/" + p + "_Header.h\"\n#include \"API/" + p + "/" + p +
             ".h.gen\"\n#include \"Engine/Engine.h\"\n#include \"Base/Scripting.h\"\nusing namespace " + p + ";\n" +
             source;
  }
  const String includePath = "API/" + p + "/" + state.mRelativeFolder + "/" + base;
  String globals = texts.mGlobals;
  if (!source.empty() || !texts.mSourceIncludes.empty()) {
    // The top node's own source moves to the front of its globals file, and its source file starts
    // by including that one, ahead of the children's sources.
    if (work.node == state.mTopNode && !header.empty()) {
      globals = source + globals;
      source = "#include \"" + base + ".globals.cpp.gen\"\n";
    }
    source += texts.mSourceIncludes;
    String line = Framed("#include \"" + includePath + ".cpp" + suffix + "\"\n", work.serverGuard);
    // Nodes other than classes directly inside a namespace are included from the globals, which
    // GenerateNode hands up to the top node; the rest are included by the source of the parent.
    bool global = work.parent && work.parent->Is(Kind::E_namespace) && !node.Is(Kind::E_class);
    (global ? state.mGlobals : state.mSourceIncludes) += line;
  }
  // Depends on the bare declarations and not on the assembled header, so the parent includes the
  // header only when the node declared something.
  if (!headerText.empty()) {
    state.mDeclarations += "#include \"" + includePath + ".h" + suffix + "\"\n";
    header = "#pragma once\n" + header;
  }
  CreateFolders(state.mFolder);
  if (!header.empty()) {
    // The name is listed before the write and whatever the developer answers, so a refused file
    // still counts as made and is not archived as stale.
    state.mFiles.push_back(base + ".h" + suffix);
    API::WriteGeneratedFile(state.mFolder + "/" + base + ".h" + suffix, header, false);
  }
  if (!source.empty()) {
    // The debug header stays outside the guard; the rest of the Editor node's source compiles only
    // with TAV_EDITOR.
    if (node.m_Name == "Editor") source = "#include \"Engine/Debug.h\"\n#ifdef TAV_EDITOR\n" + source + "#endif\n";
    state.mFiles.push_back(base + ".cpp" + suffix);
    // Merging is asked for only when there is no ".gen" suffix, which protects the developer's own
    // lines.
    API::WriteGeneratedFile(state.mFolder + "/" + base + ".cpp" + suffix, source, suffix.empty());
  }
  if (!globals.empty()) {
    state.mFiles.push_back(base + ".globals.cpp" + suffix);
    API::WriteGeneratedFile(state.mFolder + "/" + base + ".globals.cpp" + suffix, globals, false);
  }
}

}  // namespace

// Set when a modification is answered with Ignore and not reset by GenerateCode, so it carries
// over into later runs. It covers modified files only; creating and removing still ask.
bool gGeneratorAcceptAll = false;

void SetGeneratorHost(GeneratorHost* host) { gHost = host; }
GeneratorHost* GetGeneratorHost() { return gHost; }

const char* GeneratorQuestionTitle(GeneratorQuestion question) {
  switch (question) {
    case GeneratorQuestion::RemovingFile:
      return "Removing File";
    case GeneratorQuestion::CreatingFile:
      return "Creating File";
    case GeneratorQuestion::ModifyingFile:
      return "Modifying File";
  }
  return "";
}

Array<GeneratorAnswer> GeneratorQuestionButtons(GeneratorQuestion question) {
  // For a modified file, Retry accepts this one, Ignore accepts it and those after it, and Abort
  // keeps the old content.
  if (question == GeneratorQuestion::ModifyingFile)
    return {GeneratorAnswer::Abort, GeneratorAnswer::Retry, GeneratorAnswer::Ignore};
  return {GeneratorAnswer::OK, GeneratorAnswer::Cancel};
}

const char* GeneratorAnswerName(GeneratorAnswer answer) {
  static const char* const kNames[] = {"OK", "Cancel", "Abort", "Retry", "Ignore"};
  // Indexed by the numeric value of the answer, so the names must stay in the order of the
  // enumeration; the index is not checked.
  return kNames[static_cast<int>(answer)];
}

void GeneratorSections::Append(const GeneratorSections& child) {
// Expands to one append for each section in the TAV_GENERATOR_SECTIONS list. The child's text goes
// after what is there, so the order of children in the tree is the order in the generated files.
#define TAV_GENERATOR_SECTION_APPEND(name) name += child.name;
  TAV_GENERATOR_SECTIONS(TAV_GENERATOR_SECTION_APPEND)
#undef TAV_GENERATOR_SECTION_APPEND
  mHasDefaultConstructor = mHasDefaultConstructor || child.mHasDefaultConstructor;
  mHasDestructor = mHasDestructor || child.mHasDestructor;
  ArrayAppend(mFiles, child.mFiles);
  // The four lists grow together, which keeps entries with the same index describing the same
  // constructor.
  ArrayAppend(mConstructorOverloads.mDeclParams, child.mConstructorOverloads.mDeclParams);
  ArrayAppend(mConstructorOverloads.mDefParams, child.mConstructorOverloads.mDefParams);
  ArrayAppend(mConstructorOverloads.mArgNames, child.mConstructorOverloads.mArgNames);
  ArrayAppend(mConstructorOverloads.mLastRequired, child.mConstructorOverloads.mLastRequired);
  ArrayAppend(mArguments, child.mArguments);
  ArrayAppend(mConstants, child.mConstants);
}

// Keeps the existing text and swaps only lines beginning with the marker, pairing them by order of
// appearance. Existing "VOODOO a", "x", "VOODOO b" with a generated "VOODOO c" gives "VOODOO c",
// "x", "VOODOO b": surplus old lines stay, and surplus generated ones are dropped.
String MergeVoodoo(const String& existing, const String& generated) {
  static const String kMarker = "VOODOO ";
  String merged;
  size_t read = 0, generatedRead = 0;
  for (size_t end; (end = existing.find('\n', read)) != String::npos; read = end + 1) {
    String line = existing.substr(read, end - read);
    if (line.compare(0, kMarker.size(), kMarker) == 0) {
      for (size_t next; (next = generated.find('\n', generatedRead)) != String::npos;) {
        String candidate = generated.substr(generatedRead, next - generatedRead);
        // Advances before the test, so a generated line is used at most once and the search never
        // goes back.
        generatedRead = next + 1;
        if (candidate.compare(0, kMarker.size(), kMarker) == 0) {
          line = candidate;
          break;
        }
      }
    }
    merged += line + "\n";
  }
  // A last line without a line end stays as it was.
  merged += existing.substr(read);
  return merged;
}

void API::GenerateCode(const NodePtr& node, const String& path, const Array<String>& plugins) {
  if (!node) return;
  // The relative folder and the scope start empty, and the one timestamp is copied to every child
  // state.
  GeneratorState state;
  state.mTopNode = node;
  state.mNode = node;
  state.mBasePath = path;
  state.mFolder = path;
  state.mIncludePlugins = plugins;
  state.mTimestamp = FormatTimestamp(Now());
  GenerateNode(state);
}

// Works depth first: the state brings in the node, folder and scope, and takes back the texts and
// file names that the parent appends. Children run before the node's own texts because those
// depend on what the children collected. state.mNode must not be null.
void API::GenerateNode(GeneratorState& state) {
  NodePtr node = state.mNode;
  // 1. A node that fails its check is left out with its subtree.
  Array<String> issues = node->Func_CheckErrors();
  if (NameIsUsedInPaths(*node) && !Root::Text::Func_ValidateIdentifier(node->m_Name))
    issues.push_back("Name contains invalid characters to be used as an identifier.");
  if (issues.size() > 0) {
    Log(0, Level::Error, node->Func_GetURI() + ": " + Join(issues, "\n"));
    // The parent learns of no files for this node, so its stale-file step can treat those of an
    // earlier run as no longer made.
    return;
  }
  NodeWork work(state, node);
  work.parent = node->m_Parent.lock();
  work.plugin = state.mTopNode->m_Name;
  work.secret = node->IsSecret();
  bool top = node == state.mTopNode;
  bool container = node->Is(Kind::E_namespace) || node->Is(Kind::E_class);
  work.indent =
      !top && work.parent && (work.parent->Is(Kind::E_class) || work.parent->Is(Kind::E_namespace)) ? "    " : "";
  // 2, 3. Type spellings and names.
  if (!node->Is(Kind::E_namespace)) work.forms = GetTypeForms(node);
  work.scopePrefix = state.mScope.empty() ? String() : state.mScope + "::";
  work.qualified = work.scopePrefix + node->m_Name;
  work.fileName = node->m_Name;
  // Cuts the five characters of "_Res_" from file and folder names only: "_Res_Door" is stored as
  // "Door", while the qualified name keeps the prefix.
  if (node->Has(Generated::E_primary) && work.fileName.starts_with("_Res_")) work.fileName.erase(0, 5);
  work.ownFolder = state.mFolder + "/" + work.fileName;
  work.ownRelative = state.mRelativeFolder.empty() ? work.fileName : state.mRelativeFolder + "/" + work.fileName;
  // 4. The folder the node keeps, and what it holds now.
  StringArray existing;
  if (container) {
    state.mFiles.push_back(work.fileName);
    // Has to be read before the children write into the folder, so that it shows only what earlier
    // runs left.
    existing = EntryNames(work.ownFolder);
  }
  // 5. The class head.
  if (node->Is(Kind::E_class) && !top) {
    // Opens the namespace and the class; the header assembly below closes both under the same
    // condition, so the two tests must change together.
    codegen::DeclareClassHead(work);
    codegen::DefineClassHead(work);
  }
  // 6. Children.
  for (const NodePtr& child : node->Get_Children()) {
    if (!child) continue;
    if (child->Is(Kind::E_type)) {
      if (child->Has(Flag::E_forward)) codegen::DeclareForward(work, child);
      continue;
    }
    // Each child gets a fresh state, so its texts stay apart until they are appended. Children of
    // a node that is no container share its folder and scope.
    GeneratorState childState;
    childState.mTopNode = state.mTopNode;
    childState.mBasePath = state.mBasePath;
    childState.mTimestamp = state.mTimestamp;
    childState.mIncludePlugins = state.mIncludePlugins;
    childState.mNode = child;
    childState.mFolder = container ? work.ownFolder : state.mFolder;
    childState.mRelativeFolder = container ? work.ownRelative : state.mRelativeFolder;
    childState.mScope = container ? work.qualified : state.mScope;
    GenerateNode(childState);
    work.texts.Append(childState);
  }
  // 7. The texts of the node's kind.
  codegen::DeclareNodeKind(work);
  // 8. Files of earlier runs.
  if (container && !HandleStaleFiles(work, existing, work.texts.mFiles)) return;
  // 9. Header assembly.
  GeneratorSections& texts = work.texts;
  String header = texts.mDeclarations;
  if (!texts.mProtected.empty()) header += "protected:\n" + texts.mProtected;
  if (!texts.mPublicMembers.empty()) header += "public:\n" + texts.mPublicMembers;
  // Closes the class and its namespace before the inline definitions, which therefore stand
  // outside both.
  if (node->Is(Kind::E_class) && !top) header += "};\n}\n\n";
  header += texts.mInline;
  // 10. The base name.
  String base = FileBaseName(work);
  // 11. The plug-in's prelude, or what the parent collects.
  if (top) {
    header = PluginPrelude(work) + header;
  } else {
    // These sections must reach the top node, so they are passed up as text. Declarations and
    // sources are not: the parent gets include lines for them from WriteNodeFiles.
    state.mRegisterBody += texts.mRegisterBody;
    state.mPreregisterBody += texts.mPreregisterBody;
    state.mForwards += texts.mForwards;
    state.mCallers += texts.mCallers;
    state.mGlobals += texts.mGlobals;
  }
  // 12. Files.
  WriteNodeFiles(work, texts.mDeclarations, header, base);
}

void API::WriteGeneratedFile(const String& path, const String& text, bool merge) {
  String content = text;
  String existing;
  if (ReadText(path, existing)) {
    // An empty file takes the whole generated text, since a merge keeps only existing lines and
    // would leave it empty.
    if (!existing.empty() && merge) content = MergeVoodoo(existing, text);
    // ReadText has dropped the CRs, so a file that differs only in CR LF line ends is not
    // rewritten.
    if (existing == content) return;
    const String fresh = path + ".new";
    // The proposal is written before the question so that the host can show both files side by
    // side. It stays on disk when the developer refuses.
    WriteText(fresh, content);
    if (!gGeneratorAcceptAll && gHost) gHost->StartComparison("/readOnly " + QuoteArgument(path) + " " + QuoteArgument(fresh));
    const String message = "Modifying file: " + path;
    Log(0, Level::Info, message);
    if (!gGeneratorAcceptAll) {
      GeneratorAnswer answer = Ask(GeneratorQuestion::ModifyingFile, message);
      if (answer != GeneratorAnswer::Retry && answer != GeneratorAnswer::Ignore) return;
      if (answer == GeneratorAnswer::Ignore) gGeneratorAcceptAll = true;
    }
    std::remove(fresh.c_str());
  } else {
    // An existing file that could not be read is logged and then handled like a new one, with the
    // question below.
    if (FileExists(path)) Log(0, Level::Error, "Could not read existing file: " + path);
    if (!EndsWith(path, ".h.gen")) {
      const String message = "Creating new file: " + path;
      Log(0, Level::Info, message);
      if (Ask(GeneratorQuestion::CreatingFile, message) != GeneratorAnswer::OK) return;
    }
  }
  // A failed write is only logged; the run goes on with the next file.
  if (!WriteText(path, content)) Log(0, Level::Error, "Could not modify file: " + path);
}

}  // namespace TAV
