/*
 * Tests how LayeredTransferFunction saves its state to a juce::ValueTree with toValueTree and
 * loads it back with fromValueTree. The first tests pin down the saved layout: the root type, the
 * order of its properties, the BaseLayer, HarmonicLayer and SplineLayer children, and a table
 * stored as raw doubles. A round trip through the binary ValueTree stream must bring back
 * everything except the render mode. A table of restore cases loads damaged, partial or foreign
 * trees into a Target whose state differs from the defaults, then shows which values were kept and
 * which were taken. The restore must also bump the version exactly once, and only once per batch.
 */
#include "engine/LayeredTransferFunction.h"
#include "engine/StateIds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
using dsp_core::HarmonicLayer;
using dsp_core::LayeredTransferFunction;
using dsp_core::SplineAnchor;
using RenderMode = LayeredTransferFunction::RenderMode;
using ExtrapolationMode = LayeredTransferFunction::ExtrapolationMode;
namespace StateIds = dsp_core::StateIds;

// Non-finite values used to build damaged trees that the restore must skip.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Serves both as saved content and as the Target's own anchors, so a kept anchor list shows up as
// exactly this vector. Only the middle anchor has a custom tangent.
const std::vector<SplineAnchor> threeAnchors{{-1.0, -0.5, false, 0.25}, {0.1, 0.3, true, -2.0}, {1.0, 0.9, false, 1.0}};

// Collects names in the tree's own property order, so comparing the vector also checks the order,
// not just the set.
std::vector<std::string> propertyNames (const juce::ValueTree& tree)
{
    std::vector<std::string> names;
    for (int i = 0; i < tree.getNumProperties(); ++i)
        names.push_back (tree.getPropertyName (i).toString().toStdString());
    return names;
}

// Collects child types in child order, so an equality check also fixes the order of layers.
std::vector<std::string> childTypes (const juce::ValueTree& tree)
{
    std::vector<std::string> types;
    for (const auto& child : tree)
        types.push_back (child.getType().toString().toStdString());
    return types;
}

// Builds the same byte layout that tableData is expected to use, 8 bytes per value. It is used to
// check saved tables and to craft short, long or broken ones.
juce::MemoryBlock doublesBlock (const std::vector<double>& values)
{
    juce::MemoryOutputStream out;
    for (const double v : values)
        out.writeDouble (v); // little-endian
    return out.getMemoryBlock();
}

