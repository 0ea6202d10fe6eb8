// The QRCode plug-in on the registry of the runtime's description files,
// on the headless window system: code images against qrcodegen's modules
// under the floor mapping, refused texts and sizes, the QR code box's text,
// widget, stored form, copies and equality, its registration and its nodes
// from Lua.
#include <gtest/gtest.h>

#include <qrcodegen.hpp>

#include <string>
#include <vector>

#include "base/Log.h"
#include "kit/ArityCheck.h"
#include "kit/LogCapture.h"
#include "kit/PluginHost.h"
#include "model/api/APINode.h"
#include "model/system/SystemInfo.h"
#include "model/text/Text.h"
#include "plugins/gui/controls/Label.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/gui/lifecycle/Lifecycle.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/qrcode/QRCode.h"
#include "plugins/qrcode/Registration.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Queue.h"
#include "toolkit/Application.h"
#include "toolkit/Window.h"

namespace tavtest {
namespace {

using QRCode::QRCodeBox;
using BoxPtr = TAV::StrongPtr<QRCodeBox>;
using ImagePtr = TAV::StrongPtr<Root::Image>;

class QRCodes : public PluginHost {
 protected:
  QRCodes()
      : PluginHost("", {{"GUI", GUI::Preregister, GUI::Register}, {"QRCode", QRCode::Preregister, QRCode::Register}}) {}
  void SetUp() override {
    PluginHost::SetUp();
    gui_application::instance()->initialize(0, nullptr);
  }
  void TearDown() override {
    GUI::Func_Tick();
    PluginHost::TearDown();
    GUI::Registrar().FillHandles();
    QRCode::Registrar().FillHandles();
  }
};

bool Dark(const ImagePtr& image, int x, int y) {
  const Root::Color pixel = GUI::RFImage::Of(image)->Func_GetPixel(x, y);
  EXPECT_TRUE((pixel.m_Red == 0 || pixel.m_Red == 255) && pixel.m_Red == pixel.m_Green && pixel.m_Alpha == 255);
  return pixel.m_Red == 0;
}

// Every pixel against the encoder's module under the floor mapping with a
// one-module margin; the first mismatch's place, or "".
std::string Mismatch(const ImagePtr& image, const qrcodegen::QrCode& code, int width, int height) {
  const int total = code.getSize() + 2;
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      const int mx = x * total / width - 1;
      const int my = y * total / height - 1;
      const bool dark = mx >= 0 && my >= 0 && mx < code.getSize() && my < code.getSize() && code.getModule(mx, my);
      if (Dark(image, x, y) != dark) return std::to_string(x) + "," + std::to_string(y);
    }
  }
  return "";
}

qrcodegen::QrCode Encoded(const char* text) { return qrcodegen::QrCode::encodeText(text, qrcodegen::QrCode::Ecc::LOW); }

TEST_F(QRCodes, EveryPixelIsTheModuleUnderTheFloorMapping) {
  const qrcodegen::QrCode code = Encoded("A");
  ASSERT_EQ(code.getVersion(), 1);
  struct Case {
    int width;
    int height;
  };
  for (const Case& c : {Case{23, 23}, Case{46, 46}, Case{46, 23}, Case{30, 30}, Case{100, 57}, Case{7, 9}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const ImagePtr image = QRCode::Func_GenerateQRCode("A", c.width, c.height);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Get_Size().m_X, c.width);
    EXPECT_EQ(image->Get_Size().m_Y, c.height);
    EXPECT_EQ(Mismatch(image, code, c.width, c.height), "");
    EXPECT_FALSE(Dark(image, 0, 0));
  }
  // 23 x 23: a module a pixel, a white border of one pixel, the finder's
  // dark corner at (1, 1); 46 x 46: 2 x 2 blocks.
  const ImagePtr one = QRCode::Func_GenerateQRCode("A", 23, 23);
  EXPECT_TRUE(Dark(one, 1, 1));
  EXPECT_FALSE(Dark(one, 22, 22));
  const ImagePtr two = QRCode::Func_GenerateQRCode("A", 46, 46);
  for (int x = 0; x < 23; ++x)
    for (int y = 0; y < 23; ++y) ASSERT_EQ(Dark(two, 2 * x + 1, 2 * y), Dark(one, x, y)) << x << "," << y;
}

