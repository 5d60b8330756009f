// SPDX-License-Identifier: GPL-3.0-or-later
#include "kernels/matrixops.h"

#include <cmath>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "common/failures.h"
#include "common/memory.h"
#include "common/settings.h"
#include "common/sink.h"
#include "common/timeconv.h"
#include "common/workers.h"
#include "kernels/timed_loop.h"
#include "kernels/vectors.h"
#include "plat/process.h"

// Finds the eigenvalues of a 5 by 5 matrix over and over and measures the rate. Each computation
// runs balanc, elmhes and hqr in that order on c through a one-based row view, so it starts from
// what the one before left there, then copies its results to eigen_wr and eigen_wi.
// DoMatrixOpsIteration creates the mutex, runs the computations on workers or in a plain loop, and
// destroys the mutex again. That mutex guards c, the results, hqr_last and the counter, so
// computations run one at a time in both modes.
MatrixOpsStruct global_matrixopsstruct;

const float matrix_start[5][5] = {
    {1, 2, 0, 0, 0},
    {-2, 3, 0, 0, 0},
    {3, 4, 50, 0, 0},
    {-4, 5, -60, 7, 0},
    {-5, -64, 8, -9, 0},
};
// The initial numbers have to stay equal to those of matrix_start.
float c[5][5] = {
    {1, 2, 0, 0, 0},
    {-2, 3, 0, 0, 0},
    {3, 4, 50, 0, 0},
    {-4, 5, -60, 7, 0},
    {-5, -64, 8, -9, 0},
};

hqr_stats hqr_last;
// Six elements, so that indices 1 to 5 match wr and wi; element 0 is not used.
float eigen_wr[6];
float eigen_wi[6];

namespace {
// The lock of one timed iteration; exists only while the iteration runs.
std::optional<std::mutex> gMutexStore;
// Null between iterations, so DoEigenRoutine may run only while DoMatrixOpsIteration has a mutex
// in place.
std::mutex* gMutex = nullptr;

// Stored values are single precision; every expression is evaluated in
// double and rounded once when it is stored.
using D = double;

// A zero p gives the negative magnitude. hqr adds the result to p, and since the signs then agree
// the sum cannot cancel.
float sign_of(float v, float p) { return p > 0.0f ? std::fabs(v) : -std::fabs(v); }

// The negligibility test: the sum of the two magnitudes in double against
// the single-precision value, unrounded.
bool negligible(float small, float big) { return D(small) + D(big) == D(big); }

uint32_t eigen_worker(void*) {
    DoEigenRoutine();
    return 0;
}

// The last step of a timed iteration: the lock, which every computation has
// given back by then.
void take_gmutex() { gMutex->lock(); }
}  // namespace

uint64_t eigen_computations = 0;

// Builds row pointers into a without copying elements, so writes through the view change the
// caller's matrix. With bounds 1 to 5 both ways, row 2 points at a + 4, which makes m[2][1] the
// element a[5], that is c[1][0]. free_convert_matrix releases only the pointers and needs the same
// nrl.
float** convert_matrix(float* a, long nrl, long nrh, long ncl, long nch) {
    long nrow = nrh - nrl + 1;
    long ncol = nch - ncl + 1;
    int err = 0;
    auto* block = static_cast<float**>(AllocateMemory(static_cast<size_t>(nrow + 1) * sizeof(float*), &err));
    if (err != 0 || block == nullptr) plat::ExitProcess(1);
    float** m = block + 1 - nrl;
    // Row pointers are shifted so that column ncl is a row's first element;
    // the shifted address is formed as an integer, since it may lie before
    // the matrix (only columns ncl and up are ever read through it).
    auto first = reinterpret_cast<uintptr_t>(a);
    for (long i = 0; i < nrow; ++i)
        m[nrl + i] = reinterpret_cast<float*>(first + (i * ncol - ncl) * static_cast<long>(sizeof(float)));
    return m;
}

