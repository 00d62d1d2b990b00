#pragma once

// The load the goods loading's kill and crash-state tests post.

#include "accounting/tests/journal_frame_lines.h"
#include "core/grid_helpers.h"
#include "warehouse/goods_loading_form.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QString>
#include <QTableWidget>

namespace zel::test {

// Load 7 of 10/05/2024: articles A and B, two of each at 10, three journal lines on the accounts
// given, code "ACQ01".
inline bool PostGoodsLoadSeven(TFormCarPro& form, const char* const (&accounts)[3])
{
    form.EditNumero->setText(QStringLiteral("7"));
    form.EditData->setText(QStringLiteral("10/05/2024"));
    int row = 1;
    for (const char* code : {"A", "B"}) {
        SetGridCellText(form.JvSg, row, form.GoodsColumn(kGoodsCode), QString::fromLatin1(code));
        SetGridCellText(form.JvSg, row, form.GoodsColumn(kGoodsQuantity), QStringLiteral("2"));
        SetGridCellText(form.JvSg, row, form.GoodsColumn(kGoodsCost), QStringLiteral("10"));
        ++row;
    }
    form.RefreshGoodsRowInfo();
    form.CheckBoxPrimaNota->setChecked(true);
    TickThreeJournalLines(*form.FrameDatPnco1, accounts, QStringLiteral("ACQ01"));
    return form.PostGoodsLoading();
}

}  // namespace zel::test
