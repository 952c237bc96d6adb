/*
 * Finds a key in record bytes without regard to case, in two ways. Match searches one record field
 * by field and gives positions counted from 1, while FindIn returns the first place in a range of
 * raw bytes, where a hit may straddle two fields. The constructor prepares both: it upper-cases
 * the key and picks two anchor places with rare bytes. The vector searches test these two before
 * KeyAt compares the whole key, and each hands the starts left over to the next narrower search,
 * down to the byte-by-byte one.
 */
#include "records/full_text_scan.hh"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define WORTFIX_X86_SEARCH 1
#endif

#include "records/letter_rules.hh"

namespace wortfix {
namespace {

// How often an upper-cased byte occurs in German text, from rarest (0) to
// most frequent: blanks, then the letters in their order of frequency; every
// other byte (digits, umlauts, signs) counts as rare.
int Frequency(unsigned char upper)
{
    static constexpr std::string_view ByFrequency = "QXYJVPZKFWBOMGCLUHDTARSINE ";
    const auto found = ByFrequency.find(static_cast<char>(upper));
    // Counted from 1 to keep 0 for bytes outside the string: Q gives 1, E 26, the blank 27.
    return found == std::string_view::npos ? 0 : static_cast<int>(found) + 1;
}

}  // namespace

const std::array<unsigned char, 256>& UpperCaseTable()
{
    // Filled once, at the first call, so that the searches look up each byte instead of calling
    // UpperCase.
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> upper{};
        for (int code = 0; code < 256; ++code)
            upper[static_cast<std::size_t>(code)] = static_cast<unsigned char>(UpperCase(static_cast<char>(code)));
        return upper;
    }();
    return table;
}

FullTextMatcher::FullTextMatcher(std::string_view key) : key_(UpperCase(key))
{
    if (key_.empty()) return;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(key_[i]); };
    // The rarest place first; the second is the rarest of the others, the
    // later one among equals, so that the two lie apart.
    std::size_t first = 0;
    for (std::size_t i = 1; i < key_.size(); ++i)
        if (Frequency(byte(i)) < Frequency(byte(first))) first = i;
    std::size_t second = first;
    // second == first means none is chosen yet, so the first other place is taken however frequent
    // it is. "HAUS" gives U (17) at 2 and then H (18) at 0; a key of one byte keeps both anchors
    // at 0.
    for (std::size_t i = 0; i < key_.size(); ++i)
        if (i != first && (second == first || Frequency(byte(i)) <= Frequency(byte(second)))) second = i;
    anchor_ = {first, second};
    const auto& upper = UpperCaseTable();
    vector_ = true;
    for (std::size_t a = 0; a < 2; ++a) {
        // Counts the raw bytes that upper-case to the anchor byte, since the vector searches
        // compare the text as stored.
        int found = 0;
        for (int code = 0; code < 256; ++code) {
            if (upper[static_cast<std::size_t>(code)] != byte(anchor_[a])) continue;
            if (found < 2) anchor_bytes_[a][static_cast<std::size_t>(found)] = static_cast<unsigned char>(code);
            ++found;
        }
        // A single form is stored twice, so that the searches can compare with two values in
        // either case.
        if (found == 1) anchor_bytes_[a][1] = anchor_bytes_[a][0];
        // A byte that no byte upper-cases to never matches; more than two
        // are left to the byte-by-byte search.
        if (found != 1 && found != 2) vector_ = false;
    }
}

FieldPositions FullTextMatcher::Match(std::string_view record) const
{
    FieldPositions positions;
    if (key_.empty()) return positions;
    char upper[EntryRecordLength];
    const std::size_t size = record.size() < EntryRecordLength ? record.size() : EntryRecordLength;
    const unsigned char* table = UpperCaseTable().data();
    for (std::size_t i = 0; i < size; ++i) upper[i] = static_cast<char>(table[static_cast<unsigned char>(record[i])]);
    // Zero bytes fill up a short record, so the field searches below read no unset bytes.
    std::memset(upper + size, 0, EntryRecordLength - size);
    for (std::size_t k = 0; k < 4; ++k) {
        const char* field = upper + FieldOffsets[k];
        // Searching within the field's width keeps a hit from running into the next field; a key
        // longer than the field is not found. "US" in a field starting "HAUS" gives position 3.
        const void* found = ::memmem(field, FieldWidths[k], key_.data(), key_.size());
        if (found != nullptr) positions.position[k] = static_cast<int>(static_cast<const char*>(found) - field) + 1;
    }
    return positions;
}

// The caller makes sure that key_.size() bytes can be read from at; only the text is mapped, as
// key_ is upper-cased already.
bool FullTextMatcher::KeyAt(const char* at) const
{
    const unsigned char* table = UpperCaseTable().data();
    for (std::size_t i = 0; i < key_.size(); ++i)
        if (table[static_cast<unsigned char>(at[i])] != static_cast<unsigned char>(key_[i])) return false;
    return true;
}