void free_convert_matrix(float** b, long nrl, long nrh, long ncl, long nch) {
    (void)nrh;
    (void)ncl;
    (void)nch;
    int err = 0;
    FreeMemory(b + nrl - 1, &err);
}

// Brings the norms of row i and column i closer by multiplying the row by 1/f and the column by f,
// which keeps the eigenvalues and the diagonal. f is a power of two, so short of overflow or
// underflow the scaling adds no rounding error. Passes repeat until one changes nothing.
void balanc(float** a, int n) {
    bool done = false;
    while (!done) {
        done = true;
        for (int i = 1; i <= n; ++i) {
            float cs = 0.0f;
            float rs = 0.0f;
            for (int j = 1; j <= n; ++j)
                if (j != i) {
                    cs = static_cast<float>(D(cs) + std::fabs(D(a[j][i])));
                    rs = static_cast<float>(D(rs) + std::fabs(D(a[i][j])));
                }
            // With cs zero and rs not, the first loop below would go on multiplying zero by 4 for
            // ever.
            if (cs == 0.0f || rs == 0.0f) continue;
            float g = static_cast<float>(D(rs) * 0.5);
            float f = 1.0f;
            float s = static_cast<float>(D(cs) + D(rs));
            // Scaling by f moves the column-to-row ratio by f squared, hence a factor of 4 for
            // each doubling of f.
            while (cs < g) {
                f = static_cast<float>(D(f) * 2.0);
                cs = static_cast<float>(D(cs) * 4.0);
            }
            g = static_cast<float>(D(rs) * 2.0);
            while (cs > g) {
                f = static_cast<float>(D(f) * 0.5);
                cs = static_cast<float>(D(cs) / 4.0);
            }
            // Rescales only for a gain of more than 5 percent. For the starting matrix and i = 1,
            // cs is 14 and rs is 2; the second loop gives f 0.5 and cs 3.5. Then (3.5 + 2) / 0.5 =
            // 11 is below 0.95 * 16 = 15.2, so row 1 is doubled and column 1 halved.
            if ((D(cs) + D(rs)) / D(f) < 0.95 * D(s)) {
                done = false;
                float inv = static_cast<float>(1.0 / D(f));
                for (int j = 1; j <= n; ++j) a[i][j] = static_cast<float>(D(a[i][j]) * D(inv));
                for (int j = 1; j <= n; ++j) a[j][i] = static_cast<float>(D(a[j][i]) * D(f));
            }
        }
    }
}

// Reduces the matrix to upper Hessenberg form by elimination. Every row operation is paired with
// the inverse column operation, without which the eigenvalues would change.
void elmhes(float** a, int n) {
    for (int m = 2; m < n; ++m) {
        float x = 0.0f;
        int i = m;
        // Taking the largest entry of column m - 1 as pivot keeps the multipliers below at
        // magnitude 1 or less.
        for (int j = m; j <= n; ++j)
            if (std::fabs(a[j][m - 1]) > std::fabs(x)) {
                x = a[j][m - 1];
                i = j;
            }
        if (i != m) {
            for (int j = m - 1; j <= n; ++j) std::swap(a[i][j], a[m][j]);
            for (int j = 1; j <= n; ++j) std::swap(a[j][i], a[j][m]);
        }
        // A zero pivot means the column is already clear from row m down, and dividing by it must
        // be avoided.
        if (x != 0.0f) {
            for (i = m + 1; i <= n; ++i) {
                float y = a[i][m - 1];
                if (y == 0.0f) continue;
                y = static_cast<float>(D(y) / D(x));
                // The multiplier stays where the eliminated entry was, so the area below the
                // subdiagonal is not zero on return; hqr clears the places its sweep reads.
                a[i][m - 1] = y;
                for (int j = m; j <= n; ++j) a[i][j] = static_cast<float>(D(a[i][j]) - D(y) * D(a[m][j]));
                for (int j = 1; j <= n; ++j) a[j][m] = static_cast<float>(D(a[j][m]) + D(y) * D(a[j][i]));
            }
        }
    }
}

