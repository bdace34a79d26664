// DispGL's textures: storage and upload of their levels, views, binding to units, reading back.
#include "DispGL.h"

#include "GlObjects.h"
#include "Logger.h"
#include "TextureLayout.h"

namespace
{
// How one PixelFormat maps to GL: the storage format, and the pixel format and type used for
// uncompressed uploads.
struct GlFormat
{
    GLenum internalFormat;
    GLenum format; // of uploaded pixels; 0 for block-compressed and depth formats
    GLenum type;
};

// Indexed by PixelFormat, so the rows follow that enum's order; the static_assert in
// AllocateTexture checks only the count.
constexpr GlFormat kGlFormats[] = {
    {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
    {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV},
    {GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT},
    {GL_R8, GL_RED, GL_UNSIGNED_BYTE},
    {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT},
    {GL_RG16F, GL_RG, GL_HALF_FLOAT},
    {GL_RGBA32F, GL_RGBA, GL_FLOAT},
    {GL_RGB32F, GL_RGB, GL_FLOAT},
    {GL_RG32F, GL_RG, GL_FLOAT},
    {GL_R32F, GL_RED, GL_FLOAT},
    {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0},
    {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0},
    {GL_COMPRESSED_RG_RGTC2, 0, 0},
    {GL_DEPTH24_STENCIL8, 0, 0},
    {GL_DEPTH_COMPONENT32F, 0, 0},
};

// Writes the request's levels (faces of a cube map) into the record's storage.
void UploadTextureData(const sTexGL& record, const GlFormat& gl, bool cube,
                       std::uint32_t levelCount, const TextureRequest& request)
{
    const SubresourceLayout& layout = request.layout;
    const std::uint8_t* bytes = static_cast<const std::uint8_t*>(request.data);
    for (std::uint32_t face = 0; face < layout.faces; ++face)
    {
        for (std::uint32_t level = 0; level < layout.levelsPerFace && level < levelCount; ++level)
        {
            // Entries are face-major: with levelsPerFace 3, face 2 level 1 is entry 7. Levels past
            // levelCount are skipped.
            const SubresourceEntry& entry = layout.entries[face * layout.levelsPerFace + level];
            // A cube map's faces are its layers 0 to 5 in the direct-state-access calls, hence the
            // 3D uploads with z as the face.
            const GLint z = GLint(face);
            const GLsizei w = GLsizei(entry.width);
            const GLsizei h = GLsizei(entry.height);
            // A row format of 0 selects the compressed calls, which take the byte size from the
            // entry; the uncompressed calls derive it from width, height, format and type.
            if (gl.format == 0 && cube)
                glCompressedTextureSubImage3D(record.texture, GLint(level), 0, 0, z, w, h, 1,
                                              gl.internalFormat, GLsizei(entry.size),
                                              bytes + entry.offset);
            else if (gl.format == 0)
                glCompressedTextureSubImage2D(record.texture, GLint(level), 0, 0, w, h,
                                              gl.internalFormat, GLsizei(entry.size),
                                              bytes + entry.offset);
            else if (cube)
                glTextureSubImage3D(record.texture, GLint(level), 0, 0, z, w, h, 1, gl.format,
                                    gl.type, bytes + entry.offset);
            else
                glTextureSubImage2D(record.texture, GLint(level), 0, 0, w, h, gl.format, gl.type,
                                    bytes + entry.offset);
        }
    }
}
} // namespace

sTexGL* DispGL::AllocateTexture(const TextureRequest& request)
{
    static_assert(sizeof kGlFormats / sizeof kGlFormats[0] == D32F + 1);
    const auto& [kind, width, height, format, levels, flags, data, layout] = request;
    const bool cube = (flags & CubeMap) != 0;

    std::uint32_t levelCount = TextureLevelCount(levels, flags);
    // A count of 0 asks for the full chain down from width and height.
    if (levelCount == 0)
        levelCount = FullMipCount(width, height);
    const GlFormat& gl = kGlFormats[format];

    ClearGlErrors();
    sTexGL* record = new sTexGL;
    record->target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    record->format = format;
    record->width = width;
    record->height = height;
    glCreateTextures(record->target, 1, &record->texture);
    CountGlObjectsCreated(1);
    // On a cube map target this also allocates all six faces.
    glTextureStorage2D(record->texture, GLsizei(levelCount), gl.internalFormat, GLsizei(width),
                       GLsizei(height));
    // Caps sampling at the last allocated level: 4 levels give a maximum level of 3.
    glTextureParameteri(record->texture, GL_TEXTURE_MAX_LEVEL, GLint(levelCount - 1));
    // One check covers creation, storage and the parameter; the object was counted already, so
    // DeleteRecord's decrement balances it.
    if (glGetError() != GL_NO_ERROR)
    {
        DeleteRecord(record);
        Logger::Print("CreateTexture2D failed.\n");
        return nullptr;
    }

    if (data)
    {
        UploadTextureData(*record, gl, cube, levelCount, request);
        // Mips are generated after the upload so that level 0 is their source; cube maps and
        // single-level textures skip it.
        if ((flags & GenerateMips) && !cube && levelCount > 1)
            glGenerateTextureMipmap(record->texture);
        if (glGetError() != GL_NO_ERROR)
        {
            DeleteRecord(record);
            Logger::Print("CreateTexture2D failed.\n");
            return nullptr;
        }
    }
    return record;
}

bool DispGL::AttachRenderView(sTexGL* record)
{
    // A framebuffer of its own, so that the bound targets stay as they are.
    GLuint framebuffer = 0;
    // The framebuffer exists only for this test and is not counted as a GL object.
    glCreateFramebuffers(1, &framebuffer);
    glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, record->texture, 0);
    const bool complete =
        glCheckNamedFramebufferStatus(framebuffer, GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glDeleteFramebuffers(1, &framebuffer);
    record->renderView = complete;
    return complete;
}

void DispGL::DeleteRecord(ListNode* node)
{
    sTexGL* record = static_cast<sTexGL*>(node);
    // Units still showing this texture get the empty textures, so boundTextures keeps no pointer
    // to the record being deleted.
    for (std::uint32_t unit = 0; unit < textureUnits; ++unit)
        if (boundTextures[unit] == record)
            BindEmptySlot(unit);
    DeleteTexture(record->texture);
    record->shaderView = record->renderView = record->depthView = false;
    delete record;
}

bool DispGL::CreateViews(ListNode* node, const TextureRequest& request)
{
    sTexGL* record = static_cast<sTexGL*>(node);
    record->shaderView = request.kind != TextureKind::Depth; // a render target is sampled too
    record->depthView = request.kind == TextureKind::Depth;
    // Only render targets need the framebuffer test, and its failure fails the view creation.
    if (request.kind == TextureKind::Render && !AttachRenderView(record))
    {
        Logger::Print("CreateRenderTargetView failed.\n");
        return false;
    }
    return true;
}

void DispGL::BindTexture(std::uint32_t slot, TextureHandle handle)
{
    if (slot >= textureUnits)
        return;
    const sTexGL* record = FindTexture(handle);
    // An unknown handle or one without a shader view leaves the slot showing the empty textures.
    if (!record || !record->shaderView)
    {
        BindEmptySlot(slot);
        return;
    }
    glBindTextureUnit(slot, 0); // a slot holds one view: drop the other target's texture
    glBindTextureUnit(slot, record->texture);
    boundTextures[slot] = record;
}

void DispGL::BindEmptySlot(std::uint32_t slot)
{
    glBindTextureUnit(slot, 0);
    // Binding both empty textures fills the unit's 2D and cube targets, so a shader sampling
    // either one finds a texture.
    glBindTextureUnit(slot, emptyTexture2D);
    glBindTextureUnit(slot, emptyTextureCube);
    boundTextures[slot] = nullptr;
}

bool DispGL::ReadBackBuffer(std::vector<std::uint8_t>& pixels)
{
    const sTexGL* record = FindTexture(GetBackBuffer());
    if (!record)
        return false;
    // Four bytes per pixel: a 1280 by 720 back buffer takes 3,686,400 bytes.
    pixels.resize(std::size_t(record->width) * record->height * 4);
    // What came before is not the read-back's (bounded: a lost context may keep reporting).
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i)
    {
    }
    // Level 0 is converted to RGBA bytes, and the size argument keeps the write within pixels.
    glGetTextureImage(record->texture, 0, GL_RGBA, GL_UNSIGNED_BYTE, GLsizei(pixels.size()),
                      pixels.data());
    return glGetError() == GL_NO_ERROR;
}

sTexGL* DispGL::FindTexture(TextureHandle handle) const
{
    // Null when the handle names no record, which callers test for.
    return static_cast<sTexGL*>(FindRecord(handle));
}