const char* FullTextMatcher::FindScalar(const char* from, const char* end) const
{
    for (const char* at = from; at + key_.size() <= end; ++at)
        if (KeyAt(at)) return at;
    return nullptr;
}

const char* FullTextMatcher::FindIn(const char* from, const char* end) const
{
    // The vector searches subtract the key's length from end unchecked and rely on this test. An
    // empty key has to stop here too, because KeyAt would accept it anywhere.
    if (key_.empty() || from >= end || static_cast<std::size_t>(end - from) < key_.size()) return nullptr;
    if (!vector_) return FindScalar(from, end);
#ifdef WORTFIX_X86_SEARCH
    // The processor is asked once; FindWide may run only where it has AVX2.
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) return FindWide(from, end);
#endif
    return FindVector(from, end);
}

#ifdef WORTFIX_X86_SEARCH

// Every start from `from` on, sixteen at a time: the places whose anchor
// bytes both fit, then the whole key there. The loads reach at most to the
// last byte of the last start's key, so never beyond end.
const char* FullTextMatcher::FindVector(const char* from, const char* end) const
{
    const char* last = end - key_.size();  // the last start
    const __m128i first_a = _mm_set1_epi8(static_cast<char>(anchor_bytes_[0][0]));
    const __m128i first_b = _mm_set1_epi8(static_cast<char>(anchor_bytes_[0][1]));
    const __m128i second_a = _mm_set1_epi8(static_cast<char>(anchor_bytes_[1][0]));
    const __m128i second_b = _mm_set1_epi8(static_cast<char>(anchor_bytes_[1][1]));
    const char* at = from;
    // All sixteen starts must be at or before last. For 40 bytes and a key of 4, last is 36:
    // blocks run at 0 and 16, and starts 32 to 36 are left to FindScalar.
    for (; last - at >= 15; at += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + anchor_[0]));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + anchor_[1]));
        const __m128i fits = _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(x, first_a), _mm_cmpeq_epi8(x, first_b)),
                                           _mm_or_si128(_mm_cmpeq_epi8(y, second_a), _mm_cmpeq_epi8(y, second_b)));
        // Bit i stands for the start at + i, and mask &= mask - 1 clears the lowest one. Bits 3
        // and 5 are thus tried in that order, and the first hit is the earliest.
        for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(fits)); mask != 0; mask &= mask - 1) {
            const char* candidate = at + __builtin_ctz(mask);
            if (KeyAt(candidate)) return candidate;
        }
    }
    return FindScalar(at, end);
}

// The same thirty-two starts at a time.
__attribute__((target("avx2"))) const char* FullTextMatcher::FindWide(const char* from, const char* end) const
{
    const char* last = end - key_.size();
    const __m256i first_a = _mm256_set1_epi8(static_cast<char>(anchor_bytes_[0][0]));
    const __m256i first_b = _mm256_set1_epi8(static_cast<char>(anchor_bytes_[0][1]));
    const __m256i second_a = _mm256_set1_epi8(static_cast<char>(anchor_bytes_[1][0]));
    const __m256i second_b = _mm256_set1_epi8(static_cast<char>(anchor_bytes_[1][1]));
    const char* at = from;
    for (; last - at >= 31; at += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + anchor_[0]));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + anchor_[1]));
        const __m256i fits =
            _mm256_and_si256(_mm256_or_si256(_mm256_cmpeq_epi8(x, first_a), _mm256_cmpeq_epi8(x, first_b)),
                             _mm256_or_si256(_mm256_cmpeq_epi8(y, second_a), _mm256_cmpeq_epi8(y, second_b)));
        for (auto mask = static_cast<unsigned>(_mm256_movemask_epi8(fits)); mask != 0; mask &= mask - 1) {
            const char* candidate = at + __builtin_ctz(mask);
            if (KeyAt(candidate)) return candidate;
        }
    }
    // Fewer than 32 starts are left, so at most one block of sixteen follows. If none is left, at
    // is one past last and the narrower searches return nullptr.
    return FindVector(at, end);
}

#else

// Without vector instructions, byte by byte.
const char* FullTextMatcher::FindVector(const char* from, const char* end) const { return FindScalar(from, end); }
// FindIn does not call this one in such a build.
const char* FullTextMatcher::FindWide(const char* from, const char* end) const { return FindScalar(from, end); }

#endif

// The buffer gets its full size here, room for BlockRecords whole records.
FullTextScanner::FullTextScanner(const FullTextMatcher& matcher)
    : matcher_(matcher), raw_(static_cast<std::size_t>(BlockRecords) * EntryRecordLength)
{
}

}  // namespace wortfix
