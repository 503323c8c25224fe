// SPDX-License-Identifier: MIT
// The native MakeListing, for the page's tests to compare against. Reads the
// message as UTF-16LE from standard input and writes its listing, which is
// ASCII, to standard output:
//   listing_of WIDTH < MESSAGE > LISTING
// or many at once, each message as its width and length (32-bit, little
// endian) and its code units, each listing as its length and its bytes:
//   listing_of --batch < MESSAGES > LISTINGS
// or reads a width as typed, as UTF-16LE, and writes the native ParseWidth's
// number, or nothing, with status 1, where it does not convert:
//   listing_of --width < WIDTH_TEXT > WIDTH
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "make_listing.h"
#include "parse_width.h"

namespace {

std::uint32_t Word(std::string_view& bytes) {
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i)
        word |= std::uint32_t{static_cast<unsigned char>(bytes[i])} << 8 * i;
    bytes.remove_prefix(4);
    return word;
}

std::u16string Units(std::string_view bytes) {
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                         static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    }
    return units;
}

void Write(const std::u16string& listing) {
    std::cout << std::string(listing.begin(), listing.end());
}

void Batch(std::string_view bytes) {
    while (bytes.size() >= 8) {
        const auto width = static_cast<std::int32_t>(Word(bytes));
        const std::size_t length = 2 * std::size_t{Word(bytes)};
        const std::u16string listing = quarnel::MakeListing(Units(bytes.substr(0, length)), width);
        bytes.remove_prefix(length);
        const auto size = static_cast<std::uint32_t>(listing.size());
        for (int i = 0; i < 4; ++i) std::cout.put(static_cast<char>(size >> 8 * i));
        Write(listing);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: listing_of WIDTH < MESSAGE | --batch < MESSAGES | --width < TEXT\n";
        return 2;
    }
    const std::string bytes{std::istreambuf_iterator<char>(std::cin), {}};
    if (std::strcmp(argv[1], "--batch") == 0) {
        Batch(bytes);
    } else if (std::strcmp(argv[1], "--width") == 0) {
        const std::optional<std::int32_t> width = quarnel::ParseWidth(Units(bytes));
        if (!width) return 1;
        std::cout << *width;
    } else {
        Write(quarnel::MakeListing(Units(bytes),
                                   static_cast<std::int32_t>(std::strtol(argv[1], nullptr, 10))));
    }
    return 0;
}
