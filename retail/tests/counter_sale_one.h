#pragma once

// The sale the counter's kill and crash-state tests post.

#include "accounting/tests/journal_frame_lines.h"
#include "core/grid_helpers.h"
#include "retail/counter/counter_sale_form.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QString>
#include <QTableWidget>

namespace zel::test {

// Sale 01 of 10/05/2024: articles A and B, two of each at 10 with VAT 22, three cash-book lines on the
// accounts given, code "VEN01".
inline bool PostCounterSaleOne(TFormVenDet& form, const char* const (&accounts)[3])
{
    form.DateEditData->setDate(QDate(2024, 5, 10));
    int row = 1;
    for (const char* code : {"A", "B"}) {
        SetGridCellText(form.JvSg, row, form.Column(kCounterCode), QString::fromLatin1(code));
        SetGridCellText(form.JvSg, row, form.Column(kCounterDescription), QStringLiteral("Articolo ") + code);
        SetGridCellText(form.JvSg, row, form.Column(kCounterQuantity), QStringLiteral("2"));
        SetGridCellText(form.JvSg, row, form.Column(kCounterPrice), QStringLiteral("10"));
        SetGridCellText(form.JvSg, row, form.Column(kCounterVat), QStringLiteral("22"));
        ++row;
    }
    form.RefreshCounterForm();
    form.CheckBoxPrimaNota->setChecked(true);
    TickThreeJournalLines(*form.FrameDatPnco1, accounts, QStringLiteral("VEN01"));
    return form.PostCounterSale();
}

}  // namespace zel::test
