// The options the detail form remembers for the run, per document side where they concern the
// insertion of rows, for both sides otherwise.

#include "documents/detail_form_options.h"

#include "core/global_state.h"
#include "documents/detail_form.h"
#include "documents/document_kinds.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>

namespace zel {

namespace {

// Carries the choices made on the detail form from one showing to the next during a run. Saving
// copies the boxes into one options object, with the insertion options in the part for the
// document's side, and the page number into DetailFormState. Restoring does the reverse, but only
// for groups whose stored flag is set, and then brings the dependent controls up to date before it
// selects the page. Both directions choose the side by the current document, so its kind must be
// set first.
DetailFormOptionsSet options;
const StateResetRegistration resetOptions([] { options = DetailFormOptionsSet(); });

DetailSideOptions& side()
{
    return IsSalesDocument() ? options.Sales : options.Purchases;
}

int& rememberedPage()
{
    return IsSalesDocument() ? DetailFormState.SalesPage : DetailFormState.PurchasePage;
}

// Inverse of GetActiveDetailPageCode. Code 1 and unknown codes such as 5 lead to Totali.
int pageIndexOfCode(int code)
{
    switch (code) {
    case 2: return kPageInfo;
    case 3: return kPageVari;
    case 4: return kPagePrimaNota;
    case 6: return kPageRiepilogo;
    case 7: return kPageTouch;
    case 8: return kPageTastiera;
    default: return kPageTotali;
    }
}

// Set without running the box's handlers: the controls that depend on them follow below.
void setQuietly(QCheckBox* box, bool on)
{
    // The blocker holds back the box's signals until the function returns.
    const QSignalBlocker quiet(box);
    box->setChecked(on);
}

}  // namespace

DetailFormOptionsSet& DetailFormOptions = options;

int GetActiveDetailPageCode()
{
    switch (DetailFormInstance().PageControl1->currentIndex()) {
    case kPageInfo: return 2;
    case kPageVari: return 3;
    case kPagePrimaNota: return 4;
    case kPageRiepilogo: return 6;
    case kPageTouch: return 7;
    case kPageTastiera: return 8;
    default: return 1;
    }
}

void SaveDetailFormOptions()
{
    TFormMfat3& f = DetailFormInstance();
    // The page number is kept per side too, but in DetailFormState and not in the options object.
    rememberedPage() = GetActiveDetailPageCode();
    DetailSideOptions& s = side();
    // From here on the restore overrides the designed state of these boxes for this side; the
    // other side keeps its own flag.
    s.Stored = true;
    s.InsertNew = f.CheckBox_InsNvo->isChecked();
    s.CarryCode = f.CheckBox_Rip->isChecked();
    s.CarryArticleCode = f.CheckBox_RipArt->isChecked();
    s.CarryBarcode = f.CheckBox_RipBar->isChecked();
    s.UpperCase = f.CheckBox_Msc->isChecked();
    s.VatOnFirstInstalment = f.CheckBox_IvaPrimaRata->isChecked();
    options.Stored = true;
    options.SearchByCodePart = f.CheckBox_RicCod->isChecked();
    options.UpdateQuantityOnReplace = f.CheckBox_AggQta->isChecked();
    options.SearchByDescriptionPart = f.CheckBox_RicDes->isChecked();
    options.OnlyInStock = f.CheckBox_RicQm0->isChecked();
    options.AmountEditMode = GetAmountEditMode();
    options.ComputePrintTotal = f.CheckBox_CalTot->isChecked();
    options.HideData = f.CheckBox_Nasc->isChecked();
    // The close options have their own flag because they can also be saved alone.
    SaveDetailFormCloseOptions();
}

void SaveDetailFormCloseOptions()
{
    TFormMfat3& f = DetailFormInstance();
    options.CloseStored = true;
    // A box hidden for this archive or kind keeps the choice made where it was shown.
    if (!f.CheckBox_Foto->isHidden())
        options.Photo = f.CheckBox_Foto->isChecked();
    if (!f.CheckBox_Colori->isHidden())
        options.Colours = f.CheckBox_Colori->isChecked();
    if (!f.CheckBox_Sottosc->isHidden())
        options.UnderStock = f.CheckBox_Sottosc->isChecked();
}

void RestoreDetailFormOptions()
{
    TFormMfat3& f = DetailFormInstance();
    const DetailSideOptions& s = side();
    if (s.Stored) {
        setQuietly(f.CheckBox_InsNvo, s.InsertNew);
        setQuietly(f.CheckBox_Rip, s.CarryCode);
        setQuietly(f.CheckBox_RipArt, s.CarryArticleCode);
        setQuietly(f.CheckBox_RipBar, s.CarryBarcode);
        setQuietly(f.CheckBox_Msc, s.UpperCase);
        setQuietly(f.CheckBox_IvaPrimaRata, s.VatOnFirstInstalment);
    }
    if (options.Stored) {
        setQuietly(f.CheckBox_RicCod, options.SearchByCodePart);
        setQuietly(f.CheckBox_AggQta, options.UpdateQuantityOnReplace);
        setQuietly(f.CheckBox_RicDes, options.SearchByDescriptionPart);
        setQuietly(f.CheckBox_RicQm0, options.OnlyInStock);
        setQuietly(f.CheckBox_CalTot, options.ComputePrintTotal);
        setQuietly(f.CheckBox_Nasc, options.HideData);
        // Sets the box and the radio buttons together, so a stored 0 also unticks the box.
        SetAmountEditMode(options.AmountEditMode);
    }
    if (options.CloseStored) {
        setQuietly(f.CheckBox_Foto, options.Photo);
        setQuietly(f.CheckBox_Colori, options.Colours);
        setQuietly(f.CheckBox_Sottosc, options.UnderStock);
    }
    // The blocked signals left the dependent controls untouched. This must come before the page is
    // chosen, because it decides whether the Riepilogo tab is visible.
    UpdateOptionDependentControls();
    const int page = pageIndexOfCode(rememberedPage());
    // 0 means that no page was remembered yet. A page hidden for this document is not forced open,
    // and the current one stays.
    if (rememberedPage() != 0 && f.PageControl1->isTabVisible(page))
        f.PageControl1->setCurrentIndex(page);
}

}  // namespace zel
