// One capture from the first clock frame to the last written: frames stepped or drawn in clock
// order, read back and written to the video or PNG files, their times gathered for --bench.
#pragma once

#include "BenchFigures.h"
#include "CaptureOptions.h"
#include "FrameStepper.h"
#include "TimedFrameDevice.h"
#include "VideoPipe.h"

#include "PresentationRun.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Says on stderr what failed ("ombrel-capture: MESSAGE"); 1, the exit code of a failure.
int Fail(const std::string& message);

class CaptureRun
{
  public:
    CaptureRun(const CaptureOptions& options, std::vector<std::int64_t> frames,
               PresentationRun& run, const DecodedMusic& music, VideoPipe* video);

    // Every frame of the clock up to the last one written runs in order: the ones not written
    // are stepped, so that the timeline, the Grinder drift and the particles match a full run.
    // 0, or 1 after saying what failed.
    int Run();

    std::int64_t Written() const { return written; }
    const BenchFigures& Bench() const { return bench; }

  private:
    int DrawAndWrite();
    bool WritePng();

    const CaptureOptions& options;
    const std::vector<std::int64_t> frames;
    PresentationRun& run;
    VideoPipe* video; // null without --out
    FrameStepper stepper;
    DisplayFrameDevice drawer;
    std::unique_ptr<PassTimer> timer;
    std::unique_ptr<TimedFrameDevice> timed;
    const bool moments;
    std::vector<std::uint8_t> pixels;
    std::int64_t written = 0;
    BenchFigures bench;
};
