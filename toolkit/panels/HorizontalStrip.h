#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace ui_panels
{
// A row of components on a rounded, shadowed surface. Fixed items keep their width and the row is
// centred; flexible items share the width the fixed ones leave.
class HorizontalStrip : public juce::Component
{
public:
    struct Style
    {
        juce::Colour background{0xff000000};
        float backgroundAlpha = 1.0f;
        juce::Colour border{0xffffffff};
        float borderAlpha = 0.0f; // no outline at 0 or less
        float borderThickness = 1.0f;
        float cornerRadius = 8.0f; // square corners at 0 or less
        float shadowAlpha = 0.08f; // no shadow at 0 or less
        int shadowOffsetY = 1;
        int shadowRadius = 2;
        int spacing = 16; // gap between items
        int paddingX = 12;
        int paddingY = 0;

        bool operator== (const Style&) const = default;
    };

    // A fixed item narrower than one pixel is laid out as this wide.
    static constexpr int defaultItemWidth = 100;

    HorizontalStrip();
    ~HorizontalStrip() override;

    void setStyle (const Style& newStyle);
    const Style& getStyle() const noexcept { return style; }

    // Takes ownership of the component (never null), shows it as a child and lays the row out again.
    // The owner may keep a plain pointer to it while the strip lives.
    void addItem (std::unique_ptr<juce::Component> component, bool flexible);

    int getNumItems() const noexcept { return (int)items.size(); }
    juce::Component* getItem (int index) const noexcept;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    struct Item
    {
        std::unique_ptr<juce::Component> component;
        bool flexible = false;
    };

    Style style;
    std::vector<Item> items;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HorizontalStrip)
};
} // namespace ui_panels
