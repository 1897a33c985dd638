/*
 * Tests SplineLayer, which holds one anchor list and evaluates it with SplineEvaluator. setAnchors
 * stores its own copy, and getAnchorsShared hands a reader on another thread the whole current
 * list. The layer writes to a juce::ValueTree and reads back from one. An empty layer evaluates to
 * 0, and reading a tree that has no usable anchors leaves the current list as it is.
 */
#include "engine/SplineLayer.h"
#include "engine/SplineEvaluator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>
#include <vector>

namespace
{
using dsp_core::SplineAnchor;
using dsp_core::SplineLayer;

// The middle anchor alone has hasCustomTangent true, so the bool property is checked with both
// values.
const std::vector<SplineAnchor> threeAnchors{{-1.0, -0.5, false, 0.25}, {0.1, 0.3, true, -2.0}, {1.0, 0.9, false, 1.0}};

TEST (SplineLayer, StartsEmptyAndEvaluatesToZero)
{
    SplineLayer layer;
    EXPECT_TRUE (layer.getAnchors().empty());
    // Even an empty layer returns a non-null shared list, so readers can dereference it without
    // checking.
    ASSERT_NE (layer.getAnchorsShared(), nullptr);
    EXPECT_TRUE (layer.getAnchorsShared()->empty());
    for (const double x : {-2.0, 0.0, 0.5})
        EXPECT_EQ (layer.evaluate (x), 0.0);
}

TEST (SplineLayer, StoresACopyAndEvaluatesLikeTheEvaluator)
{
    SplineLayer layer;
    auto anchors = threeAnchors;
    layer.setAnchors (anchors);
    // Changing the caller's vector after setAnchors must not reach the layer.
    anchors[0].y = 99.0; // the caller's list is not shared

    EXPECT_EQ (layer.getAnchors(), threeAnchors);
    for (const double x : {-3.0, -1.0, -0.4, 0.1, 0.6, 1.0, 2.0})
        EXPECT_EQ (layer.evaluate (x), dsp_core::SplineEvaluator::evaluate (threeAnchors, x)) << "x = " << x;
    // A NaN input evaluates the same as x = 0.
    EXPECT_EQ (layer.evaluate (std::numeric_limits<double>::quiet_NaN()), layer.evaluate (0.0));

    // Setting an empty list brings back the zero output of a fresh layer.
    layer.setAnchors ({});
    EXPECT_TRUE (layer.getAnchors().empty());
    EXPECT_EQ (layer.evaluate (0.5), 0.0);
}

TEST (SplineLayer, AReaderOnAnotherThreadSeesOnlyWholeLists)
{
    // List A: three anchors at y = 1; list B: five at y = 2. A torn read would mix them.
    const std::vector<SplineAnchor> listA (3, SplineAnchor{0.0, 1.0, false, 0.0});
    // Every anchor in a list has the same y, so checking the size, first y and last y is enough to
    // spot a mix of the two lists.
    const std::vector<SplineAnchor> listB (5, SplineAnchor{0.0, 2.0, false, 0.0});

    SplineLayer layer;
    layer.setAnchors (listA);
    std::atomic<bool> done{false};
    std::atomic<int> inconsistentReads{0};

    std::thread reader (
        [&]
        {
            while (!done.load())
            {
                // The reader checks one snapshot taken in a single call, never the layer again, so
                // a swap during the checks cannot make a whole list look torn.
                const auto list = layer.getAnchorsShared();
                const bool isA = list->size() == 3 && (*list)[0].y == 1.0 && list->back().y == 1.0;
                const bool isB = list->size() == 5 && (*list)[0].y == 2.0 && list->back().y == 2.0;
                if (!isA && !isB)
                    ++inconsistentReads;
            }
        });

    // 20000 alternating writes give the reader many chances to see a swap in progress.
    for (int i = 0; i < 20000; ++i)
        layer.setAnchors (i % 2 == 0 ? listB : listA);
    done = true;
    reader.join();

    EXPECT_EQ (inconsistentReads.load(), 0);
}

TEST (SplineLayer, ValueTreeHoldsAnAnchorsChildOnlyWhenThereAreAnchors)
{
    SplineLayer layer;
    // An empty layer writes a bare "SplineLayer" node with no properties and no "Anchors" child.
    auto empty = layer.toValueTree();
    EXPECT_EQ (empty.getType().toString(), "SplineLayer");
    EXPECT_EQ (empty.getNumProperties(), 0);
    EXPECT_EQ (empty.getNumChildren(), 0);

    layer.setAnchors (threeAnchors);
    const auto tree = layer.toValueTree();
    EXPECT_EQ (tree.getNumProperties(), 0);
    ASSERT_EQ (tree.getNumChildren(), 1);
    const auto anchorsTree = tree.getChild (0);
    EXPECT_EQ (anchorsTree.getType().toString(), "Anchors");
    EXPECT_EQ (anchorsTree.getNumProperties(), 0);
    ASSERT_EQ (anchorsTree.getNumChildren(), 3);

    for (int i = 0; i < 3; ++i)
    {
        const auto a = anchorsTree.getChild (i);
        const auto& expected = threeAnchors[(size_t)i];
        EXPECT_EQ (a.getType().toString(), "Anchor");
        ASSERT_EQ (a.getNumProperties(), 4);
        // Properties are expected in this order, with x, y and tangent stored as doubles and the
        // flag as a bool.
        const char* names[] = {"x", "y", "tangent", "hasCustomTangent"};
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ (a.getPropertyName (p).toString(), names[p]);
        EXPECT_TRUE (a["x"].isDouble());
        EXPECT_TRUE (a["y"].isDouble());
        EXPECT_TRUE (a["tangent"].isDouble());
        EXPECT_TRUE (a["hasCustomTangent"].isBool());
        EXPECT_EQ ((double)a["x"], expected.x);
        EXPECT_EQ ((double)a["y"], expected.y);
        EXPECT_EQ ((double)a["tangent"], expected.tangent);
        EXPECT_EQ ((bool)a["hasCustomTangent"], expected.hasCustomTangent);
    }

    SplineLayer restored;
    restored.fromValueTree (tree);
    EXPECT_EQ (restored.getAnchors(), threeAnchors);
}

// Builds a "SplineLayer" tree whose single "Anchors" child holds the given children in order, so
// malformed anchors can be tested.
juce::ValueTree splineTreeWith (std::initializer_list<juce::ValueTree> anchorChildren)
{
    juce::ValueTree anchors ("Anchors");
    for (auto child : anchorChildren)
        anchors.appendChild (child, nullptr);
    juce::ValueTree tree ("SplineLayer");
    tree.appendChild (anchors, nullptr);
    return tree;
}

TEST (SplineLayer, ReadingSkipsForeignChildrenAndDefaultsMissingOrNonFiniteNumbers)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    SplineLayer layer;
    // A property that is missing or not finite reads as 0, and a missing flag reads as false.
    // Children not typed "Anchor" are skipped, so three anchors come back from four children.
    layer.fromValueTree (splineTreeWith ({
        juce::ValueTree ("Anchor"),                                // every property missing
        juce::ValueTree ("Point").setProperty ("x", 0.5, nullptr), // not an anchor
        juce::ValueTree ("Anchor")
            .setProperty ("x", nan, nullptr)
            .setProperty ("y", 0.25, nullptr)
            .setProperty ("tangent", -inf, nullptr)
            .setProperty ("hasCustomTangent", true, nullptr),
        juce::ValueTree ("Anchor")
            .setProperty ("x", 0.75, nullptr)
            .setProperty ("y", inf, nullptr)
            .setProperty ("tangent", 1.5, nullptr),
    }));

