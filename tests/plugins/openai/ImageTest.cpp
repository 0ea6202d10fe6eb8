// Image requests with GUI registered (the images' sizes come from its image
// format): the checks that refuse a request before anything is sent, the
// multipart forms of variations and edits as the kit's server parsed them,
// and the images of a reply.
#include <gtest/gtest.h>

#include <string>

#include "OpenAIHost.h"
#include "base/Log.h"
#include "engine/start/StartUp.h"
#include "kit/LogCapture.h"
#include "model/resource/Resource.h"
#include "model/value/Color.h"
#include "plugins/gui/image/CreateImage.h"
#include "plugins/gui/registration/Registration.h"
#include "toolkit/Application.h"

namespace tavtest {
namespace {

using namespace OpenAI;
using TAV::StrongPtr;
using Result = StrongPtr<AIResult>;
using Image = StrongPtr<Root::Image>;

// Fixture for the image tests. It adds the GUI plugin to the service fixture, builds square test
// images and sends requests through one helper, so a test varies only the prompt, the basis, the
// mask and the user.
class OpenAIImages : public OpenAIService {
 protected:
  OpenAIImages() : OpenAIService(std::vector<TAV::PluginRegistration>{{"GUI", GUI::Preregister, GUI::Register}}) {}
  // The base fixture is set up first, and the GUI application and the resource formats are then
  // prepared on top of it. Both tests create images through GUI, so this has to be complete before
  // a test body runs.
  void SetUp() override {
    OpenAIService::SetUp();
    gui_application::instance()->initialize(0, nullptr);
    TAV::ProcessResourceFormats();
  }
  void TearDown() override {
    // The format list is static and outlives the fixture object, so it is emptied here to keep one
    // test's entries from carrying over into the next.
    Root::ResourceFormat::s_ResourceFormats.clear();
    OpenAIService::TearDown();
    GUI::Registrar().FillHandles();
  }

