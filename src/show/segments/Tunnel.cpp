// Tunnel: five sections of three parts each, neighbouring sections turning opposite ways.
#include "SegmentParts.h"

namespace
{

// Draws five stacked sections. Each starts with mesh 0 tinted at identity, then meshes 1 to 3 in
// Ink, each yawed at its own speed. The set, material and world are re-bound at the top of each
// section because the previous section's parts left PBR, Ink and a rotated world bound.
void DrawTunnel(ScriptDrawer& drawer, const SegmentObjects& objects, const SegmentMoment& moment)
{
    const float t = moment.musicTime;
    for (int i = 0; i < 5; ++i)
    {
        const float fi = static_cast<float>(i);
        drawer.World(objects.IdentityMatrix);
        drawer.Bind(ShaderSet::Default);
        drawer.Use(objects.TintMaterial);
        drawer.Draw(0);
        drawer.Bind(ShaderSet::Pbr);
        drawer.Use(objects.InkMaterial);
        // Neighbouring sections turn in opposite directions.
        const float sign = i % 2 == 1 ? 1.0f : -1.0f;
        // The sections sit 210 units apart, from -300 for i = 0 up to 540 for i = 4.
        const float height = 210.0f * fi - 300.0f;
        const struct
        {
            std::uint32_t mesh;
            float speed;
        } parts[3] = {{1, 0.55f * fi + 0.65f}, {2, 0.35f * fi + 0.45f}, {3, 0.5f * fi + 0.25f}};
        for (const auto& part : parts)
        {
            // Sign is -1 on even sections, so sections 0, 2 and 4 turn the opposite way to 1 and
            // 3.
            drawer.World(Place({0.0f, height, 0.0f}, Yaw(part.speed * sign * t), 1.0f));
            drawer.Draw(part.mesh);
        }
    }
}

// Shot 0 climbs, with the camera rising 10 units per second and its target 50, so the view tilts
// further upward over time. Shots 1 and 2 descend 30 units per second with targets sinking 10. The
// default case also takes any out-of-range index, with the largest roll.
CameraShot TunnelShot(std::int32_t shot, const SegmentMoment& moment)
{
    const float L = moment.segmentTime;
    switch (shot)
    {
    case 0:
        return {{50.0f, 10.0f * L - 255.0f, -50.0f}, {0.0f, 50.0f * L - 255.0f, 0.0f}, 0.0f};
    case 1:
        return {{-50.0f, 255.0f - 30.0f * L, 50.0f}, {10.0f, 250.0f - 10.0f * L, 10.0f}, -0.31415f};
    default:
        return {
            {-50.0f, 55.0f - 30.0f * L, -50.0f}, {-10.0f, 50.0f - 10.0f * L, -10.0f}, -1.57075f};
    }
}

} // namespace

extern const SegmentScript kTunnelScript = {
    .kind = Tunnel,
    .name = "Tunnel",
    .sceneFile = "data\\tunnel.bin",
    .meshCount = 4,
    .lastShot = 2,
    .drawsParticles = true,
    .lensDirt = DirtMask,
    .update = KeepObjects,
    .draw = DrawTunnel,
    .shot = TunnelShot,
};