TEST_F(QRCodes, ZeroBytesAndRefusedSizes) {
  // A zero byte and what follows it are encoded.
  const String withZero("AB\0CD", 5);
  const ImagePtr zero = QRCode::Func_GenerateQRCode(withZero, 50, 50);
  const qrcodegen::QrCode whole =
      qrcodegen::QrCode::encodeBinary(std::vector<std::uint8_t>(withZero.begin(), withZero.end()),
                                      qrcodegen::QrCode::Ecc::LOW);
  EXPECT_EQ(Mismatch(zero, whole, 50, 50), "");
  EXPECT_NE(Mismatch(zero, Encoded("AB"), 50, 50), "");
  // A size the factory refuses: its one Error, no pixel written.
  for (const auto& [width, height] : {std::pair{-5, 10}, std::pair{100000, 100000}}) {
    LogCapture log;
    const ImagePtr image = QRCode::Func_GenerateQRCode("A", width, height);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Get_Size().m_X, 0);
    EXPECT_EQ(log.Count(), 1u) << log.Messages().front();
    EXPECT_FALSE(log.Contains("Invalid image co-ordinates."));
  }
}

TEST_F(QRCodes, TheBoxMakesItsImageFromItsTextAtItsSize) {
  BoxPtr box = QRCodeBox::Func__New();
  box->Set_Size(Root::Vector2(40.f, 40.f));
  box->Set_Data("hello");
  const ImagePtr first = box->m_Image;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Get_Size().m_X, 40);
  box->Set_Data("hello");
  EXPECT_EQ(box->m_Image.Ptr(), first.Ptr());
  box->m_Image = {};
  box->Set_Data("hello");
  EXPECT_TRUE(box->m_Image);
  EXPECT_NE(box->m_Image.Ptr(), first.Ptr());

  // Create: the picture shows the image; a resize keeps it until the text
  // changes; colours and font change neither image nor widget.
  box->Func_Create();
  ASSERT_TRUE(box->m_Picture);
  EXPECT_EQ(box->GetWidget(), box->m_Picture->GetWidget());
  const ImagePtr shown = box->m_Image;
  EXPECT_EQ(box->m_Picture->Get_Image().lock().Ptr(), shown.Ptr());
  gui_widget* widget = box->GetWidget();
  box->m_BackgroundColor = Root::Color(1, 2, 3, 255);
  box->m_TextColor = Root::Color(4, 5, 6, 255);
  box->m_Size = Root::Vector2(80.f, 80.f);
  box->Set_Data("hello");
  EXPECT_EQ(box->m_Image.Ptr(), shown.Ptr());
  EXPECT_EQ(box->GetWidget(), widget);
  box->Set_Data("other");
  EXPECT_EQ(box->m_Image->Get_Size().m_X, 80);
  const ImagePtr other = box->m_Image;

  // Destroy then Create: the same image object again.
  box->Func_Destroy();
  EXPECT_FALSE(box->m_Picture);
  EXPECT_FALSE(box->GetWidget());
  box->Func_Create();
  EXPECT_EQ(box->m_Image.Ptr(), other.Ptr());
  EXPECT_EQ(box->m_Picture->Get_Image().lock().Ptr(), other.Ptr());

  // An empty text clears the image and the picture's.
  box->Set_Data("");
  EXPECT_FALSE(box->m_Image);
  EXPECT_FALSE(box->m_Picture->Get_Image().lock());
  box->Func_Destroy();
}

