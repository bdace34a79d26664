// Sphere: a mesh in metal and one drawn with the noise shader set.
#include "SegmentParts.h"

namespace
{

// Mesh 0 is drawn in TealMetal with the PBR set, then mesh 1 in DeepBlue with the noise set. The
// world is set first, so both draws use identity.
void DrawSphere(ScriptDrawer& drawer, const SegmentObjects& objects, const SegmentMoment&)
{
    drawer.World(objects.IdentityMatrix);
    drawer.Bind(ShaderSet::Pbr);
    drawer.Use(objects.TealMetalMaterial);
    drawer.Draw(0);
    drawer.Bind(ShaderSet::PbrNoise);
    drawer.Use(objects.DeepBlueMaterial);
    drawer.Draw(1);
}

// Timing runs on segment time, so each shot's sweep restarts with the segment. The camera x swings
// with Sin(L), and bin 1 raises the camera, 15 units per unit in shot 0 and 5 in the others.
// Targets are fixed, and the default case mirrors shot 1 in x and z.
CameraShot SphereShot(std::int32_t shot, const SegmentMoment& moment)
{
    const float L = moment.segmentTime;
    const float b = moment.spectrum[1];
    switch (shot)
    {
    case 0:
        return {{25.0f * Sin(L) - 30.0f, 15.0f * b + 50.0f, -30.0f},
                {-10.0f, -10.0f, 0.0f},
                0.2356125f};
    case 1:
        return {
            {50.0f * Sin(L) - 25.0f, 5.0f * b - 40.0f, -25.0f}, {-20.0f, 5.0f, 0.0f}, 0.157075f};
    default:
        return {
            {25.0f - 50.0f * Sin(L), 5.0f * b - 40.0f, 25.0f}, {20.0f, -5.0f, 0.0f}, 0.2670275f};
    }
}

} // namespace

extern const SegmentScript kSphereScript = {
    .kind = Sphere,
    .name = "Sphere",
    .sceneFile = "data\\sphere.bin",
    .meshCount = 2,
    .lastShot = 2,
    .drawsParticles = false,
    .lensDirt = DirtScratches,
    .update = KeepObjects,
    .draw = DrawSphere,
    .shot = SphereShot,
};
