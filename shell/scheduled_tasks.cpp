#include "shell/scheduled_tasks.h"

#include "core/file_io.h"
#include "core/io_checks.h"
#include "core/program_folders.h"
#include "core/message_dialogs.h"
#include "core/resource_register.h"
#include "core/slot_file.h"
#include "core/station_alive.h"
#include "docflow/ecommerce_export.h"
#include "shell/main_window.h"
#include "shell/system_settings.h"

namespace zel {

namespace {
constexpr int kEcommerceWindowMinutes = 9;
constexpr int kNoSlotLeft = 5;
}  // namespace

qint64 DayMilliseconds(const QTime& time)
{
    return time.msecsSinceStartOfDay();
}

qint64 DayMilliseconds(int hours, int minutes)
{
    return (hours * 60LL + minutes) * 60000LL;
}

void EcommerceSchedule::SetEcommerceWindow(int hour, int minute, qint64 base)
{
    if (hour < 0 || minute < 0 || (hour == 0 && minute == 0)) {
        EcommerceWindowStart = -1;
        EcommerceWindowEnd = -1;
        return;
    }
    EcommerceWindowStart = base + DayMilliseconds(hour, minute);
    EcommerceWindowEnd = EcommerceWindowStart + DayMilliseconds(0, kEcommerceWindowMinutes);
}

void EcommerceSchedule::NextEcommerceSlot()
{
    const int old = EcommerceSlotIndex;
    ++EcommerceSlotIndex;
    if (old >= 1 && old <= 3)
        SetEcommerceWindow(EcommerceHours[old], EcommerceMinutes[old], 0);
    else
        SetEcommerceWindow(-1, -1, 0);
}

void EcommerceSchedule::StartNewDay()
{
    EcommerceWindowStart = 0;
    EcommerceWindowEnd = 0;
    EcommerceSlotIndex = 0;
    LastRunToday = -1;
    newDay_ = true;
}

void EcommerceSchedule::RunScheduledEcommerceExport(qint64 now, const Actions& actions)
{
    // The first tick places the first window.
    bool missed = false;
    if (EcommerceWindowStart == 0) {
        if (EcommerceAtHours) {
            SetEcommerceWindow(EcommerceHours[0], EcommerceMinutes[0], 0);
            EcommerceSlotIndex = 1;
            if (EcommerceWindowEnd < now) {
                if (EcommerceRepeat) {
                    SetEcommerceWindow(0, 1, now);
                } else {
                    while (EcommerceWindowEnd <= now && EcommerceSlotIndex < kNoSlotLeft) {
                        // A time that passed while the program was closed is made up at once,
                        // unless it ran before the program was closed.
                        missed = missed
                                 || (EcommerceWindowEnd >= 0 && !newDay_ && LastRunToday < EcommerceWindowStart);
                        NextEcommerceSlot();
                    }
                }
            }
        } else if (EcommerceRepeat) {
            SetEcommerceWindow(EcommerceRepeatHours, EcommerceRepeatMinutes, now);
        }
        newDay_ = false;
    }
    if (missed) {
        if (EcommerceSlotIndex > 3 && EcommerceWindowStart < 0 && actions.disarm)
            actions.disarm();
        LastRunToday = now;
        if (actions.runExport)
            actions.runExport();
        return;
    }

    if (now < EcommerceWindowStart || now > EcommerceWindowEnd)
        return;
    if (EcommerceSlotIndex > 3 && actions.disarm)
        actions.disarm();
    // A window entered again after a restart, its export already run, goes on to the next one.
    if (LastRunToday < EcommerceWindowStart) {
        LastRunToday = now;
        if (actions.runExport)
            actions.runExport();
    }
    // The next window is set right after the export, so one export per window.
    if (EcommerceAtHours && !EcommerceRepeat)
        NextEcommerceSlot();
    else if (EcommerceRepeat)
        SetEcommerceWindow(EcommerceRepeatHours, EcommerceRepeatMinutes, now);
}

namespace {

// Another running program has this station's number. The alive lock of the number tells it at once
// and before this program writes its token over the other's; the token in the station's record
// tells it for a program that cannot hold the lock. A number found free is taken here, with what an
// earlier, killed run under it left locked.
bool StationNumberDuplicated()
{
    if (!HoldsStationAliveLock()) {
        if (TakeStationAliveLock()) {
            ReleaseSlotsLeftByThisStation();
            ReleaseNamedLocksLeftByThisStation();
        } else if (StationNumberHeldElsewhere()) {
            return true;
        }
    }
    // Without the shared station file there is no other station to clash with; the network failure
    // itself is reported by the operations that need the file.
    if (!FileExists(FindExistingPath(GetMultiUserInfoFilePath())))
        return false;
    return CheckStationIdentity(IdentityTokenPending) != 0;
}

}  // namespace

void CheckWorkstationIdentity()
{
    if (!MultiUserMode || !StationNumberDuplicated())
        return;
    TForm1* form = MainForm();
    if (!ExitRequested) {
        ShowError(QStringLiteral("Codice identificativo utente duplicato"));
        ShowSystemSettings(true, true);
        if (form)
            form->UpdateMainStatusBar();
        // Look again at once, with the number the user may have changed.
        NextIdentityCheckTime = 0;
        if (!StationNumberDuplicated())
            return;
        ExitRequested = true;
    }
    if (form)
        form->CloseWithoutConfirmation();
}

}  // namespace zel
