#include "plugins/gui/lifecycle/Splash.h"

#include "engine/Files.h"
#include "model/filesystem/Filesystem.h"
#include "model/image/Image.h"
#include "model/package/Package.h"
#include "model/resource/Resource.h"
#include "model/system/SystemInfo.h"
#include "platform/ui/Windows.h"
#include "plugins/gui/controls/Container.h"
#include "plugins/gui/controls/Label.h"
#include "plugins/gui/controls/Picture.h"
#include "plugins/gui/lifecycle/Lifecycle.h"
#include "plugins/gui/window/Window.h"
#include "plugins/root/image/PathResource.h"
#include "toolkit/Application.h"
#include "toolkit/Widget.h"

namespace GUI {

namespace {

const char kLogoPath[] = "Editor/Res/General/logo.png";
constexpr double kSplashSeconds = 5.0;

using Alignment = Control::Enum_ControlAlignment;

const Root::Color kBackground(45, 45, 45, 255);

bool PackageHolds(const String& path) {
  if (!Root::gPackage) return false;
  for (const Root::PackageEntry& entry : Root::gPackage->m_Entries)
    if (entry.m_Path == path) return true;
  return false;
}

}  // namespace

TAV::StrongPtr<Root::Image> LoadKitImage(const String& path, const String& contentType) {
  if (PackageHolds(path)) return TAV::LoadImageResource(path, true);
  // The script engine's rule would refuse the kit's own folder (it lies
  // outside the data root): the file is read here, and the image holds its
  // bytes.
  const String file = Root::Filesystem::GetLogFilePath(path);
  if (Root::Filesystem::IsRefused(file) || !TAV::FileExists(file) || TAV::IsDirectory(file)) return {};
  TAV::StrongPtr<Root::Image> image = Root::Image::Func__New();
  image->m_Name = "_BrandingLogo";
  TAV::AddMemoryFile(*image, path, contentType, TAV::ReadFile(file));
  return image;
}

TAV::StrongPtr<Root::Image> LoadBrandingLogo() { return LoadKitImage(kLogoPath, "image/png"); }

void ShowBrandingSplash(const String& text) {
  TAV::StrongPtr<Window> window = Window::Func__New();
  window->m_Caption = Root::SystemInfo::Get_AppName();
  window->Set_Alignment(Alignment::E_CenterH | Alignment::E_CenterV);
  window->Set_Size(Root::Vector2(180, 300));
  window->m_MinimizeBox = false;
  window->m_MaximizeBox = false;
  window->m_CloseBox = false;
  window->m_Resizable = false;
  window->m_Taskbar = true;

  TAV::StrongPtr<Container> container = Container::Func__New();
  container->Set_BackgroundColor(kBackground);
  container->Set_ContainerStyle(Container::Enum_Style::E_Vertical);
  container->Set_Alignment(Alignment::E_ExpandH | Alignment::E_ExpandV);

  TAV::StrongPtr<Label> label = Label::Func__New();
  label->Set_BackgroundColor(kBackground);
  label->Set_TextColor(Root::Color(200, 200, 200, 255));
  label->Set_Text(text);
  label->Set_Alignment(Alignment::E_CenterH | Alignment::E_CenterV);
  label->Set_Border(8);
  container->Func__Add_Children(label);

  // The picture refers to its image weakly: the splash holds the logo.
  const TAV::StrongPtr<Root::Image> logo = LoadBrandingLogo();
  TAV::StrongPtr<Picture> picture = Picture::Func__New();
  picture->Set_BackgroundColor(kBackground);
  picture->Set_Image(logo);
  picture->Set_Alignment(Alignment::E_CenterH | Alignment::E_CenterV);
  picture->Set_Border(16);
  picture->Set_Size(Root::Vector2(175, 256));
  container->Func__Add_Children(picture);
  window->Func__Add_Children(container);

  // Shown above every window and never made the active one: the frame
  // refuses activation while it is shown, then takes the topmost place
  // without moving, sizing or activating.
  window->Func_Create();
  if (gui_widget* frame = window->GetWidget()) {
    namespace ui = platform::ui;
    const ui::WindowHandle handle = frame->get_handle();
    const std::uint32_t exStyle = ui::GetWindowExStyle(handle);
    ui::SetWindowExStyle(handle, exStyle | ui::ExStyle::NoActivate);
    window->Func_Show({}, false);
    ui::SetWindowPosition(handle, ui::InsertAfter::Topmost, 0, 0, 0, 0,
                          ui::PositionFlag::NoSize | ui::PositionFlag::NoMove | ui::PositionFlag::NoRedraw |
                              ui::PositionFlag::NoActivate | ui::PositionFlag::NoCopyBits |
                              ui::PositionFlag::NoOwnerZOrder | ui::PositionFlag::NoSendChanging);
    ui::SetWindowExStyle(handle, ui::GetWindowExStyle(handle) & ~ui::ExStyle::NoActivate);
  }

  // Frames run inside the pump; their time counts the splash down. The
  // start shows the splash before the loop listens to the pump's idle step:
  // the pump runs the frame itself then. Once the pump has taken the quit
  // message the splash ends.
  double remaining = kSplashSeconds;
  bool going = true;
  do {
    going = PumpFrame();
    remaining -= Root::SystemInfo::Get_TickInterval();
  } while (remaining > 0 && going);
  window->Func_Destroy();
}

}  // namespace GUI
