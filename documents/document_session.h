#pragma once

// The document editing session: one document of one kind is opened (rights, parameters, number,
// lock, read, header), the user moves between the header form and the detail form, and the session
// ends without saving or with a save (normal, or as a copy: new document, another series, another
// kind, duplicate, grouped duplicate), optionally followed by the print and dispatch dialog or the
// e-invoice flow. The main window's "Nuova"/"Nuovo" and "Modifica" of the seven kinds enter here.

#include "core/document_hooks.h"

#include <QString>

namespace zel {

struct DocumentSessionStateSet {
    // 1 after a normal save, 2 after a save as a copy; left as the caller set it otherwise.
    int LastEditOutcome = 0;
    bool PasteRowsRequested = false;
    bool ElectronicMode = false;
    // The date of the last document inserted in a chain of insertions (DateKey35), -1 none.
    int RememberedDate = -1;
    // The value of "Chiedi conferma prima della contabilizzazione", kept between sessions.
    bool ConfirmPosting = false;
};
extern DocumentSessionStateSet& DocumentSession;
extern int& LastEditOutcome;

// The session's states: the forms set them through their exit codes.
inline constexpr int kStateHeader = 1;
inline constexpr int kStateSwitch = 2;
inline constexpr int kStateDetail = 3;
inline constexpr int kStateEInvoiceData = 4;
inline constexpr int kStateRecompute = 5;
inline constexpr int kStatePrint = 30;
inline constexpr int kStateEInvoice = 40;

// The main window's commands: "Modifica" passes state 3, modify 1 and party buttons 1; "Nuova" and
// "Nuovo" state 3, modify 0, party buttons 1 and insert chain 1.
void OpenDocumentEditor(int kind, int state, int number, int modify, int numberChosen, int dialogOption,
                        int partyButtons, int insertChain, int electronicMode, int pasteRows);
// Runs sessions while one saved, the insert chain is on and the number dialog asked to go on.
void EditDocumentsLoop(int kind, int state, int number, int modify, int numberChosen, int dialogOption,
                       int partyButtons, int insertChain);
// 1 when the document was saved, else 0.
int RunDocumentEditSession(int kind, int state, int number, int modify, int numberChosen, int dialogOption,
                           int partyButtons, int insertChain);

// "Nuova" and "Nuovo": takes the named lock of CurrentDocumentNumber for a new document and holds it
// until the document is saved or abandoned. A number under which a document is stored (saved by
// another station while the number dialog was open, or left behind by a lagging number file) is
// never opened as new: the number moves on to the next free one, with a message. True with the lock
// held under lockKey; false when the user gave up or the archive stayed busy.
bool TakeNumberForNewDocument(QString& lockKey);

// The detail form shown modally; its exit code is added to the state.
void ShowDetailForm(int& state);
// The header form and the detail grid back into the current document.
void CollectDocumentForSave();
// The instalments of the total into sScadDoc, unless blocked; when the document changed or forced.
void RecalculateInstalments(bool force);
// Document date and collection date moved to CurrentDocumentYear (29 February becomes 28).
void MoveDocumentDatesToYear();
// The document's changed flags of the two forms.
bool IsDocumentChanged();
void ClearDocumentChangedFlags();

// --- Filling the detail form ----------------------------------------------------------------------------

// The form from the current document; the whole form also takes dates, totals lock, roundings,
// payment code, instalments, journal data and paid state.
void FillDetailFormFromDocument(bool wholeForm);
// The registration and competence dates take the document date when a picker is hidden.
void SyncDetailDates();
// The 33 header answers with their general placeholders expanded.
void ExpandHeaderAnswers();

}  // namespace zel
