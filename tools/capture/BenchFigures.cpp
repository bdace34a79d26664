// The --bench figures: each frame's pass and wall times, and the table they make.
#include "BenchFigures.h"

#include <cstdio>

namespace
{
// Indexed by pass number, so the order must match the pass indices used in PassTimes.
const char* const kPassNames[kCapturePassCount] = {"scene", "particles", "post"};
} // namespace

// The first written frame is stored apart from every statistic. Each later frame adds its wall
// time and, for each pass with a GPU time, that time converted from nanoseconds to milliseconds.
void BenchFigures::AddFrame(std::int64_t written, std::int64_t frame, double milliseconds,
                            const PassTimes& times)
{
    // llvmpipe compiles its shader variants during the first frame: kept out of the means.
    if (written == 1)
    {
        firstFrameMilliseconds = milliseconds;
        return;
    }
    for (int pass = 0; pass < kCapturePassCount; ++pass)
    {
        // A pass that was used but got no time counts as missing. Only its first miss prints a
        // warning, because the post-increment compares the old count with 0. An unused pass
        // without a time is neither added nor counted.
        if (times.nanoseconds[pass])
            passes[pass].Add(*times.nanoseconds[pass] * 1e-6);
        else if (times.used[pass] && missing[pass]++ == 0)
            std::fprintf(stderr,
                         "ombrel-capture: no GPU time for the %s pass of frame %lld (the GPU "
                         "did not answer in %lld ms); left out of the figures\n",
                         kPassNames[pass], (long long)frame, (long long)kQueryWait.count());
    }
    // Added even when some pass times are missing, so the wall count can exceed a pass's count.
    wall.Add(milliseconds);
}

void PrintBench(const CaptureOptions& options, const std::string& renderer,
                const BenchFigures& bench)
{
    const PassStatistics& wall = bench.wall;
    std::printf("\nombrel-capture --bench, %dx%d, %lld frames after the first (%s)\n",
                options.width, options.height, (long long)wall.frames, renderer.c_str());
    std::printf("%-22s %9s %9s %9s %9s %8s %8s\n", "pass (GPU time)", "mean ms", "p99 ms", "min ms",
                "max ms", "frames", "missing");
    for (int pass = 0; pass < kCapturePassCount; ++pass)
    {
        const PassStatistics& p = bench.passes[pass];
        // A pass with no samples prints dashes, which avoids dividing its total by zero.
        if (p.frames == 0)
            std::printf("%-22s %9s %9s %9s %9s %8d %8lld\n", kPassNames[pass], "-", "-", "-", "-",
                        0, (long long)bench.missing[pass]);
        else
            std::printf("%-22s %9.3f %9.3f %9.3f %9.3f %8lld %8lld\n", kPassNames[pass],
                        p.total / p.frames, p.Percentile(0.99), p.least, p.most,
                        (long long)p.frames, (long long)bench.missing[pass]);
    }
    if (wall.frames > 0)
    {
        std::printf("%-22s %9.3f %9.3f %9.3f %9.3f %8lld\n", "whole frame (wall)",
                    wall.total / wall.frames, wall.Percentile(0.99), wall.least, wall.most,
                    (long long)wall.frames);
        // The total is in milliseconds, so, for example, 100 frames in 2000 ms give 1000 * 100 /
        // 2000 = 50 frames per second.
        std::printf("frames per second: %.3f\n", 1000.0 * wall.frames / wall.total);
    }
    std::printf("first frame (wall, with llvmpipe's shader compilation): %.0f ms\n",
                bench.firstFrameMilliseconds);
    // Printed only when frames were stepped, which also keeps the per-frame mean from dividing by
    // zero.
    if (bench.stepped > 0)
        std::printf("stepped through %lld earlier frames in %.1f s (%.1f ms each)\n",
                    (long long)bench.stepped, bench.steppingSeconds,
                    1000.0 * bench.steppingSeconds / bench.stepped);
}
