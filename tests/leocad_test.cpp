// SPDX-License-Identifier: MIT
// Loads a listing in LeoCAD, a real LDraw editor, against a small character set
// made here, and checks from its Wavefront OBJ export that every character
// model sits at its cell. Needs leocad on PATH.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "make_listing.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;

struct Point {
    int x;
    int y;
    int z;
    auto operator<=>(const Point&) const = default;
};

void PrintTo(const Point& p, std::ostream* os) {
    *os << '(' << p.x << ' ' << p.y << ' ' << p.z << ')';
}

// Each character model is a quad whose size tells the character apart, and a
// small tick in the far corner of the cell that pins the orientation.
std::vector<std::array<Point, 4>> Glyph(int code) {
    const int w = 1 + (code - 48) % 9;
    const int h = 1 + (code - 48) / 9;
    return {{{{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}}},
            {{{9, 14, 0}, {10, 14, 0}, {10, 15, 0}, {9, 15, 0}}}};
}

void WriteCharacterSet(const fs::path& parts) {
    fs::create_directories(parts);
    for (int code = 48; code <= 90; ++code) {
        char name[16];
        std::snprintf(name, sizeof name, "N\\%03d.dat", code);
        std::ofstream file(parts / name, std::ios::binary);
        file << "0 Test character " << code << "\r\n";
        for (const auto& quad : Glyph(code)) {
            file << "4 16";
            for (const Point& p : quad) file << ' ' << p.x << ' ' << p.y << ' ' << p.z;
            file << "\r\n";
        }
    }
}

fs::path MakeScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "quarnel-leocad-XXXXXX").string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    return pattern;
}

// LeoCAD exports LDraw (x, y, z) as OBJ (x, z, -y).
std::vector<Point> ReadObjVertices(const fs::path& obj) {
    std::vector<Point> points;
    std::ifstream file(obj);
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("v ", 0) != 0) continue;
        std::istringstream fields(line.substr(2));
        double x, y, z;
        fields >> x >> y >> z;
        points.push_back({static_cast<int>(std::lround(x)), static_cast<int>(std::lround(-z)),
                          static_cast<int>(std::lround(y))});
    }
    return points;
}

TEST(LeoCad, ReadsEveryLineAsTheCharacterAtItsCell) {
    const fs::path scratch = MakeScratchFolder();
    WriteCharacterSet(scratch / "library" / "parts");
    fs::create_directories(scratch / "config" / "LeoCAD Software");
    std::ofstream(scratch / "config" / "LeoCAD Software" / "LeoCAD.conf")
        << "[Settings]\nCheckUpdates=0\n";

    // Width 60 holds six cells a row; the tab passes it and wraps.
    const std::u16string listing = MakeListing(u"Ab\tc\r\nLDRAW7", 60);
    std::ofstream(scratch / "model.ldr", std::ios::binary)
        << "0 Quarnel lettering\r\n"
        << std::string(listing.begin(), listing.end());

    const std::string command = "cd '" + scratch.string() +
                                "' && XDG_CONFIG_HOME=config LIBGL_ALWAYS_SOFTWARE=1 "
                                "timeout 120 '" QUARNEL_WITH_X_SERVER
                                "' leocad -l library -obj out.obj model.ldr";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    struct Cell {
        char c;
        int x;
        int y;
    };
    const Cell expected_cells[] = {{'A', 0, 0},   {'B', 10, 0},  {'C', 0, 15},
                                   {'L', 0, 30},  {'D', 10, 30}, {'R', 20, 30},
                                   {'A', 30, 30}, {'W', 40, 30}, {'7', 50, 30}};
    std::vector<Point> expected;
    for (const Cell& cell : expected_cells) {
        for (const auto& quad : Glyph(cell.c)) {
            for (const Point& p : quad) expected.push_back({cell.x + p.x, cell.y + p.y, p.z});
        }
    }
    std::vector<Point> exported = ReadObjVertices(scratch / "out.obj");
    std::sort(expected.begin(), expected.end());
    std::sort(exported.begin(), exported.end());
    EXPECT_EQ(exported, expected);
    fs::remove_all(scratch);
}

}  // namespace
}  // namespace quarnel
