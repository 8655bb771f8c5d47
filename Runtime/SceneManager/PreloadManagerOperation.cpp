/*
 * Starts an operation as queued with zero timings and supplies integration steps that do nothing,
 * so a subclass without main-thread work needs only Perform.
 */
#include "Runtime/SceneManager/PreloadManagerOperation.h"

PreloadManagerOperation::PreloadManagerOperation(MemLabelId label)
    : AsyncOperation(label)
    , m_Progress(0.0f)
    , m_State(kQueued)
    , m_PerformStartTicks(0)
    , m_TimeSlicedTicks(0)
    , m_PerformTicks(0)
    , m_Priority(0)
{
}

void PreloadManagerOperation::ReportTimings(float, float, float, float)
{
}

bool PreloadManagerOperation::IntegrateTimeSliced(int)
{
    return true;
}

void PreloadManagerOperation::IntegrateMainThread()
{
}
