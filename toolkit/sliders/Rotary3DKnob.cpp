/*
 * Paints a juce::Slider as a shaded knob. The slider keeps the value and handles the dragging,
 * while this code adds only the drawing and the hovered and dragging flags. getGeometry() turns
 * the size, style and normalised value into the radii and angles that paint() reads. paint()
 * layers the track, value arc, shaded body, rim, pointer, hover tint and optional focus ring in
 * that order, each over the last.
 */
#include "toolkit/sliders/Rotary3DKnob.h"

#include "toolkit/theme/ColourAlpha.h"

namespace ui_core
{
namespace
{
constexpr float halfPi = juce::MathConstants<float>::halfPi;
} // namespace

Rotary3DKnob::Rotary3DKnob() : juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox)
{
    // This lets the knob hold keyboard focus, which the dashed focus ring in paint() depends on.
    setWantsKeyboardFocus (true);
}

Rotary3DKnob::~Rotary3DKnob() = default;

void Rotary3DKnob::setStyle (const Style& newStyle)
{
    if (newStyle == style)
        return;

    style = newStyle;
    repaint();
}

float Rotary3DKnob::getNormalisedValue() const
{
    const auto minimum = getMinimum();
    const auto range = getMaximum() - minimum;
    // A zero, negative or NaN range gives 0 instead of dividing by it. Otherwise the result is
    // clamped to 0..1: on -24..24 a value of 6 gives 30 / 48 = 0.625.
    if (!(range > 0.0))
        return 0.0f;
    return (float)juce::jlimit (0.0, 1.0, (getValue() - minimum) / range);
}

Rotary3DKnob::Geometry Rotary3DKnob::getGeometry() const
{
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();
    const auto m = juce::jmin (w, h);
    const auto p = getNormalisedValue();

    Geometry geometry;
    // Knobs of 60 pixels or less on their short side get a thinner rim and a narrower pointer.
    geometry.compact = m <= 60.0f;
    geometry.centre = {w / 2.0f, h / 2.0f};
    // Example for a 59-pixel knob with 3-pixel arcs: body radius 0.72 * 59 / 2 = 21.24, and arc
    // radius 29.5 - 1.5 = 28, so the arc's outer edge touches the bounds.
    geometry.bodyRadius = 0.72f * m / 2.0f;
    geometry.arcRadius = m / 2.0f - style.arcThickness / 2.0f;
    // The style measures from 3 o'clock, the framework's arcs and rotations from 12 o'clock.
    geometry.arcStart = style.startAngle + halfPi;
    geometry.arcEnd = style.endAngle + halfPi;
    geometry.pointerAngle = geometry.arcStart + (geometry.arcEnd - geometry.arcStart) * p;
    geometry.rimThickness = geometry.compact ? 0.8f : 1.0f;

    const auto pw = (geometry.compact ? 1.5f : 2.0f) * style.pointerWidth;
    // The 2-pixel floor wins over the cap of half the body radius. A compact knob with
    // pointerWidth 2 gets 3, below the cap of 10.62 in the example.
    geometry.pointerBarWidth = pw < 2.0f ? 2.0f : juce::jmin (geometry.bodyRadius / 2.0f, pw);
    return geometry;
}

