// The generated members of the Root classes with the real description:
// construction forms, callback builders and the argument readers of native
// calls (the clones are in GeneratedClonesTest.cpp).
#include <gtest/gtest.h>

#include <memory>

#include "bind/StreamArguments.h"
#include "kit/LogCapture.h"
#include "model/callback/Callback.h"
#include "model/image/Image.h"
#include "model/log/Log.h"
#include "model/map/MapStringVariant.h"
#include "model/resource/Resource.h"
#include "model/script/ScriptNode.h"
#include "model/stream/StreamMemory.h"
#include "plugins/root/timer/Timer.h"
#include "model/value/Color.h"
#include "model/value/Rect.h"
#include "plugins/root/value/Time.h"
#include "model/value/Vector.h"
#include "kit/RootAPIFixture.h"

namespace tavtest {
namespace {

using Root::Variant;
using TAV::StrongPtr;

using Generated = RootAPI;

// The structure forms return plain pointers that the caller owns, hence the `unique_ptr`s; Image
// and ScriptNode come as strong pointers. Most arguments differ from one another so that a swapped
// pair shows up.
TEST_F(Generated, ConstructionFormsPassTheirArgumentsInOrder) {
  std::unique_ptr<Root::Color> color(Root::Color::Func__New2(1, 2, 3, 4));
  EXPECT_EQ(color->m_Red, 1);
  EXPECT_EQ(color->m_Alpha, 4);
  std::unique_ptr<Root::Rect> rect(Root::Rect::Func__New2(1, 2, 3, 4));
  EXPECT_EQ(*rect, Root::Rect(1, 2, 3, 4));
  std::unique_ptr<Root::Tween> tween(Root::Tween::Func__New2(1, 5, 2));
  EXPECT_EQ(tween->m_End, 5.f);
  // The form takes no current time; a new tween starts at 0.
  EXPECT_EQ(tween->m_TimeCurrent, 0.f);
  // The second number is the one that ends up in `Level`.
  std::unique_ptr<Root::LogEntry> entry(Root::LogEntry::Func__New2(2, 4, "m"));
  EXPECT_EQ(entry->Message, "m");
  EXPECT_EQ(entry->Level, 4);
  // The four ones count with weights 1, 1,000, 1,000,000 and 1,000,000,000, which add up to
  // 1001001001.
  std::unique_ptr<Root::Time> time(Root::Time::Func__New2(1, 1, 1, 1, 0, 0, 0, 0, 0));
  EXPECT_EQ(time->m_Value, 1001001001);
  StrongPtr<Root::Image> image = Root::Image::Func__New();
  std::unique_ptr<Root::ImageParameters> parameters(Root::ImageParameters::Func__New2(
      image, Root::Enum_BlendingMode::E_Normal, Root::Rect(0, 0, 2, 2), Root::Vector2(3, 3), Root::Color(1, 2, 3, 4)));
  EXPECT_EQ(parameters->m_BlendingImage, image);
  EXPECT_EQ(parameters->m_Scale, Root::Vector2(3, 3));
  EXPECT_EQ(parameters->m_TintColor, Root::Color(1, 2, 3, 4));
  StrongPtr<Root::ScriptNode> node = Root::ScriptNode::Func__New();
  // `m_Node` has to be locked to be read, so the local `node` keeps the object alive until the
  // check.
  std::unique_ptr<Root::ScriptConnection> connection(Root::ScriptConnection::Func__New2(nullptr, node));
  EXPECT_EQ(connection->m_Node.lock(), node);
}

TEST_F(Generated, AVariantOfATypeIndexHasThatTypeAndNoValue) {
  StrongPtr<Root::APINode> types = Node("Root.VariantType");
  // The enumeration's value is used as an index into the type node's children, so child 1 has to
  // exist before it is compared.
  ASSERT_GT(types->Func__Size_Children(), 1);
  std::unique_ptr<Variant> variant(Variant::Func__New12(static_cast<Root::Enum_VariantType>(1)));
  EXPECT_EQ(variant->Get_Type().lock(), types->Func__GetAt_Children(1));
  // With only a type given, the number reads as 0 and the variant is not an array.
  EXPECT_EQ(variant->Get_Long(), 0);
  EXPECT_FALSE(variant->Get_IsArray());
  std::unique_ptr<Variant> ints(Variant::Func__New18(TAV::Array<int>{1, 2}));
  EXPECT_TRUE(ints->Get_IsArray());
  StrongPtr<Root::Image> image = Root::Image::Func__New();
  // The variant gives back the very same object, not a clone of it.
  std::unique_ptr<Variant> object(Variant::Func__New10(image));
  EXPECT_EQ(object->Get_Pointer(), image);
}

TEST_F(Generated, EachTickCallbackIsANewCallbackOfTheTimersTick) {
  StrongPtr<Root::Timer> timer = Root::Timer::Func__New();
  Root::Callback first = Root::Timer::Func__Callback_Tick(timer);
  Root::Callback second = Root::Timer::Func__Callback_Tick(timer);
  // Goes over pointers so that the checks look at the two callbacks themselves and not at copies.
  for (Root::Callback* callback : {&first, &second}) {
    EXPECT_EQ(callback->Get_Function(), Node("Root.Timer.Tick"));
    EXPECT_EQ(callback->m_This.lock(), timer);
    // Tick takes no arguments, so nothing is recorded for it.
    EXPECT_EQ(callback->m_Parameters.Get_Size(), 0);
  }
  EXPECT_NE(&first.m_Parameters, &second.m_Parameters);
}

TEST_F(Generated, CallbackBuildersWriteTheirArgumentsByKind) {
  StrongPtr<Root::CCallback> native = Root::CCallback::Func__New();
  Root::Callback text = Root::CCallback::Func__Callback_CallVoidString(native, "hi");
  EXPECT_EQ(text.Get_Function(), Node("Root.CCallback.CallVoidString"));
  // Building the callback leaves the position behind the written argument, so the record has to be
  // rewound before it can be read back.
  text.m_Parameters.Set_Seek(0);
  EXPECT_EQ(text.m_Parameters.Func_ReadString(), "hi");
  // The same object serves as the callback's target and as its argument; only the argument is
  // written to the record.
  Root::Callback object = Root::CCallback::Func__Callback_CallVoidObject(native, native);
  EXPECT_EQ(object.Get_Function(), Node("Root.CCallback.CallVoidObject"));
  object.m_Parameters.Set_Seek(0);
  EXPECT_EQ(object.m_Parameters.Func_ReadPointer(), native);
  Root::Callback answer = Root::CCallback::Func__Callback_CallBool(native);
  EXPECT_EQ(answer.Get_Function(), Node("Root.CCallback.CallBool"));
  EXPECT_EQ(answer.m_Parameters.Get_Size(), 0);
}

TEST_F(Generated, AStructureReadFromAnEmptyStreamIsTheDefault) {
  Root::StreamMemory stream;
  Root::Vector2 vector = TAV::StreamRead<Root::Vector2>(stream);
  EXPECT_EQ(vector, Root::Vector2(0, 0));
  // The same read straight through a serialiser reports what the read did.
  Root::StreamMemory again;
  // This stream is as empty as the first one, so whatever error the serialiser ends with is the
  // one StreamRead must have left on its stream.
  TAV::SerialStreamRead reader(&again);
  Root::Vector2 direct;
  direct.Serialize(&reader);
  EXPECT_EQ(stream.Get_Error(), reader.GetError());
  // A serialiser that reports nothing leaves an earlier error in place.
  Root::StreamMemory failed;
  failed.Set_Error("earlier");
  TAV::StreamRead<Root::Vector2>(failed);
  EXPECT_EQ(failed.Get_Error(), "earlier");
}

TEST_F(Generated, ACallbackOrDictionaryReadLeavesTheStreamAlone) {
  Root::StreamMemory stream;
  // The number gives the stream something to consume: a read that took bytes would move the
  // position away from 0.
  stream.Func_WriteInt(7);
  stream.Set_Seek(0);
  Root::Callback callback = TAV::StreamRead<Root::Callback>(stream);
  EXPECT_FALSE(callback.HasFunction());
  Root::MapStringVariant dictionary = TAV::StreamRead<Root::MapStringVariant>(stream);
  EXPECT_EQ(dictionary.Get_Size(), 0);
  EXPECT_EQ(stream.Get_Seek(), 0);
  EXPECT_EQ(stream.Get_Error(), "");
}

TEST_F(Generated, ADictionaryArrayTakesOnlyACountTheStreamAllows) {
  Root::StreamMemory fits;
  fits.Func_WriteInt(3);
  fits.Set_Seek(0);
  // The stream holds nothing but the count, yet 3 is accepted and gives three dictionaries, as
  // reading a dictionary takes no bytes.
  EXPECT_EQ(TAV::StreamRead<TAV::Array<Root::MapStringVariant>>(fits).size(), 3);
  // The largest int and a negative one are both refused with an empty array. The message prints
  // the count as unsigned, so -1 appears as 4294967295.
  for (int count : {0x7fffffff, -1}) {
    SCOPED_TRACE(count);
    Root::StreamMemory stream;
    stream.Func_WriteInt(count);
    stream.Set_Seek(0);
    LogCapture log;
    EXPECT_EQ(TAV::StreamRead<TAV::Array<Root::MapStringVariant>>(stream).size(), 0);
    EXPECT_TRUE(log.Has(TAV::Level::Error,
                        "Invalid number of elements in stream: " + std::to_string(static_cast<uint32_t>(count))));
  }
}

TEST_F(Generated, APointerArrayIsCastElementByElement) {
  StrongPtr<Root::Image> image = Root::Image::Func__New();
  // The null in the middle must keep its place: the result still has three elements, and the image
  // is found at 0 and 2.
  TAV::Array<StrongPtr<TAV::Abstract>> objects{image, nullptr, image};
  TAV::Array<StrongPtr<Root::Resource>> resources = TAV::VectorCast<Root::Resource>(objects);
  ASSERT_EQ(resources.size(), 3);
  EXPECT_EQ(resources[0].Ptr(), image.Ptr());
  EXPECT_FALSE(resources[1]);
  EXPECT_EQ(resources[2].Ptr(), image.Ptr());
}

}  // namespace
}  // namespace tavtest
