#include "plugins/root/stylesheet/StylesheetFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "base/css/Css.h"
#include "engine/API.h"
#include "engine/compiler/Transcribe.h"
#include "engine/lua/ScriptContext.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"
#include "model/filesystem/Filesystem.h"
#include "model/image/Image.h"
#include "model/map/MapStringVariant.h"
#include "model/stream/StreamMemory.h"
#include "model/stylesheet/Stylesheet.h"
#include "model/text/Text.h"
#include "model/value/Color.h"
#include "plugins/root/image/PathResource.h"
#include "plugins/root/resource/Audio.h"
#include "plugins/root/resource/InternalFormat.h"

namespace Root {

TAV_MEMBER_ENUM_NAMES(ResourceStylesheetRuleSelector, SelectorMode, ROOT_STYLESHEET_SELECTOR_MODE_NAMES);

// Its own body: the mode by its name, the class as an object.
void ResourceStylesheetRuleSelector::Serialize(TAV::Serial* serial) {
  serial->Serialize("Mode", EnumNames_SelectorMode, m_Mode, 0);
  serial->SerializePointer("Type", m_Type, APINode::sType.lock(), &APINode::Func__New);
  serial->Serialize("Text", m_Text, String());
}

TAV_DEFINE_SERIALIZE_FIELDS(ResourceStylesheetRuleSelectorSet, ROOT_STYLESHEET_SELECTOR_SET_MEMBERS)
TAV_DEFINE_SERIALIZE_FIELDS(ResourceStylesheetRuleDeclaration, ROOT_STYLESHEET_DECLARATION_MEMBERS)
TAV_DEFINE_SERIALIZE_FIELDS(ResourceStylesheetRule, ROOT_STYLESHEET_RULE_MEMBERS)

// The rules by the rule, then the API node stored as an object.
void RFStylesheet::Serialize(TAV::Serial* serial) {
  serial->SetThis(*this);
  TAV_SERIALIZE_FIELDS(ROOT_RF_STYLESHEET_MEMBERS)
  serial->SerializePointer("API", m_API, APINode::sType.lock(), &APINode::Func__New);
  ResourceFormat::Serialize(serial);
}

void RFStylesheet::Overwrite(TAV::StrongPtr<TAV::Abstract> other) { TAV::OverwriteFrom(*this, other); }

namespace {

using NodePtr = TAV::StrongPtr<APINode>;

bool IsA(const TAV::StrongPtr<ResourceFormat>& format, const TAV::WeakPtr<APINode>& type) {
  NodePtr node = format ? format->GetType(false).lock() : NodePtr();
  return node && node->Func_IsA(type.lock());
}

// The CSS text of the source, or none for a source that has no one text.
std::optional<String> SourceText(const TAV::StrongPtr<Resource>& resource,
                                 const TAV::StrongPtr<ResourceFormat>& source) {
  if (IsA(source, RFInternal::sType)) {
    auto* stylesheet = dynamic_cast<Stylesheet*>(resource.Ptr());
    if (!stylesheet) return std::nullopt;
    TAV::ScriptContext context(nullptr);
    return TAV::TranscribeScript(&context, stylesheet->m_Event_Stylesheet, static_cast<int>(Enum_ScriptLanguage::E_CSS),
                                 false);
  }
  if (IsA(source, RFMemoryFiles::sType)) {
    const auto& files = TAV::StaticCast<RFMemoryFiles>(source)->m_Files;
    if (files.size() != 1) return std::nullopt;
    return files[0].m_Stream.Get_Data();
  }
  return std::nullopt;
}

// What the first value of a declaration gives: the value, and for section
// rules the type and default text of the property node that publishes it.
struct ReadValue {
  Variant value;
  NodePtr type;
  String text;
  bool ownAlpha = false;
};

double Number(const css::Value& value) { return std::strtod(value.raw.c_str(), nullptr); }

// A channel from a CSS number: truncated, then its low byte. The remainder
// is taken on the double, exact for every finite number, so a number past
// the integer range wraps as a small one does instead of overflowing the
// conversion; an infinity clamps to the end of the channel on its side and
// NaN reads as 0.
uint8_t Channel(double number) {
  if (std::isnan(number)) return 0;
  if (std::isinf(number)) return number > 0 ? 0xFF : 0;
  double low = std::fmod(std::trunc(number), 256.0);
  if (low < 0) low += 256.0;
  return static_cast<uint8_t>(low);
}

// A font size from a CSS number: truncated, clamped to the 32-bit range
// (NaN reads as 0).
int32_t FontSize(double number) {
  if (std::isnan(number)) return 0;
  constexpr double kLow = std::numeric_limits<int32_t>::min(), kHigh = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::clamp(std::trunc(number), kLow, kHigh));
}

String ChannelText(const Color& color, bool alpha) {
  String text =
      "{" + std::to_string(color.m_Red) + "," + std::to_string(color.m_Green) + "," + std::to_string(color.m_Blue);
  if (alpha) text += "," + std::to_string(color.m_Alpha);
  return text + "}";
}

void ReadColor(const Color& color, bool ownAlpha, bool alphaText, ReadValue& out) {
  out.value = Variant(static_cast<int>(color.Get_ARGB()));
  out.type = Color::sType.lock();
  out.text = ChannelText(color, alphaText);
  out.ownAlpha = ownAlpha;
}

// rgb(r, g, b) and rgba(r, g, b, a): the commas count as entries.
void ReadColorFunction(const css::Value& value, bool alpha, ReadValue& out) {
  const size_t entries = alpha ? 7 : 5;
  if (value.args.size() != entries) {
    out.type = Color::sType.lock();
    out.text = alpha ? "{255,255,255,255}" : "{255,255,255}";
    return;
  }
  Color color(Channel(Number(value.args[0])), Channel(Number(value.args[2])), Channel(Number(value.args[4])), 255);
  if (alpha) color.m_Alpha = Channel(Number(value.args[6]) * 255.0);
  ReadColor(color, alpha, alpha, out);
}

void ReadHexColor(const css::Value& value, ReadValue& out) {
  const uint32_t number = static_cast<uint32_t>(std::strtoull(value.raw.c_str(), nullptr, 16));
  const bool ownAlpha = value.raw.size() > 6;
  ReadColor(Color(ownAlpha ? number : (number | 0xFF000000u)), ownAlpha, true, out);
}

// font(family, size, bold, italics ...) in any order: the last family and
// size win; underline and strikethrough are accepted and not used.
void ReadFont(const css::Value& value, ReadValue& out) {
  out.type = FontParameters::sType.lock();
  if (value.args.size() < 3) return;
  FontParameters parameters;
  for (size_t i = 0; i < value.args.size(); i += 2) {
    const css::Value& argument = value.args[i];
    if (argument.kind == css::ValueKind::String || argument.kind == css::ValueKind::Ident) {
      const String word = Text::Func_CaseLower(argument.raw);
      if (word == "bold")
        parameters.m_Bold = true;
      else if (word == "italics")
        parameters.m_Italics = true;
      else if (word != "underline" && word != "strikethrough")
        parameters.m_Family = word;
    } else if (argument.kind == css::ValueKind::Number ||
               (argument.kind == css::ValueKind::Dimension &&
                Text::Func_CaseLower(argument.raw.substr(argument.raw.size() - 2)) == "px")) {
      parameters.m_Size = FontSize(Number(argument));
    }
  }
  out.value = Variant(TAV::StrongPtr<TAV::Abstract>(parameters.Get_Font()));
}

std::map<String, TAV::StrongPtr<Image>>& StylesheetImages() {
  static std::map<String, TAV::StrongPtr<Image>> sImages;
  return sImages;
}

// url(...): an image, a sound or a model by the extension.
void ReadResource(const String& url, ReadValue& out) {
  const String extension = Text::Func_CaseLower(Filesystem::Func_GetExtension(url));
  TAV::StrongPtr<Resource> resource;
  if (extension == ".png" || extension == ".svg" || extension == ".bmp") {
    out.type = Image::sType.lock();
    TAV::StrongPtr<Image>& image = StylesheetImages()[url];
    if (!image) image = RFStylesheet::FindImage(url, false);
    if (!image) image = RFStylesheet::FindImage(url, true);
    resource = image;
  } else if (extension == ".ogg" || extension == ".wav") {
    out.type = Audio::sType.lock();
    resource = TAV::MakeInstantResource<Audio>({url}, {}, false, true, out.type);
  } else if (extension == ".collada" || extension == ".dae" || extension == ".fbx" || extension == ".obj") {
    out.type = Model::sType.lock();
    resource = TAV::MakeInstantResource<Model>({url}, {}, false, true, out.type);
  }
  if (resource) out.value = Variant(TAV::StrongPtr<TAV::Abstract>(resource));
}

// `published`: the value belongs to a section rule, whose property node
// needs the type and default text too (otherwise the number's text is not
// made).
ReadValue ReadFirstValue(const css::Value& value, const MapStringVariant& variables, bool published) {
  ReadValue out;
  const NodePtr doubleType = TAV::gAPI ? TAV::gAPI->mTypeDouble : NodePtr();
  switch (value.kind) {
    case css::ValueKind::Number:
    case css::ValueKind::Percentage:
    case css::ValueKind::Dimension: {
      const double number = Number(value);
      out.value = Variant(number);
      out.type = doubleType;
      if (!published) break;
      char text[64];
      std::snprintf(text, sizeof text, "%f", number);
      out.text = text;
      break;
    }
    case css::ValueKind::UnknownDimension:
      out.value = Variant(value.raw);
      out.type = doubleType;
      out.text = value.raw;
      break;
    case css::ValueKind::String:
      out.value = Variant(value.raw);
      out.type = TAV::gAPI ? TAV::gAPI->mTypeString : NodePtr();
      if (published) out.text = "\"" + value.raw + "\"";
      break;
    case css::ValueKind::Ident:
      out.value = Variant(value.raw);
      break;
    case css::ValueKind::HexColor:
      ReadHexColor(value, out);
      break;
    case css::ValueKind::Url:
      ReadResource(value.raw, out);
      break;
    case css::ValueKind::Function:
      if (value.raw == "var(") {
        if (!value.args.empty()) out.value = variables.Func_Get(value.args[0].raw);
      } else if (value.raw == "rgb(" || value.raw == "rgba(") {
        ReadColorFunction(value, value.raw == "rgba(", out);
      } else if (value.raw == "font(") {
        ReadFont(value, out);
      }
      break;
    default:
      break;  // a unicode range, a list, another token: no value
  }
  return out;
}

// The five editor style sections a dotted type name can open.
bool IsEditorSection(const String& name) {
  static const char* const kSections[] = {"Editor.ScripterStyles", "Editor.DocumentWindowStyles",
                                          "Editor.DocumentSceneStyles", "Editor.DocumentKeybindsStyles",
                                          "Editor.DocumentSpriteStyles"};
  for (const char* section : kSections)
    if (name == section) return true;
  return false;
}

// The rule's selector sets; `section` is set when a selector opens a
// section (the last one wins).
// `simples` is scratch space the caller keeps from rule to rule.
void ReadSelectors(const css::Rule& rule, ResourceStylesheetRule& out, std::optional<String>& section,
                   std::vector<const css::SimpleSelector*>& simples) {
  out.m_SelectorSets.Reserve(static_cast<int>(rule.selectors.size()));
  for (const css::Selector& selector : rule.selectors) {
    ResourceStylesheetRuleSelectorSet& set = out.m_SelectorSets.emplace_back();
    simples.clear();
    for (const css::Compound& compound : selector.compounds)
      for (const css::SimpleSelector& simple : compound.simples) simples.push_back(&simple);
    set.m_Selectors.Reserve(static_cast<int>(simples.size()));
    String dotted;
    for (size_t i = 0; i < simples.size(); ++i) {
      const css::SimpleSelector& simple = *simples[i];
      switch (simple.kind) {
        case css::SimpleKind::Type:
        case css::SimpleKind::Class: {
          dotted += simple.name;
          if (i + 1 < simples.size() && simples[i + 1]->kind == css::SimpleKind::Class) {
            dotted += ".";
            break;
          }
          if (IsEditorSection(dotted)) section = dotted;
          ResourceStylesheetRuleSelector& type = set.m_Selectors.emplace_back();
          type.m_Mode = static_cast<int32_t>(ResourceStylesheetRuleSelector::Enum_SelectorMode::E_Type);
          type.m_Type = APINode::Func_FindURI(dotted, nullptr, nullptr);
          dotted.clear();
          break;
        }
        case css::SimpleKind::Id: {
          ResourceStylesheetRuleSelector& name = set.m_Selectors.emplace_back();
          name.m_Mode = static_cast<int32_t>(ResourceStylesheetRuleSelector::Enum_SelectorMode::E_Name);
          name.m_Text = simple.name;
          break;
        }
        case css::SimpleKind::PseudoClass:
          if (simple.name == "variables") section = String();
          if (simple.name == "constants") section = String("constants");
          break;
        default:
          break;
      }
    }
  }
}

// A property node for a section value, unless it is a font or a resource.
void Publish(const NodePtr& api, const String& section, const String& property, const ReadValue& read) {
  if (!read.type || section == "constants") return;
  if (read.type->Func_IsA(FontParameters::sType.lock()) || read.type->Func_IsA(Resource::sType.lock())) return;
  NodePtr node = APINode::Func__New();
  node->m_NodeType = Enum_APINodeType::E_property;
  node->m_Name = Text::Func_CutPortionSides(section, "Editor.", "Styles") + property;
  node->Set_Type(read.type);
  node->m_Default = read.text;
  node->m_EditorFlags = read.ownAlpha ? Enum_APINodeEditorFlags::E_Property_Color_Alpha : Enum_APINodeEditorFlags{};
  node->m_GeneratedFlags = Enum_APINodeGeneratedFlags::E_user;
  api->Func__Add_Children(node);
}

}  // namespace

