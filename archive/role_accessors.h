#pragma once

// Master data read by role instead of by field number, the names by which the program speaks of an
// archive and its elements, and small per-kind helpers (digits, colours, default table names).
// The role-to-field resolution itself, GetPredefinedFieldNumber, lives with the role catalogue;
// GetArchiveKindIndex, IsArticleTypedArchive and GetPredefinedFieldCount with the data model.

#include "archive/archive_model.h"

#include <QString>

namespace zel {

// Article-typed: the articles archive, or one whose options say it holds products.
bool IsArchiveArticleTyped(const RecArchivio* archive);

// --- Roles -----------------------------------------------------------------------------------------

// The role's field number lies in 1..Arita.
bool HasPredefinedField(const RecArchivio* archive, int role);
bool HasPredefinedFieldAlias(const RecArchivio* archive, int role);
// Field n is the payment-terms field (role 19) of the global customers or suppliers archive.
bool IsPaymentTermsField(const RecArchivio* archive, int n);
// Field n is the size (role 50) or colour (role 51) field of an article-typed archive.
bool IsSizeOrColourField(const RecArchivio* archive, int n);

// --- Role values of one element (trimmed; no element gives empty texts) ---------------------------

QString GetElementFirstValue(const RecArchivio* archive, const ELEM* element);
// Role 1 + " / " + role 3: name and address, or code and description of an article.
QString GetPartyNameAndAddress(const RecArchivio* archive, const ELEM* element);
// Role 1 + " " + role 2 + " / " + role 4.
QString GetPartyNameAndCity(const RecArchivio* archive, const ELEM* element);
// Name (role 1), city line (CAP + " " + town + " " + province), address (role 3) and the name's
// continuation (role 2).
void GetPartyAddressLines(const RecArchivio* archive, const ELEM* element, QString& name,
                          QString& cityLine, QString& address, QString& nameContinuation);
// The description (article-typed archive) or name of the element with that internal code; empty
// when no element has it.
QString GetElementDescriptionByCode(RecArchivio* archive, int code);

// --- Archive and element names (capitalised: "Clienti", "Magazzini") -------------------------------

// The name when not blank, else the title, else the file name ("FORNITOR" shows as "Fornitori").
QString GetArchiveDisplayName(const RecArchivio* archive, const QString& name);
QString GetArchiveTitle(const RecArchivio* archive);
QString GetArchiveTitleCapitalised(const RecArchivio* archive);
QString GetArchiveFileNameCapitalised(const RecArchivio* archive);
QString GetElementNameSingular(const RecArchivio* archive);
QString GetElementNamePlural(const RecArchivio* archive);
QString GetArticleNameSingular();
QString GetArticleNamePlural();
QString GetCustomerNameSingular();
QString GetCustomerNamePlural();
QString GetSupplierNameSingular();
QString GetSupplierNamePlural();
// "il Cliente", "gli Articoli", "dei Clienti": the article is chosen on the upper-cased name, the
// name keeps its capitals.
QString GetElementNameSingularWithArticle(const RecArchivio* archive);
QString GetElementNamePluralWithArticle(const RecArchivio* archive);
QString GetElementNamePluralOf(const RecArchivio* archive);

// --- Archive kinds ------------------------------------------------------------------------------------

// "3" articles, "1" customers, "4" user archive, "2" any other kind.
QString GetArchiveKindDigit(Tarchivio kind);
QString FormatKindCode(Tarchivio kind, qint64 number);
// Keys of per-party records such as account statements: prefix, kind digit, number.
QString FormatPartyKey(const QString& prefix, Tarchivio kind, qint64 number);
// Background of an archive's rows and windows (a Windows colour value); shaded: brightness + 60.
int GetArchiveColor(Tarchivio kind, bool shaded);
// The table name when not blank, else a kind prefix and the field name made into a file name;
// with shareTables the supplier fields that customers also have use the customers' tables.
QString GetDefaultTableFileName(Tarchivio kind, const QString& fieldName, const QString& tableName,
                                bool shareTables);

// --- Extra detail columns of documents ------------------------------------------------------------------

// The i-th extra column name (1..6), or prefix + i when that name is blank; empty outside 1..6.
QString GetExtraColumnCaption(const QString& prefix, int i);
QString GetExtraColumnCaptionOrC(int i);

}  // namespace zel