//==============================================================================
TEST (LayeredTransferFunctionValueTree, NodesAndPropertiesHaveTheirNamesTypesAndOrder)
{
    // Four table entries over [-1, 1], so the saved block must be 4 × 8 = 32 bytes.
    LayeredTransferFunction f (4, -1.0, 1.0);
    f.setBaseLayerValue (0, 0.0);
    f.setBaseLayerValue (1, 1.0);
    f.setBaseLayerValue (2, -2.5);
    f.setBaseLayerValue (3, 0.1);
    f.setCoefficient (0, 0.75);
    f.setSplineAnchors (threeAnchors);
    f.setExtrapolationMode (ExtrapolationMode::Linear);
    // Refreshes the scalar before toValueTree reads it.
    f.updateNormalizationScalar();

    const auto tree = f.toValueTree();

    EXPECT_EQ (tree.getType().toString(), "LayeredTransferFunction");
    // The render mode is not among the saved properties. Later tests show that fromValueTree never
    // changes it.
    EXPECT_EQ (propertyNames (tree), (std::vector<std::string>{"coefficients", "normalizationScalar",
                                                               "normalizationEnabled", "extrapolationMode"}));
    // BaseLayer appears here because the table has four entries. With zero entries it is left out,
    // as the next test shows.
    EXPECT_EQ (childTypes (tree), (std::vector<std::string>{"BaseLayer", "HarmonicLayer", "SplineLayer"}));

    const auto* coefficients = tree[StateIds::coefficients].getArray();
    ASSERT_NE (coefficients, nullptr);
    // The array length is the fixed coefficient count, which is 41 (see the "cut at 41" case),
    // whatever was set.
    ASSERT_EQ (coefficients->size(), LayeredTransferFunction::numCoefficients);
    for (int i = 0; i < coefficients->size(); ++i)
    {
        // Every entry must be a double var, including unset ones, not an int or a string.
        EXPECT_TRUE (coefficients->getReference (i).isDouble()) << "coefficient " << i;
        EXPECT_EQ ((double)coefficients->getReference (i), f.getCoefficients()[(size_t)i]) << "coefficient " << i;
    }

    EXPECT_TRUE (tree[StateIds::normalizationScalar].isDouble());
    EXPECT_EQ ((double)tree[StateIds::normalizationScalar], f.getNormalizationScalar());
    EXPECT_TRUE (tree[StateIds::normalizationEnabled].isBool());
    // Normalisation was never switched off on this function, so the saved switch is true.
    EXPECT_TRUE ((bool)tree[StateIds::normalizationEnabled]);
    EXPECT_TRUE (tree[StateIds::extrapolationMode].isInt());
    // Linear is saved as the int 1. Clamp is 0, as the "extrapolation mode stored as a double"
    // case relies on.
    EXPECT_EQ ((int)tree[StateIds::extrapolationMode], 1);

    const auto base = tree.getChild (0);
    EXPECT_EQ (propertyNames (base), (std::vector<std::string>{"tableData"}));
    EXPECT_EQ (base.getNumChildren(), 0);
    const auto* block = base[StateIds::tableData].getBinaryData();
    ASSERT_NE (block, nullptr);
    // The block holds only the doubles, with no count or header.
    ASSERT_EQ (block->getSize(), 4 * sizeof (double));
    const auto* bytes = static_cast<const unsigned char*> (block->getData());
    // 1.0 is 0x3FF0000000000000 and -2.5 is 0xC004000000000000, stored low byte first.
    const unsigned char one[8] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    const unsigned char minusTwoAndAHalf[8] = {0, 0, 0, 0, 0, 0, 0x04, 0xC0};
    // Entry i starts at byte 8 × i, so offset 8 is entry 1 (1.0) and offset 16 is entry 2 (-2.5).
    EXPECT_EQ (std::memcmp (bytes + 8, one, 8), 0);
    EXPECT_EQ (std::memcmp (bytes + 16, minusTwoAndAHalf, 8), 0);
    // Compares the whole block, so entries 0 and 3 are also checked against the same encoding.
    EXPECT_EQ (*block, doublesBlock (f.getBaseLayer()));

    const auto harmonics = tree.getChild (1);
    EXPECT_EQ (propertyNames (harmonics), (std::vector<std::string>{"numHarmonics", "algorithm"}));
    // 40 is saved although it was never set here. On restore the saved count is ignored (see
    // "stored harmonic count is ignored").
    EXPECT_EQ ((int)harmonics[StateIds::numHarmonics], 40);
    // The default algorithm is saved as the lowercase string "trig".
    EXPECT_EQ (harmonics[StateIds::algorithm].toString(), "trig");

    const auto spline = tree.getChild (2);
    // SplineLayer has no properties of its own. Its anchors sit under one Anchors child, one
    // Anchor per anchor, in list order.
    EXPECT_EQ (spline.getNumProperties(), 0);
    EXPECT_EQ (childTypes (spline), (std::vector<std::string>{"Anchors"}));
    EXPECT_EQ (childTypes (spline.getChild (0)), (std::vector<std::string>{"Anchor", "Anchor", "Anchor"}));
    // Checks the property order of the middle anchor, the one with a custom tangent.
    EXPECT_EQ (propertyNames (spline.getChild (0).getChild (1)),
               (std::vector<std::string>{"x", "y", "tangent", "hasCustomTangent"}));
}

