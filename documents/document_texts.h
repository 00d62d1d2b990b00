#pragma once

// The small routines on the current document that the editors, the print and export code and the
// e-invoice code share: warnings, column captions, FILCONAD and EDI captions and file names, the
// instalment texts, the display order of the header questions, the clean-up of the row list, the
// previous document of a party, the party's e-mail, the output flags and the e-invoice file names.

#include <QColor>
#include <QString>

#include <array>

namespace zel {

struct ARTC;
struct RecArchivio;

// The register of e-invoice file names already used, in the archive root folder.
inline constexpr char kEInvoiceNameRegister[] = "NumDocPA.Arc";
inline constexpr int kEInvoiceNameRecordSize = 60;

// The display order of the 33 header questions; 33 stands for "none" in both arrays (index 0 unused).
struct HeaderQuestionOrder {
    std::array<int, 34> order{};     // display position -> question number
    std::array<int, 34> position{};  // question number -> display position
    int count = 0;
};
extern HeaderQuestionOrder& QuestionOrder;

// --- Warnings and tests ------------------------------------------------------------------------------

bool HasRowWithoutPrice();
void WarnArticleNotInArchive(const QString& code, const QString& description);
void WarnCustomerWithoutTaxId(bool flag);
bool IsDocumentStored();
bool HasSizeColourFields();
int GetQuantityDecimalsForKind();
// 1..5: the kind's setting, or for "Default" 3 orders, 4 quotes, 1 purchase invoices and delivery
// notes, 2 the others.
int GetDuplicateCheckMode();

// --- Captions ----------------------------------------------------------------------------------------

QString GetDetailColumnCaption(QChar letter);
QString GetRetailColumnCaption(QChar letter);
// The colour (0x00BBGGRR) of the archive's field of the role; the default when none or 9 or less.
int GetArchiveFieldColour(const RecArchivio* archive, int role, int defaultColour, bool darker);
int GetArticleFieldColour(int role, int defaultColour, bool darker);
void SetQuantityFieldDecimals();
QString GetFilconadPartyFieldCaption(int n);
QString GetFilconadFieldCaption(int n);
int MapFilconadFieldIndex(int n);
QString GetFilconadHeaderCaption(int n);
int MapFilconadHeaderIndex(int n);
QString GetEdiOrderFieldCaption(int n);
int MapEdiOrderFieldIndex(int n);

// --- Texts of the document ---------------------------------------------------------------------------

QString FormatDocumentDateText();
QString FormatDocumentNumberPlain();
QString GetCurrentLayoutModelName();
bool OperatorIsLoggedUser();
bool AskRetailOperator();
int GetDueDateRegisterNumber(bool sales);
QString BuildDocumentFolderName(const QString& text);
QString GetInitialArticlesFileName();
QString BuildFilconadFileName(const QString& suffix);

// --- Instalment texts (count, then date and amount of each, "|"-separated) ------------------------

QString FormatInstalmentsSummary(const QString& list, int limit);
QString FormatHeaderInstalments(int limit);
QString FormatInstalmentDates(const QString& list, int limit);
QString FormatHeaderInstalmentDates(int limit);
QString FormatInstalmentsPipe(const QString& list);

// --- Question order ----------------------------------------------------------------------------------

// From the header's questions, or with fromParameters from the kind's question labels.
void BuildQuestionOrder(bool fromParameters);
int GetQuestionAtPosition(int p);
int GetQuestionPosition(int q);
// Answers of the questions whose default holds "[" from the archive's current element.
bool FillAnswersFromParty(const RecArchivio* archive);

// --- Row list ----------------------------------------------------------------------------------------

// Mode 1 rows with a code and no quantity, 2 without code and no quantity, 3 without code and
// description.
bool DeleteEmptyRows(int mode, bool report);
bool IsRowMarkedForKind(const QString& text, bool forTransfer);
bool IsRowFullyDelivered(const ARTC* row, bool check);
bool DeleteMarkedRows(bool forTransfer, bool alsoDelivered);
double SumRowQuantities(bool lessDelivered);
void SubtractDeliveredFromDetail(ARTC* from = nullptr);
void NegateDetailQuantities(ARTC* from = nullptr);
int FindPreviousDocumentOfParty(int party, int number);
bool LoadPreviousDocumentRows();
// Leaves the document context on that document; callers save and restore it.
QString GetDocumentPartyEmail(RecArchivio*& archive, int number, int year, int seriesIndex);
// Output 1 printed, 2 PDF, 3 e-mail, 4 certified mail.
void MarkDocumentOutput(int output, bool& changed);

// --- E-invoice names ---------------------------------------------------------------------------------

QString BuildEInvoiceProgressive(int offset);
QString BuildEInvoiceProgressiveFromText(const QString& text);
// True when the name may be used for this document (recorded in NumDocPA.Arc); false when the user
// refused a name that another document already has.
bool CheckEInvoiceFileName(const QString& name, int year, int number, int seriesIndex);

}  // namespace zel
