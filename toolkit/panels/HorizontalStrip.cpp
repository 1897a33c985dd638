/*
 * Owns a row of components and spreads the visible ones across its width. Fixed items keep their
 * own width, or defaultItemWidth while that width is zero. Flexible items split equally what
 * remains after padding, fixed widths and gaps. The row is then centred; hidden items take no slot
 * and no gap. Each added item and each changed style triggers a layout.
 */
#include "toolkit/panels/HorizontalStrip.h"

#include "toolkit/panels/PanelSurface.h"

namespace ui_panels
{
HorizontalStrip::HorizontalStrip()
{
    setSize (600, 40);
}

HorizontalStrip::~HorizontalStrip() = default;

void HorizontalStrip::setStyle (const Style& newStyle)
{
    if (newStyle == style)
        return;

    style = newStyle;
    resized();
    repaint();
}

void HorizontalStrip::addItem (std::unique_ptr<juce::Component> component, bool flexible)
{
    jassert (component != nullptr);
    // Release builds skip a null component instead of storing it, so layout never meets a null.
    if (component == nullptr)
        return;

    addAndMakeVisible (*component);
    items.push_back ({std::move (component), flexible});
    resized();
}

juce::Component* HorizontalStrip::getItem (int index) const noexcept
{
    // An index out of range, a negative one included, gives nullptr.
    return juce::isPositiveAndBelow (index, (int)items.size()) ? items[(size_t)index].component.get() : nullptr;
}

void HorizontalStrip::resized()
{
    if (items.empty())
        return;

    const auto fixedWidth = [] (const Item& item)
    {
        const auto width = item.component->getWidth();
        // A component still at width 0 is laid out at defaultItemWidth.
        return width == 0 ? defaultItemWidth : width;
    };

    int visibleCount = 0;
    int flexibleCount = 0;
    int fixedSum = 0;
    for (const auto& item : items)
    {
        if (!item.component->isVisible())
            continue;
        ++visibleCount;
        if (item.flexible)
            ++flexibleCount;
        else
            fixedSum += fixedWidth (item);
    }

    auto available = juce::jmax (getWidth() - 2 * style.paddingX, 0);
    const auto gaps = juce::jmax (visibleCount - 1, 0) * style.spacing;

    // Flexible items share what is left; when the fixed items and gaps already overflow, they get no
    // width at all rather than a negative one.
    int flexibleWidth = 0;
    if (flexibleCount > 0)
    {
        // Integer division can leave up to flexibleCount - 1 pixels over; 100 spare pixels over 3
        // items gives 33 each, with 1 left.
        flexibleWidth = juce::jmax (0, (available - fixedSum - gaps) / flexibleCount);
        available -= flexibleCount * flexibleWidth;
    }

    // Example: width 600, padding 10, one fixed item of 100 and no flexible ones give x = 10 +
    // (580 - 100) / 2 = 250. When fixed items overflow, the offset is negative and the row starts
    // left of the padding.
    auto x = style.paddingX + (available - fixedSum - gaps) / 2;
    const auto itemHeight = juce::jmax (getHeight() - 2 * style.paddingY, 0);
    for (const auto& item : items)
    {
        if (!item.component->isVisible())
            continue;
        const auto width = item.flexible ? flexibleWidth : fixedWidth (item);
        item.component->setBounds (x, style.paddingY, width, itemHeight);
        x += width + style.spacing;
    }
}

void HorizontalStrip::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    juce::Path surface;
    // A radius of zero or less gives a plain rectangle.
    if (style.cornerRadius > 0.0f)
        surface.addRoundedRectangle (bounds, style.cornerRadius);
    else
        surface.addRectangle (bounds);

    paintPanelSurface (g, surface, style);
}
} // namespace ui_panels
