// The binding sources of the QRCode namespace and of QRCode.QRCodeBox: their
// member tables.
#include <qrcodegen.hpp>

#include "bind/LuaFamilies.h"
#include "engine/lua/LuaValues.h"
#include "plugins/qrcode/QRCode.h"
#include "plugins/qrcode/Registration.h"

namespace QRCode {

namespace {

// The wrapper W with a text the encoder refuses raised as a Lua error with
// the encoder's message, which the script can catch; the exception would
// otherwise end the run at its outermost guard.
template <TAV::ScriptFunction W> int LuaEncodingChecked(lua_State* state, void* instance) {
  try {
    return W(state, instance);
  } catch (const qrcodegen::data_too_long& refused) {
    TAV::LuaRaiseError(state, refused.what());
  }
}

template <auto F> struct GenerateChecked : TAV::Function<F> {
  static constexpr TAV::ScriptFunction kFunction = &LuaEncodingChecked<TAV::Function<F>::kFunction>;
};
template <auto G, auto S> struct DataChecked : TAV::Property<G, S> {
  static constexpr TAV::ScriptFunction kSetter = &LuaEncodingChecked<TAV::Property<G, S>::kSetter>;
};

// clang-format off
#define QRCODE_NAMESPACE_MEMBERS(X, C) \
  X(C, BIND, GenerateQRCode, GenerateChecked<&Func_GenerateQRCode>)
#define QRCODE_BOX_SCRIPT_MEMBERS(X, C) \
  X(C, BIND, Data, (DataChecked<&QRCodeBox::Get_Data, &QRCodeBox::EncodeData>))
// clang-format on

}  // namespace

std::span<const TAV::BindingEntry> NamespaceBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({TAV_BINDING_ENTRIES(QRCode, "QRCode", QRCODE_NAMESPACE_MEMBERS)});
  return kEntries;
}

std::span<const TAV::BindingEntry> QRCodeBoxBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      TAV_BINDING_ENTRIES(QRCodeBox, "QRCode.QRCodeBox", QRCODE_BOX_SCRIPT_MEMBERS)
      TAV_BINDING_ENTRIES(QRCodeBox, "QRCode.QRCodeBox", QRCODE_BOX_MEMBERS)
      // clang-format on
  });
  return kEntries;
}

}  // namespace QRCode
