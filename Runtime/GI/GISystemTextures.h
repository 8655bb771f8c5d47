#pragma once

class Texture2D;

// A new texture for one kind of GI system data (0 charting, 1 albedo, 2 emissive, 3 irradiance,
// 4 realtime directionality, 5 to 12 baked and debug kinds), named "Zizav GI (WxH)" and the
// kind, zero-filled and uploaded; the caller owns it. Null when it cannot be made.
Texture2D* BuildSystemTexture(int width, int height, int type);
// Irradiance textures use RGB9e5 where the device samples it.
bool GISupportsRGB9e5();
