#pragma once

// Full-screen video playback. No player exists yet: a video shows only when one is marked as
// showing (SetFullScreenVideoShowing), and a resume request is counted.
bool IsFullScreenVideoShowing();
void ResumeFullScreenVideo();
void SetFullScreenVideoShowing(bool showing);
int FullScreenVideoResumeCount();
