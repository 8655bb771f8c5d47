#pragma once

#include "Scripts/Binding/engagement/GameLogs.h"
#include "Scripts/Binding/MlnSdkList.h"

// The lists of the game logs' records the exports hand out and take.
namespace MlnBinding
{
struct GameLogItemsTraits : RecordListElements<GameLogs::Item>
{
    static constexpr const char* kProxyName = "GameLogItems";
    static constexpr bool kPlain = true;
    MLN_SDK_LIST_EXPORTS(GameLogItems)
};

using GameLogItems = MlnSdkList<GameLogItemsTraits>;
}
