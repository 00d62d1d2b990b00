#pragma once

// The unattended work of the main window: the e-commerce export schedule that its minute timer
// runs, and the duplicate-station check made when the window is activated or a page is shown.
// The daily backup timer lives with the main window (TForm1::RunTimedBackup).

#include <QTime>

#include <functional>

namespace zel {

// Times of day as milliseconds since midnight, as the schedule compares them (whole numbers, so a
// window that starts on the minute of a tick is met by that tick).
qint64 DayMilliseconds(const QTime& time);
qint64 DayMilliseconds(int hours, int minutes);

// The state of the e-commerce schedule. Windows are times of day compared with the time of day,
// so a repeat window that would start after midnight is never reached on the same day: the main
// window starts a new day at midnight.
class EcommerceSchedule {
public:
    // Both 0 before the first tick, both -1 when no window is left.
    qint64 EcommerceWindowStart = 0;
    qint64 EcommerceWindowEnd = 0;
    // 1..4: the fixed time the window belongs to; 5 when none is left; 0 with the repeat alone.
    int EcommerceSlotIndex = 0;
    // The time of day of the last export run today on this station (kept across restarts), -1 for
    // none: a fixed time at or before it already ran and is neither made up nor run again.
    qint64 LastRunToday = -1;

    // A window of nine minutes from base + hour:minute; none for a negative value or 0:00.
    void SetEcommerceWindow(int hour, int minute, qint64 base);
    // The window of the fixed time after the current one (each with base 0).
    void NextEcommerceSlot();

    // What one tick asks of the main window.
    struct Actions {
        std::function<void()> disarm;   // ArmEcommerceTimer(false)
        std::function<void()> runExport;  // RunEcommerceExport
    };
    // One tick of the minute timer at the time of day now. The first tick of a run places the first
    // window; a fixed time already past then (missed while the program was closed) is exported at
    // once, unless it ran before the restart, and the schedule goes on with the next time. Each run
    // is noted in LastRunToday.
    void RunScheduledEcommerceExport(qint64 now, const Actions& actions);
    // The change of day: the next tick places the day's first window, nothing counted as missed.
    void StartNewDay();

private:
    bool newDay_ = false;
};

// Multi-user only: when another connected station holds this station's number, the user is told
// and given the station page to change it; when it stays duplicated (or the program was already
// ending) ExitRequested is set and the main window closes without the exit confirmation.
void CheckWorkstationIdentity();

}  // namespace zel
