#pragma once

// The journal frame of a posting form (counter, goods loading) filled as a user fills it for a test.

#include "accounting/journal_posting_frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QString>

#include <algorithm>

namespace zel::test {

// The first three lines ticked, on the accounts given, each with the code; the fourth line off.
inline void TickThreeJournalLines(TFrameDatPnco& frame, const char* const (&accounts)[3], const QString& code)
{
    for (int i = 0; i < 4; ++i) {
        frame.CheckBox[size_t(i)]->setChecked(i < 3);
        frame.ComboBox[size_t(i)]->setEditable(true);
        frame.ComboBox[size_t(i)]->setEditText(QString::fromLatin1(accounts[std::min(i, 2)]));
        frame.Edit[size_t(i)]->setText(code);
    }
}

}  // namespace zel::test
