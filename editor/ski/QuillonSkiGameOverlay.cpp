/*
 * Runs the skier game as a fixed-step simulation driven by the overlay's own 33 ms timer. startRun
 * places the skier at the curve's right end and starts the timer. Each tick advances the physics
 * in stepOnCurve by one stepSeconds step, flips the two-frame animation and counts toward the
 * run's time limit, and paint draws the current pose. stepOnCurve reads ground height and slope
 * through sampleCurve and slopeAt, which interpolate the renderer's display curve, and then
 * chooses between free flight and sliding along the tangent. After a run ends, the sprite stays
 * for endedSeconds before stopRun hides the overlay and lets clicks through again.
 */
#include "editor/ski/QuillonSkiGameOverlay.h"

#include "editor/panel/TransferFunctionPanel.h"
#include "engine/LUTRenderer.h"
#include "toolkit/visualizer/WaveformVisualizer.h"

#include <BinaryData.h>

#include <cmath>
#include <cstring>

namespace transfer_function_editor
{
namespace
{
// Downward acceleration in curve units per second squared; it is applied to velY only.
constexpr double gravity = 0.6;
constexpr double dragX = 2.5; // quadratic air drag on each velocity component
constexpr double dragY = 0.5;
constexpr double friction = 0.25; // times the sliding speed
// Sliding speeds below this are pulled back up toward it, so the skier does not stall on a rise.
constexpr double floorSpeed = 0.23;
constexpr double floorPull = 0.5;       // toward the floor speed, per second
constexpr double uphillFloorPull = 8.0; // extra pull per unit of uphill acceleration
// Caps the sliding speed only; speed in flight is not limited.
constexpr double maxSpeed = 1.5;
// The pose thresholds differ so that a speed hovering around one value does not flip the pose on
// every tick.
constexpr double fastPoseSpeed = 0.27; // slow to fast
constexpr double slowPoseSpeed = 0.18; // fast to slow
constexpr double tiltRate = 8.0;       // easing toward half the slope angle, per second
constexpr double tiltHeightInFlight = 0.08;
// Width of the backward difference used for the slope, in x01.
constexpr double slopeStep = 0.001;
// The run ends once the skier drops below this height, which lies below the plot's bottom edge (a
// curve value of -2).
constexpr double lowestY = -0.5;
constexpr double frameSeconds = 0.75;
// Side of the square the sprite is drawn in, in pixels.
constexpr float spriteSize = 64.0f;

// Switches poses with hysteresis. From slow, a speed of 0.27 or more goes fast. From fast, only a
// speed below 0.18 goes slow, so a speed of 0.2 keeps whichever pose is current.
int nextPose (int fastPose, double speed)
{
    return fastPose == 0 ? (speed >= fastPoseSpeed ? 1 : 0) : (speed < slowPoseSpeed ? 0 : 1);
}
} // namespace

// The SafePointer makes the source return null once the panel is deleted; the sprite then falls
// back to the origin instead of reading a dead component.
QuillonSkiGameOverlay::QuillonSkiGameOverlay (const dsp_core::LUTRenderer* lutRenderer, TransferFunctionPanel* panel)
    : QuillonSkiGameOverlay (lutRenderer, [safePanel = juce::Component::SafePointer<TransferFunctionPanel> (panel)]
                             { return safePanel != nullptr ? safePanel->getVisualizer() : nullptr; })
{
}

QuillonSkiGameOverlay::QuillonSkiGameOverlay (const dsp_core::LUTRenderer* lutRenderer, VisualizerSource source)
    : renderer (lutRenderer), visualizerSource (std::move (source))
{
    // Hidden and letting clicks through until a run starts.
    setVisible (false);
    setInterceptsMouseClicks (false, false);
}

QuillonSkiGameOverlay::~QuillonSkiGameOverlay()
{
    stopRun();
}

// Any frame other than 0 gives the second sprite of the pose.
const char* QuillonSkiGameOverlay::spriteSvg (bool isFast, int frame)
{
    if (isFast)
        return frame == 0 ? BinaryData::skier_fast_0_svg : BinaryData::skier_fast_1_svg;
    return frame == 0 ? BinaryData::skier_slow_0_svg : BinaryData::skier_slow_1_svg;
}

// Resets every piece of run state. Because onCurve is false, the first sliding step takes its
// speed from the projected velocity, which is 0 here, so the skier starts from rest and gains
// speed from the slope.
void QuillonSkiGameOverlay::startRun()
{
    state = RunState::sliding;
    posX = 1.0;
    posY = sampleCurve (1.0);
    velX = velY = speed = 0.0;
    onCurve = false;
    fastPose = 0;
    animFrame = 0;
    animTime = runTime = endTime = 0.0;
    // The tilt is set directly rather than eased, so the first frame already leans with the slope
    // at the right end.
    tilt = 0.5 * std::atan2 ((sampleCurve (1.0) - sampleCurve (1.0 - slopeStep)) / slopeStep, 1.0);

    setVisible (true);
    // During a run the overlay takes the clicks, so the panel underneath receives no edits.
    setInterceptsMouseClicks (true, true);
    startTimer (timerIntervalMs);
}

void QuillonSkiGameOverlay::stopRun()
{
    stopTimer();
    state = RunState::idle;
    setVisible (false);
    setInterceptsMouseClicks (false, false);
}

// The animation frame flips once animTime reaches 0.75 s, which takes 23 steps (23/30 ≈ 0.767).
// The run limit of 100 s is 3000 steps.
void QuillonSkiGameOverlay::timerCallback()
{
    switch (state)
    {
    case RunState::idle:
        stopTimer();
        break;

    case RunState::sliding:
    case RunState::flying:
        // Each tick counts as exactly one stepSeconds, however much time really passed, so the
        // simulation runs the same on any machine.
        stepOnCurve (stepSeconds);
        animTime += stepSeconds;
        if (animTime >= frameSeconds)
        {
            animTime = 0.0;
            animFrame = 1 - animFrame;
        }
        runTime += stepSeconds;
        if (runTime >= maxRunSeconds)
            state = RunState::ended;
        break;

    case RunState::ended:
        endTime += stepSeconds;
        if (endTime >= endedSeconds)
            stopRun();
        break;
    }

    // Repaints on every tick, including the one in which stopRun has just hidden the overlay.
    repaint();
}

// Applies quadratic drag and gravity to a trial position. If that position is on or above the
// ground, the skier flies with the new velocity. Otherwise the skier is put on the ground, the
// velocity component into the ground is dropped, and motion continues along the left-pointing
// tangent at a speed changed by the slope, friction and the floor pull.
void QuillonSkiGameOverlay::stepOnCurve (double dt)
{
    // For example, velX = -1 with dt = 1/30 gives vx = -1 + 2.5·1·1/30 ≈ -0.917.
    const auto vx = velX - dragX * velX * std::abs (velX) * dt;
    const auto vy = velY - (dragY * velY * std::abs (velY) + gravity) * dt;
    const auto nx = posX + vx * dt;
    const auto ny = posY + vy * dt;
    const auto ground = sampleCurve (nx);

    // A height exactly equal to the ground counts as flight.
    if (ny >= ground)
    {
        posX = nx;
        posY = ny;
        velX = vx;
        velY = vy;
        speed = std::sqrt (vx * vx + vy * vy);
        state = RunState::flying;
        fastPose = nextPose (fastPose, speed);
        // In flight the tilt eases toward the slope only within 0.08 of the ground; higher up it
        // keeps its last value.
        if (posY - ground <= tiltHeightInFlight)
            tilt += (0.5 * std::atan2 (slopeAt (posX), 1.0) - tilt) * tiltRate * dt;
        checkForEnd();
        onCurve = false;
        return;
    }

    const auto s = slopeAt (nx);
    const auto l = std::sqrt (s * s + 1.0);
    const auto tx = -1.0 / l, ty = -s / l; // tangent, pointing left
    const auto qx = -s / l, qy = 1.0 / l;  // normal, pointing out of the ground
    posX = nx;
    posY = ground;

    // What pushes into the ground is lost; the rest carries on along the curve.
    auto inX = vx, inY = vy;
    // r is the velocity's component along the outward normal; a negative value means the skier is
    // moving into the ground.
    const auto r = qx * inX + qy * inY;
    if (r < 0.0)
    {
        inX -= r * qx;
        inY -= r * qy;
    }

    // While already sliding, the previous speed carries on. On landing, the speed is the
    // tangential part of the incoming velocity.
    const auto carried = onCurve ? speed : std::abs (tx * inX + ty * inY);
    // This is gravity (0, -g) projected on the left tangent, g·s/l. It is positive where the curve
    // rises to the right, because moving left is then downhill.
    const auto pull = gravity * s / l;
    // On flat ground (s = 0) with carried = 0.5: u = 0.5 - 0.25·0.5/30 ≈ 0.496.
    auto u = carried + (pull - friction * carried) * dt;
    if (u < floorSpeed)
        u += (uphillFloorPull * juce::jmax (0.0, -pull) + floorPull) * (floorSpeed - u) * dt;
    u = juce::jlimit (0.0, maxSpeed, u);

    velX = u * tx;
    velY = u * ty;
    speed = u;
    state = RunState::sliding;
    fastPose = nextPose (fastPose, u);
    // Each step closes tiltRate·dt = 8/30 ≈ 27% of the gap to half the slope angle.
    tilt += (0.5 * std::atan2 (s, 1.0) - tilt) * tiltRate * dt;
    onCurve = true;
    checkForEnd();
}

void QuillonSkiGameOverlay::checkForEnd()
{
    // The run ends at the plot's left edge or after falling below lowestY.
    if (posX <= 0.0 || posY < lowestY)
        state = RunState::ended;
}

// Linearly interpolates the renderer's display curve at x01 and maps a curve value in -1..1 to
// 0..1; for example, 0.2 becomes 0.6. Values outside ±1 map outside the unit range. Without a
// renderer the ground is flat at 0.5.
double QuillonSkiGameOverlay::sampleCurve (double x01) const
{
    if (renderer == nullptr)
        return 0.5;

    const auto& curve = renderer->getVisualizerCurve();
    constexpr int last = dsp_core::LUTRenderer::visualizerCurveSize - 1;
    // x01 is clamped, so positions beyond either end read the end sample.
    const auto t = juce::jlimit (0.0, 1.0, x01) * last;
    const auto i0 = juce::jlimit (0, last, (int)std::floor (t));
    const auto i1 = juce::jlimit (0, last, (int)std::ceil (t));
    const auto f = t - i0;
    const auto v = (1.0 - f) * curve[(size_t)i0] + f * curve[(size_t)i1];

    // A curve the renderer could not evaluate is ground at 0 rather than a skier lost to NaN.
    return std::isfinite (v) ? (v + 1.0) / 2.0 : 0.5;
}

// Backward difference over slopeStep, in y01 per x01. Within slopeStep of the left edge it returns
// 0 (flat) rather than sampling past the start.
double QuillonSkiGameOverlay::slopeAt (double x01) const
{
    if (x01 - slopeStep < 0.0)
        return 0.0;
    return (sampleCurve (x01) - sampleCurve (x01 - slopeStep)) / slopeStep;
}

// Maps curve units into the plot rectangle, flipping y so that y01 = 1 is the top, then converts
// the point to this overlay's coordinates. Without a visualiser it returns (0, 0).
juce::Point<float> QuillonSkiGameOverlay::curveToLocal (double x01, double y01) const
{
    const auto* visualizer = visualizerSource ? visualizerSource() : nullptr;
    if (visualizer == nullptr)
        return {};

    const auto plot = visualizer->getPlotArea().toDouble();
    const juce::Point<float> inVisualizer ((float)(plot.getX() + x01 * plot.getWidth()),
                                           (float)(plot.getY() + (1.0 - y01) * plot.getHeight()));
    return getLocalPoint (visualizer, inVisualizer);
}

void QuillonSkiGameOverlay::paint (juce::Graphics& g)
{
    if (state == RunState::idle)
        return;

    const auto* svg = spriteSvg (fastPose != 0, animFrame);
    // The sprite is parsed from its embedded SVG on every paint; if parsing fails, nothing is
    // drawn for that frame.
    auto sprite = juce::Drawable::createFromImageData (svg, std::strlen (svg));
    if (sprite == nullptr)
        return;

    static const juce::Colour dark (0.0167f, 0.02f, 0.08f, (juce::uint8)255);
    static const juce::Colour light (0.0167f, 0.02f, 0.7f, (juce::uint8)255);
    // Black and white in the sprite art become two colours of the same hue, one dark and one
    // light.
    sprite->replaceColour (juce::Colour (0xff000000), dark);
    sprite->replaceColour (juce::Colours::white, light);

    const auto point = curveToLocal (posX, posY);
    const auto px = point.x, py = point.y;

    // Drawn facing right, mirrored to ride leftwards. Rotating before the mirror makes a positive
    // tilt lean the sprite counterclockwise, as a curve rising to the right does.
    juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (juce::AffineTransform::rotation ((float)tilt, px, py)
                        .followedBy (juce::AffineTransform::scale (-1.0f, 1.0f, px, py)));
    // The 64-pixel square's bottom centre sits on the curve point, so the skier's feet touch the
    // curve and the rotation pivots there.
    sprite->drawWithin (g, {px - spriteSize / 2.0f, py - spriteSize, spriteSize, spriteSize},
                        juce::RectanglePlacement::centred, 1.0f);
}
} // namespace transfer_function_editor
