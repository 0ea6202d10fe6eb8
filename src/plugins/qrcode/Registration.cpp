/*
 * Ties the box's class and two sources of binding rows to the registrar behind both steps.
 */
#include "plugins/qrcode/Registration.h"

#include "plugins/qrcode/QRCode.h"

namespace QRCode {

namespace {

constexpr TAV::ClassRow kClasses[] = {TAV::ObjectClass<QRCodeBox>("QRCode.QRCodeBox")};
// Addresses only: each source builds its rows when first called.
constexpr TAV::EntryList kEntries[] = {&NamespaceBindingEntries, &QRCodeBoxBindingEntries};

}  // namespace

TAV::PluginRegistrar& Registrar() {
  static TAV::PluginRegistrar sRegistrar("QRCode", kClasses, kEntries);
  return sRegistrar;
}

void Preregister() { Registrar().Preregister(); }
void Register() { Registrar().Register(); }

}  // namespace QRCode
