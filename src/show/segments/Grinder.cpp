// Grinder: three turning wheels and forty instances drifting past them.
#include "SegmentParts.h"

namespace
{

// The step grows with L and is taken once per frame, so the drift accelerates and depends on the
// frame rate.
void UpdateGrinder(SegmentObjects& objects, const SegmentMoment& moment, RandomSource random)
{
    const float L = moment.segmentTime;
    for (Matrix4& instance : objects.InstanceMatrices)
    {
        float* row = instance.m[3];
        row[0] = row[0] - 0.019f * L;
        row[1] = row[1] + 0.025f * L;
        row[2] = row[2] - 0.95f * L;
        if (row[2] < -450.0f)
        {
            const float r1 = random();
            const float r2 = random();
            const float r3 = random();
            row[0] = 60.0f * r1 - 30.0f;
            row[1] = 160.0f * r2 - 150.0f;
            row[2] = 50.0f * r3 + 300.0f;
        }
    }
}

void DrawGrinder(ScriptDrawer& drawer, const SegmentObjects& objects, const SegmentMoment& moment)
{
    const float L = moment.segmentTime;
    drawer.Bind(ShaderSet::Pbr);
    drawer.Use(objects.TealMetalMaterial);
    constexpr Float3 wheels[3] = {
        {-140.0f, -130.0f, 0.0f}, {140.0f, -130.0f, 0.0f}, {0.0f, 100.0f, 0.0f}};
    for (const Float3& position : wheels)
    {
        drawer.World(Place(position, Roll(L), 1.0f));
        drawer.Draw(1);
        drawer.Draw(2);
    }
    for (const Matrix4& instance : objects.InstanceMatrices)
    {
        drawer.World(instance);
        drawer.Draw(0);
    }
}

CameraShot GrinderShot(std::int32_t shot, const SegmentMoment& moment)
{
    const float L = moment.segmentTime;
    const float b = moment.spectrum[1];
    switch (shot)
    {
    case 0:
        return {{L - 10.0f, -25.0f - 50.0f * b, -350.0f}, {0.0f, 0.0f, 500.0f}, 0.157075f};
    case 1:
        return {{-100.0f, -5.0f - 50.0f * b, -19.0f}, {0.0f, 0.0f, 0.0f}, 0.5183475f};
    case 2:
        return {{100.0f, -50.0f * b, -119.0f}, {0.0f, 0.0f, 20.0f}, -0.8639125f};
    default:
        return {{-200.0f, -50.0f * b, -200.0f}, {0.0f, 0.0f, 20.0f}, -0.31415f};
    }
}

} // namespace

extern const SegmentScript kGrinderScript = {
    .kind = Grinder,
    .name = "Grinder",
    .sceneFile = "data\\grinder.bin",
    .meshCount = 3,
    .lastShot = 3,
    .drawsParticles = true,
    .lensDirt = DirtMask,
    .update = UpdateGrinder,
    .draw = DrawGrinder,
    .shot = GrinderShot,
};
