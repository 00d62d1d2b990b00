#pragma once

// The document summary's work on its listed documents one by one: view, edit, print or post the
// row's document, a new document, transfers into other kinds (whole, duplicate, partial), the
// electronic-document operations, the party's record and statement, reloading and exporting the
// summary; with the rules deciding which buttons and popup entries the row, mode and kind allow.

#include <QObject>
#include <QString>

#include <array>
#include <vector>

class QAction;
class QHBoxLayout;
class QMenu;
class QPushButton;

namespace zel {

struct DocumentSummary;
class TFormRiepil;

// --- Rules ------------------------------------------------------------------------------------------

// The position (1..9) of the enabled-transfer mask of a transfer between two kinds; 0 for none.
int TransferMaskPosition(int sourceKind, int targetKind);
// A position beyond the end of the mask, or holding anything but "N", is enabled.
bool IsTransferEnabledInMask(const QString& mask, int position);
// The transfer operation between two kinds; -1 when there is none.
int SummaryTransferCode(int sourceKind, int targetKind);
// The duplicate operation of a kind; -1 when there is none.
int SummaryDuplicateCode(int kind);

// Which transfer entries the popup shows for the summary's kind and mode, with their target kinds.
struct SummaryTransferMenuPlan {
    bool Duplicate = false;
    bool Orders = false;
    bool DeliveryNotes = false;
    bool Invoices = false;
    bool PartialDeliveryNotes = false;
    bool PartialInvoices = false;
    int OrderTarget = 3;
    int DeliveryNoteTarget = 2;
    int InvoiceTarget = 1;
};
SummaryTransferMenuPlan PlanSummaryTransferMenus(int kind, int mode, const QString& mask);

// The row holds a document: row > 0, rows not grouped, the "Documenti" view and "Doc." > 0.
bool IsSummaryActionRow(const DocumentSummary& summary, int row, bool grouped, int view);

// The references of the rows with a "Doc.", in grid order; a "Doc." that is not a number sets the
// flag and leaves its row out.
struct RecDocumentRef;
std::vector<RecDocumentRef> SummaryExportReferences(const DocumentSummary& summary, bool& numberError);

// The enabled-transfer mask of the main menu (the shell's setting); empty enables every transfer.
QString CurrentEnabledTransferMask();

// --- On the form ----------------------------------------------------------------------------------

// The buttons, the popup menu and the actions of the summary's rows; owned by the form.
class SummaryRowActions : public QObject {
    Q_OBJECT
public:
    explicit SummaryRowActions(TFormRiepil* form);

    // The strip of the row buttons, laid under the form's own.
    QHBoxLayout* ButtonRow() const { return row_; }

    // Set while the rows are grouped by name: no row then holds a document.
    bool RowsGrouped = false;

    // Shows and enables the buttons and popup entries for the current row, view and mode.
    void UpdateSummaryButtons();
    // 0 print, 1 open in the editor, 7 posting only; the other actions belong to their own buttons.
    void SummaryRowAction(int action);
    // "Trasferisci ..." (menu 0 orders, 1 DdT, 2 invoices), "Duplica" (3) and the two partial
    // transfers (4 DdT, 5 invoices) into the target series.
    void TransferFromSummary(int menu, int targetSeries);
    // 1 signature, 3 archiving, 8 certified mail.
    void RunRowEDocumentAction(int operation);
    // The party's record (false) or statement (true).
    void ShowRowParty(bool statement);
    // "Rivisualizza".
    void ReloadSummary();
    // "Esporta".
    void ExportSummaryRows();
    // "Nuovo doc.".
    void NewDocument();
    // "Riepilogo GDO".
    void ExportToFilconad();
    // A double-click on a document row in mode 3.
    void EDocumentDoubleClick(int row);

    QPushButton* Button_VisDoc = nullptr;     // "Visualizza doc."
    QPushButton* Button_StDoc = nullptr;      // "Stampa doc."
    QPushButton* Button_Contab = nullptr;     // "Contabilizza"
    QPushButton* Button_NuovoDoc = nullptr;   // "Nuovo doc."
    QPushButton* Button_Rivis = nullptr;      // "Rivisualizza"
    QPushButton* Button_Party = nullptr;      // "Cliente" / "Fornitore"
    QPushButton* Button_EConto = nullptr;     // "E/Conto"
    QPushButton* Button_Esporta = nullptr;    // "Esporta"
    QPushButton* Button_Gdo = nullptr;        // "Riepilogo GDO"
    QPushButton* Button_Firma = nullptr;      // "Firma digitale"
    QPushButton* Button_Pec = nullptr;        // "Invio -> pec"
    QPushButton* Button_Archivia = nullptr;   // "Archiviazione"

    QMenu* Popup = nullptr;
    QAction* ActionDuplica = nullptr;
    QMenu* MenuOrders = nullptr;          // "Trasferisci negli Ordini"
    QMenu* MenuDeliveryNotes = nullptr;   // "Trasferisci nei DdT"
    QMenu* MenuInvoices = nullptr;        // "Trasferisci nelle Fatture"
    QMenu* MenuDuplicate = nullptr;       // "Duplica"
    QMenu* MenuPartialDdt = nullptr;      // "Trasf. Parziale nei DdT"
    QMenu* MenuPartialInvoices = nullptr; // "Trasf. Parziale nelle Fatture"
    QAction* ActionVisualizza = nullptr;  // "Visualizza documento"
    QAction* ActionStampa = nullptr;      // "Stampa Documento"
    // One entry per target series of each transfer menu (orders, DdT, invoices, duplicate, the
    // two partial transfers).
    std::array<std::array<QAction*, 12>, 6> SeriesEntries{};

private:
    void BuildSummaryTransferMenus();
    // The current row when it holds a readable document made current, else 0.
    int SelectRowDocument(int row);
    int View() const;
    // The row's cells again from its document, or all rows when that is no longer the row's.
    void RefillRowOrReload(int row, int number, int series, int year);
    void RefillRow(int row);
    void AfterAction();

    TFormRiepil* form_;
    DocumentSummary& summary_;
    QHBoxLayout* row_ = nullptr;
    SummaryTransferMenuPlan plan_;
};

}  // namespace zel
