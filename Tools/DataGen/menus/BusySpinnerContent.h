#pragma once

struct DailyMenuAuthoring;

// The busy indicator in the boot scene, at the root (it keeps itself across scene loads): a wheel
// of fading dots its spinner turns, hidden until a busy period opens.
void AddBusySpinner(DailyMenuAuthoring& authoring);
