#pragma once

// What the tests of the two ledger browsers share: a year's period set on the form, every box
// turned over before a settings file is written and compared after it is read back, the lines of a
// settings file, and the plain text of the text preview caught.

#include "core/modal_forms.h"
#include "core/text_preview.h"
#include "testsupport/modal_script.h"
#include "warehouse/ledger_browser_dialog.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

namespace zel::test {

inline void SetYearPeriod(LedgerBrowserDialog& form, int year)
{
    form.DateTimePicker1->setDate(QDate(year, 1, 1));
    form.DateTimePicker2->setDate(QDate(year, 12, 31));
}

inline QList<QCheckBox*> TurnOverEveryBox(QWidget& form)
{
    const QList<QCheckBox*> boxes = form.findChildren<QCheckBox*>();
    for (QCheckBox* box : boxes)
        box->setChecked(!box->isChecked());
    return boxes;
}

inline void ExpectBoxesAsSaved(QWidget& loaded, const QList<QCheckBox*>& saved)
{
    const QList<QCheckBox*> boxes = loaded.findChildren<QCheckBox*>();
    ASSERT_EQ(boxes.size(), saved.size());
    for (int i = 0; i < saved.size(); ++i)
        EXPECT_EQ(boxes[i]->isChecked(), saved[i]->isChecked()) << saved[i]->text().toStdString();
}

inline QStringList SettingsFileLines(const QString& path)
{
    QFile settings(path);
    EXPECT_TRUE(settings.open(QIODevice::ReadOnly));
    return QString::fromLatin1(settings.readAll()).split(QStringLiteral("\r\n"));
}

// The text preview's plain text into `preview` whenever it shows; every modal form is left at once.
inline void CatchTextPreview(QString& preview)
{
    test::ScriptModalForm<TFormAnteprimaSt>([&preview](TFormAnteprimaSt& text) {
        preview = text.PlainText();
        return int(QDialog::Rejected);
    });
}

}  // namespace zel::test
