// Parsing and checking ombrel-capture's options.
#include "CaptureOptions.h"

#include "CaptureRequest.h"

#include <stdexcept>

namespace
{
// Every bad option ends here: the exception carries its one-line message up through
// ParseCaptureOptions to main, which prints it with "(see --help)" and exits with code 2.
[[noreturn]] void Fail(const std::string& message)
{
    throw std::invalid_argument(message);
}

// The shared readers' problem, thrown.
void Check(const std::string& problem)
{
    // The shared readers return an empty string when the value was taken and a message otherwise,
    // so only a non-empty result stops the parse.
    if (!problem.empty())
        Fail(problem);
}

// Sets what `option` says with `value`; --from and --to also note that they were given.
void TakeValue(CaptureOptions& options, const std::string& option, const std::string& value,
               bool& fromGiven, bool& toGiven)
{
    // A name needs at least one character before ".mp4": "a.mp4" (5 characters) passes, ".mp4"
    // alone is refused. The comparison is case-sensitive, so "A.MP4" is refused too.
    if (option == "--out")
    {
        if (value.size() < 5 || value.compare(value.size() - 4, 4, ".mp4") != 0)
            Fail("--out writes an MP4 file: give a name ending in .mp4, not '" + value + "'");
        options.outFile = value;
    }
    else if (option == "--png-dir")
    {
        // Only the name is checked here; the folder itself is made in CheckBeforeStart, just
        // before the capture starts.
        if (value.empty())
            Fail("--png-dir needs a folder name");
        options.pngDir = value;
    }
    else if (option == "--fps")
        Check(ReadCaptureWhole(option, value, 1, kMaxCaptureFps, options.fps));
    else if (option == "--video-bitrate")
        Check(ReadCaptureWhole(option, value, 100, 500000, options.videoKbps));
    else if (option == "--audio-bitrate")
        Check(ReadCaptureWhole(option, value, 32, 512, options.audioKbps));
    else if (option == "--size")
        Check(ReadCaptureSize(option, value, options.width, options.height));
    else if (option == "--from")
    {
        // The defaults 0 and 150 cannot tell a given value from none, so the flag is what lets
        // CheckTogether refuse --from beside --at.
        Check(ReadCaptureSeconds(option, value, options.from));
        fromGiven = true;
    }
    else if (option == "--to")
    {
        // Noted for the same reason as --from.
        Check(ReadCaptureSeconds(option, value, options.to));
        toGiven = true;
    }
    else if (option == "--at")
        Check(ReadCaptureMoments(option, value, options.at));
    else // --shot
    {
        // Each comma-separated piece must be a whole number from 0 to 9. For the last piece comma
        // is npos, so substr takes the rest: "3,1" yields 3, then 1. Repeated --shot options
        // append to the same list rather than replace it.
        for (std::size_t start = 0;;)
        {
            const std::size_t comma = value.find(',', start);
            int shot = 0;
            Check(ReadCaptureWhole(option, value.substr(start, comma - start), 0, 9, shot));
            options.shots.push_back(shot);
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
    }
}

// The options that only make sense together, or not at all together.
void CheckTogether(const CaptureOptions& options, bool fromGiven, bool toGiven)
{
    // Only one output is written per run.
    if (!options.outFile.empty() && !options.pngDir.empty())
        Fail("give either --out or --png-dir, not both");
    if (!options.at.empty())
    {
        // --at gives its own moments, so a range beside it would be ignored.
        if (fromGiven || toGiven)
            Fail("--at picks its own moments: leave out --from and --to");
        // --at writes only PNG files, so it needs a PNG folder.
        if (options.pngDir.empty())
            Fail("--at writes PNG files: give --png-dir");
    }
    // A single shot is held on every frame. Several must match the --at moments one to one: "--at
    // 10,20 --shot 1,2" passes, while "--shot 1,2" without --at fails because there are no
    // moments.
    if (options.shots.size() > 1 && options.shots.size() != options.at.size())
        Fail("--shot with several shots wants one for each --at moment");
    // --bench alone is allowed: it renders and times frames without writing any.
    if (options.outFile.empty() && options.pngDir.empty() && !options.bench)
        Fail("nothing to write: give --out FILE.mp4 or --png-dir DIR (or --bench)");
    // Equal times are allowed.
    if (options.from > options.to)
        Fail("--from must not be after --to");
    // The even-size rule applies only to the MP4; PNG files take any size.
    if (!options.outFile.empty() && (options.width % 2 != 0 || options.height % 2 != 0))
        Fail("an MP4 (yuv420p) needs an even width and height");
}
} // namespace

// --help returns at once, before the checks of CheckTogether. Options before it are still read, so
// "--bogus --help" fails with exit 2 while "--help --bogus" prints the help.
CaptureOptions ParseCaptureOptions(const std::vector<std::string>& args)
{
    CaptureOptions options;
    bool fromGiven = false;
    bool toGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const std::string& option = args[i];
        if (option == "--help" || option == "-h")
        {
            options.help = true;
            return options;
        }
        if (option == "--bench")
        {
            options.bench = true;
            continue;
        }
        if (option == "--no-particles")
        {
            options.noParticles = true;
            continue;
        }
        // TakeValue treats any option it does not match as --shot, so this list and its chain of
        // names must be kept in step.
        static const char* const kWithValue[] = {
            "--out", "--png-dir", "--fps",  "--size",          "--from",
            "--to",  "--at",      "--shot", "--video-bitrate", "--audio-bitrate"};
        bool known = false;
        for (const char* name : kWithValue)
            known = known || option == name;
        if (!known)
            Fail("unknown option '" + option + "'");
        // The next argument is taken whatever it is: "--out --fps" makes "--fps" the file name,
        // which then fails the .mp4 check.
        if (i + 1 >= args.size())
            Fail(option + " needs a value");
        TakeValue(options, option, args[++i], fromGiven, toGiven);
    }
    // The combined checks run after every argument has been read, so the order of the options does
    // not matter.
    CheckTogether(options, fromGiven, toGiven);
    return options;
}

