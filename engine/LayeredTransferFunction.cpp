/*
 * Builds a transfer curve from a base table weighted by coefficient 0 plus a harmonic sum over the
 * other coefficients, optionally scaled by a normalisation scalar, or from spline anchors, as the
 * render mode chooses. Each setter changes one part of the state and steps an atomic version,
 * unless a ScopedBatchUpdate is open, in which case its destructor counts the whole group as one
 * step. evaluate reads the composite grid with Catmull-Rom interpolation under clamp or linear
 * extrapolation, and evaluateForRendering picks the layer by render mode. Baking folds the
 * composite or the spline into the base table and resets the coefficients to base only. The state
 * round-trips through a ValueTree, with the table packed as little-endian doubles and non-finite
 * stored values ignored on load.
 */
#include "engine/LayeredTransferFunction.h"
#include "engine/StateIds.h"

#include "engine/SplineEvaluator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace dsp_core
{
namespace
{
// Process-wide source of instance ids; the first function created gets 0.
std::atomic<int32_t> nextInstanceId{0};

// Coefficient magnitudes at or below 1e-6 count as zero, both for harmonic content and for
// treating the base weight as exactly 1 in bakeCompositeIfNeeded.
constexpr double harmonicThreshold = 1.0e-6;

bool hasHarmonicContent (const std::vector<double>& coefficients)
{
    // Starts at 1 because index 0 is the base layer's weight, not a harmonic; an empty or
    // one-element vector reports no content.
    for (size_t n = 1; n < coefficients.size(); ++n)
        if (std::abs (coefficients[n]) > harmonicThreshold)
            return true;
    return false;
}

void resetToBaseOnly (std::vector<double>& coefficients)
{
    std::fill (coefficients.begin(), coefficients.end(), 0.0);
    // The vector must not be empty. Afterwards the base weight is 1 and every harmonic is 0, so
    // the composite is the table alone.
    coefficients[0] = 1.0;
}

// A stored number that is not finite counts as missing, so a damaged state cannot put NaN or
// infinity into the curve.
bool readFinite (const juce::var& value, double& destination)
{
    const auto number = static_cast<double> (value);
    // On NaN or infinity the destination is left as it was, so the caller keeps its current value.
    if (!std::isfinite (number))
        return false;
    destination = number;
    return true;
}

// juce::var converts a double to int with a plain cast, which is undefined for NaN, infinity
// and values outside the int range: those are limited (or ignored) here first.
bool readInt (const juce::var& value, int& destination)
{
    if (!value.isDouble())
    {
        // Values that are not doubles go through the var's own int conversion as they are.
        destination = static_cast<int> (value);
        return true;
    }

    const auto number = static_cast<double> (value);
    if (!std::isfinite (number))
        return false;
    // Example: 1e12 becomes 2147483647; infinities were already rejected above, so the clamp only
    // has to deal with finite numbers.
    destination = static_cast<int> (std::clamp (number, static_cast<double> (std::numeric_limits<int>::min()),
                                                static_cast<double> (std::numeric_limits<int>::max())));
    return true;
}

// tableData is a block of doubles, 8 bytes each, IEEE-754 little-endian, in index order.
juce::MemoryBlock packDoubles (const std::vector<double>& values)
{
    // Exactly 8 bytes per value; an empty vector gives an empty block.
    juce::MemoryBlock block (values.size() * sizeof (double));
    auto* dest = static_cast<char*> (block.getData());
    for (size_t i = 0; i < values.size(); ++i)
    {
        uint64_t bits;
        std::memcpy (&bits, &values[i], sizeof bits);
        // Copying the bit pattern and swapping it only on big-endian hosts keeps the stored bytes
        // little-endian everywhere.
        bits = juce::ByteOrder::swapIfBigEndian (bits);
        std::memcpy (dest + i * sizeof bits, &bits, sizeof bits);
    }
    return block;
}

double unpackDouble (const char* source)
{
    // Reads the 8 bytes as little-endian whatever the host order, which is the reverse of
    // packDoubles.
    const uint64_t bits = juce::ByteOrder::littleEndianInt64 (source);
    double value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}
} // namespace

// A negative size leaves the base table empty. The harmonic layer gets numCoefficients - 1
// harmonics, since coefficient 0 is the base weight. Every construction takes the next instance
// id.
LayeredTransferFunction::LayeredTransferFunction (int size, double lowestX, double highestX)
    : instanceId (nextInstanceId.fetch_add (1)), tableSize (size), minX (lowestX), maxX (highestX),
      harmonicLayer (std::make_unique<HarmonicLayer> (numCoefficients - 1)),
      splineLayer (std::make_unique<SplineLayer>()), coefficients ((size_t)numCoefficients, 0.0),
      baseLayer ((size_t)std::max (0, size), 0.0)
{
    // The version is not stepped here; only resetToInitialState adds a step.
    setInitialValues();
}

void LayeredTransferFunction::setInitialValues()
{
    // Base weight 0 and harmonic 1 (which is x) at 1: the curve starts as y = x.
    std::fill (coefficients.begin(), coefficients.end(), 0.0);
    coefficients[1] = 1.0;

    // With the range -1..1, entry 0 holds tanh(-2), about -0.964. The table is not heard while
    // coefficient 0 stays 0.
    for (int i = 0; i < tableSize; ++i)
        baseLayer[(size_t)i] = std::tanh (2.0 * indexToX (i));

    harmonicLayer->setAlgorithm (HarmonicLayer::Algorithm::Trig);
    // The basis is computed for this table size and range; fromValueTree recomputes it after
    // loading harmonics.
    harmonicLayer->precomputeBasis (tableSize, minX, maxX);
    splineLayer->setAnchors ({});

    normalizationScalar = 1.0;
    normalizationEnabled = true;
    renderMode = RenderMode::Harmonics;
    extrapolationMode = ExtrapolationMode::Clamp;
}

void LayeredTransferFunction::resetToInitialState()
{
    setInitialValues();
    // Inside a batch this step is left to the batch's destructor.
    bumpVersion();
}

LayeredTransferFunction::~LayeredTransferFunction() = default;

//==============================================================================
void LayeredTransferFunction::bumpVersion() noexcept
{
    if (!batchUpdateActive)
        version.fetch_add (1);
}

void LayeredTransferFunction::setBaseLayerValue (int index, double value)
{
    // An out-of-range index is ignored and the version does not change; setCoefficient below
    // follows the same rule.
    if (index < 0 || index >= tableSize)
        return;
    baseLayer[(size_t)index] = value;
    bumpVersion();
}

void LayeredTransferFunction::setCoefficient (int index, double value)
{
    if (index < 0 || index >= numCoefficients)
        return;
    coefficients[(size_t)index] = value;
    bumpVersion();
}

void LayeredTransferFunction::setSplineAnchors (const std::vector<SplineAnchor>& anchors)
{
    splineLayer->setAnchors (anchors);
    bumpVersion();
}

void LayeredTransferFunction::setRenderMode (RenderMode mode)
{
    renderMode = mode;
    bumpVersion();
}

void LayeredTransferFunction::setNormalizationEnabled (bool enabled)
{
    normalizationEnabled = enabled;
    bumpVersion();
}

void LayeredTransferFunction::setExtrapolationMode (ExtrapolationMode mode)
{
    extrapolationMode = mode;
    bumpVersion();
}

//==============================================================================
LayeredTransferFunction::ScopedBatchUpdate::ScopedBatchUpdate (LayeredTransferFunction& f) : function (&f)
{
    // This is a flag, not a counter. With nested batches the first one to end steps the version
    // and clears the flag, so later changes inside the outer batch each step it again, and the
    // outer destructor adds nothing.
    function->batchUpdateActive = true;
}

LayeredTransferFunction::ScopedBatchUpdate::~ScopedBatchUpdate()
{
    // The flag is shared: an inner batch that ended first has already counted the change.
    if (function->batchUpdateActive)
    {
        function->batchUpdateActive = false;
        function->version.fetch_add (1);
    }
}

//==============================================================================
double LayeredTransferFunction::indexToX (int index) const
{
    if (index < 0 || index >= tableSize)
        return 0.0;
    // A one-entry table would otherwise divide by zero.
    if (tableSize == 1)
        return minX;
    // Example: size 5 over -1..1 puts index 2 at -1 + 2 * 2 / 4 = 0.
    return minX + (maxX - minX) * index / (tableSize - 1);
}

double LayeredTransferFunction::harmonicSumAt (double x) const
{
    return harmonicLayer->evaluate (x, coefficients, tableSize);
}

double LayeredTransferFunction::getCompositeValue (int index) const
{
    if (index < 0 || index >= tableSize)
        return 0.0;

    const double composite = baseLayer[(size_t)index] * coefficients[0] + harmonicSumAt (indexToX (index));
    // The scalar is ignored while normalisation is off, whatever value it holds.
    return normalizationEnabled ? composite * normalizationScalar : composite;
}

double LayeredTransferFunction::tablePosition (double x) const
{
    if (std::isnan (x))
        x = 0.0;
    // Example: 16384 entries over -1..1 put x = 0 at 8191.5 and x = 1 at 16383. An infinite x
    // gives an infinite position.
    const double position = (x - minX) / (maxX - minX) * (tableSize - 1);
    return std::isnan (position) ? 0.0 : position; // a zero-width range has no position but 0
}

double LayeredTransferFunction::extrapolatedCompositeAt (double index) const
{
    // Extends the first segment linearly, so index -1 gives v0 - (v1 - v0). With a one-entry table
    // v1 reads as 0.
    if (index < 0.0)
        return getCompositeValue (0) + index * (getCompositeValue (1) - getCompositeValue (0));
    if (index >= tableSize)
    {
        const double last = getCompositeValue (tableSize - 1);
        // Extends the last segment, so index N gives last + (last - previous). Only whole indices
        // reach this from evaluate.
        return last + (index - tableSize + 1) * (last - getCompositeValue (tableSize - 2));
    }
    // A fractional in-range index reads its lower neighbour.
    return getCompositeValue (static_cast<int> (index));
}

double LayeredTransferFunction::getExtrapolatedComposite (int index) const
{
    return extrapolatedCompositeAt (static_cast<double> (index));
}

double LayeredTransferFunction::evaluate (double x) const
{
    // An empty table evaluates to 0 everywhere.
    if (tableSize <= 0)
        return 0.0;

    double position = tablePosition (x);
    double values[4];

    if (extrapolationMode == ExtrapolationMode::Clamp)
    {
        // Beyond these limits all four points clamp to the same end point, so limiting the position
        // changes no result and keeps the conversion to an index defined.
        position = std::clamp (position, -3.0, static_cast<double> (tableSize));
        // Example: position 8191.5 gives i = 8191, points 8190 to 8193 and t = 0.5. Truncation
        // toward zero maps -0.5 to i = 0 and t = -0.5, using points -1 to 2 clamped to 0, 0, 1, 2.
        const double i = std::trunc (position);
        for (int k = 0; k < 4; ++k)
        {
            // For a one-entry table all four points read entry 0.
            const double index = std::clamp (i - 1.0 + k, 0.0, static_cast<double> (tableSize - 1));
            values[k] = getCompositeValue (static_cast<int> (index));
        }
        position -= i;
    }
    else
    {
        // Indices stay doubles here: far outside the table they may not fit an int.
        const double i = std::trunc (position);
        // In linear mode the points beyond either end come from the extended end segments.
        for (int k = 0; k < 4; ++k)
            values[k] = extrapolatedCompositeAt (i - 1.0 + k);
        position -= i;
    }

    const double t = position; // negative between index -1 and 0
    const double p0 = values[0], p1 = values[1], p2 = values[2], p3 = values[3];
    // This is the same formula as cubicInterpolate in LUTTripleBuffer.h: t = 0 gives p1 and t = 1
    // gives p2.
    return 0.5 * (2.0 * p1 + (p2 - p0) * t + (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) * t * t +
                  (3.0 * p1 - p0 - 3.0 * p2 + p3) * t * t * t);
}

double LayeredTransferFunction::evaluateBaseLayer (double x) const
{
    if (tableSize <= 0)
        return 0.0;
    // A single entry is returned for any x in either mode, since linear extension needs two
    // points.
    if (tableSize == 1)
        return baseLayer[0];

    const double p = tablePosition (x);
    const auto last = static_cast<size_t> (tableSize - 1);

    if (extrapolationMode == ExtrapolationMode::Clamp)
    {
        // In clamp mode the end values hold beyond the table.
        if (p <= 0.0)
            return baseLayer[0];
        if (p >= static_cast<double> (last))
            return baseLayer[last];
    }

    const double i = std::trunc (p);
    // Only positions at or below -1 reach this; a trunc of 0 between -1 and 0 gives the same line
    // through the final formula.
    if (i < 0.0)
        return baseLayer[0] + (baseLayer[1] - baseLayer[0]) * p;
    if (i >= static_cast<double> (last))
        return baseLayer[last - 1] + (p - static_cast<double> (last - 1)) * (baseLayer[last] - baseLayer[last - 1]);

    const auto index = static_cast<size_t> (i);
    return baseLayer[index] + (p - i) * (baseLayer[index + 1] - baseLayer[index]);
}

double LayeredTransferFunction::evaluateCompositeLinear (double x) const
{
    if (tableSize <= 0)
        return 0.0;

    // Both neighbours are the same end point below -1 and above N - 1, so limiting the position
    // there changes no result and keeps the index conversion defined.
    const double last = static_cast<double> (tableSize - 1);
    const double p = std::clamp (tablePosition (x), -1.0, last);
    const double i = std::trunc (p);
    // At p = -1 both a and b read entry 0, and at p = last both read entry last, so the ends hold
    // flat.
    const double a = baseLayer[static_cast<size_t> (std::clamp (i, 0.0, last))];
    const double b = baseLayer[static_cast<size_t> (std::clamp (i + 1.0, 0.0, last))];

    const double base = a + (b - a) * (p - i);
    // Unlike getCompositeValue, this applies the scalar whether normalisation is on or off, and it
    // takes the harmonic sum at x itself rather than at a grid point.
    return (base * coefficients[0] + harmonicSumAt (x)) * normalizationScalar;
}

double LayeredTransferFunction::evaluateForRendering (double x, double scalar) const
{
    // Switching on the int sends values outside the enum to the default, the harmonic composite.
    switch (static_cast<int> (renderMode))
    {
    case static_cast<int> (RenderMode::BaseLayer):
        return evaluateBaseLayer (x);
    case static_cast<int> (RenderMode::Spline):
        return splineLayer->evaluate (x);
    default:
        break;
    }

    // The scalar here is the caller's, not normalizationScalar; the base term is interpolated
    // linearly and follows the extrapolation mode.
    const double base = evaluateBaseLayer (x) * coefficients[0];
    // When every harmonic lies within 1e-6 of zero, the harmonic layer is not evaluated.
    if (hasHarmonicContent (coefficients))
        return (base + harmonicSumAt (x)) * scalar;
    return base * scalar;
}

//==============================================================================
double LayeredTransferFunction::updateNormalizationScalar()
{
    if (!normalizationEnabled || tableSize <= 0)
    {
        normalizationScalar = 1.0;
        return normalizationScalar;
    }

    double peak = 0.0;
    // The peak covers grid points only and uses the composite before any scaling.
    for (int i = 0; i < tableSize; ++i)
    {
        const double magnitude = std::abs (baseLayer[(size_t)i] * coefficients[0] + harmonicSumAt (indexToX (i)));
        if (magnitude > peak)
            peak = magnitude;
    }

    // Example: a peak of 2 gives 0.5. A peak of 1e-12 or below, as on an all-zero curve, keeps the
    // gain at 1.
    normalizationScalar = peak > 1.0e-12 ? 1.0 / peak : 1.0;
    return normalizationScalar;
}

bool LayeredTransferFunction::bakeCompositeIfNeeded()
{
    // When the table is already the whole curve nothing is rewritten. The return value tells
    // whether a bake took place.
    const bool isBaseOnly = std::abs (coefficients[0] - 1.0) <= harmonicThreshold && !hasHarmonicContent (coefficients);
    if (isBaseOnly)
        return false;

    bakeComposite();
    return true;
}

double LayeredTransferFunction::bakeComposite()
{
    double scalar = 1.0;
    {
        // Everything below counts as a single version step when this scope closes.
        ScopedBatchUpdate batch (*this);

        // The scalar must be current before getCompositeValue reads it in the loop.
        updateNormalizationScalar();

        // Each point depends only on its own base value, so the table can be rewritten in place;
        // with normalisation on it receives the normalised composite.
        for (int i = 0; i < tableSize; ++i)
            baseLayer[(size_t)i] = getCompositeValue (i);

        resetToBaseOnly (coefficients);
        // Recomputed against the rewritten table and the reset coefficients, so the scalar already
        // folded into the table is not kept as well.
        scalar = updateNormalizationScalar();
    }
    return scalar;
}

void LayeredTransferFunction::bakeSplineToBaseLayer()
{
    ScopedBatchUpdate batch (*this);

    // Anchors are taken as sorted by rising x: front and back serve as the ends of the curve.
    const auto anchors = splineLayer->getAnchors();
    if (anchors.empty())
        return; // nothing to bake; the batch still counts one change

    const auto numAnchors = static_cast<int> (anchors.size());
    std::vector<double> values ((size_t)std::max (0, tableSize));
    int segment = 0;

    for (int i = 0; i < tableSize; ++i)
    {
        const double x = indexToX (i);
        double y;

        // A single anchor gives a flat line.
        if (numAnchors == 1)
            y = anchors.front().y;
        else if (x < anchors.front().x)
            y = anchors.front().y;
        else if (x > anchors.back().x)
            y = anchors.back().y;
        else
        {
            // The table's x values rise, so the segment search continues from the previous point.
            while (segment < numAnchors - 2 && anchors[(size_t)segment + 1].x < x)
                ++segment;
            y = SplineEvaluator::evaluateSegment (anchors[(size_t)segment], anchors[(size_t)segment + 1], x);
        }

        values[(size_t)i] = y;
    }

    // The new table has the same max(0, size) length the constructor gives. The render mode is not
    // changed.
    baseLayer = std::move (values);
    resetToBaseOnly (coefficients);
    updateNormalizationScalar();
}

//==============================================================================
juce::ValueTree LayeredTransferFunction::toValueTree() const
{
    juce::ValueTree tree (StateIds::layeredTransferFunction);

    juce::Array<juce::var> storedCoefficients;
    for (const double c : coefficients)
        storedCoefficients.add (c);
    tree.setProperty (StateIds::coefficients, storedCoefficients, nullptr);

    // An empty table writes no base layer child.
    if (tableSize >= 1)
    {
        juce::ValueTree base (StateIds::baseLayer);
        base.setProperty (StateIds::tableData, packDoubles (baseLayer), nullptr);
        tree.appendChild (base, nullptr);
    }

    tree.appendChild (harmonicLayer->toValueTree(), nullptr);
    tree.appendChild (splineLayer->toValueTree(), nullptr);

    tree.setProperty (StateIds::normalizationScalar, normalizationScalar, nullptr);
    tree.setProperty (StateIds::normalizationEnabled, normalizationEnabled, nullptr);
    // The render mode is not stored; the caller derives it from its own state.
    tree.setProperty (StateIds::extrapolationMode, static_cast<int> (extrapolationMode), nullptr);
    return tree;
}

void LayeredTransferFunction::fromValueTree (const juce::ValueTree& tree)
{
    // A missing tree or a wrong type leaves every value and the version unchanged.
    if (!tree.isValid() || !tree.hasType (StateIds::layeredTransferFunction))
        return;

    coefficients.resize ((size_t)numCoefficients, 0.0);
    if (const auto* stored = tree.getProperty (StateIds::coefficients).getArray())
    {
        // Extra stored coefficients are ignored, and ones that are missing or non-finite keep
        // their current values rather than reverting to zero.
        const int count = std::min (stored->size(), numCoefficients);
        for (int i = 0; i < count; ++i)
            readFinite (stored->getReference (i), coefficients[(size_t)i]);
    }

    // A shorter block fills only the start of the table; the rest keeps its values.
    const auto base = tree.getChildWithName (StateIds::baseLayer);
    // A missing child or a property that is not binary yields no data, so the table keeps its
    // values.
    if (const auto* block = base.getProperty (StateIds::tableData).getBinaryData())
    {
        // Trailing bytes short of a full double are dropped: 20 bytes give 2 values.
        const auto count = std::min (baseLayer.size(), block->getSize() / sizeof (double));
        const auto* bytes = static_cast<const char*> (block->getData());
        for (size_t i = 0; i < count; ++i)
        {
            const double value = unpackDouble (bytes + i * sizeof (double));
            if (std::isfinite (value))
                baseLayer[i] = value;
        }
    }

    const auto harmonics = tree.getChildWithName (StateIds::harmonicLayer);
    if (harmonics.isValid())
    {
        harmonicLayer->fromValueTree (harmonics);
        // The basis is rebuilt for this function's own table size and range after the load.
        harmonicLayer->precomputeBasis (tableSize, minX, maxX);
    }

    const auto spline = tree.getChildWithName (StateIds::splineLayer);
    if (spline.isValid())
        splineLayer->fromValueTree (spline);

    if (tree.hasProperty (StateIds::normalizationScalar))
        readFinite (tree.getProperty (StateIds::normalizationScalar), normalizationScalar);

    // A missing flag means normalisation is on.
    normalizationEnabled = tree.hasProperty (StateIds::normalizationEnabled)
                               ? static_cast<bool> (tree.getProperty (StateIds::normalizationEnabled))
                               : true;

    int mode = 0;
    // A missing mode, or a stored double that is not finite, keeps the current mode.
    if (tree.hasProperty (StateIds::extrapolationMode) &&
        readInt (tree.getProperty (StateIds::extrapolationMode), mode))
        extrapolationMode = static_cast<ExtrapolationMode> (mode);

    // The render mode is left alone: the caller derives it from its own state.
    bumpVersion();
}
// Negates the lower half of the table onto the upper half, giving an odd-symmetric curve over a
// symmetric range. Example: with 5 entries, entry 4 = -entry 0, entry 3 = -entry 1 and entry 2 =
// 0. Each write steps the version unless the caller holds a batch.
void mirrorBaseLayerOddSymmetric (LayeredTransferFunction& function)
{
    const int size = function.getTableSize();
    const int half = size / 2;
    const auto& table = function.getBaseLayer();

    // Reads use only indices below half and writes only indices at or above size - half, so no
    // entry is read after it has been overwritten.
    for (int j = 0; j < half; ++j)
        function.setBaseLayerValue (size - 1 - j, -table[(size_t)j]);

    if (size % 2 != 0)
        function.setBaseLayerValue (half, 0.0);
}
} // namespace dsp_core
