// What --bench measures, frame by frame, and the table it prints at the end.
#pragma once

#include "CaptureOptions.h"
#include "TimedFrameDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

struct PassStatistics
{
    double total = 0;
    double least = 0;
    double most = 0;
    std::int64_t frames = 0;
    std::vector<double> values;

    void Add(double value)
    {
        least = frames == 0 ? value : std::min(least, value);
        most = frames == 0 ? value : std::max(most, value);
        total += value;
        ++frames;
        values.push_back(value);
    }

    // The value that `share` of the frames stay at or under (nearest rank).
    double Percentile(double share) const
    {
        std::vector<double> sorted = values;
        const std::size_t rank = std::size_t(std::ceil(share * double(sorted.size())));
        const auto nth = sorted.begin() + std::ptrdiff_t(std::max<std::size_t>(rank, 1) - 1);
        std::nth_element(sorted.begin(), nth, sorted.end());
        return *nth;
    }
};

struct BenchFigures
{
    PassStatistics passes[kCapturePassCount];
    std::int64_t missing[kCapturePassCount] = {};
    PassStatistics wall;
    double firstFrameMilliseconds = 0;
    double steppingSeconds = 0;
    std::int64_t stepped = 0;

    // The `written`th frame (clock frame `frame`) took `milliseconds` with the passes' `times`.
    void AddFrame(std::int64_t written, std::int64_t frame, double milliseconds,
                  const PassTimes& times);
};

// The table on stdout: GPU time per pass, wall time per frame, the first frame and the stepping.
void PrintBench(const CaptureOptions& options, const std::string& renderer,
                const BenchFigures& bench);
