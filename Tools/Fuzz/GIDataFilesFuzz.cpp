// A realtime GI data file as outside bytes: the first byte picks the kind ("iws", "vis", "caw",
// "rsc", "rgb", "ecm", "rpc", "pos"), the rest is the file. Each reader refuses what does not
// parse; a system core or probe set that parses is checked for consistency, and a consistent
// core is solved once against a workspace of its cluster count.
#include "Platform/GI/EnlightenData.h"
#include "Platform/GI/EnlightenUpdateManager.h"
#include "Runtime/Files/File.h"
#include "Runtime/GI/Enlighten/RadiosityDataManager.h"
#include "Runtime/GI/Enlighten/ZizavGeoStream.h"
#include "Runtime/GI/GIDataFiles.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <cstring>
#include <vector>

namespace
{
void SolveCore(const Enlighten::RadSystemCore& core)
{
    Enlighten::InputWorkspace workspace {};
    workspace.m_ClusterCount = core.m_ClusterCount;
    std::vector<Enlighten::ClusterRecord> clusters(core.m_ClusterCount, Enlighten::ClusterRecord {{0, 0, 0}, {0, 1, 0}, 1.0f, 0});
    workspace.m_Clusters.m_Data = clusters.data();
    workspace.m_Clusters.m_Length = uint32_t(clusters.size() * sizeof(Enlighten::ClusterRecord));
    Enlighten::UpdateManagerProperties properties;
    Enlighten::MultithreadCpuUpdateManager manager(properties);
    Enlighten::BaseSystem* system = manager.AllocateSystem(&core, &workspace, 1);
    if (!system)
        return;
    static_cast<Enlighten::CpuSystem*>(system)->Solve(manager);
    delete system;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    const std::string path = WriteFuzzInputFile("gi-data", data + 1, size - 1);
    File file;
    if (!file.Open(EngineString(path.c_str())))
        return 0;
    ZizavGeoStream stream(file);
    switch (data[0] % 8)
    {
    case 0:
        Enlighten::DestroyInputWorkspace(ReadInputWorkspace(stream, ~0u));
        break;
    case 1:
        DestroyVisibilityData(ReadVisibilityData(stream));
        break;
    case 2:
        Enlighten::DestroyClusterAlbedoWorkspaceMaterialData(ReadClusterAlbedoWorkspaceMaterialData(stream));
        break;
    case 3:
        if (Enlighten::RadSystemCore* core = ReadRadSystemCore(stream, 4))
        {
            if (core->m_ClusterCount <= 4096 && core->m_OutputWidth <= 256 && core->m_OutputHeight <= 256)
                SolveCore(*core);
            Enlighten::DestroyRadSystemCore(core);
        }
        break;
    case 4:
        Enlighten::DestroyRgbxTexture(ReadRgbxTexture(stream));
        break;
    case 5:
        if (GITexelData* texels = CreateGITexelData(0, 0))
        {
            ReadGITexelData(*texels, stream);
            DestroyGITexelData(texels);
        }
        break;
    case 6:
        if (Enlighten::RadProbeSetCore* core = ReadRadProbeSetCore(stream, ~0u))
        {
            Enlighten::IsProbeSetConsistent(*core);
            Enlighten::DestroyRadProbeSetCore(core);
        }
        break;
    default:
        DestroyProbeSetPositions(ReadProbeSetPositions(stream));
        break;
    }
    return 0;
}
