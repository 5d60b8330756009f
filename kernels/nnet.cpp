// SPDX-License-Identifier: GPL-3.0-or-later
#include "kernels/nnet.h"

#include <cmath>
#include <cstdio>

#include "common/failures.h"
#include "common/memory.h"
#include "common/random.h"
#include "common/run_state.h"
#include "common/settings.h"
#include "common/timeconv.h"
#include "kernels/timed_loop.h"
#include "plat/msgbox.h"
#include "plat/process.h"
#include "plat/thread.h"

// Trains a small two-layer network on letter bitmaps by back-propagation and measures trainings
// per second. read_data_file has to fill the pattern arrays first. A training then sets random
// weights and, for one pattern after another, moves the last weight changes aside, runs the
// forward pass and runs the back pass; after each round check_out_error decides whether to go on.
// The steps pass their data through the global arrays below, so their order matters and only one
// training can run at a time. The threaded variant runs the same steps, each on a thread of its
// own.
NNetStruct global_nnetstruct;

// The first index is the receiving unit, the second the one it reads from. out_wts is laid out the
// same way, so do_mid_error walks it by column.
double mid_wts[MID_SIZE][IN_SIZE];
double out_wts[OUT_SIZE][MID_SIZE];
double mid_out[MID_SIZE];
double out_out[OUT_SIZE];
double mid_error[MID_SIZE];
double out_error[OUT_SIZE];
// Change made for the previous pattern, the source of the momentum term; mid_wt_cum_change
// collects the current one until move_wt_changes shifts it here.
double mid_wt_change[MID_SIZE][IN_SIZE];
double out_wt_change[OUT_SIZE][MID_SIZE];
double mid_wt_cum_change[MID_SIZE][IN_SIZE];
double out_wt_cum_change[OUT_SIZE][MID_SIZE];
double in_pats[MAXPATS][IN_SIZE];
double out_pats[MAXPATS][OUT_SIZE];
// Largest absolute output error of a pattern, as of its latest back pass.
double tot_out_error[MAXPATS];
double worst_error;
int numpats;
// 0 keeps the training going; 1 (learned) and -1 (an error too large) both end it.
int learned;
// Rounds taken by the latest training; each further training overwrites it.
int nnet_passes;