// Works from the bottom up: nn is the last row still active and drops by one or two as eigenvalues
// split off. The matrix is overwritten, and hqr_last is set on both ways out.
void hqr(float** a, int n, float* wr, float* wi) {
    hqr_stats stats;
    float anorm = std::fabs(a[1][1]);
    // Starting at column i - 1 keeps the multipliers left by elmhes out of the norm.
    for (int i = 2; i <= n; ++i)
        for (int j = i - 1; j <= n; ++j) anorm = static_cast<float>(D(anorm) + std::fabs(D(a[i][j])));
    int nn = n;
    // Sum of the exceptional shifts taken off the diagonal so far; it is added back to each
    // eigenvalue found.
    float t = 0.0f;
    float p = 0.0f, q = 0.0f, r = 0.0f, s = 0.0f, w = 0.0f, x = 0.0f, y = 0.0f, z = 0.0f;
    while (nn >= 1) {
        int its = 0;
        int l;
        do {
            // Searches upwards for a subdiagonal entry that counts as zero. l becomes the first
            // row of the block ending at nn, or 1 if there is none.
            for (l = nn; l >= 2; --l) {
                s = static_cast<float>(std::fabs(D(a[l - 1][l - 1]) + std::fabs(D(a[l][l]))));
                if (s == 0.0f) s = anorm;
                if (negligible(std::fabs(a[l][l - 1]), s)) break;
            }
            if (l < 1) l = 1;
            x = a[nn][nn];
            if (l == nn) {
                wr[nn] = static_cast<float>(D(x) + D(t));
                wi[nn] = 0.0f;
                --nn;
                // In a do loop this goes to the condition, and with nn lowered l < nn - 1 is
                // false. The inner loop ends and its starts again at 0.
                continue;
            }
            y = a[nn - 1][nn - 1];
            w = static_cast<float>(D(a[nn][nn - 1]) * D(a[nn - 1][nn]));
            // A block of two rows is solved as a quadratic. With y 5, x 1, w 12 and t 0: p is 2, q
            // is 16 and z becomes 2 + 4 = 6, giving 1 + 6 = 7 and 1 - 12 / 6 = -1. A negative q
            // gives a conjugate pair instead.
            if (l == nn - 1) {
                p = static_cast<float>(0.5 * (D(y) - D(x)));
                q = static_cast<float>(D(p) * D(p) + D(w));
                z = static_cast<float>(std::sqrt(std::fabs(D(q))));
                x = static_cast<float>(D(x) + D(t));
                if (q >= 0.0f) {
                    z = static_cast<float>(D(p) + D(sign_of(z, p)));
                    wr[nn - 1] = wr[nn] = static_cast<float>(D(x) + D(z));
                    if (z != 0.0f) wr[nn] = static_cast<float>(D(x) - D(w) / D(z));
                    wi[nn - 1] = wi[nn] = 0.0f;
                } else {
                    wr[nn - 1] = wr[nn] = static_cast<float>(D(x) + D(p));
                    wi[nn] = z;
                    wi[nn - 1] = -z;
                }
                nn -= 2;
                continue;
            }
            // The limit holds per eigenvalue; on giving up, entries 1 to nn of wr and wi stay as
            // the caller passed them.
            if (its == 30) {
                stats.gave_up = 1;
                hqr_last = stats;
                return;
            }
            // An iteration that has not converged after 10 or 20 sweeps may be cycling, so the
            // diagonal is shifted by x, recorded in t, and the next sweep uses substitute shift
            // values.
            if (its == 10 || its == 20) {
                t = static_cast<float>(D(t) + D(x));
                for (int i = 1; i <= nn; ++i) a[i][i] = static_cast<float>(D(a[i][i]) - D(x));
                s = static_cast<float>(std::fabs(D(a[nn][nn - 1])) + std::fabs(D(a[nn - 1][nn - 2])));
                x = y = static_cast<float>(0.75 * D(s));
                w = static_cast<float>(-0.4375 * D(s) * D(s));
                ++stats.exceptional_shifts;
            }
            ++its;
            ++stats.iterations;
            int m;
            // Picks the row where the sweep starts, with p, q and r the scaled first column of the
            // double-shift step. nn is at least 3 here and row 1 breaks out, so m is valid after
            // the loop.
            for (m = nn - 2; m >= 1; --m) {
                z = a[m][m];
                r = static_cast<float>(D(x) - D(z));
                s = static_cast<float>(D(y) - D(z));
                p = static_cast<float>((D(r) * D(s) - D(w)) / D(a[m + 1][m]) + D(a[m][m + 1]));
                q = static_cast<float>(D(a[m + 1][m + 1]) - D(z) - D(r) - D(s));
                r = a[m + 2][m + 1];
                s = static_cast<float>(std::fabs(D(p)) + std::fabs(D(q)) + std::fabs(D(r)));
                p = static_cast<float>(D(p) / D(s));
                q = static_cast<float>(D(q) / D(s));
                r = static_cast<float>(D(r) / D(s));
                if (m == 1) break;
                float u = static_cast<float>(std::fabs(D(a[m][m - 1])) * (std::fabs(D(q)) + std::fabs(D(r))));
                float v = static_cast<float>(std::fabs(D(p)) * (std::fabs(D(a[m - 1][m - 1])) + std::fabs(D(z)) +
                                                                std::fabs(D(a[m + 1][m + 1]))));
                if (negligible(u, v)) break;
            }
            // Clears old multipliers two and three places below the diagonal, which the sweep
            // would otherwise read as matrix entries.
            for (int i = m + 2; i <= nn; ++i) {
                a[i][i - 2] = 0.0f;
                if (i != m + 2) a[i][i - 3] = 0.0f;
            }
            // Each k applies one reflection to rows k to k + 2 and then to the same columns,
            // pushing the bulge down. The last k has only two rows left, so r is zero there.
            for (int k = m; k <= nn - 1; ++k) {
                if (k != m) {
                    p = a[k][k - 1];
                    q = a[k + 1][k - 1];
                    r = k != nn - 1 ? a[k + 2][k - 1] : 0.0f;
                    x = static_cast<float>(std::fabs(D(p)) + std::fabs(D(q)) + std::fabs(D(r)));
                    if (x != 0.0f) {
                        p = static_cast<float>(D(p) / D(x));
                        q = static_cast<float>(D(q) / D(x));
                        r = static_cast<float>(D(r) / D(x));
                    }
                }
                s = sign_of(static_cast<float>(std::sqrt(D(p) * D(p) + D(q) * D(q) + D(r) * D(r))), p);
                // Nothing to reflect, and the divisions by s below would fail.
                if (s == 0.0f) continue;
                if (k == m) {
                    // The sweep may start at row 1 below a split (l > 1);
                    // row 1 has no element to its left, so nothing to negate.
                    if (l != m && k > 1) a[k][k - 1] = -a[k][k - 1];
                } else {
                    // Multiplying by x undoes the scaling of p, q and r above.
                    a[k][k - 1] = static_cast<float>(-D(s) * D(x));
                }
                p = static_cast<float>(D(p) + D(s));
                x = static_cast<float>(D(p) / D(s));
                y = static_cast<float>(D(q) / D(s));
                z = static_cast<float>(D(r) / D(s));
                q = static_cast<float>(D(q) / D(p));
                r = static_cast<float>(D(r) / D(p));
                for (int j = k; j <= nn; ++j) {
                    p = static_cast<float>(D(a[k][j]) + D(q) * D(a[k + 1][j]));
                    if (k != nn - 1) {
                        p = static_cast<float>(D(p) + D(r) * D(a[k + 2][j]));
                        a[k + 2][j] = static_cast<float>(D(a[k + 2][j]) - D(p) * D(z));
                    }
                    a[k + 1][j] = static_cast<float>(D(a[k + 1][j]) - D(p) * D(y));
                    a[k][j] = static_cast<float>(D(a[k][j]) - D(p) * D(x));
                }
                // Rows below k + 3 have only zeros in these columns: with nn 5, k = 1 stops at row
                // 4.
                int mmin = nn < k + 3 ? nn : k + 3;
                for (int i = 1; i <= mmin; ++i) {
                    p = static_cast<float>(D(x) * D(a[i][k]) + D(y) * D(a[i][k + 1]));
                    if (k != nn - 1) {
                        p = static_cast<float>(D(p) + D(z) * D(a[i][k + 2]));
                        a[i][k + 2] = static_cast<float>(D(a[i][k + 2]) - D(p) * D(r));
                    }
                    a[i][k + 1] = static_cast<float>(D(a[i][k + 1]) - D(p) * D(q));
                    a[i][k] = static_cast<float>(D(a[i][k]) - D(p));
                }
            }
        } while (l < nn - 1);
    }
    hqr_last = stats;
}

