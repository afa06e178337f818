// The size ranking chart: one horizontal bar per program, scaled to the
// largest; the row under the mouse is highlighted and a press reports it.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

#include "engine/software_info.h"

struct SizeRankEntry {
    QString name;
    long double value = 0;
    QString sizeText;
    SoftwareInfo* software = nullptr;
};

class SizeRankWidget : public QWidget {
public:
    // Chart geometry, in pixels.
    static constexpr int kRowHeight = 26;
    static constexpr int kTop = 10;
    static constexpr int kNameX = 10;
    static constexpr int kNameWidth = 180;
    static constexpr int kBarX = 190;
    static constexpr int kBarOffset = 5;
    static constexpr int kBarHeight = 14;
    static constexpr int kBarRadius = 4;
    static constexpr int kMinBar = 3;
    static constexpr int kBarAreaMargin = 280;
    static constexpr int kSizeTextOffset = 196;
    static constexpr int kSizeTextWidth = 64;

    SizeRankWidget(QList<SizeRankEntry> entries, std::function<void(SoftwareInfo*)> onClick, QWidget* parent);
    ~SizeRankWidget() override;

    int hovered() const { return hoveredRow; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QList<SizeRankEntry> entries;
    std::function<void(SoftwareInfo*)> onClick;
    int hoveredRow = -1;
};
