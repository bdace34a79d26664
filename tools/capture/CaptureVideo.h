// The video of a capture: ffmpeg started with the capture's settings, and at the end the
// recording finished and copied into a plain MP4.
#pragma once

#include "CaptureOptions.h"
#include "VideoPipe.h"

#include <cstdint>
#include <string>
#include <vector>

// Starts ffmpeg on the video of `frames` (clock frames) with the music from the first one's time.
bool StartVideo(VideoPipe& video, const CaptureOptions& options, const std::string& ffmpeg,
                const std::vector<std::int64_t>& frames);

// Ends the video after the frames: "" when the file is finished, else what failed (a stopped
// ffmpeg leaves the frames up to its last whole fragment; none written leaves no file).
std::string FinishVideo(VideoPipe& video, const std::string& outFile, const std::string& ffmpeg,
                        std::int64_t written, int fps, double& plainSeconds);
