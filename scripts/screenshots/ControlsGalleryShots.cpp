/*
 * Renders contact sheets of the controls, one GallerySheet per widget, for a person to check the
 * look. Each block builds widgets off screen and drives them into a state through direct mouse
 * calls, enable flags, values or keyboard focus. It then adds each widget under a caption and
 * saves the sheet to out before the next block starts. Colours and sizes come from the theme's
 * palette, metrics and style builders, so the pictures follow any change to those.
 */
#include "GallerySheet.h"
#include "Screenshots.h"
#include "editor/settings/SettingsBar.h"
#include "toolkit/WidgetTestSupport.h"
#include "toolkit/buttons/IconButton.h"
#include "toolkit/lookandfeel/CustomScrollBarLookAndFeel.h"
#include "toolkit/panels/EditorPanel.h"
#include "toolkit/panels/HorizontalStrip.h"
#include "toolkit/panels/MixerControlsPanel.h"
#include "toolkit/readouts/MixerDisplay.h"
#include "toolkit/readouts/TooltipDisplayPanel.h"
#include "toolkit/theme/ColourAlpha.h"
#include "toolkit/theme/Fonts.h"
#include "toolkit/theme/StyleBuilders.h"
#include "toolkit/theme/ThemeTokens.h"
#include "toolkit/theme/Typography.h"

#include "toolkit/ToolkitTestSupport.h"

#include <cmath>

// Contact sheets of the sliders, knobs, read-outs, panels and the themed curve view, for a person to
// check the look.
namespace
{
using namespace widget_test;
using screenshots::GallerySheet;
using namespace ui_core::theme;

// Two chain links.
constexpr const char* chainIconSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">
<rect x="2" y="8" width="11" height="8" rx="4" fill="none" stroke="#000000" stroke-width="2"/>
<rect x="11" y="8" width="11" height="8" rx="4" fill="none" stroke="#000000" stroke-width="2"/></svg>)";

// Strip style for the panels sheet, built from palette and metric slots: the border is drawn at
// 0.3 alpha, with a faint shadow offset 1 down and a radius of 3.
ui_panels::HorizontalStrip::Style barStyle()
{
    ui_panels::HorizontalStrip::Style style;
    style.background = palette()[0];
    style.border = palette()[18];
    style.borderAlpha = 0.3f;
    style.cornerRadius = stripTokens().strip.cornerRadius;
    style.shadowAlpha = 0.06f;
    style.shadowOffsetY = 1;
    style.shadowRadius = 3;
    style.spacing = metrics()[5];
    style.paddingX = metrics()[0];
    style.paddingY = metrics()[5];
    return style;
}

// A plain block standing in for a strip item.
struct Block : juce::Component
{
    explicit Block (juce::Colour c) : colour (c) {}
    // Fills its whole bounds with 4-pixel rounded corners, so its size alone sets its footprint in
    // the strip.
    void paint (juce::Graphics& g) override
    {
        g.setColour (colour);
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);
    }
    juce::Colour colour;
};

// Draws a lone horizontal scroll bar into a 160 by 8 image; the thumb alpha rises from rest to
// hover to dragging, and over and down choose which of those the look draws.
juce::Image scrollBarPicture (bool over, bool down)
{
    ui_core::CustomScrollBarLookAndFeel look;
    auto style = look.getStyle();
    style.thumb = palette()[46].withAlpha ((juce::uint8)0x40);
    style.thumbHover = palette()[46].withAlpha ((juce::uint8)0x66);
    style.thumbDragging = palette()[46].withAlpha ((juce::uint8)0x99);
    style.trackHover = palette()[3].withAlpha ((juce::uint8)0x0d);
    look.setStyle (style);

    // The bar is never shown or sized: drawScrollbar only needs it as an argument, and the
    // geometry is passed to that call as numbers.
    juce::ScrollBar bar (false);
    // Cleared to transparent, so only what the look paints shows on the sheet.
    juce::Image image (juce::Image::ARGB, 160, 8, true);
    juce::Graphics g (image);
    // Horizontal, with the thumb starting at 30 and 60 wide, so it covers pixels 30 to 90 of the
    // 160.
    look.drawScrollbar (g, bar, 0, 0, 160, 8, false, 30, 60, over, down);
    return image;
}

