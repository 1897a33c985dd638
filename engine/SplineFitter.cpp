/*
 * Fits a list of spline anchors to a transfer function's composite curve and reports how closely
 * they follow it. fit samples the curve at every table point and midpoint through sampleCurve, and
 * can seed anchors at the table's ends and at extrema of the base table from findFeaturePoints.
 * greedyFit then starts from those, or from the two end samples. It recomputes tangents with the
 * configured algorithm and inserts an anchor at the worst-fitting sample until the error is within
 * a tolerance or the budget is spent. When detectSymmetry finds the curve odd, insertions come in
 * mirrored pairs, and RegionErrors caches errors between insertions.
 */
#include "engine/SplineFitter.h"

#include "engine/LayeredTransferFunction.h"
#include "engine/SplineEvaluator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <tuple>

namespace dsp_core
{
namespace SplineFitter
{
namespace
{
// Samples closer than this in x to an anchor are not measured: the curve passes through them.
constexpr double anchorExclusion = 1e-9;

// The lower bound is checked first, so a tangent below it returns minTangent even when minTangent
// exceeds maxTangent.
double clampTangent (double t, const FitConfig& config)
{
    if (t < config.minTangent)
        return config.minTangent;
    return std::min (t, config.maxTangent);
}

// Anchors closer than 1e-12 in x give slope 0 instead of a huge or infinite one.
double secantOf (const SplineAnchor& a, const SplineAnchor& b)
{
    const double h = b.x - a.x;
    return std::abs (h) < 1e-12 ? 0.0 : (b.y - a.y) / h;
}

// Width and secant slope of each segment between neighbouring anchors: n >= 2 anchors give n - 1 of each.
struct Segments
{
    std::vector<double> widths, secants;
};

// Callers check for at least two anchors first; segment k runs from anchor k to anchor k + 1.
Segments segmentsOf (const std::vector<SplineAnchor>& anchors)
{
    const std::size_t n = anchors.size();
    Segments segments{std::vector<double> (n - 1), std::vector<double> (n - 1)};
    for (std::size_t k = 0; k + 1 < n; ++k)
    {
        segments.widths[k] = anchors[k + 1].x - anchors[k].x;
        segments.secants[k] = secantOf (anchors[k], anchors[k + 1]);
    }
    return segments;
}

std::size_t toSize (int value)
{
    return static_cast<std::size_t> (value);
}

// Index of the sample whose x is nearest to x, the first one on ties. Samples are sorted by x and
// |sample x - x| falls then rises along them, so the nearest lies beside the insertion point.
int nearestSampleIndex (const std::vector<Sample>& samples, double x)
{
    // With no samples the first branch below yields -1; both callers here pass a non-empty list.
    const auto count = static_cast<int> (samples.size());
    const auto firstNotLess = std::lower_bound (samples.begin(), samples.end(), x,
                                                [] (const Sample& s, double value) { return s.x < value; });
    // j is the first sample at or right of x, so the nearest is j or j - 1. Example: samples at x
    // -1, 0, 1 and x = 0.5 give j = 2; both distances are 0.5 and the <= picks index 1.
    const auto j = static_cast<int> (firstNotLess - samples.begin());

    const auto distance = [&] (int index) { return std::abs (samples[toSize (index)].x - x); };

    int best = 0;
    if (j >= count)
        best = count - 1;
    else if (j > 0 && distance (j - 1) <= distance (j))
        best = j - 1;
    else
        best = j;

    // Steps back over samples with the same x, so ties go to the first.
    while (best > 0 && distance (best - 1) == distance (best))
        --best;
    return best;
}

// Index of the first anchor whose x is not less than x (the evaluator's own search).
std::size_t firstAnchorNotBefore (const std::vector<SplineAnchor>& anchors, double x)
{
    return static_cast<std::size_t> (std::lower_bound (anchors.begin(), anchors.end(), x,
                                                       [] (const SplineAnchor& a, double value)
                                                       { return a.x < value; }) -
                                     anchors.begin());
}

bool hasAnchorNear (const std::vector<SplineAnchor>& anchors, double x)
{
    // The anchor nearest x is either the first at or after x or the one just before it, so only
    // those two are checked.
    const auto p = firstAnchorNotBefore (anchors, x);
    if (p < anchors.size() && std::abs (anchors[p].x - x) < anchorExclusion)
        return true;
    return p > 0 && std::abs (anchors[p - 1].x - x) < anchorExclusion;
}

void insertSorted (std::vector<SplineAnchor>& anchors, double x, double y)
{
    // Inserting at the lower bound keeps the list sorted and puts the new anchor before any with
    // the same x; its tangent stays 0 until computeTangents runs again.
    const auto p = firstAnchorNotBefore (anchors, x);
    anchors.insert (anchors.begin() + static_cast<std::ptrdiff_t> (p), SplineAnchor{x, y, false, 0.0});
}

bool sameBits (double a, double b)
{
    // Bit patterns rather than values: a NaN matches itself and 0.0 differs from -0.0, so the
    // cache reuses only exactly identical anchors.
    return std::bit_cast<std::uint64_t> (a) == std::bit_cast<std::uint64_t> (b);
}

bool sameAnchor (const SplineAnchor& a, const SplineAnchor& b)
{
    // hasCustomTangent is not compared, since only x, y and tangent change what evaluateSegment
    // returns.
    return sameBits (a.x, b.x) && sameBits (a.y, b.y) && sameBits (a.tangent, b.tangent);
}

// The greedy fit's error measure, kept up to date between insertions. The samples between two
// neighbouring anchors (a region) depend only on those two anchors, so after an insertion only the
// regions beside an anchor that is new or whose tangent changed are measured again; the worst sample
// is then found among the regions' cached worst samples. This gives exactly the sample a full
// measurement of every sample would pick (the first one with the largest error), at a fraction of
// the cost.
struct RegionErrors
{
    struct Region
    {
        double worstError = 0.0;
        int worstIndex = -1; // -1: no measured sample with an error above 0
    };

