/*
 * Builds the fixed name tables of a humanoid rig and answers lookups on them. BuildHumanCurveNames
 * joins bone, muscle and finger words into one list whose positions are the value indices, then
 * sorts a second list of name hashes that FindHumanCurveIndex searches by bisection.
 * BuildHumanDisplayNames fills a separate set of tables for display, with a bone order and its
 * inverse. Both sets are heap arrays behind file-level pointers that are null until built and null
 * again once freed. The array getters hand out those pointers without copying, so a caller must
 * not keep one past the matching Free call.
 */
#include "Runtime/Animation/avatar/AnimationHumanoidNames.h"

#include "Runtime/Animation/GenericAnimationBindingCache.h"

#include <algorithm>

namespace
{
// The position in this list is the bone number used by the tables below and by GetHumanBoneName: 5
// is LeftFoot, 18 is LeftHand. Moving an entry would silently change the names made from those
// numbers. A list that is too short still compiles and leaves null pointers at its end.
const char* const kHumanoidBoneNames[kHumanBoneCount] = {"Hips", "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot", "RightFoot", "Spine",
    "Chest", "UpperChest", "Neck", "Head", "LeftShoulder", "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm", "RightLowerArm", "LeftHand",
    "RightHand", "LeftToes", "RightToes", "LeftEye", "RightEye", "Jaw"};

// A muscle's number is its position here, and its curve value index is that number plus 42, the
// count of motion, root and goal values placed before it. Muscle 0 is curve 42 and muscle 54 is
// curve 96.
const char* const kHumanoidMuscleNames[kHumanMuscleCount] = {"Spine Front-Back", "Spine Left-Right", "Spine Twist Left-Right", "Chest Front-Back",
    "Chest Left-Right", "Chest Twist Left-Right", "UpperChest Front-Back", "UpperChest Left-Right", "UpperChest Twist Left-Right", "Neck Nod Down-Up",
    "Neck Tilt Left-Right", "Neck Turn Left-Right", "Head Nod Down-Up", "Head Tilt Left-Right", "Head Turn Left-Right", "Left Eye Down-Up", "Left Eye In-Out",
    "Right Eye Down-Up", "Right Eye In-Out", "Jaw Close", "Jaw Left-Right", "Left Upper Leg Front-Back", "Left Upper Leg In-Out",
    "Left Upper Leg Twist In-Out", "Left Lower Leg Stretch", "Left Lower Leg Twist In-Out", "Left Foot Up-Down", "Left Foot Twist In-Out",
    "Left Toes Up-Down", "Right Upper Leg Front-Back", "Right Upper Leg In-Out", "Right Upper Leg Twist In-Out", "Right Lower Leg Stretch",
    "Right Lower Leg Twist In-Out", "Right Foot Up-Down", "Right Foot Twist In-Out", "Right Toes Up-Down", "Left Shoulder Down-Up",
    "Left Shoulder Front-Back", "Left Arm Down-Up", "Left Arm Front-Back", "Left Arm Twist In-Out", "Left Forearm Stretch", "Left Forearm Twist In-Out",
    "Left Hand Down-Up", "Left Hand In-Out", "Right Shoulder Down-Up", "Right Shoulder Front-Back", "Right Arm Down-Up", "Right Arm Front-Back",
    "Right Arm Twist In-Out", "Right Forearm Stretch", "Right Forearm Twist In-Out", "Right Hand Down-Up", "Right Hand In-Out"};

const char* const kHumanoidFingerNames[5] = {"Thumb", "Index", "Middle", "Ring", "Little"};
// Spread comes second, not last. Curve names and display names both follow this order, so the two
// lists of finger muscles stay in step.
const char* const kHumanoidPhalangeNames[4] = {"1 Stretched", "Spread", "2 Stretched", "3 Stretched"};
const char* const kHumanoidFingerBoneNames[3] = {"Proximal", "Intermediate", "Distal"};

// The goal bones, each with the three bones of its chain from the top.
const int kCurveNameGoalBones[4][4] = {{5, 1, 3, 5}, {6, 2, 4, 6}, {18, 14, 16, 18}, {19, 15, 17, 19}};

// Ordered by body chain, not by bone number: spine to head, left leg, right leg, left arm, right
// arm. Position 5 holds bone 1, so LeftUpperLegTDOF.x lands at 137 + 5 * 3 = 152. Hips, eyes and
// jaw have no entry.
const int kHumanoidTranslationDoFBones[kHumanTranslationDoFCount] = {7, 8, 9, 10, 11, 1, 3, 5, 20, 2, 4, 6, 21, 12, 14, 16, 18, 13, 15, 17, 19};

// Both pointers are set and cleared together, so the null test on this one in BuildHumanCurveNames
// stands for the pair.
dynamic_array<EngineString>* s_CurveNames = nullptr;
dynamic_array<HumanCurveNameIndexEntry>* s_CurveIndex = nullptr;

// These five are also built and freed as one set; the build tests only this first pointer.
dynamic_array<EngineString>* HumanMuscleDisplayNames = nullptr;
dynamic_array<EngineString>* HumanBoneDisplayNames = nullptr;
dynamic_array<EngineString>* HumanBoneDisplayNamesOrdered = nullptr;
dynamic_array<int>* HumanBoneOrder = nullptr;
dynamic_array<int>* HumanBoneOrderInverse = nullptr;

constexpr int kFingerMuscleCount = 20;
constexpr int kFingerBoneCount = 15;

EngineString HandSideWord(bool left)
{
    return EngineString(left ? "Left " : "Right ");
}

// Splits k into finger k / 4 and movement k % 4: k = 5 gives finger 1 and movement 1, "Left Index
// Spread". Outside 0 to 19 the side word comes back alone, trailing space included, and the tables
// are not read.
EngineString FingerMuscleDisplayName(bool left, int k)
{
    EngineString name = HandSideWord(left);
    if (k < 0 || k >= kFingerMuscleCount)
        return name;
    return name + kHumanoidFingerNames[k / 4] + " " + kHumanoidPhalangeNames[k % 4];
}

// The same split with three bones to a finger: k = 4 gives finger 1 and bone 1, "Left Index
// Intermediate".
EngineString FingerBoneDisplayName(bool left, int k)
{
    EngineString name = HandSideWord(left);
    if (k < 0 || k >= kFingerBoneCount)
        return name;
    return name + kHumanoidFingerNames[k / 3] + " " + kHumanoidFingerBoneNames[k % 3];
}
}

