// SPDX-License-Identifier: GPL-3.0-or-later
// Neural network: back-propagation training.
#pragma once
#include <cstdint>

struct NNetStruct {
    uint32_t request_secs = 0;
    uint32_t loops = 0;
    double iterspersec = 0.0;
    int adjust = 0;
};

extern NNetStruct global_nnetstruct;

constexpr int IN_SIZE = 35;   // the 5 x 7 dots
constexpr int MID_SIZE = 8;
constexpr int OUT_SIZE = 8;   // the bits of the character code
constexpr int MAXPATS = 10;
constexpr int kPatternLines = 210;

// The network, process-wide and shared by the stage threads.
extern double mid_wts[MID_SIZE][IN_SIZE];
extern double out_wts[OUT_SIZE][MID_SIZE];
extern double mid_out[MID_SIZE];
extern double out_out[OUT_SIZE];
extern double mid_error[MID_SIZE];
extern double out_error[OUT_SIZE];
extern double mid_wt_change[MID_SIZE][IN_SIZE];
extern double out_wt_change[OUT_SIZE][MID_SIZE];
extern double mid_wt_cum_change[MID_SIZE][IN_SIZE];
extern double out_wt_cum_change[OUT_SIZE][MID_SIZE];
extern double in_pats[MAXPATS][IN_SIZE];
extern double out_pats[MAXPATS][OUT_SIZE];
extern double tot_out_error[MAXPATS];
extern double worst_error;
extern int numpats;
extern int learned;
// Passes of the last training, for the checks of the work.
extern int nnet_passes;

// The built-in pattern text: the letters A to Z as 5 x 7 dots with their codes.
extern const char* const nnetbuffer[kPatternLines];

// Test entry: one try, run on the measurement thread; always 0.
uint32_t DoNNET();
// Ticks of `nloops` complete trainings.
uint32_t DoNNetIteration(uint32_t nloops);

// Loads the patterns from nnetbuffer: 0, or -1 after the "Operation
// Failed!" / "Exception Violation" box on a format error.
int read_data_file();
// The same from any lines of text.
int read_pattern_text(const char* const* lines, int nlines);

void randomize_wts();
void zero_changes();
void move_wt_changes();
void do_forward_pass(int patt);
void do_mid_forward(int patt);
void do_out_forward();
void do_back_pass(int patt);
void do_out_error(int patt);
void do_mid_error();
void adjust_out_wts();
void adjust_mid_wts(int patt);
int check_out_error();
void worst_pass_error();
