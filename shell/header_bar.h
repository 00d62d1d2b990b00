#pragma once

// A header over a tool bar: titled sections whose widths follow the tool-button groups below.

#include <QString>
#include <QWidget>

#include <vector>

namespace zel {

class THeaderBar : public QWidget {
public:
    explicit THeaderBar(const QStringList& titles, QWidget* parent = nullptr);

    // Section 0 is the untitled margin; section k titles group k.
    int sectionCount() const { return static_cast<int>(widths_.size()); }
    int sectionWidth(int section) const { return widths_.at(section); }
    QString sectionTitle(int section) const { return titles_.at(section); }
    void setSectionTitle(int section, const QString& title);
    void setSectionWidths(const std::vector<int>& widths);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList titles_;
    std::vector<int> widths_;
};

}  // namespace zel
