// Scene01: three objects turning round an anchor that drifts with the music; its shots follow
// the anchor.
#include "SegmentParts.h"

namespace
{

// Places the three Scene01 objects from music time and spectrum bins 1 to 9. All three sit on the
// same anchor and differ only in rotation and scale, so they turn about one point. Their yaws
// start at 0, 1.25 and 2.5 radians, and their rolls run at 1, 1.1 and 1.2 times t. The random
// source is taken to fit the update signature and is never read.
void UpdateScene01(SegmentObjects& objects, const SegmentMoment& moment, RandomSource)
{
    const float t = moment.musicTime;
    const SpectrumView S = moment.spectrum;
    // Scene01Shot computes the anchor from the same t, so the camera targets follow the objects.
    const Float3 P = Scene01Anchor(t);
    // The arguments are yaw, pitch and roll, with pitch held at 0. Each scale axis is 1 plus one
    // bin, so a silent spectrum gives scale 1 and a bin of 0.5 stretches that axis to 1.5.
    objects.Scene01Objects[0] =
        Place(P, EulerQuaternion(-0.5f * t, 0.0f, t), Float3{1 + S[1], 1 + S[2], 1 + S[3]});
    objects.Scene01Objects[1] = Place(P, EulerQuaternion(1.25f - 0.65f * t, 0.0f, 1.1f * t),
                                      Float3{1 + S[4], 1 + S[5], 1 + S[6]});
    objects.Scene01Objects[2] = Place(P, EulerQuaternion(2.5f - 0.75f * t, 0.0f, 1.2f * t),
                                      Float3{1 + S[7], 1 + S[8], 1 + S[9]});
}

// World and Use stay in effect until they are changed, so the order of calls decides each draw's
// transform and material. Meshes 4 and 3 share object 0's world but take different materials.
// Bronze stays bound for meshes 3, 2 and 1.
void DrawScene01(ScriptDrawer& drawer, const SegmentObjects& objects, const SegmentMoment&)
{
    drawer.Bind(ShaderSet::Pbr);
    drawer.Use(objects.DeepBlueMaterial);
    // No World call has been made yet here, so mesh 5 takes whatever world the caller left bound.
    drawer.Draw(5);
    drawer.World(objects.Scene01Objects[0]);
    drawer.Use(objects.BrassMaterial);
    drawer.Draw(4);
    drawer.Use(objects.BronzeMaterial);
    drawer.Draw(3);
    drawer.World(objects.Scene01Objects[1]);
    drawer.Draw(2);
    drawer.World(objects.Scene01Objects[2]);
    drawer.Draw(1);
}

// Shots 0 to 2 have their own framing, and any other index takes the default. Every shot shares
// the roll and a target x that sways up to 10 units about the anchor. Distance d shrinks as bin 1
// rises: for shot 0, d is 50 - 40b, so b = 0.5 gives d = 30.
CameraShot Scene01Shot(std::int32_t shot, const SegmentMoment& moment)
{
    const float t = moment.musicTime;
    const SpectrumView S = moment.spectrum;
    const Float3 P = Scene01Anchor(t);
    const float b = S[1];
    // Swing and depth are the sine and cosine of one slow angle, so the camera circles the target
    // in x and z at radius d, pushed further back in z by bin 0.
    const float swing = Sin(0.15f * t);
    const float depth = Cos(0.15f * t);
    const float roll = -0.31415f * Sin(t);
    const float targetX = P.x - 10.0f * Sin(0.1f * t);
    switch (shot)
    {
    case 0:
    {
        const Float3 T = {targetX, P.y - 50.0f, 0.0f};
        const float d = 50.0f - 40.0f * b;
        // Worked case at t = 0 with silence: swing is 0, depth is 1 and d is 50. The target is
        // (P.x, P.y - 50, 0) and the camera is at (P.x, P.y + 40, -50).
        return {{T.x + d * swing, T.y + d + 40.0f, -d * depth - 50.0f * S[0]}, T, roll};
    }
    case 1:
    {
        const Float3 T = {targetX, P.y + 5.0f, 0.0f};
        const float d = 30.0f - 10.0f * b;
        return {{T.x - d + 5.0f * swing, T.y + d, -d * depth - 10.0f * S[0]}, T, roll};
    }
    case 2:
    {
        const Float3 T = {targetX, P.y + 5.0f, 0.0f};
        const float d = 30.0f - 10.0f * b;
        return {{T.x + d - 2.0f * swing, T.y - d - 1.0f, -d * depth - 10.0f * S[0]}, T, roll};
    }
    // The default case looks at the anchor itself, from the closest range: d is 10 - 2b.
    default:
    {
        const Float3 T = {P.x, P.y, 0.0f};
        const float d = 10.0f - 2.0f * b;
        return {{P.x + d * swing, P.y + d, -d * depth - 5.0f * S[0]}, T, roll};
    }
    }
}

} // namespace

extern const SegmentScript kScene01Script = {
    .kind = Scene01,
    .name = "Scene01",
    .sceneFile = "data\\scene01.bin",
    .meshCount = 6,
    .lastShot = 3,
    .drawsParticles = true,
    .lensDirt = DirtScratches,
    .update = UpdateScene01,
    .draw = DrawScene01,
    .shot = Scene01Shot,
};
