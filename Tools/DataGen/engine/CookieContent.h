#pragma once

struct GameLevelContent;

// A light cookie among the resources: white, opaque over its left half and clear over its right.
void MakeCookieContent(GameLevelContent& content);
