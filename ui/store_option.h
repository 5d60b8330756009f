// SPDX-License-Identifier: GPL-3.0-or-later
// Batch mode's shared-store commands: --store-sync, --history --store and
// --report FILE --machines.
#pragma once

struct BatchOptions;

// --store-sync: sends what the history holds that the store lacks. 0 when
// nothing is left waiting, 1 otherwise.
int store_sync_command();
// --history --store URI: the store's runs of every machine, newest first.
// --host, --since and --limit choose the runs.
int store_history_command(const BatchOptions& o);
// --report FILE --machines [PATTERN]: the page of the store's machines.
// 0 when it was written, 1 when the store or the file failed, 2 when no
// store is named.
int machines_report_command(int& argc, char** argv, const BatchOptions& o);
