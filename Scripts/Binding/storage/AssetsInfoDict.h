#pragma once

#include "Scripts/Binding/storage/Assets.h"
#include "Scripts/Binding/MlnSdkDict.h"

// The assets' metadata records under their names, over a native map of the SDK; the values read
// are views into the map, valid while it holds their entry.
namespace MlnBinding
{
using AssetsInfoDictTraits = AssetsInfoDictTraitsOf<Assets::Info>;
using AssetsInfoDict = MlnSdkDict<AssetsInfoDictTraits>;
using AssetsInfoDictEnumerator = MlnSdkDictEnumerator<AssetsInfoDictTraits>;
}