  static Image Square(int side) { return GUI::Func_CreateImage(side, side, Root::Color(255, 0, 0, 255), false); }
  // Which of the prompt, basis and mask are empty decides the kind of request; the rest is fixed
  // at two images of 256x256. The user travels through the global g_AIUser, which is set before
  // the call and keeps its value until the next Ask.
  static Result Ask(const String& prompt, const Image& basis, const Image& mask, const String& user = "images") {
    g_AIUser = user;
    return Func_RequestImage(Enum_AIModelImage::E_dall_e_2, Enum_AIModelImageQuality::E_standard,
                             Enum_AIModelImageStyle::E_vivid, prompt, 2, 256, 256, basis, mask);
  }
};

TEST_F(OpenAIImages, ImagesThatCannotBeSentAreRefusedBeforeSending) {
  // Each row is meant to fail one check, and the rows also pin the order of the checks. The third
  // has a mask without a basis and an empty prompt too, yet expects the mask message. The fourth
  // uses equal 256x256 images, so the size check passes and the missing prompt is what gets
  // reported.
  const struct {
    const char* prompt;
    Image basis;
    Image mask;
    const char* message;
  } cases[] = {
      {"a", GUI::Func_CreateImage(512, 256, Root::Color(), false), nullptr,
       "Invalid image basis provided; must be square image.\n\nCurrently: 512x256"},
      {"a", Square(256), Square(128),
       "Image mask size does not match image basis size.\n\nBasis: 256x256\nMask: 128x128"},
      {"", nullptr, Square(256), "Image mask provided without image basis."},
      {"", Square(256), Square(256), "Missing prompt for image edit."},
      {"", nullptr, nullptr, "Missing prompt for image generation."},
  };
  for (const auto& c : cases) {
    // A new capture for each row keeps a message logged by an earlier row from satisfying this
    // one.
    LogCapture log;
    EXPECT_FALSE(Ask(c.prompt, c.basis, c.mask)) << c.message;
    EXPECT_TRUE(log.Has(TAV::Level::Error, c.message)) << testing::PrintToString(log.Messages());
  }
  // From a script, a refused request gives a result userdata holding nothing.
  EXPECT_EQ(Try("local r = OpenAI.RequestImage(0, 0, 0, '')\n"
                "if type(r) ~= 'userdata' then error(type(r)) end"),
            "");
  // Refusal must leave no trace: no wait callback is pending and the server has recorded no
  // request, for the rows above and for the script call alike.
  EXPECT_TRUE(Root::SystemInfo::s_WaitCallbacks.empty());
  EXPECT_EQ(Recorded().size(), 0);
}

// A variation (a basis, no prompt) and an edit (a basis and a prompt) go as
// multipart forms with the images as file parts; a generation as JSON. The
// reply's two images hold the decoded bytes; text that is not Base64 gives
// an image without bytes.
TEST_F(OpenAIImages, FormsAndReplies) {
  // All three requests are issued before any is waited for. The indices 0, 1 and 2 used below rely
  // on the server recording them in this order.
  const Result variation = Ask("", Square(64), nullptr);
  const Result edit = Ask("a hat", Square(64), Square(64));
  const Result bad = Ask("a cat", nullptr, nullptr, "images-bad");
  // A refused request gives a null result, so the test stops here before anything dereferences
  // one.
  ASSERT_TRUE(variation && edit && bad);
  ASSERT_TRUE(Ready(variation));
  ASSERT_TRUE(Ready(edit));
  ASSERT_TRUE(Ready(bad));
  const TAV::Array<Root::Variant> recorded = Recorded();
  ASSERT_EQ(recorded.size(), 3);
  const auto request = [&](int i) { return recorded[i].Get_SafeDictionary(); };
  EXPECT_EQ(request(0).Func_Get("path").Get_String(), "/v1/images/variations");
  EXPECT_EQ(request(1).Func_Get("path").Get_String(), "/v1/images/edits");
  EXPECT_EQ(request(2).Func_Get("path").Get_String(), "/v1/images/generations");
  const Root::MapStringVariant parts = request(0).Func_Get("parts").Get_SafeDictionary();
  // Ask passes a quality and a style every time, so their absence here shows that a variation
  // drops them rather than that they were never given.
  EXPECT_FALSE(parts.Func_Exists("prompt"));
  EXPECT_FALSE(parts.Func_Exists("style"));
  EXPECT_FALSE(parts.Func_Exists("quality"));
  EXPECT_FALSE(parts.Func_Exists("mask"));
  // Form fields arrive as text, so the count 2 is compared as a string.
  EXPECT_EQ(parts.Func_Get("n").Get_String(), "2");
  EXPECT_EQ(parts.Func_Get("size").Get_String(), "256x256");
  EXPECT_EQ(parts.Func_Get("response_format").Get_String(), "b64_json");
  EXPECT_EQ(parts.Func_Get("user").Get_String(), "images");
  EXPECT_EQ(parts.Func_Get("image").Get_SafeDictionary().Func_Get("filename").Get_String(), "filename.png");
  const Root::MapStringVariant editParts = request(1).Func_Get("parts").Get_SafeDictionary();
  EXPECT_EQ(editParts.Func_Get("prompt").Get_String(), "a hat");
  EXPECT_EQ(editParts.Func_Get("mask").Get_SafeDictionary().Func_Get("filename").Get_String(), "filename.png");
  // The generation's body is looked up under "json" instead of "parts", and its user shows that
  // each request carries the value g_AIUser had when it was made.
  EXPECT_EQ(request(2).Func_Get("json").Get_SafeDictionary().Func_Get("user").Get_String(), "images-bad");

  // Expected bytes of the two images in reply order, written as lowercase hex so that a mismatch
  // prints readably.
  const char* const pngs[] = {
      "89504e470d0a1a0a0000000d4948445200000002000000020802000000fdd49a730000001049444154789c63f8cfc000440c100a"
      "001fee03fd8b5f14d40000000049454e44ae426082",
      "89504e470d0a1a0a0000000d4948445200000003000000030802000000d94a22e80000000f49444154789c636060f80f43982c00"
      "7da008f81f5bc3230000000049454e44ae426082"};
  EXPECT_EQ(variation->m_Error, "");
  ASSERT_EQ(variation->m_ResponseImages.size(), 2);
  for (int i = 0; i < 2; ++i) {
    // The lookup is by the memory-files type, which is what makes the static_cast below valid once
    // the result is known not to be null.
    const StrongPtr<Root::ResourceFormat> format =
        variation->m_ResponseImages[i]->Func_FindFormat(Root::RFMemoryFiles::sType.lock());
    ASSERT_TRUE(format);
    const auto& files = static_cast<Root::RFMemoryFiles&>(*format).m_Files;
    ASSERT_EQ(files.size(), 1);
    std::string hex;
    // The unsigned type matters: byte 0x89 gives the indices 8 and 9 and so "89", whereas a signed
    // char would be negative and index before the start of the digit string.
    for (unsigned char c : files[0].m_Stream.Get_Data())
      hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
    EXPECT_EQ(hex, pngs[i]);
    EXPECT_EQ(files[0].m_ContentType, "image/png");
  }
  // Undecodable text still yields an image with a file entry; only the entry's data is empty.
  ASSERT_EQ(bad->m_ResponseImages.size(), 1);
  const StrongPtr<Root::ResourceFormat> empty =
      bad->m_ResponseImages[0]->Func_FindFormat(Root::RFMemoryFiles::sType.lock());
  ASSERT_TRUE(empty);
  EXPECT_EQ(static_cast<Root::RFMemoryFiles&>(*empty).m_Files[0].m_Stream.Get_Data(), "");
}

}  // namespace
}  // namespace tavtest
