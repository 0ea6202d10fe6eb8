#pragma once
// The Root plug-in's self-tests, run at start-up through their API nodes. A
// failing check logs "Failed assertion: " + the check and stops the program.
#include "base/Abstract.h"
#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Types.h"
#include "base/Variant.h"
#include "base/serial/SerialVariant.h"

namespace Root {

void Func_TestClasses();
void Func_TestGeneral();
void Func_TestText();
void Func_TestVariant();
void Func_TestVector();
void Func_TestMatrix();
// Raises the settings value "Test" of section "Config" by one and reads it back.
void Func_TestConfig();
// The property changers on Root's objects (a Root.TestSerialObject's Prop
// and Array, a colour's channel, an instance's tag), round trips of
// Root.TestSerialObject through the XML and the binary serialisers, then
// every entry other plug-ins added.
void Func_TestSerial();
// The value a script gave, as a new variant the script owns.
Variant* Func_TestScriptVariant(const Variant& value);
// The script host's self-check (TAV::Engine::RunSelfTests) on a host of its
// own, made for the test and destroyed after it; the host needs launch mode
// Client and stops the program in any other.
void Func_TestScript();
// Root.TestScript as scripts and the self-test run reach it: the test in
// launch mode Client, nothing in the others.
void TestScriptInClient();

// One entry of Root.TestSerial that another plug-in adds when it starts (its
// objects cannot be reached from here), run after Root's own checks in the
// order added; an entry of a name already listed replaces it, so a plug-in
// started again does not run its entries twice. `make` gives a filled object.
// A round trip reads it into `fresh()` through the XML and the binary
// serialisers, and `equal` tells whether what was read is what was written; a
// difference is a failed self-check named after the round trip. A path check
// (`check` set, `fresh` and `equal` null) runs its own self-checks on the
// object, reading and writing its properties through paths (ReadSerialPath,
// WriteSerialPath).
struct SerialRoundTrip {
  String name;
  TAV::StrongPtr<TAV::Abstract> (*make)();
  TAV::StrongPtr<TAV::Abstract> (*fresh)();
  bool (*equal)(const TAV::Abstract& written, const TAV::Abstract& read);
  void (*check)(TAV::Abstract& made) = nullptr;
};
extern TAV::Array<SerialRoundTrip> gSerialRoundTrips;
void AddSerialRoundTrip(const SerialRoundTrip& trip);

// A self-check: "Failed assertion: " + the text and the fatal stop unless
// the condition holds.
void SelfCheck(bool condition, const char* text);

// The property at the path inside the object (names with their element
// indices, -1 for a whole member; an array's -1 reads its size), as the
// property changer copies it out; `flags` the changer's mode bits.
template <class T>
Variant ReadSerialPath(T& object, const TAV::Array<String>& names, const TAV::Array<int>& indices, int flags = 0) {
  TAV::SerialVariantWrite serial(names, indices);
  serial.mChangeFlags = flags;
  object.Serialize(&serial);
  return serial.mVariant;
}
// Sets the property at the path from the value through the property changer.
template <class T>
void WriteSerialPath(T& object, const TAV::Array<String>& names, const TAV::Array<int>& indices, const Variant& value,
                     int flags = 0) {
  TAV::SerialVariantRead serial(names, indices, value);
  serial.mChangeFlags = flags;
  object.Serialize(&serial);
}

// Their native invokers (and script functions); the tests of colours and
// streams have no body.
void NoSelfTest();
#define ROOT_SELF_TEST_MEMBERS(X, C)                        \
  X(C, BIND, TestClasses, TAV::Invoked<&Func_TestClasses>)  \
  X(C, BIND, TestGeneral, TAV::Invoked<&Func_TestGeneral>)  \
  X(C, BIND, TestText, TAV::Invoked<&Func_TestText>)        \
  X(C, BIND, TestVariant, TAV::Invoked<&Func_TestVariant>)  \
  X(C, BIND, TestVector, TAV::Invoked<&Func_TestVector>)    \
  X(C, BIND, TestMatrix, TAV::Invoked<&Func_TestMatrix>)    \
  X(C, BIND, TestColor, TAV::Invoked<&NoSelfTest>)          \
  X(C, BIND, TestStreams, TAV::Invoked<&NoSelfTest>)        \
  X(C, BIND, TestSerial, TAV::Invoked<&Func_TestSerial>)    \
  X(C, BIND, TestScript, TAV::Invoked<&TestScriptInClient>) \
  X(C, BIND, TestConfig, TAV::Invoked<&Func_TestConfig>)    \
  X(C, BIND, TestScriptVariant, TAV::OwnedResult<&Func_TestScriptVariant>)

}  // namespace Root
