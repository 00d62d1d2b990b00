#include "documents/lot_dialog.h"

#include "core/global_state.h"
#include "core/text_input_form.h"

namespace zel {

namespace {

struct LotDialogState {
    QString ChosenLotName;
};

LotDialogState lotDialogState;

}  // namespace

QString& ChosenLotName = lotDialogState.ChosenLotName;

namespace {
StateResetRegistration resetState([] { lotDialogState = LotDialogState(); });
}  // namespace

bool ShowLotDialog(const QString& lotCode, const QString& caption, const QString& /*articleCode*/, int /*mode*/)
{
    // pending: the batch dialog of the documents with its batch list; until then the name alone is
    // asked, starting from the code given.
    QString name;
    if (!AskTextValue(QStringLiteral("Lotto di Produzione"), caption, lotCode, name, false))
        return false;
    name = name.trimmed();
    if (name.isEmpty() || name == kHiddenFieldValue)
        return false;
    ChosenLotName = name;
    return true;
}

}  // namespace zel
