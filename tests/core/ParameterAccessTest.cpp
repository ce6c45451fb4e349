// Parameter values on their way to the audio thread: the table resolved from
// the layout, the per-block frame and the gate that keeps a change of many
// parameters together.

#include "BrevantoAudioProcessor.h"
#include "BrevantoX2Edition.h"
#include "ParameterAccess.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
    // Adds slot lookup by parameter and direct raw writes to the table, frame, gate and parameter
    // list that the tests below share.
    struct FrameFixture : OwnFrameFixture
    {
        // Resolves a parameter to its slot in the table. A global parameter is found by its global
        // role. A voice parameter is found by module and the row's slot, and the returned
        // per-voice array is then indexed by the row's role.
        int indexOf (const brevanto::ParameterInfo& info) const
        {
            if (info.global != nullptr)
                return table.global (info.global->role);
            return table.voice (info.module, info.row->slot)[(size_t) info.row->role];
        }

        int indexOf (const char* id) const
        {
            // An unknown id fails the current test here but still yields -1 rather than
            // dereferencing null; the frame reads slot -1 as 0.
            const auto* info = parameters.find (id);
            EXPECT_NE (info, nullptr) << id;
            return info != nullptr ? indexOf (*info) : -1;
        }

        // Writes the raw, unnormalised value straight into the state's atomic, bypassing the
        // parameter object's range limiting and notification, so any cleaning must come from the
        // frame's refresh.
        void store (const char* id, float raw) { processor.apvts.getRawParameterValue (id)->store (raw); }
    };
} // namespace

TEST_F (FrameFixture, EveryParameterHasOneSlotAndReadsItsRawValue)
{
    ASSERT_EQ (table.size(), processor.getParameters().size());
    ASSERT_EQ (static_cast<int> (parameters.all().size()), table.size());

    std::vector<bool> taken ((size_t) table.size(), false);
    int i = 0;
    for (const auto& info : parameters.all())
    {
        auto* parameter = processor.apvts.getParameter (info.id);
        ASSERT_NE (parameter, nullptr) << info.id;
        // Normalised values cycle 0, 1/6, …, 1 (i % 7), so neighbouring parameters differ and two
        // parameters swapped between slots would show below.
        parameter->setValueNotifyingHost ((float) (i++ % 7) / 6.0f);

        const int index = indexOf (info);
        ASSERT_GE (index, 0) << info.id;
        // A slot handed out twice means two parameters would read the same value.
        EXPECT_FALSE (taken[(size_t) index]) << info.id;
        taken[(size_t) index] = true;
    }

    ASSERT_TRUE (frame.refresh (table, gate));
    for (const auto& info : parameters.all())
    {
        const auto fromState = brevanto::tryReadParameter (processor.apvts, info.id.c_str());
        ASSERT_TRUE (fromState.has_value()) << info.id;
        // Exact equality holds because every value written above is in range and passes through
        // unchanged.
        EXPECT_EQ (frame[indexOf (info)], *fromState) << info.id;
        EXPECT_EQ (frame[indexOf (info)], processor.apvts.getRawParameterValue (info.id)->load()) << info.id;
    }
}

