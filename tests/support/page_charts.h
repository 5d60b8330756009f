// SPDX-License-Identifier: GPL-3.0-or-later
// The charts an HTML page holds as SVG pictures in data addresses.
#pragma once
#include <string>
#include <vector>

namespace qbxtest {

// The SVG text of every chart image of `html`, in the order of the page.
std::vector<std::string> ChartSvgs(const std::string& html);

}  // namespace qbxtest
