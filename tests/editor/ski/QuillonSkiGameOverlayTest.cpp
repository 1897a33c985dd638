// The ski game's fixed-step physics and its run states, driven tick by tick through timerCallback
// over display curves rendered by a real renderer.
#include "editor/ski/QuillonSkiGameOverlay.h"

#include "engine/LUTRenderer.h"
#include "toolkit/visualizer/WaveformVisualizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
using Overlay = transfer_function_editor::QuillonSkiGameOverlay;
using RunState = Overlay::RunState;

// Thirty ticks make one second, matching the 1/30 s step used in the physics checks.
constexpr int ticksPerSecond = 30;

// A renderer whose display curve is f(x) for x in -1..1, drawn from the base table.
class CurveRenderer
{
public:
    explicit CurveRenderer (const std::function<double (double)>& f)
    {
        auto& function = renderer.getTransferFunction();
        // The curve is drawn from the base layer with normalization off, so the display follows f
        // exactly at each table point. Rendering immediately makes the curve ready before any
        // overlay reads it.
        function.setRenderMode (dsp_core::LayeredTransferFunction::RenderMode::BaseLayer);
        function.setNormalizationEnabled (false);
        for (int i = 0; i < function.getTableSize(); ++i)
            function.setBaseLayerValue (i, f (function.indexToX (i)));
        renderer.renderImmediately();
    }

    dsp_core::LUTRenderer renderer;
};

// Ticks until the run is idle again or the tick budget runs out; returns the ticks taken.
int runToIdle (Overlay& overlay, int maxTicks, const std::function<void()>& afterTick = {})
{
    // If the overlay never goes idle, this returns maxTicks. The afterTick callback runs after
    // each tick, including the one that makes it idle.
    int ticks = 0;
    while (!overlay.isIdle() && ticks < maxTicks)
    {
        overlay.timerCallback();
        ++ticks;
        if (afterTick)
            afterTick();
    }
    return ticks;
}

TEST (SkiGame, StartsIdleHiddenAndLettingClicksThrough)
{
    CurveRenderer curve ([] (double) { return 0.0; });
    Overlay overlay (&curve.renderer, nullptr);

    // A new overlay is idle and invisible, and it lets mouse clicks fall through to whatever lies
    // beneath it.
    EXPECT_TRUE (overlay.isIdle());
    EXPECT_FALSE (overlay.isVisible());
    bool interceptsSelf = true, interceptsChildren = true;
    overlay.getInterceptsMouseClicks (interceptsSelf, interceptsChildren);
    EXPECT_FALSE (interceptsSelf);
    EXPECT_FALSE (overlay.isRunning());
}

TEST (SkiGame, RunStartsAtTheRightEndOnTheCurveInTheSlowPose)
{
    CurveRenderer curve ([] (double x) { return 0.5 * x; });
    Overlay overlay (&curve.renderer, nullptr);

    overlay.startRun();

    EXPECT_EQ (overlay.getState(), RunState::sliding);
    EXPECT_DOUBLE_EQ (overlay.getPosition().x, 1.0);
    // At x = 1 the curve is 0.5. The expected 0.75 matches (0.5 + 1) / 2, which is the curve's
    // -1..1 range mapped onto 0..1. The cliff test's landing height of 0.1 fits the same mapping
    // of -0.8.
    EXPECT_NEAR (overlay.getPosition().y, 0.75, 1e-9);
    EXPECT_FALSE (overlay.isFastPose());
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_TRUE (overlay.isRunning());
    bool interceptsSelf = false, interceptsChildren = false;
    overlay.getInterceptsMouseClicks (interceptsSelf, interceptsChildren);
    // While a run is going, the overlay takes clicks itself.
    EXPECT_TRUE (interceptsSelf);
    // Half the slope angle (slope 0.5 in curve units) from the start.
    EXPECT_NEAR (overlay.getTilt(), 0.5 * std::atan (0.5), 1e-6);
}

TEST (SkiGame, FirstStepSlidesWithTheTangentialPartOfItsVelocity)
{
    // On y = x the first step's velocity is (0, -g dt); once the part into the ground is dropped,
    // g dt / sqrt 2 is left along the slope. One step of pull, friction and floor pull follows.
    CurveRenderer curve ([] (double x) { return x; });
    Overlay overlay (&curve.renderer, nullptr);
    overlay.startRun();

    overlay.timerCallback();

    EXPECT_EQ (overlay.getState(), RunState::sliding);
    const double dt = 1.0 / 30.0;
    // With dt = 1/30, the carried speed is 0.6 × 0.0333 / 1.414 ≈ 0.01414.
    const double carried = 0.6 * dt / std::sqrt (2.0);
    // Pull along the slope is 0.4243, and friction takes 0.25 × 0.01414 ≈ 0.0035 from it.
    // Multiplied by dt this adds ≈ 0.01402, so u ≈ 0.02817.
    double u = carried + (0.6 / std::sqrt (2.0) - 0.25 * carried) * dt;
    // The floor pull adds 0.5 × (0.23 - 0.02817) / 30 ≈ 0.00336, for a speed of about 0.0315.
    u += 0.5 * (0.23 - u) * dt;
    EXPECT_NEAR (overlay.getSpeed(), u, 1e-6);
    // Negative x is the direction of travel, from the right end towards the left.
    EXPECT_LE (overlay.getVelocity().x, 0.0);
}

