#pragma once
// The Root plug-in's self-tests, run at start-up through their API nodes. A
// failing check logs "Failed assertion: " + the check and stops the program.
#include "base/Abstract.h"
#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Types.h"

namespace Root {

class Variant;

void Func_TestClasses();
void Func_TestGeneral();
void Func_TestText();
void Func_TestVariant();
void Func_TestVector();
void Func_TestMatrix();
// Raises the settings value "Test" of section "Config" by one and reads it back.
void Func_TestConfig();
// Round trips of Root.TestSerialObject (Prop and Array) through the XML and
// the binary serialisers, then every round trip other plug-ins added.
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

// One round trip of Root.TestSerial that another plug-in adds when it starts
// (its objects cannot be reached from here): `make` gives a filled object,
// `fresh` an empty one of the same class to read into, and `equal` tells
// whether what was read is what was written. Each is run through the XML and
// the binary serialisers; a difference is a failed self-check named after
// the round trip.
struct SerialRoundTrip {
  String name;
  TAV::StrongPtr<TAV::Abstract> (*make)();
  TAV::StrongPtr<TAV::Abstract> (*fresh)();
  bool (*equal)(const TAV::Abstract& written, const TAV::Abstract& read);
};
extern TAV::Array<SerialRoundTrip> gSerialRoundTrips;
void AddSerialRoundTrip(const SerialRoundTrip& trip);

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
