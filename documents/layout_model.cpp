/*
 * Holds the program's single layout model and the editor mode behind references, so other units
 * use them like plain globals. A state reset assigns new contents to both and leaves the objects
 * where they are; the remaining functions are small helpers for fields, shapes and text tags.
 */
#include "documents/layout_model.h"

#include "core/global_state.h"
#include "core/long_description_form.h"

#include <memory>

namespace zel {

namespace {

struct LayoutEditorState {
    int LayoutEditorMode = 0;
};

LayoutEditorState layoutEditorState;
// The model is large: it lives on the heap, and a reset copies a fresh one over it.
const auto layoutModel = std::make_unique<DocumentLayout>();

const DocumentLayout& FreshLayout()
{
    // Built on first use and kept, so a reset needs no temporary of this size on the stack.
    static const auto fresh = std::make_unique<const DocumentLayout>();
    return *fresh;
}

}  // namespace

DocumentLayout& LayoutModel = *layoutModel;
int& LayoutEditorMode = layoutEditorState.LayoutEditorMode;

namespace {

const StateResetRegistration resetLayoutState([] {
    ResetLayoutModel();
    layoutEditorState = LayoutEditorState();
});

}  // namespace

void ResetLayoutModel()
{
    LayoutModel = FreshLayout();
}

bool FieldIsPrintable(const RecParDoc2& field)
{
    return !field.DisParamOk && (field.Lung1 > 0 || field.Lung2 > 0);
}

QString ShapeCaption(int shape)
{
    switch (shape) {
    case 1: return QStringLiteral("1-Rettangolo");
    case 2: return QStringLiteral("2-Linea");
    case 3: return QStringLiteral("3-Rettangolo arrotondato");
    case 4: return QStringLiteral("4-Ellisse");
    case 5: return QStringLiteral("5-Rettangolo pieno");
    case 6: return QStringLiteral("6-Rettangolo arrotondato pieno");
    default: return {};
    }
}

int ParseShapeText(const QString& text)
{
    // Only the first character counts: "3-Rettangolo arrotondato" gives 3 and "12" gives 1. Digits
    // above 6 come back unchanged, so "9" gives 9.
    if (text.isEmpty() || text[0] < u'0' || text[0] > u'9')
        return 0;
    return text[0].unicode() - u'0';
}

QString ReplaceCompanyLineTags(const QString& text)
{
    if (!text.contains(QLatin1String("[RigaInd")))
        return text;
    QString result = text;
    for (int n = 1; n <= kCompanyHeaderLineCount; ++n) {
        const QString tag = QStringLiteral("[RigaInd%1]").arg(n);
        const qsizetype at = result.indexOf(tag);
        if (at >= 0)
            result.replace(at, tag.size(), CompanyHeaderLines[std::size_t(n - 1)]);
    }
    return result;
}

}  // namespace zel
