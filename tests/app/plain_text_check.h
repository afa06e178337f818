// Checks that registry, disk and network text is shown as plain text: every
// label under a widget (the window, a dialog, a message box) that shows text
// does so with Qt::PlainText. A new window or dialog joins the check with one
// call, e.g. expectPlainTextLabels(dialog, "details dialog").
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <utility>

#include "app/message_box.h"

inline void expectPlainTextLabels(const QWidget* root, const char* where) {
    ASSERT_NE(root, nullptr) << where;
    QList<const QLabel*> labels;
    if (auto* self = qobject_cast<const QLabel*>(root)) labels << self;
    for (const QLabel* label : root->findChildren<const QLabel*>()) labels << label;
    for (const QLabel* label : labels) {
        if (label->text().isEmpty()) continue;
        EXPECT_EQ(label->textFormat(), Qt::PlainText)
            << where << ": label \"" << label->text().toStdString() << "\" may show markup";
    }
}

// For a flow run with a name that looks like markup: while it lives, every
// dialog and message box the flow meets goes through expectPlainTextLabels:
// each dialog when it is shown and again every few milliseconds while it is
// open (a progress dialog's label changes as it goes), and each message box
// that a test answers, built as it would have been shown. labelsWith() tells
// which label texts holding the name were seen, per kind of dialog.
class PlainTextWatch : public QObject {
public:
    explicit PlainTextWatch(QString name) : name_(std::move(name)) {
        qApp->installEventFilter(this);
        MessageBox::setAnsweredBoxHook([this](QMessageBox& box) { check(&box); });
        poll_.callOnTimeout(this, [this] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible() && qobject_cast<QDialog*>(window)) check(window);
        });
        poll_.start(5);
    }
    ~PlainTextWatch() override {
        MessageBox::setAnsweredBoxHook({});
        qApp->removeEventFilter(this);
    }

    // The distinct label texts holding the name that were seen in dialogs of
    // this class ("QMessageBox", "QProgressDialog", "QDialog").
    QStringList labelsWith(const char* className) const { return seen_.value(className); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QDialog*>(object)) check(dialog);
        return false;
    }

private:
    void check(const QWidget* dialog) {
        const char* kind = dialog->metaObject()->className();
        expectPlainTextLabels(dialog, kind);
        for (const QLabel* label : dialog->findChildren<const QLabel*>())
            if (label->text().contains(name_) && !seen_[kind].contains(label->text())) seen_[kind] << label->text();
    }

    QString name_;
    QTimer poll_;
    QMap<QString, QStringList> seen_;
};
