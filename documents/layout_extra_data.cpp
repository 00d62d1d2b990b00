/*
 * Turns the captions stored in a layout into the questions for extra document data and gives
 * predefined answers to those with a known word. Loading fills the shared LayoutModel, and the
 * caption lookup then reads it, falling back to the shared question array that the loop rewrites
 * slot by slot. Loading must therefore come first, and it replaces the layout held in the model
 * even when the questions are locked.
 */
#include "documents/layout_extra_data.h"

#include "core/text_utils.h"
#include "documents/document_parameters.h"
#include "documents/layout_file.h"
#include "documents/layout_model.h"

#include <algorithm>

namespace zel {

QString ExtraDataCaption(int n)
{
    if (n < 1 || n > kLayoutExtraDataSlots)
        return QStringLiteral("-");
    const auto& captions = LayoutModel.ExtraDataCaptions;
    const bool none = std::all_of(captions.begin(), captions.end(), [](const QString& c) { return c.isEmpty(); });
    return none ? ExtraDataQuestions[std::size_t(n - 1)] : captions[std::size_t(n - 1)];
}

namespace {

struct KnownQuestion {
    const char* word;
    const char* answer;
};

// In this order: the first word the question contains decides ("Sub-Agente" before "Agente").
constexpr KnownQuestion kKnownQuestions[] = {
    {"Pagament", "[Condizioni di Pagamento]"},
    {"Banca", "[Banca d'Appoggio]"},
    {"IBAN", "[Codice IBAN]"},
    {"Sub-Agente", "[Sub-Agente]"},
    {"Agente", "[Agente]"},
    {"Punto Vendita", "[Codice Punto Vendita GDO]"},
    {"Codice Fornitore", "[Codice Fornitore GDO]"},
    {"Tracciato Record", "[Tracciato Record GDO]"},
    {"Tipo Record", "[Tracciato Record GDO]"},
    {"Causale trasporto", "Vendita"},
    {"Trasporto a mezzo", "Destinatario"},
    {"Inizio trasporto", "[Data Oggi] - [Ora Oggi]"},
    {"Data trasporto", "[Data Oggi]"},
    {"Aspetto dei beni", " A vista"},
    {"Aspetto beni", " A vista"},
};

}  // namespace

bool LoadLayoutExtraDataCaptions(const QString& name, const QString& extension, bool withDefaults)
{
    if (IsBlank(name))
        return false;
    LoadLayoutFile(LayoutFilePath(name, extension));
    if (ExtraDataQuestionsLocked)
        return false;
    bool changed = false;
    for (int n = 1; n <= kExtraDataCount; ++n) {
        const std::size_t i = std::size_t(n - 1);
        // Without captions in the layout this returns the question already in the slot, so the
        // assignment keeps it. Once one caption is filled, an empty one blanks its question.
        const QString question = ExtraDataCaption(n);
        ExtraDataQuestions[i] = question;
        if (IsBlank(question)) {
            ExtraDataDefaultAnswers[i].clear();
            ExtraDataAnswerTypes[i] = 0;
            continue;
        }
        if (!withDefaults)
            continue;
        for (const KnownQuestion& known : kKnownQuestions) {
            if (!question.contains(QLatin1String(known.word), Qt::CaseInsensitive))
                continue;
            const QString answer = QString::fromLatin1(known.answer);
            // Compared before the assignment, or no difference would show. Answers cleared for
            // blank questions do not count as a change, and a question without a known word keeps
            // its answer.
            changed = changed || ExtraDataDefaultAnswers[i] != answer;
            ExtraDataDefaultAnswers[i] = answer;
            ExtraDataAnswerTypes[i] = 0;
            break;
        }
    }
    return changed;
}

}  // namespace zel
