// The four shader sets of the system, built from the embedded programs on every back end, and
// the steps of making a set, once above the back ends.
#include "ShaderSets.h"

#include "GpuPrograms.h"
#include "Logger.h"

#include <memory>

namespace
{
constexpr InputElement kMeshElements[] = {
    {"POSITION", 0, 6, 3},
    {"NORMAL", 0, 6, 3},
    {"TEXCOORD", 0, 16, 2},
};

constexpr InputElement kScreenElements[] = {
    {"POSITION", 0, 6, 3},
    {"TEXCOORD", 0, 16, 2},
};

Shader* CreateNamedSet(const char* vertex, const char* pixel, const InputLayoutDesc* layout)
{
    return CreateShaderSet({FindGpuProgram(vertex), FindGpuProgram(pixel), layout});
}
} // namespace

const InputLayoutDesc kMeshLayout = {kMeshElements, 3};
const InputLayoutDesc kScreenLayout = {kScreenElements, 2};

Shader* CreateDefaultShaders()
{
    return CreateNamedSet("MaterialDefaultVS", "MaterialDefaultPS", &kMeshLayout);
}

Shader* CreatePbrShaders()
{
    return CreateNamedSet("PbrVS", "PbrPS", nullptr);
}

Shader* CreatePbrNoiseShaders()
{
    return CreateNamedSet("PbrNoiseVS", "PbrPS", nullptr);
}

Shader* CreatePostShaders()
{
    return CreateNamedSet("FullscreenVS", "PostPS", &kScreenLayout);
}

Shader* CreateShaderSet(const ShaderSetSource& source)
{
    std::unique_ptr<ShaderSetParts> set(NewShaderSet());
    const char* failed = nullptr; // the Direct3D call the log names
    if (!set->CreateVertexProgram(source.vertex))
        failed = "CreateVertexShader";
    else if (!set->CreatePixelProgram(source.pixel))
        failed = "CreatePixelShader";
    else if (source.layout && !set->CreateInputLayout(*source.layout, *source.vertex))
        failed = "CreateInputLayout";
    if (failed)
    {
        Logger::Print("%s failed.\n", failed);
        return nullptr;
    }
    return set.release();
}
