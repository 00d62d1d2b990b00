#pragma once

// The parameter sets of the five counter-type editors: one 88-line text file per mode in the
// archive root folder, shared by every station, and one set in memory at a time. Every user loads
// the set of its mode immediately before relying on it.

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace zel {

// 0 product load, 1 retail sale, 2 load from inventory, 3 goods unload, 4 move between warehouses.
using CounterMode = int;

inline constexpr int kCounterOperatorCount = 30;
inline constexpr int kCounterPaymentTypeCount = 5;
inline constexpr int kCounterParameterLines = 88;
inline constexpr const char16_t* kDefaultCounterColumnOrder = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The payment types in their fixed order; the counter's and the receipt's payment index 0..4.
QStringList CounterPaymentTypeNames();

// The set, in the order of its file. Five more values of the file are the program-wide ones the
// document-kind parameters share, and live there only: line 1 `InitialQuantity` is
// DocumentParameters.DefaultQuantity, line 2 `DiscountKind` DetailDiscountSource, line 3
// `TypeUpToColumn` EntryStopColumn, line 11 `WarnStockOrMissingArticle` StockCheckWarning and line 12
// `TypeDescription` TypeArticleDescription (documents/document_parameters.h).
// The start values are those of mode 0.
struct CounterParameters {
    double FixedDiscount1 = 0;  // percent; the three apply in cascade when DiscountKind is 1
    int FixedDiscount2 = 0;
    int FixedDiscount3 = 0;
    // 1..5 the article's sales price lists, 6 none, 7 last cost.
    int PriceListNumber = 7;
    int MinimumFormLength = 10;
    int CopiesToPrint = 1;
    int InitialBlankLines = 0;
    bool CustomColumnOrder = false;
    // Column letters in display order (A code ... M cost).
    QString ColumnOrder;
    bool SeveralOperators = false;
    // Operator n is element n - 1; operator 0 is the generic one.
    std::array<QString, kCounterOperatorCount> OperatorName;
    std::array<bool, kCounterOperatorCount> OperatorActive{};
    // 0 none, 1..3 categories A, B, C of a sale take the operator's number.
    int OperatorCategoryLink = 0;
    // Payment type n is element n - 1.
    std::array<QString, kCounterPaymentTypeCount> PaymentMovementCode;
    std::array<int, kCounterPaymentTypeCount> PaymentAccount{};
    bool PaymentTypesToJournal = false;
    bool OperatorsAreLoggedUsers = false;
};

// The set loaded last (or being edited).
extern CounterParameters& CurrentCounterParameters;
// The operator the chooser chose: 1..30, 0 the generic operator.
extern int& SelectedCounterOperator;
// The grid columns of the mode being edited: 13 in the sale-like modes, else 12 (no "Costo").
extern int& CounterColumnCount;

// Modes 1 and 3 (mode mod 2 = 1; never a negative mode).
bool IsSaleLikeMode(CounterMode mode);
int CounterColumnCountOf(CounterMode mode);
// The file name without folder; modes other than 1..4 use the file of mode 0.
QString GetCounterParameterFileName(CounterMode mode);
QString GetCounterParameterFilePath(CounterMode mode);

void SetCounterParameterDefaults(CounterMode mode);
// With payment types on and no pair filled: mode 1 gets EV101..EV105, cash on account 1 and the
// other types on the account for takings to collect; the other modes turn payment types off.
void ApplyPaymentTypeDefaults(CounterMode mode);
// Defaults, then the file (a missing or unreadable file leaves the defaults), then the payment-type
// defaults. A number that does not read is 0 and is reported once, after the whole file. True when
// the file was read: a caller that writes the set back after a failed read would replace the
// stations' set with the defaults.
bool LoadCounterParameters(CounterMode mode);
// Replaces the file whole (temporary file, then rename). False, with the set unchanged, when the
// file cannot be created or written; an error after opening is raised as IoError.
bool SaveCounterParameters(CounterMode mode);

// The 88 lines as written and read, for the file and its checks. Reading takes missing lines as
// empty ones and returns whether a number failed.
std::vector<QString> CounterParameterFileLines();
bool ReadCounterParameterLines(const std::vector<QString>& lines);

// An operator is offered when active and its name holds a character above code 32.
bool IsCounterOperatorOffered(int number);

}  // namespace zel
