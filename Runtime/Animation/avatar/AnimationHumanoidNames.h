#pragma once

#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// The names of a humanoid clip's 200 values (root motion, body root, the four goals, the body
// and finger muscles, the bones' translation degrees of freedom) and the index that maps a
// curve attribute's hash to its value index; with the display names of the rig's bones and
// muscles, fingers included.
constexpr int kHumanBoneCount = 25;
constexpr int kHumanMuscleCount = 55;
constexpr int kHumanCurveCount = 200;
constexpr int kHumanTranslationDoFCount = 21;

struct HumanCurveNameIndexEntry
{
    uint32_t valueIndex;
    uint32_t hash;
};

// Built at the animation module's start, freed at its end; Build twice keeps the first.
void BuildHumanCurveNames();
void FreeHumanCurveNames();
// Null before Build.
const dynamic_array<EngineString>* GetHumanCurveNames();
// The (value index, name hash) pairs by ascending hash.
const dynamic_array<HumanCurveNameIndexEntry>* GetHumanCurveNameIndex();
// The value index of a curve attribute's hash, -1 for none (or before Build).
int FindHumanCurveIndex(uint32_t attributeHash);

const char* GetHumanBoneName(int bone);
const char* GetMuscleName(int muscle);
// The bone of a translation degree of freedom, -1 above the last.
int GetTranslationDoFBone(int position);

// The rig's display names: 95 muscles (body, then the left and right hands' fingers) and 55
// bones (body, then the hands' finger bones), the bones also in display order (the upper chest
// last) with the order and its inverse.
void BuildHumanDisplayNames();
void FreeHumanDisplayNames();
const dynamic_array<EngineString>* GetHumanMuscleDisplayNames();
const dynamic_array<EngineString>* GetHumanBoneDisplayNames();
const dynamic_array<EngineString>* GetHumanBoneDisplayNamesOrdered();
const dynamic_array<int>* GetHumanBoneOrder();
const dynamic_array<int>* GetHumanBoneOrderInverse();
