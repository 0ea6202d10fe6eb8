-- The actor's Ticked script: it collects the coin once within reach (the
-- coin disappears, the label counts it) and comes down from a jump. A
-- hidden coin still ticks and stands where it stood; its Visible tells it is
-- taken, read as a number (booleans reach scripts as 0 and 1, and Lua takes
-- 0 as true).
-- Scripts run line by line: each statement stays on one line.
local coin = GameFind('Coin')
local p = this.Position
if coin and coin.Visible ~= 0 and math.abs(p.X - coin.Position.X) < 24 and math.abs(p.Y - coin.Position.Y) < 48 then
coin.Visible = false
rawset(_G, 'Score', (rawget(_G, 'Score') or 0) + 1)
GameFind('Score').Text = string.format('Score %d', rawget(_G, 'Score'))
GameSay(string.format('the coin collected at (%.0f, %.0f): score %d.', p.X, p.Y, rawget(_G, 'Score')))
end
local top = rawget(_G, 'JumpTop')
if top and this.Time >= top then
rawset(_G, 'JumpTop', nil)
rawset(_G, 'JumpLand', this.Time + 0.3)
this:Slide(Root.Vector3(0, -48, 0), 0.3)
end
local land = rawget(_G, 'JumpLand')
if land and this.Time >= land then
rawset(_G, 'JumpLand', nil)
this.Position = Root.Vector3(this.Position.X, -64, 0)
GameSay('the actor landed.')
GameWhere(this)
end
