/*
 * Holds the state the document header form keeps between calls and the small conversions its code
 * uses to move values between widgets and the current header record. Loading turns record values
 * into text, with zero integers and categories shown blank; saving parses the text back and treats
 * a blank as 0, so such values survive the round trip. Parsing never stops a save: a bad number
 * sets a shared failure flag, which the caller reports once at the end. The document kind, a
 * global, decides captions and help pages.
 */
#pragma once

// The helpers shared by the files of one form (header_form.cpp and its parts); not for use elsewhere.

#include "archive/archive_model.h"
#include "archive/code_checks.h"
#include "archive/field_values.h"
#include "archive/grid_fillers.h"
#include "archive/system_parameters.h"
#include "archive/table_window.h"
#include "core/dates.h"
#include "core/form_holder.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/help_viewer.h"
#include "core/layout_builder.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "core/window_positions.h"
#include "documents/article_lookup.h"
#include "documents/detail_form_filling.h"
#include "documents/document_expense_captions.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_texts.h"
#include "documents/document_totals.h"
#include "documents/header_extra_data.h"
#include "documents/header_party.h"
#include "documents/document_parameters.h"
#include "masterdata/category_tables.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zel::header_form_parts {

inline HeaderFormStateSet headerFormState;
inline FormHolder<TFormMfat1> headerForm;
inline KeptWindowPlacement headerPlacement;

// Puts the form, its state and its window placement back to their starting values together, so
// that no widget text or flag of an earlier session outlives the others.
inline const StateResetRegistration resetHeaderForm([] {
    headerForm.Reset();
    headerFormState = HeaderFormStateSet();
    headerPlacement = KeptWindowPlacement{};
});

constexpr int kMinimumWidth = 736;
constexpr int kMinimumHeight = 564;
// The highlight of fields whose value is added elsewhere (pale yellow, 0x00BBGGRR).
constexpr int kHighlightColour = 0x80FFFF;
// A header with this party code has no real party yet; ShowHeaderForm reacts to it by asking for
// one before the window opens.
constexpr int kPlaceholderParty = 9999993;

inline HeaderFormStateSet& S()
{
    return headerFormState;
}

inline const Rec_TestFatt2v& H()
{
    return CurrentDocumentHeader.REC;
}

inline bool isInvoice()
{
    return CurrentDocumentKind == 1 || CurrentDocumentKind == 5;
}

inline bool isDeliveryNote()
{
    return CurrentDocumentKind == 2 || CurrentDocumentKind == 6;
}

// Drops characters below code 32, such as tabs and line breaks, without putting a space in their
// place, then trims the ends.
inline QString cleanText(const QString& text)
{
    QString t;
    t.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() >= 32)
            t += c;
    }
    return t.trimmed();
}

inline QString percentText(double value)
{
    return FormatNumber(PercentPlusFormatCode, true, value);
}

// A zero gives an empty field, which parseInteger reads back as 0.
inline QString integerText(int value)
{
    return value == 0 ? QString() : QString::number(value);
}

inline void setColour(QWidget* widget, int windowsColour)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Base, ColourFromWindowsValue(windowsColour));
    widget->setPalette(p);
}

inline void setTextColour(QWidget* widget, int windowsColour)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, ColourFromWindowsValue(windowsColour));
    p.setColor(QPalette::ButtonText, ColourFromWindowsValue(windowsColour));
    widget->setPalette(p);
}

// A field of the given width, never narrower than six characters of its font.
inline QLineEdit* newEdit(int width = 0)
{
    auto* edit = new QLineEdit;
    if (width > 0) {
        // This call must come before the fixed width is set, because the minimum width is read
        // back there.
        SetFieldCharacters(edit, 6);
        edit->setFixedWidth(std::max(width, edit->minimumWidth()));
    }
    return edit;
}

// Parses the text of an amount or percentage; a failure sets the flag and gives 0.
inline double parseAmount(const QLineEdit* edit, int code, bool& failed)
{
    double value = 0;
    if (IsBlank(edit->text()))
        return 0;
    if (!ParseNumber(edit->text(), value, code)) {
        failed = true;
        return 0;
    }
    return value;
}

// Rounds to the nearest whole number and limits it to lo..hi: 2.6 gives 3, and 40000 with hi 32767
// gives 32767. A blank gives 0 without counting as a failure.
inline int parseInteger(const QLineEdit* edit, int lo, int hi, bool& failed)
{
    const QString text = edit->text().trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    // Plain notation with a decimal point is tried first; text it rejects gets a second chance
    // with the program's own number format.
    double value = text.toDouble(&ok);
    if (!ok) {
        double parsed = 0;
        ok = ParseNumber(text, parsed, PercentPlusFormatCode);
        value = parsed;
    }
    if (!ok) {
        failed = true;
        return 0;
    }
    return std::clamp(int(std::lround(value)), lo, hi);
}

// The leading number of a category entry ("12 Nord" -> 12); 0 when none.
inline int leadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    int n = 0;
    int i = 0;
    // Stopping after nine digits keeps the result within an int, as 999999999 still fits.
    while (i < t.size() && t.at(i).isDigit() && i < 9)
        n = n * 10 + t.at(i++).digitValue();
    return n;
}

inline QString categoryEntry(int kind, int n)
{
    const QString text = n != 0 ? FormatCategoryEntry(kind, n, 1) : QString();
    // A code that has no text in the category table is shown as its bare number, so leadingNumber
    // can still recover it when the form is saved.
    return IsBlank(text) && n != 0 ? QString::number(n) : text;
}

inline QString categoryCaption(int kind)
{
    return GetCategoryKindCaption(kind);
}

inline QString helpPageOfKind()
{
    switch (CurrentDocumentKind) {
    case 1: return QStringLiteral("vendite\\test1_fatture.html");
    case 2: return QStringLiteral("vendite\\test1_ddt.html");
    case 3: return QStringLiteral("vendite\\test1_ordini.html");
    case 4: return QStringLiteral("vendite\\test1_preventivi.html");
    case 5: return QStringLiteral("acquisti\\test1_fat_ac.html");
    case 6: return QStringLiteral("acquisti\\test1_ddt_ac.html");
    // Kind 7 and every value not listed above end up on the supplier order page.
    default: return QStringLiteral("acquisti\\test1_ord_forn.html");
    }
}

}  // namespace zel::header_form_parts