TEST (SkiGame, OnAFlatCurveTheSpeedSettlesAndTheSkierReachesTheLeftEdgeInAboutEightSeconds)
{
    CurveRenderer curve ([] (double) { return 0.0; });
    Overlay overlay (&curve.renderer, nullptr);
    overlay.startRun();

    double previousX = 1.0;
    int ticks = 0;
    while (overlay.getState() == RunState::sliding && ticks < 20 * ticksPerSecond)
    {
        overlay.timerCallback();
        ++ticks;
        // On flat ground the skier never steps back to the right.
        ASSERT_LE (overlay.getPosition().x, previousX);
        previousX = overlay.getPosition().x;
        if (ticks == 5 * ticksPerSecond) // where friction 0.25 u meets the pull 0.5 (0.23 - u)
        {
            // The balance is 0.25u = 0.5(0.23 - u), so 0.75u = 0.115 and u ≈ 0.153. After five
            // seconds the speed should be within 0.003 of that value.
            EXPECT_NEAR (overlay.getSpeed(), 0.23 * 0.5 / 0.75, 0.003);
        }
    }

    EXPECT_EQ (overlay.getState(), RunState::ended);
    // The run must end between 210 and 270 ticks, that is, between 7 and 9 seconds.
    EXPECT_GT (ticks, 7 * ticksPerSecond);
    EXPECT_LT (ticks, 9 * ticksPerSecond);
}

TEST (SkiGame, ClimbingTowardsTheLeftNeverStopsNorTurnsBack)
{
    for (const double rise : {0.5, 0.9})
    {
        SCOPED_TRACE (rise);
        // The curve y = -rise·x is highest at x = -1, so the whole run is uphill. Slopes of 0.5
        // and 0.9 are both tried.
        CurveRenderer curve ([rise] (double x) { return -rise * x; });
        Overlay overlay (&curve.renderer, nullptr);
        overlay.startRun();

        double previousX = 1.0;
        const auto ticks = runToIdle (overlay, 60 * ticksPerSecond,
                                      [&]
                                      {
                                          // Once the run has ended or gone idle there is nothing
                                          // left to check, so the per-tick checks stop.
                                          if (overlay.getState() == RunState::ended || overlay.isIdle())
                                              return;
                                          EXPECT_GE (overlay.getSpeed(), 0.0);
                                          EXPECT_LE (overlay.getVelocity().x, 0.0);
                                          EXPECT_LE (overlay.getPosition().x, previousX);
                                          previousX = overlay.getPosition().x;
                                      });
        EXPECT_LT (ticks, 60 * ticksPerSecond); // reached the left edge and went idle
    }
}

TEST (SkiGame, FliesOffACliffAndLandsWithTheVelocityAlongTheGround)
{
    // A high plateau on the right falls to a low one on the left.
    CurveRenderer curve ([] (double x) { return x > 0.2 ? 0.8 : -0.8; });
    Overlay overlay (&curve.renderer, nullptr);
    overlay.startRun();

    bool flew = false, landed = false;
    while (overlay.getState() == RunState::sliding || overlay.getState() == RunState::flying)
    {
        const auto before = overlay.getState();
        overlay.timerCallback();
        if (overlay.getState() == RunState::flying)
            flew = true;
        // Only the first change from flying back to sliding is checked as the landing.
        if (before == RunState::flying && overlay.getState() == RunState::sliding && !landed)
        {
            landed = true;
            EXPECT_NEAR (overlay.getPosition().y, 0.1, 1e-9);
            EXPECT_DOUBLE_EQ (overlay.getVelocity().y, 0.0); // the part into the ground is gone
            EXPECT_LT (overlay.getVelocity().x, 0.0);
            EXPECT_GT (overlay.getSpeed(), 0.0);
        }
    }
    EXPECT_TRUE (flew);
    EXPECT_TRUE (landed);
    EXPECT_EQ (overlay.getState(), RunState::ended);
}