// The first line holds row width, row count and output count, the second the number of patterns.
// Each letter then takes 8 lines: seven rows of five dots and one line of eight target values.
// That makes 2 + 26 * 8 = 210 lines, read strictly in order, so a line added or dropped shifts the
// meaning of all that follow.
const char* const nnetbuffer[kPatternLines] = {
    "5  7  8",
    "26",
    "0  0  1  0  0",
    "0  1  0  1  0",
    "1  0  0  0  1",
    "1  0  0  0  1",
    "1  1  1  1  1",
    "1  0  0  0  1",
    "1  0  0  0  1",
    "0  1  0  0  0  0  0  1",  // A
    "1  1  1  1  0",
    "1  0  0  0  1",
    "1  0  0  0  1",
    "1  1  1  1  0",
    "1  0  0  0  1",
    "1  0  0  0  1",
    "1  1  1  1  0",
    "0  1  0  0  0  0  1  0",  // B
    "0  1  1  1  0",
    "1  0  0  0  1",
    "1  0  0  0  0",
    "1  0  0  0  0",
    "1  0  0  0  0",
    "1  0  0  0  1",
    "0  1  1  1  0",
    "0  1  0  0  0  0  1  1",  // C
    "1  1  1  1  0",
    "1  0  0  0  1",
    "1  0  0  0  1",
    "1  0  0  0  1",
    "1  0  0  0  1",
    "1  0  0  0  1",
    "1  1  1  1  0",
    "0  1  0  0  0  1  0  0",  // D
    "1  1  1  1  1",
    "1  0  0  0  0",
    "1  0  0  0  0",
    "1  1  1  0  0",
    "1  0  0  0  0",
    "1  0  0  0  0",
    "1  1  1  1  1",
    "0  1  0  0  0  1  0  1",  // E
    "1  1  1  1  1",
    "1  0  0  0  0",
    "1  0  0  0  0",
    "1  1  1  0  0",
    "1  0  0  0  0",
    "1  0  0  0  0",
    "1  0  0  0  0",
    "0  1  0  0  0  1  1  0",  // F
    "0  1  1  1  0",
    "1  0  0  0  1",
    "1  0  0  0  0",
    "1  0  0  0  0",
    "1  0  0  1  1",
    "1  0  0  0  1",
    "0  1  1  1  0",
    "0  1  0  0  0  1  1  1",  // G
    "1  0  0  0  1",
    "1  0  0  0  1",
    "1  0  0  0  1",
    "1  1  1  1  1",
    "1  0  0  0  1",
    "1  0  0  0  1",
    "1  0  0  0  1",
    "0  1  0  0  1  0  0  0",  // H
    "0  1  1  1  0",
    "0  0  1  0  0",
    "0  0  1  0  0",
    "0  0  1  0  0",
    "0  0  1  0  0",
    "0  0  1  0  0",
    "0  1  1  1  0",
    "0  1  0  0  1  0  0  1",  // I
    "0  0  0  0  1",
    "0  0  0  0  1",
    "0  0  0  0  1",
    "0  0  0  0  1",
    "1  0  0  0  1",
    "1  0  0  0  1",
    "0  1  1  1  0",
    "0  1  0  0  1  0  1  0",  // J
    "1  0  0  0  1",
    "1  0  0  1  0",
    "1  0  1  0  0",
    "1  1  0  0  0",
    "1  0  1  0  0",
    "1  0  0  1  0",
    "1  0  0  0  1",
    "0  1  0  0  1  0  1  1",  // K
    "1  0  0  0  0",
    "1  0  0  0  0",
    "1  0  0  0  0",
    "1  0  0  0  0",
    "1  0  0  0  0",
    "1  0  0  0  0",
    "1  1  1  1  1",
    "0  1  0  0  1  1  0  0",  // L
    "1  0  0  0  1",
    "1  1  0  1  1",
    "1  0  1  0  1",
    "1  0  1  0  1",
    "1  0  0  0  1",
    "1  0  0  0  1",
    "1  0  0  0  1",
    "0  1  0  0  1  1  0  1",  // M
    "1  0  0  0  1",
    "1  1  0  0  1",
    "1  0  1  0  1",
    "1  0  1  0  1",
    "1  0  1  0  1",
    "1  0  0  1  1",
    "1  0  0  0  1",
    "0  1  0  0  1  1  1  0",  // N
    "0  1  1  1  0",
    "1  0  0  0  1",
    "1  0  0  0  1",
    "1  0  0  0  1",
    "1  0  0  0  1",
    "1  0  0  0  1",
    "0  1  1  1  0",
    "0  1  0  0  1  1  1  1 ",  // O
    "1  1  1  1  0",
    "1  0  0  0  1",
    "1  0  0  0  1",
    "1  1  1  1  0",
    "1  0  0  0  0",
    "1  0  0  0  0",
    "1  0  0  0  0",
    "0  1  0  1  0  0  0  0",  // P
    "0  1  1  1  0",
    "1  0  0  0  1",
    "1  0  0  0  1",
    "1  0  0  0  1",
    "1  0  1  0  1",
    "1  0  0  1  1",
    "0  1  1  1  1",
    "0  1  0  1  0  0  0  1",  // Q
    "1  1  1  1  0",
    "1  0  0  0  1",
    "1  0  0  0  1",
    "1  1  1  1  0",
    "1  0  1  0  0",
    "1  0  0  1  0",
    "1  0  0  0  1",
    "0  1  0  1  0  0  1  0",  // R
    "0  1  1  1  1",
    "1  0  0  0  0",
    "1  0  0  0  0",
    "0  1  1  1  0",
    "0  0  0  0  1",
    "0  0  0  0  1",
    "1  1  1  1  0",
    "0  1  0  1  0  0  1  1",  // S
    "1  1  1  1  1",
    "0  0  1  0  0",
    "0  0  1  0  0",
    "0  0  1  0  0",
    "0  0  1  0  0",
    "0  0  1  0  0",
    "0  0  1  0  0",
    "0  1  0  1  0  1  0  0",  // T
    "1  0  0  0  1",
    "1  0  0  0  1",
    "1  0  0  0  1",
    "1  0  0  0  1",
    "1  0  0  0  1",
    "1  0  0  0  1",
    "0  1  1  1  0",
    "0  1  0  1  0  1  0  1",  // U
    "1  0  0  0  1",
    "1  0  0  0  1",
    "0  1  0  1  0",
    "0  1  0  1  0",
    "0  1  0  1  0",
    "0  1  0  1  0",
    "0  0  1  0  0",
    "0  1  0  1  0  1  1  0",  // V
    "1  0  0  0  1",
    "1  0  0  0  1",
    "1  0  0  0  1",
    "1  0  1  0  1",
    "1  0  1  0  1",
    "1  0  1  0  1",
    "0  1  0  1  0",
    "0  1  0  1  0  1  1  1",  // W
    "1  0  0  0  1",
    "0  1  0  1  0",
    "0  1  0  1  0",
    "0  0  1  0  0",
    "0  1  0  1  0",
    "0  1  0  1  0",
    "1  0  0  0  1",
    "0  1  0  1  1  0  0  0",  // X
    "1  0  0  0  1",
    "0  1  0  1  0",
    "0  1  0  1  0",
    "0  0  1  0  0",
    "0  0  1  0  0",
    "0  0  1  0  0",
    "0  0  1  0  0",
    "0  1  0  1  1  0  0  1",  // Y
    "1  1  1  1  1",
    "0  0  0  1  0",
    "0  0  0  1  0",
    "0  0  1  0  0",
    "0  1  0  0  0",
    "0  1  0  0  0",
    "1  1  1  1  1",
    "0  1  0  1  1  0  1  0",  // Z
};

