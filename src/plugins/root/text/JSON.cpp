// JSON text exchanged with scripts as dictionaries of variants, through cJSON.
#include <cjson/cJSON.h>

#include <memory>

#include "base/Log.h"
#include "base/Variant.h"
#include "engine/API.h"
#include "model/api/APINode.h"
#include "model/map/MapStringVariant.h"
#include "model/text/Text.h"

namespace Root {

namespace {

// cJSON_Delete frees an item together with its children and the siblings after it, so only the
// root of a document may be held by a JSONPtr; an owner for a child would free it twice.
struct JSONDeleter {
  void operator()(cJSON* item) const { cJSON_Delete(item); }
};
using JSONPtr = std::unique_ptr<cJSON, JSONDeleter>;

// Compares by identity with one of the registry's built-in type nodes, chosen by a pointer to
// member. Without a registry the answer is false, so VariantToJSON then recognises no bool or
// plain number.
bool IsType(const TAV::StrongPtr<APINode>& type, TAV::StrongPtr<APINode> TAV::API::*handle) {
  return type && TAV::gAPI && type == TAV::gAPI->*handle;
}

}  // namespace

MapStringVariant Text::Func_ReadJSONDictionary(const String& text) {
  JSONPtr document(cJSON_Parse(text.c_str()));
  // Only the root's children are looked at, not its kind: a root such as 5 has none, and those of
  // [1, 2] have no names, so both give an empty dictionary, just as text that does not parse does.
  return document ? JSONToDictionary(document->child) : MapStringVariant();
}

String Text::Func_WriteJSONDictionary(const MapStringVariant& dictionary) {
  JSONPtr document(DictionaryToJSON(dictionary));
  // cJSON allocates the printed text separately from the tree, so it has an owner of its own,
  // which frees it after the copy into the String.
  std::unique_ptr<char, decltype(&cJSON_free)> printed(cJSON_Print(document.get()), &cJSON_free);
  return printed ? String(printed.get()) : String();
}

MapStringVariant Text::JSONToDictionary(const cJSON* first) {
  MapStringVariant dictionary;
  // Items of an array have no names and cannot become entries.
  for (const cJSON* item = first; item; item = item->next) {
    if (item->string) dictionary.Func_Set(item->string, JSONToVariant(item));
  }
  return dictionary;
}

// Calls itself for arrays and goes through JSONToDictionary for objects, so nesting in the text
// becomes nesting of variants.
Variant Text::JSONToVariant(const cJSON* item) {
  if (cJSON_IsObject(item)) return Variant(JSONToDictionary(item->child));
  if (cJSON_IsArray(item)) {
    TAV::Array<void*> elements;
    for (const cJSON* element = item->child; element; element = element->next)
      elements.push_back(new Variant(JSONToVariant(element)));
    // Each element is a variant of its own, owned by the array.
    return Variant(elements, Variant::sType.lock());
  }
  if (cJSON_IsString(item)) return Variant(String(item->valuestring));
  // Every number becomes a double, whole ones too: 9007199254740993 (2^53 + 1) reads as
  // 9007199254740992.
  if (cJSON_IsNumber(item)) return Variant(item->valuedouble);
  if (cJSON_IsTrue(item)) return Variant(true);
  if (cJSON_IsFalse(item)) return Variant(false);
  if (cJSON_IsNull(item)) return Variant();
  TAV::Log(0, TAV::Level::Warning, "Invalid JSON type: " + std::to_string(item ? item->type : 0));
  return Variant();
}

cJSON* Text::DictionaryToJSON(const MapStringVariant& dictionary) {
  cJSON* object = cJSON_CreateObject();
  // The object copies the key and takes over the new item, so deleting the root in
  // Func_WriteJSONDictionary frees the whole tree.
  for (const auto& [key, value] : dictionary.mMap) cJSON_AddItemToObject(object, key.c_str(), VariantToJSON(value));
  return object;
}

cJSON* Text::VariantToJSON(const Variant& value) {
  using TAV::API;
  TAV::StrongPtr<APINode> type = value.m_Type.lock();
  // Arrays come first because m_Type names the element type: an array of int has the type node of
  // a plain int and differs from it only by the flag.
  if (HasAny(value.m_Flags, Enum_APINodeFlags::E_array)) {
    cJSON* array = cJSON_CreateArray();
    bool variants = type && type == Variant::sType.lock();
    for (int i = 0; i < value.Func__Size_Array(); ++i) {
      // The elements of an array of variants are variants themselves.
      Variant element = value.Func__GetAt_Array(i);
      cJSON_AddItemToArray(array, VariantToJSON(variants && element.Get_IsVariant() ? element.Get_Variant() : element));
    }
    return array;
  }
  if (value.Get_IsDictionary() && value.m_Flags == Enum_APINodeFlags::E_cpointer)
    return DictionaryToJSON(value.Get_Dictionary());
  // Plain values carry no flags at all; anything with a flag that was not handled above falls
  // through to the error below.
  if (value.m_Flags == Enum_APINodeFlags{}) {
    if (IsType(type, &API::mTypeBool)) return cJSON_CreateBool(value.Get_ValueBool());
    if (IsType(type, &API::mTypeByte)) return cJSON_CreateNumber(value.Get_ValueByte());
    if (IsType(type, &API::mTypeShort)) return cJSON_CreateNumber(value.Get_ValueShort());
    if (IsType(type, &API::mTypeInt) || (type && type->Get_IsEnumInt()))
      return cJSON_CreateNumber(value.Get_ValueInt());
    // JSON numbers are doubles in cJSON, so a long beyond 2^53 in size may be rounded.
    if (IsType(type, &API::mTypeLong)) return cJSON_CreateNumber(static_cast<double>(value.Get_ValueLong()));
    if (IsType(type, &API::mTypeFloat)) return cJSON_CreateNumber(value.Get_ValueFloat());
    if (IsType(type, &API::mTypeDouble)) return cJSON_CreateNumber(value.Get_ValueDouble());
    if (type && type->Get_IsString()) return cJSON_CreateString(value.Get_ValueString().c_str());
  }
  TAV::Log(0, TAV::Level::Error, "Could not convert item to JSON.");
  // The placeholder takes the place of the one item that failed, so its siblings are still written
  // and array positions do not shift.
  return cJSON_CreateString("<Error>");
}

}  // namespace Root