bool RFStylesheet::Func_CanImport(const TAV::StrongPtr<APINode>& format) {
  TAV::StrongPtr<Resource> resource = m_Resource.lock();
  if (!resource || !TAV::IsOfClass(*resource, Stylesheet::sType) || !format) return false;
  return format->Func_IsA(RFInternal::sType.lock()) || format->Func_IsA(RFMemoryFiles::sType.lock());
}

int RFStylesheet::Func_Import(TAV::StrongPtr<ResourceFormat> source) {
  std::optional<String> text = SourceText(m_Resource.lock(), source);
  if (!text) return 0;
  const css::Stylesheet parsed = css::Parse(*text);
  for (const css::Error& error : parsed.errors)
    TAV::Log(0, TAV::Level::Error, "CSS error: " + error.message + "\nLine: " + std::to_string(error.line));

  m_API = APINode::Func__New();
  m_Rules.clear();
  m_Rules.Reserve(static_cast<int>(std::count_if(parsed.rules.begin(), parsed.rules.end(), [](const css::Rule& rule) {
    return rule.kind == css::RuleKind::Style;
  })));
  MapStringVariant variables;
  std::vector<const css::SimpleSelector*> simples;
  for (const css::Rule& rule : parsed.rules) {
    if (rule.kind != css::RuleKind::Style) continue;
    ResourceStylesheetRule& out = m_Rules.emplace_back();
    std::optional<String> section;
    ReadSelectors(rule, out, section, simples);
    // Arrays made to size: a million rules of one or two entries each would
    // otherwise hold room for four of everything.
    out.m_Declarations.Reserve(static_cast<int>(rule.declarations.size()));
    for (const css::Declaration& declaration : rule.declarations) {
      ResourceStylesheetRuleDeclaration& entry = out.m_Declarations.emplace_back();
      entry.m_Property.Reserve(1);
      const ReadValue read = ReadFirstValue(declaration.values.front(), variables, section.has_value());
      entry.m_Value = read.value;
      if (section) {
        variables.Func_Set(section->empty() ? declaration.property : *section + "." + declaration.property,
                           entry.m_Value);
        Publish(m_API, *section, declaration.property, read);
      }
      entry.m_Property.push_back(declaration.property);
    }
  }
  return 1;
}

TAV::StrongPtr<Image> RFStylesheet::FindImage(const String& path, bool package) {
  return TAV::LoadImageResource(path, package);
}

void ClearStylesheetImages() { StylesheetImages().clear(); }

TAV_DEFINE_MEMBERS(ResourceStylesheetRuleSelectorSet, ROOT_STYLESHEET_SELECTOR_SET_MEMBERS)
TAV_DEFINE_MEMBERS(ResourceStylesheetRuleDeclaration, ROOT_STYLESHEET_DECLARATION_MEMBERS)
TAV_DEFINE_MEMBERS(ResourceStylesheetRule, ROOT_STYLESHEET_RULE_MEMBERS)
TAV_DEFINE_MEMBERS(RFStylesheet, ROOT_RF_STYLESHEET_MEMBERS)

}  // namespace Root