namespace {
// Both constants steer how many rounds a training takes, so changing one changes the measured
// rate.
constexpr double kLearningRate = 0.09;
constexpr double kMomentum = 0.09;

// Maps any sum into the range 0 to 1, with 0.5 for a sum of zero. Its slope is output * (1 -
// output), which do_mid_error relies on.
double sigmoid(double s) { return 1.0 / (1.0 + std::exp(-s)); }

// Shows the message and returns -1, so a parse step can report and fail in one statement.
int pattern_failure() {
    failure_box("Operation Failed!", "Exception Violation", plat::Icon::Exclamation);
    return -1;
}
}  // namespace

// Fills numpats, in_pats and out_pats from the lines and returns 0, or -1 after the message box. A
// failure can come halfway, with some patterns already stored, so the arrays must not be used
// after a nonzero return; DoNNET exits then.
int read_pattern_text(const char* const* lines, int nlines) {
    int next = 0;
    // Gives null once the lines run out, which is why each use tests the pointer before sscanf.
    auto line = [&]() -> const char* { return next < nlines ? lines[next++] : nullptr; };
    int width = 0, height = 0, outputs = 0;
    const char* l = line();
    if (l == nullptr || std::sscanf(l, "%d %d %d", &width, &height, &outputs) < 3) return pattern_failure();
    // Rows of five dots, `width` apart, must fit the 35 inputs.
    if (width < 1 || height < 0 || (height > 0 && (height - 1) * width + 5 > IN_SIZE)) return pattern_failure();
    int count = 0;
    l = line();
    if (l == nullptr || std::sscanf(l, "%d", &count) < 1) return pattern_failure();
    // The count is held to the size of the arrays: surplus patterns stay unread, and a negative
    // count becomes 0.
    if (count > MAXPATS) count = MAXPATS;
    if (count < 0) count = 0;
    numpats = count;
    for (int p = 0; p < numpats; ++p) {
        for (int r = 0; r < height; ++r) {
            int v[5];
            l = line();
            if (l == nullptr || std::sscanf(l, "%d %d %d %d %d", &v[0], &v[1], &v[2], &v[3], &v[4]) < 5)
                return pattern_failure();
            // Row r starts at input r * width, so with width 5 the seven rows fill inputs 0 to 34
            // without gaps.
            for (int k = 0; k < 5; ++k) in_pats[p][r * width + k] = v[k];
        }
        // Turns dots of 0 and 1 into 0.1 and 0.9. An input of exactly 0 would contribute nothing
        // to its weight change in adjust_mid_wts, so that weight would learn only through
        // momentum.
        for (int i = 0; i < IN_SIZE; ++i) {
            if (in_pats[p][i] >= 0.9) in_pats[p][i] = 0.9;
            if (in_pats[p][i] <= 0.1) in_pats[p][i] = 0.1;
        }
        int t[8];
        l = line();
        if (l == nullptr ||
            std::sscanf(l, "%d %d %d %d %d %d %d %d", &t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6], &t[7]) < 8)
            return pattern_failure();
        // Targets are stored unclamped. The sigmoid only approaches 0 and 1, so training has to
        // accept a tolerance.
        for (int k = 0; k < OUT_SIZE; ++k) out_pats[p][k] = t[k];
    }
    return 0;
}

