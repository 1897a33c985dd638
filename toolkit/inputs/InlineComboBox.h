#pragma once

#include "toolkit/inputs/ComboBoxPopupLookAndFeel.h"

#include <functional>
#include <vector>

namespace ui_core
{
// A compact drop-down: a small label above the selected item's text; a click opens the item list
// as an asynchronous popup menu.
class InlineComboBox : public juce::Component, public juce::SettableTooltipClient
{
public:
    struct Item
    {
        juce::String text;
        int id = 0;
    };

    struct Style
    {
        juce::Font valueFont{14.0f};
        juce::Font labelFont{14.0f};
        int justification = juce::Justification::centred;
        juce::Colour labelColour{0xff808080};
        juce::Colour valueColour{0xffffffff};
        int labelGap = 2;                    // between the label row and the value row
        juce::Colour background{0x00000000}; // hover fill
        float backgroundAlpha = 0.05f;
        juce::Colour border{0xffd3d3d3}; // hover outline
        float borderAlpha = 0.8f;
        float borderThickness = 1.0f;
        float cornerRadius = 4.0f;
        int paddingX = 10;
        int paddingY = 6;
        ComboBoxPopupLookAndFeel::Style popupMenu;

        bool operator== (const Style&) const = default;
    };

    explicit InlineComboBox (const juce::String& labelText);
    ~InlineComboBox() override;

    // Called on the message thread with the chosen item's id after every choice in the drop-down,
    // also when that item was already selected. setSelectedId never calls it.
    std::function<void (int)> onSelectionChanged;

    void setStyle (const Style& newStyle);
    const Style& getStyle() const noexcept { return style; }

    void addItem (const juce::String& text, int id);
    const std::vector<Item>& getItems() const noexcept { return items; }

    void setSelectedId (int id);
    int getSelectedId() const noexcept { return selectedId; }

    // The text of the first item with the selected id; empty when none has it.
    juce::String getSelectedText() const;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;

private:
    void showPopupMenu();
    void choose (int id);

    Style style;
    ComboBoxPopupLookAndFeel popupLookAndFeel;
    juce::String label;
    std::vector<Item> items;
    int selectedId = -1;
    bool hovered = false;
    bool isMenuOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InlineComboBox)
};
} // namespace ui_core