// The defaults stated in this text (60 fps, 1920x1080, 150 s, 384 kb/s) repeat the initializers of
// CaptureOptions and must be kept in step by hand.
const char* CaptureUsage()
{
    return R"(Usage: ombrel-capture (--out FILE.mp4 | --png-dir DIR) [options]
Renders the presentation on a fixed frame clock, without a window or a sound card. Run it where
data/ is (beside the programs). Frame k shows the music time from + k / fps, with the spectrum of the
music at that time; the log goes to log.txt as the programs write it.

  --out FILE.mp4     H.264 video with the music from the same start (needs the ffmpeg program),
                     as video sites ask for it: High profile, 4:2:0 with BT.709 tags, a keyframe
                     every half second, two B-frames; AAC-LC stereo at 48 kHz; the index in
                     front, no fragments and no edit lists
  --video-bitrate K  cap the picture at K kb/s (default: the sites' figure for the size and
                     rate, 12000 at 1920x1080 and 60 fps, 24000 at 2560x1440; under the cap the
                     quality is constant)
  --audio-bitrate K  the sound at K kb/s, 32 to 512 (default 384)
  --png-dir DIR      PNG files DIR/frame-NNNNNN.png (or DIR/at-SSS.SSS.png with --at)
  --fps N            frames per second of the clock (default 60)
  --size WxH         picture and render target size (default 1920x1080)
  --from S           first frame at S seconds (default 0)
  --to S             last frame at or before S seconds (default 150, the end)
  --at S[,S...]      just these moments, as PNGs
  --shot N[,N...]    hold the camera on shot N of each segment (N past its last shot is 0) instead
                     of cutting on the beat; with --at, one N for each moment
  --bench            print the GPU time of each pass (scene, particles, post) and the frame rate
  --no-particles     leave the particles out, neither simulated nor drawn (to see what they add,
                     or to compare the rest of the picture without stepping them)
  --help             this text

Times are taken to the nearest frame of the --fps clock. The timeline and the particles carry
state from frame to frame, so frames before the first one written are stepped through (simulated,
not drawn) at the same rate: a frame at time S is the frame a full capture shows at S.
The video is recorded in fragments of a second, then copied into its plain form (the disk needs
room for both for a moment). Ctrl-C stops and leaves a playable file of the frames done; a full
disk or a failing ffmpeg leaves the fragments written, playable. The first 21 ms of sound are the
AAC encoder's start-up silence; from then on each sample sounds at its own time. Exit code 0 when done, 1 on a failure
(missing data, no ffmpeg, interrupted), 2 on a bad option.
)";
}
