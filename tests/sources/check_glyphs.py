#!/usr/bin/env python3
"""The glyph of every picture button, as the layouts give it: a picture
button's Tag is the picture of the glyph list it shows (0 to 21), -1 none.
GLYPHS holds which button shows which picture; every picture button it does
not name carries Tag -1, written out (a row without a Tag has 0, which is
the first glyph).

  check_glyphs.py ROOT        check the layouts of the tree at ROOT
  check_glyphs.py --self-test check a small made-up layout with one fault of each kind
"""
import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import source_scan as ss  # noqa: E402

# Glyph list pictures, by index, and the buttons that show them.
PICTURES = {
    0: ("window with a green plus", ["btnAddStartup", "btnAddLaunch"]),
    1: ("document with a green plus", ["btnScanStatictics", "btnBackupSelectFilesAddFile", "btnEditStartup"]),
    2: ("folder with a green plus", [
        "btnAddScanDrive", "btnAddJunkFilesOption", "btnAddAllowedDuplicates", "btnFolderCleanerAddFolder",
        "btnAddFolder", "btnJunkAdd", "btnSaveFTPConnection", "btnBackupSelectFilesAddFolder", "btnAdd"]),
    3: ("compact disc with a green arrow: back up", ["btnScanResultsBackup", "btnBackup"]),
    4: ("folder with a green arrow: browse", [
        "btnFolderCleanerExploreFolder", "btnSplitFilesFileToSplitBrowse", "edSplitFilesDestinationBrowse",
        "btnUnSplitFilesBrowse", "btnBackupLocalBrowseZIPFileName", "btnLoadFTPConnection"]),
    5: ("broom", ["btnScanResultsCleanAll"]),
    6: ("window with a red minus", ["btnDeleteStartup", "btnAddRemoveProgramsUninstall", "btnDeleteLaunch"]),
    7: ("folder with a red minus", [
        "btnDeleteDrive", "btnDeleteJunkFilesOptions", "btnDeleteAllowedDuplicates", "btnFolderCleanerRemoveFolder",
        "btnDeleteFolder", "btnJunkDelete", "btnRemove"]),
    8: ("disk drive with a red plus", ["btnAllDrives"]),
    10: ("red cross over a green funnel", ["btnScaResultsClearFilter"]),
    11: ("green funnel", ["btnScaResultsFilter"]),
    12: ("printer", ["btnScanResultsOrganize"]),
    13: ("red cross", [
        "btnClearAllPaths", "btnDeleteRecoveryFiles", "btnRegistryCleanerRemove", "btnFolderCleanerEmptyFolder",
        "btnUnsplitFilesDelete", "btnBackupSelectFilesRemove", "btnLocalBackupRemove", "btnFTPBackupRemove",
        "btnAddRemoveProgramsDelete", "btnCookiesListRemove"]),
    14: ("compact disc with a green arrow: restore", ["btnLocalBackupRestore", "btnFTPBackupRestore"]),
    15: ("blue round emblem", ["btnRunNow"]),
    16: ("ticked check box", [
        "btnScanResultsSelectAll", "btnRegistryCleanerSelectAll", "btnSelectAllRecoveryFiles", "btnSelectAll"]),
    17: ("empty check box", [
        "btnScanResultsUnSelectAll", "btnRegistryCleanerUnselectAll", "btnUnselectAllRecoveryFiles",
        "btnUnSelectAll"]),
    18: ("yellow cube", ["btnScanResultsPack"]),
    19: ("blue crystal", ["btnRegistryCleanerReScan"]),
    20: ("two green circular arrows", ["btnRefreshStartup", "btnAddRemoveProgramsRefresh"]),
    21: ("life ring", ["btnRecoveryFiles"]),
}
GLYPHS = {button: index for index, (_, buttons) in PICTURES.items() for button in buttons}


def tag_of(row):
    text = row.field("tag")
    if text is None:
        return 0
    return int(text) if re.fullmatch(r"-?\d+", text) else None


def check(root, glyphs=None):
    glyphs = GLYPHS if glyphs is None else glyphs
    files = {rel: ss.Source(root, rel) for rel in ss.sources(root)}
    faults, seen = [], set()
    for row in ss.layout_rows(root, files):
        if row.kind != "TqeImageExpandButton":
            continue
        where = "%s:%d: %s" % (row.rel, row.line, row.name)
        if row.name is None:
            faults.append(where + ": cannot read the button's name")
            continue
        seen.add(row.name)
        tag, wanted = tag_of(row), glyphs.get(row.name, -1)
        if tag is None:
            faults.append(where + ": Tag %s is not a number" % row.field("tag"))
        elif tag != wanted:
            what = "no glyph (Tag -1)" if wanted < 0 else "glyph %d, the %s" % (wanted, PICTURES[wanted][0])
            has = "no Tag (glyph 0)" if row.field("tag") is None else "Tag %d" % tag
            faults.append("%s: shows %s; has %s" % (where, what, has))
    for name in sorted(set(glyphs) - seen):
        faults.append("%s: named in GLYPHS, but no layout makes a picture button of that name" % name)
    return faults


def self_test():
    layout = ('const TLayoutItem kLayout[] = {\n'
              '  {.name = L"btnRight", .make = Make<TqeImageExpandButton>, .tag = 8},\n'
              '  {.name = L"btnWrong", .make = Make<TqeImageExpandButton>, .tag = 9},\n'
              '  {.name = L"btnMissing", .make = Make<TqeImageExpandButton>, .tag = -1},\n'
              '  {.name = L"btnOk", .make = Make<TqeImageExpandButton>},\n'
              '  {.name = L"btnCancel", .make = Make<TqeImageExpandButton>, .tag = -1},\n'
              '  {.name = L"labNotAButton", .make = Make<TLabel>, .tag = 3},\n'
              '};\n')
    glyphs = {"btnRight": 8, "btnWrong": 1, "btnMissing": 21, "btnGone": 5}
    expected = [
        "main/A.cpp:3: btnWrong: shows glyph 1, the document with a green plus; has Tag 9",
        "main/A.cpp:4: btnMissing: shows glyph 21, the life ring; has Tag -1",
        "main/A.cpp:5: btnOk: shows no glyph (Tag -1); has no Tag (glyph 0)",
        "btnGone: named in GLYPHS, but no layout makes a picture button of that name",
    ]
    with tempfile.TemporaryDirectory() as root:
        ss.write_tree(root, {"main/A.cpp": layout})
        got = check(root, glyphs)
    return ss.self_test_verdict(expected, got)


def main(argv):
    return ss.run(argv, __doc__, check, self_test, "every picture button shows the glyph it is given",
                  "%d picture button(s) do not show the glyph they are given")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
