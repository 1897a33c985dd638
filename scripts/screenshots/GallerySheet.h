/*
 * Collects captioned pictures and lays them out left to right on one PNG sheet. Each add either
 * takes a snapshot of a component or stores a given image. Save sizes the sheet from every stored
 * picture, paints each caption above its picture on the background colour, and writes the file
 * over any older one. Cells keep the order in which they were added, so a component can change
 * between adds and appear more than once.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace screenshots
{
// A contact sheet of widget pictures for a person to look at: each cell is a captioned snapshot on
// the editor's background colour, saved as a PNG.
class GallerySheet
{
public:
    GallerySheet (juce::String sheetName, juce::Colour backgroundColour)
        : name (std::move (sheetName)), background (backgroundColour)
    {
    }

    void add (const juce::String& caption, juce::Component& component)
    {
        // The snapshot is taken now, at scale 2, so later changes to the component do not alter
        // this cell.
        cells.push_back ({caption, component.createComponentSnapshot (component.getLocalBounds(), true, 2.0f)});
    }

    void add (const juce::String& caption, const juce::Image& picture) { cells.push_back ({caption, picture}); }

    // Writes <folder>/<name>.png and returns the file.
    juce::File save (const juce::File& folder) const
    {
        constexpr int margin = 16, captionHeight = 18;
        int width = margin, height = 0;
        for (const auto& cell : cells)
        {
            // Each column is at least 90 wide so that short pictures still leave room for a
            // caption; pictures 60 and 200 wide give 16+90+16+200+16 = 338.
            width += juce::jmax (cell.picture.getWidth(), 90) + margin;
            height = juce::jmax (height, cell.picture.getHeight());
        }
        // The height is the tallest picture, plus a margin above and below, plus the caption row.
        height += 2 * margin + captionHeight;

        juce::Image sheet (juce::Image::ARGB, width, height, true);
        juce::Graphics g (sheet);
        g.fillAll (background);
        g.setFont (12.0f);

        int x = margin;
        for (const auto& cell : cells)
        {
            g.setColour (juce::Colours::white.withAlpha (0.6f));
            g.drawText (cell.caption, x, margin / 2, juce::jmax (cell.picture.getWidth(), 90), captionHeight,
                        juce::Justification::centredLeft, true);
            g.drawImageAt (cell.picture, x, margin + captionHeight);
            x += juce::jmax (cell.picture.getWidth(), 90) + margin;
        }

        folder.createDirectory();
        const auto file = folder.getChildFile (name + ".png");
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat().writeImageToStream (sheet, stream);
        return file;
    }

private:
    struct Cell
    {
        juce::String caption;
        juce::Image picture;
    };

    juce::String name;
    juce::Colour background;
    std::vector<Cell> cells;
};

} // namespace screenshots
