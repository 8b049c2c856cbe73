#pragma once
// The installer's version, in one place: the About window's version text and the executable's
// version resource (FileVersion, ProductVersion) both take it from here. Plain macros, so that the
// resource compiler reads this file too.

// The version label as players know it, shown in the About window after the product name
// (AboutWindow.cpp).
#define VQ_VERSION_LABEL "Duva6(12-31)"
// The same version as the four numbers of the resource's fixed part: 6, the month and the day.
#define VQ_VERSION_NUMBERS 6, 0, 12, 31
