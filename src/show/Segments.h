// The segment kinds: each one's script (scene, object animation, drawing, camera shots and what
// the frame draws around it) is one entry, in one file of segments/; the table gives them by kind.
#pragma once

#include "SceneDraw.h"
#include "Vocabulary.h"

#include <cstdint>

constexpr int kRingCount = 20;
constexpr int kRingPieceCount = 5;
constexpr int kInstanceCount = 40;

struct SegmentObjects
{
    Matrix4 IdentityMatrix = MakeIdentity();

    Material TintMaterial;
    Material DeepBlueMaterial;
    Material BronzeMaterial;
    Material InkMaterial;
    Material BrassMaterial;
    Material TealMetalMaterial;

    Matrix4 RingMatrices[kRingCount];
    Matrix4 RingPieces[kRingPieceCount]; // pieces 1 to 5 of the Rings stack
    Matrix4 Scene01Objects[3];           // X, Y, Z
    Matrix4 InstanceMatrices[kInstanceCount];
};

// qY(yaw) x qX(pitch) x qZ(roll), as (x, y, z, w).
Float4 EulerQuaternion(float yaw, float pitch, float roll);
Transform InitTransform(Float3 position, Float4 rotation, Float3 scale);

// The anchor of the Scene01 objects, which its camera shots follow.
Float3 Scene01Anchor(float musicTime);

// Start-up: the materials, the tint and the Grinder instances (three random values each).
void InitSegmentObjects(SegmentObjects& objects, Float4 tint, RandomSource random);

void SetTint(SegmentObjects& objects, Float4 tint);

enum class ShaderSet : std::uint8_t
{
    Default,
    Pbr,
    PbrNoise,
};

// The device side of a script. DrawMesh receives indices below the scene's mesh count only.
class SceneDrawer
{
  public:
    virtual void BindShaderSet(ShaderSet set) = 0;
    virtual void SetMaterial(const Material& material) = 0; // UpdateMaterialConstants
    virtual void SetWorld(const Matrix4& world) = 0;        // UpdateObjectConstants
    virtual void DrawMesh(std::uint32_t meshIndex) = 0;     // DrawMeshNode(meshNodes[index])

  protected:
    ~SceneDrawer() = default;
};

// Forwards a script's calls, dropping draws of meshes the scene does not have.
class ScriptDrawer
{
  public:
    ScriptDrawer(SceneDrawer& drawer, std::uint32_t meshCount)
        : drawer(drawer), meshCount(meshCount)
    {
    }

    void Bind(ShaderSet set) { drawer.BindShaderSet(set); }
    void Use(const Material& material) { drawer.SetMaterial(material); }
    void World(const Matrix4& world) { drawer.SetWorld(world); }
    void Draw(std::uint32_t mesh)
    {
        if (mesh < meshCount)
            drawer.DrawMesh(mesh);
    }

    std::uint32_t MeshCount() const { return meshCount; }

  private:
    SceneDrawer& drawer;
    std::uint32_t meshCount;
};

// Where the camera is and what it looks at for one frame.
struct CameraShot
{
    Float3 position;
    Float3 target;
    float roll;
};

// What a script reads of the frame it runs in.
struct SegmentMoment
{
    float musicTime;
    float segmentTime; // since the segment began
    SpectrumView spectrum;
};

// Everything the show knows about one segment kind. Each entry is written with every field named,
// so that an entry lacking a part does not compile (missing field initialisers are errors).
struct SegmentScript
{
    SegmentKind kind;
    const char* name;        // in the tools' output
    const char* sceneFile;   // loaded at start-up, in kind order
    std::uint32_t meshCount; // mesh nodes its drawing reads from; missing ones are skipped
    std::int32_t lastShot;   // its shots run from 0 to this
    bool drawsParticles;
    SceneTexture lensDirt; // post slot 1 until the credits
    // Run by the timeline after the camera shot.
    void (*update)(SegmentObjects& objects, const SegmentMoment& moment, RandomSource random);
    void (*draw)(ScriptDrawer& drawer, const SegmentObjects& objects, const SegmentMoment& moment);
    // shot is within 0..lastShot.
    CameraShot (*shot)(std::int32_t shot, const SegmentMoment& moment);
};

const SegmentScript& ScriptOf(SegmentKind kind);

// The update of kinds whose objects stand still.
void KeepObjects(SegmentObjects& objects, const SegmentMoment& moment, RandomSource random);

// The kind's object update, run by the timeline after the camera shot.
void UpdateSegmentObjects(SegmentObjects& objects, SegmentKind kind, float musicTime,
                          float segmentTime, SpectrumView spectrum, RandomSource random);

// What the frame sets before any script draws: identity world, default shader set.
void BeginSceneDrawing(SceneDrawer& drawer, const SegmentObjects& objects);

// The kind's drawing list over a scene of meshCount mesh nodes.
void DrawSegment(SceneDrawer& drawer, SegmentKind kind, const SegmentObjects& objects,
                 std::uint32_t meshCount, float musicTime, float segmentTime,
                 SpectrumView spectrum);
