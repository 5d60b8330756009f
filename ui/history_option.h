// Batch mode's --history: the list of stored runs, or --delete.
#pragma once

struct BatchOptions;

// --history: the list, as text or JSON, or --delete. The exit status.
int history_command(const BatchOptions& o);
