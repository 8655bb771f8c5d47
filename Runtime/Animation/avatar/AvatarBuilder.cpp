/*
 * Turns a flat, parents-first bone list into avatar data: a root node goes in front, then each
 * bone appends its node, path ID and pose together, so one index serves all the arrays. A humanoid
 * also gets a copy of the finished skeleton and a table from human bones to nodes.
 */
#include "Runtime/Animation/avatar/AvatarBuilder.h"

#include "Runtime/Misc/CRC32.h"

uint32_t AvatarPathID(const std::string& path)
{
    return CRC32End(CRC32Update(CRC32Begin(), path.data(), path.size()));
}

AvatarBuildResult BuildAvatarFromBones(const std::vector<AvatarBoneDesc>& bones, bool humanoid, float muscleLimit)
{
    AvatarBuildResult result;
    AvatarConstantData& data = result.data;
    AvatarSkeletonData& skeleton = data.m_AvatarSkeleton;
    result.paths.push_back("");
    skeleton.m_Node.push_back(AvatarSkeletonNode {-1, -1});
    skeleton.m_ID.push_back(AvatarPathID(""));
    vuzuriz::math::xform rootX;
    data.m_AvatarSkeletonPose.m_X.push_back(rootX);
    AvatarJointAxes axes;
    axes.m_LimitMin = vuzuriz::math::float4(-muscleLimit, -muscleLimit, -muscleLimit, 0);
    axes.m_LimitMax = vuzuriz::math::float4(muscleLimit, muscleLimit, muscleLimit, 0);
    axes.m_Length = 0.1f;
    for (size_t i = 0; i < bones.size(); ++i)
    {
        const AvatarBoneDesc& bone = bones[i];
        // Bone i becomes node i + 1, so parent -1 gives node 0, the root, and parent 0 gives node
        // 1.
        const int32_t parentNode = bone.parent + 1;
        // A child of the root skips the join, since a leading slash would change its ID.
        const std::string path = bone.parent < 0 ? std::string(bone.name) : result.paths[static_cast<size_t>(parentNode)] + "/" + bone.name;
        result.paths.push_back(path);
        int32_t axesIndex = -1;
        // Human bone 0 keeps axes index -1, yet is still mapped and given its mass below.
        if (humanoid && bone.humanBone > 0)
        {
            axesIndex = static_cast<int32_t>(skeleton.m_AxesArray.size());
            skeleton.m_AxesArray.push_back(axes);
        }
        skeleton.m_Node.push_back(AvatarSkeletonNode {parentNode, axesIndex});
        skeleton.m_ID.push_back(AvatarPathID(path));
        vuzuriz::math::xform x;
        x.t = vuzuriz::math::float4(bone.position[0], bone.position[1], bone.position[2], 0);
        data.m_AvatarSkeletonPose.m_X.push_back(x);
    }
    data.m_DefaultPose = data.m_AvatarSkeletonPose;
    if (humanoid)
    {
        AvatarHumanData& human = data.m_Human;
        // Copied once all nodes are in, so node indices agree in both skeletons.
        human.m_Skeleton = skeleton;
        human.m_SkeletonPose = data.m_AvatarSkeletonPose;
        for (size_t i = 0; i < bones.size(); ++i)
            if (bones[i].humanBone >= 0 && bones[i].humanBone < vuzuriz::human::kBoneCount)
            {
                // When two bones name the same human bone, the later one wins.
                human.m_HumanBoneIndex[static_cast<size_t>(bones[i].humanBone)] = static_cast<int32_t>(i + 1);
                human.m_HumanBoneMass[static_cast<size_t>(bones[i].humanBone)] = bones[i].mass;
            }
    }
    return result;
}
