#pragma once

// The three journal lines of a document's posting settings as the forms show them: each an account
// list, a movement code with its chooser, and the code's description.

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;

namespace zel {

// The three account lists filled alike with the numbered journal accounts.
void FillJournalLineAccounts(const std::array<QComboBox*, 3>& accounts);
// The line's account made active and the code's description shown.
void ShowJournalLineDescription(const QComboBox* account, const QLineEdit* code, QLabel* description);
// The typed code normalised (zero-filled), then its description.
void LeaveJournalLineCode(const QComboBox* account, QLineEdit* code, QLabel* description);
// The movement-code chooser on the line's account (nothing without an account): the chosen code and
// its description.
void PickJournalLineCode(const QComboBox* account, QLineEdit* code, QLabel* description);

}  // namespace zel
