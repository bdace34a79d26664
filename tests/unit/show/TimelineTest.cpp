// The timeline's rules: fade, segment advance, beats, tint and the camera shot tables.
#include "Timeline.h"
#include "RandomUnit.h"

#include "Segments.h"
#include "TimelineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

// Both ramps are linear: the fade rises over the first 8 s (4 s gives 4/8 = 0.5, 7.999 s gives
// 0.999875), holds at 1 through 137 s, then falls to 0 over the next 10 s (142 s gives 5/10 = 0.5,
// 146 s gives 0.1) and stays 0 until the 150 s end.
TEST(Fade, FollowsTheInAndOutRamps)
{
    const struct
    {
        float t;
        float fade;
    } cases[] = {
        {0.0f, 0.0f},   {4.0f, 0.5f},   {7.999f, 0.999875f}, {8.0f, 1.0f},
        {100.0f, 1.0f}, {137.0f, 1.0f}, {142.0f, 0.5f},      {146.0f, 0.1f},
        {147.0f, 0.0f}, {148.5f, 0.0f}, {150.0f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ComputeFade(c.t), c.fade, 1e-5f) << "t = " << c.t;
}

// At 16.5 s the first segment is still current, so its end test is a strict greater-than. The
// frame that crosses the end moves the index and records its own time as the new SegmentStart.
// Only the next frame measures time from there: 16.52 - 16.51 = 0.01.
TEST(SegmentAdvance, SegmentStaysCurrentUntilStrictlyPastItsDuration)
{
    TimelineState state;
    SegmentFrame frame = AdvanceSegment(state, 16.5f);
    EXPECT_EQ(frame.kind, Tarv);
    EXPECT_FLOAT_EQ(frame.segmentTime, 16.5f);
    EXPECT_EQ(state.SegmentIndex, 0);

    // The frame that notices the end still shows the old kind with the old time.
    frame = AdvanceSegment(state, 16.51f);
    EXPECT_EQ(frame.kind, Tarv);
    EXPECT_FLOAT_EQ(frame.segmentTime, 16.51f);
    EXPECT_EQ(state.SegmentIndex, 1);
    EXPECT_FLOAT_EQ(state.SegmentStart, 16.51f);

    frame = AdvanceSegment(state, 16.52f);
    EXPECT_EQ(frame.kind, Scene01);
    EXPECT_NEAR(frame.segmentTime, 0.01f, 1e-5f);
}

// The next segment starts at the first frame time past the end, not at the nominal end. Each later
// duration is counted from that late start, so the gaps add up over the run.
TEST(SegmentAdvance, LatenessAccumulatesOverSegmentsAt60Hz)
{
    TimelineState state;
    std::vector<float> starts = {0.0f};
    std::vector<int> kinds;
    int previousIndex = 0;
    // The loop covers 0 to 150 s inclusive, 9001 frames.
    for (int n = 0; n <= 150 * 60; ++n)
    {
        const float t = static_cast<float>(n) / 60.0f;
        kinds.push_back(AdvanceSegment(state, t).kind);
        if (state.SegmentIndex != previousIndex)
        {
            // A single frame moves the index by one at most, wrapping at kSegmentCount.
            EXPECT_EQ(state.SegmentIndex, (previousIndex + 1) % kSegmentCount);
            previousIndex = state.SegmentIndex;
            starts.push_back(state.SegmentStart);
        }
    }
    // Nine ends and the wrap back to the first segment before 150 s.
    ASSERT_EQ(starts.size(), 10u);

    float nominal = 0.0f;
    float lastLateness = 0.0f;
    for (int k = 1; k < 10; ++k)
    {
        // The nominal start of segment k is the sum of the durations of segments 0 to k-1.
        nominal += Timeline[k - 1].duration;
        const float lateness = starts[k] - nominal;
        // Each segment adds at most one frame of lateness, and never none.
        EXPECT_GT(lateness, lastLateness) << "segment " << k;
        EXPECT_LE(lateness - lastLateness, 1.0f / 60.0f + 1e-4f) << "segment " << k;
        lastLateness = lateness;
    }
    // After nine ends, the start is more than five frames late in total.
    EXPECT_GT(lastLateness, 5.0f / 60.0f);
    EXPECT_EQ(kinds.back(), Tarv); // the wrap shows the first segment again
    EXPECT_EQ(state.SegmentIndex, 0);
}

// A first frame at 100 s is far past the first segment's end but moves the index by only one. The
// following frame shows the second kind rather than the kind nominally due at 100 s.
TEST(SegmentAdvance, LongFrameLengthensTheSegmentInsteadOfSkipping)
{
    TimelineState state;
    EXPECT_EQ(AdvanceSegment(state, 100.0f).kind, Tarv);
    EXPECT_EQ(state.SegmentIndex, 1);
    EXPECT_EQ(AdvanceSegment(state, 100.02f).kind, Scene01);
}

// A beat is counted when bin 3 is strictly above 0.01 and strictly more than a second has passed
// since LastBeatTime. Each beat adds one to ShotCounter. In the last case, 0.5 s is too close to
// the initial LastBeatTime of 0, so only the 1.6 s kick counts.
TEST(BeatDetector, CountsAtMostOneBeatPerSecond)
{
    const struct
    {
        float first;
        float second;
        float level;
        int beats;
    } cases[] = {
        {2.0f, 2.9f, 0.5f, 1},  {2.0f, 3.1f, 0.5f, 2},
        {2.0f, 3.0f, 0.5f, 1},  // exactly a second apart is not enough
        {2.0f, 3.1f, 0.01f, 0}, // the level must be strictly above 0.01
        {0.5f, 1.6f, 0.5f, 1},  // the first beat needs a second after LastBeatTime 0
    };
    for (const auto& c : cases)
    {
        TimelineState state;
        SpectrumArray kick = SilentSpectrum();
        kick[3] = c.level;
        const SpectrumArray silence = SilentSpectrum();
        CountBeat(state, c.first, View(kick));
        // A silent frame sits between the two kicks at their midpoint time.
        CountBeat(state, (c.first + c.second) / 2.0f, View(silence));
        CountBeat(state, c.second, View(kick));
        EXPECT_EQ(state.ShotCounter, c.beats) << c.first << " and " << c.second;
    }
}

// Each colour is a base of 0.95, 0.75 or 0.25 raised to 2.2 in double precision and scaled by s =
// 0.5 * bin2 + 0.75. Green adds 1.5 * bin2 to its base and blue adds 5 * bin1. Silence therefore
// gives s = 0.75.
TEST(AudioTint, FollowsBins1And2WithDoublePrecisionPowers)
{
    const SpectrumArray silent = SilentSpectrum();
    const Float4 quiet = ComputeAudioTint(View(silent));
    EXPECT_FLOAT_EQ(quiet.x, static_cast<float>(std::pow(0.95, 2.2)) * 0.75f);
    EXPECT_FLOAT_EQ(quiet.y, static_cast<float>(std::pow(0.75, 2.2)) * 0.75f);
    EXPECT_FLOAT_EQ(quiet.z, static_cast<float>(std::pow(0.25, 2.2)) * 0.75f);
    EXPECT_EQ(quiet.w, 1.0f);

    SpectrumArray loud = SilentSpectrum();
    loud[1] = 0.1f;
    loud[2] = 0.2f;
    const Float4 tint = ComputeAudioTint(View(loud));
    // With bin2 = 0.2, s = 0.85. Blue's base becomes 5 * 0.1 + 0.25 = 0.75.
    const double s = 0.5 * 0.2 + 0.75;
    EXPECT_NEAR(tint.x, std::pow(0.95, 2.2) * s, 1e-6);
    EXPECT_NEAR(tint.y, std::pow(1.5 * 0.2 + 0.75, 2.2) * s, 1e-6);
    EXPECT_NEAR(tint.z, std::pow(5 * 0.1 + 0.25, 2.2) * s, 1e-6);

    // The startup tint has the same silent bases but is not scaled by 0.75.
    const Float4 start = StartupAudioTint();
    EXPECT_FLOAT_EQ(start.x, static_cast<float>(std::pow(0.95, 2.2)));
    EXPECT_FLOAT_EQ(start.y, static_cast<float>(std::pow(0.75, 2.2)));
    EXPECT_FLOAT_EQ(start.z, static_cast<float>(std::pow(0.25, 2.2)));
    EXPECT_EQ(start.w, 1.0f);
}

// Each row is one call of ComputeCameraShot and the position, target and roll it should give.
struct ShotCase
{
    SegmentKind kind;
    int shot;
    float t;
    float L;
    // Written into spectrum bin 1 before the call.
    float b;
    // Written into spectrum bin 0 before the call.
    float s0;
    Float3 position;
    Float3 target;
    float roll;
};

// Values worked out by hand from the tables.
const ShotCase kShotCases[] = {
    {Rings, 0, 0.0f, 0.0f, 0.0f, 0.0f, {0, 300, -250}, {0, 400, 0}, 0.0f},
    {Rings, 0, 3.14159265f, 0.0f, 0.0f, 0.0f, {200, 300, 0}, {29.3893f, 300, 0}, 0.0f},
    {Rings, 1, 0.0f, 0.0f, 0.0f, 0.0f, {200, 250, -100}, {50, 370, 0}, -0.31415f},
    {Rings, 2, 0.0f, 0.0f, 0.0f, 0.0f, {150, 500, -100}, {-50, 370, 0}, -0.6283f},
    {Scene01, 0, 0.0f, 0.0f, 0.0f, 0.2f, {100, 90, -60}, {100, 0, 0}, 0.0f},
    {Scene01, 1, 0.0f, 0.0f, 1.0f, 0.0f, {80, 75, -20}, {100, 55, 0}, 0.0f},
    {Scene01, 2, 0.0f, 0.0f, 1.0f, 0.0f, {120, 34, -20}, {100, 55, 0}, 0.0f},
    {Scene01, 3, 0.0f, 0.0f, 0.5f, 1.0f, {100, 59, -14}, {100, 50, 0}, 0.0f},
    {Scene01,
     3,
     1.5707963f,
     0.0f,
     0.0f,
     0.0f,
     {55.4041f, 75.0f, -9.7237f},
     {53.0697f, 65.0f, 0},
     -0.31415f},
    {Tunnel, 0, 90.0f, 2.0f, 0.0f, 0.0f, {50, -235, -50}, {0, -155, 0}, 0.0f},
    {Tunnel, 1, 90.0f, 2.0f, 0.0f, 0.0f, {-50, 195, 50}, {10, 230, 10}, -0.31415f},
    {Tunnel, 2, 90.0f, 2.0f, 0.0f, 0.0f, {-50, -5, -50}, {-10, 30, -10}, -1.57075f},
    {Logo, 0, 60.0f, 3.0f, 0.0f, 0.0f, {-7, 5, -22}, {0, 0, 0}, 0.157075f},
    {Logo, 1, 60.0f, 3.0f, 0.0f, 0.0f, {0, 12, -19}, {0, 0, 0}, 0.157075f},
    {Greets, 0, 97.0f, 2.0f, 0.0f, 0.0f, {-90, 0, 0}, {317, 0, -75}, 0.2356125f},
    {Greets, 1, 97.0f, 2.0f, 0.0f, 0.0f, {-80, 0, 122}, {64, 0, -230}, 0.2356125f},
    {Greets, 2, 97.0f, 2.0f, 0.0f, 0.0f, {-80, -30, -12}, {-240, 0, -115}, 0.2670275f},
    {Greets, 3, 97.0f, 2.0f, 0.0f, 0.0f, {-50, 70, -22}, {-245, 0, 170}, 0.1413675f},
    {Greets, 4, 97.0f, 2.0f, 0.0f, 0.0f, {-84, -20, 0}, {120, 0, 220}, 0.2984425f},
    {Greets, 5, 97.0f, 2.0f, 0.0f, 0.0f, {-80, 50, -122}, {0, 0, 0}, 0.157075f},
    {Grinder, 0, 110.0f, 4.0f, 0.2f, 0.0f, {-6, -35, -350}, {0, 0, 500}, 0.157075f},
    {Grinder, 1, 110.0f, 4.0f, 0.2f, 0.0f, {-100, -15, -19}, {0, 0, 0}, 0.5183475f},
    {Grinder, 2, 110.0f, 4.0f, 0.2f, 0.0f, {100, -10, -119}, {0, 0, 20}, -0.8639125f},
    {Grinder, 3, 110.0f, 4.0f, 0.0f, 0.0f, {-200, 0, -200}, {0, 0, 20}, -0.31415f},
    {Tarv, 0, 10.0f, 2.0f, 0.0f, 0.0f, {-300, 125, -550}, {0, 100, 0}, 0.157075f},
    {Tarv, 1, 10.0f, 2.0f, 0.5f, 0.0f, {-300, 75, -500}, {0, 100, 0}, 0.157075f},
    {Sphere, 0, 40.0f, 1.5707963f, 1.0f, 0.0f, {-5, 65, -30}, {-10, -10, 0}, 0.2356125f},
    {Sphere, 1, 40.0f, 1.5707963f, 0.0f, 0.0f, {25, -40, -25}, {-20, 5, 0}, 0.157075f},
    {Sphere, 2, 40.0f, 1.5707963f, 0.0f, 0.0f, {-25, -40, 25}, {20, -5, 0}, 0.2670275f},
};

// Every other bin stays silent. Positions and targets are compared within 1e-3 and roll within
// 1e-6.
TEST(CameraShots, MatchTheShotTables)
{
    for (const ShotCase& c : kShotCases)
    {
        SpectrumArray spectrum = SilentSpectrum();
        spectrum[0] = c.s0;
        spectrum[1] = c.b;
        const CameraShot shot = ComputeCameraShot(c.kind, c.shot, c.t, c.L, View(spectrum));
        const std::string where =
            "kind " + std::to_string(c.kind) + " shot " + std::to_string(c.shot);
        EXPECT_NEAR(shot.position.x, c.position.x, 1e-3f) << where;
        EXPECT_NEAR(shot.position.y, c.position.y, 1e-3f) << where;
        EXPECT_NEAR(shot.position.z, c.position.z, 1e-3f) << where;
        EXPECT_NEAR(shot.target.x, c.target.x, 1e-3f) << where;
        EXPECT_NEAR(shot.target.y, c.target.y, 1e-3f) << where;
        EXPECT_NEAR(shot.target.z, c.target.z, 1e-3f) << where;
        EXPECT_NEAR(shot.roll, c.roll, 1e-6f) << where;
    }
}

// A presentation's timeline pieces wired as the frame wires them.
struct TimelineRig
{
    // InitSegmentObjects reads state.AudioTint, so ResetTimeline runs before it. The startup test
    // expects the resulting material to match StartupAudioTint.
    TimelineRig()
    {
        InitCamera(camera, target);
        ResetTimeline(state);
        InitSegmentObjects(objects, state.AudioTint, RandomUnit);
    }

    TimelineState state;
    SegmentObjects objects;
    // The camera keeps a pointer to this node, as the startup test checks. A rig therefore must
    // not be copied expecting that pointer to follow.
    SceneNode target;
    CameraNode camera;
};

// With a silent spectrum no beat is added. A counter of 3 is a valid Greets shot and is kept. For
// Logo, which has only two shots, the counter is rewritten to 0 in the state itself, not only in
// the shot that is shown.
TEST(CameraShots, ShotCounterWrapsOnlyForKindsWithFewerShots)
{
    const struct
    {
        int SegmentIndex;
        float SegmentStart;
        int shotsBefore;
        int shotShown;
        Float3 position;
    } cases[] = {
        {6, 95.0f, 3, 3, {-60, 70, -22}}, // Greets has shots 0 to 5
        {3, 50.0f, 3, 0, {-9, 5, -22}},   // Logo has shots 0 and 1
    };
    const SpectrumArray silent = SilentSpectrum();
    for (const auto& c : cases)
    {
        TimelineRig rig;
        rig.state.SegmentIndex = c.SegmentIndex;
        rig.state.SegmentStart = c.SegmentStart;
        rig.state.ShotCounter = c.shotsBefore;
        // One second after SegmentStart, in the segment the index names.
        UpdateTimeline(rig.state, rig.objects, rig.camera, c.SegmentStart + 1.0f, View(silent),
                       RandomUnit);
        EXPECT_EQ(rig.state.ShotCounter, c.shotShown);
        EXPECT_NEAR(rig.camera.transform.position.x, c.position.x, 1e-4f);
        EXPECT_NEAR(rig.camera.transform.position.y, c.position.y, 1e-4f);
        EXPECT_NEAR(rig.camera.transform.position.z, c.position.z, 1e-4f);
    }
}

// A kick every 0.25 s for 3 s would count beats at 50, 51.25 and 52.5 s without a held shot.
// Instead ShotCounter stays at HeldShot 4 for Greets, and for Logo it is past the last shot and is
// shown as 0.
TEST(CameraShots, AHeldShotStaysThroughTheKicksAndWrapsLikeACountedOne)
{
    SpectrumArray kick = SilentSpectrum();
    kick[3] = 1.0f;
    for (const auto& [SegmentIndex, shown] : {std::pair{6, 4}, std::pair{3, 0}}) // Greets, Logo
    {
        TimelineRig rig;
        rig.state.SegmentIndex = SegmentIndex;
        rig.state.SegmentStart = 50.0f;
        rig.state.HeldShot = 4;
        for (float t = 50.0f; t < 53.0f; t += 0.25f)
        {
            UpdateTimeline(rig.state, rig.objects, rig.camera, t, View(kick), RandomUnit);
            ASSERT_EQ(rig.state.ShotCounter, shown) << "t = " << t;
        }
    }
}

// A silent run never passes the beat threshold, so ShotCounter stays 0 for all 150 s. The tint
// material's green stays exactly equal to the quiet tint.
TEST(Timeline, SilentSpectrumKeepsTheFirstShotAndTheQuietTint)
{
    TimelineRig rig;
    const SpectrumArray silent = SilentSpectrum();
    const Float4 quiet = ComputeAudioTint(View(silent));
    for (int n = 0; n <= 150 * 60; ++n)
    {
        const float t = static_cast<float>(n) / 60.0f;
        UpdateTimeline(rig.state, rig.objects, rig.camera, t, View(silent), RandomUnit);
        ASSERT_EQ(rig.state.ShotCounter, 0) << "t = " << t;
        ASSERT_EQ(rig.objects.TintMaterial.baseColor[1], quiet.y);
        // The b = 0 rows of the cameras driven by the audio level.
        const float L = rig.state.SegmentTime;
        const Float3& p = rig.camera.transform.position;
        if (rig.state.Kind == Tarv)
        {
            ASSERT_NEAR(p.x, 50.0f * L - 400.0f, 1e-3f);
            ASSERT_EQ(p.y, 125.0f);
        }
        else if (rig.state.Kind == Sphere)
        {
            ASSERT_NEAR(p.x, 25.0f * std::sin(L) - 30.0f, 1e-3f);
            ASSERT_EQ(p.y, 50.0f);
        }
        else if (rig.state.Kind == Grinder)
        {
            ASSERT_NEAR(p.x, L - 10.0f, 1e-3f);
            ASSERT_EQ(p.y, -25.0f);
            ASSERT_EQ(p.z, -350.0f);
        }
    }
    // Fade reaches 0 at 147 s and stays there up to 150 s.
    EXPECT_FLOAT_EQ(rig.state.Fade, 0.0f);
}

// ResetTimeline leaves the first segment and shot, with the camera pointed at the rig's own
// target. The view runs from 1 to 1500 units.
TEST(Timeline, StartsWithTheCameraOfThePresentation)
{
    TimelineRig rig;
    EXPECT_EQ(rig.camera.target, &rig.target);
    EXPECT_EQ(rig.camera.fieldOfView, 1.0471667f);
    EXPECT_EQ(rig.camera.clipNear, 1.0f);
    EXPECT_EQ(rig.camera.clipFar, 1500.0f);
    EXPECT_EQ(rig.target.transform.position.x, 0.0f);
    EXPECT_EQ(rig.state.SegmentIndex, 0);
    EXPECT_EQ(rig.state.ShotCounter, 0);
    EXPECT_TRUE(SameMaterial(rig.objects.TintMaterial,
                             []
                             {
                                 Material m;
                                 const Float4 tint = StartupAudioTint();
                                 m.baseColor[0] = tint.x;
                                 m.baseColor[1] = tint.y;
                                 m.baseColor[2] = tint.z;
                                 m.baseColor[3] = tint.w;
                                 return m;
                             }()));
}

// The kick at 97 s is more than a second after LastBeatTime 0, so ShotCounter goes from 4 to 5
// within the same update. The camera already shows the Greets shot-5 row (z = -122, roll
// 0.157075).
TEST(Timeline, UpdateAppliesTheBeatBeforeChoosingTheShot)
{
    TimelineRig rig;
    rig.state.SegmentIndex = 6; // Greets, shots 0 to 5
    rig.state.SegmentStart = 95.0f;
    rig.state.ShotCounter = 4;
    SpectrumArray kick = SilentSpectrum();
    kick[3] = 1.0f;
    UpdateTimeline(rig.state, rig.objects, rig.camera, 97.0f, View(kick), RandomUnit);
    EXPECT_EQ(rig.state.ShotCounter, 5);
    EXPECT_FLOAT_EQ(rig.state.LastBeatTime, 97.0f);
    EXPECT_NEAR(rig.camera.transform.position.z, -122.0f, 1e-4f);
    EXPECT_NEAR(rig.camera.roll, 0.157075f, 1e-7f);

    // The next beat passes shot 5 and starts again at 0.
    UpdateTimeline(rig.state, rig.objects, rig.camera, 98.5f, View(kick), RandomUnit);
    EXPECT_EQ(rig.state.ShotCounter, 0);
    EXPECT_NEAR(rig.camera.target->transform.position.x, 317.0f, 1e-4f);
}

} // namespace
