-- Adds the text box's text to the list and selects it; an empty text adds
-- nothing. The "Add to list" button's Clicked and the toolbar's "Add" run
-- it, with `window` their window.
local typed = window:Find(null, 'NameBox')
if typed.Text ~= '' then
local names = window:Find(null, 'Names')
names:_Add_Items(typed.Text)
names.SelectedIndex = names:_Size_Items() - 1
window:Find(null, 'Status').Text = 'Added ' .. typed.Text .. '.'
typed.Text = ''
window:Find(null, 'Drawing'):Refresh()
end
