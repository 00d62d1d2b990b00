#pragma once

// Moving goods between the warehouses of the articles archive. The warehouses are the NumMagazzini
// article fields that follow the field of the current quantity; a row's warehouse travels in its
// CodProd3. The warehouse dialog of any editor fills and reads the warehouse list below; a move is
// posted to the stock ledger as a load into the destination and an unload from the source.

#include <QString>

#include <vector>

namespace zel {

// The dialog's modes.
inline constexpr int kWarehouseUnloadChoice = 0;
inline constexpr int kWarehouseMove = 1;
inline constexpr int kWarehouseLoadChoice = 2;

// The one state shared with the caller: a "|" list of one warehouse number per row, in row order.
extern QString& WarehouseMovementList;

// NumMagazzini of the articles archive; 0 without the archive.
int WarehouseCount();
// The field of warehouse 1 (the field of the current quantity + 1); 0 when there is none.
int FirstWarehouseFieldNumber();
// Whether the warehouse fields exist: the first at 2 or beyond and not past the archive's last field.
bool HasWarehouseFields();
// n + "-" + the field name of warehouse n with "Magazzino" shortened to "Mag.", cut to 72 / N
// characters; empty when n is not in 1..N.
QString FormatWarehouseName(int n);
// A chooser cell ("2-Mag. Nord", "2", "-"): its leading word after turning "-" into blanks; 0 when
// it holds no number.
int ReadWarehouseChooserText(const QString& text);
// WarehouseMovementList := CodProd3 of every row of CurrentDocumentRows.
void CollectRowWarehouseNumbers();
// The entry of the warehouse list for the row (0-based); 0 when missing.
int WarehouseListEntry(int row);

// Whether a row is wrong for the mode: the source outside 1..count, or (modes 0 and 1) a source
// holding less than the quantity, or (mode 1) a destination outside 1..count or equal to the
// source. stocks[n - 1] is the quantity held in warehouse n. A zero quantity is never wrong.
bool IsWarehouseChoiceWrong(int mode, int count, double quantity, const std::vector<double>& stocks, int source,
                            int destination);

// The source and destination chosen for one row.
struct WarehouseTransferChoice {
    int source = 0;
    int destination = 0;
};

// Posts the move of the rows of CurrentDocumentRows, choices[i] being the choice of row i: a load
// into the destination (reference "CM-" + number, type 6) and then an unload from the source
// ("SM-" + number, type 7), without the production module and without statistics. Rows without
// two different valid warehouses are emptied first and post nothing. False when either posting
// failed (after the error and the log entry); the closing message is told in any case.
// Both sides are recorded before the first is written, so that a move cut short by a kill is
// completed by the next move or opening of the dialog, never posted twice; the unload waits for the load.
bool PostWarehouseTransfer(int number, int day, int month, const QString& description, int year,
                           const std::vector<WarehouseTransferChoice>& choices);

// The records of the station's move under way in the archive root folder ("PcC"/"PcM" the load and
// its stock record, "PsC"/"PsM" the unload and its stock record).
QString WarehouseTransferRecordPath(bool unload, bool stock);
// Completes the move a kill or a refusal left unfinished, with a message that says so; false (after
// the error) when it could not be completed.
bool CompleteInterruptedWarehouseTransfer();

}  // namespace zel
