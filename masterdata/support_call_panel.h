#pragma once

// The support-call panel of the record editor (customers): hot-line calls, their stopwatch and
// the note stamps.

namespace zel {

// Minutes of the call in progress; 0 when the editor is shown.
extern int& SupportCallMinutes;

// On show: the panel's controls by archive and mode, the start time; the stopwatch runs.
void PrepareSupportCallPanel();
// The stopwatch tick (every second while the editor is showing).
void SupportCallTimerTick();

}  // namespace zel
