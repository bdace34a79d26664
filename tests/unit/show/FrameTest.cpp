// The frame sequence and its choices: particles, lens dirt and overlay per frame.
#include "Frame.h"
#include "RandomUnit.h"

#include "TimelineTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The expected values follow each script's drawsParticles flag, for example Tarv and Sphere false,
// Scene01 and Tunnel true.
TEST(FrameChoices, ParticlesShowInFiveKinds)
{
    const struct
    {
        SegmentKind kind;
        bool particles;
    } cases[] = {
        {Rings, true},   {Scene01, true}, {Tunnel, true}, {Logo, true},
        {Greets, false}, {Grinder, true}, {Tarv, false},  {Sphere, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DrawsParticles(c.kind), c.particles) << "kind " << c.kind;
}

// Up to 137 the dirt follows the kind's lensDirt with the Intro overlay. Just after 137, every
// kind gets scratches and Credits, even Scene01, which would otherwise be the same. At exactly
// 137.0 Tarv still has the mask.
TEST(FrameChoices, DirtAndOverlayFollowTimeAndKind)
{
    const struct
    {
        float t;
        SegmentKind kind;
        SceneTexture dirt;
        SceneTexture overlay;
    } cases[] = {
        {0.0f, Tarv, DirtMask, Intro},
        {20.0f, Scene01, DirtScratches, Intro},
        {40.0f, Sphere, DirtScratches, Intro},
        {55.0f, Logo, DirtMask, Intro},
        {70.0f, Rings, DirtMask, Intro},
        {90.0f, Tunnel, DirtMask, Intro},
        {100.0f, Greets, DirtMask, Intro},
        {110.0f, Grinder, DirtMask, Intro},
        {137.0f, Tarv, DirtMask, Intro},
        {137.01f, Tarv, DirtScratches, Credits},
        {137.01f, Scene01, DirtScratches, Credits},
        {149.0f, Tarv, DirtScratches, Credits},
    };
    for (const auto& c : cases)
    {
        const PostTextures textures = ChoosePostTextures(c.t, c.kind);
        EXPECT_EQ(textures.dirt, c.dirt) << "t = " << c.t << ", kind " << c.kind;
        EXPECT_EQ(textures.overlay, c.overlay) << "t = " << c.t << ", kind " << c.kind;
    }
}

// Writes each device call of a frame as a line of text.
class RecordingFrameDevice : public FrameDevice
{
  public:
    // Sets are logged by number: the Logo sequence shows 0 for the default set and 1 for PBR.
    void BindShaderSet(ShaderSet set) override
    {
        events.push_back("set " + std::to_string(static_cast<int>(set)));
    }
    void SetMaterial(const Material&) override { events.push_back("material"); }
    // Identity is judged from three elements only. Logo's 1.05 scale fails it and logs "world",
    // while a move in x or z alone would still log "world identity".
    void SetWorld(const Matrix4& world) override
    {
        events.push_back(world.m[3][1] == 0 && world.m[0][0] == 1 && world.m[1][1] == 1
                             ? "world identity"
                             : "world");
    }
    // A script drawing a mesh at or past the scene's count fails here. The whole-presentation test
    // relies on this with a count of 1.
    void DrawMesh(std::uint32_t mesh) override
    {
        EXPECT_LT(mesh, meshCount);
        events.push_back("draw " + std::to_string(mesh));
    }
    void BeginScenePass() override { events.push_back("scene pass"); }
    // The positions are copied at the time of the call, so later camera movement cannot change
    // what the test reads.
    void WriteFrameConstants(CameraNode& camera, float, float deltaTime, float fade,
                             float spectrumLevel) override
    {
        events.push_back("frame constants");
        cameraPosition = camera.transform.position;
        targetPosition = camera.target->transform.position;
        writtenFade = fade;
        writtenDelta = deltaTime;
        writtenLevel = spectrumLevel;
    }
    void BindSceneTextures() override { events.push_back("scene textures"); }
    // Records the kind the frame asks about. The tests use the last entry to learn which kind a
    // frame drew.
    std::uint32_t MeshCount(SegmentKind kind) override
    {
        kinds.push_back(kind);
        return meshCount;
    }
    void DrawParticles() override
    {
        events.push_back("particles");
        ++particleFrames;
    }
    void BeginPostPass() override { events.push_back("post pass"); }
    void BindPostTextures(PostTextures textures) override
    {
        events.push_back("post textures");
        post.push_back(textures);
    }
    void DrawPostQuad() override { events.push_back("quad"); }

    std::uint32_t meshCount = 8;
    std::vector<std::string> events;
    std::vector<SegmentKind> kinds;
    std::vector<PostTextures> post;
    int particleFrames = 0;
    Float3 cameraPosition = {0, 0, 0};
    Float3 targetPosition = {0, 0, 0};
    float writtenFade = -1;
    float writtenDelta = -1;
    float writtenLevel = -1;
};

struct PresentationRig
{
    PresentationRig() { InitPresentation(presentation, RandomUnit); }
    Presentation presentation;
};

TEST(Frame, RunsItsStepsInOrder)
{
    PresentationRig rig;
    // Logo, 3 seconds into its segment at a frame time of 53.
    rig.presentation.timeline.SegmentIndex = 3; // Logo, two meshes
    rig.presentation.timeline.SegmentStart = 50.0f;
    RecordingFrameDevice device;
    SpectrumArray S = SilentSpectrum();
    S[1] = 0.25f;
    RunFrame(rig.presentation, device, 53.0f, 0.016f, View(S), RandomUnit);

    // The sequence is scene pass, frame constants, world reset, default set, scene textures, then
    // the segment's draws, the particles and finally the post pass.
    const std::vector<std::string> expected = {
        "scene pass", "frame constants", "world identity", "set 0", "scene textures",
        // Logo: tinted mesh 0, then meshes 0 and 1 in metal at scale 1.05.
        "world identity", "set 0", "material", "draw 0", "world", "set 1", "material", "draw 0",
        "draw 1", "particles", "post pass", "post textures", "quad"};
    EXPECT_EQ(device.events, expected);
    EXPECT_EQ(device.kinds, std::vector<SegmentKind>{Logo});

    // The constants see this frame's camera shot, fade, delta and level.
    EXPECT_NEAR(device.cameraPosition.x, 3.0f - 10.0f, 1e-5f);
    EXPECT_EQ(device.cameraPosition.z, -22.0f);
    EXPECT_EQ(device.writtenFade, 1.0f);
    EXPECT_EQ(device.writtenDelta, 0.016f);
    EXPECT_EQ(device.writtenLevel, 0.25f);
    ASSERT_EQ(device.post.size(), 1u);
    EXPECT_EQ(device.post[0].dirt, DirtMask);
    EXPECT_EQ(device.post[0].overlay, Intro);
}

// Three frames straddle the first segment change. The second still asks for Tarv and gets its
// mask, and only the third switches to Scene01 with scratches and particles.
TEST(Frame, TheFrameEndingASegmentStillShowsTheOldKind)
{
    PresentationRig rig;
    RecordingFrameDevice device;
    const SpectrumArray S = SilentSpectrum();
    for (const float t : {16.5f, 16.51f, 16.52f})
        RunFrame(rig.presentation, device, t, 0.01f, View(S), RandomUnit);
    EXPECT_EQ(device.kinds, (std::vector<SegmentKind>{Tarv, Tarv, Scene01}));
    EXPECT_EQ(device.particleFrames, 1); // Tarv shows none, Scene01 does
    ASSERT_EQ(device.post.size(), 3u);
    EXPECT_EQ(device.post[1].dirt, DirtMask);
    EXPECT_EQ(device.post[2].dirt, DirtScratches);
}

// Steps 9001 frames at 60 per second from 0 to 150 seconds with a one-mesh scene, so every script
// must skip the meshes the scene lacks. Each frame's post textures must agree with
// ChoosePostTextures for the kind it drew. Changes of kind are collected in order, and the segment
// index returns to 0 after the wrap.
TEST(Frame, WholePresentationOnOneMeshScenesDrawsOnlyThatMesh)
{
    PresentationRig rig;
    RecordingFrameDevice device;
    device.meshCount = 1;
    const SpectrumArray S = RampSpectrum();
    std::vector<SegmentKind> order;
    for (int n = 0; n <= 150 * 60; ++n)
    {
        const float t = static_cast<float>(n) / 60.0f;
        RunFrame(rig.presentation, device, t, 1.0f / 60.0f, View(S), RandomUnit);
        const SegmentKind kind = device.kinds.back();
        if (order.empty() || order.back() != kind)
            order.push_back(kind);
        const PostTextures expected = ChoosePostTextures(t, kind);
        ASSERT_EQ(device.post.back().dirt, expected.dirt) << "t = " << t;
        ASSERT_EQ(device.post.back().overlay, expected.overlay) << "t = " << t;
        // Only the last entries are read, so the events are cleared each frame to keep the log
        // from growing over 9001 frames.
        device.events.clear();
    }
    // The nine segments in order, then the first again after the wrap.
    EXPECT_EQ(order, (std::vector<SegmentKind>{Tarv, Scene01, Sphere, Logo, Rings, Tunnel, Greets,
                                               Grinder, Tarv}));
    EXPECT_EQ(rig.presentation.timeline.SegmentIndex, 0);
}

} // namespace
