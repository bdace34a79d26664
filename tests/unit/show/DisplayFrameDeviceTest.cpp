// The frame on the display layer: passes, texture slots, shader sets, constants and meshes.
#include "DisplayFrameDevice.h"

#include "DisplayDoubles.h"
#include "ShaderInterface.h"
#include "TimelineTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Logs into the same list as the display double, so the expected sequences can place the particle
// call among the device calls.
void DrawParticlesHook()
{
    g_deviceLog.push_back("particles");
}

void DrawQuadHook()
{
    g_deviceLog.push_back("quad");
}

// A scene root listing mesh nodes of one geometry each, named "<scene>.<index>".
class HandBuiltScene
{
  public:
    // Builds the scene in two passes. Pointers to slots are taken only after slots has stopped
    // growing; an address taken during the first loop could be left dangling when a later
    // push_back reallocates. Each geometry logs its draws as "<name>.<index>", for example "draw
    // logo.0".
    HandBuiltScene(const std::string& name, int meshCount)
    {
        for (int i = 0; i < meshCount; ++i)
        {
            geometries.push_back(
                std::make_unique<RecordingGeometry>(name + "." + std::to_string(i)));
            slots.push_back(geometries.back().get());
            nodes.push_back(std::make_unique<MeshNode>());
        }
        for (int i = 0; i < meshCount; ++i)
        {
            nodes[i]->geometries = &slots[i];
            nodes[i]->geometryCount = 1;
            list.push_back(nodes[i].get());
        }
        // root points into this object's own vectors, so it is valid only while the scene lives.
        root.meshNodes = list.data();
        root.meshNodeCount = static_cast<std::uint32_t>(list.size());
    }

    SceneRoot root;

  private:
    std::vector<std::unique_ptr<RecordingGeometry>> geometries;
    std::vector<Geometry*> slots;
    std::vector<std::unique_ptr<MeshNode>> nodes;
    std::vector<MeshNode*> list;
};

class FrameDeviceTest : public ::testing::Test
{
  protected:
    // The global constant-buffer pointers are aimed at the recording blocks before
    // StartPresentation, so every constant write is captured. Texture ids are 101 plus the slot
    // index, so a log line like "texture 2=107" names texture 6. Only Logo is given a scene.
    FrameDeviceTest()
        : frameBlock("frame"), objectBlock("object"), materialBlock("material"),
          defaultSet("default"), pbrSet("pbr"), pbrNoiseSet("pbr-noise"), postSet("post"),
          logo("logo", 2)
    {
        g_frameConstants = &frameBlock;
        g_objectConstants = &objectBlock;
        g_materialConstants = &materialBlock;
        g_deviceLog.clear();

        resources.display = &display;
        // The scene pass renders into target 201 with depth 202. The post pass renders into 203
        // and shares depth 202.
        resources.scenePass = {{201}, {202}};
        resources.postPass = {{203}, {202}};
        for (int i = 0; i < kTextureCount; ++i)
            resources.textures[i] = {static_cast<std::uint32_t>(101 + i)};
        resources.scenes[Logo] = &logo.root;
        resources.shaders = {&defaultSet, &pbrSet, &pbrNoiseSet, &postSet};
        resources.width = 320;
        resources.height = 180;
        resources.drawParticles = DrawParticlesHook;
        resources.drawFullscreenQuad = DrawQuadHook;

        // Runs last, after every resource is in place. StartBindsTheDefaultSetOnce checks that
        // this call alone leaves a single "shaders default" in the log.
        StartPresentation(presentation, resources);
    }

    // Clears the global pointers so nothing written after the fixture is gone lands in its
    // destroyed buffers.
    ~FrameDeviceTest() override
    {
        g_frameConstants = nullptr;
        g_objectConstants = nullptr;
        g_materialConstants = nullptr;
    }

    RecordingDisp display{&g_deviceLog};
    RecordingConstantBuffer frameBlock;
    RecordingConstantBuffer objectBlock;
    RecordingConstantBuffer materialBlock;
    RecordingShader defaultSet;
    RecordingShader pbrSet;
    RecordingShader pbrNoiseSet;
    RecordingShader postSet;
    HandBuiltScene logo;
    FrameResources resources;
    Presentation presentation;
};

