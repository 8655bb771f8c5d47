/*
 * Finds the cell of a point by classifying each axis on its own, and sorts points by distance with
 * a quicksort that can change method. Ranges above 31 points are partitioned while the budget
 * lasts; what is still above 31 is then heap-sorted, and shorter ranges go to insertion sort. One
 * DistanceTo object supplies both the pivot key and the ordering, so the stages agree.
 */
#include "Runtime/Geometry/NineSlice.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <utility>

namespace
{
constexpr float kBorderEpsilon = 1e-6f;

int ClassifyAxis(float p, float innerMin, float innerMax, float outerMin, float outerMax)
{
    // Tested first because a point past innerMax is normally past innerMin too.
    if (p >= innerMax && std::fabs(innerMax - outerMax) > kBorderEpsilon)
        return 2;
    // With innerMin at outerMax no middle band is left: for outer 0 to 10 and both inner edges at
    // 10, p = 10 ends in band 0.
    if (p >= innerMin && std::fabs(innerMin - outerMax) > kBorderEpsilon)
        return 1;
    if (innerMin < outerMin || std::fabs(innerMin - outerMin) <= kBorderEpsilon)
        return 1;
    return 0;
}

struct DistanceTo
{
    Vector2f q;

    float operator()(const Vector2f& p) const
    {
        const float dx = p.x - q.x;
        const float dy = p.y - q.y;
        return dx * dx + dy * dy;
    }
    bool operator()(const Vector2f& a, const Vector2f& b) const { return (*this)(a) < (*this)(b); }
};

Vector2f* MedianOfThree(Vector2f* a, Vector2f* b, Vector2f* c, const DistanceTo& less)
{
    if (less(*a, *b))
    {
        if (less(*b, *c))
            return b;
        return less(*a, *c) ? c : a;
    }
    if (less(*a, *c))
        return a;
    return less(*b, *c) ? c : b;
}

Vector2f* ChoosePivot(Vector2f* first, Vector2f* last, const DistanceTo& less)
{
    const ptrdiff_t n = last - first;
    Vector2f* mid = first + n / 2;
    Vector2f* back = last - 1;
    if (n > 65)
    {
        // For n = 66, s is 8 and the samples are 0, 8, 16, 25, 33, 41, 49, 57 and 65, all in
        // range.
        const ptrdiff_t s = (n - 1) / 8;
        return MedianOfThree(MedianOfThree(first, first + s, first + 2 * s, less), MedianOfThree(mid - s, mid, mid + s, less),
            MedianOfThree(back - 2 * s, back - s, back, less), less);
    }
    return MedianOfThree(first, mid, back, less);
}

void InsertionSort(Vector2f* first, Vector2f* last, const DistanceTo& less)
{
    for (Vector2f* i = first + 1; i < last; ++i)
    {
        // Copied out because the shifting overwrites slot i.
        const Vector2f value = *i;
        Vector2f* j = i;
        for (; j > first && less(value, *(j - 1)); --j)
            *j = *(j - 1);
        *j = value;
    }
}
}

int ClassifyNineSliceCell(const Vector2f& p, const Vector2f& innerMin, const Vector2f& innerMax, const Vector2f& outerMin,
    const Vector2f& outerMax)
{
    const int row = ClassifyAxis(p.y, innerMin.y, innerMax.y, outerMin.y, outerMax.y);
    const int column = ClassifyAxis(p.x, innerMin.x, innerMax.x, outerMin.x, outerMax.x);
    return 3 * row + column;
}

void SortPointsByDistance(Vector2f* first, Vector2f* last, int depthBudget, const Vector2f& q)
{
    const DistanceTo less {q};
    while (last - first > 31 && depthBudget >= 1)
    {
        Vector2f* back = last - 1;
        std::swap(*ChoosePivot(first, last, less), *back);
        const float pivot = less(*back);
        Vector2f* split = first;
        for (Vector2f* i = first; i < back; ++i)
            if (less(*i) < pivot)
                std::swap(*i, *split++);
        // The pivot is now in its final place and in neither side, so each round shrinks the range
        // even when all distances are equal.
        std::swap(*split, *back);

        Vector2f* const leftFirst = first;
        Vector2f* const leftLast = split;
        Vector2f* const rightFirst = split + 1;
        Vector2f* const rightLast = last;
        // Recursing into the smaller side, at most half the points, keeps the stack depth
        // logarithmic.
        if (leftLast - leftFirst < rightLast - rightFirst)
        {
            SortPointsByDistance(leftFirst, leftLast, int(leftLast - leftFirst), q);
            first = rightFirst;
        }
        else
        {
            SortPointsByDistance(rightFirst, rightLast, int(rightLast - rightFirst), q);
            last = leftLast;
        }
        // Drops to about three quarters: 300 equal points get 16 rounds, and the 284 left go to
        // the heap sort.
        depthBudget = depthBudget / 2 + depthBudget / 4;
    }
    if (last - first > 31)
    {
        std::make_heap(first, last, less);
        std::sort_heap(first, last, less);
    }
    else if (last - first > 1)
    {
        InsertionSort(first, last, less);
    }
}
