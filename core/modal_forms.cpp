#include "core/modal_forms.h"

#include "core/global_state.h"

#include <QDialog>

namespace zel {

namespace {

ModalFormRunner& Runner()
{
    static ModalFormRunner runner;
    return runner;
}

const StateResetRegistration resetModalFormRunner([] { Runner() = nullptr; });

}  // namespace

int ShowFormModal(QDialog& form)
{
    if (Runner())
        return Runner()(form);
    return form.exec();
}

void InstallModalFormRunner(ModalFormRunner runner)
{
    Runner() = std::move(runner);
}

}  // namespace zel
