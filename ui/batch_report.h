// --report: the run's results (or the files read) as an HTML page.
#pragma once
#include <vector>

#include "ui/report_model.h"

// The run just made, as the one document of a report.
std::vector<ReportSource> run_report_sources();
