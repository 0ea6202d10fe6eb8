-- The crate's Ticked script: it falls onto the ground in the scene's plane
-- physics. Once a second of frames it says its height, until it has stopped
-- falling.
local ticks = (rawget(_G, 'CrateTicks') or 0) + 1
rawset(_G, 'CrateTicks', ticks)
local second = ticks % 60 == 1 and not rawget(_G, 'CrateRests')
local height = this.Position.Y
local last = rawget(_G, 'CrateHeight')
if second and last ~= nil and math.abs(last - height) < 0.5 then
rawset(_G, 'CrateRests', true)
GameSay('The box rests on the floor.')
elseif second then
rawset(_G, 'CrateHeight', height)
GameSay(string.format('the box at height %.0f.', height))
end