TEST_F(QRCodes, StoredFormCopiesEqualityAndOverwrite) {
  BoxPtr box = QRCodeBox::Func__New();
  box->Set_Size(Root::Vector2(200.f, 200.f));
  box->Set_Data("stored");
  const String text = Root::Text::Func_WriteXMLObject(box, true);
  ASSERT_NE(text.find("Data"), String::npos) << text;
  EXPECT_LT(text.find("Data"), text.find("Size")) << text;
  const TAV::StrongPtr<TAV::Abstract> read = Root::Text::Func_ReadXMLObject(text, QRCodeBox::sType.lock(), true);
  auto* back = dynamic_cast<QRCodeBox*>(read.Ptr());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Get_Data(), "stored");
  back->Func_Create();
  ASSERT_TRUE(back->m_Image);
  EXPECT_EQ(back->m_Image->Get_Size().m_X, 200);
  EXPECT_EQ(back->m_Image->Get_Size().m_Y, 200);
  back->Func_Destroy();

  // Equal with the same text, picture and image; a new picture differs.
  BoxPtr copy = QRCodeBox::Func__New();
  copy->Overwrite(box);
  EXPECT_TRUE(*copy == *box);
  copy->Func_Create();
  EXPECT_FALSE(*copy == *box);
  copy->Func_Destroy();
  copy->m_Data = "x";
  EXPECT_FALSE(*copy == *box);

  // Only from another box.
  BoxPtr target = QRCodeBox::Func__New();
  target->m_Data = "kept";
  target->Overwrite(TAV::StrongPtr<TAV::Abstract>());
  target->Overwrite(GUI::Label::Func__New());
  EXPECT_EQ(target->Get_Data(), "kept");
  target->Overwrite(box);
  EXPECT_EQ(target->Get_Data(), "stored");
  EXPECT_EQ(target->m_Image.Ptr(), box->m_Image.Ptr());
}

// A stored box whose text no version holds (8,000 digits, past the 7,089 of
// version 40 at level Low) reads as a box with that text and no image; the
// encoder's refusal is logged at Error, from the script's read as from the
// native one, and again when the box is created.
TEST_F(QRCodes, AStoredTextBeyondTheLargestVersionIsLoggedAndLeavesNoImage) {
  BoxPtr box = QRCodeBox::Func__New();
  box->Set_Size(Root::Vector2(60.f, 60.f));
  box->m_Data = String(8000, '7');
  const String text = Root::Text::Func_WriteXMLObject(box, true);
  {
    LogCapture log;
    EXPECT_EQ(Try("local b = Root.Text.ReadXMLObject([==[" + text +
                  "]==], QRCode.QRCodeBox, true) "
                  "assert(#b.Data == 8000, 'data') assert(Root.Structure.PointerValid(b.Image) == 0, 'image')"),
              "");
    EXPECT_TRUE(log.Contains("Data length = ")) << ::testing::PrintToString(log.Messages());
    ASSERT_FALSE(log.Entries().empty());
    EXPECT_EQ(log.Entries().front().Level, static_cast<int32_t>(TAV::Level::Error));
  }
  LogCapture log;
  const auto errors = [&] {
    size_t count = 0;
    for (const Root::LogEntry& entry : log.Entries())
      count += entry.Level == TAV::Level::Error && entry.Message.starts_with("Data length = ");
    return count;
  };
  const TAV::StrongPtr<TAV::Abstract> read = Root::Text::Func_ReadXMLObject(text, QRCodeBox::sType.lock(), true);
  auto* back = dynamic_cast<QRCodeBox*>(read.Ptr());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Get_Data(), box->m_Data);
  EXPECT_FALSE(back->m_Image);
  EXPECT_EQ(errors(), 1u);
  back->Func_Create();
  ASSERT_TRUE(back->m_Picture);
  EXPECT_FALSE(back->m_Picture->Get_Image().lock());
  EXPECT_EQ(errors(), 2u);
  back->Func_Destroy();
}

