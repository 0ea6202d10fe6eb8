-- The menu bar's MenuClicked script, for every item by its ID: Reset (1)
-- puts the controls back as the window opened, Quit (2) closes the window,
-- which ends the application; "Show grid" (3), "Small" (4) and "Large" (5)
-- change what the canvas draws (the item is checked before this runs).
-- "&" marks an item's mnemonic: Alt+F opens File, then Q chooses Quit.
local window = this.Window
local status = window:Find(null, 'Status')
local view = this.Menus[2].Menus
if ID == 1 then
local names = window:Find(null, 'Names')
names.Items = {'Ada', 'Grüße', '日本', 'Lin', 'Ørsted'}
names.SelectedIndex = 0
window:Find(null, 'NameBox').Text = ''
window:Find(null, 'Size').Value = 30
window:Find(null, 'Position').Value = 0
local tools = window:Find(null, 'Tools').Tools
tools[2].Checked = 0
tools[4].Checked = 1
tools[5].Checked = 0
tools[6].Checked = 0
view[1].Checked = 0
view[3].Checked = 1
window:Find(null, 'Pages').SelectedTabIndex = 0
status.Text = 'Reset.'
elseif ID == 2 then
Root.Log.Add(Root.LogEntry(Root.LogProcess.App, Root.LogLevel.Info, 'Quit chosen: closing the window.'))
window:Destroy()
elseif ID == 3 then
status.Text = 'Grid ' .. (view[1].Checked ~= 0 and 'shown' or 'hidden') .. '.'
else
status.Text = 'Text size ' .. Text:gsub('&', ''):lower() .. '.'
end
if ID ~= 2 then
window:Find(null, 'Drawing'):Refresh()
end
