/*
 * Keeps one module-wide pass: its color and depth target ids and whether the page has it open.
 * Binding targets ends the pass and begins a clearing one; draws use the open pass or begin one
 * that keeps contents; dispatch and submit end it first.
 */
#include "RenderPass.h"

namespace
{
struct PassState
{
    std::uint32_t color = 0;
    std::uint32_t depth = 0;
    bool open = false;
};

PassState pass;

void EndPass()
{
    if (pass.open)
        ombrel_gpu_end_render_pass();
    pass.open = false;
}

bool BeginPass(bool clear)
{
    // A failed begin leaves open false, so the next draw tries again.
    pass.open = ombrel_gpu_begin_render_pass(pass.color, pass.depth, clear ? 1 : 0) != 0;
    return pass.open;
}
} // namespace

void BindRenderTargets(std::uint32_t color, std::uint32_t depth)
{
    EndPass();
    pass.color = color;
    pass.depth = depth;
    BeginPass(true);
}

void ForgetRenderTarget(std::uint32_t id)
{
    if (pass.color == id)
        pass.color = 0;
    if (pass.depth == id)
        pass.depth = 0;
}

void DrawInPass(std::uint32_t count, std::uint32_t start, WebGpuTopology topology)
{
    if (pass.open || BeginPass(false))
        ombrel_gpu_draw(count, start, topology);
}

void DrawIndexedInPass(std::uint32_t count)
{
    if (pass.open || BeginPass(false))
        ombrel_gpu_draw_indexed(count);
}

void DispatchOutsidePass(std::uint32_t program, std::uint32_t groups)
{
    EndPass();
    ombrel_gpu_dispatch(program, groups);
}

void SubmitFrame(bool present)
{
    EndPass();
    if (present)
        ombrel_gpu_present();
    else
        ombrel_gpu_flush();
}
