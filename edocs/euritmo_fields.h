#pragma once

// What the Euritmo EDI messages (INVOIC, DESADV, ORDERS) share: the forms of their fixed-position
// fields, the record builder, the unit codes, the data-item maps that route the header answers into
// the messages, and the small splitters of codes, qualifiers and order references.

#include <QString>

namespace zel {

struct ARTC;

// --- Field forms -----------------------------------------------------------------------------------

// Trimmed of blanks and control characters at both ends, left-justified, padded and cut to n.
// A control character inside (a line break in a row description) becomes a blank: the record
// must stay on its one line.
QString EuritmoTextField(const QString& text, int n);
// Padded on the left with "0" and cut to its first n characters.
QString EuritmoZeroPaddedField(const QString& text, int n);
// n digits, zero-padded; zero gives n blanks.
QString EuritmoIntegerField(qint64 value, int n);
// "+" or "-", 12 integer and 3 decimal digits (16 characters); zero gives 16 blanks.
QString EuritmoSignedField(double value);
// a integer and d decimal digits without sign, of the absolute value (an unsigned field has no
// place for a "-"); zero gives blanks.
QString EuritmoUnsignedField(double value, int a, int d);
// yyyymmdd.
QString EuritmoDateField(int day, int month, int year);

// One record: the three-letter tag, then each field in order at its width.
class EuritmoRecord {
public:
    explicit EuritmoRecord(const char* tag);

    EuritmoRecord& text(const QString& value, int n);
    EuritmoRecord& zeros(const QString& value, int n);
    // A literal padded with blanks to n.
    EuritmoRecord& fixed(const char* literal, int n);
    EuritmoRecord& blanks(int n);
    EuritmoRecord& date(int day, int month, int year);
    EuritmoRecord& integer(qint64 value, int n);
    EuritmoRecord& signed123(double value);
    EuritmoRecord& unsigned123(double value) { return unsignedNumber(value, 12, 3); }
    EuritmoRecord& unsigned34(double value) { return unsignedNumber(value, 3, 4); }
    EuritmoRecord& unsignedNumber(double value, int a, int d);

    const QString& line() const { return line_; }

private:
    QString line_;
};

// --- Codes -----------------------------------------------------------------------------------------

// The unit of measure as a Euritmo unit code ("PZ" -> "PCE", "KG" -> "KGM" ...); others trimmed
// and upper-cased as they are.
QString EuritmoUnitCode(const QString& unit);
// The code before the first "$" (trimmed) and the rest trimmed and upper-cased, or the default when
// that is blank.
struct CodeAndQualifier {
    QString code;
    QString qualifier;
};
CodeAndQualifier SplitCodeAndQualifier(const QString& text, const QString& defaultQualifier);
// "123 15/03/2024 10:30" -> "ON$123$20240315$10:30"; a text with "$", or without a blank and a
// "/", comes back unchanged.
QString NormaliseOrderReference(const QString& text);
// "Esente" for a zero code, else the VAT table's description.
QString EuritmoVatDescription(double code);
// "S" above zero, "G" below, "X" for zero.
QString EuritmoVatSign(double code);

// --- Row classes -----------------------------------------------------------------------------------

enum class EuritmoRowClass { Article, DeliveryNote, PointOfSaleFromCustomers, PointOfSaleInRow, Reference };
EuritmoRowClass ClassifyEuritmoRow(const ARTC* row);

// --- Data-item maps ------------------------------------------------------------------------------------

inline constexpr int kEuritmoInvoic = 0;
inline constexpr int kEuritmoDesadv = 1;
inline constexpr int kEuritmoOrders = 2;

// The map of a message kind ("|" list of header answer numbers), kept in zeuMulti.dat.
QString& EuritmoDataItemMap(int messageKind);
// The default answer numbers the grids propose ("1|2|3|15|...").
QString DefaultEuritmoDataItemMap(int messageKind);
// The captions of the items (10 for INVOIC, 4 for the others).
int EuritmoDataItemCount(int messageKind);
QString EuritmoDataItemCaption(int messageKind, int item);
// Field n of the map read as an answer number 1..33 gives that header answer; an empty map or
// field gives an empty text; a field that is not a number shows "Valore numerico errato (...)".
QString GetEuritmoDataItem(const QString& map, int n);

// --- Charge labels -------------------------------------------------------------------------------------

// The side's "|" list of the five header charge labels, kept in zeuMulti.dat.
QString& EuritmoChargeLabelList(bool sales);

}  // namespace zel
