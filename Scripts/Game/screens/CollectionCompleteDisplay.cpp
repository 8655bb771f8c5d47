/*
 * Drives three markers and three one-time reveals from the same completeness test. Start and each
 * later enabling call RefreshDisplay, which sets the markers afresh but starts a reveal only while
 * its revealed flag is unset.
 */
#include "Scripts/Game/screens/CollectionCompleteDisplay.h"

#include "Content/Manifest/menus/CollectionDisplay.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/rewards/RewardProgress.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"

namespace Cobblecart
{
bool CollectionCompleteDisplay::IsTypeComplete(std::int32_t type)
{
    return ObjectNameFlags::CountMatching(type, 3) < 1;
}

void CollectionCompleteDisplay::RefreshDisplay()
{
    ZizavEngine::GameObject* markers[3] = {completeMarker1, completeMarker2, completeMarker3};
    for (std::int32_t type = 1; type <= 3; ++type)
        if (IsAlive(markers[type - 1]))
            markers[type - 1]->SetActive(IsTypeComplete(type));
    // Pointers to the fields, so that setting a flag through the array is kept on the object for
    // the next refresh.
    bool* revealed[3] = {&revealed1, &revealed2, &revealed3};
    SkeletonReveal* reveals[3] = {reveal1, reveal2, reveal3};
    for (std::int32_t type = 1; type <= 3; ++type)
        if (!*revealed[type - 1] && IsTypeComplete(type))
        {
            StartCoroutine(RevealAfterFrame(reveals[type - 1]));
            *revealed[type - 1] = true;
        }
}

plat::do2rur::Iterator CollectionCompleteDisplay::RevealAfterFrame(SkeletonReveal* reveal)
{
    // The reveal may be destroyed during the frame waited here, or never have been assigned, hence
    // the test after it.
    co_yield nullptr;
    if (!IsAlive(reveal))
        co_return;
    SkeletonAnimation* skeleton = SkeletonAnimation::NewSkeletonGameObject(reveal->skeletonData, reveal->skinName, reveal->get_transform()->get_parent(), true, reveal->overwrite, reveal->playFirst, reveal->loop);
    ZizavEngine::GameObject* made = skeleton->get_gameObject();
    made->set_name(System::String::New((made->get_name()->ToUtf8() + Manifest::CollectionDisplay::RevealNameSuffix).c_str()));
    // This is a world position set after parenting, so the parent's own offset does not shift it.
    made->get_transform()->set_position(ZizavEngine::Vector3 {kRevealX, 0.0f, 0.0f});
}
}
