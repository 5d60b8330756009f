// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/sink.h"

volatile uint64_t g_result_sink = 0;