// The order of the blocks is the value order: 14 motion and root values, 4 * 7 for the goals, 55
// muscles, 2 * 5 * 4 for the fingers and 21 * 3 translations make 200. Adding or moving a block
// shifts the index of every value after it.
void BuildHumanCurveNames()
{
    if (s_CurveNames != nullptr)
        return;
    s_CurveNames = new dynamic_array<EngineString>(kMemAnimation);
    s_CurveNames->reserve(kHumanCurveCount);
    auto add = [](const EngineString& name) { s_CurveNames->push_back(name); };
    for (const char* name : {"MotionT.x", "MotionT.y", "MotionT.z", "MotionQ.x", "MotionQ.y", "MotionQ.z", "MotionQ.w", "RootT.x", "RootT.y", "RootT.z",
             "RootQ.x", "RootQ.y", "RootQ.z", "RootQ.w"})
        add(EngineString(name));
    // Only goal[0], the end bone, goes into the name. Each goal takes three T and four Q values,
    // so the goals start at 14, 21, 28 and 35.
    for (const int(&goal)[4] : kCurveNameGoalBones)
    {
        const EngineString bone(kHumanoidBoneNames[goal[0]]);
        for (const char* axis : {".x", ".y", ".z"})
            add(bone + "T" + axis);
        for (const char* axis : {".x", ".y", ".z", ".w"})
            add(bone + "Q" + axis);
    }
    for (const char* muscle : kHumanoidMuscleNames)
        add(EngineString(muscle));
    for (const char* hand : {"LeftHand.", "RightHand."})
        for (const char* finger : kHumanoidFingerNames)
            for (const char* phalange : kHumanoidPhalangeNames)
                add(EngineString(hand) + finger + "." + phalange);
    for (int bone : kHumanoidTranslationDoFBones)
        for (const char* axis : {".x", ".y", ".z"})
            add(EngineString(kHumanoidBoneNames[bone]) + "TDOF" + axis);

    s_CurveIndex = new dynamic_array<HumanCurveNameIndexEntry>(kMemAnimation);
    s_CurveIndex->reserve(s_CurveNames->size());
    for (size_t i = 0; i < s_CurveNames->size(); ++i)
        s_CurveIndex->push_back({uint32_t(i), AnimationBindingHash((*s_CurveNames)[i].c_str())});
    // Bisection needs ascending hashes. The stable sort keeps equal hashes in value order, so a
    // clash would resolve to the lower value index.
    std::stable_sort(s_CurveIndex->begin(), s_CurveIndex->end(),
        [](const HumanCurveNameIndexEntry& a, const HumanCurveNameIndexEntry& b) { return a.hash < b.hash; });
}

// Deleting null does nothing, so this may run without a build. Clearing the pointers lets a later
// build start afresh.
void FreeHumanCurveNames()
{
    delete s_CurveNames;
    delete s_CurveIndex;
    s_CurveNames = nullptr;
    s_CurveIndex = nullptr;
}

const dynamic_array<EngineString>* GetHumanCurveNames()
{
    return s_CurveNames;
}

const dynamic_array<HumanCurveNameIndexEntry>* GetHumanCurveNameIndex()
{
    return s_CurveIndex;
}

