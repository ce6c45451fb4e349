// Parameter changes that another thread makes while the audio thread keeps
// rendering (host automation from the controller thread, a knob on the
// message thread): however a write falls against a block, the voice must play
// the new value within two blocks of the write.
//
// A writer thread changes one sound parameter of voice 1 at a random moment
// while the audio thread loops processBlock; once the write has returned it
// tells the audio thread, which renders two more blocks and then compares
// voice 1's generator type and patch with what the parameters say, before the
// writer goes on with its next change.

#include "BrevantoAudioProcessor.h"
#include "BrevantoParameters.h"
#include "BrevantoSingleModuleEdition.h"
#include "BrevantoX2Edition.h"
#include "ZentraDrumAdapter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

namespace
{
    using brevanto::VoiceRole;
    using brevanto::zentradrums::ZentraDrumAdapter;
    using brevanto::zentradrums::ZentraDrumPatch;
    using brevanto::zentradrums::ZentraDrumVoiceType;

    constexpr int kSettleBlocks = 2;

    juce::RangedAudioParameter& voice1Parameter (BrevantoAudioProcessor& processor, VoiceRole role)
    {
        const auto& edition = processor.getEdition();
        for (const auto& row : edition.moduleRows)
            if (row.slot == 0 && row.role == role)
                if (auto* p = processor.apvts.getParameter (brevanto::voiceParameterId (edition.modules[0], row)))
                    return *p;
        throw std::runtime_error ("voice 1 has no such parameter");
    }

    void setRaw (juce::RangedAudioParameter& p, float raw) { p.setValueNotifyingHost (p.convertTo0to1 (raw)); }

    bool samePatch (const ZentraDrumPatch& a, const ZentraDrumPatch& b)
    {
        return a.words == b.words && a.halfMode == b.halfMode;
    }

    // A sound word (re-read into the patch on a change), the algorithm (the
    // generator, and the index published for the editor) and the volume (a
    // mixer setting, applied when the block's values differ).
    enum class Changed { Tone, Algorithm, Volume };

    VoiceRole roleOf (Changed c)
    {
        return c == Changed::Tone ? VoiceRole::Tone : (c == Changed::Algorithm ? VoiceRole::Algorithm : VoiceRole::Volume);
    }

    struct DeliveryCase
    {
        const brevanto::EditionDescription& (*edition)();
        Changed changed;
        int blockSize;
        int changes;
    };

    std::string describe (const DeliveryCase& c)
    {
        const char* changed = c.changed == Changed::Tone ? "_Tone" : (c.changed == Changed::Algorithm ? "_Algorithm" : "_Volume");
        return std::string (c.edition().productName) + changed + "_Block" + std::to_string (c.blockSize);
    }

    std::string caseName (const ::testing::TestParamInfo<DeliveryCase>& info) { return describe (info.param); }

    void PrintTo (const DeliveryCase& c, std::ostream* os) { *os << describe (c); }

    class ParameterDelivery : public ::testing::TestWithParam<DeliveryCase>
    {
    protected:
        // What voice 1 should play as the parameters give it now, read
        // through a table and frame of the test's own: its generator type,
        // unmodulated patch, published algorithm index and volume.
        struct Expected
        {
            ZentraDrumVoiceType type;
            ZentraDrumPatch patch;
            int storedAlgorithm;
            float volume;
        };

        Expected expected()
        {
            EXPECT_TRUE (ownFrame.refresh (ownTable, ownGate));
            const auto& voice = ownTable.voice (0, 0);
            const auto algorithm = ZentraDrumAdapter::algorithmFor (edition, ownFrame, voice);
            const auto& module = processor.getModule (0);
            return { ZentraDrumAdapter::voiceTypeFor (algorithm, 0), module.unmodulatedPatch (ownFrame, 0),
                     module.storedAlgorithm (ownFrame, 0),
                     juce::jlimit (0.0f, 2.0f, ownFrame[voice[(size_t) VoiceRole::Volume]]) };
        }

        bool voiceFollows()
        {
            const auto want = expected();
            const auto& engine = processor.getModule (0).getEngine();
            const auto& voice = engine.voices[0];
            return voice.getType() == want.type && samePatch (voice.getStoredPatch(), want.patch)
                   && processor.voiceAlgorithmSnapshot[0].load() == want.storedAlgorithm
                   && engine.volumeRamps[0].getTargetValue() == want.volume;
        }

        const DeliveryCase& param = GetParam();
        const brevanto::EditionDescription& edition = param.edition();
        BrevantoAudioProcessor processor { edition };
        brevanto::ParameterTable ownTable { processor.apvts, edition };
        brevanto::ParameterChangeGate ownGate;
        brevanto::ParameterFrame ownFrame;
    };
} // namespace

