/*
 * Wraps Qt's static file dialogs so that a test can plant one answer ahead of time. An open or
 * save call that finds an answer waiting returns it without showing anything, and records the
 * caption, folder and filter it was given. Without a waiting answer the real dialog runs. Both
 * kinds of dialog share one waiting answer and one record for the whole process.
 */
#include "app/file_dialog.h"

#include <QFileDialog>
#include <optional>

namespace {

struct Answer {
    QString path;
    QString selectedFilter;
};
std::optional<Answer> nextAnswer;

std::optional<Answer> takeAnswer(const QString& caption, const QString& dir, const QString& filter) {
    if (!nextAnswer) return std::nullopt;
    std::optional<Answer> answer = nextAnswer;
    // Cleared at once, so a planted answer serves only the next dialog; the one after it is shown
    // for real.
    nextAnswer.reset();
    FileDialog::answeredDialogs().append({caption, dir, filter});
    return answer;
}

}  // namespace

QList<FileDialog::Shown>& FileDialog::answeredDialogs() {
    static QList<Shown> dialogs;
    return dialogs;
}

void FileDialog::setNextAnswer(const QString& path, const QString& selectedFilter) {
    nextAnswer = Answer{path, selectedFilter};
}

void FileDialog::clearAnswers() {
    nextAnswer.reset();
    answeredDialogs().clear();
}

QString FileDialog::getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter) {
    if (auto answer = takeAnswer(caption, dir, filter)) return answer->path;
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString FileDialog::getSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                                    QString* selectedFilter) {
    if (auto answer = takeAnswer(caption, dir, filter)) {
        // An empty planted filter leaves the caller's selectedFilter as it was.
        if (selectedFilter && !answer->selectedFilter.isEmpty()) *selectedFilter = answer->selectedFilter;
        return answer->path;
    }
    return QFileDialog::getSaveFileName(parent, caption, dir, filter, selectedFilter);
}
