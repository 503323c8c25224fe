// SPDX-License-Identifier: MIT
// The native MakeListing, for the page's tests to compare against: reads the
// message as UTF-16LE from standard input and writes its listing, which is
// ASCII, to standard output. Usage: listing_of WIDTH < MESSAGE > LISTING
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>

#include "make_listing.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: listing_of WIDTH < MESSAGE\n";
        return 2;
    }
    const std::string bytes{std::istreambuf_iterator<char>(std::cin), {}};
    std::u16string message(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < message.size(); ++i) {
        message[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                           static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    }
    const auto width = static_cast<std::int32_t>(std::strtol(argv[1], nullptr, 10));
    const std::u16string listing = quarnel::MakeListing(message, width);
    std::cout << std::string(listing.begin(), listing.end());
    return 0;
}
