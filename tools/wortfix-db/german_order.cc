#include "tools/wortfix-db/german_order.hh"

#include <array>
#include <cstdint>

namespace wortfix {
namespace {

// What a CP437 byte contributes to the levels of comparison.
struct Weight {
    std::string base;  // the folded letters, one or two
    char variant;      // '1' for an umlaut, an accent or ß
    char capital;      // '1' for a capital
};

const Weight& WeightOf(unsigned char c)
{
    static const std::array<Weight, 256> table = [] {
        std::array<Weight, 256> weights;
        for (int code = 0; code < 256; ++code)
            weights[static_cast<std::size_t>(code)] = {std::string(1, static_cast<char>(code)), '0', '0'};
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            weights[static_cast<unsigned char>(letter)] = {std::string(1, static_cast<char>(letter - 'A' + 'a')), '0', '1'};
        struct Folding {
            unsigned char code;
            const char* base;
            char capital;
        };
        static constexpr Folding foldings[] = {
            {0x80, "c", '1'},  {0x81, "u", '0'},  {0x82, "e", '0'},  {0x83, "a", '0'},  {0x84, "a", '0'},
            {0x85, "a", '0'},  {0x86, "a", '0'},  {0x87, "c", '0'},  {0x88, "e", '0'},  {0x89, "e", '0'},
            {0x8A, "e", '0'},  {0x8B, "i", '0'},  {0x8C, "i", '0'},  {0x8D, "i", '0'},  {0x8E, "a", '1'},
            {0x8F, "a", '1'},  {0x90, "e", '1'},  {0x91, "ae", '0'}, {0x92, "ae", '1'}, {0x93, "o", '0'},
            {0x94, "o", '0'},  {0x95, "o", '0'},  {0x96, "u", '0'},  {0x97, "u", '0'},  {0x98, "y", '0'},
            {0x99, "o", '1'},  {0x9A, "u", '1'},  {0xA0, "a", '0'},  {0xA1, "i", '0'},  {0xA2, "o", '0'},
            {0xA3, "u", '0'},  {0xA4, "n", '0'},  {0xA5, "n", '1'},  {0xE1, "ss", '0'},
        };
        for (const auto& folding : foldings) weights[folding.code] = {folding.base, '1', folding.capital};
        return weights;
    }();
    return table[c];
}

}  // namespace

GermanKey GermanKeyOf(std::string_view term)
{
    GermanKey key;
    key.bytes = term;
    for (const char byte : term) {
        const Weight& weight = WeightOf(static_cast<unsigned char>(byte));
        key.base += weight.base;
        key.variants.append(weight.base.size(), weight.variant);
        key.capitals += weight.capital;
    }
    return key;
}

std::size_t GermanSortBytes(std::string_view term, char* out)
{
    // The weights as plain bytes, for the build's millions of keys.
    struct Flat {
        char base[2];
        std::uint8_t base_length;
        char variant;
        char capital;
    };
    static const std::array<Flat, 256> flat = [] {
        std::array<Flat, 256> table{};
        for (int code = 0; code < 256; ++code) {
            const Weight& weight = WeightOf(static_cast<unsigned char>(code));
            Flat& entry = table[static_cast<std::size_t>(code)];
            entry.base_length = static_cast<std::uint8_t>(weight.base.size());
            for (std::size_t i = 0; i < weight.base.size(); ++i) entry.base[i] = weight.base[i];
            entry.variant = weight.variant;
            entry.capital = weight.capital;
        }
        return table;
    }();
    const auto weight = [&](char byte) -> const Flat& { return flat[static_cast<unsigned char>(byte)]; };
    char* at = out;
    for (const char byte : term) {
        const Flat& w = weight(byte);
        at[0] = w.base[0];
        at[1] = w.base[1];
        at += w.base_length;
    }
    *at++ = '\0';
    for (const char byte : term) {
        const Flat& w = weight(byte);
        at[0] = w.variant;
        at[1] = w.variant;
        at += w.base_length;
    }
    *at++ = '\0';
    for (const char byte : term) *at++ = weight(byte).capital;
    *at++ = '\0';
    for (const char byte : term) *at++ = byte;
    return static_cast<std::size_t>(at - out);
}

}  // namespace wortfix
