#pragma once

// Showing a form modally. The program waits in the form's modal loop; tests install a runner that
// acts on the form through its handlers instead, so that no test waits on a modal loop.

#include <functional>

class QDialog;

namespace zel {

// Returns the dialog's result code (QDialog::Accepted or Rejected).
using ModalFormRunner = std::function<int(QDialog& form)>;

int ShowFormModal(QDialog& form);
// Null brings back the modal loop.
void InstallModalFormRunner(ModalFormRunner runner);

}  // namespace zel
