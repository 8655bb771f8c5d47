#pragma once

// Avatar data for a hierarchy of bones (the data tool's rigs and tests): node 0 is the avatar
// root, each bone a node whose ID is the CRC-32 of its path below the root; a humanoid's human
// skeleton holds the same nodes, and every human bone gets joint axes with the given limits.

#include "Runtime/Animation/avatar/Avatar.h"

#include <string>
#include <vector>

struct AvatarBoneDesc
{
    const char* name = "";
    // Index of the parent bone in the list (parents first), -1 for a child of the root.
    int32_t parent = -1;
    // vuzuriz::human::Bone, -1 for a bone outside the human description.
    int32_t humanBone = -1;
    float position[3] = {0, 0, 0};
    float mass = 0.05f;
};

struct AvatarBuildResult
{
    AvatarConstantData data;
    // Path of each node (node 0: the root, "").
    std::vector<std::string> paths;
};

// `humanoid` false makes a generic avatar. Limits in radians: each muscle turns its bone by up
// to `muscleLimit` either way.
AvatarBuildResult BuildAvatarFromBones(const std::vector<AvatarBoneDesc>& bones, bool humanoid, float muscleLimit);
uint32_t AvatarPathID(const std::string& path);
