/*
 * Scales each audio block in place by the manifest's gain and counts it, across all channels'
 * samples alike.
 */
#include "Scripts/Content/Muffler.h"

#include "Content/Manifest/engine/Garage.h"

namespace Garage
{
int32_t& MufflerBlocks()
{
    static int32_t blocks = 0;
    return blocks;
}

void Muffler::OnAudioFilterRead(plat::do2rur::Array<float>* data, std::int32_t)
{
    ++MufflerBlocks();
    for (std::int32_t i = 0; i < data->Length(); ++i)
        (*data)[i] *= Manifest::Garage::kMufflerGain;
}
}
