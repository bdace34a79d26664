// Greets: the greetings in metal, one pulsing with the spectrum and one drawn three times.
#include "SegmentParts.h"

namespace
{

void DrawGreets(ScriptDrawer& drawer, const SegmentObjects& objects, const SegmentMoment& moment)
{
    const SpectrumView S = moment.spectrum;
    Matrix4 pulse = objects.IdentityMatrix;
    const float pulseScale = 0.35f * S[35] + 0.965f;
    pulse.m[0][0] = pulseScale;
    pulse.m[1][1] = pulseScale;
    pulse.m[2][2] = pulseScale;

    drawer.Bind(ShaderSet::Default);
    drawer.Use(objects.TintMaterial);
    drawer.Draw(5);
    drawer.World(objects.IdentityMatrix);
    drawer.Bind(ShaderSet::Pbr);
    for (std::uint32_t i = 0; i < drawer.MeshCount(); ++i)
    {
        drawer.World(i == 5 ? pulse : objects.IdentityMatrix);
        drawer.Bind(ShaderSet::Pbr);
        drawer.Use(i == 0 || i >= 4 ? objects.DeepBlueMaterial : objects.TealMetalMaterial);
        // Mesh 3 is drawn three times below instead.
        if (i != 3)
            drawer.Draw(i);
    }
    for (int k = 0; k < 3; ++k)
    {
        const float fk = static_cast<float>(k);
        drawer.World(Place({0.0f, 100.0f * fk - 100.0f, 0.0f}, kNoRotation, 0.75f + 0.1f * fk));
        drawer.Use(objects.TealMetalMaterial);
        drawer.Draw(3);
    }
}

CameraShot GreetsShot(std::int32_t shot, const SegmentMoment& moment)
{
    const float L = moment.segmentTime;
    switch (shot)
    {
    case 0:
        return {{5.0f * L - 100.0f, 0.0f, 0.0f}, {317.0f, 0.0f, -75.0f}, 0.2356125f};
    case 1:
        return {{10.0f * L - 100.0f, 0.0f, 122.0f}, {64.0f, 0.0f, -230.0f}, 0.2356125f};
    case 2:
        return {
            {10.0f * L - 100.0f, 10.0f * L - 50.0f, -12.0f}, {-240.0f, 0.0f, -115.0f}, 0.2670275f};
    case 3:
        return {{10.0f * L - 70.0f, 70.0f, -22.0f}, {-245.0f, 0.0f, 170.0f}, 0.1413675f};
    case 4:
        return {{8.0f * L - 100.0f, -20.0f, 0.0f}, {120.0f, 0.0f, 220.0f}, 0.2984425f};
    default:
        return {{10.0f * L - 100.0f, 50.0f, -122.0f}, {0.0f, 0.0f, 0.0f}, 0.157075f};
    }
}

} // namespace

extern const SegmentScript kGreetsScript = {
    .kind = Greets,
    .name = "Greets",
    .sceneFile = "data\\greets.bin",
    .meshCount = 6,
    .lastShot = 5,
    .drawsParticles = false,
    .lensDirt = DirtMask,
    .update = KeepObjects,
    .draw = DrawGreets,
    .shot = GreetsShot,
};