void eigen_computation() {
    ++eigen_computations;
    float* wr = vector(1, 5);
    float* wi = vector(1, 5);
    // The bounds must match c exactly, since convert_matrix derives the row stride from ncl and
    // nch.
    float** a = convert_matrix(&c[0][0], 1, 5, 1, 5);
    balanc(a, 5);
    elmhes(a, 5);
    hqr(a, 5, wr, wi);
    free_convert_matrix(a, 1, 5, 1, 5);
    for (int i = 1; i <= 5; ++i) {
        eigen_wr[i] = wr[i];
        eigen_wi[i] = wi[i];
    }
    free_vector(wi, 1, 5);
    free_vector(wr, 1, 5);
}

void DoEigenRoutine() {
    std::lock_guard<std::mutex> hold(*gMutex);
    eigen_computation();
}

uint32_t DoMatrixOpsIteration(uint32_t loops) {
    int err = 0;
    thread_tables t;
    t.handles = static_cast<plat::Thread**>(AllocateMemory(sizeof(plat::Thread*) * loops, &err));
    if (err != 0) memory_exception_exit("Allocation Error1");
    t.ids = static_cast<uint32_t*>(AllocateMemory(sizeof(uint32_t) * loops, &err));
    if (err != 0) memory_exception_exit("Allocation Error2");
    t.count = loops;
    // Must come before the workers are created, as they lock through gMutex.
    gMutexStore.emplace();
    gMutex = &*gMutexStore;

    uint32_t elapsed = 0;
    if (valueyesno == 1) {
        create_suspended_workers(t, eigen_worker, nullptr, 0, false);
        elapsed = run_workers_timed(t, plat::kInfinite, take_gmutex);
    } else {
        uint32_t start = clock_ticks();
        for (uint32_t i = 0; i < loops; ++i) DoEigenRoutine();
        // Matches take_gmutex in the threaded branch: the timed span includes this lock, and both
        // branches reach the unlock below with the mutex held.
        gMutex->lock();
        elapsed = clock_ticks() - start;
    }
    FreeMemory(t.handles, &err);
    FreeMemory(t.ids, &err);
    // A mutex must not be destroyed while held: let go of it first.
    gMutex->unlock();
    // Cleared before the mutex is destroyed, so the pointer never refers to a dead object.
    gMutex = nullptr;
    gMutexStore.reset();
    keep_result(eigen_wr);
    return elapsed;
}

uint32_t DoMatrixOps() {
    // Because of the 15 units, iterspersec is not a plain count of computations per second.
    const timed_total total = loop_until_seconds(global_matrixopsstruct.request_secs, [] {
        return timed_step{DoMatrixOpsIteration(10), 10 + 5};  // each iteration of 10 computations counts 15
    });
    global_matrixopsstruct.iterspersec = total.units / TicksToFracSecs(total.ticks);
    return 0;
}