TEST (LayeredTransferFunctionValueTree, EmptyTableAndEmptySplineLeaveTheirChildrenOut)
{
    // A zero-size table, with no anchors set.
    LayeredTransferFunction empty (0, -1.0, 1.0);
    const auto tree = empty.toValueTree();
    // With no table entries the BaseLayer child is left out. The SplineLayer is still written.
    EXPECT_EQ (childTypes (tree), (std::vector<std::string>{"HarmonicLayer", "SplineLayer"}));
    // Child 1 is the SplineLayer. With no anchors it has no Anchors child.
    EXPECT_EQ (tree.getChild (1).getNumChildren(), 0);
}

TEST (LayeredTransferFunctionValueTree, RoundTripReproducesTheStoredStateButNotTheRenderMode)
{
    // 256 table entries, each sin(0.1 × i), so every entry differs from its neighbours.
    LayeredTransferFunction source (256, -1.0, 1.0);
    for (int i = 0; i < 256; ++i)
        source.setBaseLayerValue (i, std::sin (0.1 * i));
    for (int n = 0; n < LayeredTransferFunction::numCoefficients; ++n)
        source.setCoefficient (n, 0.01 * n - 0.2);
    source.getHarmonicLayer().setAlgorithm (HarmonicLayer::Algorithm::Polynomial);
    source.setSplineAnchors (threeAnchors);
    source.setExtrapolationMode (ExtrapolationMode::Linear);
    source.updateNormalizationScalar();
    // Normalisation is switched off after the scalar is computed. The restore must therefore bring
    // back a computed scalar together with a false switch.
    source.setNormalizationEnabled (false);
    // The source renders with Spline and the target is set to BaseLayer. A restored render mode
    // would show as Spline.
    source.setRenderMode (RenderMode::Spline);

    // Through the binary stream the plug-in state uses, as a host would store it.
    juce::MemoryOutputStream out;
    source.toValueTree().writeToStream (out);
    // Parses back the exact bytes writeToStream produced, as a host would store and reload plug-in
    // state.
    const auto stored = juce::ValueTree::readFromData (out.getData(), out.getDataSize());

    LayeredTransferFunction restored (256, -1.0, 1.0);
    restored.setRenderMode (RenderMode::BaseLayer);
    // Captured so the test can require that fromValueTree raises the version by exactly one.
    const auto versionBefore = restored.getVersion();
    restored.fromValueTree (stored);

    EXPECT_EQ (restored.getVersion(), versionBefore + 1);
    EXPECT_EQ (restored.getBaseLayer(), source.getBaseLayer());
    EXPECT_EQ (restored.getCoefficients(), source.getCoefficients());
    EXPECT_EQ (restored.getHarmonicLayer().getAlgorithm(), HarmonicLayer::Algorithm::Polynomial);
    // After the restore the harmonic basis must be valid for the restored Polynomial algorithm.
    EXPECT_TRUE (restored.getHarmonicLayer().isBasisValid());
    EXPECT_EQ (restored.getSplineLayer().getAnchors(), threeAnchors);
    EXPECT_EQ (restored.getNormalizationScalar(), source.getNormalizationScalar());
    // Ensures the compared scalar is not 1.0, so the equality above checks a computed value.
    EXPECT_NE (restored.getNormalizationScalar(), 1.0);
    EXPECT_FALSE (restored.isNormalizationEnabled());
    EXPECT_EQ (restored.getExtrapolationMode(), ExtrapolationMode::Linear);
    // The render mode is not part of the saved state, so the target keeps BaseLayer.
    EXPECT_EQ (restored.getRenderMode(), RenderMode::BaseLayer);
    // Requires bit-identical output at these points, including the range end 1.0, even though the
    // two render modes differ.
    for (const double x : {-0.9, -0.2, 0.33, 1.0})
        EXPECT_EQ (restored.evaluate (x), source.evaluate (x));
}

//==============================================================================
// Restores into a function whose state differs from the defaults everywhere, so that a kept value
// and a taken value can be told apart.
constexpr int targetSize = 8;

// Fixture whose every saved field has a distinctive value: table 0.5, coefficients 0.25,
// Polynomial, threeAnchors, normalisation off and Linear. A result holding 0.5 or 0.25 therefore
// proves the value was kept.
struct Target
{
    LayeredTransferFunction f{targetSize, -1.0, 1.0};

