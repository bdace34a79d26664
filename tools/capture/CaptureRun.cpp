// The capture's frame loop: stepping, drawing, reading back and writing, in clock order.
#include "CaptureRun.h"

#include "PngFile.h"
#include "Progress.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace
{

const char* KindName(SegmentKind kind)
{
    // Out-of-range kinds print "?" instead of indexing ScriptOf.
    return kind >= 0 && kind < kSegmentKindCount ? ScriptOf(kind).name : "?";
}

std::string AtFileName(const std::string& dir, float seconds)
{
    char name[64];
    // The width of 7 zero-pads the seconds, so 5.5 s gives "at-005.500.png" and the names sort by
    // time up to 999.999 s.
    std::snprintf(name, sizeof name, "at-%07.3f.png", double(seconds));
    return (std::filesystem::path(dir) / name).string();
}

std::string FrameFileName(const std::string& dir, std::int64_t index)
{
    char name[64];
    // The index counts written frames from 0, not clock frames, so a capture that starts at --from
    // 10 still begins with frame-000000.png.
    std::snprintf(name, sizeof name, "frame-%06lld.png", (long long)index);
    return (std::filesystem::path(dir) / name).string();
}

} // namespace

int Fail(const std::string& message)
{
    std::fprintf(stderr, "ombrel-capture: %s\n", message.c_str());
    // Returning 1 lets callers write "return Fail(...)" as their exit code.
    return 1;
}

// The frames member is declared before stepper, so it copies the parameter before the parameter is
// moved into the stepper; reordering the members would leave the copy empty.
CaptureRun::CaptureRun(const CaptureOptions& options, std::vector<std::int64_t> frames,
                       PresentationRun& run, const DecodedMusic& music, VideoPipe* video)
    : options(options), frames(frames), run(run), video(video),
      stepper(run.presentation, run.frame, music, std::move(frames), options.fps),
      drawer(run.frame), moments(!options.at.empty())
{
    // GPU timing only for --bench: its waits on queries are where a driver can stall.
    if (options.bench)
    {
        timer = CreatePassTimer();
        timed = std::make_unique<TimedFrameDevice>(run.frame, *timer);
    }
}

int CaptureRun::Run()
{
    // Moments far apart are mostly stepping: their progress counts every frame of the clock.
    Progress stepProgress("stepping to the first frame:", moments ? 0 : frames.front());
    // With --at the progress counts clock frames, up to the last one plus one; otherwise it counts
    // the frames to be written.
    Progress frameProgress(moments ? "clock frame" : "frame",
                           moments ? frames.back() + 1 : std::int64_t(frames.size()));
    int result = 0;
    // The loop stops at the last frame, on the first failure, or on a stop request; a stop still
    // returns 0, and Report turns that into exit 1.
    while (!stepper.Finished() && result == 0 && !StopRequested())
    {
        // The index is clamped to the last shot, so a single --shot is held on every frame while
        // several give one shot per moment.
        if (!options.shots.empty())
            run.presentation.timeline.HeldShot =
                options.shots[std::min(stepper.ShownCount(), options.shots.size() - 1)];
        const auto start = std::chrono::steady_clock::now();
        if (!stepper.NextIsShown())
        {
            stepper.Step();
            ++bench.stepped;
            if (moments)
                frameProgress.Update(stepper.NextFrame());
            else if (stepper.ShownCount() == 0)
                stepProgress.Update(bench.stepped);
            bench.steppingSeconds += Seconds(std::chrono::steady_clock::now() - start);
            continue;
        }
        // Only once, before the first drawn frame: the wait lets the stepping's queued GPU work
        // count as stepping rather than as the first frame's time.
        if (stepper.ShownCount() == 0 && frames.front() > 0 && !moments)
        {
            WaitForGpu();
            stepProgress.Finish();
            bench.steppingSeconds += Seconds(std::chrono::steady_clock::now() - start);
        }
        result = DrawAndWrite();
        if (result == 0)
            frameProgress.Update(moments ? stepper.NextFrame() : written);
    }
    frameProgress.Finish();
    // timed refers to *timer, so it must be destroyed first.
    timed.reset();
    timer.reset(); // its queries go before the display
    ReleaseReadBack();
    return result;
}

int CaptureRun::DrawAndWrite()
{
    const auto start = std::chrono::steady_clock::now();
    const std::int64_t frame = stepper.NextFrame();
    // The clock frame was read before Show, which moves the stepper on to the next frame.
    stepper.Show(timed ? static_cast<FrameDevice&>(*timed) : drawer);
    // Pixels are read back only when some output needs them; with --bench alone nothing is read.
    if ((video || !options.pngDir.empty()) && !ReadBackBuffer(pixels))
        return Fail("cannot read frame " + std::to_string(written) + " back from the GPU");
    const PassTimes times = timed ? timed->Collect() : PassTimes{};
    if (video && !video->WriteFrame(pixels.data(), pixels.size()))
        return Fail("ffmpeg stopped taking frames at frame " + std::to_string(written) + " of " +
                    options.outFile + " (see its message above)");
    if (!options.pngDir.empty() && !WritePng())
        return 1;
    // written goes up before AddFrame, so AddFrame receives a count that starts at 1.
    ++written;
    bench.AddFrame(written, frame, 1000.0 * Seconds(std::chrono::steady_clock::now() - start),
                   times);
    return 0;
}

bool CaptureRun::WritePng()
{
    const std::string path = moments ? AtFileName(options.pngDir, stepper.Time())
                                     : FrameFileName(options.pngDir, written);
    if (!WritePngFile(path, pixels.data(), options.width, options.height))
    {
        Fail("cannot write " + path + " (frame " + std::to_string(written) +
             "): " + std::strerror(errno));
        return false;
    }
    // What each moment shows, so a contact sheet can name the shot under its frame.
    if (moments)
        std::printf("%s %s shot %d\n", std::filesystem::path(path).filename().string().c_str(),
                    KindName(run.presentation.timeline.Kind),
                    int(run.presentation.timeline.ShotCounter));
    return true;
}
