/*
 * Tests the ride cymbal voice: pulse-width and coupling ranges across repeated strikes, the mode
 * coupling step and its cutoff, argument clamping, idle behaviour, reset and the random sequence,
 * restrikes, output limits and the shared cymbal helpers. Strikes go through trigger() with no
 * level. Because each strike's variations take effect at the next configure, several tests strike
 * many times and reconfigure after each one to sweep those variations. The mode filter states read
 * through getMode() show whether coupleModes() acted.
 */
#include "RideCymbalVoice.h"
#include "GeneratorTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

using namespace brevanto::zentradrums;
using namespace generator_test;

namespace
{
using Args = SixArguments;

void strike (BrevantoRideCymbalVoice& v)
{
    v.trigger();
}

// Collects y1 and y2 of all eight modes, interleaved, so a coupling step shows up as any changed
// element.
std::array<float, 16> modeStates (const BrevantoRideCymbalVoice& v)
{
    std::array<float, 16> s {};
    for (int i = 0; i < 8; ++i)
    {
        s[static_cast<size_t> (2 * i)] = v.getMode (i).y1;
        s[static_cast<size_t> (2 * i + 1)] = v.getMode (i).y2;
    }
    return s;
}
} // namespace

TEST (RideCymbalVoice, PulseWidthsStayInRangeWhateverTheTiltVariation)
{
    for (float b : { 0.0f, 0.3f, 0.6f, 1.0f })
        for (float t : { 0.0f, 0.5f, 1.0f })
        {
            BrevantoRideCymbalVoice v;
            configure (v, { 0.5f, b, t, 0.5f, 0.5f, 0.5f });
            // Reference width before any strike. The tilt variation may move it by at most 0.025 x
            // 0.3 = 0.0075.
            const float untilted = v.getPulseWidth();
            // The width follows the tilt variation of the last strike at the
            // next configure.
            for (int strike = 0; strike < 60; ++strike)
            {
                v.trigger();
                configure (v, { 0.5f, b, t, 0.5f, 0.5f, 0.5f });
                const float pw = v.getPulseWidth();
                ASSERT_GE (pw, 0.3f);
                ASSERT_LE (pw, 0.66f);
                ASSERT_LE (std::fabs (pw - untilted), 0.025f * 0.3f + 1.0e-6f);
                for (int k = 0; k < 6; ++k)
                {
                    // Per-oscillator widths have a wider window, 0.2 to 0.78, than the overall
                    // width's 0.3 to 0.66.
                    ASSERT_GE (v.getOscillatorPulseWidth (k), 0.2f);
                    ASSERT_LE (v.getOscillatorPulseWidth (k), 0.78f);
                }
            }
        }
}

// A ride struck with a long body but a short coupling envelope, so that the
// modes still ring after the coupling envelope has died away.
class RideCoupling : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test starts from one fresh strike and calls coupleModes() directly, apart from
        // process().
        configure (ride, { 0.5f, 0.0f, 0.5f, 0.3f, 0.5f, 1.0f });
        ride.trigger();
    }

    BrevantoRideCymbalVoice ride;
};

TEST_F (RideCoupling, MovesEnergyBetweenModesWhileTheCouplingEnvelopeLasts)
{
    ASSERT_GT (ride.getCoupling(), 0.0f);
    render (ride, 10);
    const auto before = modeStates (ride);
    // After 10 samples the modes hold energy, so one direct call must change at least one state.
    ride.coupleModes();
    EXPECT_NE (modeStates (ride), before);
}

TEST_F (RideCoupling, NoExchangeOnceTheCouplingEnvelopeIsBelowThreshold)
{
    int n = 0;
    // Runs sample by sample until the coupling envelope is below 1e-7. The five-second cap makes
    // sure the loop ends.
    while (ride.getEnvelope (BrevantoRideCymbalVoice::CouplingEnvelope) >= 1.0e-7f && n < 5 * 48000)
    {
        ride.process();
        ++n;
    }
    ASSERT_LT (ride.getEnvelope (BrevantoRideCymbalVoice::CouplingEnvelope), 1.0e-7f);
    ASSERT_TRUE (ride.isActive());
    const auto before = modeStates (ride);
    float energy = 0.0f;
    for (float s : before)
        energy += std::fabs (s);
    ASSERT_GT (energy, 1.0e-6f); // the modes are still ringing

    // With the envelope below that level, coupleModes() must leave every state untouched, even
    // though the modes still ring.
    ride.coupleModes();
    EXPECT_EQ (modeStates (ride), before);
}

TEST (RideCymbalVoice, CouplingStaysWithinItsRange)
{
    for (float b : { 0.0f, 0.5f, 1.0f })
        for (float x : { 0.0f, 1.0f })
        {
            BrevantoRideCymbalVoice v;
            for (int strike = 0; strike < 30; ++strike)
            {
                v.trigger();
                // Reconfiguring after each strike applies that strike's coupling variation. Across
                // these settings the coupling must stay above 0 and at most 0.022.
                configure (v, { 1.0f, b, 1.0f, 0.5f, x, 0.5f });
                ASSERT_GT (v.getCoupling(), 0.0f);
                ASSERT_LE (v.getCoupling(), 0.022f);
            }
        }
}

