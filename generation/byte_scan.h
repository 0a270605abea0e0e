#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define ZEILWERK_SCAN_SSE2 1
#endif
// GCC and Clang compile single functions for AVX2 (target attribute), which then run only
// where the processor has it.
#if defined(ZEILWERK_SCAN_SSE2) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ZEILWERK_SCAN_AVX2 1
#endif

// Finding the next CR, LF or double quote is the inner loop of the conversion: bytes are
// tested in blocks, and short distances cost no call.
namespace zeilwerk {

inline bool isLineEndOrQuote(char c)
{
    return c == '\r' || c == '\n' || c == '"';
}

inline std::size_t findLineEndOrQuoteFrom(const char* data, std::size_t i, std::size_t size)
{
    for (; i < size; ++i) {
        if (isLineEndOrQuote(data[i]))
            return i;
    }
    return size;
}

// Eight bytes at a time with plain integer arithmetic, for any processor.
inline std::size_t findLineEndOrQuoteByWords(const char* data, std::size_t size)
{
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t ones = 0x0101010101010101u;
        constexpr std::uint64_t highs = 0x8080808080808080u;
        // Marks the bytes of `word` that are zero; the lowest mark is always exact.
        const auto zeroBytes = [](std::uint64_t word) { return (word - ones) & ~word & highs; };
        for (; i + 8 <= size; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, data + i, 8);
            const std::uint64_t marks = zeroBytes(word ^ (ones * '\r'))
                | zeroBytes(word ^ (ones * '\n')) | zeroBytes(word ^ (ones * '"'));
            if (marks != 0)
                return i + static_cast<std::size_t>(std::countr_zero(marks)) / 8;
        }
    }
    return findLineEndOrQuoteFrom(data, i, size);
}

// Position of the first CR, LF or double quote in data[0, size), or size when there is none.
// Sixteen bytes at a time where the processor has SSE2, as every x86-64 does.
inline std::size_t findLineEndOrQuote(const char* data, std::size_t size)
{
#ifdef ZEILWERK_SCAN_SSE2
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i quote = _mm_set1_epi8('"');
    std::size_t i = 0;
    for (; i + 16 <= size; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i hits
            = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf)),
                _mm_cmpeq_epi8(block, quote));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        if (mask != 0)
            return i + static_cast<std::size_t>(std::countr_zero(mask));
    }
    return findLineEndOrQuoteFrom(data, i, size);
#else
    return findLineEndOrQuoteByWords(data, size);
#endif
}

// Position of the first byte above 7F in data[0, size), or size when there is none: where
// UTF-8 and Windows-1252 begin to differ.
inline std::size_t findAboveAscii(const char* data, std::size_t size)
{
    std::size_t i = 0;
#ifdef ZEILWERK_SCAN_SSE2
    for (; i + 16 <= size; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(block));
        if (mask != 0)
            return i + static_cast<std::size_t>(std::countr_zero(mask));
    }
#endif
    for (; i < size; ++i) {
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return i;
    }
    return size;
}

// Copies 16 bytes from `in` to `out` (both have them) and returns how many of them, from the
// first, are below 80: the copy and the search for the next byte above 7F in one step.
inline std::size_t copyAscii16(const char* in, char* out)
{
#ifdef ZEILWERK_SCAN_SSE2
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), block);
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(block));
    return mask == 0 ? 16 : static_cast<std::size_t>(std::countr_zero(mask));
#else
    std::memcpy(out, in, 16);
    return findAboveAscii(in, 16);
#endif
}

#ifdef ZEILWERK_SCAN_AVX2
// Thirty-two bytes at a time. Only for code that runs where the processor has AVX2 (see
// PlainWriter::setWideScan).
[[gnu::target("avx2")]] inline std::size_t findLineEndOrQuoteAvx2(
    const char* data, std::size_t size)
{
    // Most runs in text are short: the first 16 bytes are looked at alone, so that a short
    // run costs no more than with the narrow scan.
    if (size < 16)
        return findLineEndOrQuoteFrom(data, 0, size);
    const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
    const auto first = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(head, _mm_set1_epi8('\r')),
                                           _mm_cmpeq_epi8(head, _mm_set1_epi8('\n'))),
            _mm_cmpeq_epi8(head, _mm_set1_epi8('"')))));
    if (first != 0)
        return static_cast<std::size_t>(std::countr_zero(first));
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i quote = _mm256_set1_epi8('"');
    std::size_t i = 16;
    for (; i + 32 <= size; i += 32) {
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
        const __m256i hits = _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpeq_epi8(block, cr), _mm256_cmpeq_epi8(block, lf)),
            _mm256_cmpeq_epi8(block, quote));
        const auto mask = static_cast<unsigned>(_mm256_movemask_epi8(hits));
        if (mask != 0)
            return i + static_cast<std::size_t>(std::countr_zero(mask));
    }
    return i + findLineEndOrQuote(data + i, size - i);
}

// Whether this processor runs AVX2 code; asked once per writer.
inline bool processorHasAvx2()
{
    return __builtin_cpu_supports("avx2");
}
#endif

} // namespace zeilwerk
