#include "core/program_locale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <algorithm>
#include <iterator>
#include <memory>

namespace zel {

namespace {

// Qt's Italian texts, but for the style names of fonts: the font dialog looks the style of the font
// it is given up by its translated name among the fonts' own (English) style names, and would
// preselect another style ("Grassetto" is not "Bold"), which a plain OK then returns.
class QtItalianTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        if (qstrcmp(context, "QFontDatabase") == 0 && IsStyleWord(sourceText))
            return QString();
        return QTranslator::translate(context, sourceText, disambiguation, n);
    }

private:
    static bool IsStyleWord(const char* text)
    {
        static const char* const words[] = {"Normal", "Regular", "Thin",      "Extra Light", "Light",
                                            "Medium", "Demi",    "Demi Bold", "Bold",        "Extra Bold",
                                            "Black",  "Italic",  "Oblique"};
        return std::any_of(std::begin(words), std::end(words),
                           [text](const char* word) { return qstrcmp(text, word) == 0; });
    }
};

}  // namespace

bool UseItalianLocale(QCoreApplication& app)
{
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    QLocale::setDefault(italian);
    auto translator = std::make_unique<QtItalianTranslator>();
    if (!translator->load(italian, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    // Owned by the application: the texts stay translated until it ends.
    translator->setParent(&app);
    return QCoreApplication::installTranslator(translator.release());
}

}  // namespace zel
