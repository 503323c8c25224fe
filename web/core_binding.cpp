// SPDX-License-Identifier: MIT
// What the page calls of the core: C functions over UTF-16 texts in the
// module's memory. The page copies its text into a buffer it takes with
// malloc, calls, and copies the result out.
#include <emscripten/emscripten.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "make_listing.h"
#include "parse_width.h"

extern "C" {

// The width ParseWidth makes of the text, or NaN where it refuses it.
EMSCRIPTEN_KEEPALIVE double quarnel_parse_width(const char16_t* text, std::size_t length) {
    const auto width = quarnel::ParseWidth({text, length});
    return width ? *width : std::nan("");
}

// The listing stays in the module until the page has read it and deletes it.
EMSCRIPTEN_KEEPALIVE std::u16string* quarnel_listing_new(const char16_t* message,
                                                         std::size_t length, std::int32_t width) {
    return new std::u16string(quarnel::MakeListing({message, length}, width));
}

EMSCRIPTEN_KEEPALIVE const char16_t* quarnel_listing_data(const std::u16string* listing) {
    return listing->data();
}

EMSCRIPTEN_KEEPALIVE std::size_t quarnel_listing_length(const std::u16string* listing) {
    return listing->size();
}

EMSCRIPTEN_KEEPALIVE void quarnel_listing_delete(std::u16string* listing) { delete listing; }

}  // extern "C"
