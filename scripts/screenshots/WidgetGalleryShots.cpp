/*
 * Builds one contact sheet per widget type, each holding the same widget in several visual states,
 * for a person to check against the theme. The style builders near the top map theme tokens and
 * palette entries onto each widget's Style struct and return a fresh copy on every call. The
 * screenshot body runs one scoped block per sheet: it makes a widget, sets its style, size and
 * state, adds it under a label, and saves the sheet to out. States are forced by direct calls such
 * as showLook, setState, setToggleState or a synthetic mouseEnter, with no real mouse involved.
 */
#include "GallerySheet.h"
#include "Screenshots.h"
#include "toolkit/WidgetTestSupport.h"
#include "toolkit/buttons/IconButton.h"
#include "toolkit/buttons/InlineToggleButton.h"
#include "toolkit/buttons/MultiLayerLogoButton.h"
#include "toolkit/buttons/TextButton.h"
#include "toolkit/inputs/InlineComboBox.h"
#include "toolkit/inputs/TextEditor.h"
#include "toolkit/labels/HarmonicBalanceDisplay.h"
#include "toolkit/labels/TextLabel.h"
#include "toolkit/theme/ColourAlpha.h"
#include "toolkit/theme/Fonts.h"
#include "toolkit/theme/ThemeTokens.h"
#include "toolkit/theme/Typography.h"

