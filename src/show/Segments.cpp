// What the segment kinds share: start-up of their objects, the table of their scripts, and the
// calls the timeline and the frame make on the current kind.
#include "Segments.h"

#include "segments/SegmentParts.h"

#include <iterator>

namespace
{

Material MakeMaterial(Float4 color, float specular, float metallic, float roughness)
{
    Material material;
    material.baseColor[0] = color.x;
    material.baseColor[1] = color.y;
    material.baseColor[2] = color.z;
    material.baseColor[3] = color.w;
    material.specular = specular;
    material.metallic = metallic;
    material.roughness = roughness;
    return material;
}

// In kind order, the scene load order.
constexpr const SegmentScript* kScripts[] = {
    &kRingsScript,  &kScene01Script, &kTunnelScript, &kLogoScript,
    &kGreetsScript, &kGrinderScript, &kTarvScript,   &kSphereScript,
};
static_assert(std::size(kScripts) == kSegmentKindCount, "one script per SegmentKind");

} // namespace

Float4 EulerQuaternion(float yaw, float pitch, float roll)
{
    const float cy = Cos(yaw * 0.5f);
    const float sy = Sin(yaw * 0.5f);
    const float cp = Cos(pitch * 0.5f);
    const float sp = Sin(pitch * 0.5f);
    const float cr = Cos(roll * 0.5f);
    const float sr = Sin(roll * 0.5f);
    return {cr * sp * cy + sr * cp * sy, cr * cp * sy - sr * sp * cy, sr * cp * cy - cr * sp * sy,
            sr * sp * sy + cr * cp * cy};
}

Transform InitTransform(Float3 position, Float4 rotation, Float3 scale)
{
    Transform transform;
    transform.position = position;
    transform.rotation = rotation;
    transform.scale = scale;
    return transform;
}

Float3 Scene01Anchor(float musicTime)
{
    return {100.0f - 300.0f * Sin(0.1f * musicTime), 50.0f + 15.0f * Sin(musicTime), 0.0f};
}

void InitSegmentObjects(SegmentObjects& objects, Float4 tint, RandomSource random)
{
    objects.IdentityMatrix = MakeIdentity();
    objects.TintMaterial = MakeMaterial(tint, 0.0f, 0.0f, 0.0f);
    objects.DeepBlueMaterial = MakeMaterial({0.0f, 0.0f, 0.05f, 1.0f}, 0.05f, 0.15f, 0.4472f);
    objects.BronzeMaterial = MakeMaterial({0.042f, 0.04f, 0.02f, 1.0f}, 0.5f, 0.49f, 0.4472f);
    objects.InkMaterial = MakeMaterial({0.0042f, 0.004f, 0.02f, 1.0f}, 0.5f, 0.59f, 0.4472f);
    objects.BrassMaterial = MakeMaterial({0.1242f, 0.124f, 0.01242f, 1.0f}, 0.5f, 0.1f, 0.4472f);
    objects.TealMetalMaterial = MakeMaterial({0.02f, 0.23f, 0.22f, 1.0f}, 0.5f, 0.95f, 0.4472f);

    for (Matrix4& matrix : objects.RingMatrices)
        matrix = MakeIdentity();
    for (Matrix4& matrix : objects.RingPieces)
        matrix = MakeIdentity();
    for (Matrix4& matrix : objects.Scene01Objects)
        matrix = MakeIdentity();

    for (int j = 0; j < kInstanceCount; ++j)
    {
        const float r1 = random();
        const float r2 = random();
        const float r3 = random();
        objects.InstanceMatrices[j] =
            Place({20.0f * r3 - 10.0f, 260.0f * r2 - 250.0f, 600.0f * r1 - 400.0f},
                  Roll(static_cast<float>(j)), 1.0f);
    }
}

void SetTint(SegmentObjects& objects, Float4 tint)
{
    objects.TintMaterial.baseColor[0] = tint.x;
    objects.TintMaterial.baseColor[1] = tint.y;
    objects.TintMaterial.baseColor[2] = tint.z;
    objects.TintMaterial.baseColor[3] = tint.w;
}

const SegmentScript& ScriptOf(SegmentKind kind)
{
    return *kScripts[kind];
}

void KeepObjects(SegmentObjects&, const SegmentMoment&, RandomSource) {}

void UpdateSegmentObjects(SegmentObjects& objects, SegmentKind kind, float musicTime,
                          float segmentTime, SpectrumView spectrum, RandomSource random)
{
    ScriptOf(kind).update(objects, {musicTime, segmentTime, spectrum}, random);
}

void BeginSceneDrawing(SceneDrawer& drawer, const SegmentObjects& objects)
{
    drawer.SetWorld(objects.IdentityMatrix);
    drawer.BindShaderSet(ShaderSet::Default);
}

void DrawSegment(SceneDrawer& drawer, SegmentKind kind, const SegmentObjects& objects,
                 std::uint32_t meshCount, float musicTime, float segmentTime, SpectrumView spectrum)
{
    ScriptDrawer d(drawer, meshCount);
    ScriptOf(kind).draw(d, objects, {musicTime, segmentTime, spectrum});
}