int read_data_file() { return read_pattern_text(nnetbuffer, kPatternLines); }

// The draws come from one sequence, hidden-layer weights first; changing the loop order would give
// each weight a different value.
void randomize_wts() {
    for (int n = 0; n < MID_SIZE; ++n)
        for (int i = 0; i < IN_SIZE; ++i) {
            double v = abs_randwc(100000);
            mid_wts[n][i] = (v * 0.00001 - 0.5) * 0.5;
        }
    for (int n = 0; n < OUT_SIZE; ++n)
        for (int i = 0; i < MID_SIZE; ++i) {
            double v = abs_randwc(100000);
            // The factor is ten times that of the hidden layer: a draw of 50000 gives (5 - 0.5) *
            // 0.5 = 2.25 here but 0 there.
            out_wts[n][i] = (v * 0.0001 - 0.5) * 0.5;
        }
}

// Without this a second training would begin with momentum from the last pattern of the first.
void zero_changes() {
    for (int n = 0; n < MID_SIZE; ++n)
        for (int i = 0; i < IN_SIZE; ++i) mid_wt_change[n][i] = mid_wt_cum_change[n][i] = 0.0;
    for (int n = 0; n < OUT_SIZE; ++n)
        for (int i = 0; i < MID_SIZE; ++i) out_wt_change[n][i] = out_wt_cum_change[n][i] = 0.0;
}

// Has to run before each pattern's back pass. It makes the last changes available as momentum and
// empties the accumulators, which would otherwise add up over several patterns.
void move_wt_changes() {
    for (int n = 0; n < MID_SIZE; ++n)
        for (int i = 0; i < IN_SIZE; ++i) {
            mid_wt_change[n][i] = mid_wt_cum_change[n][i];
            mid_wt_cum_change[n][i] = 0.0;
        }
    for (int n = 0; n < OUT_SIZE; ++n)
        for (int i = 0; i < MID_SIZE; ++i) {
            out_wt_change[n][i] = out_wt_cum_change[n][i];
            out_wt_cum_change[n][i] = 0.0;
        }
}

void do_mid_forward(int patt) {
    for (int n = 0; n < MID_SIZE; ++n) {
        double sum = 0.0;
        for (int i = 0; i < IN_SIZE; ++i) sum += mid_wts[n][i] * in_pats[patt][i];
        mid_out[n] = sigmoid(sum);
    }
}

// Reads mid_out, so do_mid_forward must already have run for the same pattern.
void do_out_forward() {
    for (int n = 0; n < OUT_SIZE; ++n) {
        double sum = 0.0;
        for (int i = 0; i < MID_SIZE; ++i) sum += out_wts[n][i] * mid_out[i];
        out_out[n] = sigmoid(sum);
    }
}

void do_forward_pass(int patt) {
    do_mid_forward(patt);
    do_out_forward();
}

