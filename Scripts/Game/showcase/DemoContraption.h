#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"

// A saved machine shown driving by: rebuilt from its file with random looks per part type, run
// under physics, and after its timed run taken apart one part every 0.05 s with an effect; and
// the small decoration that slides an object back and forth.
namespace ZizavEngine
{
class TextAsset;
}

namespace Cobblecart
{
class BasePart;
class ContraptionController;
class ListContainer;
struct ContraptionDatasetUnit;
class LevelCatalog;

class DemoContraption : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(DemoContraption, ZizavEngine::NuboBehaviour)
public:
    // The shared prefabs: the effect a removed part leaves.
    DO2RUR_FIELD(Public, LevelCatalog*, gameAssets)
    DO2RUR_FIELD(Public, ZizavEngine::TextAsset*, datasetAsset)
    DO2RUR_FIELD(Public, ContraptionController*, controller)
    DO2RUR_FIELD(Public, float, runTimer)
    DO2RUR_FIELD(Public, bool, running)
    DO2RUR_FIELD(Public, float, runDuration)
    DO2RUR_FIELD(Public, bool, dismantling)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BasePart*>*, partsToRemove)

    static constexpr float kRemovalStep = 0.05f;
    // How far a removed part is moved out of the view, along world right.
    static constexpr float kRemovalDistance = 1000.0f;

    void Ctor();
    DO2RUR_METHOD(Ctor)
    // Builds the saved machine at the left screen edge and starts its run; null when the file
    // does not read.
    ContraptionController* Spawn(ZizavEngine::TextAsset* dataset);
    void StartRun(float seconds);
    void BuildFromDataset(const ListContainer& dataset);
    void PlacePart(const ContraptionDatasetUnit& unit, BasePart* prefab);
    BasePart* InstantiatePart(std::int32_t x, std::int32_t y, BasePart* prefab);
    static bool IsHeavyCategory(BasePart* part);
    // The part catalogue: gameAssets, else the game's own.
    LevelCatalog* Assets();
    void Update();
    DO2RUR_METHOD(Update)
    DO2RUR_END
};

class PingPongMover : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(PingPongMover, ZizavEngine::NuboBehaviour)
public:
    static constexpr float kLength = 14.0f;
    void Update();
    DO2RUR_METHOD(Update)
    DO2RUR_END
};
}