    Target()
    {
        for (int i = 0; i < targetSize; ++i)
            f.setBaseLayerValue (i, 0.5);
        for (int n = 0; n < LayeredTransferFunction::numCoefficients; ++n)
            f.setCoefficient (n, 0.25);
        f.getHarmonicLayer().setAlgorithm (HarmonicLayer::Algorithm::Polynomial);
        f.setSplineAnchors (threeAnchors);
        // The scalar is computed from this state before normalisation is turned off, so the saved
        // scalar and the switch are independent.
        f.updateNormalizationScalar();
        f.setNormalizationEnabled (false);
        f.setExtrapolationMode (ExtrapolationMode::Linear);
        f.setRenderMode (RenderMode::Spline);
        // Neither the paint-stroke flag nor the Spline render mode is saved. Every restore case
        // checks that both stay as set here.
        f.setPaintStrokeActive (true);
    }
};

// A complete tree from a source whose every value differs from the target's.
juce::ValueTree sourceTree()
{
    // Same size as Target, so a complete table replaces every entry.
    LayeredTransferFunction source (targetSize, -1.0, 1.0);
    for (int i = 0; i < targetSize; ++i)
        source.setBaseLayerValue (i, -1.0 - i);
    for (int n = 0; n < LayeredTransferFunction::numCoefficients; ++n)
        source.setCoefficient (n, -(double)n);
    source.setSplineAnchors ({{0.0, 0.6, true, 1.0}});
    // Clamp and normalisation on are the opposite of Target. The algorithm is left at its default,
    // Trig, unlike Target's Polynomial.
    source.setExtrapolationMode (ExtrapolationMode::Clamp);
    source.setNormalizationEnabled (true);
    source.updateNormalizationScalar();
    return source.toValueTree();
}

// One restore scenario. name labels the failure trace, makeTree builds the input tree, and check
// compares the restored function with an untouched Target. expectIncrement is false only for trees
// the restore rejects outright.
struct RestoreCase
{
    std::string name;
    std::function<juce::ValueTree()> makeTree;
    std::function<void (const LayeredTransferFunction& restored, const LayeredTransferFunction& before)> check;
    bool expectIncrement = true;
};

// Starts from a complete source tree and applies a single edit, so each case damages one part and
// the rest is still taken.
juce::ValueTree sourceTreeWith (const std::function<void (juce::ValueTree&)>& edit)
{
    auto tree = sourceTree();
    edit (tree);
    return tree;
}

juce::ValueTree sourceTreeWithAnchors (std::initializer_list<juce::ValueTree> anchorChildren)
{
    return sourceTreeWith (
        [anchorChildren] (juce::ValueTree& tree)
        {
            // Empties SplineLayer/Anchors and refills it with the given children in order.
            auto anchors = tree.getChildWithName (StateIds::splineLayer).getChildWithName (StateIds::anchors);
            anchors.removeAllChildren (nullptr);
            for (auto child : anchorChildren)
                anchors.appendChild (child, nullptr);
        });
}

// Check for rejected trees: every saved field must still equal the untouched Target's.
void expectUnchanged (const LayeredTransferFunction& restored, const LayeredTransferFunction& before)
{
    EXPECT_EQ (restored.getBaseLayer(), before.getBaseLayer());
    EXPECT_EQ (restored.getCoefficients(), before.getCoefficients());
    EXPECT_EQ (restored.getHarmonicLayer().getAlgorithm(), before.getHarmonicLayer().getAlgorithm());
    EXPECT_EQ (restored.getSplineLayer().getAnchors(), before.getSplineLayer().getAnchors());
    EXPECT_EQ (restored.getNormalizationScalar(), before.getNormalizationScalar());
    EXPECT_EQ (restored.isNormalizationEnabled(), before.isNormalizationEnabled());
    EXPECT_EQ (restored.getExtrapolationMode(), before.getExtrapolationMode());
}

