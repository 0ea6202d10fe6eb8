-- The toolbar's Selected script for "Bold" and the colour tools (after
-- "Add", which add.lua handles): the status label says what changed, the
-- canvas draws it.
if ID == 2 then
window:Find(null, 'Status').Text = 'Bold ' .. (this.Tools[2].Checked ~= 0 and 'on' or 'off') .. '.'
end
if ID >= 3 then
window:Find(null, 'Status').Text = 'Colour ' .. Text:lower() .. '.'
end
window:Find(null, 'Drawing'):Refresh()