TEST_F (FrameFixture, NonFiniteAndOutOfRangeValuesAreCleaned)
{
    struct Case
    {
        const char* id;
        float stored;
        float expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Non-finite values, infinities included, come back as the default: 250 is voice2_env_decay's
    // default and 8 is m2_voice1_algorithm's. Finite values outside the range are limited to its
    // nearer end, for example 7.5 → 2 for volume and 0 → 0.01 for LFO rate. In-range values like
    // 1.25 gain stay as they are.
    const Case cases[] = {
        { "m1_voice1_volume", nan, 1.0f },          // default
        { "m1_voice3_decay", nan, 1.0f },
        { "voice2_env_decay", inf, 250.0f },
        { "m2_voice1_algorithm", -inf, 8.0f },
        { "m1_voice1_volume", 7.5f, 2.0f },         // limited to the range
        { "m1_voice1_lfo_depth", -3.0f, -1.0f },
        { "m2_voice2_lfo_rate", 0.0f, 0.01f },
        { "brevantox2_global_output_gain", 1.25f, 1.25f },
    };
    for (const auto& c : cases)
    {
        store (c.id, c.stored);
        ASSERT_TRUE (frame.refresh (table, gate));
        // Defaults of skewed ranges come back through the normalised form, so
        // they may differ from the written default in the last bits.
        const float tolerance = 1.0e-6f * std::max (1.0f, std::abs (c.expected));
        EXPECT_NEAR (frame[indexOf (c.id)], c.expected, tolerance) << c.id;
        EXPECT_NEAR (*brevanto::tryReadParameter (processor.apvts, c.id), c.expected, tolerance) << c.id;
    }
}

TEST_F (FrameFixture, UnknownIdentifiersAndMissingSlotsReadAsMissing)
{
    // Lookups are exact: a third module, different case, a trailing space and a voice number past
    // the layout all miss.
    for (const char* id : { "", "m3_voice1_frequency", "M1_VOICE1_FREQUENCY", "m1_voice1_frequency ", "voice7_mod_type" })
    {
        EXPECT_FALSE (brevanto::tryReadParameter (processor.apvts, id).has_value()) << id;
        EXPECT_EQ (parameters.find (id), nullptr) << id;
    }
    EXPECT_FALSE (brevanto::tryReadParameter (processor.apvts, nullptr).has_value());

    // Indices outside 0..size-1 are missing; operator[] answers them with 0 instead.
    EXPECT_FALSE (frame.find (-1).has_value());
    EXPECT_FALSE (frame.find (table.size()).has_value());
    EXPECT_EQ (frame[-1], 0.0f);

    // A frame never prepared with a table has no slots at all, so even index 0 is missing.
    brevanto::ParameterFrame empty;
    EXPECT_FALSE (empty.find (0).has_value());
}

TEST_F (FrameFixture, NoFrameIsTakenWhileAChangeIsOpen)
{
    const int tone = indexOf ("m1_voice1_tone");
    const int volume = indexOf ("m2_voice3_volume");
    store ("m1_voice1_tone", 0.25f);
    ASSERT_TRUE (frame.refresh (table, gate));
    const auto before = frame.sequence();

    // While the gate is open, refresh declines to take a frame, so a half-written group of
    // parameters never reaches a block.
    gate.open();
    store ("m1_voice1_tone", 0.75f);
    EXPECT_FALSE (frame.refresh (table, gate));
    EXPECT_EQ (frame[tone], 0.25f) << "the previous block's values stay";
    EXPECT_FALSE (gate.takeTransition (frame.sequence()));

    // A change opened inside another closes with the outer one.
    gate.open();
    store ("m2_voice3_volume", 0.5f);
    gate.close (true);
    EXPECT_FALSE (frame.refresh (table, gate));
    EXPECT_FALSE (gate.isTransitionRequested()) << "asked for when the outer change closes";
    EXPECT_FALSE (gate.takeTransition (frame.sequence()));

    gate.close (false);
    EXPECT_TRUE (gate.isTransitionRequested());
    ASSERT_TRUE (frame.refresh (table, gate));
    EXPECT_NE (frame.sequence(), before);
    EXPECT_EQ (frame[tone], 0.75f);
    EXPECT_EQ (frame[volume], 0.5f);
    // The transition is tied to the first frame taken after the outermost close, and it is handed
    // out once.
    EXPECT_TRUE (gate.takeTransition (frame.sequence())) << "the inner change asked for the transition";
    EXPECT_FALSE (gate.takeTransition (frame.sequence())) << "only once";
    EXPECT_FALSE (gate.isTransitionRequested());
}

TEST_F (FrameFixture, TransitionWaitsForTheFrameThatHoldsItsChange)
{
    ASSERT_TRUE (frame.refresh (table, gate));
    const auto old = frame.sequence();

    // Two changes, each asking for a crossfade, before the next block: one
    // transition, taken with the frame that holds both.
    gate.open();
    gate.close (true);
    gate.open();
    gate.close (true);
    // The frame from before the change must not take the transition, or a block could crossfade to
    // values it does not yet hold.
    EXPECT_FALSE (gate.takeTransition (old));
    ASSERT_TRUE (frame.refresh (table, gate));
    EXPECT_TRUE (gate.takeTransition (frame.sequence()));
    EXPECT_FALSE (gate.takeTransition (frame.sequence()));

    // A change without a transition asks for none.
    gate.open();
    gate.close (false);
    ASSERT_TRUE (frame.refresh (table, gate));
    EXPECT_FALSE (gate.takeTransition (frame.sequence()));

    gate.open();
    gate.close (true);
    // Clearing drops the pending request, so the next frame takes no transition.
    gate.clearTransition();
    ASSERT_TRUE (frame.refresh (table, gate));
    EXPECT_FALSE (gate.takeTransition (frame.sequence()));
}

TEST_F (FrameFixture, GenerationMovesOnlyWithTheValuesAndNeverRepeatsAcrossFrames)
{
    // Readers keep what they worked out from a frame for as long as its
    // generation stays, whichever frame they are handed next: two frames of
    // the same table that have changed equally often must still differ.
    brevanto::ParameterFrame other;
    // A frame prepared on its own gets its own generation, distinct from the fixture's frame even
    // before any refresh.
    other.prepare (table);
    EXPECT_NE (other.generation(), 0u);
    EXPECT_NE (other.generation(), frame.generation());

    const auto unchanged = frame.generation();
    ASSERT_TRUE (frame.refresh (table, gate));
    EXPECT_EQ (frame.generation(), unchanged) << "nothing changed";

    store ("m1_voice1_tone", 0.125f);
    ASSERT_TRUE (frame.refresh (table, gate));
    // Both frames now hold identical values and have changed equally often, yet their generations
    // must still differ.
    ASSERT_TRUE (other.refresh (table, gate));
    EXPECT_NE (frame.generation(), unchanged);
    EXPECT_NE (frame.generation(), other.generation());
    EXPECT_EQ (frame[indexOf ("m1_voice1_tone")], other[indexOf ("m1_voice1_tone")]);

    // The same raw value written again is no change.
    const auto after = frame.generation();
    store ("m1_voice1_tone", 0.125f);
    ASSERT_TRUE (frame.refresh (table, gate));
    EXPECT_EQ (frame.generation(), after);
}

TEST (ParameterAccess, TruncationNeverHitsUndefinedConversions)
{
    struct Case { float in; int out; };
    const Case cases[] = {
        { 3.9f, 3 }, { -3.9f, -3 }, { 15.0f, 15 }, { std::numeric_limits<float>::quiet_NaN(), 0 },
        { std::numeric_limits<float>::infinity(), 0 }, { 1.0e20f, std::numeric_limits<int>::max() },
        { -1.0e20f, std::numeric_limits<int>::min() },
    };
    for (const auto& c : cases)
        EXPECT_EQ (brevanto::truncateToInt (c.in), c.out) << c.in;
}