TEST (LayeredTransferFunctionValueTree, RestoreRulesForMissingForeignAndDamagedContent)
{
    const auto source = sourceTree();
    // Read from the tree so the "complete tree" case can compare the scalar without recomputing
    // it.
    const double sourceScalar = source[StateIds::normalizationScalar];

    // The first two cases are rejected outright, with no version bump: a type name that differs
    // only in letter case, and an invalid tree. A correctly named but empty tree is accepted and
    // still bumps the version.
    const RestoreCase cases[] = {
        {"another type", [] { return juce::ValueTree ("layeredTransferFunction"); }, expectUnchanged, false},
        {"invalid tree", [] { return juce::ValueTree(); }, expectUnchanged, false},
        {"empty tree: only the normalisation switch defaults",
         [] { return juce::ValueTree (StateIds::layeredTransferFunction); },
         [] (auto& r, auto& before)
         {
             // A missing switch turns normalisation on, unlike every other missing value, which is
             // kept.
             EXPECT_TRUE (r.isNormalizationEnabled());
             EXPECT_EQ (r.getBaseLayer(), before.getBaseLayer());
             EXPECT_EQ (r.getCoefficients(), before.getCoefficients());
             EXPECT_EQ (r.getHarmonicLayer().getAlgorithm(), before.getHarmonicLayer().getAlgorithm());
             EXPECT_EQ (r.getSplineLayer().getAnchors(), before.getSplineLayer().getAnchors());
             EXPECT_EQ (r.getNormalizationScalar(), before.getNormalizationScalar());
             EXPECT_EQ (r.getExtrapolationMode(), before.getExtrapolationMode());
         }},
        {"no coefficients",
         [] { return sourceTreeWith ([] (auto& t) { t.removeProperty (StateIds::coefficients, nullptr); }); },
         [] (auto& r, auto& before) { EXPECT_EQ (r.getCoefficients(), before.getCoefficients()); }},
        {"coefficients not an array",
         [] { return sourceTreeWith ([] (auto& t) { t.setProperty (StateIds::coefficients, "1, 2, 3", nullptr); }); },
         [] (auto& r, auto& before) { EXPECT_EQ (r.getCoefficients(), before.getCoefficients()); }},
        {"three coefficients fill the start",
         []
         {
             return sourceTreeWith (
                 [] (auto& t) {
                     // Mixed var types (double, int and the string "4.5") are all converted to
                     // doubles. Entries 3 to 40 keep the target's 0.25.
                     t.setProperty (StateIds::coefficients, juce::Array<juce::var>{2.0, 3, "4.5"}, nullptr);
                 });
         },
         [] (auto& r, auto&)
         {
             std::vector<double> expected (LayeredTransferFunction::numCoefficients, 0.25);
             expected[0] = 2.0;
             expected[1] = 3.0;
             expected[2] = 4.5;
             EXPECT_EQ (r.getCoefficients(), expected);
         }},
        {"fifty coefficients are cut at 41",
         []
         {
             return sourceTreeWith (
                 [] (auto& t)
                 {
                     juce::Array<juce::var> many;
                     // 50 values: 0, 0.5, … 24.5. Only indices 0 to 40 are taken, so the last kept
                     // value is 40 × 0.5 = 20.0.
                     for (int i = 0; i < 50; ++i)
                         many.add (i * 0.5);
                     t.setProperty (StateIds::coefficients, many, nullptr);
                 });
         },
         [] (auto& r, auto&)
         {
             ASSERT_EQ ((int)r.getCoefficients().size(), LayeredTransferFunction::numCoefficients);
             EXPECT_EQ (r.getCoefficients().back(), 20.0);
         }},
        {"non-finite coefficients are skipped",
         []
         {
             return sourceTreeWith (
                 [] (auto& t) {
                     // Non-finite entries are skipped in place rather than shifting the rest. 3.0
                     // stays at index 1 and 7.0 at index 4, while indices 0, 2 and 3 keep 0.25.
                     t.setProperty (StateIds::coefficients, juce::Array<juce::var>{nan, 3.0, inf, -inf, 7.0}, nullptr);
                 });
         },
         [] (auto& r, auto&)
         {
             EXPECT_EQ (r.getCoefficients()[0], 0.25);
             EXPECT_EQ (r.getCoefficients()[1], 3.0);
             EXPECT_EQ (r.getCoefficients()[2], 0.25);
             EXPECT_EQ (r.getCoefficients()[3], 0.25);
             EXPECT_EQ (r.getCoefficients()[4], 7.0);
         }},
        {"short table fills the start",
         []
         {
             return sourceTreeWith (
                 [] (auto& t)
                 {
                     t.getChildWithName (StateIds::baseLayer)
                         .setProperty (StateIds::tableData, doublesBlock ({9.0, 8.0, 7.0}), nullptr);
                 });
         },
         [] (auto& r, auto&) {
             // Three values fill indices 0 to 2. The other five entries keep the target's 0.5.
             EXPECT_EQ (r.getBaseLayer(), (std::vector<double>{9.0, 8.0, 7.0, 0.5, 0.5, 0.5, 0.5, 0.5}));
         }},
        {"long table is cut to the table size",
         []
         {
             return sourceTreeWith (
                 [] (auto& t)
                 {
                     // 20 stored values for an 8-entry table, so only the first 8 are read.
                     t.getChildWithName (StateIds::baseLayer)
                         .setProperty (StateIds::tableData, doublesBlock (std::vector<double> (20, 3.0)), nullptr);
                 });
         },
         [] (auto& r, auto&) { EXPECT_EQ (r.getBaseLayer(), std::vector<double> (targetSize, 3.0)); }},
        {"a partial double at the end is ignored",
         []
         {
             return sourceTreeWith (
                 [] (auto& t)
                 {
                     auto block = doublesBlock ({9.0, 8.0});
                     // 2 × 8 + 3 = 19 bytes. The last 3 bytes do not make a whole double and are
                     // dropped.
                     block.append ("\x01\x02\x03", 3);
                     t.getChildWithName (StateIds::baseLayer).setProperty (StateIds::tableData, block, nullptr);
                 });
         },
         [] (auto& r, auto&) {
             EXPECT_EQ (r.getBaseLayer(), (std::vector<double>{9.0, 8.0, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5}));
         }},
        {"non-finite table values are skipped",
         []
         {
             return sourceTreeWith (
                 [] (auto& t)
                 {
                     t.getChildWithName (StateIds::baseLayer)
                         .setProperty (StateIds::tableData, doublesBlock ({nan, 2.0, inf, -inf, 4.0}), nullptr);
                 });
         },
         [] (auto& r, auto&) {
             // Non-finite values keep the target's 0.5 at their own positions, just as
             // coefficients do.
             EXPECT_EQ (r.getBaseLayer(), (std::vector<double>{0.5, 2.0, 0.5, 0.5, 4.0, 0.5, 0.5, 0.5}));
         }},
        {"table data that is not binary",
         []
         {
             // A plain double in place of binary data leaves the whole table as it was.
             return sourceTreeWith (
                 [] (auto& t)
                 { t.getChildWithName (StateIds::baseLayer).setProperty (StateIds::tableData, 1.0, nullptr); });
         },
         [] (auto& r, auto& before) { EXPECT_EQ (r.getBaseLayer(), before.getBaseLayer()); }},
        {"no base layer",
         [] {
             return sourceTreeWith ([] (auto& t)
                                    { t.removeChild (t.getChildWithName (StateIds::baseLayer), nullptr); });
         },
         [] (auto& r, auto& before) { EXPECT_EQ (r.getBaseLayer(), before.getBaseLayer()); }},
        {"no harmonic layer",
         [] {
             // Without a HarmonicLayer child the target keeps Polynomial.
             return sourceTreeWith ([] (auto& t)
                                    { t.removeChild (t.getChildWithName (StateIds::harmonicLayer), nullptr); });
         },
         [] (auto& r, auto&)
         { EXPECT_EQ (r.getHarmonicLayer().getAlgorithm(), HarmonicLayer::Algorithm::Polynomial); }},
        {"algorithm in another letter case selects Trig",
         []
         {
             return sourceTreeWith (
                 [] (auto& t) {
                     // Per the case name, the algorithm string is matched in its exact letter
                     // case. An unmatched string selects Trig and the basis is rebuilt.
                     t.getChildWithName (StateIds::harmonicLayer)
                         .setProperty (StateIds::algorithm, "Polynomial", nullptr);
                 });
         },
         [] (auto& r, auto&)
         {
             EXPECT_EQ (r.getHarmonicLayer().getAlgorithm(), HarmonicLayer::Algorithm::Trig);
             EXPECT_TRUE (r.getHarmonicLayer().isBasisValid());
         }},
        {"stored harmonic count is ignored",
         []
         {
             // A saved count of 3 is ignored. The layer keeps 40.
             return sourceTreeWith (
                 [] (auto& t)
                 { t.getChildWithName (StateIds::harmonicLayer).setProperty (StateIds::numHarmonics, 3, nullptr); });
         },
         [] (auto& r, auto&) { EXPECT_EQ (r.getHarmonicLayer().getNumHarmonics(), 40); }},
        {"spline layer without anchors keeps the current ones",
         [] {
             // A SplineLayer with no Anchors child keeps the current anchors instead of clearing
             // them.
             return sourceTreeWith ([] (auto& t)
                                    { t.getChildWithName (StateIds::splineLayer).removeAllChildren (nullptr); });
         },
         [] (auto& r, auto&) { EXPECT_EQ (r.getSplineLayer().getAnchors(), threeAnchors); }},
        {"no spline layer",
         [] {
             return sourceTreeWith ([] (auto& t)
                                    { t.removeChild (t.getChildWithName (StateIds::splineLayer), nullptr); });
         },
         [] (auto& r, auto&) { EXPECT_EQ (r.getSplineLayer().getAnchors(), threeAnchors); }},
        {"anchors with missing, foreign and non-finite content",
         []
         {
             // The first anchor has only x, so its y and tangent become 0 with no custom tangent.
             // The "Handle" child is not an Anchor and is skipped. The third anchor's NaN y and
             // infinite tangent are replaced by 0 rather than dropping the anchor.
             return sourceTreeWithAnchors ({
                 juce::ValueTree (StateIds::anchor).setProperty (StateIds::anchorX, -0.5, nullptr),
                 juce::ValueTree ("Handle").setProperty ("x", 0.2, nullptr),
                 juce::ValueTree (StateIds::anchor)
                     .setProperty (StateIds::anchorX, 0.5, nullptr)
                     .setProperty (StateIds::anchorY, nan, nullptr)
                     .setProperty (StateIds::tangent, inf, nullptr),
             });
         },
         [] (auto& r, auto&)
         {
             EXPECT_EQ (r.getSplineLayer().getAnchors(),
                        (std::vector<SplineAnchor>{{-0.5, 0.0, false, 0.0}, {0.5, 0.0, false, 0.0}}));
         }},
        {"no normalisation switch turns normalisation on",
         [] { return sourceTreeWith ([] (auto& t) { t.removeProperty (StateIds::normalizationEnabled, nullptr); }); },
         [] (auto& r, auto&) { EXPECT_TRUE (r.isNormalizationEnabled()); }},
        {"no scalar",
         [] { return sourceTreeWith ([] (auto& t) { t.removeProperty (StateIds::normalizationScalar, nullptr); }); },
         [] (auto& r, auto& before) { EXPECT_EQ (r.getNormalizationScalar(), before.getNormalizationScalar()); }},
        {"NaN scalar",
         [] { return sourceTreeWith ([] (auto& t) { t.setProperty (StateIds::normalizationScalar, nan, nullptr); }); },
         [] (auto& r, auto& before) { EXPECT_EQ (r.getNormalizationScalar(), before.getNormalizationScalar()); }},
        {"infinite scalar",
         [] { return sourceTreeWith ([] (auto& t) { t.setProperty (StateIds::normalizationScalar, inf, nullptr); }); },
         [] (auto& r, auto& before) { EXPECT_EQ (r.getNormalizationScalar(), before.getNormalizationScalar()); }},
        {"no extrapolation mode",
         [] { return sourceTreeWith ([] (auto& t) { t.removeProperty (StateIds::extrapolationMode, nullptr); }); },
         [] (auto& r, auto&) { EXPECT_EQ (r.getExtrapolationMode(), ExtrapolationMode::Linear); }},
        {"NaN extrapolation mode",
         [] { return sourceTreeWith ([] (auto& t) { t.setProperty (StateIds::extrapolationMode, nan, nullptr); }); },
         [] (auto& r, auto&) { EXPECT_EQ (r.getExtrapolationMode(), ExtrapolationMode::Linear); }},
        {"extrapolation mode stored as a double",
         [] { return sourceTreeWith ([] (auto& t) { t.setProperty (StateIds::extrapolationMode, 0.0, nullptr); }); },
         [] (auto& r, auto&) { EXPECT_EQ (r.getExtrapolationMode(), ExtrapolationMode::Clamp); }},
        {"complete tree", [] { return sourceTree(); },
         [sourceScalar] (auto& r, auto&)
         {
             // Every saved field must come from the source tree, with none of the target's values
             // left over.
             std::vector<double> expectedTable, expectedCoefficients;
             for (int i = 0; i < targetSize; ++i)
                 expectedTable.push_back (-1.0 - i);
             for (int n = 0; n < LayeredTransferFunction::numCoefficients; ++n)
                 expectedCoefficients.push_back (-(double)n);
             EXPECT_EQ (r.getBaseLayer(), expectedTable);
             EXPECT_EQ (r.getCoefficients(), expectedCoefficients);
             EXPECT_EQ (r.getHarmonicLayer().getAlgorithm(), HarmonicLayer::Algorithm::Trig);
             EXPECT_EQ (r.getSplineLayer().getAnchors(), (std::vector<SplineAnchor>{{0.0, 0.6, true, 1.0}}));
             EXPECT_EQ (r.getNormalizationScalar(), sourceScalar);
             EXPECT_TRUE (r.isNormalizationEnabled());
             EXPECT_EQ (r.getExtrapolationMode(), ExtrapolationMode::Clamp);
         }},
    };

    // Each case uses a fresh pair. before is never restored and serves as the reference for kept
    // values, while target receives the tree.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Target before;
        Target target;
        // Taken just before the restore, so the check below sees only that call's increment.
        const auto version = target.f.getVersion();

        target.f.fromValueTree (c.makeTree());

        c.check (target.f, before.f);
        EXPECT_EQ (target.f.getVersion(), version + (c.expectIncrement ? 1 : 0));
        // No restore case, rejected or accepted, may touch the render mode or the paint-stroke
        // flag.
        EXPECT_EQ (target.f.getRenderMode(), RenderMode::Spline);
        EXPECT_TRUE (target.f.isPaintStrokeActive());
        // Whatever the input, no NaN or infinity may reach the table.
        for (const double x : target.f.getBaseLayer())
            EXPECT_TRUE (std::isfinite (x));
    }
}

TEST (LayeredTransferFunctionValueTree, RestoreInsideABatchDoesNotCountSeparately)
{
    LayeredTransferFunction f (targetSize, -1.0, 1.0);
    {
        // While the batch is open, the restore's version bump is held back.
        LayeredTransferFunction::ScopedBatchUpdate batch (f);
        f.fromValueTree (sourceTree());
        // Still 0 inside the batch, although fromValueTree would bump it on its own.
        EXPECT_EQ (f.getVersion(), 0);
    }
    // Closing the batch counts the whole batch as one change.
    EXPECT_EQ (f.getVersion(), 1);
}
} // namespace
