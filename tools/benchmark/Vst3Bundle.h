#pragma once

// A minimal VST3 host for the benchmark: opens a bundle with dlopen and drives
// its audio processor only through the VST3 interfaces, as a host does. It
// links no JUCE, so one benchmark process can load bundles of different builds
// (each with its own JUCE inside) next to each other.

#include <memory>
#include <string>
#include <vector>

namespace brevanto::benchmark
{

// A note-on within the next block.
struct BlockNote
{
    int offset;
    int pitch;
    float velocity; // 0..1
};

// One loaded bundle; instances of its processor are made from it.
class Vst3Bundle
{
public:
    // Opens the bundle; check isOpen() and error().
    explicit Vst3Bundle (const std::string& bundlePath);
    ~Vst3Bundle();

    Vst3Bundle (const Vst3Bundle&) = delete;
    Vst3Bundle& operator= (const Vst3Bundle&) = delete;

    bool isOpen() const noexcept;
    const std::string& error() const noexcept { return lastError; }
    const std::string& path() const noexcept { return bundlePath; }

    // One processor with its default state, its main output on and every
    // other output off, ready to process at the rate and block size.
    class Instance
    {
    public:
        virtual ~Instance() = default;
        // Sets a parameter, by its identifier string, to a normalised value
        // from the next block on. An identifier the plug-in lacks is ignored.
        virtual void setParameter (const std::string& identifier, double normalised) = 0;
        // Renders one block with the given note-ons into the instance's buffers.
        virtual bool process (int numSamples, const std::vector<BlockNote>& notes) = 0;
    };

    std::unique_ptr<Instance> createInstance (double sampleRate, int maxBlockSize);

private:
    struct Module;
    std::string bundlePath;
    std::string lastError;
    std::unique_ptr<Module> module;
};

} // namespace brevanto::benchmark
