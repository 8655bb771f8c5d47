/*
 * Channel groups form a tree through parent and children pointers, and each group also keeps a
 * list of its channels and an ordered list of effect units. Adding a group or a unit first undoes
 * its old placement, so that both sides of a link agree. Volume, pitch, mute and similar setters
 * store a value on this group alone and do not walk down to children or channels. Releasing a
 * group and finding its head unit are left to the owning System::Impl.
 */
#include "Platform/AudioKit/AudioKitImpl.h"

namespace plat::audiokit
{
// ---- ChannelGroup ----

Result ChannelGroup::release()
{
    KIT_OBJECT_ENTRY();
    System::Impl& system = *impl->system->impl;
    // The master group cannot be released through this call; addInput also compares against it to
    // recognise the master flow.
    if (this == system.master)
        return kErrBadCommand;
    system.ReleaseGroup(this);
    return kOk;
}

// The upward walk begins at this group's parent, and the group itself is ruled out beforehand. If
// A holds B and B holds C, then C.addGroup(A) meets B, then A, and is refused. A cycle would make
// this same walk endless.
Result ChannelGroup::addGroup(ChannelGroup* child)
{
    KIT_OBJECT_ENTRY();
    if (child == nullptr || child->impl == nullptr || child == this)
        return kErrInvalidParam;
    // A group may not become its own ancestor.
    for (ChannelGroup* up = impl->parent; up != nullptr; up = up->impl->parent)
        if (up == child)
            return kErrInvalidParam;
    // The child leaves its old parent's list first, so it is never listed under two parents.
    // Adding it again to its present parent moves it to the end, which shifts the indexes getGroup
    // uses.
    if (child->impl->parent != nullptr)
    {
        auto& siblings = child->impl->parent->impl->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), child), siblings.end());
    }
    child->impl->parent = this;
    impl->children.push_back(child);
    return kOk;
}

Result ChannelGroup::getParentGroup(ChannelGroup** parent)
{
    KIT_OBJECT_ENTRY();
    return GiveOut(parent, impl->parent);
}

Result ChannelGroup::getNumGroups(int* count)
{
    KIT_OBJECT_ENTRY();
    return GiveOut(count, static_cast<int>(impl->children.size()));
}

Result ChannelGroup::getGroup(int index, ChannelGroup** group)
{
    KIT_OBJECT_ENTRY();
    if (group == nullptr || index < 0 || index >= static_cast<int>(impl->children.size()))
        return kErrInvalidParam;
    *group = impl->children[static_cast<size_t>(index)];
    return kOk;
}

Result ChannelGroup::getName(char* name, int length)
{
    KIT_OBJECT_ENTRY();
    // A length of zero or less is refused here, because a negative one would turn into a huge size
    // in the cast below.
    if (name == nullptr || length <= 0)
        return kErrInvalidParam;
    // The text is cut to fit and always terminated: "Music" with a length of 5 comes out as
    // "Musi".
    snprintf(name, static_cast<size_t>(length), "%s", impl->name.c_str());
    return kOk;
}

Result ChannelGroup::addDSP(DSP* dsp, int index)
{
    KIT_OBJECT_ENTRY();
    if (dsp == nullptr || dsp->impl == nullptr)
        return kErrInvalidHandle;
    // Units that play on a channel, are attached to one, or serve as a group's head or tail have a
    // fixed place and cannot be inserted.
    if (dsp->impl->playingOn != nullptr || dsp->impl->attachedTo != nullptr || dsp->impl->headOf != nullptr || dsp->impl->tailOf != nullptr)
        return kErrBadCommand;
    // Removal comes before the index is worked out, since the unit may already be in this very
    // list and its size would then change. The index is clamped, not refused: with three units
    // left, 10 appends at 3 and -1 inserts at the front.
    impl->system->impl->RemoveDsp(dsp);
    const size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(impl->dsps.size())));
    impl->dsps.insert(impl->dsps.begin() + static_cast<std::ptrdiff_t>(at), dsp);
    dsp->impl->group = this;
    if (dsp->impl->description.reset != nullptr)
        dsp->impl->description.reset(&dsp->impl->state);
    return kOk;
}

Result ChannelGroup::getDSPHead(DSP** head)
{
    KIT_OBJECT_ENTRY();
    if (head == nullptr)
        return kErrInvalidParam;
    *head = impl->system->impl->GroupUnit(this, true);
    // A null from GroupUnit is reported as a memory error, and the caller's pointer has been set
    // to null by then.
    return *head != nullptr ? kOk : kErrMemory;
}

Result ChannelGroup::getNumDSPs(int* count)
{
    KIT_OBJECT_ENTRY();
    return GiveOut(count, static_cast<int>(impl->dsps.size()));
}

Result ChannelGroup::getDSP(int index, DSP** dsp)
{
    KIT_OBJECT_ENTRY();
    if (dsp == nullptr || index < 0 || index >= static_cast<int>(impl->dsps.size()))
        return kErrInvalidParam;
    *dsp = impl->dsps[static_cast<size_t>(index)];
    return kOk;
}

Result ChannelGroup::setVolume(float volume)
{
    KIT_OBJECT_ENTRY();
    if (!IsFinite(volume))
        return kErrInvalidFloat;
    // Only the lower end is limited. A group may amplify, so 2.0 stays 2.0, while a channel's
    // volume stops at 1.0.
    impl->volume = std::max(0.0f, volume);
    return kOk;
}

Result ChannelGroup::getVolume(float* volume)
{
    KIT_OBJECT_ENTRY();
    return GiveOut(volume, impl->volume);
}

Result ChannelGroup::setPitch(float pitch)
{
    KIT_OBJECT_ENTRY();
    if (!IsFinite(pitch))
        return kErrInvalidFloat;
    // There is no range limit: zero and negative pitches are stored too.
    impl->pitch = pitch;
    return kOk;
}

Result ChannelGroup::getPitch(float* pitch)
{
    KIT_OBJECT_ENTRY();
    return GiveOut(pitch, impl->pitch);
}

Result ChannelGroup::setMute(bool mute)
{
    KIT_OBJECT_ENTRY();
    impl->mute = mute;
    return kOk;
}

Result ChannelGroup::getMute(bool* mute)
{
    KIT_OBJECT_ENTRY();
    return GiveOut(mute, impl->mute);
}

Result ChannelGroup::setPaused(bool paused)
{
    KIT_OBJECT_ENTRY();
    impl->paused = paused;
    return kOk;
}

Result ChannelGroup::getPaused(bool* paused)
{
    KIT_OBJECT_ENTRY();
    return GiveOut(paused, impl->paused);
}

Result ChannelGroup::setAudibilityFactor(float factor)
{
    KIT_OBJECT_ENTRY();
    if (!IsFinite(factor))
        return kErrInvalidFloat;
    impl->audibility = factor;
    return kOk;
}

Result ChannelGroup::getAudibilityFactor(float* factor)
{
    KIT_OBJECT_ENTRY();
    return GiveOut(factor, impl->audibility);
}

Result ChannelGroup::getNumChannels(int* count)
{
    KIT_OBJECT_ENTRY();
    // Channels of child groups are not included in this count.
    return GiveOut(count, static_cast<int>(impl->channels.size()));
}

Result ChannelGroup::setUserData(void* userData)
{
    KIT_OBJECT_ENTRY();
    impl->userData = userData;
    return kOk;
}

Result ChannelGroup::getUserData(void** userData)
{
    KIT_OBJECT_ENTRY();
    return GiveOut(userData, impl->userData);
}
}
