// The detail form's journal frame on the Prima Nota page, the due-date book beside the instalments
// and the clipboard pastes into the grid.

#include "accounting/due_date_books.h"
#include "accounting/journal_posting_frame.h"
#include "archive/archive_model.h"
#include "archive/element_field_updates.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/text_utils.h"
#include "documents/detail_totals.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/header_party.h"
#include "documents/supplier_journal_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

namespace zel {

// Connects the detail form with the journal frame, the due-date book label and the clipboard. The
// journal text of the document lives in CurrentDocumentHeader.REC.sRegPnotaDoc: loading hands it
// to the frame, and storing collects it from there again. The account check reads the same frame
// and gives false when the user declines to go on with an incomplete line. Pasted rows go straight
// into the grid, which is then renumbered and marked as modified.
bool CheckJournalAccountsDefined()
{
    TFormMfat3& f = DetailFormInstance();
    if (!f.CheckBox_Pnota->isChecked())
        return true;
    const TFrameDatPnco& frame = *f.FrameDatPnco1;
    for (int line = 0; line < TFrameDatPnco::kLines; ++line) {
        if (!frame.CheckBox[line]->isChecked())
            continue;
        if (line == 3 && !DetailFormState.Paid)
            continue;
        // Both the account and its code are needed. The first ticked line lacking either asks the
        // question and returns the answer, so several incomplete lines still ask once.
        const bool account = !IsBlank(frame.ComboBox[line]->currentText());
        const bool code = !IsBlank(frame.Edit[line]->text());
        if (!account || !code)
            return AskYesNo(QStringLiteral("Conti Prima Nota non definiti. Continuo"));
    }
    return true;
}

void LoadJournalRegistrationData()
{
    TFormMfat3& f = DetailFormInstance();
    f.FrameDatPnco1->InizioFrameDatPnco(CurrentDocumentHeader.REC.sRegPnotaDoc, DocumentJournalDefaultText(),
                                        IsPurchaseDocument(), false);
}

void StoreJournalRegistrationData(bool updateParty)
{
    TFormMfat3& f = DetailFormInstance();
    // UpdatePostingPage shows this page for kind 5 with CheckBox_Pnota ticked. While it is hidden,
    // neither the header nor the party is changed.
    if (!f.PageControl1->isTabVisible(kPagePrimaNota))
        return;
    QString text;
    f.FrameDatPnco1->FineFrameDatPnco(DocumentJournalDefaultText(), text);
    RecArchivio* archive = DocumentPartyArchive();
    // Field 22 is "Cod. Prima Nota" only in the suppliers' archives.
    if (updateParty && IsPurchaseDocument() && archive && archive->PElemtr) {
        const int n = GetPredefinedFieldNumber(archive, FieldRole::SupplierJournalCode);
        // A code already in the party's record is kept: the text goes in only when the field
        // exists (1 to Arita) and is blank.
        if (n > 0 && n <= archive->Arita && IsBlank(GetElementFieldValueTrim(archive, archive->PElemtr, n)))
            SetElementFieldAndSave(archive, archive->PElemtr, FieldRole::SupplierJournalCode, text);
    }
    // With the box unticked the header keeps the journal text it had.
    if (f.CheckBox_Pnota->isChecked())
        CurrentDocumentHeader.REC.sRegPnotaDoc = text;
}

void ShowDueDateBookName()
{
    TFormMfat3& f = DetailFormInstance();
    if (f.GroupBox_ImpScad->isHidden() || !f.PageControl1->isTabVisible(kPageScadenze))
        return;
    // The session frees the list when it ends; a form shown without it reads it here.
    if (DueDateBookList.empty())
        LoadDueDateBookCodes();
    f.Label_Registro->setText(GetDueDateBookName(f.SpinEdit5->value()));
}

void PasteDetailRowsFromClipboard(bool append)
{
    TFormMfat3& f = DetailFormInstance();
    if (!DetailFormState.EditPermission)
        return;
    PasteClipboardIntoStringGrid(f.JvSg, append, 1, -1);
    RenumberDetailRows(true);
    SetDocumentModified(true);
    RefreshDetailForm(true);
}

}  // namespace zel