int FindHumanCurveIndex(uint32_t attributeHash)
{
    if (s_CurveIndex == nullptr)
        return -1;
    const auto at = std::lower_bound(
        s_CurveIndex->begin(), s_CurveIndex->end(), attributeHash, [](const HumanCurveNameIndexEntry& entry, uint32_t hash) { return entry.hash < hash; });
    // The search stops at the first hash not below the wanted one, which may be the end or a
    // larger hash. The end is tested first because it must not be read.
    return at != s_CurveIndex->end() && at->hash == attributeHash ? int(at->valueIndex) : -1;
}

// There is no range check: bone must be 0 to 24.
const char* GetHumanBoneName(int bone)
{
    return kHumanoidBoneNames[bone];
}

// Here muscle must be 0 to 54. Finger muscles are not in this table; their names exist only in the
// built lists.
const char* GetMuscleName(int muscle)
{
    return kHumanoidMuscleNames[muscle];
}

int GetTranslationDoFBone(int position)
{
    return position >= 0 && position < kHumanTranslationDoFCount ? kHumanoidTranslationDoFBones[position] : -1;
}

void BuildHumanDisplayNames()
{
    if (HumanMuscleDisplayNames != nullptr)
        return;
    HumanMuscleDisplayNames = new dynamic_array<EngineString>(kMemAnimation);
    HumanMuscleDisplayNames->reserve(kHumanMuscleCount + 2 * kFingerMuscleCount);
    for (const char* muscle : kHumanoidMuscleNames)
        HumanMuscleDisplayNames->push_back(EngineString(muscle));
    // The left hand goes first, so its muscles take 55 to 74 and the right hand's take 75 to 94.
    for (bool left : {true, false})
        for (int k = 0; k < kFingerMuscleCount; ++k)
            HumanMuscleDisplayNames->push_back(FingerMuscleDisplayName(left, k));

    HumanBoneDisplayNames = new dynamic_array<EngineString>(kMemAnimation);
    HumanBoneDisplayNames->reserve(kHumanBoneCount + 2 * kFingerBoneCount);
    for (const char* bone : kHumanoidBoneNames)
        HumanBoneDisplayNames->push_back(EngineString(bone));
    for (bool left : {true, false})
        for (int k = 0; k < kFingerBoneCount; ++k)
            HumanBoneDisplayNames->push_back(FingerBoneDisplayName(left, k));

    // The upper chest, added to the rig last, is listed last.
    const int bones = int(HumanBoneDisplayNames->size());
    HumanBoneOrder = new dynamic_array<int>(kMemAnimation);
    HumanBoneOrderInverse = new dynamic_array<int>(kMemAnimation);
    HumanBoneDisplayNamesOrdered = new dynamic_array<EngineString>(kMemAnimation);
    HumanBoneOrder->reserve(size_t(bones));
    // Skipping bone 9 moves each later bone up one place: bone 10 goes to position 9 and bone 54
    // to position 53. That leaves position 54 for bone 9.
    for (int i = 0; i < bones; ++i)
        if (i != 9)
            HumanBoneOrder->push_back(i);
    HumanBoneOrder->push_back(9);
    // Sized in full beforehand because the loop below writes it by bone number, which does not run
    // in sequence.
    HumanBoneOrderInverse->resize_initialized(size_t(bones), 0);
    HumanBoneDisplayNamesOrdered->reserve(size_t(bones));
    for (int position = 0; position < bones; ++position)
    {
        const int bone = (*HumanBoneOrder)[size_t(position)];
        (*HumanBoneOrderInverse)[size_t(bone)] = position;
        HumanBoneDisplayNamesOrdered->push_back((*HumanBoneDisplayNames)[size_t(bone)]);
    }
}

void FreeHumanDisplayNames()
{
    delete HumanMuscleDisplayNames;
    delete HumanBoneDisplayNames;
    delete HumanBoneDisplayNamesOrdered;
    delete HumanBoneOrder;
    delete HumanBoneOrderInverse;
    HumanMuscleDisplayNames = nullptr;
    HumanBoneDisplayNames = nullptr;
    HumanBoneDisplayNamesOrdered = nullptr;
    HumanBoneOrder = nullptr;
    HumanBoneOrderInverse = nullptr;
}

const dynamic_array<EngineString>* GetHumanMuscleDisplayNames()
{
    return HumanMuscleDisplayNames;
}

const dynamic_array<EngineString>* GetHumanBoneDisplayNames()
{
    return HumanBoneDisplayNames;
}

const dynamic_array<EngineString>* GetHumanBoneDisplayNamesOrdered()
{
    return HumanBoneDisplayNamesOrdered;
}

const dynamic_array<int>* GetHumanBoneOrder()
{
    return HumanBoneOrder;
}

const dynamic_array<int>* GetHumanBoneOrderInverse()
{
    return HumanBoneOrderInverse;
}
