// The render pass the page records into, begun and ended here. WebGPU draws only inside a render
// pass and dispatches only outside one; Direct3D, whose order the show follows, has no passes.
#pragma once

#include "WebGpuCalls.h"

#include <cstdint>

// Ends the open pass and begins one on the given targets (0: none) that clears them, whether or
// not anything is drawn before the next pass ends.
void BindRenderTargets(std::uint32_t color, std::uint32_t depth);
// A released texture is no target of any later pass.
void ForgetRenderTarget(std::uint32_t id);
// Draws in the open pass, beginning one that keeps the bound targets' contents when none is open;
// nothing without targets.
void DrawInPass(std::uint32_t count, std::uint32_t start, WebGpuTopology topology);
void DrawIndexedInPass(std::uint32_t count);
// Dispatches between passes: the open one ends first.
void DispatchOutsidePass(std::uint32_t program, std::uint32_t groups);
// Ends the open pass and hands everything recorded to the GPU; with present, the back buffer is
// shown on the page's canvas too.
void SubmitFrame(bool present);
