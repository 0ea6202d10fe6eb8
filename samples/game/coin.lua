-- The coin's Ticked script: it turns about the vertical axis.
local half = this.Time * 1.5
this.Orientation = Root.Vector4(0, math.sin(half), 0, math.cos(half))
