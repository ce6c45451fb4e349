/*
 * Builds the drum lookup tables in double precision and converts each to its integer type, once,
 * on the first call to tables(). The seven builders are independent, and each writes every entry
 * of its array, guard entries included. The envelope increments follow an analytic duration curve
 * that is corrected toward a few reference increments, and those reference entries end up exact.
 */
#include "ZentraTables.h"

#include <cmath>
#include <cstddef>

namespace zentra
{
namespace
{

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoTo32 = 4294967296.0;

// Filter coefficient 2 sin(pi f / fs) in 1/32768 for MIDI note n; the notes
// above 114 share one ceiling value that keeps the filter stable.
void buildSvfCutoff (std::array<std::uint16_t, 257>& table)
{
    for (std::size_t n = 0; n < table.size(); ++n)
    {
        if (n <= 114)
        {
            const double hz = 440.0 * std::pow (2.0, (static_cast<double> (n) - 69.0) / 12.0);
            // 65534 sin is 2 sin in units of 1/32768. For n = 69 the note is 440 Hz, and 65534
            // sin(pi 440 / 48000) ≈ 1886.98, which is stored as 1886.
            table[n] = static_cast<std::uint16_t> (std::floor (65534.0 * std::sin (kPi * hz / 48000.0)));
        }
        else
        {
            table[n] = 25078;
        }
    }
}

void buildSvfDamp (std::array<std::uint16_t, 257>& table)
{
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        const double x = static_cast<double> (i) / 257.0;
        // Damping runs from 65534 at index 0 down along 1 − x^(1/4). Because x = i / 257, the last
        // entry stays above 0: index 256 gives about 63.8, which is stored as 63.
        table[i] = static_cast<std::uint16_t> (std::floor (65534.0 * (1.0 - std::pow (x, 0.25))));
    }
}

void buildEnvExpo (std::array<std::uint16_t, 257>& table)
{
    // Dividing by the curve's value at index 255 makes entry 255 exactly 65535. Entry 256 would
    // exceed that and is clamped, and entry 0 is 0.
    const double full = 1.0 - std::exp (-4.0 * 255.0 / 256.0);
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        const double v = std::floor (65535.0 * (1.0 - std::exp (-4.0 * static_cast<double> (i) / 256.0)) / full);
        table[i] = static_cast<std::uint16_t> (v < 65535.0 ? v : 65535.0);
    }
}

// Envelope durations in samples follow 24 (1 + 4.44 i / 256)^5.715, from 24
// samples (0.5 ms) to 384000 samples (8 s). The curve runs up to 0.06 % short of
// the reference increments; the reference entries below are exact, and the
// entries between them take the curve scaled by the reference ratio
// interpolated along the table.
struct ReferenceIncrement
{
    int index;
    std::uint32_t value;
};

constexpr ReferenceIncrement kReferenceIncrements[] = {
    { 0, 178956970u }, { 1, 162203921u }, { 64, 2507588u }, { 128, 223936u }, { 192, 41211u }, { 256, 11184u },
};

double envelopeCurveIncrement (int i)
{
    const double duration = 24.0 * std::pow (1.0 + 4.44 * static_cast<double> (i) / 256.0, 5.715);
    return kTwoTo32 / duration;
}

void buildEnvIncrements (std::array<std::uint32_t, 257>& table)
{
    constexpr std::size_t numReferences = sizeof (kReferenceIncrements) / sizeof (kReferenceIncrements[0]);

    for (std::size_t r = 0; r + 1 < numReferences; ++r)
    {
        const auto& a = kReferenceIncrements[r];
        const auto& b = kReferenceIncrements[r + 1];
        // These are the reference's ratios to the curve at each end of the segment. At index 0 the
        // curve gives 2^32 / 24 ≈ 178956970.7, against a reference of 178956970.
        const double ratioA = static_cast<double> (a.value) / envelopeCurveIncrement (a.index);
        const double ratioB = static_cast<double> (b.value) / envelopeCurveIncrement (b.index);

        for (int i = a.index; i <= b.index; ++i)
        {
            const double t = static_cast<double> (i - a.index) / static_cast<double> (b.index - a.index);
            const double ratio = ratioA + (ratioB - ratioA) * t;
            table[static_cast<std::size_t> (i)] = static_cast<std::uint32_t> (std::round (envelopeCurveIncrement (i) * ratio));
        }
    }

    // Adjacent segments share their end indices. This pass writes every reference value exactly,
    // whatever the rounding above left there.
    for (const auto& reference : kReferenceIncrements)
        table[static_cast<std::size_t> (reference.index)] = reference.value;
}

// Phase increments of MIDI notes 116..128 in steps of 1/8 semitone.
void buildOscillatorIncrements (std::array<std::uint32_t, 97>& table)
{
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<std::uint32_t> (std::round (594570139.3 * std::pow (2.0, static_cast<double> (i) / 96.0)));
}

void buildSine (std::array<std::int16_t, 1025>& table)
{
    for (std::size_t i = 0; i < 1024; ++i)
        table[i] = static_cast<std::int16_t> (std::trunc (32767.0 * std::sin (2.0 * kPi * static_cast<double> (i) / 1024.0)));
    table[1024] = table[0];
}

void buildOverdrive (std::array<std::int16_t, 1025>& table)
{
    const double norm = std::tanh (5.0);
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        // x runs from −5 at index 0 to +5 at index 1024. Dividing by tanh(5) sends the ends to
        // −32767 and +32767, with 0 at index 512.
        const double x = 5.0 * (static_cast<double> (i) - 512.0) / 512.0;
        table[i] = static_cast<std::int16_t> (std::round (32767.0 * std::tanh (x) / norm));
    }
}

Tables buildTables()
{
    Tables t;
    buildSvfCutoff (t.svfCutoff);
    buildSvfDamp (t.svfDamp);
    buildEnvExpo (t.envExpo);
    buildEnvIncrements (t.envIncrements);
    buildOscillatorIncrements (t.oscillatorIncrements);
    buildSine (t.sine);
    buildOverdrive (t.overdrive);
    return t;
}

} // namespace

const Tables& tables() noexcept
{
    static const Tables instance = buildTables();
    return instance;
}

} // namespace zentra
