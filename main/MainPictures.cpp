// The main window's pictures: the area and tool pictures, the strip icons,
// the window background and its copies behind the notebooks' pages. Each
// group loads in order and stops quietly at the first file that cannot be
// read, leaving the rest of that group as designed.
#include "MainForm.h"

#include "core/AppDir.h"
#include "logic/WindowSetup.h"
#include "ui/GraphicControls.h"
#include "ui/Notebook.h"

using namespace kv::ui;

namespace kvn {

namespace {
bool LoadInto(TImage& image, const std::wstring& path) {
    TBitmap bmp;
    if (!bmp.TryLoadFromFile(path)) return false;
    image.Picture() = std::move(bmp);
    image.PictureChanged();
    return true;
}
} // namespace

// The main menu's area pictures now; the tool pictures of the area pages
// once the window shows, still as one group that stops at a missing file.
void TfrmMain::LoadAreaAndToolPictures() {
    const auto load = [this](const TPictureLoad& e, const std::wstring& path) {
        return LoadInto(Get<TImage>(e.control), path);
    };
    const std::span<const TPictureLoad> group(kAreaToolPictures);
    const std::span<const TPictureLoad> areas = group.first(kMainMenuPictureCount);
    SetupStep([&] {
        if (LoadPictureGroup(areas, AppDir() + kBigPictureFolder, load) < areas.size()) return;
        AddStartStep([group, load] {
            LoadPictureGroup(group.subspan(kMainMenuPictureCount), AppDir() + kBigPictureFolder, load);
        });
    });
}

void TfrmMain::LoadQuickNavIcons() {
    SetupStep([&] {
        LoadPictureGroup(kQuickNavIcons, AppDir() + kSmallPictureFolder,
                         [&](const TPictureLoad& e, const std::wstring& path) {
                             return LoadInto(Get<TImage>(e.control), path);
                         });
    });
}

void TfrmMain::LoadBackground() {
    SetupStep([&] {
        MainImage->SendToBack();
        MainImage->SetBounds(0, 0, ClientWidth(), ClientHeight());
        LoadInto(*MainImage, AppDir() + kBackgroundPicture);
    });
}

// The main notebook's now; those of the notebooks on other pages once the
// window shows.
void TfrmMain::SetupPageBackgrounds() {
    nimage->SetPicture(MainImage->Picture());
    PlacePageBackground(*nimage, *MainNotebook);
    AddStartStep([this] {
        const std::pair<TImage*, TNotebook*> backgrounds[] = {
            {oimage, CleanOptionsNoteBook},
            {imgNBBackup, BackupDestinationNotebook},
            {imgTweak, RegTweakNotebook},
        };
        for (auto [image, book] : backgrounds) {
            image->SetPicture(MainImage->Picture());
            PlacePageBackground(*image, *book);
        }
    });
}

// The image goes onto the book's visible page, at minus that page's offset
// from the window's client origin, reaching the page's right and bottom
// edges: it shows exactly the part of the background behind the page.
void TfrmMain::PlacePageBackground(TImage& image, TNotebook& book) {
    kv::ui::TPage* page = book.Page(book.PageIndex());
    if (!page) return;
    if (image.Parent() != page) image.SetParent(page);
    POINT off = page->OffsetIn(this);
    image.SetBounds(-off.x, -off.y, off.x + page->ClientWidth(), off.y + page->ClientHeight());
    image.SendToBack();
}

void TfrmMain::CleanOptionsNoteBookPageChanged() { PlacePageBackground(*oimage, *CleanOptionsNoteBook); }
void TfrmMain::BackupDestinationNotebookPageChanged() { PlacePageBackground(*imgNBBackup, *BackupDestinationNotebook); }
void TfrmMain::RegTweakNotebookPageChanged() { PlacePageBackground(*imgTweak, *RegTweakNotebook); }

} // namespace kvn