// Keeps the signed differences for the back pass and the largest magnitude for the stopping test.
// Differences of 0.05, -0.3 and 0.1 give a tot_out_error of 0.3.
void do_out_error(int patt) {
    tot_out_error[patt] = 0.0;
    for (int n = 0; n < OUT_SIZE; ++n) {
        out_error[n] = out_pats[patt][n] - out_out[n];
        double e = std::fabs(out_error[n]);
        if (e > tot_out_error[patt]) tot_out_error[patt] = e;
    }
}

// Passes the output errors back through out_wts and scales each sum by the slope of the sigmoid at
// that unit's output. A unit close to 0 or 1 therefore gets hardly any correction.
void do_mid_error() {
    for (int n = 0; n < MID_SIZE; ++n) {
        double sum = 0.0;
        for (int i = 0; i < OUT_SIZE; ++i) sum += out_wts[i][n] * out_error[i];
        mid_error[n] = (1.0 - mid_out[n]) * mid_out[n] * sum;
    }
}

void adjust_out_wts() {
    for (int n = 0; n < OUT_SIZE; ++n)
        for (int w = 0; w < MID_SIZE; ++w) {
            // Learning term plus momentum. With error 0.5, mid_out 0.8 and a previous change of
            // 0.1, delta is 0.09 * 0.5 * 0.8 + 0.09 * 0.1 = 0.045.
            double delta = kLearningRate * out_error[n] * mid_out[w] + kMomentum * out_wt_change[n][w];
            out_wts[n][w] += delta;
            out_wt_cum_change[n][w] += delta;
        }
}

// Uses mid_error as computed before the output weights moved, and the same pattern's inputs as the
// forward pass.
void adjust_mid_wts(int patt) {
    for (int n = 0; n < MID_SIZE; ++n)
        for (int w = 0; w < IN_SIZE; ++w) {
            double delta = kLearningRate * mid_error[n] * in_pats[patt][w] + kMomentum * mid_wt_change[n][w];
            mid_wts[n][w] += delta;
            mid_wt_cum_change[n][w] += delta;
        }
}

// The order is fixed: do_mid_error needs the errors just found and the output weights that
// produced them, so it must come before adjust_out_wts.
void do_back_pass(int patt) {
    do_out_error(patt);
    do_mid_error();
    adjust_out_wts();
    adjust_mid_wts(patt);
}

// Starts from zero, so with no patterns the worst error is 0.
void worst_pass_error() {
    worst_error = 0.0;
    for (int p = 0; p < numpats; ++p)
        if (tot_out_error[p] > worst_error) worst_error = tot_out_error[p];
}

// The worst error must be strictly below 0.1 to count as learned. An error of 16 or more overrides
// that with -1; since outputs lie between 0 and 1, it takes a target far outside that range, such
// as 20.
int check_out_error() {
    worst_pass_error();
    int result = worst_error < 0.1 ? 1 : 0;
    for (int p = 0; p < numpats; ++p)
        if (tot_out_error[p] >= 16.0) result = -1;
    return result;
}

