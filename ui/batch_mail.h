// Batch mode's --mail: the results log mailed at the end of the run.
#pragma once
#include "ui/batch_options.h"

// Mails the log's lines through the mail thread and waits for its end.
// 0 when the server accepted the mail, 1 otherwise (the reason was shown).
int batch_mail(const BatchOptions& o);
