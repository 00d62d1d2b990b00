/*
 * Converts the numbers and flags of a layout item to cell texts and back, and styles the cells of
 * the item grids. The text helpers come in pairs: what IntegerText, RealText and FlagText write,
 * IntegerOf, RealOf and FlagOf read again. SetItemCell puts a text into a grid and takes its
 * colour and alignment from the column alone. The copy buffer is state shared by the whole
 * program, which a registered callback empties.
 */
#pragma once

// The helpers shared by the files of one form (label_form.cpp and its parts); not for use elsewhere.

#include "archive/archive_model.h"
#include "archive/archive_options.h"
#include "archive/file_dialogs.h"
#include "archive/named_configurations.h"
#include "archive/role_accessors.h"
#include "core/calculator.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "documents/document_expense_captions.h"
#include "documents/document_records.h"
#include "masterdata/category_tables.h"
#include "output/field_option_choosers.h"
#include "printing/label_layout.h"
#include "printing/label_printer.h"
#include "printing/print_commands.h"
#include "archive/archive_load.h"
#include "core/file_io.h"
#include "core/users_rights.h"
#include "documents/article_lookup.h"
#include "archive/field_values.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zel::label_form_parts {

struct LabelFormState {
    QString copyBuffer;
};

inline LabelFormState labelFormState;
// Assigns a fresh state to the same object, so references to it or its member stay valid.
inline const StateResetRegistration resetLabelFormState([] { labelFormState = LabelFormState(); });

// Indexed by column. ItemGridColumnColour looks for a capital X or Y in these titles, so renaming
// a column can change its colour.
inline const char* const kGridTitles[kLabelGridColumns] = {
    "N.",     "Campo", "Lung", "X",    "Y",    "Carattere", "Stile",  "Dim",      "Colore",
    "Allinea", "Disattiva", "H cb", "X cb", "Y cb", "S cb", "Dis cb", "Prefisso", "Suffisso"};

inline QLineEdit* NewNumberEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setMaximumWidth(90);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// Zero becomes an empty cell, which keeps unset values blank.
inline QString IntegerText(int value)
{
    return value == 0 ? QString() : QString::number(value);
}

// RealOf parses with the same 11, so the two calls have to change together.
inline QString RealText(double value)
{
    return FormatNumber(11, true, value);
}

inline QString FlagText(bool value)
{
    return value ? QStringLiteral("S") : QString();
}

// Only the first letter counts: "Si" and "s" are true, while an empty text or one with a leading
// blank is false.
inline bool FlagOf(const QString& text)
{
    return text.startsWith(QLatin1Char('S')) || text.startsWith(QLatin1Char('s'));
}

// Rounds to the nearest whole number, halves away from zero: 12.5 gives 13 and -12.5 gives -13.
inline int IntegerOf(const QString& text)
{
    return static_cast<int>(std::lround(ParseNumberOrZero(text, 11)));
}

inline double RealOf(const QString& text)
{
    return ParseNumberOrZero(text, 11);
}

inline bool IsItemGridColumnLeftAligned(int column)
{
    return column == kLabelColName || column == kLabelColFont || column == kLabelColPrefix ||
           column == kLabelColSuffix;
}

// Columns with "X" in red-brown, "Y" in navy, "Lung" in red.
inline QColor ItemGridColumnColour(int column)
{
    const QString title = QString::fromLatin1(kGridTitles[column]);
    if (title.contains(QLatin1Char('X')))
        return QColor(128, 0, 0);
    if (title.contains(QLatin1Char('Y')))
        return QColor(0, 0, 128);
    if (column == kLabelColLung)
        return Qt::red;
    return Qt::black;
}

inline void SetItemCell(QTableWidget* grid, int row, int column, const QString& text)
{
    SetGridCellText(grid, row, column, text);
    // The text is set first; item() is null for a cell without an item, and then there is nothing
    // to style.
    if (QTableWidgetItem* item = grid->item(row, column)) {
        item->setForeground(ItemGridColumnColour(column));
        item->setTextAlignment((IsItemGridColumnLeftAligned(column) ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    }
}

inline bool IsArticleArchive(const RecArchivio* archive)
{
    return GetArchiveFamily(archive) == 0;
}

// "A" for article archives, "C" for the others.
inline QString LayoutPrefix(const RecArchivio* archive)
{
    return IsArticleArchive(archive) ? QStringLiteral("A") : QStringLiteral("C");
}

inline QString CategoryCaption(int kind)
{
    return GetCategoryKindCaption(kind);
}

// Drops the folder and only the last extension: Aprova.v2.etc gives Aprova.v2.
inline QString BaseNameOf(const QString& path)
{
    return QFileInfo(path).completeBaseName();
}

}  // namespace zel::label_form_parts