TEST (RideCymbalVoice, ConfigureClampsEveryArgument)
{
    expectArgumentsStoredClamped<BrevantoRideCymbalVoice> (strike);
}

TEST (RideCymbalVoice, SilentAndFrozenWhileInactive)
{
    // The voice runs the ride every sample; while idle it must neither sound
    // nor draw noise.
    BrevantoRideCymbalVoice v;
    // The random state must stay fixed across idle process() calls.
    const auto seed = v.getRandomState();
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ (v.process(), 0.0f);
    EXPECT_EQ (v.getRandomState(), seed);
}

TEST (RideCymbalVoice, ResetClearsTheNoteButContinuesTheRandomSequence)
{
    // A twin that plays the same note but is never reset, and a fresh one.
    BrevantoRideCymbalVoice fresh, twin;
    fresh.trigger();
    twin.trigger();
    render (twin, 500);
    // twin's second strike draws from the same point in the random sequence as v's strike after
    // its reset.
    twin.trigger();

    BrevantoRideCymbalVoice v;
    v.trigger();
    render (v, 500);
    const auto stateBeforeReset = v.getRandomState();
    v.reset();
    EXPECT_FALSE (v.isActive());
    for (int i = 0; i < BrevantoRideCymbalVoice::numEnvelopes; ++i)
        EXPECT_EQ (v.getEnvelope (i), 0.0f);
    // reset() also clears the coupling variation.
    EXPECT_EQ (v.getVariations().coupling, 0.0f);
    EXPECT_EQ (v.getRandomState(), stateBeforeReset);

    v.trigger();
    EXPECT_NE (v.getVariations().pitch, fresh.getVariations().pitch);
    EXPECT_EQ (v.getVariations().pitch, twin.getVariations().pitch);
    EXPECT_EQ (v.getVariations().coupling, twin.getVariations().coupling);
}

TEST (RideCymbalVoice, RestrikeNeverLowersAnEnvelope)
{
    BrevantoRideCymbalVoice v;
    // One note is restruck three times after growing delays, and each restrike is checked against
    // the envelopes just before it.
    v.trigger();
    for (int delay : { 1, 300, 6000 })
    {
        render (v, delay);
        std::array<float, BrevantoRideCymbalVoice::numEnvelopes> before {};
        for (int i = 0; i < BrevantoRideCymbalVoice::numEnvelopes; ++i)
            before[static_cast<size_t> (i)] = v.getEnvelope (i);
        v.trigger();
        for (int i = 0; i < BrevantoRideCymbalVoice::numEnvelopes; ++i)
            EXPECT_GE (v.getEnvelope (i), before[static_cast<size_t> (i)]) << "envelope " << i << " delay " << delay;
    }
}

TEST (RideCymbalVoice, OutputStaysWithinLimitsAndStops)
{
    const Args cases[] = {
        { 0, 0, 0, 0, 0, 0 }, { 1, 1, 1, 1, 1, 1 }, { 0.5f, 0.52f, 1, 0.3f, 1, 1 }, { 1, 0.7f, 1, 0, 1, 0 },
    };
    for (const auto& args : cases)
    {
        BrevantoRideCymbalVoice v;
        configure (v, args);
        float loudest = 0.0f;
        // Strikes every 89 samples for half a second. Every sample must be finite and within 0.98,
        // and the loudest must exceed 0.05.
        ASSERT_NO_FATAL_FAILURE (renderRoll (v, 48000, 89, 24000, 0.98f, strike, &loudest));
        EXPECT_GT (loudest, 0.05f) << "silent for argument set starting " << args[0];
    }

    BrevantoRideCymbalVoice v;
    // With the last three arguments at 0, the ride must stop by itself within two seconds and then
    // stay silent.
    configure (v, { 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f });
    v.trigger();
    runUntilStopped (v, 96000);
    EXPECT_FALSE (v.isActive());
    EXPECT_EQ (v.process(), 0.0f);
}

TEST (RideCymbalVoice, SharesTheCymbalHelpers)
{
    // One second is 48000 samples, so the coefficient raised to that power is 0.001. 0 s is raised
    // to the 1 ms floor, and 30000 Hz is held at 22000 Hz.
    EXPECT_NEAR (std::pow (BrevantoRideCymbalVoice::decayCoefficient (1.0f), 48000.0f), 0.001f, 1.0e-5f);
    EXPECT_EQ (BrevantoRideCymbalVoice::decayCoefficient (0.0f), BrevantoRideCymbalVoice::decayCoefficient (0.001f));
    EXPECT_EQ (BrevantoRideCymbalVoice::onePoleCoefficient (30000.0f), BrevantoRideCymbalVoice::onePoleCoefficient (22000.0f));

    // With every argument 0 the base frequency is 250 Hz.
    BrevantoRideCymbalVoice v;
    configure (v, { 0, 0, 0, 0, 0, 0 });
    EXPECT_NEAR (v.getBaseFrequency(), 250.0f, 1.0e-4f);
    // Mode 1 sits at 250 x (1 + 0.91 x 0.347) ≈ 328.9 Hz.
    EXPECT_NEAR (v.getMode (1).frequency, 250.0f * (1.0f + 0.91f * 0.347f), 1.0e-3f);
}
