#pragma once

class GLESDriverQueries;
struct GraphicsCaps;

// Fills the capability record for the running driver. `level` is the requested GL level on
// entry and the level that runs on return (never above the request).
void InitGLESCaps(GLESDriverQueries& driver, GraphicsCaps& caps, int& level);

// The small questions the detection and other code share.
bool HasMultisampledRenderToTexture(GLESDriverQueries& driver, bool clamped);
bool HasTextureStorage(GLESDriverQueries& driver, int level, bool clamped, int versionFromString);
bool HasDrawBuffers(GLESDriverQueries& driver, int level);
bool HasDisjointTimerQuery(GLESDriverQueries& driver, const GraphicsCaps& caps, bool clamped);
