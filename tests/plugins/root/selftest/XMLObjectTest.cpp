// Root.Text.WriteXMLObject and Root.Text.ReadXMLObject, plain and typed.
#include <gtest/gtest.h>

#include "base/Log.h"
#include "kit/LogCapture.h"
#include "model/text/Text.h"
#include "selftest/TestClassesFixture.h"

namespace {

using Root::TestClassesChild;
using Root::TestClassesParent;
using Root::TestSerialObject;
using Root::Text;
using TAV::StrongPtr;

// Adds nothing to the fixture; the name of its own only groups these tests apart from TestClasses.
class XMLObject : public tavtest::TestClassesAPI {};

TEST_F(XMLObject, ThePlainFormWritesOnlyWhatDiffersFromTheDefaults) {
  StrongPtr<TestClassesChild> child = TestClassesChild::Func__New();
  String text = Text::Func_WriteXMLObject(child);
  EXPECT_EQ(text.find("PropA"), String::npos) << text;
  EXPECT_EQ(text.find("PropB"), String::npos) << text;
  EXPECT_NE(text.find("<Root"), String::npos) << text;
  // The returned string must not count a terminating null character as part of its text.
  EXPECT_EQ(text.find('\0'), String::npos);

  child->Set_PropA("a");
  child->Set_PropB("b");
  text = Text::Func_WriteXMLObject(child);
  EXPECT_NE(text.find("PropA=\"a\""), String::npos) << text;
  // Pins the order of the two attributes. If PropB were missing, find would give npos, the largest
  // value, and the comparison would fail as well.
  EXPECT_LT(text.find("PropB"), text.find("PropA")) << text;

  StrongPtr<TAV::Abstract> read = Text::Func_ReadXMLObject(text, TestClassesChild::sType.lock());
  ASSERT_TRUE(read);
  // Fatal on purpose, since the static cast on the next line presumes this very class.
  ASSERT_EQ(read->GetType(false).lock(), TestClassesChild::sType.lock());
  EXPECT_TRUE(*TAV::StaticCast<TestClassesChild>(read) == *child);
}

TEST_F(XMLObject, TheTypedFormNamesTheClassAndChecksIt) {
  StrongPtr<TestClassesChild> child = TestClassesChild::Func__New();
  child->Set_PropB("typed");
  String text = Text::Func_WriteXMLObject(child, true);
  EXPECT_NE(text.find("Root.TestClassesChild"), String::npos) << text;

  // A base class as the expected type is fine.
  StrongPtr<TAV::Abstract> read = Text::Func_ReadXMLObject(text, TestClassesParent::sType.lock(), true);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->GetType(false).lock(), TestClassesChild::sType.lock());
  EXPECT_TRUE(*TAV::StaticCast<TestClassesChild>(read) == *child);

  tavtest::LogCapture log;
  // The same text that was read above as its base class is refused for an unrelated one: the
  // result is null and the error names both classes.
  EXPECT_FALSE(Text::Func_ReadXMLObject(text, TestSerialObject::sType.lock(), true));
  EXPECT_TRUE(log.Has(TAV::Level::Error,
                      "Serialized object as a 'Root.TestClassesChild' instead of as an expected "
                      "'Root.TestSerialObject'."));
}

TEST_F(XMLObject, ObjectsWithOwnedArraysRoundTrip) {
  StrongPtr<TestSerialObject> object = TestSerialObject::Func__New();
  object->m_Prop = TestSerialObject::Func__New();
  // Both elements equal a fresh object, so the size of 2 at the end shows that elements without
  // any difference from the defaults are still written and counted.
  object->m_Array.push_back(TestSerialObject::Func__New());
  object->m_Array.push_back(TestSerialObject::Func__New());
  StrongPtr<TAV::Abstract> read =
      Text::Func_ReadXMLObject(Text::Func_WriteXMLObject(object, true), TestSerialObject::sType.lock(), true);
  ASSERT_TRUE(read);
  auto typed = TAV::StaticCast<TestSerialObject>(read);
  EXPECT_TRUE(typed->m_Prop);
  EXPECT_EQ(typed->m_Array.size(), 2);
}

TEST_F(XMLObject, FailuresAreLoggedAndGiveNothing) {
  tavtest::LogCapture log;
  EXPECT_EQ(Text::Func_WriteXMLObject(nullptr), "");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Attempting to write a null object."));

  // Each group starts from an empty log, so that its counts and searches cannot be met by messages
  // of the group before.
  log.Reset();
  EXPECT_FALSE(Text::Func_ReadXMLObject("", TestClassesChild::sType.lock()));
  // Must stop the test on failure, because the next line reads the first entry. Empty text is
  // reported as a warning, while the null object above is an error.
  ASSERT_EQ(log.Count(), 1u);
  EXPECT_EQ(log.Entries()[0].Level, TAV::Level::Warning);
  EXPECT_TRUE(log.Contains("XML reader error in memory: "));

  log.Reset();
  // The closing tag does not match the innermost open element, so parsing itself fails before any
  // object is looked for.
  EXPECT_FALSE(Text::Func_ReadXMLObject("<Root><Unclosed></Root>", TestClassesChild::sType.lock()));
  EXPECT_TRUE(log.Contains("XML reader error in memory: "));

  // No "Object" member, and a plain read without a type: null, no stop.
  log.Reset();
  EXPECT_FALSE(Text::Func_ReadXMLObject("<Root/>", TestClassesChild::sType.lock(), true));
  EXPECT_FALSE(Text::Func_ReadXMLObject("<Root/>", nullptr));
  // One message for each of the two calls.
  EXPECT_EQ(log.Count(), 2u);
}

}  // namespace
