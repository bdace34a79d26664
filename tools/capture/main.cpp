// ombrel-capture: the presentation rendered on a fixed frame clock into an MP4 or PNG files,
// with no window on screen, no sound card and never a modal box.
#include "CaptureOptions.h"
#include "CaptureRun.h"
#include "CaptureVideo.h"

#include "Logger.h"
#include "Particles.h"
#include "PresentationRun.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace
{
// Checks what the capture needs before anything starts: frames to write, ffmpeg for a video
// (its path into `ffmpeg`), data/, the PNG folder. The message of the first that fails, or "".
std::string CheckBeforeStart(const CaptureOptions& options, const std::vector<std::int64_t>& frames,
                             std::string& ffmpeg)
{
    // An empty plan is refused before anything is opened.
    if (frames.empty())
        return "no frame of the --fps clock lies between --from and --to";
    if (!options.outFile.empty())
    {
        // ffmpeg is looked for only when a video is wanted, so PNG captures run without it.
        ffmpeg = FindProgram("ffmpeg");
        if (ffmpeg.empty())
            return "the ffmpeg program is not installed (not on the PATH); --out needs it, "
                   "--png-dir DIR writes PNG files without it";
    }
    // data/ is looked up relative to the current folder, not beside the program.
    if (!std::filesystem::is_directory("data"))
        return "no data/ folder in " + std::filesystem::current_path().string() +
               ": run it beside the programs' data/ folder";
    if (!options.pngDir.empty())
    {
        std::error_code error;
        // The error is ignored: the check that follows catches both a failed creation and a path
        // that exists but is not a folder.
        std::filesystem::create_directories(options.pngDir, error);
        if (!std::filesystem::is_directory(options.pngDir))
            return "cannot make the folder " + options.pngDir;
    }
    return "";
}

// Says what was written, or that the capture was interrupted; the exit code.
int Report(const CaptureOptions& options, int result, std::int64_t written, bool videoFinished,
           double plainSeconds, std::size_t frameCount)
{
    const double seconds = double(written) / options.fps;
    // After a failure the cause has already been printed, so no written output is claimed.
    if (result != 0)
        ; // the failure has been said, and nothing is reported as written
    else if (!options.outFile.empty() && videoFinished)
        std::fprintf(stderr,
                     "ombrel-capture: wrote %s (%lld frames, %.2f s of video; its index put in "
                     "front in %.2f s)\n",
                     options.outFile.c_str(), (long long)written, seconds, plainSeconds);
    else if (!options.pngDir.empty())
        std::fprintf(stderr, "ombrel-capture: wrote %lld PNG files to %s\n", (long long)written,
                     options.pngDir.c_str());
    // Run returns 0 when stopped, so an interrupt first reports what was written and then turns
    // the exit code into 1.
    if (StopRequested() && result == 0)
    {
        std::fprintf(stderr, "ombrel-capture: interrupted after %lld of %zu frames\n",
                     (long long)written, frameCount);
        result = 1;
    }
    return result;
}

int Capture(const CaptureOptions& options)
{
    const std::vector<std::int64_t> frames =
        PlanFrames(options.from, options.to, options.at, options.fps);
    std::string ffmpeg;
    if (const std::string problem = CheckBeforeStart(options, frames, ffmpeg); !problem.empty())
        return Fail(problem);

    Logger::Print("Starting application...\n");
    DecodedMusic music;
    if (!DecodeMp3File("data/music.mp3", music))
    {
        Logger::Error("Failed to open music file.");
        return 1;
    }
    const DisplayMode mode{std::uint32_t(options.width), std::uint32_t(options.height), RGBA8, 60};
    const WindowHandle window = CreateCaptureWindow(options.width, options.height);
    PresentationRun run;
    if (window == nullptr || !StartDisplayAndData(run, mode, false, window))
        return 1;
    const std::string renderer = RendererName();
    std::printf("ombrel-capture: drawing with %s\n", renderer.c_str()); // stderr is for faults
    // With no draw hook, the particles are neither drawn nor stepped.
    if (options.noParticles)
        run.frame.drawParticles = nullptr;

    VideoPipe video;
    const bool videoStarted =
        !options.outFile.empty() && StartVideo(video, options, ffmpeg, frames);
    // A video that failed to start makes the result 1, so Run is skipped; FinishVideo is not
    // called either, since videoStarted is false.
    int result = !options.outFile.empty() && !videoStarted ? 1 : 0;
    CaptureRun capture(options, frames, run, music, videoStarted ? &video : nullptr);
    if (result == 0)
        result = capture.Run();
    double plainSeconds = 0;
    // FinishVideo runs even after a failed or interrupted Run, so a stopped ffmpeg's file is cut
    // back to its whole fragments.
    const std::string videoProblem = videoStarted
                                         ? FinishVideo(video, options.outFile, ffmpeg,
                                                       capture.Written(), options.fps, plainSeconds)
                                         : "";
    const bool videoFinished = videoStarted && videoProblem.empty();
    // The video's problem is printed only when nothing else failed first and at least one frame
    // was written.
    if (videoStarted && !videoFinished && capture.Written() > 0 && result == 0)
        result = Fail(videoProblem);

    Logger::Print("Shutdown...\n");
    // The display is shut down before the bench table and the report are printed.
    ShutdownDisplayAndData(run);
    Logger::Print("Exit.\n");

    if (options.bench)
    {
        PrintBench(options, renderer, capture.Bench());
    }
    return Report(options, result, capture.Written(), videoFinished, plainSeconds, frames.size());
}
} // namespace

// Exit codes: 2 for a bad option, 0 for --help, otherwise the result of Capture.
int main(int argc, char** argv)
{
    CaptureOptions options;
    try
    {
        options = ParseCaptureOptions(std::vector<std::string>(argv + 1, argv + argc));
    }
    catch (const std::invalid_argument& error)
    {
        std::fprintf(stderr, "ombrel-capture: %s (see --help)\n", error.what());
        return 2;
    }
    if (options.help)
    {
        std::fputs(CaptureUsage(), stdout);
        return 0;
    }
    PrepareCaptureProcess();
    return Capture(options);
}
