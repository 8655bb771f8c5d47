/*
 * Ties a knob on a track to a scrolling list, so that moving either one moves the other. List
 * reports arrive as a fraction and place the knob, and knob drags are turned back into a fraction
 * for the list. The isHeld and isSettling flags decide when list reports are ignored, which keeps
 * the two directions from working against each other. Markers on the track each remember a
 * fraction to jump to. Connect must run before any of this reacts, and Disconnect undoes it.
 */
#include "Scripts/Game/buildtray/ScrollThumb.h"

#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/buildtray/DragHandle.h"
#include "Scripts/Game/ui/MethodInvocation.h"
#include "Scripts/Game/buildtray/PartVariantPanel.h"

#include <cmath>
#include <limits>

namespace Cobblecart
{
namespace
{
using FloatCall = ZizavEngine::Events::ZizavAction<float>;
using PlainCall = ZizavEngine::Events::ZizavAction<>;

// MethodInvocation takes its argument as an object, so the integer id has to be boxed.
System::Object* BoxedId(std::int32_t id)
{
    return plat::do2rur::Box(plat::do2rur::ClassOf<std::int32_t>(), &id);
}
}

void ScrollThumb::OnListScrolled(float value)
{
    // After the knob is let go the list may still be moving, and following it would make the knob
    // jump. Settling ends when two reports in a row are equal: after 0.40, 0.42, 0.42 the third
    // report ends it, and the knob follows from the fourth on.
    if (isSettling)
    {
        isSettling = std::fabs(value - lastValue) > std::numeric_limits<float>::denorm_min();
        lastValue = value;
        return;
    }
    if (isHeld)
        return;
    // The track is centred on 0: with a trackLength of 8, a value of 0.75 puts the knob at x = 2.
    knob->set_localPosition(ZizavEngine::Vector3 {(value - 0.5f) * trackLength, 0.0f, -1.0f});
}

void ScrollThumb::OnKnobDragged(float x)
{
    const float half = trackLength * 0.5f;
    knob->set_localPosition(ZizavEngine::Vector3 {ZizavEngine::Mathf::Clamp(x, -half, half), 0.0f, -1.0f});
    // The inverse of the placement in OnListScrolled: x = 2 on a track of 8 gives (2 + 4) / 8 =
    // 0.75. Beyond the track's ends the fraction stays at 0 or 1.
    const float value = ZizavEngine::Mathf::Clamp01((x + trackLength * 0.5f) / trackLength);
    list->ScrollToFraction(value);
}

void ScrollThumb::OnKnobReleased()
{
    isHeld = false;
    isSettling = true;
}

// Once the list itself is dragged, both reasons to ignore its reports are gone and the knob
// follows at once.
void ScrollThumb::OnListDragStarted()
{
    isHeld = false;
    isSettling = false;
}

ZizavEngine::GameObject* ScrollThumb::AddMarker(float fraction)
{
    if (markers == nullptr)
        markers = plat::do2rur::New<System::Collections::Generic::List<ScrollMarker*>>();
    auto* marker = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(markerPrefab));
    marker->get_transform()->SetParent(get_transform(), false);
    marker->get_transform()->set_localPosition(ZizavEngine::Vector3 {(fraction - 0.5f) * trackLength, 0.0f, -0.5f});
    marker->SetActive(true);
    // The instance id links the three parts: the marker's callback passes it to ScrollToMarker,
    // which looks up the record with the same id. A marker without a CallbackHolder is still
    // recorded and can be reached by its id.
    const std::int32_t id = marker->GetInstanceID();
    if (CallbackHolder* holder = GetComponentOf<CallbackHolder>(marker); holder != nullptr)
        holder->Invocation = plat::do2rur::New<MethodInvocation>(static_cast<ZizavEngine::Component*>(this), System::String::New(kScrollToMarkerMethod), BoxedId(id));
    auto* record = plat::do2rur::New<ScrollMarker>();
    record->id = id;
    record->marker = marker;
    record->fraction = fraction;
    markers->Add(record);
    return marker;
}

void ScrollThumb::ClearMarkers()
{
    if (markers == nullptr)
        return;
    // Markers already destroyed elsewhere still have a record, hence the check before destroying.
    for (std::int32_t i = 0; i < markers->Count(); ++i)
        if (IsAlive((*markers)[i]->marker))
            ZizavEngine::Object::Destroy((*markers)[i]->marker);
    markers->Clear();
}

// An id without a record does nothing, for instance one from before ClearMarkers.
void ScrollThumb::ScrollToMarker(std::int32_t id)
{
    if (markers == nullptr)
        return;
    for (std::int32_t i = 0; i < markers->Count(); ++i)
        if ((*markers)[i]->id == id)
        {
            list->ScrollToFraction((*markers)[i]->fraction);
            return;
        }
}

// Combine adds to the handlers already there, so calling Connect twice would run each handler
// twice. Pair each call with one Disconnect.
void ScrollThumb::Connect()
{
    list->scrollChanged = FloatCall::Combine(list->scrollChanged, FloatCall::Bind<&ScrollThumb::OnListScrolled>(this));
    list->dragStarted = PlainCall::Combine(list->dragStarted, PlainCall::Bind<&ScrollThumb::OnListDragStarted>(this));
    handle->onPressed = PlainCall::Combine(handle->onPressed, PlainCall::Bind<&ScrollThumb::OnKnobPressed>(this));
    handle->onDragged = FloatCall::Combine(handle->onDragged, FloatCall::Bind<&ScrollThumb::OnKnobDragged>(this));
    handle->onReleased = PlainCall::Combine(handle->onReleased, PlainCall::Bind<&ScrollThumb::OnKnobReleased>(this));
}

// A newly bound delegate equals the one added in Connect when target and method match, so none has
// to be stored. Keep the five pairs in step with Connect.
void ScrollThumb::Disconnect()
{
    list->scrollChanged = FloatCall::Remove(list->scrollChanged, FloatCall::Bind<&ScrollThumb::OnListScrolled>(this));
    list->dragStarted = PlainCall::Remove(list->dragStarted, PlainCall::Bind<&ScrollThumb::OnListDragStarted>(this));
    handle->onPressed = PlainCall::Remove(handle->onPressed, PlainCall::Bind<&ScrollThumb::OnKnobPressed>(this));
    handle->onDragged = FloatCall::Remove(handle->onDragged, FloatCall::Bind<&ScrollThumb::OnKnobDragged>(this));
    handle->onReleased = PlainCall::Remove(handle->onReleased, PlainCall::Bind<&ScrollThumb::OnKnobReleased>(this));
}
}
