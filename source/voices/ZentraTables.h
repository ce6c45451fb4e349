#pragma once

// Constant lookup tables of the fixed-point drum generators. The tables are
// computed once, on first use, from their defining curves (a function-local
// static, so construction is thread-safe and nothing is allocated); the last
// entry of each envelope and oscillator table is a guard for interpolation.

#include <array>
#include <cstdint>

namespace zentra
{

struct Tables
{
    // Filter frequency coefficient per MIDI note.
    std::array<std::uint16_t, 257> svfCutoff {};
    // Filter damping per resonance / 128.
    std::array<std::uint16_t, 257> svfDamp {};
    // Exponential envelope shape per envelope phase / 2^24.
    std::array<std::uint16_t, 257> envExpo {};
    // Envelope phase increment per decay / 256 (0.5 ms .. 8 s).
    std::array<std::uint32_t, 257> envIncrements {};
    // Oscillator phase increment for MIDI notes 116..128 in eighths of a semitone.
    std::array<std::uint32_t, 97> oscillatorIncrements {};
    // One sine cycle; entry 1024 repeats entry 0.
    std::array<std::int16_t, 1025> sine {};
    // tanh soft-clip curve over the 16-bit range.
    std::array<std::int16_t, 1025> overdrive {};
};

// The tables, built on the first call.
const Tables& tables() noexcept;

inline const std::array<std::uint16_t, 257>& lut_svf_cutoff() noexcept { return tables().svfCutoff; }
inline const std::array<std::uint16_t, 257>& lut_svf_damp() noexcept { return tables().svfDamp; }
inline const std::array<std::uint16_t, 257>& lut_env_expo() noexcept { return tables().envExpo; }
inline const std::array<std::uint32_t, 257>& lut_env_increments() noexcept { return tables().envIncrements; }
inline const std::array<std::uint32_t, 97>& lut_oscillator_increments() noexcept { return tables().oscillatorIncrements; }
inline const std::array<std::int16_t, 1025>& wav_sine() noexcept { return tables().sine; }
inline const std::array<std::int16_t, 1025>& wav_overdrive() noexcept { return tables().overdrive; }

// Morph maps of the FM drum: {frequency, FM amount, decay, noise} on a grid of
// five columns by two rows; entry 2c is column c of row 0, entry 2c + 1 column c
// of row 1.
inline constexpr std::uint16_t bd_map[10][4] = {
    { 4096, 0, 65535, 32768 },
    { 12288, 0, 65535, 32768 },
    { 8192, 4096, 49512, 32768 },
    { 8192, 16384, 40960, 32768 },
    { 10240, 4096, 24576, 32768 },
    { 10240, 16384, 24576, 16384 },
    { 8192, 8192, 32768, 16384 },
    { 8192, 24576, 49152, 8192 },
    { 4096, 16384, 40960, 16384 },
    { 8192, 24576, 49152, 0 },
};

inline constexpr std::uint16_t sd_map[10][4] = {
    { 24576, 0, 24576, 36864 },
    { 24576, 0, 16384, 65535 },
    { 28672, 0, 16384, 36864 },
    { 28672, 0, 16384, 65535 },
    { 20488, 0, 32768, 57344 },
    { 28672, 0, 24576, 65535 },
    { 20488, 0, 24576, 65535 },
    { 28672, 0, 32768, 65535 },
    { 20488, 65535, 16384, 0 },
    { 65535, 0, 8192, 32768 },
};

} // namespace zentra
