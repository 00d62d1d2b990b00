#pragma once

// Posting a counter sale: the stock movements of type 5 and the cash-book registrations of a retail
// sale, recorded beside the archives so that a posting cut short is completed once, never twice.

#include "accounting/journal_posting.h"
#include "core/warehouse_hooks.h"
#include "documents/document_records.h"

#include <QString>

#include <functional>
#include <vector>

namespace zel {

// The warehouse and journal routines the counter posts through; tests put their own.
struct CounterPostingCallSet {
    std::function<bool(const StockPostingRequest& request)> stock;
    // One sale's registrations together (PostJournalRegistrations).
    std::function<void(std::vector<JournalRegistrationRequest>& requests)> journal;
};
extern CounterPostingCallSet& CounterPostingCalls;

// The sale number text: the number as two digits, "station/" in front in multi-user mode, "/U" and
// the operator as two digits after it with an operator ("2/05/U03").
QString FormatCounterSaleNumber(int number, bool multiUser, int station, int op);

// The record of the counter's posting under way, per mode, operator and station, in the archive
// root folder ("PsC" the sale, "PsM" its stock posting).
QString GetCounterPostingRecordPath(bool retail, int op, const QString& extension);

// The rows of CurrentDocumentRows into a row file (380-byte detail records), after its records when
// appending; a single row without description is kept too. No row: the file is deleted (when not
// appending). False when rows were to be written and could not be.
bool WriteCounterRowsFile(const QString& path, bool append);

// The movement type of every counter sale.
inline constexpr int kCounterMovementType = 5;

}  // namespace zel