TEST (SkiGame, PoseTurnsFastAtTheUpperThresholdAndSlowBelowTheLowerOne)
{
    // A short downhill at the right end, flat after it: the skier speeds up past 0.27, then slows
    // below 0.18 before the left edge.
    CurveRenderer curve ([] (double x) { return x > 0.8 ? x - 0.8 : 0.0; });
    Overlay overlay (&curve.renderer, nullptr);
    overlay.startRun();

    bool wasFast = overlay.isFastPose();
    int turnsFast = 0, turnsSlow = 0;
    while (overlay.getState() == RunState::sliding || overlay.getState() == RunState::flying)
    {
        overlay.timerCallback();
        const auto speed = overlay.getSpeed();
        // The pose switches with two thresholds. A slow skier turns fast at 0.27, and a fast skier
        // stays fast until the speed falls below 0.18.
        const bool expectFast = wasFast ? speed >= 0.18 : speed >= 0.27;
        ASSERT_EQ (overlay.isFastPose(), expectFast) << "speed " << speed;
        turnsFast += !wasFast && expectFast;
        turnsSlow += wasFast && !expectFast;
        wasFast = overlay.isFastPose();
    }
    EXPECT_GE (turnsFast, 1);
    EXPECT_GE (turnsSlow, 1);
}

TEST (SkiGame, AnimationFrameFlipsEveryTwentyThreeTicks)
{
    CurveRenderer curve ([] (double) { return 0.0; });
    Overlay overlay (&curve.renderer, nullptr);
    overlay.startRun();

    std::vector<int> flips;
    int frame = overlay.getAnimationFrame();
    for (int tick = 1; tick <= 70; ++tick)
    {
        overlay.timerCallback();
        if (overlay.getAnimationFrame() != frame)
        {
            flips.push_back (tick);
            frame = overlay.getAnimationFrame();
        }
    }
    // The frame changes on every 23rd tick, so it flips on ticks 23, 46 and 69 out of 70.
    EXPECT_EQ (flips, (std::vector<int>{23, 46, 69}));
}

TEST (SkiGame, EndedRunFreezesTheSkierThenGoesIdleHalfASecondLater)
{
    CurveRenderer curve ([] (double) { return 0.0; });
    Overlay overlay (&curve.renderer, nullptr);
    overlay.startRun();
    while (overlay.getState() != RunState::ended)
        overlay.timerCallback();

    const auto position = overlay.getPosition();
    const auto tilt = overlay.getTilt();
    const auto frame = overlay.getAnimationFrame();
    const auto pose = overlay.isFastPose();
    EXPECT_LE (position.x, 0.0);

    int ticks = 0;
    while (overlay.getState() == RunState::ended)
    {
        EXPECT_TRUE (overlay.isVisible());
        overlay.timerCallback();
        ++ticks;
        EXPECT_EQ (overlay.getPosition(), position);
        EXPECT_EQ (overlay.getTilt(), tilt);
        EXPECT_EQ (overlay.getAnimationFrame(), frame);
        EXPECT_EQ (overlay.isFastPose(), pose);
    }
    // Half a second is 15 ticks of 1/30 s, and the bound allows one more.
    EXPECT_GE (ticks, 15);
    EXPECT_LE (ticks, 16);
    EXPECT_TRUE (overlay.isIdle());
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_FALSE (overlay.isRunning());
}

TEST (SkiGame, RunStillGoingAfterAHundredSecondsEnds)
{
    // 32 steep teeth, each climbing towards the left and dropping at its left edge: the skier
    // crawls up every wall and is still far from the left edge after 100 s.
    CurveRenderer curve (
        [] (double x)
        {
            // Each tooth spans 2/32 = 0.0625 in x. Within a tooth the phase rises from 0 to 1 as x
            // rises, so the curve falls from 0.8 to -0.8 towards the right. Crossing a tooth's
            // left edge, the phase wraps and the curve drops.
            const auto phase = std::fmod ((x + 1.0) / 2.0 * 32.0, 1.0);
            return 0.8 - 1.6 * phase;
        });
    Overlay overlay (&curve.renderer, nullptr);
    overlay.startRun();

    int ticks = 0;
    while (overlay.getState() != RunState::ended && ticks < 4000)
    {
        overlay.timerCallback();
        ++ticks;
    }

    // 100 s of 1/30 s steps, summed in double: the 3000th or the 3001st tick reaches the limit.
    EXPECT_GE (ticks, 3000);
    EXPECT_LE (ticks, 3001);
    // The skier is still right of the middle when the time limit ends the run.
    EXPECT_GT (overlay.getPosition().x, 0.0);

    // After the time limit the run hides on the same half-second schedule as a run that reached
    // the edge.
    const auto hidden = runToIdle (overlay, 100);
    EXPECT_GE (hidden, 15);
    EXPECT_LE (hidden, 16);
}

