// A compressed rotation curve of any packed vectors expanded into a quaternion curve. The input
// is the times (item count 4 bytes, bit size 1 byte, data length 2 bytes, data), the values (item
// count 4 bytes, data length 2 bytes, data), the slopes (item count, range and start 4 bytes
// each, bit size 1 byte, data length 2 bytes, data), then the two wrap modes (4 bytes each).
// Missing bytes read as zero.
#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/Graphics/Mesh/MeshCompression.h"
#include "Runtime/Threads/Thread.h"
#include "Tools/Fuzz/FuzzInputCursor.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <algorithm>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Thread::SetMainThreadID();
    GetMemoryManager().AttachMainThread();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInputCursor in(data, size);
    CompressedAnimationCurve compressed;
    compressed.m_Times.m_NumItems = in.Read<uint32_t>();
    compressed.m_Times.m_BitSize = in.Read<uint8_t>();
    in.ReadBytes(compressed.m_Times.m_Data, in.Read<uint16_t>());
    compressed.m_Values.m_NumItems = in.Read<uint32_t>();
    in.ReadBytes(compressed.m_Values.m_Data, in.Read<uint16_t>());
    compressed.m_Slopes.m_NumItems = in.Read<uint32_t>();
    compressed.m_Slopes.m_Range = in.Read<float>();
    compressed.m_Slopes.m_Start = in.Read<float>();
    compressed.m_Slopes.m_BitSize = in.Read<uint8_t>();
    in.ReadBytes(compressed.m_Slopes.m_Data, in.Read<uint16_t>());
    compressed.m_PreInfinity = in.Read<int32_t>();
    compressed.m_PostInfinity = in.Read<int32_t>();
    AnimationCurveQuat curve;
    EngineString path;
    if (DecompressQuaternionCurve(compressed, curve, path))
    {
        // An expanded curve is packed again.
        CompressedAnimationCurve again;
        CompressQuaternionCurve(again, curve, path);
    }
    return 0;
}