GF_SCREENSHOT ("controls")
{
    const auto background = palette()[0];
    toolkit_test::MixerParameters parameters (-3.5f);

    {
        GallerySheet sheet ("VerticalSlider", palette()[1]);
        const struct
        {
            const char* caption;
            double value;
            int state; // 0 rest, 1 hover, 2 drag, 3 disabled
        } cases[] = {{"0", 0.0, 0},     {"0.35", 0.35, 0}, {"1", 1.0, 0},
                     {"hover", 0.6, 1}, {"drag", 0.6, 2},  {"disabled", 0.6, 3}};
        for (const auto& c : cases)
        {
            // A new slider on each pass, so no hover or press state carries over into the next
            // case.
            auto slider = createAmountSlider();
            slider->setSize (24, 160);
            slider->setLabel ("3");
            slider->setValue (c.value, juce::dontSendNotification);
            // Hover, drag and disabled all begin with a mouse enter, because the test is state >=
            // 1; drag then presses at (12, 60), which lies inside the 24-pixel-wide slider.
            if (c.state >= 1)
                slider->mouseEnter (mouseEventFor (*slider));
            if (c.state == 2)
                slider->mouseDown (mouseEventFor (*slider, {12.0f, 60.0f}));
            if (c.state == 3)
                slider->setEnabled (false);
            sheet.add (c.caption, *slider);
        }
        sheet.save (out);
    }

    {
        GallerySheet sheet ("Rotary3DKnob", palette()[1]);
        const struct
        {
            const char* caption;
            double value;
            int size, state; // 0 rest, 1 hover, 2 drag, 3 disabled, 4 focused ring
        } cases[] = {{"0", 0.0, 80, 0},          {"0.5", 0.5, 80, 0},       {"1", 1.0, 80, 0},
                     {"hover", 0.3, 80, 1},      {"drag", 0.3, 80, 2},      {"disabled", 0.3, 80, 3},
                     {"compact 54", 0.7, 54, 0}, {"focus ring", 0.7, 80, 4}};
        for (const auto& c : cases)
        {
            // A fresh knob for each case, ranged 0..1 with interval 0, so values such as 0.3 and
            // 0.7 are kept exactly as given.
            auto knob = ui_panels::createKnob (ui_panels::makeKnobStyle());
            knob->setRange (0.0, 1.0, 0.0);
            knob->setSize (c.size, c.size);
            knob->setValue (c.value, juce::dontSendNotification);
            if (c.state == 1)
                knob->mouseEnter (mouseEventFor (*knob));
            // The press lands at (40, 40), the centre of an 80-pixel knob, which is the size the
            // drag case uses.
            if (c.state == 2)
                knob->mouseDown (mouseEventFor (*knob, {40.0f, 40.0f}));
            if (c.state == 3)
                knob->setEnabled (false);
            // Keyboard focus needs a visible component on the desktop, so the focus-ring case puts
            // the knob there and pumps messages, with a limit of 1000, until it reports focus.
            if (c.state == 4)
            {
                auto style = knob->getStyle();
                style.showFocusRing = true;
                knob->setStyle (style);
                knob->setBounds (100, 100, c.size, c.size);
                knob->addToDesktop (0);
                knob->setVisible (true);
                knob->grabKeyboardFocus();
                test_support::pumpMessagesUntil ([&] { return knob->hasKeyboardFocus (true); }, 1000);
            }
            sheet.add (c.caption, *knob);
        }
        sheet.save (out);
    }

    {
        GallerySheet sheet ("MixerDisplay", background);
        // Captures parameters by reference, so all three displays read the same state and differ
        // only in size or the press.
        const auto makeDisplay = [&]
        {
            auto display = std::make_unique<ui_core::MixerDisplay> (parameters.state);
            display->setStyle (settings_bar::mixerDisplayStyle());
            display->setSize (170, 40);
            return display;
        };
        auto rest = makeDisplay();
        sheet.add ("rest", *rest);
        auto pressed = makeDisplay();
        pressed->mouseDown (mouseEventFor (*pressed));
        sheet.add ("pressed", *pressed);
        auto narrow = makeDisplay();
        narrow->setSize (90, 40);
        sheet.add ("narrow", *narrow);
        sheet.save (out);
    }

    {
        GallerySheet sheet ("TooltipDisplayPanel", background);
        ui_core::TooltipDisplayPanel line;
        line.background = palette()[1];
        // Hue, saturation, brightness and a fully opaque alpha of 255.
        line.textColour = juce::Colour (0.0167f, 0.03f, 0.54f, (juce::uint8)255);
        line.font = makeFontStyle (typography::label).font.withHeight (16.05f);
        line.setSize (420, 14);
        // A fixed provider rather than live state, so every capture shows the same coordinate
        // line.
        line.textProvider = [] { return juce::String ("X: 0.25  Y: -0.50"); };
        line.refresh();
        sheet.add ("status text", line);
        sheet.save (out);
    }

    {
        GallerySheet sheet ("CustomScrollBar", palette()[1]);
        // All three pictures share one style; only the over and down flags change between them.
        sheet.add ("rest", scrollBarPicture (false, false));
        sheet.add ("hover", scrollBarPicture (true, false));
        sheet.add ("dragging", scrollBarPicture (true, true));
        sheet.save (out);
    }

    {
        GallerySheet sheet ("Panels", palette()[1]);

        ui_panels::HorizontalStrip strip;
        strip.setStyle (barStyle());
        strip.setSize (518, 50);
        auto logo = std::make_unique<Block> (palette()[41]);
        logo->setSize (40, 10);
        strip.addItem (std::move (logo), false);
        // The only item added with true, and the only one not given a size of its own.
        strip.addItem (std::make_unique<Block> (palette()[2]), true);
        for (int i = 0; i < 2; ++i)
        {
            auto button = std::make_unique<Block> (palette()[3]);
            button->setSize (28, 10);
            strip.addItem (std::move (button), false);
        }
        sheet.add ("top strip", strip);

        ui_panels::EditorPanel toolbar;
        auto toolbarStyle = toolbar.getStyle();
        toolbarStyle.buttonSpacing = 6;
        toolbarStyle.background = palette()[17];
        toolbar.setStyle (toolbarStyle);
        toolbar.setSize (420, 32);
        // The toolbar is handed only raw pointers; this vector owns all eight buttons for the rest
        // of the block.
        std::vector<std::unique_ptr<ui_core::IconButton>> buttons;
        std::vector<juce::Component*> left, right;
        for (int i = 0; i < 4; ++i)
        {
            buttons.push_back (std::make_unique<ui_core::IconButton> ("mode"));
            buttons.back()->setStyle (modeButtonStyle());
            buttons.back()->setIconSvg (waveIconSvg);
            buttons.back()->setClickingTogglesState (true);
            // Only the first mode button starts toggled on, and further down only the second
            // option button.
            buttons.back()->setToggleState (i == 0, juce::dontSendNotification);
            left.push_back (buttons.back().get());
        }
        for (int i = 0; i < 4; ++i)
        {
            buttons.push_back (std::make_unique<ui_core::IconButton> ("option"));
            buttons.back()->setStyle (optionButtonStyle());
            buttons.back()->setIconSvg (waveIconSvg);
            buttons.back()->setClickingTogglesState (true);
            buttons.back()->setToggleState (i == 1, juce::dontSendNotification);
            right.push_back (buttons.back().get());
        }
        toolbar.setLeftButtons (left);
        toolbar.setRightButtons (right);
        sheet.add ("toolbar", toolbar);

        for (const auto linked : {false, true})
        {
            ui_panels::MixerControlsPanel popup;
            popup.setStyle (settings_bar::mixerControlsStyle());
            popup.setSize (200, 100);
            ui_core::IconButton link ("gainLink");
            auto linkStyle = optionButtonStyle();
            // Icon and hover icon share one palette colour; the toggled icon uses the active
            // token, so only the linked pop-up shows it.
            linkStyle.icon = linkStyle.iconHover = palette()[46];
            linkStyle.iconToggled = iconButtonTokens().iconActive;
            link.setStyle (linkStyle);
            link.setIconSvg (chainIconSvg);
            link.setSize (18, 18);
            link.setClickingTogglesState (true);
            link.setToggleState (linked, juce::dontSendNotification);
            popup.getInputGainKnob().setValue (-6.0, juce::dontSendNotification);
            popup.getOutputGainKnob().setValue (6.0, juce::dontSendNotification);
            popup.getMixKnob().setValue (100.0, juce::dontSendNotification);
            popup.setLinkButton (&link);
            popup.setLinked (linked);
            // The size was set before the link button and the linked state arrived, so the layout
            // is run again by hand.
            popup.resized();
            sheet.add (linked ? "pop-up, linked" : "pop-up, unlinked", popup);
            // The link button is a loop local declared after the popup, so it is destroyed first;
            // clearing it here keeps the popup from holding its address at the end of the pass.
            popup.setLinkButton (nullptr);
        }
        sheet.save (out);
    }

    {
        GallerySheet sheet ("ThemedCurveView", background);
        ui_core::WaveformVisualizer view;
        view.setStyle (visualizerStyle());
        view.setSize (300, 300);
        view.setGridSpacing (0.125);
        std::vector<juce::Point<double>> curve;
        // 1024 points on y = tanh(2x), running from x = -1 at i = 0 to x = 1 at i = 1023.
        for (int i = 0; i < 1024; ++i)
        {
            const auto x = -1.0 + 2.0 * i / 1023.0;
            curve.emplace_back (x, std::tanh (2.0 * x));
        }
        view.setCurvePoints (curve);
        view.setLevelMeterEnabled (true);
        view.setLevelMeterValue (0.5);
        view.setAnchorLayerMode (ui_core::WaveformVisualizer::anchorsShown);
        std::vector<ui_core::SplineAnchorDisplay> anchors;
        int id = 0;
        // Anchors are given in 0..1 on both axes: x = 0.5 maps to (0.75, about 0.881). Only the
        // two end anchors are flagged true.
        for (const auto x : {-1.0, -0.5, 0.0, 0.5, 1.0})
            anchors.push_back ({id++, {(x + 1.0) / 2.0, (std::tanh (2.0 * x) + 1.0) / 2.0}, x == -1.0 || x == 1.0});
        view.setAnchors (anchors);
        // The ids run from 0 to 4 in order, so id 2 is the middle anchor at x = 0.
        view.setAnchorHovered (2, true);
        sheet.add ("visualizerStyle", view);
        sheet.save (out);
    }
}
} // namespace