TEST_P (ParameterDelivery, EveryChangeReachesTheVoiceWithinTwoBlocks)
{
    ownFrame.prepare (ownTable);

    // Voice 1 unmodulated, so its patch is the parameters' patch alone.
    setRaw (voice1Parameter (processor, VoiceRole::Function), 0.0f);
    setRaw (voice1Parameter (processor, VoiceRole::LfoEnable), 0.0f);

    auto& changed = voice1Parameter (processor, roleOf (param.changed));
    auto& algorithm = voice1Parameter (processor, VoiceRole::Algorithm);

    // The two algorithms the algorithm case switches between: the default
    // and the first stored index after it that plays another generator.
    const float firstAlgorithm = algorithm.convertFrom0to1 (algorithm.getValue());
    float secondAlgorithm = firstAlgorithm;
    {
        const auto typeAt = [&] (float stored) {
            setRaw (algorithm, stored);
            return expected().type;
        };
        const auto firstType = typeAt (firstAlgorithm);
        for (int stored = 1; stored < brevanto::kNumDrumAlgorithms && secondAlgorithm == firstAlgorithm; ++stored)
        {
            const float candidate = std::fmod (firstAlgorithm + (float) stored, (float) brevanto::kNumDrumAlgorithms);
            if (typeAt (candidate) != firstType)
                secondAlgorithm = candidate;
        }
        setRaw (algorithm, firstAlgorithm);
        ASSERT_NE (secondAlgorithm, firstAlgorithm);
    }

    // The tone must feed the default algorithm's patch, or its case would
    // test nothing.
    if (param.changed == Changed::Tone)
    {
        auto& tone = voice1Parameter (processor, VoiceRole::Tone);
        setRaw (tone, tone.getNormalisableRange().start);
        const auto low = expected().patch;
        setRaw (tone, tone.getNormalisableRange().end);
        ASSERT_FALSE (samePatch (low, expected().patch));
    }

    processor.prepareToPlay (48000.0, param.blockSize);
    {
        // The voice takes its patch with its first block.
        juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), param.blockSize);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        ASSERT_TRUE (voiceFollows());
    }

    // 1: a write has returned; the audio thread checks after kSettleBlocks
    // blocks and sets it back to 0.
    std::atomic<int> written { 0 };
    std::atomic<bool> stop { false };
    std::atomic<int> lost { 0 };
    // The writer sleeps here while the audio thread checks, so that on a
    // busy machine the two threads do not take turns by time slice.
    std::mutex checkedLock;
    std::condition_variable checked;

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), param.blockSize);
        juce::MidiBuffer midi;
        int blocksSinceWrite = -1;
        while (! stop.load())
        {
            processor.processBlock (buffer, midi);
            if (blocksSinceWrite < 0 && written.load (std::memory_order_acquire) == 1)
                blocksSinceWrite = 0; // the block just rendered may have run during the write
            else if (blocksSinceWrite >= 0 && ++blocksSinceWrite == kSettleBlocks)
            {
                if (! voiceFollows())
                    lost.fetch_add (1);
                blocksSinceWrite = -1;
                {
                    const std::lock_guard<std::mutex> lock (checkedLock);
                    written.store (0, std::memory_order_release);
                }
                checked.notify_one();
            }
        }
    });

    std::mt19937 random (0x5eedu + (unsigned) param.blockSize);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    std::uniform_int_distribution<int> delayNs (0, 40000);
    bool onFirst = true;
    for (int i = 0; i < param.changes; ++i)
    {
        // A random moment against the running blocks.
        const auto until = std::chrono::steady_clock::now() + std::chrono::nanoseconds (delayNs (random));
        while (std::chrono::steady_clock::now() < until)
        {
        }

        if (param.changed == Changed::Algorithm)
        {
            onFirst = ! onFirst;
            setRaw (changed, onFirst ? firstAlgorithm : secondAlgorithm);
        }
        else
            changed.setValueNotifyingHost (unit (random));

        std::unique_lock<std::mutex> lock (checkedLock);
        written.store (1, std::memory_order_release);
        checked.wait (lock, [&] { return written.load (std::memory_order_acquire) == 0; });
    }

    stop.store (true);
    audio.join();

    std::cout << "[ delivery ] " << describe (param) << ": " << lost.load() << " of " << param.changes
              << " changes lost" << std::endl;
    EXPECT_EQ (lost.load(), 0) << "changes the voice did not play " << kSettleBlocks << " blocks after their write";
}

namespace
{
    std::vector<DeliveryCase> deliveryCases()
    {
        std::vector<DeliveryCase> cases;
        for (auto edition : { brevanto::brevantoX2Edition, brevanto::brevantoSingleModuleEdition })
            for (auto changed : { Changed::Tone, Changed::Algorithm, Changed::Volume })
                for (int blockSize : { 1, 4, 64 })
                    cases.push_back ({ edition, changed, blockSize, changed == Changed::Algorithm ? 3000 : 4000 });
        return cases;
    }
} // namespace

INSTANTIATE_TEST_SUITE_P (WriterAgainstAudioThread, ParameterDelivery, ::testing::ValuesIn (deliveryCases()), caseName);