// A stored size no image can have, not even a whole number of pixels (not a
// number, beyond 2^31): the box has no image, and the size is refused as the
// image factory refuses it, named as stored.
TEST_F(QRCodes, ASizeNoImageCanHaveLeavesNoImage) {
  const struct {
    const char* size;
    const char* error;
  } cases[] = {
      {R"(X="nan" Y="10")", "Invalid image size: nan x 10."},
      {R"(X="10" Y="1e30")", "Invalid image size: 10 x 1000000015047466219876688855040."},
      {R"(X="-3e9" Y="10")", "Invalid image size: -3000000000 x 10."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    LogCapture log;
    const TAV::StrongPtr<TAV::Abstract> read = Root::Text::Func_ReadXMLObject(
        std::string("<Root><Object><QRCode.QRCodeBox Data=\"x\"><Size ") + c.size +
            "/></QRCode.QRCodeBox></Object></Root>",
        QRCodeBox::sType.lock(), true);
    auto* box = dynamic_cast<QRCodeBox*>(read.Ptr());
    ASSERT_TRUE(box);
    box->Func_Create();
    ASSERT_TRUE(box->m_Picture);
    EXPECT_FALSE(box->m_Image);
    EXPECT_FALSE(box->m_Picture->Get_Image().lock());
    EXPECT_TRUE(log.Has(TAV::Level::Error, c.error)) << ::testing::PrintToString(log.Messages());
    box->Func_Destroy();
  }
}

// A control whose widget is a toolkit top-level window of 100 x 100 client
// pixels.
class QRFrame : public TAV::ApiObject<QRFrame, GUI::Control> {
 public:
  void Func_Create() override {
    m_Widget.reset(new gui_window("", 40, 40, 100, 100, GUI_WINDOW_CAPTION, nullptr));
    Control::Func_Create();
  }
};

// Painted on the headless window system: a box of 100 x 100 units at 96
// DPI shows the one-module white border (5 pixels for a version-1 symbol)
// and the finder's dark ring, light ring and dark centre.
TEST_F(QRCodes, APaintedBoxShowsItsBorderAndFinder) {
  Root::SystemInfo::Set_Dpi(96);
  TAV::StrongPtr<QRFrame> frame = QRFrame::Func__New();
  BoxPtr box = QRCodeBox::Func__New();
  box->Set_Size(Root::Vector2(100.f, 100.f));
  box->Set_Data("A");
  frame->Func_Create();
  frame->Func__Add_Children(box);
  ASSERT_TRUE(box->GetWidget());
  static_cast<gui_window*>(frame->GetWidget())->show(true, nullptr);
  platform::ui::QueuedMessage message;
  for (int i = 0; i < 1000 && platform::ui::PeekMessage(message); ++i) {
    platform::ui::TranslateMessage(message);
    platform::ui::DispatchMessage(message);
  }
  const platform::ui::Surface picture = platform::ui::TopLevelPicture(frame->GetWidget()->get_handle());
  const auto at = [&](int x, int y) {
    const int px = x - picture.origin.x, py = y - picture.origin.y;
    return picture.At(px, py) & 0xFFFFFFu;
  };
  ASSERT_GE(picture.width, 100);
  EXPECT_EQ(at(2, 2), 0xFFFFFFu);
  EXPECT_EQ(at(97, 97), 0xFFFFFFu);
  EXPECT_EQ(at(6, 6), 0u);
  EXPECT_EQ(at(10, 10), 0xFFFFFFu);
  EXPECT_EQ(at(20, 20), 0u);
  frame->Func_Destroy();
  GUI::Func_Tick();
  Root::SystemInfo::Set_Dpi(0);
}

// A node the rows name and the registry lacks stops start-up there.
class QRCodeUnregistered : public PluginHost {
 protected:
  QRCodeUnregistered() : PluginHost("", {{"GUI", GUI::Preregister, GUI::Register}}) {}
  void TearDown() override {
    PluginHost::TearDown();
    GUI::Registrar().FillHandles();
    QRCode::Registrar().FillHandles();
  }
};
using QRCodesDeathTest = QRCodeUnregistered;
TEST_F(QRCodesDeathTest, AMissingNodeStopsTheTable) {
  TAV::StrongPtr<Root::APINode> data = mAPI->Find("QRCode.QRCodeBox.Data");
  ASSERT_TRUE(data);
  data->m_Parent.lock()->Func__Remove_Children(data);
  data.reset();
  QRCode::Preregister();
  EXPECT_EXIT(QRCode::Register(), testing::ExitedWithCode(1),
              "(.|\n)*\\[Fatal\\] Unexpected null pointer of type: Root\\.APINode");
}

TEST_F(QRCodes, TheRowsFollowFromTheDescription) {
  const TAV::RegistrationTable* table = QRCode::Registrar().CurrentTable();
  ASSERT_TRUE(table);
  // The held rows, then the spawned accessors of every property the box
  // describes (its own and the control's three it binds for itself).
  const std::vector<std::string> expected = {
      "hS QRCode.GenerateQRCode",
      "hSW QRCode.QRCodeBox.Data",
      "hSW QRCode.QRCodeBox.Picture",
      "hSW QRCode.QRCodeBox.Image",
      "hSW QRCode.QRCodeBox.Font",
      "hSW QRCode.QRCodeBox.BackgroundColor",
      "hSW QRCode.QRCodeBox.TextColor",
      "hNS QRCode.QRCodeBox._New",
      "hS QRCode.QRCodeBox._Clone",
      "hS QRCode.QRCodeBox.ConcreteTheme",
      "hS QRCode.QRCodeBox.Create",
      "hS QRCode.QRCodeBox.Destroy",
      "S QRCode.QRCodeBox._Get_Data",
      "S QRCode.QRCodeBox._Set_Data",
      "S QRCode.QRCodeBox._Get_Picture",
      "S QRCode.QRCodeBox._Set_Picture",
      "S QRCode.QRCodeBox._Get_Image",
      "S QRCode.QRCodeBox._Set_Image",
      "S QRCode.QRCodeBox._Get_Font",
      "S QRCode.QRCodeBox._Set_Font",
      "S QRCode.QRCodeBox._Get_BackgroundColor",
      "S QRCode.QRCodeBox._Set_BackgroundColor",
      "S QRCode.QRCodeBox._Get_TextColor",
      "S QRCode.QRCodeBox._Set_TextColor",
  };
  EXPECT_EQ(RowLines(*table), expected);
  size_t held = 0;
  EXPECT_EQ(RegisteredFlagProblems(*table, {"QRCode.QRCodeBox._Get_Data", "QRCode.QRCodeBox._Set_Image"}, held),
            std::vector<std::string>());
  EXPECT_EQ(held, 12u);
  EXPECT_EQ(ArityProblems(QRCode::Registrar().Entries()), std::vector<std::string>());
}

TEST_F(QRCodes, ScriptsReachTheFunctionAndTheBox) {
  struct Case {
    const char* code;
    const char* error;
  };
  const Case cases[] = {
      {"QRCode.GenerateQRCode('a', 1)", "Function 'QRCode::GenerateQRCode' expected 3 argument(s), but 2 was provided."},
      {"QRCode.GenerateQRCode('a', 1, 2, 3)",
       "Function 'QRCode::GenerateQRCode' expected 3 argument(s), but 4 was provided."},
      {"local b = QRCode.QRCodeBox._New() b:_Set_Data()",
       "Setter function 'QRCode::QRCodeBox::Data' expected 1 argument, but 0 was provided."},
      {"local ok, message = pcall(QRCode.GenerateQRCode, string.rep('\\1', 3000), 10, 10) "
       "assert(not ok) assert(message:find('Data length', 1, true)) ",
       ""},
      {"local b = QRCode.QRCodeBox._New(1, 2) b.Size = Root.Vector2(30, 30) "
       "local ok2 = pcall(function() b.Data = string.rep('\\1', 3000) end) assert(not ok2) ",
       ""},
      {"local b = QRCode.QRCodeBox._New() b.Data = 'x' assert(b:_Get_Data() == b.Data and b.Data == 'x') "
       "local c = b.BackgroundColor c.Red = 9 assert(b.BackgroundColor.Red == 9)",
       ""},
      {"local i = QRCode.GenerateQRCode(12345, 27, 27) assert(i.Size.X == 27)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Try(c.code), c.error);
  }
  // A number given as the text encodes its digits.
  EXPECT_EQ(Mismatch(QRCode::Func_GenerateQRCode("12345", 27, 27), Encoded("12345"), 27, 27), "");
}

}  // namespace
}  // namespace tavtest