// Contact sheets of every widget in each of its states, for a person to check the look.
namespace
{
using namespace widget_test;
using screenshots::GallerySheet;
using namespace ui_core::theme;

// Six layers of a small logo in 6.35-unit drawings.
constexpr const char* logoLayers[] = {
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 6.35 6.35"><rect x="0.3" y="0.3" width="5.75" height="5.75" rx="1.2" fill="none" stroke="#000000" stroke-width="0.35"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 6.35 6.35"><path d="M1 3.2 C1.8 1.2, 2.6 1.2, 3.2 3.2 S4.6 5.2, 5.35 3.2" fill="none" stroke="#000000" stroke-width="0.4"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 6.35 6.35"><circle cx="3.2" cy="3.2" r="0.55" fill="#000000"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 6.35 6.35"><rect x="1" y="4.9" width="4.35" height="0.3" fill="#000000"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 6.35 6.35"><circle cx="3.2" cy="3.2" r="0.3" fill="#000000"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 6.35 6.35"><circle cx="5.35" cy="3.2" r="0.35" fill="#000000"/></svg>)",
};

// Colours come from the raised button variant; only the resting background has the variant's alpha
// baked into the colour, while hover and pressed keep their alpha in separate fields.
ui_core::IconButton::Style iconStyle()
{
    const auto& raised = buttonVariants().raised;
    ui_core::IconButton::Style s;
    s.icon = palette()[46];
    s.iconHover = palette()[45];
    s.iconPressed = palette()[48];
    s.iconDisabled = palette()[49];
    s.iconToggled = palette()[45];
    s.background = ui_core::withFloatAlpha (raised.background, raised.alpha);
    s.backgroundHover = raised.backgroundHover;
    s.backgroundPressed = raised.backgroundPressed;
    s.hoverAlpha = raised.hoverAlpha;
    s.pressedAlpha = raised.pressedAlpha;
    s.toggledBorder = palette()[19];
    s.focusRing = palette()[24];
    s.cornerRadius = iconButtonTokens().cornerRadius;
    return s;
}

// Follows the accent variant, except the toggled alphas, which are fixed at 1.0, 0.9 and 0.8 for
// rest, hover and pressed.
ui_core::TextButton::Style textButtonStyle()
{
    const auto& accent = buttonVariants().accent;
    ui_core::TextButton::Style s;
    s.font = makeFontStyle (typography::body).font;
    s.text = palette()[8];
    s.textHover = palette()[9];
    s.textPressed = palette()[9];
    s.textToggled = accent.foreground;
    s.textDisabled = palette()[12];
    s.background = accent.background;
    s.backgroundHover = accent.backgroundHover;
    s.backgroundPressed = accent.backgroundPressed;
    s.backgroundToggled = accent.background;
    s.backgroundAlpha = accent.alpha;
    s.hoverAlpha = accent.hoverAlpha;
    s.pressedAlpha = accent.pressedAlpha;
    s.toggledAlpha = 1.0f;
    s.toggledHoverAlpha = 0.9f;
    s.toggledPressedAlpha = 0.8f;
    s.border = palette()[18];
    s.borderHover = palette()[16];
    s.borderPressed = palette()[19];
    s.borderToggled = palette()[19];
    s.cornerRadius = accent.cornerRadius;
    return s;
}

// Label and value fonts are both size 14, one Inter and one mono; padding comes from the first and
// fifth metrics entries.
ui_core::InlineToggleButton::Style toggleStyle()
{
    const auto& inl = inlineControlTokens();
    ui_core::InlineToggleButton::Style s;
    s.text = palette()[8];
    s.indicatorOff = palette()[12];
    s.indicatorOn = palette()[41];
    s.hover = inl.hoverBackground;
    s.hoverAlpha = inl.hoverAlpha;
    s.border = inl.border;
    s.borderAlpha = inl.borderAlpha;
    s.labelFont = ui_core::fonts::makeInterMediumFont (14.0f);
    s.valueFont = ui_core::fonts::makeMonoMediumFont (14.0f);
    s.paddingX = metrics()[0];
    s.paddingY = metrics()[4];
    return s;
}

ui_core::InlineComboBox::Style comboStyle()
{
    const auto& inl = inlineControlTokens();
    ui_core::InlineComboBox::Style s;
    s.valueFont = ui_core::fonts::makeMonoMediumFont (14.0f);
    s.labelFont = ui_core::fonts::makeInterMediumFont (14.0f);
    s.labelColour = palette()[8];
    s.valueColour = palette()[41];
    s.background = inl.hoverBackground;
    s.backgroundAlpha = inl.hoverAlpha;
    s.border = inl.border;
    s.borderAlpha = inl.borderAlpha;
    s.cornerRadius = inl.cornerRadius;
    s.paddingX = metrics()[0];
    s.paddingY = metrics()[4];
    // Must come after the valueFont assignment above, since the popup copies it; the menu's
    // highlighted row uses the input field background at 0.6 alpha.
    s.popupMenu.font = s.valueFont;
    s.popupMenu.background = palette()[4];
    s.popupMenu.text = palette()[8];
    s.popupMenu.highlightedText = palette()[7];
    s.popupMenu.highlightedBackground = ui_core::withFloatAlpha (inputTokens().fieldBackground, 0.6f);
    return s;
}

GF_SCREENSHOT ("widgets")
{
    // One background for every sheet; each sheet lives in its own block, so its widgets are
    // destroyed once it is saved.
    const auto background = palette()[0];

    {
        GallerySheet sheet ("IconButton", background);
        // Each row is a label, two flags and a juce::Button state handed to showLook; the disabled
        // row clears the first flag and the toggled rows set the second.
        const ButtonLook looks[] = {
            {"rest", true, false, juce::Button::buttonNormal},
            {"hover", true, false, juce::Button::buttonOver},
            {"pressed", true, false, juce::Button::buttonDown},
            {"disabled", false, false, juce::Button::buttonNormal},
            {"toggled", true, true, juce::Button::buttonNormal},
            {"toggled pressed", true, true, juce::Button::buttonDown},
        };
        for (const auto& look : looks)
        {
            // A new button per look, so no hover, press or toggle from an earlier look carries
            // into the next shot.
            ui_core::IconButton button ("icon");
            button.setStyle (iconStyle());
            button.setIconSvg (waveIconSvg);
            button.setSize (36, 36);
            showLook (button, look);
            sheet.add (look.name, button);
        }
        sheet.save (out);
    }

    {
        GallerySheet sheet ("MultiLayerLogoButton", background);
        ui_core::MultiLayerLogoButton::Style style;
        // Saturation and brightness per layer at a fixed hue of 0.0167; hoverSv has only five
        // rows, so the sixth layer's hover colour is taken from palette()[41] instead.
        const float layerSv[6][2] = {{0.02f, 0.70f}, {0.02f, 0.70f}, {0.02f, 0.08f},
                                     {0.02f, 0.70f}, {0.02f, 0.08f}, {0.02f, 0.70f}};
        const float hoverSv[5][2] = {{0.02f, 0.86f}, {0.35f, 0.99f}, {0.02f, 0.08f}, {0.02f, 0.86f}, {0.02f, 0.08f}};
        for (int i = 0; i < 6; ++i)
        {
            // juce::Colour's hue, saturation, brightness and alpha form; alpha 255 makes each
            // layer opaque.
            style.layerColours[(size_t)i] = juce::Colour (0.0167f, layerSv[i][0], layerSv[i][1], (juce::uint8)255);
            style.layerHoverColours[(size_t)i] =
                i < 5 ? juce::Colour (0.0167f, hoverSv[i][0], hoverSv[i][1], (juce::uint8)255) : palette()[41];
        }
        style.logoSize = 44;
        style.padding = 2;
        style.cornerRadius = 6.0f;
        for (auto state : {juce::Button::buttonNormal, juce::Button::buttonOver})
        {
            ui_core::MultiLayerLogoButton logo ("logo");
            logo.setStyle (style);
            // All six layers in index order, matching the six colour slots filled above.
            logo.setLayerSvgs (
                {logoLayers[0], logoLayers[1], logoLayers[2], logoLayers[3], logoLayers[4], logoLayers[5]});
            // 48 equals the logo size of 44 plus twice the padding of 2.
            logo.setSize (48, 48);
            logo.setState (state);
            sheet.add (state == juce::Button::buttonNormal ? "rest" : "hover", logo);
        }
        sheet.save (out);
    }

    {
        GallerySheet sheet ("TextButton", background);
        const ButtonLook looks[] = {
            {"rest", true, false, juce::Button::buttonNormal},
            {"hover", true, false, juce::Button::buttonOver},
            {"pressed", true, false, juce::Button::buttonDown},
            {"disabled", false, false, juce::Button::buttonNormal},
            {"toggled", true, true, juce::Button::buttonNormal},
            {"toggled hover", true, true, juce::Button::buttonOver},
        };
        for (const auto& look : looks)
        {
            ui_core::TextButton button ("text");
            button.setStyle (textButtonStyle());
            button.setText ("Harmonic");
            button.setSize (96, 32);
            showLook (button, look);
            sheet.add (look.name, button);
        }
        sheet.save (out);
    }

    {
        GallerySheet sheet ("InlineToggleButton", background);
        // Four shots with on as the outer loop: off, off hover, on, on hover.
        for (const bool on : {false, true})
            for (const bool hovered : {false, true})
            {
                ui_core::InlineToggleButton button ("DC Block");
                button.setStyle (toggleStyle());
                button.setSize (76, 40);
                // dontSendNotification sets the look without firing the button's listeners.
                button.setToggleState (on, juce::dontSendNotification);
                // Hover is faked by handing the button a synthetic mouseEnter built by
                // mouseEventFor.
                if (hovered)
                    button.mouseEnter (mouseEventFor (button));
                // Labels read, for example, "on hover" when both flags are true and "off" when
                // neither is.
                sheet.add (juce::String (on ? "on" : "off") + (hovered ? " hover" : ""), button);
            }
        sheet.save (out);
    }

    {
        GallerySheet sheet ("Labels", background);
        const auto labelFont = makeFontStyle (typography::label);
        ui_core::TextLabel::Style style;
        style.font = labelFont.font;
        style.text = palette()[8];
        style.textDisabled = palette()[12];

        ui_core::TextLabel plain ("Gain In");
        plain.setStyle (style);
        plain.setSize (90, 24);
        sheet.add ("text label", plain);

        // Shares the plain label's style; it differs only by setEnabled (false).
        ui_core::TextLabel disabled ("Gain Out");
        disabled.setStyle (style);
        disabled.setSize (90, 24);
        disabled.setEnabled (false);
        sheet.add ("disabled", disabled);

        // A copy, so the first two labels keep their style; this one adds a background, upper-case
        // text and 6 units of horizontal padding.
        auto boxed = style;
        boxed.background = palette()[1];
        boxed.upperCase = true;
        boxed.paddingX = 6;
        ui_core::TextLabel upper ("Mix");
        upper.setStyle (boxed);
        upper.setSize (90, 24);
        sheet.add ("upper, background", upper);

        // Indices -1, 0 and 7 give labels such as "harmonic -1"; each display is built fresh.
        for (const int index : {-1, 0, 7})
        {
            ui_components::HarmonicBalanceDisplay display;
            display.setSize (150, 24);
            display.showHarmonic (index);
            sheet.add ("harmonic " + juce::String (index), display);
        }
        sheet.save (out);
    }

    {
        GallerySheet sheet ("TextEditor", background);
        ui_core::TextEditor::Style style;
        style.font = makeFontStyle (typography::code).font;
        style.text = inputTokens().text;
        style.background = inputTokens().fieldBackground;
        style.backgroundAlpha = opacity()[6];
        style.outline = inputTokens().border;
        style.focusedOutline = inputTokens().focusedBorder;
        style.highlight = inputTokens().selection;

        // The empty editor shows only the placeholder text, drawn in the placeholder colour from
        // inputTokens.
        ui_core::TextEditor empty ("empty");
        empty.setStyle (style);
        empty.setSize (220, 28);
        empty.setTextToShowWhenEmpty ("Enter f(x), f(n), or f(x) ; f(n)", inputTokens().placeholder);
        sheet.add ("empty", empty);

        ui_core::TextEditor filled ("filled");
        filled.setStyle (style);
        filled.setSize (220, 28);
        filled.setText ("sin(x * pi) ; 1 / n");
        sheet.add ("with text", filled);

        // Copied from the shared style, so the last editor's style differs only in readOnly.
        auto readOnlyStyle = style;
        readOnlyStyle.readOnly = true;
        ui_core::TextEditor readOnly ("read only");
        readOnly.setStyle (readOnlyStyle);
        readOnly.setSize (220, 28);
        readOnly.setText ("tanh(2 * x)");
        sheet.add ("read only", readOnly);
        sheet.save (out);
    }

    {
        GallerySheet sheet ("InlineComboBox", background);
        // Each call builds an independent box: ids 1 to 5 hold 1x, 2x, 4x, 8x and 16x, since each
        // label is 1 << i for i from 0 to 4, and id 3 selects 4x.
        const auto makeBox = []
        {
            // Components cannot be copied, so the lambda returns each box in a unique_ptr.
            auto box = std::make_unique<ui_core::InlineComboBox> ("Oversample");
            box->setStyle (comboStyle());
            for (int i = 0; i < 5; ++i)
                box->addItem (juce::String (1 << i) + "x", i + 1);
            box->setSelectedId (3);
            box->setSize (86, 40);
            return box;
        };

        auto rest = makeBox();
        sheet.add ("rest", *rest);
        auto hover = makeBox();
        hover->mouseEnter (mouseEventFor (*hover));
        sheet.add ("hover", *hover);
        auto disabled = makeBox();
        disabled->setEnabled (false);
        sheet.add ("disabled", *disabled);
        auto none = makeBox();
        // -1 matches none of the ids 1 to 5.
        none->setSelectedId (-1);
        sheet.add ("no selection", *none);

        // The drop-down itself, opened from a box on the desktop.
        auto open = makeBox();
        // Unlike the other boxes, this one is put on the desktop and made visible before mouseDown
        // is sent to open the drop-down.
        open->setTopLeftPosition (40, 40);
        open->addToDesktop (0);
        open->setVisible (true);
        open->mouseDown (mouseEventFor (*open));
        auto* modal = juce::ModalComponentManager::getInstance();
        // The menu is taken as the first modal component; if none opened, the sheet is saved
        // without a menu shot.
        if (modal->getNumModalComponents() > 0)
        {
            auto* menu = modal->getModalComponent (0);
            // Two down-arrow presses go to the menu before it is captured, so the shot shows it
            // after keyboard movement.
            menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
            menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
            sheet.add ("menu", *menu);
        }
        // The box is destroyed and the message loop pumped before saving, so messages queued by
        // the box and its menu run while the test still owns everything.
        open.reset();
        test_support::pumpMessages (50);
        sheet.save (out);
    }
}
} // namespace