TEST (SkiGame, StoppingMidRunHidesAtOnceAndANewRunStartsFromTheRightEnd)
{
    CurveRenderer curve ([] (double x) { return x; });
    Overlay overlay (&curve.renderer, nullptr);
    overlay.startRun();
    for (int i = 0; i < 40; ++i)
        overlay.timerCallback();
    // After 40 ticks the skier has already left the starting point.
    ASSERT_LT (overlay.getPosition().x, 1.0);

    overlay.stopRun();
    EXPECT_TRUE (overlay.isIdle());
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_FALSE (overlay.isRunning());
    bool interceptsSelf = true, interceptsChildren = true;
    overlay.getInterceptsMouseClicks (interceptsSelf, interceptsChildren);
    EXPECT_FALSE (interceptsSelf);

    // A new run resets the position, speed, pose and frame left over from the stopped one.
    overlay.startRun();
    EXPECT_DOUBLE_EQ (overlay.getPosition().x, 1.0);
    EXPECT_DOUBLE_EQ (overlay.getSpeed(), 0.0);
    EXPECT_FALSE (overlay.isFastPose());
    EXPECT_EQ (overlay.getAnimationFrame(), 0);
}

TEST (SkiGame, ChangesNothingInTheTransferFunction)
{
    CurveRenderer curve ([] (double x) { return std::tanh (2.0 * x); });
    // The version and the displayed curve are captured before the overlay exists, and must be
    // unchanged after a full run.
    const auto version = curve.renderer.getTransferFunction().getVersion();
    const auto displayed = curve.renderer.getVisualizerCurve();

    Overlay overlay (&curve.renderer, nullptr);
    overlay.startRun();
    runToIdle (overlay, 60 * ticksPerSecond);

    EXPECT_EQ (curve.renderer.getTransferFunction().getVersion(), version);
    EXPECT_EQ (curve.renderer.getVisualizerCurve(), displayed);
}

TEST (SkiGame, SpritesParseInBothPosesAndFrames)
{
    for (const bool fast : {false, true})
        for (const int frame : {0, 1})
        {
            // All four combinations of pose and frame must give SVG data that JUCE can parse and
            // that has a non-empty drawable area.
            const auto* svg = Overlay::spriteSvg (fast, frame);
            ASSERT_NE (svg, nullptr);
            const auto drawable = juce::Drawable::createFromImageData (svg, std::strlen (svg));
            ASSERT_NE (drawable, nullptr) << fast << frame;
            EXPECT_FALSE (drawable->getDrawableBounds().isEmpty());
        }
}

// Counts the pixels of the overlay's picture that are not transparent, inside and outside `area`.
std::pair<int, int> paintedPixels (Overlay& overlay, juce::Rectangle<int> area)
{
    // The snapshot covers the whole overlay at scale 1, so each pixel's position lines up with
    // overlay coordinates.
    const auto image = overlay.createComponentSnapshot (overlay.getLocalBounds(), false, 1.0f);
    int inside = 0, outside = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                ++(area.contains (x, y) ? inside : outside);
    return {inside, outside};
}

TEST (SkiGame, SpriteStandsOnTheCurvePointOfTheCurveView)
{
    CurveRenderer curve ([] (double) { return 0.0; });
    juce::Component panel;
    panel.setSize (400, 300);
    ui_core::WaveformVisualizer view;
    panel.addAndMakeVisible (view);
    view.setBounds (10, 20, 380, 260);

    Overlay overlay (&curve.renderer, [&view] { return &view; });
    panel.addAndMakeVisible (overlay);
    overlay.setBounds (panel.getLocalBounds());

    // An empty area counts every painted pixel as outside, so a total of zero means the idle
    // overlay drew nothing.
    EXPECT_EQ (paintedPixels (overlay, {}).second, 0); // idle: nothing drawn

    overlay.startRun();
    // The run starts at x = 1, y = 0: the right edge of the plot, half way up.
    const auto plot = view.getPlotArea().translated (10.0f, 20.0f);
    const auto foot = juce::Point<float> (plot.getRight(), plot.getCentreY()).roundToInt();
    // The box is 66 pixels wide, centred on the foot, and runs from 65 pixels above the foot to 2
    // below it.
    const auto spriteBox = juce::Rectangle<int> (foot.x - 33, foot.y - 65, 66, 67);

    const auto [inside, outside] = paintedPixels (overlay, spriteBox);
    EXPECT_GT (inside, 100);
    EXPECT_EQ (outside, 0);
}
} // namespace
