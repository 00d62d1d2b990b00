#pragma once

// The multi-user slot file InfoMu.dat. Stations that share an archive folder coordinate only through
// it: every shared archive, ledger and document series has a lock slot, every station a record that
// proves it is running, and every station "changed" flags that tell it to re-read an archive that
// another station has written. Outside MultiUserMode every routine succeeds at once without touching
// any file.
//
// Layout: records of one little-endian signed 32-bit integer, no header.
// - Up to 11 stations (the layout the program has always had): 411 records 0..410. Record 0 is
//   reserved; records 1..StationCount are the station records; the lock slots are those of the slot
//   map below; the changed flag of slot s for station n is record s + 140 + 10 n (201..308 for the
//   notifying slots of stations 1..11).
// - More than 11 stations: the same lock slots 0..410, then the station records at 410 + n
//   (n = 1..StationCount), then for each station a block of ten changed flags for the slots 51..60 at
//   411 + StationCount + 10 (n - 1) + (s - 51): 411 + 11 StationCount records in all. With the old
//   layout station records above 50 and the flags of stations from 12 on would fall on lock slots.
//   Every station computes the same longer file from StationCount.
//
// Slot values: 0 free, 1 taken for reading, 10000 taken for writing. Flag value 3: another station
// released the slot after writing. A slot left taken by a station that was killed is taken over
// (core/station_alive.h). A file shorter than its records is recreated by the server and reported
// on the other stations, never read past its end.
//
// Every open of the file takes the exclusive lock of its companion InfoMu.dat.Lck (SharedFile's
// LockOn::Companion), because the file is recreated whole by a rename: the lock must guard whichever
// file is in place.

#include <QString>

#include <functional>

namespace zel {

// --- Installation and station settings --------------------------------------------------------------

// The start values, which the state reset and the parameter tables take too.
struct StationSettings {
    int StationCount = 1;
    int StationNumber = 1;
    QString StationName;
    bool IsServerStation = false;
    int RetryLimit = 3;
    bool ExitRequested = false;
    int InfoMuDayState = 0;
    int StationIdentityToken = 0;
    bool IdentityTokenPending = true;
    double NextIdentityCheckTime = 0;
};

extern int& StationCount;        // 1..99
extern int& StationNumber;       // this station, 1..StationCount; station 1 is the server
extern QString& StationName;     // shown to other stations
extern bool& IsServerStation;    // MultiUserMode and station 1, set when the settings are read
extern int& RetryLimit;          // quiet retries before asking: 5 multi-user, 3 otherwise
extern bool& ExitRequested;      // once set, every multi-user operation refuses; the program closes

// --- Runtime state -----------------------------------------------------------------------------------

extern int& InfoMuDayState;            // 0 unknown, 1 written before today, 2 today or missing
extern int& StationIdentityToken;      // 1..2147483637, 0 until drawn
extern bool& IdentityTokenPending;     // true at start: the next identity check writes a new token
extern double& NextIdentityCheckTime;  // fraction of a day before which the identity check is skipped

// --- The slot map: the only slot numbers the program uses -------------------------------------------

inline constexpr int kSlotCustomers = 51;            // customers archive
inline constexpr int kSlotSuppliers = 52;            // suppliers archive and the combined kinds
inline constexpr int kSlotArticles = 53;             // articles archive
inline constexpr int kSlotCustomerStatements = 54;   // customers' account statements
inline constexpr int kSlotSupplierStatements = 55;   // suppliers' account statements
inline constexpr int kSlotCustomPriceLists = 56;     // custom price lists
inline constexpr int kSlotBillsOfMaterials = 57;     // bills of materials
inline constexpr int kSlotUserArchive = 58;          // the user archive

// Stock ledger of a year: 60 + year mod 10.
int StockLedgerSlot(int year);
// Document series: base + 2 x series + year mod 2, the base by document kind: 70 sales invoices (1)
// and retail sales (30), 100 delivery notes (2), 160 orders (3) and quotes (4), 310 purchase invoices
// (5), 340 purchase delivery notes (6), 370 supplier orders (7), 130 any other kind.
int DocumentSeriesSlot(int documentKind, int series, int year);

// --- Layout ------------------------------------------------------------------------------------------

inline constexpr int kClassicSlotRecordCount = 411;  // records 0..410
inline constexpr int kClassicMaxStations = 11;       // stations the classic layout keeps apart

// Number of records of InfoMu.dat for the current StationCount.
int MultiUserRecordCount();
// Record of a station's token.
int ConnectedStationRecord(int station);
// Record of the changed flag of a slot for a station; -1 when the layout has none.
int SlotChangedFlagRecord(int slot, int station);

// --- Routines -----------------------------------------------------------------------------------------

// ArchiveRootFolder + "InfoMu.dat"; the first call of a run also computes InfoMuDayState.
QString GetMultiUserInfoFilePath();
// 2 for a missing file or one written today or later, 1 for an earlier date.
int ClassifyMultiUserInfoFileDate(const QString& path);
bool IsServerFirstStartOfDay();

// Recreates InfoMu.dat with every record 0. False (after the error) when it cannot be written.
bool CreaRecMultiUt();

// True (refuse) when the record lies outside the file, after the trace "@05 ContrMaxRecMultiUt".
bool CheckMultiUserSlotIndex(int record);

// The one routine that reads and writes the file. 0 success, 1 failure. Modes: 0 take a slot (value
// true: for reading), 1 release a slot (value: notify the other stations; flag: clear this station's
// flag), 2 test and clear this station's changed flag, 3 station identity (flag: token pending).
int GestFileMultiUt(int slot, int mode, bool value, bool& flag);

int LockMultiUserSlot(int slot, bool forReading);
int UnlockMultiUserSlot(int slot, bool notify, bool clearOwnFlag);
// 1 when another station has written the resource since this station last looked.
int TestAndClearSlotChanged(int slot);
// Mode 3, checked at most every 300 seconds once the token is written.
int CheckStationIdentity(bool& tokenPending);

// With clear false: the connected stations ("1  - 12"); with clear true: marks this station gone.
void UtentiCollegati(bool clear, QString& list);
QString ListConnectedStations();
void ClearOwnConnectedStation();
void WarnOtherStationsConnected();
// True (refused) in MultiUserMode on a station other than the server, after the error.
bool RejectIfNotServer();
void AskExitOnNetworkFailure();

// At start, once this station holds its alive lock: the slots still recorded as taken by this
// station's number were left by an earlier run of it that was killed; they are released.
void ReleaseSlotsLeftByThisStation();

// Pauses the calling thread; no window messages are processed meanwhile.
void WaitSeconds(double seconds);
// Tests replace the pause (for example to record it); an empty function restores the real one.
using WaitSecondsHandler = std::function<void(double seconds)>;
void SetWaitSecondsHandler(WaitSecondsHandler handler);

}  // namespace zel
