// The two looks of the program as application style sheets: a base sheet, a
// sheet for progress dialogs and bars, and, while a background picture is
// shown, an overlay that lets the picture through. Table items take no colour
// of their own, so that each item's foreground (a status, a result) shows;
// disabled buttons and menu entries are greyed out; the size ranking's chart
// and hint take their text colours from the theme.
#include "app/appearance/theme_sheets.h"

namespace {

// The dark look, chosen only for theme 1. A rule that names an object, such as #uninstallBtn,
// outranks a plain QPushButton rule, so the named buttons keep their own colours. The disabled
// rule lists each named button again for the same reason: with QPushButton:disabled alone, a
// disabled uninstall or scan button would keep its ID-selected background. Both the table's
// selection-background-color and its ::item:selected rule carry the same colours, so changing one
// alone makes them disagree.
const char* const kDarkBase =
    "QMainWindow { background-color: #181a1e; }\n"
    "QWidget#centralWidget { background-color: #181a1e; }\n"
    "QMenuBar { background-color: #202328; padding: 2px; color: #e0e3e8; }\n"
    "QMenuBar::item { padding: 4px 10px; border-radius: 4px; color: #e0e3e8; }\n"
    "QMenuBar::item:selected { background-color: #353a43; }\n"
    "QMenuBar::item:pressed { background-color: #414752; }\n"
    "QMenu { background-color: #202328; color: #e0e3e8; border: 1px solid #3c424d; }\n"
    "QMenu::item:selected { background-color: #353a43; }\n"
    "QMenu::separator { background-color: #3c424d; height: 1px; margin: 4px 8px; }\n"
    "QLabel { font-size: 13px; color: #c9cdd3; }\n"
    "QLineEdit { border: 1px solid #3c424d; border-radius: 6px; padding: 6px 10px; font-size: 13px; background-color: #202328; color: #e8eaed; }\n"
    "QLineEdit:focus { border: 1px solid #5c9ad6; }\n"
    "QLineEdit::placeholder { color: #7f8794; }\n"
    "QPushButton { background-color: #4a90d9; color: #ffffff; border: none; border-radius: 6px; padding: 7px 16px; font-size: 13px; }\n"
    "QPushButton:hover { background-color: #5c9fe6; }\n"
    "QPushButton:pressed { background-color: #3a7fc7; }\n"
    "QPushButton#uninstallBtn { background-color: #d64a3c; }\n"
    "QPushButton#uninstallBtn:hover { background-color: #e25b4d; }\n"
    "QPushButton#uninstallBtn:pressed { background-color: #b84034; }\n"
    "QPushButton#scanBtn, QPushButton#detailsBtn, QPushButton#refreshBtn { background-color: #535b66; }\n"
    "QPushButton#scanBtn:hover, QPushButton#detailsBtn:hover, QPushButton#refreshBtn:hover { background-color: #616b78; }\n"
    "QPushButton#scanBtn:pressed, QPushButton#detailsBtn:pressed, QPushButton#refreshBtn:pressed { background-color: #454c56; }\n"
    "QTableWidget { background-color: #202328; alternate-background-color: #262a31; gridline-color: #323842; border: 1px solid #3c424d; border-radius: 8px; font-size: 13px; color: #e0e3e8; selection-background-color: #2f4a66; selection-color: #ffffff; }\n"
    "QTableWidget::item { padding: 4px 6px; background-color: transparent; }\n"
    "QTableWidget::item:hover { background-color: #2c323b; }\n"
    "QTableWidget::item:selected { background-color: #2f4a66; color: #ffffff; }\n"
    "QHeaderView::section { background-color: #2b3038; color: #c9cdd3; padding: 8px 6px; border: none; border-bottom: 2px solid #4a525e; font-weight: 600; }\n"
    "QHeaderView::section:horizontal { border-right: 1px solid #3c424d; }\n"
    "QStatusBar { background-color: #202328; color: #9da3ad; }\n"
    "QStatusBar::item { border: none; }\n"
    "QDialog { background-color: #181a1e; }\n"
    "QTextEdit { background-color: #202328; border: 1px solid #3c424d; border-radius: 6px; color: #e0e3e8; font-size: 12px; }\n"
    "QCheckBox { color: #c9cdd3; }\n"
    "QScrollBar:vertical { background-color: #202328; width: 12px; border-radius: 6px; }\n"
    "QScrollBar::handle:vertical { background-color: #3c424d; border-radius: 6px; min-height: 30px; }\n"
    "QScrollBar::handle:vertical:hover { background-color: #4a525e; }\n"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { background: none; }\n"
    "QScrollBar:horizontal { background-color: #202328; height: 12px; border-radius: 6px; }\n"
    "QScrollBar::handle:horizontal { background-color: #3c424d; border-radius: 6px; min-width: 30px; }\n"
    "QScrollBar::handle:horizontal:hover { background-color: #4a525e; }\n"
    "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { background: none; }\n"
    "QComboBox { background-color: #202328; color: #e0e3e8; border: 1px solid #3c424d; border-radius: 6px; padding: 4px 8px; }\n"
    "QComboBox:hover { border: 1px solid #5c9ad6; }\n"
    "QComboBox QAbstractItemView { background-color: #202328; color: #e0e3e8; selection-background-color: #353a43; border: 1px solid #3c424d; }\n"
    "QMessageBox { background-color: #202328; }\n"
    "QPushButton:disabled, QPushButton#uninstallBtn:disabled, QPushButton#scanBtn:disabled, QPushButton#detailsBtn:disabled, QPushButton#refreshBtn:disabled { background-color: #2c3038; color: #6b7280; }\n"
    "QMenu::item:disabled { color: #6b7280; }\n"
    "QWidget#sizeRankChart { color: #e0e3e8; }\n"
    "QLabel#sizeRankHint { color: #9da3ad; }\n";

// The light look, used for theme 0 and for any value other than 1. It repeats the dark sheet's
// selectors in the same order, so a rule added to one look needs its counterpart here, or that
// element keeps Qt's default in this look. Here the scan, details and refresh buttons also set a
// dark text colour over QPushButton's white, and the chart and hint colours are darker than in the
// dark sheet.
const char* const kLightBase =
    "QMainWindow { background-color: #ffffff; }\n"
    "QWidget#centralWidget { background-color: #ffffff; }\n"
    "QMenuBar { background-color: #f2f2f2; padding: 2px; color: #1a1a1a; }\n"
    "QMenuBar::item { padding: 4px 10px; border-radius: 4px; color: #1a1a1a; }\n"
    "QMenuBar::item:selected { background-color: #d6d6d6; }\n"
    "QMenuBar::item:pressed { background-color: #cccccc; }\n"
    "QMenu { background-color: #ffffff; color: #1a1a1a; border: 1px solid #c0c0c0; }\n"
    "QMenu::item:selected { background-color: #e6e6e6; }\n"
    "QMenu::separator { background-color: #c0c0c0; height: 1px; margin: 4px 8px; }\n"
    "QLabel { font-size: 13px; color: #1a1a1a; }\n"
    "QLineEdit { border: 1px solid #b0b0b0; border-radius: 6px; padding: 6px 10px; font-size: 13px; background-color: #ffffff; color: #1a1a1a; }\n"
    "QLineEdit:focus { border: 1px solid #4a90d9; }\n"
    "QLineEdit::placeholder { color: #7f8794; }\n"
    "QPushButton { background-color: #4a90d9; color: #ffffff; border: none; border-radius: 6px; padding: 7px 16px; font-size: 13px; }\n"
    "QPushButton:hover { background-color: #5c9fe6; }\n"
    "QPushButton:pressed { background-color: #3a7fc7; }\n"
    "QPushButton#uninstallBtn { background-color: #d64a3c; }\n"
    "QPushButton#uninstallBtn:hover { background-color: #e25b4d; }\n"
    "QPushButton#uninstallBtn:pressed { background-color: #b84034; }\n"
    "QPushButton#scanBtn, QPushButton#detailsBtn, QPushButton#refreshBtn { background-color: #e0e0e0; color: #1a1a1a; }\n"
    "QPushButton#scanBtn:hover, QPushButton#detailsBtn:hover, QPushButton#refreshBtn:hover { background-color: #d0d0d0; }\n"
    "QPushButton#scanBtn:pressed, QPushButton#detailsBtn:pressed, QPushButton#refreshBtn:pressed { background-color: #c0c0c0; }\n"
    "QTableWidget { background-color: #ffffff; alternate-background-color: #f5f5f5; gridline-color: #d0d0d0; border: 1px solid #c0c0c0; border-radius: 8px; font-size: 13px; color: #1a1a1a; selection-background-color: #bcdffc; selection-color: #1a1a1a; }\n"
    "QTableWidget::item { padding: 4px 6px; background-color: transparent; }\n"
    "QTableWidget::item:hover { background-color: #eef3f8; }\n"
    "QTableWidget::item:selected { background-color: #bcdffc; color: #1a1a1a; }\n"
    "QHeaderView::section { background-color: #e8e8e8; color: #1a1a1a; padding: 8px 6px; border: none; border-bottom: 2px solid #c0c0c0; font-weight: 600; }\n"
    "QHeaderView::section:horizontal { border-right: 1px solid #c0c0c0; }\n"
    "QStatusBar { background-color: #f2f2f2; color: #555555; }\n"
    "QStatusBar::item { border: none; }\n"
    "QDialog { background-color: #ffffff; }\n"
    "QTextEdit { background-color: #ffffff; border: 1px solid #c0c0c0; border-radius: 6px; color: #1a1a1a; font-size: 12px; }\n"
    "QCheckBox { color: #1a1a1a; }\n"
    "QScrollBar:vertical { background-color: #f2f2f2; width: 12px; border-radius: 6px; }\n"
    "QScrollBar::handle:vertical { background-color: #c0c0c0; border-radius: 6px; min-height: 30px; }\n"
    "QScrollBar::handle:vertical:hover { background-color: #a8a8a8; }\n"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { background: none; }\n"
    "QScrollBar:horizontal { background-color: #f2f2f2; height: 12px; border-radius: 6px; }\n"
    "QScrollBar::handle:horizontal { background-color: #c0c0c0; border-radius: 6px; min-width: 30px; }\n"
    "QScrollBar::handle:horizontal:hover { background-color: #a8a8a8; }\n"
    "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { background: none; }\n"
    "QComboBox { background-color: #ffffff; color: #1a1a1a; border: 1px solid #b0b0b0; border-radius: 6px; padding: 4px 8px; }\n"
    "QComboBox:hover { border: 1px solid #4a90d9; }\n"
    "QComboBox QAbstractItemView { background-color: #ffffff; color: #1a1a1a; selection-background-color: #e6e6e6; border: 1px solid #c0c0c0; }\n"
    "QMessageBox { background-color: #ffffff; }\n"
    "QPushButton:disabled, QPushButton#uninstallBtn:disabled, QPushButton#scanBtn:disabled, QPushButton#detailsBtn:disabled, QPushButton#refreshBtn:disabled { background-color: #ececec; color: #a0a0a0; }\n"
    "QMenu::item:disabled { color: #a0a0a0; }\n"
    "QWidget#sizeRankChart { color: #1a1a1a; }\n"
    "QLabel#sizeRankHint { color: #5f6670; }\n";

// Progress dialog and bar rules for the dark look. They are kept apart from the base sheet, and
// the theme code appends them after it. The chunk colour is the same in both looks.
const char* const kDarkProgress =
    "QProgressDialog { background-color:#181a1e; color:#e0e3e8; }\n"
    "QProgressBar { background-color:#202328; color:#e0e3e8; border:1px solid #3c424d; border-radius:4px; text-align:center; }\n"
    "QProgressBar::chunk { background-color:#4a90e2; border-radius:2px; }\n";

// This is the light counterpart. The bar's groove is a light grey (#e8e8e8) against the white
// dialog, with a grey border like the base sheet's.
const char* const kLightProgress =
    "QProgressDialog { background-color:#ffffff; color:#1a1a1a; }\n"
    "QProgressBar { background-color:#e8e8e8; color:#1a1a1a; border:1px solid #c0c0c0; border-radius:4px; text-align:center; }\n"
    "QProgressBar::chunk { background-color:#4a90e2; border-radius:2px; }\n";

// The dark overlay is appended after the base and progress sheets. With the same selectors coming
// later, its values replace the base ones. Properties it omits, such as radius, padding and fonts,
// still come from the base. centralWidget turns transparent, and the table, header, menu bar and
// line edits take rgba backgrounds whose fourth number is the alpha out of 255. An alpha of 170
// lets roughly a third of what lies behind show through.
const char* const kDarkOverlay =
    "QWidget#centralWidget { background: transparent; }\n"
    "QTableWidget { background-color: rgba(32,35,40,170); alternate-background-color: rgba(38,42,49,170); gridline-color: rgba(255,255,255,24); }\n"
    "QTableWidget::item:hover { background-color: rgba(74,144,226,90); }\n"
    "QTableWidget::item:selected { background-color: rgba(74,144,226,150); color:#ffffff; }\n"
    "QHeaderView::section { background-color: rgba(32,35,40,180); color:#e0e3e8; border:none; border-bottom:2px solid rgba(255,255,255,30); }\n"
    "QMenuBar { background-color: rgba(32,35,40,150); }\n"
    "QLineEdit { background-color: rgba(32,35,40,190); }\n";

// The light overlay uses the same selectors and mostly the same alphas as the dark one. Hover uses
// alpha 80 here against 90 in the dark overlay. Selected items get white text in both looks.
const char* const kLightOverlay =
    "QWidget#centralWidget { background: transparent; }\n"
    "QTableWidget { background-color: rgba(255,255,255,170); alternate-background-color: rgba(244,246,248,170); gridline-color: rgba(0,0,0,24); }\n"
    "QTableWidget::item:hover { background-color: rgba(74,144,226,80); }\n"
    "QTableWidget::item:selected { background-color: rgba(74,144,226,150); color:#ffffff; }\n"
    "QHeaderView::section { background-color: rgba(242,242,242,180); color:#1a1a1a; border:none; border-bottom:2px solid rgba(0,0,0,30); }\n"
    "QMenuBar { background-color: rgba(242,242,242,150); }\n"
    "QLineEdit { background-color: rgba(255,255,255,190); }\n";

}  // namespace

// Any value other than 1, including 0, a negative number or 2, falls back to the light sheet. The
// sheets are plain ASCII, so fromLatin1 converts them byte for byte.
QString baseStyleSheet(int theme) { return QString::fromLatin1(theme == 1 ? kDarkBase : kLightBase); }

// The same rule picks the look as in baseStyleSheet, so the base and progress sheets always match
// for one theme value.
QString progressStyleSheet(int theme) { return QString::fromLatin1(theme == 1 ? kDarkProgress : kLightProgress); }

// The look is chosen the same way again, so the overlay always matches the base sheet it is
// appended to.
QString backgroundOverlaySheet(int theme) { return QString::fromLatin1(theme == 1 ? kDarkOverlay : kLightOverlay); }
