#include "Scripts/Game/common/PointerInput.h"

#include "Scripts/Engine/Time.h"

namespace Cobblecart
{
namespace
{
PointerRecord NoPointer()
{
    return PointerRecord {};
}

PointerProvider s_Provider = &NoPointer;
PointerRecord s_Record;
int s_RecordFrame = -1;
}

void SetPointerProvider(PointerProvider provider)
{
    s_Provider = provider != nullptr ? provider : &NoPointer;
    s_RecordFrame = -1;
}

const PointerRecord& GetPointerInput()
{
    const int frame = ZizavEngine::Time::get_frameCount();
    if (frame != s_RecordFrame)
    {
        s_Record = s_Provider();
        s_RecordFrame = frame;
    }
    return s_Record;
}
}
