-- The window's Opened script: it fills the list, then tours the window
-- (one step every 0.4 s, each logged as "Tour: ..."), then counts down in
-- the status label and closes the window about eight seconds after the start,
-- unless "Keep open" is checked on the Settings page.
-- Each statement stays on one line: the script runs line by line, and
-- Root.Delay pauses it between two lines while the window goes on running
-- (a local kept across a pause holds a value, never a function).
local step = Root.Time.CreateMilliseconds(400)
local names = this:Find(null, 'Names')
local status = this:Find(null, 'Status')
local canvas = this:Find(null, 'Drawing')
names.Items = {'Ada', 'Grüße', '日本', 'Lin', 'Ørsted'}
names.SelectedIndex = 0
status.Text = 'Ready: pick a name, a colour or a size.'
Root.Log.Add(Root.LogEntry(Root.LogProcess.App, Root.LogLevel.Info, 'The window ' .. this.Caption .. ' opened with ' .. names:_Size_Items() .. ' names.'))
local code = this:Find(null, 'Code')
Root.Log.Add(Root.LogEntry(Root.LogProcess.App, Root.LogLevel.Info, 'The QR code box shows an image of ' .. math.floor(code.Image.Size.X) .. ' x ' .. math.floor(code.Image.Size.Y) .. ' pixels.'))
Root.Delay(step)
names.SelectedIndex = 1
status.Text = 'Selected ' .. names.SelectedText .. '.'
canvas:Refresh()
Root.Log.Add(Root.LogEntry(Root.LogProcess.App, Root.LogLevel.Info, 'Tour: selected ' .. names.SelectedText .. '.'))
Root.Delay(step)
names.SelectedIndex = 2
status.Text = 'Selected ' .. names.SelectedText .. '.'
canvas:Refresh()
Root.Log.Add(Root.LogEntry(Root.LogProcess.App, Root.LogLevel.Info, 'Tour: selected ' .. names.SelectedText .. '.'))
Root.Delay(step)
local typed = this:Find(null, 'NameBox')
typed.Text = 'Zoë'
local added = typed.Text
names:_Add_Items(added)
names.SelectedIndex = names:_Size_Items() - 1
typed.Text = ''
status.Text = 'Added ' .. added .. '.'
canvas:Refresh()
Root.Log.Add(Root.LogEntry(Root.LogProcess.App, Root.LogLevel.Info, 'Tour: typed ' .. added .. ' and pressed "Add to list".'))
Root.Delay(step)
this:Find(null, 'Size').Value = 60
status.Text = 'Size 60.'
canvas:Refresh()
Root.Log.Add(Root.LogEntry(Root.LogProcess.App, Root.LogLevel.Info, 'Tour: moved the size slider to 60.'))
Root.Delay(step)
local pages = this:Find(null, 'Pages')
pages.SelectedTabIndex = 1
Root.Log.Add(Root.LogEntry(Root.LogProcess.App, Root.LogLevel.Info, 'Tour: switched to the ' .. pages.SelectedTabText .. ' page.'))
Root.Delay(step)
pages.SelectedTabIndex = 0
Root.Log.Add(Root.LogEntry(Root.LogProcess.App, Root.LogLevel.Info, 'Tour: switched back to the ' .. pages.SelectedTabText .. ' page.'))
Root.Delay(step)
this:Find(null, 'Menus').Menus[2].Menus[1].Checked = 1
status.Text = 'Grid shown.'
canvas:Refresh()
Root.Log.Add(Root.LogEntry(Root.LogProcess.App, Root.LogLevel.Info, 'Tour: checked "Show grid".'))
Root.Delay(step)
local tools = this:Find(null, 'Tools').Tools
tools[4].Checked = 0
tools[6].Checked = 1
status.Text = 'Colour blue.'
canvas:Refresh()
Root.Log.Add(Root.LogEntry(Root.LogProcess.App, Root.LogLevel.Info, 'Tour: picked the blue tool.'))
local remaining = 5
while remaining > 0 and this:Find(null, 'KeepOpen').Checked == 0 and this.Visible ~= 0 do
status.Text = 'Closing in ' .. math.floor(remaining) .. ' s; check "Keep open" on the Settings page to stay.'
Root.Delay(Root.Time.CreateMilliseconds(1000))
remaining = remaining - 1
end
if remaining == 0 then
Root.Log.Add(Root.LogEntry(Root.LogProcess.App, Root.LogLevel.Info, 'Eight seconds have passed: closing the window.'))
this:Destroy()
end
