#pragma once
// What the barriers at the window procedures and the click dispatch do with an exception that
// reaches them (no exception crosses a window procedure), and the notice of a step of the windows
// that failed.
#include "Status.h"

namespace vq {

// Tells the user that the step was not done, with the system's reason and number. Never throws,
// even when showing the notice fails in turn.
void ShowStepNotDone(Status status) noexcept;

// Called inside a catch block: the exception being handled as a system error (not enough memory,
// or an internal error).
Status StatusOfCurrentException() noexcept;

// Called inside a catch block: ShowStepNotDone of the exception being handled.
void ReportException() noexcept;

}  // namespace vq
