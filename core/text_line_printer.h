#pragma once

// Lines of text printed straight on a printer in one font, as on a text device: each line at the
// left margin, a new page when the page is full. Used by the receipts and statements that print
// without a preview.

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QString>

class QPrinter;

namespace zel {

class TextLinePrinter {
public:
    TextLinePrinter(QPrinter& printer, const QFont& font);

    // The printable width of the page and a text's width in the printer's units.
    double PageWidth() const;
    double Width(const QString& text) const;

    // False when the printer cannot be opened (nothing is printed then).
    bool Begin();
    void Line(const QString& text);
    void End();

private:
    QPrinter& printer_;
    QFont font_;
    QFontMetricsF metrics_;
    QPainter painter_;
    double y_ = 0;
};

}  // namespace zel
