// What the segment kinds' files share: placing objects, and the entries the table lists.
#pragma once

#include "Segments.h"

inline Float4 Yaw(float angle)
{
    return EulerQuaternion(angle, 0.0f, 0.0f);
}

inline Float4 Roll(float angle)
{
    return EulerQuaternion(0.0f, 0.0f, angle);
}

inline constexpr Float4 kNoRotation = {0.0f, 0.0f, 0.0f, 1.0f};

inline Matrix4 Place(Float3 position, Float4 rotation, Float3 scale)
{
    return ComposeMatrix(InitTransform(position, rotation, scale));
}

inline Matrix4 Place(Float3 position, Float4 rotation, float scale)
{
    return Place(position, rotation, {scale, scale, scale});
}

// One per kind, each in its own file.
extern const SegmentScript kRingsScript;
extern const SegmentScript kScene01Script;
extern const SegmentScript kTunnelScript;
extern const SegmentScript kLogoScript;
extern const SegmentScript kGreetsScript;
extern const SegmentScript kGrinderScript;
extern const SegmentScript kTarvScript;
extern const SegmentScript kSphereScript;
