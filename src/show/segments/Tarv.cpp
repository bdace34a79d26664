// Tarv, which opens and closes the show: two meshes in the tint, one in ink.
#include "SegmentParts.h"

namespace
{

// Meshes 0 and 1 share the default set and the tint. Mesh 2 switches to PBR and Ink. The world
// stays identity throughout.
void DrawTarv(ScriptDrawer& drawer, const SegmentObjects& objects, const SegmentMoment&)
{
    drawer.World(objects.IdentityMatrix);
    drawer.Bind(ShaderSet::Default);
    drawer.Use(objects.TintMaterial);
    drawer.Draw(0);
    drawer.Draw(1);
    drawer.Bind(ShaderSet::Pbr);
    drawer.Use(objects.InkMaterial);
    drawer.Draw(2);
}

// Both framings dolly along x at 50 units per second from -400, so at L = 8 the camera is level
// with the target's x. Every shot other than 0 uses the second framing, which sits 25 units lower
// and 50 nearer. Bin 1 lowers both.
CameraShot TarvShot(std::int32_t shot, const SegmentMoment& moment)
{
    const float L = moment.segmentTime;
    const float b = moment.spectrum[1];
    if (shot == 0)
        return {{50.0f * L - 400.0f, 125.0f - 50.0f * b, -550.0f}, {0.0f, 100.0f, 0.0f}, 0.157075f};
    return {{50.0f * L - 400.0f, 100.0f - 50.0f * b, -500.0f}, {0.0f, 100.0f, 0.0f}, 0.157075f};
}

} // namespace

extern const SegmentScript kTarvScript = {
    .kind = Tarv,
    .name = "Tarv",
    .sceneFile = "data\\tarv.bin",
    .meshCount = 3,
    .lastShot = 1,
    .drawsParticles = false,
    .lensDirt = DirtMask,
    .update = KeepObjects,
    .draw = DrawTarv,
    .shot = TarvShot,
};