    // Holds the samples by reference, so they must outlive this object, as greedyFit's local list
    // does.
    explicit RegionErrors (const std::vector<Sample>& s) : samples (s) {}

    // Brings the cached errors in line with `anchors`, which hold every anchor seen before, in
    // order, plus any inserted since.
    void update (const std::vector<SplineAnchor>& anchors)
    {
        const std::size_t n = anchors.size();

        // Match the known anchors to the new list (the known ones are a subsequence of it).
        std::vector<int> previousIndex (n, -1);
        // Matches in order on x and y only; tangent changes are caught by unchanged below.
        // Example: known A, C and new anchors A, B, C give previousIndex 0, -1, 1.
        for (std::size_t k = 0, p = 0; k < n; ++k)
        {
            if (p < known.size() && sameBits (known[p].x, anchors[k].x) && sameBits (known[p].y, anchors[k].y))
                previousIndex[k] = static_cast<int> (p++);
        }

        // An anchor counts as unchanged only if it was matched and its tangent is bit-identical;
        // computeTangents can move the tangents of anchors beside an insertion.
        const auto unchanged = [&] (std::size_t k)
        { return previousIndex[k] >= 0 && sameAnchor (known[toSize (previousIndex[k])], anchors[k]); };

        std::vector<Region> updated (n + 1);
        for (std::size_t j = 0; j <= n; ++j)
        {
            // Region j lies between anchors j - 1 and j; region 0 and region n lie outside the anchors.
            // It keeps its cached errors when both its anchors are unchanged and were neighbours.
            int previousRegion = -1;
            // On the first update nothing is known, so every region is measured.
            if (!known.empty())
            {
                if (j == 0)
                {
                    // The left outer region depends only on the first anchor, so it is reused when
                    // that anchor is unchanged and was already first.
                    if (unchanged (0) && previousIndex[0] == 0)
                        previousRegion = 0;
                }
                else if (j == n)
                {
                    if (unchanged (n - 1) && previousIndex[n - 1] == static_cast<int> (known.size()) - 1)
                        previousRegion = static_cast<int> (known.size());
                }
                else if (unchanged (j - 1) && unchanged (j) && previousIndex[j] == previousIndex[j - 1] + 1)
                {
                    // previousIndex[j] is also the old number of the region that ended at the same
                    // anchor. Example: after inserting B between A and C, regions A–B and B–C are
                    // measured again.
                    previousRegion = previousIndex[j];
                }
            }

            updated[j] = previousRegion >= 0 ? regions[toSize (previousRegion)] : measure (anchors, j);
        }

        regions = std::move (updated);
        // Storing the anchors as measured lets the next call tell which ones moved.
        known = anchors;
    }

    // The first sample with the largest error, or -1 when no error exceeds 0.
    std::pair<double, int> worst() const
    {
        // Strict > keeps the earlier region on ties, and regions run in x order, each caching its
        // own first worst sample.
        std::pair<double, int> result{0.0, -1};
        for (const auto& region : regions)
            if (region.worstError > result.first)
                result = {region.worstError, region.worstIndex};
        return result;
    }

private:
    Region measure (const std::vector<SplineAnchor>& anchors, std::size_t j) const
    {
        const std::size_t n = anchors.size();
        const auto firstAfter = [this] (double x)
        {
            return static_cast<std::size_t> (std::upper_bound (samples.begin(), samples.end(), x,
                                                               [] (double value, const Sample& s)
                                                               { return value < s.x; }) -
                                             samples.begin());
        };

        // Region j covers samples with x in (anchors[j - 1].x, anchors[j].x]; region 0 takes every
        // sample at or left of the first anchor and region n every sample right of the last.
        const std::size_t begin = j == 0 ? 0 : firstAfter (anchors[j - 1].x);
        const std::size_t end = j == n ? samples.size() : firstAfter (anchors[j].x);

        Region region;
        for (std::size_t s = begin; s < end; ++s)
        {
            const double x = samples[s].x;
            if ((j > 0 && std::abs (x - anchors[j - 1].x) < anchorExclusion) ||
                (j < n && std::abs (x - anchors[j].x) < anchorExclusion))
                continue;

            double value = 0.0;
            // Outside the anchors the value is held at the end anchor's y, the same rule as
            // SplineEvaluator::evaluate.
            if (j == 0)
                value = anchors.front().y;
            else if (j == n)
                value = anchors.back().y;
            else
                value = SplineEvaluator::evaluateSegment (anchors[j - 1], anchors[j], x);

            const double error = std::abs (samples[s].y - value);
            // Strict > keeps the first of equal errors and never takes a NaN error.
            if (error > region.worstError)
                region = {error, static_cast<int> (s)};
        }
        return region;
    }

