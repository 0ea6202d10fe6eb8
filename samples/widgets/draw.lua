-- The canvas's Draw script: everything it draws follows the controls'
-- state, so each control's script only changes its own control, says so in
-- the status label and refreshes the canvas. A grid when "Show grid" is
-- checked; a square, an outlined square and a disc of the slider's size in
-- the chosen colour, placed along the canvas by the scroll bar; the selected
-- name below them, in the View menu's text size, bold while "Bold" is down.
local window = this.Window
local size = window:Find(null, 'Size').Value
local position = window:Find(null, 'Position').Value
local tools = window:Find(null, 'Tools').Tools
local view = window:Find(null, 'Menus').Menus[2].Menus
local width = this.Size.X
local height = this.Size.Y
local colour = Root.Color(210, 50, 50)
if tools[5].Checked ~= 0 then
colour = Root.Color(40, 160, 70)
end
if tools[6].Checked ~= 0 then
colour = Root.Color(50, 90, 220)
end
RenderContext:Clear(Root.Color(252, 252, 248))
if view[1].Checked ~= 0 then
local line = 20
while line < width do
RenderContext:DrawLine(Root.Vector2(line, 0), Root.Vector2(line, height), Root.Color(215, 215, 225))
line = line + 20
end
line = 20
while line < height do
RenderContext:DrawLine(Root.Vector2(0, line), Root.Vector2(width, line), Root.Color(215, 215, 225))
line = line + 20
end
end
local left = 10 + math.max(0, width - 3.5 * size - 20) * position / 100
local top = 8
RenderContext:DrawFilledRectangle(Root.Rect(left, top, size, size), colour)
RenderContext:DrawUnfilledRectangle(Root.Rect(left + size * 0.6, top + size * 0.3, size, size * 0.7), Root.Color(40, 40, 40))
RenderContext:DrawEllipse(Root.Rect(left + size * 2.2, top, size * 1.3, size), Root.Color(40, 40, 40), colour)
local textSize = 12
if view[4].Checked ~= 0 then
textSize = 20
end
local font = Root.FontParameters('DejaVu Sans', textSize, 0, tools[2].Checked).Font
RenderContext:DrawText(window:Find(null, 'Names').SelectedText, Root.Rect(10, top + size + 6, width - 20, textSize * 2), colour, Root.Color(0, 0, 0, 0), font)
