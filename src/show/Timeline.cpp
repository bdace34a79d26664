// Runs the timeline: which segment is on, the fade, beat-driven shots, tint and camera.
#include "Timeline.h"

#include <cmath>

namespace
{

// A power evaluated in double on the float operands, as every tint power is.
float Power(float base, double exponent)
{
    return static_cast<float>(std::pow(static_cast<double>(base), exponent));
}

// Evaluated once: the red channel of the tint does not follow the music.
const float kTintRed = static_cast<float>(std::pow(0.95, 2.2));

constexpr float kFadeInEnd = 8.0f;
constexpr float kFadeOutStart = 137.0f;
constexpr float kBeatLevel = 0.01f; // bin 3, about 65 Hz: the kick drum
constexpr float kBeatSpacing = 1.0f;

} // namespace

float ComputeFade(float musicTime)
{
    if (musicTime < kFadeInEnd)
        return musicTime * 0.125f;
    if (musicTime > kFadeOutStart)
    {
        const float fade = 1.0f - (musicTime - kFadeOutStart) / 10.0f;
        return fade < 0.0f ? 0.0f : fade;
    }
    return 1.0f;
}

SegmentFrame AdvanceSegment(TimelineState& state, float musicTime)
{
    const Segment& segment = Timeline[state.SegmentIndex];
    const SegmentFrame frame = {static_cast<SegmentKind>(segment.kind),
                                musicTime - state.SegmentStart};
    if (frame.segmentTime > segment.duration)
    {
        state.SegmentIndex = (state.SegmentIndex + 1) % kSegmentCount;
        state.SegmentStart = musicTime;
    }
    return frame;
}

bool CountBeat(TimelineState& state, float musicTime, SpectrumView spectrum)
{
    if (spectrum[3] > kBeatLevel && musicTime - state.LastBeatTime > kBeatSpacing)
    {
        ++state.ShotCounter;
        state.LastBeatTime = musicTime;
        return true;
    }
    return false;
}

Float4 ComputeAudioTint(SpectrumView spectrum)
{
    const float b = spectrum[1];
    const float g = spectrum[2];
    const float s = 0.5f * g + 0.75f;
    return {kTintRed * s, Power(1.5f * g + 0.75f, 2.2) * s, Power(5.0f * b + 0.25f, 2.2) * s, 1.0f};
}

Float4 StartupAudioTint()
{
    return {kTintRed, Power(0.75f, 2.2), Power(0.25f, 2.2), 1.0f};
}

std::int32_t LastShot(SegmentKind kind)
{
    return ScriptOf(kind).lastShot;
}

CameraShot ComputeCameraShot(SegmentKind kind, std::int32_t shot, float musicTime,
                             float segmentTime, SpectrumView spectrum)
{
    return ScriptOf(kind).shot(shot, {musicTime, segmentTime, spectrum});
}

void InitCamera(CameraNode& camera, SceneNode& cameraTarget)
{
    cameraTarget.transform = Transform{};
    camera.transform = Transform{};
    camera.target = &cameraTarget;
    camera.fieldOfView = 1.0471667f; // 3.1415 / 3
    camera.clipNear = 1.0f;
    camera.clipFar = 1500.0f;
    camera.roll = 0.0f;
}

void ResetTimeline(TimelineState& state)
{
    state = TimelineState{};
    state.AudioTint = StartupAudioTint();
}

void UpdateTimeline(TimelineState& state, SegmentObjects& objects, CameraNode& camera,
                    float musicTime, SpectrumView spectrum, RandomSource random)
{
    state.Fade = ComputeFade(musicTime);

    const SegmentFrame frame = AdvanceSegment(state, musicTime);
    state.Kind = frame.kind;
    state.SegmentTime = frame.segmentTime;

    CountBeat(state, musicTime, spectrum);
    if (state.HeldShot >= 0)
        state.ShotCounter = state.HeldShot;

    state.AudioTint = ComputeAudioTint(spectrum);
    SetTint(objects, state.AudioTint);

    if (state.ShotCounter > LastShot(frame.kind))
        state.ShotCounter = 0;
    const CameraShot shot =
        ComputeCameraShot(frame.kind, state.ShotCounter, musicTime, frame.segmentTime, spectrum);
    camera.transform.position = shot.position;
    camera.target->transform.position = shot.target;
    camera.roll = shot.roll;

    UpdateSegmentObjects(objects, frame.kind, musicTime, frame.segmentTime, spectrum, random);
}
