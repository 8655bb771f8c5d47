#pragma once

class GameObject;
struct DailyMenuAuthoring;
namespace Cobblecart
{
class LevelCatalog;
}

// The heads-up slot strip: a prefab waiting inactive under the flow (which outlives the scene
// loads), with a coin slot and a star slot packed from the top centre rightwards and a help slot
// leftwards; the star slot follows two channels of the condition registry, which the flow holds.
void AddSlotPanel(DailyMenuAuthoring& authoring, GameObject& flow, Cobblecart::LevelCatalog& catalog);
