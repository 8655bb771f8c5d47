#pragma once

// The frame-rate internal calls of ZizavEngine.Application; registered before any script runs.
void RegisterApplicationFrameRateInternalCalls();
