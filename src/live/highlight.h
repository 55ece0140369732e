// The TEACH TABLE highlight of the detected row, for loops that take in
// frames without the rest of ShowGraph.
#pragma once

// Moves the highlight from PreviousColor's row to Color's.
void ShowDetectedRow();
