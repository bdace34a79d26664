// Rings: twenty rings stacked up a column, each scaled by a band of the spectrum of its own, and
// five pieces bobbing among them.
#include "SegmentParts.h"

namespace
{

// Rings 11 to 19 would step past the spectrum's end; the step wraps around it instead, so each
// ring still follows a band of its own (bins 77, 177, ..., 877).
std::size_t RingBin(int ring)
{
    return static_cast<std::size_t>(1 + 100 * ring) % kSpectrumSize;
}

struct RingPiece
{
    float frequency;
    float phase;
    float height;
    std::size_t bin;
};

// Pieces 2 to 5; piece 1 is placed on its own.
constexpr RingPiece kRingPieces[4] = {
    {1.7f, 2.0f, 500.0f, 2},
    {1.75f, 3.0f, 300.0f, 3},
    {1.8f, 2.5f, 400.0f, 4},
    {1.85f, 3.5f, 200.0f, 5},
};

void UpdateRings(SegmentObjects& objects, const SegmentMoment& moment, RandomSource)
{
    const float L = moment.segmentTime;
    const SpectrumView S = moment.spectrum;
    for (int i = 0; i < kRingCount; ++i)
    {
        const float fi = static_cast<float>(i);
        objects.RingMatrices[i] = Place({0.0f, 100.0f + 40.0f * fi, 0.0f},
                                        Yaw(0.51f * fi - 2.0f * L), 10.95f * S[RingBin(i)] + 0.57f);
    }
    objects.RingPieces[0] = Place({0.0f, 50.0f * Sin(L) + 350.0f, 0.0f}, kNoRotation, S[1] + 1.5f);
    for (int p = 0; p < 4; ++p)
    {
        const RingPiece& piece = kRingPieces[p];
        objects.RingPieces[p + 1] =
            Place({0.0f, 15.0f * Sin(piece.frequency * L + piece.phase) + piece.height, 0.0f},
                  Yaw(-L), 0.5f * S[piece.bin] + 1.0f);
    }
}

void DrawRings(ScriptDrawer& drawer, const SegmentObjects& objects, const SegmentMoment&)
{
    drawer.Bind(ShaderSet::Default);
    drawer.Use(objects.TintMaterial);
    drawer.World(objects.IdentityMatrix);
    drawer.Draw(0);
    drawer.Bind(ShaderSet::Pbr);
    drawer.Use(objects.TealMetalMaterial);
    drawer.World(objects.RingPieces[1]);
    drawer.Draw(3);
    drawer.World(objects.RingPieces[2]);
    drawer.Draw(3);
    drawer.World(objects.RingPieces[3]);
    drawer.Draw(4);
    drawer.World(objects.RingPieces[4]);
    drawer.Draw(4);
    drawer.World(objects.RingPieces[0]);
    drawer.Draw(1);
    for (const Matrix4& ring : objects.RingMatrices)
    {
        drawer.World(ring);
        drawer.Draw(2);
    }
}

CameraShot RingsShot(std::int32_t shot, const SegmentMoment& moment)
{
    const float t = moment.musicTime;
    const float R = 50.0f * Cos(t / 2.0f) + 200.0f;
    switch (shot)
    {
    case 0:
        return {{R * Sin(t / 2.0f), 50.0f * Sin(t / 2.0f) + R + 50.0f, -R * Cos(t / 2.0f)},
                {50.0f * Sin(0.2f * t), 50.0f * Cos(t) + 350.0f, 0.0f},
                -0.31415f * Sin(t)};
    case 1:
        return {
            {200.0f, 250.0f, -100.0f}, {50.0f, 20.0f * Cos(0.1f * t) + 350.0f, 0.0f}, -0.31415f};
    default:
        return {{150.0f - 20.0f * Sin(t / 2.0f), 500.0f, -100.0f},
                {-50.0f, 20.0f * Cos(0.1f * t) + 350.0f, 0.0f},
                -0.6283f};
    }
}

} // namespace

extern const SegmentScript kRingsScript = {
    .kind = Rings,
    .name = "Rings",
    .sceneFile = "data\\rings.bin",
    .meshCount = 5,
    .lastShot = 2,
    .drawsParticles = true,
    .lensDirt = DirtMask,
    .update = UpdateRings,
    .draw = DrawRings,
    .shot = RingsShot,
};
