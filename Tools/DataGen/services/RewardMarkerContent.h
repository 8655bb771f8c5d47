#pragma once

struct DailyMenuAuthoring;
namespace Cobblecart
{
class EpisodeSelectionScreen;
}

// The level select's reward markers, one drawn badge per item kind with a beat clip, and the
// level-item table naming the levels that hold an item, a scene root of its own so that it
// outlives the scene.
void AddRewardMarkers(DailyMenuAuthoring& authoring, Cobblecart::EpisodeSelectionScreen& screen);
