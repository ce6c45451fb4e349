#pragma once

#include <cfloat>
#include <cmath>

namespace brevanto
{

// A linear gain ramp. A new target that is approximately equal to the present
// one (within the smallest normal float, or within float epsilon relative to
// the larger magnitude) is ignored, so tiny jitter in a parameter never
// restarts a ramp.
class LinearGainRamp
{
public:
    // Sets the ramp length; the current value jumps to the target.
    void reset (int numSteps) noexcept
    {
        stepsToTarget = numSteps;
        currentValue = targetValue;
        countdown = 0;
    }

    void setCurrentAndTargetValue (float v) noexcept
    {
        currentValue = targetValue = v;
        countdown = 0;
    }

    void setTargetValue (float newTarget) noexcept
    {
        if (approximatelyEqual (newTarget, targetValue))
            return;

        if (stepsToTarget <= 0)
        {
            setCurrentAndTargetValue (newTarget);
            return;
        }

        targetValue = newTarget;
        countdown = stepsToTarget;
        step = (targetValue - currentValue) / static_cast<float> (countdown);
    }

    float getNextValue() noexcept
    {
        if (countdown <= 0)
            return targetValue;

        --countdown;
        if (countdown > 0)
            currentValue += step;
        else
            currentValue = targetValue;
        return currentValue;
    }

    bool isSmoothing() const noexcept { return countdown > 0; }
    float getCurrentValue() const noexcept { return currentValue; }
    float getTargetValue() const noexcept { return targetValue; }
    int getRampLength() const noexcept { return stepsToTarget; }
    int getCountdown() const noexcept { return countdown; }

    // Multiplies sample i of every channel by the i-th next value while a
    // ramp runs, and by the target otherwise. Buffer is any type with
    // getNumChannels() and getWritePointer(ch).
    template <typename Buffer>
    void applyGain (Buffer& buffer, int numSamples) noexcept
    {
        const int numChannels = buffer.getNumChannels();
        if (numSamples <= 0)
            return;

        if (isSmoothing())
        {
            for (int i = 0; i < numSamples; ++i)
            {
                const float g = getNextValue();
                for (int ch = 0; ch < numChannels; ++ch)
                    buffer.getWritePointer (ch)[i] *= g;
            }
            return;
        }

        const float g = targetValue;
        if (g == 1.0f)
            return;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            float* d = buffer.getWritePointer (ch);
            for (int i = 0; i < numSamples; ++i)
                d[i] *= g;
        }
    }

    static bool approximatelyEqual (float a, float b) noexcept
    {
        const float diff = std::fabs (a - b);
        if (diff <= FLT_MIN)
            return true;
        const float larger = std::fmax (std::fabs (a), std::fabs (b));
        return diff <= FLT_EPSILON * larger;
    }

private:
    float currentValue = 0.0f;
    float targetValue = 0.0f;
    int countdown = 0;
    float step = 0.0f;
    int stepsToTarget = 0;
};

} // namespace brevanto
