// Batch mode's shared-store commands: --store-sync, and --history --store.
#pragma once

struct BatchOptions;

// --store-sync: sends what the history holds that the store lacks. 0 when
// nothing is left waiting, 1 otherwise.
int store_sync_command();
// --history --store URI: the store's runs of every machine, newest first.
int store_history_command(const BatchOptions& o);
