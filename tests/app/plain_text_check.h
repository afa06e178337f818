// Checks that registry, disk and network text is shown as plain text: every
// label under a widget (the window, a dialog, a message box) that shows text
// does so with Qt::PlainText. A new window or dialog joins the check with one
// call, e.g. expectPlainTextLabels(dialog, "details dialog").
#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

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
