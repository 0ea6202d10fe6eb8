#pragma once
// The Game plug-in's named handles: the held nodes its native code reads
// (the two lifecycle nodes whose callbacks the plug-in makes, the game
// state's tick, whose callback the game state registers, the events
// that its scenes and objects raise, and the key properties a sprite
// track's SetKeyframe tells apart). Empty until the registration
// table fills them (Game::Register; Game::Registrar().FillHandles() for
// registries built by hand).
#include "model/registration/NamedHandles.h"

namespace Game {

// clang-format off
#define GAME_NAMED_HANDLES(X)                                        \
  X(function, Game_PluginValidate, "Game.PluginValidate")            \
  X(function, Game_PluginStart, "Game.PluginStart")                  \
  X(function, Game_GameState_Tick, "Game.GameState.Tick")            \
  X(function, Game_Scene_SceneTick, "Game.Scene.SceneTick")           \
  X(event, Game_Scene_Opened, "Game.Scene.Opened")                   \
  X(event, Game_Scene_Closed, "Game.Scene.Closed")                   \
  X(event, Game_Scene_Navigation, "Game.Scene.Navigation")           \
  X(event, Game_Scene_Accepted, "Game.Scene.Accepted")               \
  X(event, Game_Scene_Cancelled, "Game.Scene.Cancelled")             \
  X(event, Game_Scene_Resized, "Game.Scene.Resized")                 \
  X(event, Game_View_DrawBefore, "Game.View.DrawBefore")             \
  X(event, Game_View_DrawBelow, "Game.View.DrawBelow")               \
  X(event, Game_View_DrawAbove, "Game.View.DrawAbove")               \
  X(event, Game_View_DrawAfter, "Game.View.DrawAfter")               \
  X(event, Game_Object_CollisionActorStarted, "Game.Object.CollisionActorStarted") \
  X(event, Game_Object_CollisionActorEnded, "Game.Object.CollisionActorEnded")  \
  X(event, Game_Object_CollisionStarted, "Game.Object.CollisionStarted")        \
  X(event, Game_Object_CollisionEnded, "Game.Object.CollisionEnded")            \
  X(event, Game_Object_Created, "Game.Object.Created")                          \
  X(event, Game_Object_Ticked, "Game.Object.Ticked")                            \
  X(event, Game_Object_MouseEntered, "Game.Object.MouseEntered")     \
  X(event, Game_Object_MouseLeft, "Game.Object.MouseLeft")           \
  X(event, Game_Object_MouseMoved, "Game.Object.MouseMoved")         \
  X(event, Game_Object_MousePressed, "Game.Object.MousePressed")     \
  X(event, Game_Object_MouseReleased, "Game.Object.MouseReleased")   \
  X(event, Game_Keybind_Pressed, "Game.Keybind.Pressed")             \
  X(event, Game_Keybind_Held, "Game.Keybind.Held")                   \
  X(event, Game_Keybind_Released, "Game.Keybind.Released")             \
  X(property, Game_SpriteSequenceKey_Position, "Game.SpriteSequenceKey.Position")       \
  X(property, Game_SpriteSequenceKey_Scale, "Game.SpriteSequenceKey.Scale")             \
  X(property, Game_SpriteSequenceKey_Orientation, "Game.SpriteSequenceKey.Orientation") \
  X(property, Game_SpriteSequenceKey_Color, "Game.SpriteSequenceKey.Color")
// clang-format on

TAV_DECLARE_NAMED_HANDLES(GAME_NAMED_HANDLES)

}  // namespace Game
