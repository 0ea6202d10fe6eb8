#include "plugins/game/canvas/Splash.h"

#include <algorithm>
#include <cmath>

#include "model/image/Image.h"
#include "model/project/Project.h"
#include "model/system/SystemInfo.h"
#include "model/value/Color.h"
#include "model/value/Math.h"
#include "model/value/Rect.h"
#include "plugins/game/state/GameState.h"
#include "plugins/gui/controls/Canvas.h"
#include "plugins/gui/lifecycle/Splash.h"
#include "plugins/gui/render/RenderContext.h"
#include "plugins/root/config/Config.h"
#include "plugins/root/value/Numbers.h"

namespace Game {

namespace {

// The splash fades out over this many seconds of drawing.
constexpr float kSplashSeconds = 5.f;
// The canvas side at which the logo is drawn at its own size.
constexpr float kSplashUnitSide = 1408.f;

// The Root configuration of the running project; none without a project.
const Root::RootConfig* SplashConfig(TAV::StrongPtr<TAV::Abstract>& holder) {
  const TAV::StrongPtr<Root::Project>& project = Root::SystemInfo::Get_AppProject();
  const TAV::StrongPtr<Root::APINode> type = Root::RootConfig::sType.lock();
  if (!project || !type) return nullptr;
  holder = project->Func_GetPluginConfig(type);
  return dynamic_cast<const Root::RootConfig*>(holder.Ptr());
}

bool ShowsGameSplash(const Root::RootConfig* config) {
  if (!config) return false;
  const auto type = static_cast<Root::Enum_BrandingType>(config->m_BrandingType);
  return type == Root::Enum_BrandingType::E_WindowTitles_GameSplash || type == Root::Enum_BrandingType::E_GameSplash;
}

// The logo, else its SVG form beside it. The kit's own folder lies outside
// the data root, which is all the script engine's file rule admits: both
// are read by the rule of the kit's own files (or from the package).
TAV::StrongPtr<Root::Image> LoadSplashLogo() {
  if (TAV::StrongPtr<Root::Image> png = GUI::LoadKitImage(kSplashLogoPath, "iamge/png")) return png;
  return GUI::LoadKitImage(kSplashLogoSvgPath, "iamge/svg");
}

// A power of two from the rounding, never below 1 (a size that is no number
// rounds from 0).
float PowerOfTwoAtLeast(double value) {
  return static_cast<float>(std::max(1, Root::Math::Func_RoundPower2(TAV::TruncateTo<int32_t>(value))));
}

}  // namespace

float SplashScale(float width, float height) {
  const float r = std::min(width, height) / kSplashUnitSide;
  if (r >= 1.f) return static_cast<float>(static_cast<int32_t>(PowerOfTwoAtLeast(r * 2.0)) / 2);
  return 1.f / PowerOfTwoAtLeast(std::ceil(1.0 / r));
}

void DrawSplash(GameState& state, const GUI::Canvas& canvas, GUI::RenderContext& context, float width,
                float height) {
  TAV::StrongPtr<TAV::Abstract> holder;
  const Root::RootConfig* config = SplashConfig(holder);
  if (!ShowsGameSplash(config)) {
    state.m_BrandingSplashProgress = 1.f;
    state.m_BrandingSplashDone = true;
    return;
  }
  const String label = config->GetBrandingText();
  state.m_BrandingSplashTime = std::max(state.m_BrandingSplashTime - canvas.m_DrawInterval, 0.f);
  state.m_BrandingSplashProgress = (kSplashSeconds - state.m_BrandingSplashTime) / kSplashSeconds;
  const Root::Color color = Root::Color::Func_Lerp(Root::Color(255, 255, 255, 255), Root::Color(255, 255, 255, 0),
                                                   state.m_BrandingSplashProgress);
  const TAV::StrongPtr<Root::Image> logo = LoadSplashLogo();
  // The image knows its size once its GUI form has been read.
  if (logo) logo->Get_RFImage();
  // The instant font of these parameters: made on the first pass, the same
  // one on every later pass.
  Root::FontParameters parameters;
  parameters.m_Family = "Verdana";
  parameters.m_Size = 20;
  const TAV::StrongPtr<Root::Font> font = parameters.Get_Font();

  const float scale = SplashScale(width, height);
  context.Set_TextScaling(Root::Vector2(scale, scale));
  const Root::Vector2 text = context.Func_GetTextDimensions(label, font, 0);
  const Root::Vector2 logoSize = logo ? Root::Vector2(logo->Get_Size().m_X * scale, logo->Get_Size().m_Y * scale)
                                      : Root::Vector2();
  context.Func_DrawText(label,
                        Root::Rect(width / 2 - text.m_X / 2, height / 2 - logoSize.m_Y / 2 - 2 * text.m_Y, text.m_X,
                                   text.m_Y),
                        color, color, font);
  context.Func_DrawImage(logo,
                         Root::Rect(width / 2 - logoSize.m_X / 2, height / 2 - logoSize.m_Y / 2, logoSize.m_X,
                                    logoSize.m_Y),
                         color, Root::Rect(0.f, 0.f, 1.f, 1.f));
  if (state.m_BrandingSplashProgress >= 1.f) {
    state.m_BrandingSplashProgress = 1.f;
    state.m_BrandingSplashDone = true;
  }
}

}  // namespace Game
