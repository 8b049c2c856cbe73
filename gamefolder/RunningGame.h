#pragma once
// Whether the game is running from this folder: then no operation changes anything in it.

namespace vq {

// True when a program started from the game folder's gta_sa.exe or gta_cn.exe is running (its
// image path, compared case-insensitively). Programs of those names in other folders do not count.
bool GameIsRunning();

// Shows the notice and answers true when the game is running from this folder; every operation
// asks this before it changes anything.
bool StopWhileGameRuns();

}  // namespace vq
