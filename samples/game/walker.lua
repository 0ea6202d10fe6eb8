-- The actor's Ticked script: it walks, collects the coin once within reach (the
-- coin disappears, the label counts it) and comes down from a jump. A
-- hidden coin still ticks and stands where it stood; its Visible tells it is
-- taken, read as a number (booleans reach scripts as 0 and 1, and Lua takes
-- 0 as true).
-- Scripts run line by line: each statement stays on one line.
-- It walks for the time the walking keys left it, at most a thirtieth of
-- a second in one frame, so that a late frame does not carry it past the
-- coin.
local left = rawget(_G, 'WalkLeft') or 0
local step = math.min(left, Root.SystemInfo.TickInterval, 1 / 30)
if step > 0 then
rawset(_G, 'WalkLeft', left - step)
this.Position = Root.Vector3(this.Position.X + rawget(_G, 'WalkSpeed') * step, this.Position.Y, this.Position.Z)
end
local coin = GameFind('Coin')
local p = this.Position
if coin and coin.Visible ~= 0 and math.abs(p.X - coin.Position.X) < 24 and math.abs(p.Y - coin.Position.Y) < 48 then
coin.Visible = false
rawset(_G, 'Score', (rawget(_G, 'Score') or 0) + 1)
GameFind('Score').Text = string.format('Score %d', rawget(_G, 'Score'))
GameSay(string.format('the coin collected at (%.0f, %.0f): score %d.', p.X, p.Y, rawget(_G, 'Score')))
end
local land = rawget(_G, 'JumpLand')
if land and this.Time >= land then
rawset(_G, 'JumpLand', nil)
this.Position = Root.Vector3(this.Position.X, -64, 0)
GameSay('the actor landed.')
GameWhere(this)
end
