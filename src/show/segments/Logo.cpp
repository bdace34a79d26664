// Logo: the backdrop in the tint, then both meshes in metal, 5 % larger.
#include "SegmentParts.h"

namespace
{

void DrawLogo(ScriptDrawer& drawer, const SegmentObjects& objects, const SegmentMoment&)
{
    drawer.World(objects.IdentityMatrix);
    drawer.Bind(ShaderSet::Default);
    drawer.Use(objects.TintMaterial);
    drawer.Draw(0);
    drawer.World(Place({0.0f, 0.0f, 0.0f}, kNoRotation, 1.05f));
    drawer.Bind(ShaderSet::Pbr);
    drawer.Use(objects.TealMetalMaterial);
    drawer.Draw(0);
    drawer.Draw(1);
}

CameraShot LogoShot(std::int32_t shot, const SegmentMoment& moment)
{
    const float L = moment.segmentTime;
    if (shot == 0)
        return {{L - 10.0f, 5.0f, -22.0f}, {0.0f, 0.0f, 0.0f}, 0.157075f};
    return {{0.0f, 15.0f - L, -19.0f}, {0.0f, 0.0f, 0.0f}, 0.157075f};
}

} // namespace

extern const SegmentScript kLogoScript = {
    .kind = Logo,
    .name = "Logo",
    .sceneFile = "data\\logo.bin",
    .meshCount = 2,
    .lastShot = 1,
    .drawsParticles = true,
    .lensDirt = DirtMask,
    .update = KeepObjects,
    .draw = DrawLogo,
    .shot = LogoShot,
};
