// SPDX-License-Identifier: GPL-3.0-or-later
// The known results: rows of the list and the detail pages, as stored.
#include "ui/known_results.h"

// Holds the fixed texts of the reference machines and picks the ones to show for a list row. A
// row's index in scores is the selection number that known_results_page and
// known_results_balanced_line test for, so moving or inserting a row means changing both.
// specifics_shown_lines joins their results into the lines that get painted. The figures are plain
// text: no code here computes or checks one against another, so a changed score has to be carried
// by hand into the balanced mark and the list. The tabs in a row separate its columns.
const char* const scores[4] = {
    "Machine Type\tQbxMarks\t                    DiskMark\t                    VideoMark",
    "------------------------\t-------------------\t-------------------\t-----------------",
    "Micron P90 \t    100 \t\t    100  \t\t     100",
    "Micron P120 \t    167 \t\t    133 \t\t     N/A",
};

// The four pages share one layout by index: 0 the title, 1 to 10 the tests, 11 blank, 12 to 14 the
// disk, 15 blank, 16 to 21 the video, 22 blank, 23 to 31 the configuration. specifics_shown_lines
// relies on it when it inserts a line after the tests. A page with fewer than 32 strings still
// compiles, but its last entries are then null pointers that would reach the drawing call; one
// with more does not compile.
const char* const specifics1[32] = {
    "Multi-Threaded Result",
    "test 1.) Sorts/Hashes per second:  36.5;  Score:  100",
    "test 2.) BitOps per second:  5022;  Score:  100",
    "test 3.) KFlops per second:  1380;  Score:  100",
    "test 4.) Integrations per second:  3.10;  Score:  100",
    "test 5.) Transformations per second:  24.4;  Score:  100",
    "test 6.) Pointer Iterations per second:  118;  Score:  100",
    "test 7.) Modulation Iterations per second:  347;  Score:  100",
    "test 8.) KB/s Compressed & Decompressed:  150;  Score:  100",
    "test 9.) Patterns Iterated per second:  94;  Score:  100",
    "test 10.) MatrixOps per second:  718;  Score:  100",
    "",
    "Cached Disk I/O performance:  6.14 MB/s",
    "Uncached Disk I/O performance:  0.69 MB/s",
    "Total Disk I/O performance:  3.42 MB/s",
    "",
    "1.) Figures drawn per second: 535",
    "2.) Screens drawn per second: 16.7",
    "3.) lines drawn per second: 129",
    "4.) BMPs drawn per second: 83.3",
    "5.) Windows invoked per second: 8.7",
    "6.) 3-D renders per second: 4.7",
    "",
    "System Configuration:",
    "----------------------------------------",
    "Processor:  1 Intel Pentium 90 MHz",
    "OS:  Windows NT 3.51",
    "Ram:  40 MB",
    "Cache:  512 KB",
    "Video Adapter:  Matrox Impression Plus",
    "Video Memory:  4 MB - VRAM",
    "Disk:  Seagate Medalist - Mode 3 EIDE",
};

// Video lines 1 and 3 end in a blank here.
const char* const specifics2[32] = {
    "Single-Threaded Result",
    "test 1.) Sorts/Hashes per second:  23.8;  Score:  100",
    "test 2.) BitOps per second:  5412;  Score:  100",
    "test 3.) KFlops per second:  757;  Score:  100",
    "test 4.) Integrations per second:  4.00;  Score:  100",
    "test 5.) Transformations per second:  23.3;  Score:  100",
    "test 6.) Pointer Iterations per second:  115;  Score:  100",
    "test 7.) Modulation Iterations per second:  347;  Score:  100",
    "test 8.) KB/s Compressed & Decompressed:  116;  Score:  100",
    "test 9.) Patterns Iterated per second:  67;  Score:  100",
    "test 10.) MatrixOps per second:  1631;  Score:  100",
    "",
    "Cached Disk I/O performance:  6.14 MB/s",
    "Uncached Disk I/O performance:  0.69 MB/s",
    "Total Disk I/O performance:  3.42 MB/s",
    "",
    "1.) Figures drawn per second: 535 ",
    "2.) Screens drawn per second: 16.7",
    "3.) lines drawn per second: 129 ",
    "4.) BMPs drawn per second: 83.3",
    "5.) Windows invoked per second: 8.7",
    "6.) 3-D renders per second: 4.7",
    "",
    "System Configuration:",
    "-----------------------------------------",
    "Processor:  1 Intel Pentium 90 MHz",
    "OS:  Windows NT 3.51",
    "Ram:  40 MB",
    "Cache:  512 KB",
    "Video Adapter:  Matrox Impression Plus",
    "Video Memory:  4 MB - VRAM",
    "Disk:  Seagate Medalist - Mode 3 EIDE",
};

