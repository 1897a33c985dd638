#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <vector>

namespace dsp_core
{
// The 40 weighted harmonic basis functions of a transfer function. Coefficient 0 (the base-layer
// weight) is not summed here.
class HarmonicLayer
{
public:
    enum class Algorithm : int
    {
        Trig = 0,       // stored as "trig"
        Polynomial = 1, // stored as "polynomial"
    };

    explicit HarmonicLayer (int numHarmonics = 40);

    // Sum over n = 1..numHarmonics of coefficients[n] * basis_n(x).
    double evaluate (double x, const std::vector<double>& coefficients, int tableSize) const;

    // Builds the Trig basis for a table of tableSize points over [minX, maxX]; nothing when it
    // already exists for that size.
    void precomputeBasis (int tableSize, double minX, double maxX);

    juce::ValueTree toValueTree() const;
    void fromValueTree (const juce::ValueTree& tree);

    int getNumHarmonics() const noexcept { return numHarmonics; }
    Algorithm getAlgorithm() const noexcept { return algorithm; }
    void setAlgorithm (Algorithm newAlgorithm) noexcept { algorithm = newAlgorithm; }
    bool isBasisValid() const noexcept { return basisValid; }

private:
    int numHarmonics = 40;
    Algorithm algorithm = Algorithm::Trig;
    // numHarmonics + 1 rows of basisSize values, row 0 all zeros. Immutable once built and shared by
    // every layer with the same geometry (the live function, the renderer's copies, other plug-in
    // instances), so each process holds one 5.4 MB table per table size and range.
    std::shared_ptr<const std::vector<std::vector<double>>> basis;
    bool basisValid = false;
    int basisSize = 0;
};
} // namespace dsp_core
