#pragma once

// Four-lane versions of the float helpers of FloatDsp.h, for generators that
// run the same recurrence on four partials at once. Each lane computes exactly
// what the scalar helper computes: the same IEEE single-precision operations
// in the same order, rounding down included (signed zeros too), so the results
// are the same to the bit. SSE2 only, which every x86-64 CPU has.

#include "FloatDsp.h"

#include <cfloat>
#include <emmintrin.h>

namespace brevanto::zentradrums::dsp::lanes
{

using Float4 = __m128;

inline Float4 broadcast (float v) noexcept { return _mm_set1_ps (v); }
inline Float4 load (const float* p) noexcept { return _mm_loadu_ps (p); }
inline void store (float* p, Float4 v) noexcept { _mm_storeu_ps (p, v); }

// +, -, * and / work lane by lane on Float4 (GCC's vector types).

inline Float4 signBits() noexcept { return _mm_castsi128_ps (_mm_set1_epi32 (static_cast<int> (0x80000000u))); }
inline Float4 magnitude (Float4 x) noexcept { return _mm_andnot_ps (signBits(), x); }

// Lanes of a where the mask is set, of b elsewhere.
inline Float4 select (Float4 mask, Float4 a, Float4 b) noexcept
{
    return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b));
}

// All bits set where x is finite (a NaN compares false).
inline Float4 finiteMask (Float4 x) noexcept { return _mm_cmple_ps (magnitude (x), broadcast (FLT_MAX)); }

// std::floor of each lane. Below 2^23 in magnitude: the truncation, one less
// where that lies above x, with x's sign (so -0 stays -0 and -0.5 gives -1);
// from 2^23 on (and for infinities and NaN) x is its own floor.
inline Float4 floor (Float4 x) noexcept
{
    const Float4 small = _mm_cmplt_ps (magnitude (x), broadcast (8388608.0f));
    const Float4 t = _mm_cvtepi32_ps (_mm_cvttps_epi32 (x));
    const Float4 down = _mm_and_ps (_mm_cmpgt_ps (t, x), broadcast (1.0f));
    const Float4 f = _mm_or_ps (t - down, _mm_and_ps (x, signBits()));
    return select (small, f, x);
}

// dsp::wrap of each lane.
inline Float4 wrap (Float4 x) noexcept
{
    const Float4 r = x - floor (x);
    return _mm_and_ps (_mm_and_ps (finiteMask (x), _mm_cmplt_ps (r, broadcast (1.0f))), r);
}

// dsp::wrapForward of each lane: when every lane lies above 0 and below 2,
// x or x - 1 by lane, otherwise wrap (x).
inline Float4 wrapForward (Float4 x) noexcept
{
    const Float4 inRange = _mm_and_ps (_mm_cmpgt_ps (x, broadcast (0.0f)), _mm_cmplt_ps (x, broadcast (2.0f)));
    if (_mm_movemask_ps (inRange) != 0xF)
        return wrap (x);
    return x - _mm_and_ps (_mm_cmpge_ps (x, broadcast (1.0f)), broadcast (1.0f));
}

// dsp::flush of each lane.
inline Float4 flush (Float4 x) noexcept
{
    return _mm_and_ps (_mm_and_ps (finiteMask (x), _mm_cmpge_ps (magnitude (x), broadcast (1.0e-10f))), x);
}

// dsp::phaseIncrement of each lane.
inline Float4 phaseIncrement (Float4 hz, float lo, float hi) noexcept
{
    Float4 q = hz / broadcast (kInternalRate);
    q = select (_mm_cmpgt_ps (hz, broadcast (hi)), broadcast (hi / kInternalRate), q);
    return select (_mm_cmpnge_ps (hz, broadcast (lo)), broadcast (lo / kInternalRate), q);
}

// Whether every lane is at most l.
inline bool allAtMost (Float4 x, float l) noexcept { return _mm_movemask_ps (_mm_cmple_ps (x, broadcast (l))) == 0xF; }

} // namespace brevanto::zentradrums::dsp::lanes
