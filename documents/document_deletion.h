#pragma once

// Deleting stored documents of the current kind, year and series (one, a range or the whole year),
// checking a range for missing parties and tax ids, numbering and date order, and updating stored
// documents with the current master data or header questions.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zel {

// What one set of files (main or mirror) gave.
struct DocumentMarkResult {
    bool opened = false;          // the key, header and row files were open
    QList<int> deleted;           // numbers marked deleted
    QList<int> skipped;           // stored numbers the user may not change
};

// Marks the documents first..last deleted in the main or the mirror files: header cleared with its
// state 'A', every row of its chain 'A', key cleared with its state 'A'. Documents the user may not
// change are skipped. The caller holds the archive lock.
DocumentMarkResult MarkDocumentsDeleted(bool mirror, int first, int last);

// Deletes first..last of the current kind, year and series, releasing the committed stock of
// orders first, and gives the final numbers back to the series; tells the user what was deleted.
// The list of deleted numbers.
QList<int> DeleteDocumentRange(int first, int last);

// Completes the deletion of document `number` that a run cut short (a kill, a power cut) may have left
// part done: marks it in whichever set of files still holds it and gives the final number back when
// it was not, as DeleteDocumentRange. A document found deleted in both sets already was deleted by
// that run: the user is told it is deleted ("Cancellato Documento N."), never that nothing was. The
// log line is written only for a set marked now. False when the number still holds a document (the
// lock refused, or the files not opened).
bool CompleteDocumentDeletion(int number);
// Whether the main key of document `number` still points at a header record that a deletion has
// already cleared: a deletion cut short between the header and the key (a power cut may keep the one
// write and lose the other), which CompleteDocumentDeletion completes.
bool IsDocumentHeaderDeleted(int number);

// The header record of a stored document as it is before a deletion, in the main or the mirror
// set: its place and bytes.
struct StoredDocumentHeader {
    qint32 record = -1;
    QByteArray bytes;
};
// Empty when the number holds no document.
StoredDocumentHeader ReadStoredDocumentHeader(int number, bool mirror);
// A deletion of document `number` torn by a power cut (some sectors of the cleared header written,
// the others and the key's change lost) leaves a header that is neither the document nor deleted,
// which a read may even copy from the mirror over the main one: when the set's key still points
// at `header.record` and every byte there is the cleared header's or the recorded one's, some of
// each, the recorded header is written back whole, for the deletion to run anew. True when it was.
bool RestoreTornDocumentHeader(int number, const StoredDocumentHeader& header, bool mirror);

// Asks, then deletes every document file of the current kind, year and series. True when deleted.
bool DeleteDocumentsOfYear();

// Checks of a range.
struct DocumentCheckOptions {
    bool taxIds = false;      // "La presenza della P. IVA o del Codice Fiscale"
    bool numbers = false;     // "Corrispondenza fra Numero Documento e Progressivo"
    bool dates = false;       // "La continuità della Data del Documento"
};
// The ticks a kind starts with.
DocumentCheckOptions DefaultDocumentChecks(int kind);
// Writes the error list "ErrArch.txt" (its first line names the run) and returns the errors found;
// the user is told at the end and shown the list when there are errors.
int CheckDocumentsOfKind(int first, int last, const DocumentCheckOptions& checks);

// Rewrites the stored documents first..last with the kind's header questions (questions) or with
// the current categories of their parties and articles; returns how many were saved and tells the
// user.
int UpdateDocumentsData(int first, int last, bool questions);

}  // namespace zel
