#pragma once

#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/2D/SpriteTiling.h"
#include "Runtime/Geometry/Polygon2D.h"

struct JobFence;

// A collider's outline cut and repeated the way its sprite renderer slices or tiles the picture.
// Sprite-local space has the pivot at the origin; the border lines cut it into nine regions
// (column + 3 x row) whose outer ones reach infinity.
struct ColliderTilingJobData
{
    SpriteTilingSection sections[9];
    // The outline split by region, relative to each region's anchor (the bottom-left corner of
    // the matching sprite section).
    Polygon2D regionShapes[9];
    SpriteTilingProperty parameters;
    Polygon2D* output;
    float tolerance;
    int minimumPoints;
    int sectionCount;
    Polygon2D sectionShapes[9];
    bool isBox;
};

// Splits the outline on the calling thread, then places each section's piece as one item of a
// ranged job and merges the pieces into the output in section order.
void ScheduleTiledPolygonShapeJob(JobFence& fence, const SpriteTilingProperty& parameters, float tolerance, int minimumPoints, const Polygon2D& input,
    Polygon2D& output);
// The box from its bottom-left to its top-right corner (sprite-local) as rectangles, one job.
void ScheduleTiledBoxShapeJob(JobFence& fence, const SpriteTilingProperty& parameters, float tolerance, const Vector2f& bottomLeft, const Vector2f& topRight,
    Polygon2D& output);

// The steps, for the jobs and their tests.
void SplitShapeByRegions(const Polygon2D& input, const SpriteTilingProperty& parameters, Polygon2D regionShapes[9]);
void PlaceShapeInSection(ColliderTilingJobData& job, int sectionIndex);
