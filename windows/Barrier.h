#pragma once
// What the barriers at the window procedures and the click dispatch do with an exception that
// reaches them: no exception crosses a window procedure.

namespace vq {

// Called inside a catch block: tells the user that the step was not done, with the system's reason
// and number (not enough memory, or an internal error). Never throws, even when showing the notice
// fails in turn.
void ReportException() noexcept;

}  // namespace vq
