#pragma once

// The search of a customer's support calls: the criteria, the listed calls with their running
// balance, the totals, the figures of the period and the statement print rows.

#include "masterdata/support_call_register.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace zel {

// Columns of the result grid.
enum SupportCallResultColumn {
    kResultNumber = 0,   // "N."
    kResultCode,         // "Codice"
    kResultDescription,  // "Descrizione"
    kResultDateTime,     // "Data e ora"
    kResultDate,         // "Data"
    kResultCalls,        // "Int."
    kResultDuration,     // "Durata"
    kResultGiven,        // "Regalati"
    kResultBought,       // "Ricariche"
    kResultGratis,       // "Gratis"
    kResultCharged,      // "Addebitati"
    kResultRemaining,    // "Rimanenti"
    kResultProgram,      // "Programma"
    kResultType,         // "Ass"
    kResultConsultant,   // "Consulente"
    kResultNote,         // "Note"
    kResultColumnCount
};
QStringList SupportCallResultHeaders();

inline constexpr char kSupportCallTotalRow[] = "- - - T O T A L I - - -";

// A text criterion: the field, cut to the criterion's length with "inizia", in capitals; with
// "contiene" the criterion must occur in it, else equal it; "non" inverts.
struct SupportCallTextCriterion {
    bool enabled = false;
    QString text;
    bool startsWith = false;
    bool contains = true;
    bool negate = false;
};
bool SupportCallTextMatches(const QString& field, const SupportCallTextCriterion& criterion);

// The type filter: a type 1..9 alone, or one of these.
inline constexpr int kTypeFilterAll = -1;      // "< tutti >"
inline constexpr int kTypeFilterMinutes = 10;  // "1..9 Ass a minuti"
inline constexpr int kTypeFilterPrevious = 0;  // "> Precedente"
bool SupportCallTypePasses(int type, int filter);

struct SupportCallCriteria {
    bool codeOn = false;
    QString code;
    SupportCallTextCriterion program, name, consultant, note;
    int typeFilter = kTypeFilterMinutes;
    bool fromOn = false;
    bool toOn = false;
    QDate from;
    QDate to;
    bool listInTable = true;
};

struct SupportCallSearchTotals {
    double interventions = 0;
    double duration = 0;
    double bought = 0;    // "Ricariche"
    double given = 0;     // "Regalati"
    double charged = 0;   // "Addebitati"
    double gratis = 0;
    double previous = 0;  // "Precedenti"
    double balance = 0;   // "Rimanenti"
    int matches = 0;
};

struct SupportCallSearchResult {
    SupportCallSearchTotals totals;
    std::vector<QStringList> rows;  // the listed calls, then the total row when there is one
    bool listed = false;            // "Visualizza in Tabella" was ticked
};

// Whether a register line passes the criteria (its type already read).
bool SupportCallMatches(const SupportCallLine& line, int type, const SupportCallCriteria& criteria);
// Adds a matching line to the totals; with a row, fills it as a result row (the balance after it).
void AccumulateSupportCalls(SupportCallSearchTotals& totals, const SupportCallLine& line, int type,
                            int minutes, int free, QStringList* row);
// Searches the register of criteria.code (nothing without "Codice"). Wrong numbers are reported
// once as "Dati numerici errati -> Analisi HotLine".
SupportCallSearchResult RunSupportCallSearch(const SupportCallCriteria& criteria);
// The same on lines already read.
SupportCallSearchResult SearchSupportCallLines(const SupportCallLines& lines, const SupportCallCriteria& criteria);

// "Nessuna reg. trovata", "Trovata 1 reg.", "Trovate n reg.".
QString SupportCallResultLabel(int matches);

// The "Totali" page: Interventi, Durata, Ricariche, Regalati, Addebitati, Gratis, Rimanenti,
// Precedenti.
QStringList SupportCallSearchTotalsTexts(const SupportCallSearchTotals& totals);

// The period figures: the days, working days, months and years between the dates, the means of the
// interventions and of the duration, the cost of the support and its incidence on the turnover.
struct SupportCallPeriodFigures {
    int days = 0;
    double workingDays = 0;
    double months = 0;
    double years = 0;
    double cost = 0;
    double incidence = 0;
    QStringList texts;  // "Giorni", the three means by day, month and year, "Costo", "Incidenza"
};
SupportCallPeriodFigures ComputeSupportCallPeriod(const QDate& from, const QDate& to,
                                                  const SupportCallSearchTotals& totals, double turnover);
// The turnover of the incidence: gross / 1.22 + net, both read with DocumentTotalsFormatCode.
double SupportCallTurnover(const QString& netAmount, const QString& grossAmount);

// " 1 ", " 2 ", " 3 ": today that many years back (29 February becoming 28).
QDate SupportCallYearsBack(const QDate& today, int years);

// The statement print.
enum SupportCallPrintRows {
    kPrintAllRows = 0,       // "tutte"
    kPrintFromZeroBalance,   // "da "Rimanenti" = 0"
    kPrintLastRows,          // "le ultime" N "righe"
    kPrintFromRow,           // "a partire da riga" R
    kPrintRowRange,          // "da riga" A " a " B
};
struct SupportCallPrintOptions {
    int rows = kPrintLastRows;
    int lastCount = 35;
    int fromRow = 1;
    int rangeFirst = 1;
    int rangeLast = 1;
    bool replaceName = true;         // "Sostituire il Nome"
    bool carryBalance = true;        // "Riporta il saldo precedente"
    bool printDateTime = false;      // "Stampa Data e Ora"
};
// Whether "Riporta il saldo precedente" is offered, and its tick when the choice changes.
bool SupportCallCarryBalanceVisible(int rows);
bool SupportCallCarryBalanceDefault(int rows);

struct SupportCallStatement {
    int firstRow = 0;               // of the result rows, from 1
    int lastRow = 0;
    std::vector<QStringList> rows;  // header excluded: "Saldo precedente", the rows, an empty row, the totals
    QString title;
    QString note;
    QString warning;                // the "SCADUTA" warning, empty when none
    SupportCallSearchTotals totals; // recomputed from the printed rows
};
// resultRows are the listed calls (row 1 = resultRows[0]); byCustomer when "Codice" or "Nome" is
// ticked.
SupportCallStatement PrepareSupportCallStatement(const std::vector<QStringList>& resultRows,
                                                 const SupportCallPrintOptions& options, const QString& nameCriterion,
                                                 bool byCustomer, const QDate& from, const QDate& to);

}  // namespace zel
