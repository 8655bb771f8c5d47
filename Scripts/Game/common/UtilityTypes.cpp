/*
 * Fills a list of three-value records and works out the lines of an arrow gizmo; Strokes does the
 * geometry apart from Draw, so the lines can be had without drawing them.
 */
#include "Scripts/Game/common/UtilityTypes.h"

#include "Scripts/Engine/rendering/Graphics.h"
#include "Scripts/Engine/math/Mathf.h"

namespace Cobblecart
{
void RecordList::Ctor()
{
    records = plat::do2rur::New<System::Collections::Generic::List<RecordEntry*>>();
}

void RecordList::Add(std::int32_t first, System::Object* second, std::int32_t third)
{
    auto* entry = plat::do2rur::New<RecordEntry>();
    entry->first = first;
    entry->second = second;
    entry->third = third;
    // The field is public and may have been set to null since Ctor, so the list is made again when
    // needed.
    if (records == nullptr)
        records = plat::do2rur::New<System::Collections::Generic::List<RecordEntry*>>();
    records->Add(entry);
}

std::int32_t GizmoArrow::Strokes(ZizavEngine::Vector3 position, ZizavEngine::Vector3 direction, float headLength, ZizavEngine::Vector3 (&strokes)[3][2])
{
    using ZizavEngine::QuaternionMath;
    using ZizavEngine::Vector3;
    // The strokes stay unwritten here, and the count of 0 keeps Draw from reading them.
    if (direction.x == 0.0f && direction.y == 0.0f && direction.z == 0.0f)
        return 0;
    const Vector3 forward {0.0f, 0.0f, 1.0f};
    // The turn is about the z axis and keeps the direction's length, so headLength is a factor of
    // it: direction (2, 0, 0) with 0.25 gives head strokes 0.5 long. They point back from the tip,
    // at about (-0.87, -0.5) and (-0.87, 0.5) per unit.
    const Vector3 right = QuaternionMath::Rotate(QuaternionMath::AngleAxis(210.0f, forward), direction);
    const Vector3 left = QuaternionMath::Rotate(QuaternionMath::AngleAxis(-210.0f, forward), direction);
    const Vector3 tip {position.x + direction.x, position.y + direction.y, position.z + direction.z};
    strokes[0][0] = position;
    strokes[0][1] = tip;
    strokes[1][0] = tip;
    strokes[1][1] = Vector3 {tip.x + right.x * headLength, tip.y + right.y * headLength, tip.z + right.z * headLength};
    strokes[2][0] = tip;
    strokes[2][1] = Vector3 {tip.x + left.x * headLength, tip.y + left.y * headLength, tip.z + left.z * headLength};
    return 3;
}

void GizmoArrow::Draw(ZizavEngine::Vector3 position, ZizavEngine::Vector3 direction, float headLength)
{
    ZizavEngine::Vector3 strokes[3][2];
    const std::int32_t count = Strokes(position, direction, headLength, strokes);
    for (std::int32_t i = 0; i < count; ++i)
        ZizavEngine::Gizmos::DrawLine(strokes[i][0], strokes[i][1]);
}
}
