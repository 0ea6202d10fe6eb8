-- The live scene's Created script: the scene is kept for the other scripts,
-- under a name of its own: "Level" is the scene resource's value, a global
-- of the scripts already.
rawset(_G, 'LiveLevel', this)
GameSay(string.format('scene %s created.', this.Name))