// The video lines read N/A, as does this machine's VideoMark in the list. Its DiskMark of 133
// agrees with the total disk figures: 4.55 MB/s here against 3.42 on the P90's page is a ratio of
// 1.33.
const char* const specifics3[32] = {
    "Multiple-Threaded Result",
    "test 1.) Sorts/Hashes per second:  61.0;  Score:  167",
    "test 2.) BitOps per second:  8390;  Score:  167",
    "test 3.) KFlops per second:  2315;  Score:  168",
    "test 4.) Integrations per second:  5.22;  Score:  168",
    "test 5.) Transformations per second:  40.8;  Score:  168",
    "test 6.) Pointer Iterations per second:  196;  Score:  167",
    "test 7.) Modulation Iterations per second:  581;  Score:  167",
    "test 8.) KB/s Compressed & Decompressed:  250;  Score:  100",
    "test 9.) Patterns Iterated per second:  158;  Score:  168",
    "test 10.) MatrixOps per second:  1210;  Score:  168",
    "",
    "Cached Disk I/O performance:  8.10 MB/s",
    "Uncached Disk I/O performance:  0.92 MB/s",
    "Total Disk I/O performance:  4.55 MB/s",
    "",
    "1.) Figures drawn per second: N/A",
    "2.) Screens drawn per second: N/A",
    "3.) lines drawn per second: N/A",
    "4.) BMPs drawn per second: N/A",
    "5.) Windows invoked per second: N/A",
    "6.) 3-D renders per second: N/A",
    "",
    "System Configuration:",
    "------------------------------------------------",
    "Processor:  1 Intel Pentium 120 MHz",
    "OS:  Windows NT 3.51",
    "Ram:  32 MB (EDO)",
    "Cache:  256 KB (SyncBurst)",
    "Video Adapter:  Diamond Stealth",
    "Video Memory:  2 MB - VRAM",
    "Disk:  Connor CFA1275A - Mode 4 EIDE",
};

// The test 9 line has one blank after its label here.
const char* const specifics4[32] = {
    "Single-Threaded Result",
    "test 1.) Sorts/Hashes per second:  39.7;  Score:  167",
    "test 2.) BitOps per second:  9039;  Score:  167",
    "test 3.) KFlops per second:  1272;  Score:  168",
    "test 4.) Integrations per second:  6.72;  Score:  168",
    "test 5.) Transformations per second:  38.2;  Score:  168",
    "test 6.) Pointer Iterations per second:  191;  Score:  167",
    "test 7.) Modulation Iterations per second:  580;  Score:  167",
    "test 8.) KB/s Compressed & Decompressed:  193;  Score:  100",
    "test 9.) Patterns Iterated per second: 114;  Score:  168",
    "test 10.) MatrixOps per second:  2742;  Score:  168",
    "",
    "Cached Disk I/O performance:  8.10 MB/s",
    "Uncached Disk I/O performance:  0.92 MB/s",
    "Total Disk I/O performance:  4.55 MB/s",
    "",
    "1.) Figures drawn per second: N/A",
    "2.) Screens drawn per second: N/A",
    "3.) lines drawn per second: N/A",
    "4.) BMPs drawn per second: N/A",
    "5.) Windows invoked per second: N/A",
    "6.) 3-D renders per second: N/A",
    "",
    "System Configuration:",
    "-----------------------------------------------",
    "Processor:  1 Intel Pentium 120 MHz",
    "OS:  Windows NT 3.51",
    "Ram:  32 MB (EDO)",
    "Cache:  256 KB (SyncBurst)",
    "Video Adapter:  Diamond Stealth",
    "Video Memory:  2 MB - VRAM",
    "Disk:  Connor CFA1275A - Mode 4 EIDE",
};

// Returns one of the static arrays, so the caller frees nothing and may keep the pointer. The
// heading rows 0 and 1, and a negative selection, get null.
const char* const* known_results_page(int selection, int multi) {
    // Only a multi of exactly 1 chooses the multi-threaded page; any other value gives the
    // single-threaded one.
    if (selection == 2) return multi == 1 ? specifics1 : specifics2;
    if (selection == 3) return multi == 1 ? specifics3 : specifics4;
    return nullptr;
}

// Takes no thread switch because a machine's two pages carry the same ten scores. It must know the
// same selections as known_results_page, or a null pointer would end up among the shown lines.
const char* known_results_balanced_line(int selection) {
    // The P90 scores 100 on every test; the P120's page shows 167 and 168
    // on nine tests and 100 on compression: 159.8 as a geometric mean.
    if (selection == 2) return "Balanced mark:  100";
    if (selection == 3) return "Balanced mark:  159";
    return nullptr;
}

// Fills the caller's array with pointers to static strings, so the lines stay valid after the call
// and nothing is copied.
bool specifics_shown_lines(int selection, int multi, const char* lines[kSpecificsShownLines]) {
    const char* const* page = known_results_page(selection, multi);
    // The array is left untouched here, so a caller must not read it after false.
    if (page == nullptr) return false;
    // i moves on only when a page line is taken, while row counts each line shown. Rows 0 to 10
    // take page[0] to page[10], row 11 takes the balanced mark, row 12 the blank page[11], and row
    // 32 the last line, page[31]. The 33 rows thus use up exactly the 32 page lines.
    for (int i = 0, row = 0; row < kSpecificsShownLines; ++row)
        lines[row] = row == kSpecificsBalancedRow ? known_results_balanced_line(selection) : page[i++];
    return true;
}
