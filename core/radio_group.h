#pragma once

// A group of radio buttons laid out in columns, with one chosen item: the forms' radio groups.
// It is a QGroupBox, so the caption and the translation routines treat it as any group box.

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;

namespace zel {

class RadioGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroupBox(QWidget* parent = nullptr);
    explicit RadioGroupBox(const QString& title, QWidget* parent = nullptr);

    QStringList items() const { return items_; }
    // Replaces the buttons; the chosen item stays when it still exists, else none (-1).
    void setItems(const QStringList& items);
    int count() const { return static_cast<int>(items_.size()); }
    int columns() const { return columns_; }
    void setColumns(int columns);
    // The chosen item, -1 when none.
    int itemIndex() const;
    void setItemIndex(int index);
    QButtonGroup* buttons() const { return buttons_; }

signals:
    void itemClicked(int index);

private:
    void layOut();

    QStringList items_;
    int columns_ = 1;
    QButtonGroup* buttons_;
    QGridLayout* layout_;
};

}  // namespace zel
