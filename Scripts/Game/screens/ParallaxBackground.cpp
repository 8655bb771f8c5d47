/*
 * Moves scenery against the camera so that layers seem to lie at different depths. Initialize
 * finds the tagged groups, gives their objects and the custom layers a ParallaxBasePosition and
 * notes the starting camera position, so it has to run before the first Tick. Tick measures how
 * far this object's own transform, which stands for the camera, has moved since the last call. It
 * sets each layer's x from its stored base and the summed offset, and shifts the near group step
 * by step in y.
 */
#include "Scripts/Game/scenery/ParallaxBackground.h"

#include "Content/Manifest/levels/Parallax.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
using ZizavEngine::Vector3;

namespace
{
ParallaxBackground::Group* Tagged(const char* tag)
{
    return ZizavEngine::GameObject::FindGameObjectsWithTag(System::String::New(tag));
}

// A null group adds nothing, because the loop condition tests it before reading the length.
void AddBases(ParallaxBackground::Group* group)
{
    for (std::int32_t i = 0; group != nullptr && i < group->Length(); ++i)
        AddComponentTo<ParallaxBasePosition>((*group)[i]);
}

// A destroyed object, or one without its base, stops the update with a null reference.
ParallaxBasePosition* BaseOf(ZizavEngine::GameObject* object)
{
    return plat::do2rur::Ref<ParallaxBasePosition>(GetComponentOf<ParallaxBasePosition>(plat::do2rur::Ref<ZizavEngine::GameObject>(object)));
}

void SetWorldX(ZizavEngine::Transform* transform, float x)
{
    // The position comes back as a value, so the changed x has to be written back; y and z keep
    // what they were.
    Vector3 p = transform->get_position();
    p.x = x;
    transform->set_position(p);
}
}

// Only the first call records the x. Later calls keep it, so an object that parallax has already
// moved doesn't get its shifted place as its new base.
void ParallaxBasePosition::Take()
{
    if (taken)
        return;
    baseX = get_transform()->get_position().x;
    taken = true;
}

void ParallaxBackground::Initialize()
{
    namespace Tags = Manifest::Parallax;
    farGroup1 = Tagged(Tags::GroupTag1);
    farGroup2 = Tagged(Tags::GroupTag2);
    farGroup3 = Tagged(Tags::GroupTag3);
    farGroup4 = Tagged(Tags::GroupTag4);
    fixedGroup = Tagged(Tags::GroupTag5);
    nearGroup = Tagged(Tags::GroupTag6);
    for (Group* group : {nearGroup, farGroup2, farGroup3, farGroup1, farGroup4, fixedGroup})
        AddBases(group);
    for (std::int32_t i = 0; i < customLayers->Count(); ++i)
        AddComponentTo<ParallaxBasePosition>((*customLayers)[i].layer);
    // The first object's height becomes the upper limit for the whole near group in Tick. With no
    // such object the field keeps its earlier value, and Tick has nothing to compare with it.
    if (nearGroup != nullptr && nearGroup->Length() > 0)
        nearGroupTopY = (*nearGroup)[0]->get_transform()->get_position().y;
    lastCameraPosition = get_transform()->get_position();
}

// Each x is worked out from the base and not from the current place, so rounding doesn't build up
// over many ticks. With a base of 3, an offset of 10 and a factor of 0.7 the object stands at 10.
void ParallaxBackground::MoveGroup(Group* group, float factor)
{
    for (std::int32_t i = 0; group != nullptr && i < group->Length(); ++i)
    {
        ZizavEngine::GameObject* object = (*group)[i];
        SetWorldX(plat::do2rur::Ref<ZizavEngine::GameObject>(object)->get_transform(), BaseOf(object)->baseX + cameraOffsetX * factor);
    }
}

// The entry joins the list that Tick walks, so the layer takes part from the next horizontal
// camera move. Its speed is multiplied by the whole offset summed so far, not only by the part
// after it was added.
ParallaxBasePosition* ParallaxBackground::AddCustomLayer(ZizavEngine::GameObject* layerObject, float speed)
{
    ParallaxCustomLayer entry {};
    entry.layer = layerObject;
    entry.speed = speed;
    customLayers->Add(entry);
    return AddComponentTo<ParallaxBasePosition>(layerObject);
}

void ParallaxBackground::Tick()
{
    const Vector3 at = get_transform()->get_position();
    const float dx = at.x - lastCameraPosition.x;
    const float dy = at.y - lastCameraPosition.y;
    cameraOffsetX += dx;
    if (dx != 0.0f)
    {
        // A factor of 1 keeps pace with the camera, a smaller one falls behind and a negative one
        // runs the other way. When the camera goes 10 to the right, farGroup4 goes 8 and slips
        // back 2 on screen, while the near group goes 4 to the left and slips back 14.
        MoveGroup(nearGroup, -0.4f);
        MoveGroup(farGroup1, 0.7f);
        MoveGroup(farGroup2, 0.6f);
        MoveGroup(farGroup3, 0.4f);
        MoveGroup(farGroup4, 0.8f);
        MoveGroup(fixedGroup, 1.0f);
        for (std::int32_t i = 0; i < customLayers->Count(); ++i)
        {
            const ParallaxCustomLayer& layer = (*customLayers)[i];
            SetWorldX(plat::do2rur::Ref<ZizavEngine::GameObject>(layer.layer)->get_transform(), BaseOf(layer.layer)->baseX + layer.speed * cameraOffsetX);
        }
    }
    if (dy != 0.0f)
        for (std::int32_t i = 0; nearGroup != nullptr && i < nearGroup->Length(); ++i)
        {
            ZizavEngine::Transform* transform = plat::do2rur::Ref<ZizavEngine::GameObject>((*nearGroup)[i])->get_transform();
            const Vector3 p = transform->get_position();
            // An object at or below the limit moves a fifth of the camera's way in the opposite
            // direction, so a camera rise of 5 lowers it by 1. One above the limit is put back on
            // it. Unlike x, this builds on the current y.
            transform->set_position(p.y <= nearGroupTopY ? Vector3 {p.x, p.y - dy * 0.2f, p.z} : Vector3 {p.x, nearGroupTopY, p.z});
        }
    // Read again after the moves, so that a shift they give this transform isn't taken for camera
    // movement in the next Tick.
    lastCameraPosition = get_transform()->get_position();
}
}
