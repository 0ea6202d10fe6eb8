-- The live scene's Created script: the scene is kept for the other scripts.
rawset(_G, 'Level', this)
GameSay(string.format('scene %s created.', this.Name))
