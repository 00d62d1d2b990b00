/*
 * Prints lines of text one below the other, keeping the height already used in y_. Begin has to
 * succeed before Line is called, and End closes the job.
 */
#include "core/text_line_printer.h"

#include <QPrinter>

namespace zel {

TextLinePrinter::TextLinePrinter(QPrinter& printer, const QFont& font)
    : printer_(printer), font_(font), metrics_(font, &printer)
{
}

double TextLinePrinter::PageWidth() const
{
    return printer_.pageLayout().paintRectPixels(printer_.resolution()).width();
}

double TextLinePrinter::Width(const QString& text) const
{
    return metrics_.horizontalAdvance(text);
}

bool TextLinePrinter::Begin()
{
    if (!painter_.begin(&printer_))
        return false;
    painter_.setFont(font_);
    y_ = 0;
    return true;
}

void TextLinePrinter::Line(const QString& text)
{
    const double height = printer_.pageLayout().paintRectPixels(printer_.resolution()).height();
    // The first line of a page is drawn even if it is taller than the page, so no blank page comes
    // before it.
    if (y_ + metrics_.height() > height && y_ > 0) {
        printer_.newPage();
        y_ = 0;
    }
    painter_.drawText(QPointF(0, y_ + metrics_.ascent()), text);
    y_ += metrics_.lineSpacing();
}

void TextLinePrinter::End()
{
    painter_.end();
}

}  // namespace zel
