/*
 * Keeps a showing flag and a resume counter; a resume request counts only while the flag is set.
 */
#include "Classes/Zizav/FullScreenVideoPlayer.h"

namespace
{
bool s_Showing = false;
int s_Resumes = 0;
}

bool IsFullScreenVideoShowing()
{
    return s_Showing;
}

void ResumeFullScreenVideo()
{
    if (s_Showing)
        ++s_Resumes;
}

void SetFullScreenVideoShowing(bool showing)
{
    s_Showing = showing;
}

int FullScreenVideoResumeCount()
{
    return s_Resumes;
}
