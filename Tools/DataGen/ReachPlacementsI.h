#pragma once

struct DailyMenuAuthoring;

namespace Cobblecart
{
class AdRewardBox;
}

// The rewards panel's video box's prompt for a tap while no video is ready: a light text the
// box makes before the camera, which fades out rising each time it shows.
void AddAdBoxPrompt(DailyMenuAuthoring& authoring, Cobblecart::AdRewardBox& box);
