// Starting and finishing the capture's video.
#include "CaptureVideo.h"

#include "FrameStepper.h"
#include "Progress.h"

#include <chrono>
#include <filesystem>

namespace
{

// Copies the finished recording into a plain MP4 that takes its place; the seconds it took, or
// -1 with the recording left as it is.
double MakePlainMp4(const std::string& ffmpeg, const std::string& outFile, std::int64_t frames,
                    int fps)
{
    const auto start = std::chrono::steady_clock::now();
    const std::string plain = outFile + ".plain";
    VideoPipe copy;
    const bool copied =
        copy.Start(PlainMp4Arguments(ffmpeg, outFile, plain, frames, double(frames) / fps)) &&
        copy.Finish();
    std::error_code error;
    if (copied)
        std::filesystem::rename(plain, outFile, error);
    if (!copied || error)
    {
        std::filesystem::remove(plain, error);
        return -1;
    }
    return Seconds(std::chrono::steady_clock::now() - start);
}

} // namespace

bool StartVideo(VideoPipe& video, const CaptureOptions& options, const std::string& ffmpeg,
                const std::vector<std::int64_t>& frames)
{
    VideoSettings settings;
    settings.ffmpeg = ffmpeg;
    settings.outFile = options.outFile;
    settings.musicFile = "data/music.mp3";
    settings.width = options.width;
    settings.height = options.height;
    settings.fps = options.fps;
    settings.musicStart = FrameTime(frames.front(), options.fps);
    settings.duration = double(frames.size()) / options.fps;
    settings.videoKbps = options.videoKbps > 0
                             ? options.videoKbps
                             : RecommendedVideoKbps(options.width, options.height, options.fps);
    settings.audioKbps = options.audioKbps;
    return video.Start(FfmpegArguments(settings));
}

// Ends the video after the frames: "" when the file is finished, else what failed (a stopped
// ffmpeg leaves the frames up to its last whole fragment; none written leaves no file).
std::string FinishVideo(VideoPipe& video, const std::string& outFile, const std::string& ffmpeg,
                        std::int64_t written, int fps, double& plainSeconds)
{
    const bool finished = video.Finish();
    if (!finished)
        CutAfterLastWholeFragment(outFile);
    if (written == 0)
    {
        std::error_code error;
        std::filesystem::remove(outFile, error);
        return "no frame written";
    }
    if (!finished)
        return "ffmpeg failed to finish " + outFile;
    plainSeconds = MakePlainMp4(ffmpeg, outFile, written, fps);
    if (plainSeconds < 0)
        return "ffmpeg failed to give " + outFile +
               " its index at the front (see its message above); the recording is kept as it "
               "was, in fragments";
    return "";
}
