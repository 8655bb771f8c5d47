#pragma once

// The internal calls of the script classes Sprite, SpriteRenderer, SpriteAtlas and
// SpriteAtlasManager, registered by name.
void RegisterSpriteInternalCalls();
