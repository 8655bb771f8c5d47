#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

// One symbol of a level's goal display: the pictures of the items its goal asks for, a timed
// goal's limit, up to five numbered markers, and a short pop when the goal is reached, half way
// through which it swaps to its completed look.
namespace Cobblecart
{
class Challenge;
class GoalItemHolder;
class GoalItemPicture;

class GoalIcon : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(GoalIcon, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, completedLook)
    DO2RUR_FIELD(Public, bool, shrinking)
    DO2RUR_FIELD(Public, bool, growing)
    DO2RUR_FIELD(Public, float, popTimer)

    static constexpr float kPopPhase = 0.2f;
    static constexpr std::int32_t kPictureMaterialVariant = 3;

    void Awake();
    DO2RUR_METHOD(Awake)
    void Update() { UpdatePop(); }
    DO2RUR_METHOD(Update)

    void StartPop();
    DO2RUR_METHOD(StartPop)
    void ShowCompletedLook();
    DO2RUR_METHOD(ShowCompletedLook)
    void BuildFromGoal(Challenge* goal);
    void AddItemPicture(GoalItemHolder* holder);
    void SetMarkers(bool show, std::int32_t count, bool lift);
    void UpdatePop();
    DO2RUR_END

private:
    void AddPicture(GoalItemPicture* picture);
};
}
