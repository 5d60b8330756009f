// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/paper_size.h"

#include <strings.h>

#include <cstdio>

namespace {

// Turns a paper's name or its size in millimetres into points, trying the names first and parsing
// only what matches none.
constexpr double kPointsPerMm = 72.0 / 25.4;

struct NamedPaper {
    const char* name;
    double widthMm, heightMm;
};
constexpr NamedPaper kPapers[] = {
    {"A4", 210, 297}, {"Letter", 215.9, 279.4}, {"Legal", 215.9, 355.6}, {"A5", 148, 210}};

}  // namespace

bool paper_size_points(const char* text, double* widthPt, double* heightPt) {
    double w = 0, h = 0;
    for (const NamedPaper& p : kPapers)
        if (strcasecmp(text, p.name) == 0) w = p.widthMm, h = p.heightMm;
    if (w == 0) {
        int used = 0;
        // %n is stored only once "mm" has matched, so "210x297" leaves used at 0 and is refused;
        // "210x297mmx" stops at the last x.
        if (std::sscanf(text, "%lfx%lfmm%n", &w, &h, &used) != 2 || text[used] != '\0' || used == 0) return false;
        // Written as a negation so that NaN, which %lf accepts, fails too.
        if (!(w >= 30 && w <= 1000 && h >= 30 && h <= 1000)) return false;
    }
    *widthPt = w * kPointsPerMm;
    *heightPt = h * kPointsPerMm;
    return true;
}
