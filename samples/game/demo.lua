-- The demo, every 0.1 s: a second after the start, unless a key was
-- pressed, the canvas's first cursor, over the floor, presses "Right" at
-- each step (a press of the key already pressed holds it) until the coin is
-- collected, releases it, then presses and releases "Jump"; once the actor
-- has landed and about ten seconds have passed since the start the run
-- quits, unless a key was pressed (the player then plays until Escape or
-- the window closes). The cursor's hit tests draw the canvas, which runs
-- scripts: no function is held in a local across them.
-- Scripts run line by line: each statement stays on one line.
local ticks = (rawget(_G, 'DemoTicks') or 0) + 1
rawset(_G, 'DemoTicks', ticks)
local step = rawget(_G, 'DemoStep') or 'wait'
if rawget(_G, 'PlayerPlays') then
step = 'player'
end
local actor = GameFind('Walker')
local canvas = Game.State and Game.State:_GetAt_Canvases(0)
local cursor = canvas and canvas:_GetAt_Cursors(0)
local keybinds = Game.State and Game.State:_Size_KeybindsDatas() > 0 and Game.State:_GetAt_KeybindsDatas(0)
local right, jump = nil, nil
for i = 0, (keybinds and keybinds:_Size_Keybinds() or 0) - 1 do local k = keybinds:_GetAt_Keybinds(i) right = k.Name == 'Right' and k or right jump = k.Name == 'Jump' and k or jump end
if cursor then
cursor.Position = Root.Vector3(120, 264, 0)
end
if step == 'wait' and actor and cursor and right and ticks >= 10 then
step = 'walk'
end
if step == 'walk' and (rawget(_G, 'Score') or 0) >= 1 then
cursor:Action(right, 0)
step = 'jump'
elseif step == 'walk' then
cursor:Action(right, 1)
GameWhere(GameFind('Walker'))
end
if step == 'jump' and not rawget(_G, 'Walking') then
cursor:Action(jump, 1)
cursor:Action(jump, 0)
step = 'done'
end
rawset(_G, 'DemoStep', step)
if step == 'done' and ticks >= 100 and not rawget(_G, 'JumpLand') and not rawget(_G, 'Ended') then
rawset(_G, 'Ended', true)
GameSay('ten seconds have passed: quitting.')
Root.Quit()
end
if step ~= 'done' and step ~= 'player' and ticks >= 600 and not rawget(_G, 'Ended') then
rawset(_G, 'Ended', true)
GameSay('the demo did not reach the coin within a minute: quitting.')
Root.Quit()
end
