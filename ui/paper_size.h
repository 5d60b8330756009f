// SPDX-License-Identifier: GPL-3.0-or-later
// Paper named on the command line: A4, Letter, Legal, A5 (any case) or
// WIDTHxHEIGHTmm, each side from 30 to 1000 mm.
#pragma once

// True and the size in points (1/72 inch) when `text` names a paper.
bool paper_size_points(const char* text, double* widthPt, double* heightPt);