TEST_F(FrameDeviceTest, StartBindsTheDefaultSetOnce)
{
    EXPECT_EQ(g_deviceLog, std::vector<std::string>{"shaders default"});
    EXPECT_EQ(presentation.camera.target, &presentation.cameraTarget);
}

TEST_F(FrameDeviceTest, LogoFrameReachesTheDevice)
{
    // Index 3 is Logo. A start of 50 and a frame time of 53 give a segment time of 3.
    presentation.timeline.SegmentIndex = 3; // Logo
    presentation.timeline.SegmentStart = 50.0f;
    g_deviceLog.clear();
    SpectrumArray S = SilentSpectrum();
    S[1] = 0.125f;
    RenderFrame(presentation, resources, 53.0f, 0.02f, View(S));

    const std::vector<std::string> expected = {
        "target 201/202", "frame 0:0", "frame 1:0", "frame 2:0", "object 0:1", "shaders default",
        "texture 0=4294967295", "texture 0=101", "texture 1=102", "texture 2=107", "texture 3=108",
        // Logo: tinted mesh 0, then meshes 0 and 1 in metal. The default set reads an empty t0,
        // the PBR set its irradiance cube.
        "object 0:1", "shaders default", "texture 0=4294967295", "material 1:2", "draw logo.0",
        "object 0:1", "shaders pbr", "texture 0=101", "material 1:2", "draw logo.0", "draw logo.1",
        "particles", "target 203/202", "shaders post", "texture 0=201", "texture 1=103",
        "texture 2=105", "quad"};
    EXPECT_EQ(g_deviceLog, expected);

    // Fade is 1 here, and FFT carries bin 1, which is 0.125. The camera x of -7 is the value
    // FrameTest reaches for the same Logo moment.
    const auto frame = frameBlock.As<CBufferFrameData>();
    EXPECT_EQ(frame.Time, 53.0f);
    EXPECT_EQ(frame.DeltaTime, 0.02f);
    EXPECT_EQ(frame.Fade, 1.0f);
    EXPECT_EQ(frame.FFT, 0.125f);
    EXPECT_EQ(frame.Resolution[0], 320.0f);
    EXPECT_NEAR(frame.CameraLocation[0], -7.0f, 1e-5f);
    EXPECT_EQ(frame.CameraClipFar, 1500.0f);

    const auto object = objectBlock.As<CBufferObjectData>();
    // These blocks hold the last writes of the frame: the 1.05 scale of Logo's metal meshes and
    // the metal material.
    EXPECT_FLOAT_EQ(object.TransformMatrix[0][0], 1.05f);
    const auto material = materialBlock.As<CBufferMaterialData>();
    EXPECT_FLOAT_EQ(material.MaterialMetallic, 0.95f);
}

// Rings has no scene in resources and both hooks are null. No mesh, particle or quad lines may
// appear, but the post pass still binds its textures.
TEST_F(FrameDeviceTest, MissingScenesAndHooksDrawNothingButThePost)
{
    presentation.timeline.SegmentIndex = 4; // Rings: no scene given
    presentation.timeline.SegmentStart = 61.0f;
    resources.drawParticles = nullptr;
    resources.drawFullscreenQuad = nullptr;
    g_deviceLog.clear();
    const SpectrumArray S = RampSpectrum();
    RenderFrame(presentation, resources, 139.0f, 0.02f, View(S));

    for (const std::string& entry : g_deviceLog)
        EXPECT_NE(entry.rfind("draw", 0), 0u) << entry;
    ASSERT_GE(g_deviceLog.size(), 3u);
    // With no quad hook, the post texture bindings end the log. At time 139 they are textures 3
    // and 5, where the Logo frame at 53 used 2 and 4.
    const std::vector<std::string> tail(g_deviceLog.end() - 3, g_deviceLog.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"texture 0=201", "texture 1=104", "texture 2=106"}));
}

} // namespace
