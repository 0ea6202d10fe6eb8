-- App.Start: opens the log and defines what the keybinds, the floor's
-- cursor events, the actor's ticks and the demo share. The sprite data gets
-- the package's image list: the standing picture, the two walking frames
-- and the floor's picture.
-- Scripts run line by line: each statement, a function too, stays on one line.
Root.Log.Start()
rawset(_G, 'GameSay', function(text) Root.Log.Add(Root.LogEntry(Root.LogProcess.App, Root.LogLevel.Info, 'Game: ' .. text)) end)
local data = App.Hero.Object
data.Images = App.Frames

-- The object of the live scene named so, nil before the scene is created.
rawset(_G, 'GameFind', function(name) local level = rawget(_G, 'LiveLevel') if not level then return nil end for i = 0, level:_Size_Children() - 1 do local child = level:_GetAt_Children(i) if child.Name == name then return child end end return nil end)
rawset(_G, 'GameWhere', function(actor) GameSay(string.format('the actor at (%.0f, %.0f).', actor.Position.X, actor.Position.Y)) end)
-- Walking slides the actor 120 units a second for the time given (one
-- evaluation of a held key, one step of the demo), there being no physics
-- back-end: the actor's physics is Disabled and it moves by its velocity.
rawset(_G, 'GameHold', function(name, seconds) local actor = GameFind('Walker') if actor and (name == 'Left' or name == 'Right') then actor:Slide(Root.Vector3((name == 'Right' and 120 or -120) * seconds, 0, 0), seconds) end end)
-- A jump slides the actor up 48 units in 0.3 s; its Ticked script brings it down.
rawset(_G, 'GameJump', function(actor) if rawget(_G, 'JumpTop') or rawget(_G, 'JumpLand') then return end rawset(_G, 'JumpTop', actor.Time + 0.3) actor:Slide(Root.Vector3(0, 48, 0), 0.3) end)
-- A press of a key the actor is already walking by, from the same source, holds it (the demo's cursor presses it again at each step).
rawset(_G, 'GamePress', function(name, from) local actor = GameFind('Walker') if not actor then return end if from == 'the keyboard' then rawset(_G, 'PlayerPlays', true) end if rawget(_G, 'Walking') == name and rawget(_G, 'WalkingFrom') == from then GameHold(name, 0.1) return end GameSay(string.format('%s pressed on %s.', name, from)) if name == 'Jump' then GameJump(actor) return end rawset(_G, 'Walking', name) rawset(_G, 'WalkingFrom', from) actor:StopPose('Idle') actor:PlayPose('Walk') GameSay('Walk played.') GameHold(name, 0.1) end)
rawset(_G, 'GameRelease', function(name, from) local actor = GameFind('Walker') if not actor or rawget(_G, 'Walking') ~= name then return end rawset(_G, 'Walking', nil) GameSay(string.format('%s released on %s.', name, from)) actor:StopPose('Walk') actor:PlayPose('Idle') GameSay('Idle played.') GameWhere(actor) end)
GameSay('the sample started.')