void Rotary3DKnob::paint (juce::Graphics& g)
{
    const auto geo = getGeometry();
    const auto cx = geo.centre.x;
    const auto cy = geo.centre.y;
    const auto R = geo.bodyRadius;
    const auto D = 2.0f * R;
    const auto t = style.arcThickness;
    const juce::Rectangle<float> body (cx - R, cy - R, D, D);
    const juce::PathStrokeType arcStroke (t, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    // A fully transparent ring colour falls back to a darkened grey, so the track stays visible.
    const auto ring = style.ringColour.getAlpha() != 0 ? style.ringColour : juce::Colours::grey.darker (0.3f);
    juce::Path track;
    track.addCentredArc (cx, cy, geo.arcRadius, geo.arcRadius, 0.0f, geo.arcStart, geo.arcEnd, true);
    g.setColour (ring);
    g.strokePath (track, arcStroke);

    // A fully transparent value-arc colour falls back to the accent colour.
    const auto valueColour = style.valueArcColour.getAlpha() != 0 ? style.valueArcColour : style.accentColour;
    juce::Path valueArc;
    valueArc.addCentredArc (cx, cy, geo.arcRadius, geo.arcRadius, 0.0f, geo.arcStart, geo.pointerAngle, true);
    g.setColour (valueColour);
    g.strokePath (valueArc, arcStroke);

    g.setColour (style.bodyColour);
    g.fillEllipse (body);

    juce::Path bodyCircle;
    bodyCircle.addEllipse (body);

    {
        // Both shading gradients are clipped to the body disc. The first darkens toward the
        // bottom, and the second lightens toward the top.
        juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (bodyCircle);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x14000000), cx, cy + 0.6f * R,
                                                 juce::Colours::transparentBlack, cx, cy - 0.3f * R, false));
        g.fillEllipse (body);
    }
    {
        juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (bodyCircle);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x0fffffff), cx, cy - 0.7f * R,
                                                 juce::Colours::transparentWhite, cx, cy + 0.2f * R, false));
        g.fillEllipse (body);
    }

    const auto e = geo.rimThickness;
    juce::Path rim;
    // The rim is inset by half its thickness, so its stroke stays inside the body disc.
    rim.addEllipse (cx - R + e / 2.0f, cy - R + e / 2.0f, D - e, D - e);
    g.setGradientFill (juce::ColourGradient (withFloatAlpha (juce::Colours::white, hovered || dragging ? 0.2f : 0.12f),
                                             cx - 0.5f * R, cy - 0.6f * R, juce::Colours::transparentWhite,
                                             cx + 0.6f * R, cy + 0.5f * R, false));
    g.strokePath (rim, juce::PathStrokeType (e, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    if (isEnabled())
    {
        const auto b = geo.pointerBarWidth;
        juce::Path bar;
        // The bar is built pointing to 12 o'clock, from 0.92 R to 0.30 R above the centre. It is
        // then rotated by pointerAngle about the centre, which uses the same 12 o'clock zero.
        bar.addRoundedRectangle (cx - b / 2.0f, cy - 0.92f * R, b, 0.62f * R, b / 2.0f);
        bar.applyTransform (juce::AffineTransform::rotation (geo.pointerAngle, cx, cy));

        // The bar is drawn three times inside the body clip: a dark copy shifted down-right, the
        // accent bar, and a light copy shifted up-left. Disabled knobs show no pointer.
        juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (bodyCircle);
        g.setColour (juce::Colour (0x2e000000));
        g.fillPath (bar, juce::AffineTransform::translation (0.5f, 0.8f));
        g.setColour (style.accentColour);
        g.fillPath (bar);
        g.setColour (juce::Colour (0x26ffffff));
        g.fillPath (bar, juce::AffineTransform::translation (-0.3f, -0.5f));
    }

    if (hovered || dragging)
    {
        g.setColour (withFloatAlpha (juce::Colours::white, dragging ? 0.06f : 0.04f));
        g.fillEllipse (body);
    }

    // The ring is a dashed circle 3 pixels outside the body, drawn only when the style asks for it
    // and the knob or a child holds focus.
    if (style.showFocusRing && hasKeyboardFocus (true))
    {
        juce::Path circle;
        circle.addEllipse (cx - R - 3.0f, cy - R - 3.0f, D + 6.0f, D + 6.0f);
        const float dashes[] = {4.0f, 4.0f};
        juce::Path dashed;
        juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createDashedStroke (dashed, circle, dashes, 2);
        g.setColour (style.accentColour.withAlpha ((juce::uint8)0x99));
        g.strokePath (dashed, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}

void Rotary3DKnob::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void Rotary3DKnob::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void Rotary3DKnob::mouseDown (const juce::MouseEvent& e)
{
    // The flag is set before the slider handles the press, and the repaint comes after, so the
    // first frame already shows the dragging look with the new value.
    dragging = true;
    juce::Slider::mouseDown (e);
    repaint();
}

void Rotary3DKnob::mouseUp (const juce::MouseEvent& e)
{
    dragging = false;
    juce::Slider::mouseUp (e);
    repaint();
}
} // namespace ui_core
