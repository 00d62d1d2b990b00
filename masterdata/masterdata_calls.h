#pragma once

// What the master data reaches of the subsystems above it (documents, accounting, printing,
// warehouse, retail): they link the master data, never the other way round. Two ways, both filled
// at start-up by the owners (shell/program_services.cpp calls each owner's Install...):
// - the record editor's commands that open another subsystem's window on the edited element are
//   rows the owner adds (AddRecordEditorCommand); the editor runs the row of its identifier;
// - a window or a file of another subsystem that the master data needs in the middle of its own
//   work is a hook (MasterDataOwnerServices()), a std::function with a default that does the least.
// The state reset brings the defaults back and empties the rows; a test sets what it needs.

#include <QString>

#include <cstdint>
#include <functional>

namespace zel {

struct ELEM;
struct RecArchivio;

// The record editor's commands whose window belongs to another subsystem.
enum class RecordEditorCommand : std::uint8_t {
    AvailableQuantity,   // "Visualizza Quantità Disponibile" (documents)
    Statement,           // "Estratto Conto" (accounting)
    DueDates,            // "Modifica Scadenze" (accounting)
    Labels,              // "Etichette" (printing)
    PriceTable,          // "Visualizza Griglia" (retail)
    CategoryPriceLists,  // "Listini per Categorie" (retail)
};
inline constexpr int kRecordEditorCommandCount = 6;

// The owner's handler; it reads the edited element through masterdata/record_editor_session.h.
using RecordEditorHandler = std::function<void()>;
// A second row for one command replaces the first.
void AddRecordEditorCommand(RecordEditorCommand id, RecordEditorHandler run);
bool HasRecordEditorCommand(RecordEditorCommand id);
// Runs the owner's row; without one (a test of the master data alone) nothing happens.
void RunRecordEditorCommand(RecordEditorCommand id);

struct MasterDataOwnerServiceHooks {
    // The article of a code (FindArticle mode 1 of the documents). Default: none.
    std::function<ELEM*(const QString& code)> FindArticleByCode;
    // Whether the article of the internal code has a bill of materials. Default: false.
    std::function<bool(int internalCode)> HasBillOfMaterials;
    // The name of a new batch of an article ("Nome" of the batch dialog), proposed as lotCode; true
    // when confirmed. Default: false.
    std::function<bool(const QString& lotCode, QString& lotName)> AskNewBatchName;
    // The customer's goods destinations table: result starts as the current destination and
    // becomes the chosen one; tableSaved when the showing edited and saved the table. True when a
    // destination was chosen. Default: false.
    std::function<bool(const QString& title, const QString& tableName, const QString& current, QString& result,
                       bool& tableSaved)>
        ShowGoodsDestinations;
    // The collection and payment type table of a party field; true when a row was chosen, its
    // comment in comment. Default: false.
    std::function<bool(const QString& caption, const QString& tableName, const QString& current, QString& choice,
                       bool customers, QString& comment)>
        ChooseReceiptPaymentType;
    // "Gruppi per la Ricerca" (as OpenSearchGroupsForm of the accounting): the chosen index, -1
    // after the skip button, -3 when closed; the chosen text in chosenText. Default: -3.
    std::function<int(int archiveNumber, int associate, int showSkip, int editOnly, QString& chosenText)>
        OpenSearchGroups;
    // Whether the archive (by its number) has a search-group file. Default: false.
    std::function<bool(int archiveNumber)> HasArchiveSearchGroups;
    // The supplier's journal postings window on an entry; true on "Salva", the entry's text in
    // chosenText. Default: false.
    std::function<bool(RecArchivio* archive, const QString& entryText, const QString& party, QString& chosenText)>
        ChooseSupplierJournalEntries;
    // The movement in the stock files of an article whose current quantity changed by hand (as
    // AppendQuantityChangeMovement of the warehouse). Default: nothing written.
    std::function<void(int type, int day, int month, int year, const QString& quantityText,
                       const QString& oldQuantityText, const QString& newQuantityText, const QString& articleCode,
                       const QString& description, const QString& unit, const QString& documentReference,
                       const QString& causeText)>
        AppendQuantityChangeMovement;
};

MasterDataOwnerServiceHooks& MasterDataOwnerServices();
void RestoreDefaultMasterDataOwnerServices();

}  // namespace zel
