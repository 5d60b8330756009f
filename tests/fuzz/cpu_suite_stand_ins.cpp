// SPDX-License-Identifier: GPL-3.0-or-later
// The CPU suite's entry points and records, for fuzz targets that read
// result lines: the test table names them beside its line formats, but a
// reader never runs a test, so these stand in for the kernels.
#include "core/harness.h"
#include "kernels/assign.h"
#include "kernels/bitops.h"
#include "kernels/fft.h"
#include "kernels/flops/flops.h"
#include "kernels/fourier.h"
#include "kernels/huffman.h"
#include "kernels/matrixops.h"
#include "kernels/nnet.h"
#include "kernels/numsort.h"
#include "kernels/speed.h"
#include "kernels/strsort.h"

SortStruct global_numsortstruct, global_strsortstruct;
BitOpStruct global_bitopstruct;
FlopStruct global_flopstruct;
FourierStruct global_fourierstruct;
FFTstruct global_fftstruct;
AssignStruct global_assignstruct;
SSPstruct global_sspstruct;
CompStruct global_compstruct;
NNetStruct global_nnetstruct;
MatrixOpsStruct global_matrixopsstruct;

uint32_t DoNumSort() { return 0; }
uint32_t DoStringSort() { return 0; }
uint32_t DoBitops() { return 0; }
uint32_t DoFlops() { return 0; }
uint32_t DoFourier() { return 0; }
uint32_t DoFourierTransform() { return 0; }
uint32_t DoAssign() { return 0; }
uint32_t DoSpeedTest() { return 0; }
uint32_t DoComp() { return 0; }
uint32_t DoNNET() { return 0; }
uint32_t DoMatrixOps() { return 0; }
