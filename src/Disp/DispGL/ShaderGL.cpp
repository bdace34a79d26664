// Shader sets from embedded GLSL: each stage a separable program, swapped into DispGL's pipeline.
#include "ShaderGL.h"

#include "DispGL.h"
#include "GlObjects.h"
#include "GpuPrograms.h"

#include <cstdio>

namespace
{
DispGL* Display()
{
    return static_cast<DispGL*>(g_display);
}

// Only scalar floats and two- to four-component float vectors pass; integer and matrix inputs do
// not.
bool IsFloatType(GLint type)
{
    return type == GL_FLOAT || type == GL_FLOAT_VEC2 || type == GL_FLOAT_VEC3 ||
           type == GL_FLOAT_VEC4;
}

// Direct3D's layout validation: every vertex input the program reads has a float element.
bool LayoutFitsProgram(const InputLayoutDesc& layout, GLuint program)
{
    // Each active input's location must name an element of the layout: with layout.count 2, inputs
    // at locations 0 and 1 pass and one at location 2 fails.
    GLint inputs = 0;
    glGetProgramInterfaceiv(program, GL_PROGRAM_INPUT, GL_ACTIVE_RESOURCES, &inputs);
    for (GLint input = 0; input < inputs; ++input)
    {
        const GLenum properties[2] = {GL_LOCATION, GL_TYPE};
        GLint values[2] = {-1, 0};
        glGetProgramResourceiv(program, GL_PROGRAM_INPUT, GLuint(input), 2, properties, 2, nullptr,
                               values);
        if (values[0] < 0)
            continue; // a system value such as gl_VertexID
        if (GLuint(values[0]) >= layout.count || !IsFloatType(values[1]))
            return false;
    }
    return true;
}
} // namespace

// A linked separable program of one stage, or 0; the compiler's text goes to stderr only.
GLuint CreateProgram(GLenum stage, const GpuProgram* program)
{
    if (!program || !program->code)
        return 0;
    const char* text = static_cast<const char*>(program->code);
    // glCreateShaderProgramv compiles and links in one step, so the link status below also
    // reflects compile errors.
    const GLuint created = glCreateShaderProgramv(stage, 1, &text);
    if (!created)
        return 0;
    GLint linked = GL_FALSE;
    glGetProgramiv(created, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        char info[1024] = {};
        // The log is cut at 1024 bytes.
        glGetProgramInfoLog(created, sizeof info, nullptr, info);
        std::fprintf(stderr, "%s: %s\n", program->name ? program->name : "program", info);
        glDeleteProgram(created);
        return 0;
    }
    // Only a linked program is counted; the failure path deletes without a decrement.
    CountGlObjectsCreated(1);
    return created;
}

void DeleteProgram(GLuint& program)
{
    if (program)
    {
        glDeleteProgram(program);
        CountGlObjectsDeleted(1);
        program = 0;
    }
}

ShaderGL::~ShaderGL()
{
    DeleteProgram(vertexShader);
    DeleteProgram(pixelShader);
    // The layout is not owned; only the pointer is dropped.
    inputLayout = nullptr;
}

void ShaderGL::Bind()
{
    DispGL* display = Display();
    // The layout is applied before the stages; a zero program leaves that pipeline stage as it
    // was.
    if (inputLayout)
        display->SetInputLayout(*inputLayout);
    if (vertexShader)
        glUseProgramStages(display->Pipeline(), GL_VERTEX_SHADER_BIT, vertexShader);
    if (pixelShader)
        glUseProgramStages(display->Pipeline(), GL_FRAGMENT_SHADER_BIT, pixelShader);
}

bool ShaderGL::CreateVertexProgram(const GpuProgram* program)
{
    vertexShader = CreateProgram(GL_VERTEX_SHADER, program);
    return vertexShader != 0;
}

bool ShaderGL::CreatePixelProgram(const GpuProgram* program)
{
    pixelShader = CreateProgram(GL_FRAGMENT_SHADER, program);
    return pixelShader != 0;
}

bool ShaderGL::CreateInputLayout(const InputLayoutDesc& layout, const GpuProgram& /*vertex*/)
{
    // Needs CreateVertexProgram to have run, since the linked program's inputs are checked rather
    // than the vertex parameter; the layout is kept by pointer, so it must outlive the set.
    if (!LayoutFitsProgram(layout, vertexShader))
        return false;
    inputLayout = &layout;
    return true;
}

ShaderSetParts* NewShaderSet()
{
    return new ShaderGL;
}
