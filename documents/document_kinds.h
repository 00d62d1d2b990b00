#pragma once

// The document kinds with their per-kind facts, the series of a kind ("bollettari") and the
// current-document context with its save and restore, and the small text helpers built on them.

#include "core/document_hooks.h"
#include "documents/document_records.h"

#include <QChar>
#include <QColor>
#include <QString>

namespace zel {

// Kinds: 1 sales invoice, 2 sales DdT or pro-forma, 3 customer order, 4 quote, 5 purchase invoice,
// 6 purchase DdT, 7 supplier order, 30 retail sale (files and names of kind 1).
enum class DocumentKindSet { Sales, Purchase, WithDestination, Invoices, DeliveryNotes, Orders };

// The series proposed for electronic documents: 0 none, n the series n - 1.
extern int& EInvoiceDefaultSeries;

// --- Kinds (of CurrentDocumentKind unless a kind is given) -------------------------------------------

bool IsDocumentKindInSet(DocumentKindSet set);
bool IsDocumentKindInSet(int kind, DocumentKindSet set);
bool IsSalesDocument();
bool IsPurchaseDocument();
bool IsKindWithDestination();
// Purchase kinds (5, 6, 7) take their party from the suppliers archive.
bool IsPurchaseDocumentKind(int kind);
// A document the supplier wrote (purchase invoice or delivery note): its date and number are the
// supplier's, the books place it by its registration date.
bool IsReceivedDocumentKind(int kind);
int GetDocumentKindSlot();

QString GetDocumentKindPrefix();
QString GetDocumentKindPrefix(int kind);
QString GetDocumentFileStem();
QChar GetDocumentKindLetter();
QString GetDocumentKindResName();
QString GetDocumentLockKeyPrefix();
QString GetDocumentParameterStem(int kind);
QString GetEdiDocumentTag();
QColor GetDocumentKindColor();

// One of seven values: quote (4), order (3), DdT (2), purchase invoice (5), purchase DdT (6),
// supplier order (7), the last for sales invoices, retail sales and unknown kinds.
template <typename T>
T SelectByDocumentKind(const T& quote, const T& order, const T& ddt, const T& purchaseInvoice, const T& purchaseDdt,
                       const T& supplierOrder, const T& other)
{
    switch (CurrentDocumentKind) {
    case 4: return quote;
    case 3: return order;
    case 2: return ddt;
    case 5: return purchaseInvoice;
    case 6: return purchaseDdt;
    case 7: return supplierOrder;
    default: return other;
    }
}
int SelectBySide(int sales, int purchase);
QString SelectTextBySide(const QString& sales, const QString& purchase);
int SelectIfFlagged(int a, int b);

// Archive-root parameter file of the kind and the current series: stem + series letter + ".dat".
QString GetDocumentParamsFileName(int kind);
QString GetDocumentMailSettingsFile();
QString GetProductionPhaseTableName(int n);
QString GetAnswersTableFile(int n);
QString DropPipeTextForKind(const QString& text);
QString GetDocumentNamesTableFile();

// --- Kind names --------------------------------------------------------------------------------------

QString GetDocumentKindGroupName(int kind);
QString GetCurrentDocumentKindGroupName();
QString GetDocumentKindShortName(int kind);
// The title of the current kind ("Fatture Emesse", "Ordini Fornitori", ...).
QString GetDocumentKindTitle();
// For invoices " Immediata" (subtype 3 or 11) or " Differita" follows.
QString GetDocumentKindTitleWithMode();
QString GetDocumentSubtypeName(int subtype);
QString GetCreditNoteCaption();
QString GetVatAmountCaption(bool included);

// --- Series of the current kind ----------------------------------------------------------------------

int GetSeriesCount();
// Sets the count (1..12); a count of 1 or less proposes series A for new documents.
void SetSeriesCount(int count);
bool HasSingleSeries();
int GetLastSeriesIndex();
int GetCurrentSeriesIndex();
// Stores the index as given; returns the kind's slot.
int SetCurrentSeriesIndex(int index);
void SetCurrentSeriesByLetter(const QString& text);
int GetDefaultSeriesIndex();
QString GetCurrentSeriesLetter();
QString FormatSeriesSuffix();
QString FormatSeriesSuffixIfMany();
QString GetSeriesLetterIfMany();
QString GetSeriesCaption(int index);
void GetSeriesCaptionInto(int index, QString& caption);
QString FormatSeriesCaption();

// --- Context -----------------------------------------------------------------------------------------

void SaveDocumentContext(RecDocContext& context);
void RestoreDocumentContext(const RecDocContext& context);
void SaveDocumentContextWithData(RecParamDocAus& context);
void RestoreDocumentContextWithData(const RecParamDocAus& context);

// "15/2023/B - Rossi": number "15", year "2023", series "B", rest "Rossi".
struct DocumentReferenceParts {
    QString number;
    QString year;
    QString series;
    QString rest;
};
DocumentReferenceParts SplitDocumentReferenceText(const QString& text);
// Sets the year (when it reads as a positive number) and the series of a reference text.
void ApplyDocumentReferenceText(const QString& text, QString& numberText, QString& rest);

// --- Small text helpers ------------------------------------------------------------------------------

QString FormatTwoDigitNumber(int n);
QString FormatNumberPair(const QString& text, int a, int b);
int PreviousNumberIf(int n, bool flag);
QString TextIfFlag(bool flag, const QString& text);
int ValidPositiveOrDefault(int value, int defaultValue);
QString TrimLeadingDash(const QString& text);
QString SplitTripleField(const QString& text);
bool ParseNumberField(const QString& text, double& value, int formatCode);
QString BuildPeriodTitle(const QString& from, const QString& to, int period);
QString BuildDocumentPdfTitle(int copy);
// The title the same document was given by earlier releases (blanks kept as they fell), to find a
// PDF made then.
QString OlderDocumentPdfTitle(int copy);

}  // namespace zel