    const std::vector<Sample>& samples;
    std::vector<SplineAnchor> known; // the anchors the cached regions were measured against
    std::vector<Region> regions;     // known.size() + 1 entries once measured
};
} // namespace

FeatureSettings featureSettingsOf (const FitConfig& config)
{
    // Gathers the feature-detection fields of a FitConfig into the FeatureSettings that
    // findFeaturePoints takes.
    return {config.featureProminence, config.maxFeatures, config.featureSlopeEpsilon, config.useFeatureProminence};
}

//==============================================================================
FitResult fit (const LayeredTransferFunction& function, const FitConfig& config)
{
    FitResult result;

    std::vector<int32_t> featureIndices;
    if (config.detectFeatures)
    {
        auto settings = featureSettingsOf (config);
        // Features may use at most 70% of the anchor budget, truncated: maxAnchors 20 gives 14. A
        // maxFeatures of 0 sets no limit of its own, so this cap applies.
        const auto cap = static_cast<int32_t> (0.7 * config.maxAnchors);
        if (settings.maxFeatures == 0 || settings.maxFeatures > cap)
            settings.maxFeatures = cap;
        // These are base-table indices; greedyFit maps each to its nearest sample.
        featureIndices = findFeaturePoints (function, settings).selected;
    }

    const auto samples = sampleCurve (function, config);
    if (samples.empty())
    {
        result.message = "No samples to fit";
        return result;
    }
    if (samples.size() == 1)
    {
        // A single sample leaves no segment to fit.
        result.message = "Need at least 2 samples";
        return result;
    }

    auto anchors = greedyFit (samples, config, &function, featureIndices);
    if (anchors.empty())
    {
        result.message = "Greedy fit failed to produce anchors";
        return result;
    }

    // The samples rise in x, so the segment of each follows from the previous one's.
    double maxError = 0.0;
    double errorSum = 0.0;
    // p becomes the first anchor at or right of the sample, so a sample on an anchor is measured
    // on the segment ending there, as SplineEvaluator::findSegment does.
    std::size_t p = 0;
    for (const auto& sample : samples)
    {
        while (p < anchors.size() && anchors[p].x < sample.x)
            ++p;

        double value = 0.0;
        // At or left of the first anchor, or with one anchor, the value is the first anchor's y;
        // right of the last it is the last anchor's y.
        if (anchors.size() == 1 || p == 0)
            value = anchors.front().y;
        else if (p == anchors.size())
            value = anchors.back().y;
        else
            value = SplineEvaluator::evaluateSegment (anchors[p - 1], anchors[p], sample.x);

        const double error = std::abs (sample.y - value);
        if (error > maxError)
            maxError = error;
        errorSum += error;
    }

    result.success = true;
    result.numAnchors = static_cast<int32_t> (anchors.size());
    result.anchors = std::move (anchors);
    result.maxError = maxError;
    // The mean runs over every sample, those lying on anchors included.
    result.meanError = errorSum / static_cast<double> (samples.size());
    result.message =
        "Fitted " + juce::String (result.numAnchors) + " anchors, max error: " + juce::String (maxError, 4);
    return result;
}

//==============================================================================
std::vector<Sample> sampleCurve (const LayeredTransferFunction& function, const FitConfig& config)
{
    const int tableSize = function.getTableSize();
    std::vector<Sample> samples;
    if (tableSize <= 0)
        return samples;

    // Each table point plus the midpoint to the next: tableSize 3 over [-1, 1] gives x -1, -0.5,
    // 0, 0.5, 1, that is 2 * 3 - 1 samples.
    samples.reserve (toSize (2 * tableSize - 1));
    for (int i = 0; i < tableSize; ++i)
    {
        const double x = function.indexToX (i);
        // Samples read the linear composite with the stored normalisation scalar, not the
        // Catmull-Rom evaluate.
        samples.push_back ({x, function.evaluateCompositeLinear (x)});
        if (i + 1 < tableSize)
        {
            const double mid = (x + function.indexToX (i + 1)) / 2.0;
            samples.push_back ({mid, function.evaluateCompositeLinear (mid)});
        }
    }

    const auto byX = [] (const Sample& a, const Sample& b) { return a.x < b.x; };
    // A sort happens only when indexToX does not rise with the index; merging and every later
    // binary search need rising x.
    if (!std::is_sorted (samples.begin(), samples.end(), byX))
        std::stable_sort (samples.begin(), samples.end(), byX);

    mergeDuplicateSamples (samples);

    if (config.enforceMonotoneSamples)
    {
        // One forward pass that sees its own changes; not repeated.
        for (std::size_t j = 1; j < samples.size(); ++j)
        {
            // Example: y 0.3, 0.1, 0.0 become 0.2, 0.2, 0.0 at j = 1, then 0.2, 0.1, 0.1 at j = 2,
            // so the first pair still falls.
            if (samples[j].y < samples[j - 1].y)
            {
                const double mean = (samples[j - 1].y + samples[j].y) / 2.0;
                samples[j - 1].y = mean;
                samples[j].y = mean;
            }
        }
    }

    for (auto& sample : samples)
    {
        // Both coordinates are pinned to [-1, 1] after merging, so x values beyond the edges all
        // land exactly on ±1.
        sample.x = std::clamp (sample.x, -1.0, 1.0);
        sample.y = std::clamp (sample.y, -1.0, 1.0);
    }
    return samples;
}

void mergeDuplicateSamples (std::vector<Sample>& samples)
{
    std::vector<Sample> merged;
    merged.reserve (samples.size());

    // Only neighbouring samples are compared, so the input must already be sorted by x.
    for (std::size_t i = 0; i < samples.size();)
    {
        std::size_t j = i + 1;
        // A run is measured from its first sample, not the previous one: x 0, 0.8e-6, 1.6e-6 give
        // a merged pair and a single sample, since 1.6e-6 is not within 1e-6 of 0.
        while (j < samples.size() && std::abs (samples[j].x - samples[i].x) < 1e-6)
            ++j;

        if (j == i + 1)
        {
            merged.push_back (samples[i]);
        }
        else
        {
            double sumX = 0.0;
            double sumY = 0.0;
            for (std::size_t k = i; k < j; ++k)
            {
                sumX += samples[k].x;
                sumY += samples[k].y;
            }
            const auto count = static_cast<double> (j - i);
            // A run collapses into one sample at its mean x and mean y.
            merged.push_back ({sumX / count, sumY / count});
        }
        i = j;
    }

    samples = std::move (merged);
}

//==============================================================================
double slopeAtIndex (const LayeredTransferFunction& function, int index)
{
    const int tableSize = function.getTableSize();
    if (tableSize < 2)
        return 0.0;

    // Slopes come from the base table alone, not from the composite.
    const auto& table = function.getBaseLayer();
    const int i = std::clamp (index, 0, tableSize - 1);
    // Central difference over both neighbours, one-sided at the ends, after the index is clamped:
    // with tableSize 5, index 0 uses 0 and 1, index 2 uses 1 and 3, index 4 uses 3 and 4.
    const int lo = i == 0 ? 0 : (i == tableSize - 1 ? tableSize - 2 : i - 1);
    const int hi = i == 0 ? 1 : (i == tableSize - 1 ? tableSize - 1 : i + 1);

    const double dx = function.indexToX (hi) - function.indexToX (lo);
    // Two points with the same x give 0 rather than a division by zero.
    if (dx == 0.0)
        return 0.0;
    return (table[toSize (hi)] - table[toSize (lo)]) / dx;
}

// Appends base-table indices i in 1..tableSize - 2 where the slope changes sign strictly between i
// - 1 and i, with at least one of the two slopes steeper than featureSlopeEpsilon, to candidates,
// and with their scores to scoredCandidates, if they pass the prominence test when it is on.
void collectExtremumCandidates (const LayeredTransferFunction& function, const FeatureSettings& settings,
                                double threshold, double mid, std::vector<int32_t>& candidates,
                                std::vector<std::pair<int32_t, double>>& scoredCandidates)
{
    const int tableSize = function.getTableSize();
    if (tableSize < 3)
        return;

    const auto& table = function.getBaseLayer();
    std::vector<double> slopes (toSize (tableSize));
    for (int i = 0; i < tableSize; ++i)
        slopes[toSize (i)] = slopeAtIndex (function, i);

    // Neighbourhood half-width for the prominence test: tableSize / 1600, at least 5; 4096 entries
    // give 5 and 16000 give 10.
    const int window = std::max (tableSize / 1600, 5);

    for (int i = 1; i <= tableSize - 2; ++i)
    {
        const double s0 = slopes[toSize (i - 1)];
        const double s1 = slopes[toSize (i)];
        // A zero slope on either side is not a sign change.
        if (!(s0 * s1 < 0.0) ||
            !(std::abs (s0) > settings.featureSlopeEpsilon || std::abs (s1) > settings.featureSlopeEpsilon))
            continue;

        const double value = table[toSize (i)];
        double score = 0.0;
        if (settings.useFeatureProminence)
        {
            double windowHigh = -std::numeric_limits<double>::infinity();
            double windowLow = std::numeric_limits<double>::infinity();
            // The window leaves out index 0 and the candidate itself.
            for (int j = std::max (i - window, 1); j <= std::min (i + window, tableSize - 1); ++j)
            {
                if (j == i)
                    continue;
                windowHigh = std::max (windowHigh, table[toSize (j)]);
                windowLow = std::min (windowLow, table[toSize (j)]);
            }

            // s0 > 0 means rising into i, a peak, scored by how far it stands above the highest
            // neighbour; otherwise a trough, scored by how far it lies below the lowest. The
            // negated test below also rejects a NaN score.
            score = s0 > 0.0 ? value - windowHigh : windowLow - value;
            if (!(score >= threshold))
                continue;
        }
        else
        {
            // Without prominence every sign change is kept, scored by its distance from the middle
            // of the table's range.
            score = std::abs (value - mid);
        }

        candidates.push_back (i);
        scoredCandidates.emplace_back (i, score);
    }
}

// Returns all extremum candidates and the selection: both end indices plus the best-scoring
// candidates, sorted and without duplicates.
FeaturePoints findFeaturePoints (const LayeredTransferFunction& function, const FeatureSettings& settings)
{
    FeaturePoints points;
    const int tableSize = function.getTableSize();
    if (tableSize <= 0)
        return points;

    const auto& table = function.getBaseLayer();
    const auto [lowest, highest] = std::minmax_element (table.begin(), table.end());
    // threshold is featureProminence times the base table's range; mid is the centre of that
    // range.
    const double threshold = (*highest - *lowest) * settings.featureProminence;
    const double mid = (*highest + *lowest) * 0.5;

    std::vector<std::pair<int32_t, double>> scored;
    collectExtremumCandidates (function, settings, threshold, mid, points.candidates, scored);

    // Both ends are always selected, whatever maxFeatures says; a one-entry table gives 0 twice,
    // which the dedupe below leaves as one.
    points.selected = {0, tableSize - 1};
    const auto pairCount = static_cast<int64_t> (scored.size());
    // Ranking happens only when candidates plus the two ends exceed maxFeatures. Example:
    // maxFeatures 5 with 10 candidates keeps the top 3 scores; a maxFeatures below 3 keeps the
    // ends alone, and 0 keeps every candidate.
    if (settings.maxFeatures > 0 && settings.maxFeatures < pairCount + 2)
    {
        // Highest score first; equal scores keep index order; a NaN score ranks last.
        const auto rank = [] (double score)
        { return std::isnan (score) ? -std::numeric_limits<double>::infinity() : score; };
        std::stable_sort (scored.begin(), scored.end(),
                          [&] (const auto& a, const auto& b) { return rank (a.second) > rank (b.second); });

        const auto take = std::max<int64_t> (std::min<int64_t> (pairCount, settings.maxFeatures - 2), 0);
        for (int64_t k = 0; k < take; ++k)
            points.selected.push_back (scored[static_cast<std::size_t> (k)].first);
    }
    else
    {
        points.selected.insert (points.selected.end(), points.candidates.begin(), points.candidates.end());
    }

    // The selection is returned in table order.
    std::sort (points.selected.begin(), points.selected.end());
    points.selected.erase (std::unique (points.selected.begin(), points.selected.end()), points.selected.end());
    return points;
}

//==============================================================================
double detectSymmetry (const LayeredTransferFunction& function, int pairs)
{
    // A curve more than 0.1 from 0 at the origin is taken as not odd.
    if (std::abs (function.evaluateCompositeLinear (0.0)) > 0.1)
        return 0.0;

    const int tableSize = function.getTableSize();
    const int centre = tableSize / 2;
    std::vector<double> right;
    std::vector<double> left;
    right.reserve (toSize (std::max (pairs, 0)));
    left.reserve (toSize (std::max (pairs, 0)));

    for (int k = 0; k < pairs; ++k)
    {
        const double t = pairs > 1 ? static_cast<double> (k) / static_cast<double> (pairs - 1) : 0.0;
        // Indices run from the centre out to each end. Example: tableSize 9 and pairs 3 give
        // centre 4, right indices 4, 6, 8 and left indices 4, 2, 0.
        const int iR = centre + static_cast<int> ((tableSize - centre - 1) * t);
        const int iL = centre - static_cast<int> (centre * t);
        right.push_back (function.evaluateCompositeLinear (function.indexToX (iR)));
        left.push_back (function.evaluateCompositeLinear (function.indexToX (iL)));
    }

    return correlation (right, left);
}

double correlation (const std::vector<double>& a, const std::vector<double>& b)
{
    // Inputs of unequal length or empty inputs give 0.
    if (a.size() != b.size() || a.empty())
        return 0.0;

    const auto count = static_cast<double> (a.size());
    double meanA = 0.0;
    double meanB = 0.0;
    for (std::size_t k = 0; k < a.size(); ++k)
    {
        meanA += a[k];
        meanB += b[k];
    }
    meanA /= count;
    meanB /= count;

    double saa = 0.0;
    double sbb = 0.0;
    double sab = 0.0;
    for (std::size_t k = 0; k < a.size(); ++k)
    {
        const double da = a[k] - meanA;
        const double db = b[k] - meanB;
        saa += da * da;
        sbb += db * db;
        sab += da * (meanB - b[k]); // against -b: odd symmetry
    }

    // Pearson correlation of a with -b, clamped to [0, 1]: an odd pair, b = -a, gives 1 and an
    // even one, b = a, gives 0.
    if (saa >= 1e-12 && sbb >= 1e-12)
        return std::max (std::min (sab / std::sqrt (saa * sbb), 1.0), 0.0);

    // If either side is flat, the pair counts as odd only when both means are within 1e-6 of 0.
    return (std::abs (meanA) < 1e-6 && std::abs (meanB) < 1e-6) ? 1.0 : 0.0;
}

//==============================================================================
std::vector<SplineAnchor> anchorsFromFeatures (const std::vector<Sample>& samples,
                                               const LayeredTransferFunction& function,
                                               const std::vector<int32_t>& featureIndices)
{
    std::vector<SplineAnchor> anchors;
    if (samples.empty())
        return anchors;

    anchors.reserve (featureIndices.size());
    for (const auto index : featureIndices)
    {
        // Each feature index becomes the sample nearest its x, so the anchor sits on a measured
        // point with that sample's clamped y.
        const auto& sample = samples[toSize (nearestSampleIndex (samples, function.indexToX (index)))];
        anchors.push_back ({sample.x, sample.y, false, 0.0});
    }

    std::stable_sort (anchors.begin(), anchors.end(), [] (const auto& a, const auto& b) { return a.x < b.x; });

    std::vector<SplineAnchor> kept;
    kept.reserve (anchors.size());
    // Anchors within anchorExclusion of the last kept one are dropped, so two features that land
    // on the same sample give one anchor.
    for (const auto& anchor : anchors)
        if (kept.empty() || std::abs (anchor.x - kept.back().x) >= anchorExclusion)
            kept.push_back (anchor);
    return kept;
}

// Returns how many anchors it added: 0 for an out-of-range index or when an anchor already sits at
// the sample, 2 for a mirrored pair, 1 otherwise.
int insertAnchorSymmetric (std::vector<SplineAnchor>& anchors, const std::vector<Sample>& samples, int sampleIndex,
                           double tolerance)
{
    if (sampleIndex < 0 || toSize (sampleIndex) >= samples.size())
        return 0;

    const auto [xs, ys] = samples[toSize (sampleIndex)];
    // The mirror is the sample nearest -xs, which need not lie exactly at -xs.
    const auto& mirror = samples[toSize (nearestSampleIndex (samples, -xs))];

    if (hasAnchorNear (anchors, xs))
        return 0;

    // A pair goes in only when the mirror has no anchor and the current curve, with the tangents
    // of the last computeTangents call, misses it by more than half the tolerance.
    if (!hasAnchorNear (anchors, mirror.x) &&
        std::abs (mirror.y - SplineEvaluator::evaluate (anchors, mirror.x)) > 0.5 * tolerance)
    {
        // The pair is odd by construction: ys 0.6 and mirror y -0.5 give anchors at 0.55 and
        // -0.55, each 0.05 from its sample.
        const double g = (ys - mirror.y) * 0.5;
        insertSorted (anchors, xs, g);
        insertSorted (anchors, mirror.x, -g);
        return 2;
    }

    insertSorted (anchors, xs, ys);
    return 1;
}

// Returns no anchors for fewer than two samples; it starts from the feature anchors when a
// function and feature indices are given, else from the first and last sample.
std::vector<SplineAnchor> greedyFit (const std::vector<Sample>& samples, const FitConfig& config,
                                     const LayeredTransferFunction* function,
                                     const std::vector<int32_t>& featureIndices)
{
    if (samples.size() < 2)
        return {};

    std::vector<SplineAnchor> anchors;
    if (!featureIndices.empty() && function != nullptr)
        anchors = anchorsFromFeatures (samples, *function, featureIndices);
    else
        anchors = {{samples.front().x, samples.front().y, false, 0.0},
                   {samples.back().x, samples.back().y, false, 0.0}};

    // The budget counts insertions beyond the starting anchors; feature anchors already at or past
    // maxAnchors leave none.
    const int budget = std::max (config.maxAnchors - static_cast<int> (anchors.size()), 0);

    // NaN values (from a table that holds them) take no part in the range.
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -std::numeric_limits<double>::infinity();
    for (const auto& sample : samples)
    {
        if (sample.y < lowest)
            lowest = sample.y;
        if (sample.y > highest)
            highest = sample.y;
    }
    // With no finite y, highest stays below lowest and the range is 0.
    const double range = highest >= lowest ? highest - lowest : 0.0;

    // A non-zero skipSymmetryDetection turns the test off; otherwise 128 point pairs are compared
    // against symmetryThreshold.
    const bool symmetric = config.skipSymmetryDetection == 0 && function != nullptr &&
                           detectSymmetry (*function, 128) >= config.symmetryThreshold;

    if (budget > 0)
    {
        RegionErrors errors (samples);
        int i = 0;
        do
        {
            // Tangents are recomputed before each measurement because errors depend on them;
            // RegionErrors re-measures only regions whose anchors or tangents changed.
            computeTangents (anchors, config);

            double worstError = 0.0;
            int worstIndex = -1;
            // With fewer than two anchors, as when all features collapse onto one sample,
            // worstIndex stays -1 and the loop ends.
            if (anchors.size() >= 2)
            {
                errors.update (anchors);
                std::tie (worstError, worstIndex) = errors.worst();
            }

            // Tolerance starts at 1% of the y range and grows to nine times that as anchors
            // approach maxAnchors. Example: range 2, maxAnchors 20 and 10 anchors give 0.02 * (1 +
            // 8 * 0.5) = 0.1.
            double tolerance = 0.01 * range;
            if (config.maxAnchors > 0)
                tolerance *= 1.0 + 8.0 * std::min (static_cast<double> (anchors.size()) / config.maxAnchors, 1.0);

            if (worstError <= tolerance || worstIndex < 0)
                break;

            if (symmetric)
            {
                const int inserted = insertAnchorSymmetric (anchors, samples, worstIndex, tolerance);
                // Nothing inserted means the worst sample already has an anchor; the same sample
                // would be picked again, so the loop ends.
                if (inserted == 0)
                    break;
                // A mirrored pair counts as two insertions against the budget.
                if (inserted == 2)
                    ++i;
            }
            else
            {
                const auto& worst = samples[toSize (worstIndex)];
                if (hasAnchorNear (anchors, worst.x))
                    break;
                insertSorted (anchors, worst.x, worst.y);
            }

            ++i;
        } while (i < budget);
    }

    // Final tangents for the anchors as returned, including after a break.
    computeTangents (anchors, config);
    return anchors;
}

//==============================================================================
void computeTangents (std::vector<SplineAnchor>& anchors, const FitConfig& config)
{
    switch (config.tangentAlgorithm)
    {
    case FritschCarlson:
        computeTangentsFritschCarlson (anchors, config);
        break;
    case Akima:
        computeTangentsAkima (anchors, config);
        break;
    case CatmullRom:
        computeTangentsCatmullRom (anchors, config);
        break;
    // Any value not listed falls through to HarmonicMean.
    case HarmonicMean:
    default:
        computeTangentsHarmonicMean (anchors, config);
        break;
    }
}

// End tangents follow the end secants; interior ones use a weighted harmonic mean of the
// neighbouring secants, which overshoot damping and long-segment softening then shrink.
void computeTangentsHarmonicMean (std::vector<SplineAnchor>& anchors, const FitConfig& config)
{
    const std::size_t n = anchors.size();
    if (n < 2)
        return;

    const auto [h, d] = segmentsOf (anchors);

    anchors[0].tangent = clampTangent (d[0], config);
    anchors[n - 1].tangent = clampTangent (d[n - 2], config);
    for (std::size_t k = 1; k + 1 < n; ++k)
    {
        double t = 0.0;
        // A sign change or a near-zero secant on either side gives tangent 0, a flat point.
        if (!(d[k - 1] * d[k] <= 0.0 || std::abs (d[k - 1]) < 1e-12 || std::abs (d[k]) < 1e-12))
        {
            const double w1 = 2.0 * h[k] + h[k - 1];
            const double w2 = h[k] + 2.0 * h[k - 1];
            // Example: equal widths 1 and secants 1 and 3 give w1 = w2 = 3 and t = 6 / (3 + 1) =
            // 1.5, nearer the smaller secant than their mean 2.
            t = (w1 + w2) / (w1 / d[k - 1] + w2 / d[k]);
        }
        anchors[k].tangent = clampTangent (t, config);
    }

    // Damp segments whose cubic overshoots the range of its end values.
    for (int pass = 0; pass < 3; ++pass)
    {
        bool damped = false;
        for (std::size_t k = 0; k + 1 < n; ++k)
        {
            const double lo = std::min (anchors[k].y, anchors[k + 1].y);
            const double hi = std::max (anchors[k].y, anchors[k + 1].y);
            // Each segment is checked at 1/5 to 4/5 of its width; a value beyond its end values by
            // more than 0.001 scales both end tangents by 0.7, over at most three passes. A shared
            // anchor's damped tangent also affects the next segment checked.
            for (int s = 1; s <= 4; ++s)
            {
                const double v =
                    SplineEvaluator::evaluateSegment (anchors[k], anchors[k + 1], anchors[k].x + (s / 5.0) * h[k]);
                if (v < lo - 0.001 || v > hi + 0.001)
                {
                    anchors[k].tangent *= 0.7;
                    anchors[k + 1].tangent *= 0.7;
                    damped = true;
                    break;
                }
            }
        }
        if (!damped)
            break;
    }

    // Long segments get gentler tangents.
    for (std::size_t k = 0; k + 1 < n; ++k)
    {
        // Example: a segment 0.6 wide scales its left tangent by 0.5. The right anchor is scaled
        // only when it is the last one, so an interior anchor is scaled only by the segment to its
        // right.
        if (h[k] > 0.3)
        {
            const double g = std::min (0.3 / h[k], 1.0);
            anchors[k].tangent *= g;
            if (k + 1 == n - 1)
                anchors[k + 1].tangent *= g;
        }
    }
}

void computeTangentsFritschCarlson (std::vector<SplineAnchor>& anchors, const FitConfig& config)
{
    const std::size_t n = anchors.size();
    if (n < 2)
        return;

    const auto [h, d] = segmentsOf (anchors);

    std::vector<double> t (n, 0.0);
    for (std::size_t k = 1; k + 1 < n; ++k)
    {
        // Where the neighbouring secants differ in sign or one is 0 the tangent stays 0; otherwise
        // it is a width-weighted mean of the two.
        if (d[k - 1] * d[k] <= 0.0)
            continue;
        const double w0 = 2.0 * h[k - 1] + h[k];
        const double w1 = 2.0 * h[k] + h[k - 1];
        t[k] = (w0 * d[k] + w1 * d[k - 1]) / (w0 + w1);
    }

    // Keep each segment monotone; later segments see the values earlier ones changed.
    for (std::size_t k = 0; k + 1 < n; ++k)
    {
        // Near-flat segments are skipped rather than divided by a tiny secant.
        if (std::abs (d[k]) < 1e-9)
            continue;
        const double a = t[k] / d[k];
        const double b = t[k + 1] / d[k];
        const double magnitude = a * a + b * b;
        // a and b are the end tangents as multiples of the secant; outside the circle of radius 3
        // both are scaled back onto it. Example: a = b = 3 give magnitude 18 and g ≈ 0.707, so
        // both become about 2.12 times the secant.
        if (magnitude > 9.0)
        {
            const double g = 3.0 / std::sqrt (magnitude);
            t[k] = g * a * d[k];
            t[k + 1] = g * b * d[k];
        }
    }

    // The end tangents follow the end secants and are not limited.
    t[0] = d[0];
    t[n - 1] = d[n - 2];

    for (std::size_t k = 0; k < n; ++k)
        anchors[k].tangent = clampTangent (t[k], config);
}

void computeTangentsAkima (std::vector<SplineAnchor>& anchors, const FitConfig& config)
{
    const std::size_t n = anchors.size();
    if (n < 2)
        return;

    // Secants with two extrapolated ghost slopes at each end: m[k + 2] = D_k.
    std::vector<double> m (n + 3, 0.0);
    for (std::size_t k = 0; k + 1 < n; ++k)
        m[k + 2] = secantOf (anchors[k], anchors[k + 1]);

    // Ghost slopes continue the secant sequence linearly past each end, so the end anchors use the
    // same formula as the rest.
    m[0] = m[1] = 2.0 * m[2] - m[3];
    m[n + 2] = m[n + 1] = 2.0 * m[n] - m[n - 1];

    for (std::size_t k = 0; k < n; ++k)
    {
        const double wl = std::abs (m[k + 1] - m[k]);
        const double wr = std::abs (m[k + 3] - m[k + 2]);
        // For anchor k, m[k + 1] is its left secant and m[k + 2] its right one, each weighted by
        // how much the secants on the far side differ. Example: when the two secants left of the
        // anchor agree, wl is 0 and the tangent equals the left secant; with both weights near 0
        // the mean is used.
        const double t = wl + wr < 1e-9 ? (m[k + 1] + m[k + 2]) / 2.0 : (wl * m[k + 2] + wr * m[k + 1]) / (wl + wr);
        anchors[k].tangent = clampTangent (t, config);
    }
}

void computeTangentsCatmullRom (std::vector<SplineAnchor>& anchors, const FitConfig& config)
{
    const std::size_t n = anchors.size();
    if (n < 2)
        return;

    std::vector<double> t (n, 0.0);
    t[0] = secantOf (anchors[0], anchors[1]);
    t[n - 1] = secantOf (anchors[n - 2], anchors[n - 1]);
    for (std::size_t k = 1; k + 1 < n; ++k)
    {
        // Interior tangents are the chord slope between the two neighbouring anchors; neighbours
        // at the same x give 0.
        const double dx = anchors[k + 1].x - anchors[k - 1].x;
        t[k] = std::abs (dx) < 1e-12 ? 0.0 : (anchors[k + 1].y - anchors[k - 1].y) / dx;
    }

    for (std::size_t k = 0; k < n; ++k)
        anchors[k].tangent = clampTangent (t[k], config);
}
} // namespace SplineFitter

juce::Point<double> snapToGrid (juce::Point<double> point, double gridStep)
{
    if (gridStep <= 0.0)
        return point;
    return {std::round (point.x / gridStep) * gridStep, std::round (point.y / gridStep) * gridStep};
}
} // namespace dsp_core