    const std::vector<SplineAnchor> expected{
        {0.0, 0.0, false, 0.0},
        {0.0, 0.25, true, 0.0},
        {0.75, 0.0, false, 1.5},
    };
    EXPECT_EQ (layer.getAnchors(), expected);
}

TEST (SplineLayer, ReadingNoAnchorsKeepsTheCurrentOnes)
{
    struct Case
    {
        const char* name;
        juce::ValueTree tree;
    };
    // Each case gives no anchors to read: no list, an empty list, only foreign children, a wrongly
    // cased type name or an invalid tree.
    const Case cases[] = {
        {"no Anchors child", juce::ValueTree ("SplineLayer")},
        {"empty Anchors child", splineTreeWith ({})},
        {"only foreign children", splineTreeWith ({juce::ValueTree ("Point")})},
        {"another type",
         []
         {
             auto tree = splineTreeWith ({juce::ValueTree ("Anchor")});
             // The type check is case-sensitive, so "splineLayer" is rejected even though its
             // children are valid.
             juce::ValueTree renamed ("splineLayer");
             renamed.copyPropertiesAndChildrenFrom (tree, nullptr);
             return renamed;
         }()},
        {"invalid tree", juce::ValueTree()},
    };
    for (const auto& c : cases)
    {
        SplineLayer layer;
        layer.setAnchors (threeAnchors);
        layer.fromValueTree (c.tree);
        EXPECT_EQ (layer.getAnchors(), threeAnchors) << c.name;
    }
}
} // namespace
