#pragma once

// The archive search window as a test's user plays it: what it was opened with, read off the shown
// form, and the elements the user marks and confirms (none: the window is cancelled).

#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "masterdata/search_engine.h"
#include "masterdata/search_window.h"
#include "testsupport/modal_script.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QString>

#include <functional>
#include <vector>

namespace zel::test {

struct SearchWindowSeen {
    int shows = 0;
    QString caption;
    const RecArchivio* archive = nullptr;
    bool singleSelection = false;
    bool allowAll = false;
    bool newOffered = false;
    QString presetText;  // the first condition's value as the window opened
};

using ElementChoice = std::function<bool(const ELEM&)>;

// Every element the search shows.
inline ElementChoice AllElements()
{
    return [](const ELEM&) { return true; };
}

// Shows the whole archive, marks the rows whose element is chosen and confirms them; cancels when
// none is.
inline void PlaySearchWindow(TFormRicer& form, SearchWindowSeen& seen, const ElementChoice& choose)
{
    ++seen.shows;
    SearchEngine& e = form.Engine;
    seen.caption = form.windowTitle();
    seen.archive = e.archive;
    seen.singleSelection = e.singleSelection;
    seen.allowAll = e.allowAll;
    seen.newOffered = !form.ButtonNew->isHidden();
    seen.presetText = form.ValueBox[0]->currentText();
    form.ButtonShowAllClick();
    std::vector<int> rows;
    for (int row = 1; row <= int(e.rowElements.size()); ++row) {
        const ELEM* element = e.rowElements[std::size_t(row - 1)];
        if (element && choose && choose(*element))
            rows.push_back(row);
    }
    // Several elements: the user unticks "one only" first.
    if (rows.size() > 1 && form.CheckSingleSelection->isChecked())
        form.CheckSingleSelection->setChecked(false);
    for (const int row : rows)
        if (!e.confirmed)
            form.GridEnter(row);
    const bool marked = !rows.empty();
    if (e.confirmed)
        return;
    if (marked)
        form.ButtonConfirmClick();
    else
        form.ButtonCancelClick();
}

// The elements whose field n holds the text (blanks around it left out).
inline ElementChoice ElementsWithField(const RecArchivio& archive, int n, const QString& text)
{
    return [&archive, n, text](const ELEM& e) { return GetElementFieldText(&archive, &e, n).trimmed() == text; };
}

// The next modal form must be the search window.
inline void ScriptSearchWindow(SearchWindowSeen& seen, ElementChoice choose)
{
    ScriptModalForm<TFormRicer>([&seen, choose = std::move(choose)](TFormRicer& form) {
        PlaySearchWindow(form, seen, choose);
        return form.result();
    });
}

}  // namespace zel::test
