#include "engine/HarmonicLayer.h"
#include "engine/StateIds.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

namespace dsp_core
{
namespace
{
// Trig basis function n at x in [-1, 1]: x itself for n = 1, sin (n asin x) for odd n and
// cos (n acos x) for even n. For n = 3, 7, 11, ... this is -T_n (x), not T_n (x).
double trigBasis (int n, double x, double arcSine, double arcCosine)
{
    if (n == 1)
        return x;
    return (n % 2 != 0) ? std::sin (n * arcSine) : std::cos (n * arcCosine);
}
using Basis = std::vector<std::vector<double>>;

Basis buildBasis (int numHarmonics, int tableSize, double minX, double maxX)
{
    const auto points = static_cast<size_t> (std::max (0, tableSize));
    Basis rows (static_cast<size_t> (std::max (0, numHarmonics) + 1), std::vector<double> (points, 0.0));

    for (size_t j = 0; j < points; ++j)
    {
        const double x = tableSize > 1 ? minX + (maxX - minX) * (double)j / (tableSize - 1) : minX;
        const double clampedX = std::clamp (x, -1.0, 1.0);
        const double arcSine = std::asin (clampedX);
        const double arcCosine = std::acos (clampedX);

        for (int n = 1; n <= numHarmonics; ++n)
            rows[(size_t)n][j] = trigBasis (n, clampedX, arcSine, arcCosine);
    }
    return rows;
}

// Process-wide cache of built bases, held weakly: a basis lives as long as some layer uses it.
// Only constructors and state restores reach it (message and renderer threads), never audio.
std::shared_ptr<const Basis> sharedBasis (int numHarmonics, int tableSize, double minX, double maxX)
{
    using Key = std::tuple<int, int, double, double>;
    static std::mutex mutex;
    static std::map<Key, std::weak_ptr<const Basis>> cache;

    const Key key { numHarmonics, tableSize, minX, maxX };
    const std::lock_guard<std::mutex> lock (mutex);

    if (auto existing = cache[key].lock())
        return existing;

    for (auto it = cache.begin(); it != cache.end();)
        it = it->second.expired() ? cache.erase (it) : std::next (it);

    auto built = std::make_shared<const Basis> (buildBasis (numHarmonics, tableSize, minX, maxX));
    cache[key] = built;
    return built;
}
} // namespace

HarmonicLayer::HarmonicLayer (int numHarmonicsToUse) : numHarmonics (numHarmonicsToUse) {}

double HarmonicLayer::evaluate (double x, const std::vector<double>& coefficients, int tableSize) const
{
    if (static_cast<long long> (coefficients.size()) < static_cast<long long> (numHarmonics) + 1)
        return 0.0;

    if (std::isnan (x))
        x = 0.0;

    if (algorithm == Algorithm::Polynomial)
    {
        // Chebyshev series sum c[n] T_n (x), n >= 1, by Clenshaw's recurrence; x is not clamped.
        if (coefficients.size() < 2)
            return 0.0;

        double b = 0.0;
        double bPrevious = 0.0;
        for (auto n = coefficients.size() - 1; n >= 1; --n)
        {
            const double next = 2.0 * x * b - bPrevious + coefficients[n];
            bPrevious = b;
            b = next;
        }
        return x * b - bPrevious;
    }

    if (basisValid && basisSize == tableSize && tableSize > 0)
    {
        // Nearest table point of a table taken to span [-1, 1]. Rounding is half away from zero,
        // and the index is clamped while still a double so that no conversion can overflow.
        const double position = std::round ((tableSize - 1) * (x + 1.0) * 0.5);
        const auto k = static_cast<size_t> (std::clamp (position, 0.0, static_cast<double> (tableSize - 1)));

        double sum = 0.0;
        for (int n = 1; n <= numHarmonics; ++n)
            sum += (*basis)[(size_t)n][k] * coefficients[(size_t)n];
        return sum;
    }

    const double clampedX = std::clamp (x, -1.0, 1.0);
    const double arcSine = std::asin (clampedX);
    const double arcCosine = std::acos (clampedX);

    double sum = 0.0;
    for (size_t n = 1; n < coefficients.size(); ++n)
        sum += trigBasis ((int)n, clampedX, arcSine, arcCosine) * coefficients[n];
    return sum;
}

void HarmonicLayer::precomputeBasis (int tableSize, double minX, double maxX)
{
    if (basisValid && basisSize == tableSize)
        return;

    basis = sharedBasis (numHarmonics, tableSize, minX, maxX);
    basisValid = true;
    basisSize = tableSize;
}

juce::ValueTree HarmonicLayer::toValueTree() const
{
    juce::ValueTree tree (StateIds::harmonicLayer);
    tree.setProperty (StateIds::numHarmonics, numHarmonics, nullptr);
    tree.setProperty (StateIds::algorithm,
                      algorithm == Algorithm::Polynomial ? StateIds::polynomialAlgorithm : StateIds::trigAlgorithm,
                      nullptr);
    return tree;
}

void HarmonicLayer::fromValueTree (const juce::ValueTree& tree)
{
    if (!tree.hasType (StateIds::harmonicLayer))
        return;

    // Exact, case-sensitive match: "Polynomial" selects Trig. The number of harmonics is fixed by
    // the code and never taken from a stored tree.
    const auto storedAlgorithm = tree.getProperty (StateIds::algorithm, StateIds::trigAlgorithm).toString();
    algorithm = storedAlgorithm == StateIds::polynomialAlgorithm ? Algorithm::Polynomial : Algorithm::Trig;
    basisValid = false;
}
} // namespace dsp_core
