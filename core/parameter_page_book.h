#pragma once

// The pages of a parameter book: a fixed list of page numbers, a page widget each, shown one at a
// time in a stacked widget; the book's tree names the pages by number.

#include <QString>

#include <span>
#include <vector>

class QStackedWidget;
class QWidget;

namespace zel {

// A parameter book's window on its first showing: the stored placement, at least minimumWidth wide,
// fitted to its screen.
void RestoreParameterBookPlacement(QWidget* form, int minimumWidth);
// On its closing: its outer frame stored when it moved or changed size since the stored placement.
void SaveParameterBookPlacement(const QWidget* form);

class ParameterPageBook {
public:
    explicit ParameterPageBook(std::span<const int> pageNumbers);

    // Makes the page of a number of the list ("TabSheet_<number>", named caption) in the stack.
    QWidget* add(QStackedWidget* stack, int page, const QString& caption);
    // The page of a number; null for a number not in the list.
    QWidget* page(int page) const;
    // Brings the page forward; false for a number not in the list.
    bool show(int page);
    // The number of the page in front; 0 when none is.
    int current() const;

private:
    int slot(int page) const;

    std::span<const int> numbers_;
    std::vector<QWidget*> pages_;
    QStackedWidget* stack_ = nullptr;
};

}  // namespace zel