namespace {
uint32_t randomize_stage(void*) {
    randomize_wts();
    return 0;
}
uint32_t zero_stage(void*) {
    zero_changes();
    return 0;
}
uint32_t move_stage(void*) {
    move_wt_changes();
    return 0;
}
// The pattern number travels in the pointer value itself, so there is no argument object to keep
// alive for the thread.
int pattern_of(void* arg) { return static_cast<int>(reinterpret_cast<intptr_t>(arg)); }
uint32_t forward_stage(void* arg) {
    do_forward_pass(pattern_of(arg));
    return 0;
}
uint32_t back_stage(void* arg) {
    do_back_pass(pattern_of(arg));
    return 0;
}

// A stage thread, created running at the default priority. One that cannot
// be made runs its stage on the calling thread, so no stage is lost.
plat::Thread* start_stage(plat::ThreadProc proc, void* arg) {
    plat::Thread* t = plat::CreateThread(proc, arg, false);
    // Returns null in this case; finish_stage and the set-up code take that as a stage already
    // done.
    if (t == nullptr) proc(arg);
    return t;
}

void finish_stage(plat::Thread* t) {
    if (t == nullptr) return;
    plat::WaitForThread(t, plat::kInfinite);
    plat::CloseThread(t);
}

int train_single() {
    randomize_wts();
    zero_changes();
    learned = 0;
    int passes = 0;
    // Ends on either nonzero result, so an error too large stops the training as well.
    while (learned == 0) {
        for (int p = 0; p <= numpats - 5; ++p) {
            // Called for each pattern and not once per round, so momentum comes from the pattern
            // just before, across the end of a round too.
            move_wt_changes();
            do_forward_pass(p);
            do_back_pass(p);
        }
        learned = check_out_error();
        ++passes;
    }
    return passes;
}

// The same training with its stages on threads. Each stage reads what the
// one before it wrote (the back pass the forward pass's outputs, the next
// step the weights and changes of this one), so each is waited for before
// the next starts; the arithmetic is then exactly that of train_single.
int train_threaded() {
    // These two may overlap because one writes only the weights and the other only the change
    // arrays.
    plat::Thread* setup[2] = {start_stage(randomize_stage, nullptr), start_stage(zero_stage, nullptr)};
    plat::Thread* live[2];
    size_t nlive = 0;
    // Packs the threads that were really created to the front, as the wait takes an array without
    // gaps.
    for (plat::Thread* t : setup)
        if (t != nullptr) live[nlive++] = t;
    if (nlive > 0 && plat::WaitForAllThreads(live, nlive, 20000) != plat::WaitResult::Signaled) {
        // Past the limit: a set-up stage still writing the network must end
        // before training reads it.
        for (size_t i = 0; i < nlive; ++i) plat::TerminateThread(live[i], 0);
        plat::WaitForAllThreads(live, nlive, plat::kInfinite);
    }
    // The handles are closed only after the last wait that uses them.
    for (size_t i = 0; i < nlive; ++i) plat::CloseThread(live[i]);
    learned = 0;
    int passes = 0;
    while (learned == 0) {
        for (int p = 0; p <= numpats - 5; ++p) {
            void* patt = reinterpret_cast<void*>(static_cast<intptr_t>(p));
            // Started and finished in one statement, so the three stages of a pattern never
            // overlap.
            finish_stage(start_stage(move_stage, nullptr));
            finish_stage(start_stage(forward_stage, patt));
            finish_stage(start_stage(back_stage, patt));
        }
        learned = check_out_error();
        ++passes;
    }
    return passes;
}
}  // namespace

uint32_t DoNNetIteration(uint32_t nloops) {
    release_heap_memory();
    // Read once before the clock starts, so all trainings of one measurement use the same mode.
    bool threaded = valueyesno == 1;
    uint32_t start = clock_ticks();
    for (uint32_t i = 0; i < nloops; ++i) nnet_passes = threaded ? train_threaded() : train_single();
    return clock_ticks() - start;
}

uint32_t DoNNET() {
    NNetStruct& rec = global_nnetstruct;
    release_heap_memory();
    plat::Sleep(1000);
    randnum(3);
    if (read_data_file() != 0) plat::ExitProcess(1);
    if (rec.adjust == 0) {
        // Adds one training at a time until a run takes more than global_min_ticks. The break
        // leaves rec.loops at the count that was long enough; if none is, it ends at 50000.
        for (rec.loops = 1; rec.loops < 50000; ++rec.loops) {
            randnum(3);
            if (DoNNetIteration(rec.loops) > global_min_ticks) break;
        }
    }
    const timed_total total = loop_until_seconds(rec.request_secs, [&] {
        // Makes the same call as the calibration does before each run, so timed runs are set up
        // like the calibrated one.
        randnum(3);
        return timed_step{DoNNetIteration(rec.loops), static_cast<double>(rec.loops)};
    });
    rec.iterspersec = total.units / TicksToFracSecs(total.ticks);
    // Marks rec.loops as settled, so a later call skips the calibration and reuses the count. A
    // caller that sets adjust itself must also supply loops.
    if (rec.adjust == 0) rec.adjust = 1;
    return 0;
}
